#include "platform/QtDialogs.h"
#include "shell/frm1Main.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LASER Controller"));
    QApplication::setOrganizationName(QStringLiteral("LaserController"));
    QtDialogs dialogs;
    frm1Main main(dialogs);
    dialogs.setParent(&main); // boxes centre on the main window
    // Fill the screen even where no window manager maximises for us.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    main.start();
    return app.exec();
}
