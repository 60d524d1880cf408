#include "platform/AppInfo.h"
#include "platform/QtDialogs.h"
#include "shell/frm1Main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser options;
    options.setApplicationDescription(QString::fromLatin1(kMainCaption));
    const QCommandLineOption help = options.addHelpOption();
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Write every frame sent and received to <file> (service work)."),
        QStringLiteral("file"));
    options.addOption(trace);
    // Read before the window system is reached, so --help works without a display.
    if (!options.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(options.errorText()));
        return 2;
    }
    if (options.isSet(help) || options.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(options.helpText().replace(QStringLiteral("<executable_name>"),
                                                                QStringLiteral("laser-controller"))));
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LASER Controller"));
    QApplication::setOrganizationName(QStringLiteral("LaserController"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/laser-controller.svg")));

    QtDialogs dialogs;
    frm1Main main(dialogs);
    dialogs.setParent(&main); // boxes centre on the main window
    if (options.isSet(trace)) {
        const QString file = options.value(trace);
        QFile probe(file);
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            main.setTraceFile(file);
        else
            dialogs.message(QStringLiteral("The line trace cannot be written to ") + file +
                                QStringLiteral(": ") + probe.errorString() +
                                QStringLiteral(". The program runs without it."),
                            QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    }
    // Fill the screen even where no window manager maximises for us.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    // Samples and events go to records.sqlite in the user's data folder.
    main.startRecords();
    main.start();
    return app.exec();
}
