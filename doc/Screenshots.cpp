// Takes the pictures of the software manual from the program itself: the main
// window on the built-in simulated controller, logged in as the administrator,
// with each screen opened in turn. Run offscreen at build time, so the manual
// always shows the program as it is.
//
//   lc_screenshots [--language <code>] <output folder>
//
// Everything is taken in the light panel theme with the Fusion style, whatever
// the desktop or the settings say; the home layout and two screens are taken
// again in the dark theme ("-dark" after the name).

#include "link/Commands.h"
#include "motion/frmMotorStat.h"
#include "platform/Accessible.h"
#include "platform/Language.h"
#include "platform/PanelTheme.h"
#include "platform/ScriptedDialogs.h"
#include "platform/frmPass.h"
#include "platform/frmpassword.h"
#include "records/RecordStore.h"
#include "records/Recorder.h"
#include "records/frmEventLog.h"
#include "records/frmTrends.h"
#include "shell/frm1Main.h"
#include "shell/frmInfoScreen.h"
#include "shell/frmLogin.h"
#include "sim/SimController.h"
#include "tests/fixture/Exchange.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Lets the screens load and their timers tick, as an operator would see them.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget& w, const QString& folder, const QString& name) {
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w.grab().save(file)) return true;
    std::fprintf(stderr, "lc_screenshots: cannot write %s\n", qPrintable(file));
    return false;
}

// A dialog as it appears on the desktop: its picture under a title bar with its caption.
bool saveWindow(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    settle(300);
    const QPixmap body = w.grab();
    const int bar = 26;
    QPixmap framed(body.width() + 2, body.height() + bar + 1);
    framed.fill(QColor(0x2a, 0x5d, 0x8f));
    QPainter p(&framed);
    p.drawPixmap(1, bar, body);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(8, 0, framed.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    p.end();
    w.hide();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (framed.save(file)) return true;
    std::fprintf(stderr, "lc_screenshots: cannot write %s\n", qPrintable(file));
    return false;
}

void logIn(frm1Main& main, const QString& user, const QString& password) {
    frmLogin* login = main.loginWindow();
    login->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(user);
    login->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(password);
    login->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(QStringLiteral("SIM"));
    login->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
    settle(2500);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/laser-controller.svg")));
    QStringList args = QApplication::arguments().mid(1);
    // English unless asked: not the language this desktop remembers.
    QString code = QStringLiteral("en");
    if (args.size() >= 2 && args.first() == QLatin1String("--language")) {
        code = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || !language::apply(code)) {
        std::fprintf(stderr, "usage: lc_screenshots [--language <%s>] <output folder>\n",
                     qPrintable(language::available().join(u'|')));
        return 2;
    }
    accessible::install();
    const QString out = args.first();
    QDir().mkpath(out);

    // A box that a screen opens modally is answered by the script; a dialog of
    // its own (an access code) is closed, so nothing waits for a hand.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(100);

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    frm1Main main(dialogs);
    theme::apply(theme::Panel::Light); // not the theme this desktop remembers
    main.setProgramFolder(folder.path());
    main.resize(1024, 768);
    main.show();
    main.start();
    settle(200);
    frmLogin* login = main.loginWindow();
    // The login window with its frame, as it sits in the main window.
    QWidget* frame = login->parentWidget() ? login->parentWidget() : login;
    bool ok = save(*frame, out, QStringLiteral("login"));

    logIn(main, QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    ok = save(main, out, QStringLiteral("home")) && ok;

    for (const char* name : kClosedScreens) {
        const QString screen = QString::fromLatin1(name);
        if (screen == QLatin1String("frmControl") || screen == QLatin1String("frmDiode") ||
            screen == QLatin1String("frmPulse"))
            continue; // in the picture of the home layout
        if (screen == QLatin1String("frmsubadmin")) continue; // taken as the sub-administrator below
        main.openScreen(screen);
        if (!main.findScreen(screen)) continue; // not in this build
        settle(1500);
        ok = save(main, out, screen) && ok;
    }
    main.goHome();
    settle(200);

    // The dark panel theme, as Options > Panel Theme > Dark shows it (applied,
    // not chosen: the tool leaves the desktop's settings alone).
    theme::apply(theme::Panel::Dark);
    settle(1500);
    ok = save(main, out, QStringLiteral("home-dark")) && ok;
    for (const char* screen : {"frmDiodeScreen", "frmChiller"}) {
        main.openScreen(QString::fromLatin1(screen));
        settle(1500);
        ok = save(main, out, QString::fromLatin1(screen) + QStringLiteral("-dark")) && ok;
    }
    theme::apply(theme::Panel::Light);
    main.goHome();
    settle(200);

    // The parameter-file window, as "Save Settings to File" opens it over the home layout.
    main.action(QStringLiteral("mnusaveas1"))->trigger();
    settle(1500);
    ok = save(main, out, QStringLiteral("frmSettings")) && ok;
    main.goHome();
    settle(200);

    // The windows that open over the screens: stopped from closing while they are taken.
    closer.stop();
    {
        frmInfoScreen about(&main);
        ok = saveWindow(about, out, QStringLiteral("frmInfoScreen")) && ok;
        frmpassword code(dialogs, &main);
        ok = saveWindow(code, out, QStringLiteral("frmpassword")) && ok;
        frmPass comment(dialogs, &main);
        comment.Label2->setText(
            QCoreApplication::translate("frmDUVCrystal", "Enter Comments for Current Position ") +
            QStringLiteral("3"));
        ok = saveWindow(comment, out, QStringLiteral("frmPass")) && ok;
        frmMotorStat wait(main, &main);
        wait.setWindowTitle(frmMotorStat::tr("Phase Match")); // as the phase-matching motor names it
        wait.lblElapsed->setText(QStringLiteral("2 s"));
        ok = saveWindow(wait, out, QStringLiteral("frmMotorStat")) && ok;
    }
    closer.start(100);

    // The sub-administrator's screen, as the sub-administrator sees it.
    {
        QTemporaryDir subFolder;
        frm1Main sub(dialogs);
        sub.setProgramFolder(subFolder.path());
        sub.resize(1024, 768);
        sub.show();
        sub.start();
        settle(200);
        logIn(sub, QStringLiteral("Vandermol"), QStringLiteral("Vandermol"));
        sub.action(QStringLiteral("mnusubadmin"))->trigger();
        settle(1500);
        if (sub.findScreen(QStringLiteral("frmsubadmin"))) ok = save(sub, out, QStringLiteral("frmsubadmin")) && ok;
        sub.goHome();
        settle(200);
    }

    // The records: ten minutes of the status monitor's polling on the simulated
    // controller, with a warning raised and cleared, as the two windows show them.
    {
        const QString records = folder.filePath(QStringLiteral("records.sqlite"));
        RecordStore store;
        store.open(records);
        Recorder recorder(store);
        qint64 clock = QDateTime::currentMSecsSinceEpoch() - 10 * 60 * 1000;
        recorder.setClock([&clock] { return clock; });
        recorder.setUser(QStringLiteral("Vandermol (admin)"));
        recorder.recordEvent(QStringLiteral("program"), QStringLiteral("LASER Controller V1.6 started"));
        recorder.recordEvent(QStringLiteral("login"), QStringLiteral("\"Vandermol\" logged in as admin on port SIM"));
        main.comm().addObserver(&recorder);
        SimController& sim = main.simulator();
        for (int s = 0; s < 600; s += 2) {
            sim.setWarning(FaultBit::Flow1, s >= 180 && s < 330);
            if (s == 60) fixture::Set(main.comm(), Cmd::SetCurrent, {2800});
            fixture::Query(main.comm(), Cmd::ReadTemperatures, 8);
            fixture::Query(main.comm(), Cmd::ReadTempSettings, 8);
            fixture::Query(main.comm(), Cmd::ReadFaults, 1);
            sim.advance(2000);
            clock += 2000;
        }
        main.comm().removeObserver(&recorder);
        store.close();

        frmTrends trends(records, dialogs);
        trends.resize(1000, 560);
        trends.show();
        trends.cboRange->setCurrentIndex(0); // 10 min
        settle(300);
        ok = save(trends, out, QStringLiteral("frmTrends")) && ok;
        frmEventLog log(records, dialogs);
        log.resize(760, 360);
        log.show();
        settle(300);
        ok = save(log, out, QStringLiteral("frmEventLog")) && ok;
    }

    QFile stamp(out + QStringLiteral("/stamp"));
    ok = stamp.open(QIODevice::WriteOnly) && ok;
    return ok ? 0 : 1;
}
