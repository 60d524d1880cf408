#include "platform/AppInfo.h"
#include "platform/QtDialogs.h"
#include "remote/RemoteControl.h"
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
    const QCommandLineOption remote(
        QStringLiteral("remote"),
        QStringLiteral("Turn remote control on at start, on <port> of the loopback addresses (usually 5025)."),
        QStringLiteral("port"));
    options.addOption(remote);
    // Read before the window system is reached, so --help works without a display.
    if (!options.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(options.errorText()));
        return 2;
    }
    bool portOk = true;
    const uint remotePort = options.isSet(remote) ? options.value(remote).toUInt(&portOk) : 0;
    if (!portOk || remotePort > 65535 || (options.isSet(remote) && remotePort == 0)) {
        std::fprintf(stderr, "--remote needs a port number from 1 to 65535\n");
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
    main.start();
    if (options.isSet(remote)) {
        QString why;
        if (!main.remoteControl().enable(quint16(remotePort), &why))
            dialogs.message(QStringLiteral("Remote control cannot be turned on. ") + why,
                            QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    }
    return app.exec();
}
