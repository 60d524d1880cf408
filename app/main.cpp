#include "link/AppInfo.h"
#include "platform/Accessible.h"
#include "platform/Language.h"
#include "platform/QtDialogs.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteToken.h"
#include "shell/frm1Main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Qt's own options (QGuiApplication and QApplication read them): taken out
// before our parser sees the line, and left in argv for Qt.
const QStringList kQtValueOptions = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "display",       "geometry", "session",
    "style",       "stylesheet",         "name",          "title"};
const QStringList kQtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// SIGTERM and SIGINT end the program as closing its window does: a long
// operation is stopped, the screens send what they owe the controller on
// closing, the event loop returns, the records write their "ended" event and
// close the file. A second signal ends it at once. A signal handler may do
// next to nothing, so it only passes the news on.
void endRequested() {
    static int requests = 0;
    if (requests++ == 0)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<frm1Main*>(w); main && main->isVisible()) {
                main->endOnRequest();
                return;
            }
    // exit(), not quit(): quit() asks the windows to close, and a window on its
    // way out declines until its closing frames have gone.
    QCoreApplication::exit(0);
}

#ifdef Q_OS_UNIX
int g_signalPipe[2] = {-1, -1};

void onEndSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

void endOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        endRequested();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#else
std::atomic<bool> g_endSignal{false};

void onEndSignal(int) {
    g_endSignal = true;
}

void endOnSignals(QCoreApplication& app) {
    std::signal(SIGTERM, onEndSignal);
    std::signal(SIGINT, onEndSignal);
    auto* watch = new QTimer(&app);
    QObject::connect(watch, &QTimer::timeout, &app, [] {
        if (g_endSignal.exchange(false)) endRequested();
    });
    watch->start(200);
}
#endif

// -style on the command line (or QT_STYLE_OVERRIDE) is the operator's own choice.
bool styleAsked(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (a == QLatin1String("-style") || a == QLatin1String("--style") ||
            a.startsWith(QLatin1String("-style=")) || a.startsWith(QLatin1String("--style=")))
            return true;
    return !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE");
}

QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--")) { // the rest is not options
            out << arguments.mid(i);
            break;
        }
        if (i == 0 || !a.startsWith(u'-')) {
            out << a;
            continue;
        }
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool valueAttached = name.contains(u'=');
        name = name.section(u'=', 0, 0);
        if (kQtFlagOptions.contains(name)) continue;
        if (kQtValueOptions.contains(name)) {
            if (!valueAttached) ++i; // its value follows
            continue;
        }
        out << a;
    }
    return out;
}
} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser options;
    options.setApplicationDescription(
        QString::fromLatin1(kMainCaption) +
        QStringLiteral(
            "\n\nQt's own options (-platform, -style, -stylesheet, -reverse, ...) are accepted too."));
    const QCommandLineOption help = options.addHelpOption();
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the program's and Qt's versions."));
    options.addOption(version);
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
    const QCommandLineOption remoteToken(
        QStringLiteral("remote-token"),
        QStringLiteral("Print the path of the remote control's token file, where scripts read the token."));
    options.addOption(remoteToken);
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("Show the panel in <language> (en, de, ...) instead of the desktop's language "
                       "or the one chosen in Options."),
        QStringLiteral("language"));
    options.addOption(languageOption);
    // Read before the window system is reached, so --help works without a display.
    if (!options.parse(withoutQtOptions(arguments))) {
        std::fprintf(stderr, "laser-controller: %s\nTry 'laser-controller --help'.\n",
                     qPrintable(options.errorText()));
        return 2;
    }
    if (options.isSet(version)) {
        std::printf("laser-controller %s\nQt %s (built with Qt %s)\n", LC_VERSION, qVersion(),
                    QT_VERSION_STR);
        return 0;
    }
    if (!options.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "laser-controller: unexpected argument '%s'\nTry 'laser-controller --help'.\n",
                     qPrintable(options.positionalArguments().first()));
        return 2;
    }
    if (options.isSet(remoteToken)) {
        // The names the data folder is made of, as the running program sets them.
        QCoreApplication::setOrganizationName(QStringLiteral("LaserController"));
        QCoreApplication::setApplicationName(QStringLiteral("LASER Controller"));
        const QString path = RemoteTokenPath();
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
        if (!QFile::exists(path))
            std::fprintf(stderr,
                         "There is no token there yet: it is made when remote control is first turned on.\n");
        return 0;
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
    QApplication::setApplicationVersion(QStringLiteral(LC_VERSION));
    QApplication::setOrganizationName(QStringLiteral("LaserController"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/laser-controller.svg")));
    // One look on every desktop: Fusion draws the panel theme's palette as it is
    // (a native style may keep its own light buttons under a dark palette).
    if (!styleAsked(arguments)) QApplication::setStyle(QStringLiteral("Fusion"));
    // The language first: every window reads its words once, when it is made.
    const QString forced = options.value(languageOption).trimmed().toLower();
    if (!forced.isEmpty() && !language::known(forced)) {
        std::fprintf(stderr, "laser-controller: there is no translation for '%s' (there are: %s)\n",
                     qPrintable(forced), qPrintable(language::available().join(QStringLiteral(", "))));
        return 2;
    }
    language::apply(language::choose(forced));
    accessible::install();
    endOnSignals(app);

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
    // Where it was when last closed; maximised the first time.
    main.showInPlace();
    // Samples and events go to records.sqlite in the user's data folder.
    main.startRecords();
    main.start();
    if (options.isSet(remote)) {
        QString why;
        if (!main.remoteControl().enable(quint16(remotePort), &why))
            dialogs.message(QStringLiteral("Remote control cannot be turned on. ") + why,
                            QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    }
    return app.exec();
}
