// Operator monkey: the whole program against laser-sim (paced, with line
// faults), driven by real input events as an impatient operator gives them.
//
//   lc_monkey [--minutes M] [--seed N] [--rate R]
//
// Every 20 to 200 ms the monkey does one thing, chosen at random from a seeded
// generator: a menu of the menu bar and one of its entries, a toolbar button,
// a button of an open screen, a value typed into an entry (valid, out of range
// or no number) with Enter, Escape, Stop, a screen's close box, a program run,
// or a remote client that sends a ramp and leaves half-way. While a modal box
// is open it answers that box only (Enter, Escape, a button, or text typed
// into an input box), as nothing behind a box can be clicked. It never chooses
// Exit, nor Cancel in the time-out box (which ends the program).
//
// Built in the AddressSanitizer tree, a use of freed memory aborts the run.
// A watcher between the program and its port counts malformed frames and
// false successes. Exit status 0 only when there were none.

#include "bench/BenchHelp.h"
#include "bench/BenchSupport.h"
#include "bench/WatchPort.h"
#include "platform/QtDialogs.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "shell/frm1Main.h"
#include "shell/frmLogin.h"
#include "tests/fixture/CloseBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <random>

namespace {

// Tallies shared by reference with the monkey and printed at the end. actions rises on every step,
// including box answers and steps that found nothing to act on.
struct Counts {
    qint64 actions = 0, menus = 0, toolbar = 0, buttons = 0, typed = 0, escapes = 0, stops = 0, closeBoxes = 0,
           runs = 0, boxes = 0, remoteLines = 0, remoteClients = 0;
};

// Drives one input per step(). Its generator is seeded once, so the same seed repeats the same
// choices as long as the same widgets are offered. m_last keeps the most recent noted action for
// the report on an early close.
class Monkey : public QObject {
public:
    Monkey(frm1Main& main, quint32 seed, Counts& counts) : m_main(main), m_rng(seed), m_n(counts) {}

    QString last() const { return m_last; }

    // A modal box or an open popup takes the step first. Otherwise a roll of 0 to 99 picks an
    // action: 12 for the menu bar, 10 toolbar, 28 screen button, 18 typing, 5 Escape, 5 Stop, 7
    // close box, 5 program run and 10 remote.
    void step() {
        ++m_n.actions;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            return;
        }
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            pickFromMenu(popup);
            return;
        }
        switch (roll(100)) {
        case 0 ... 11: menuBar(); break;
        case 12 ... 21: toolbarButton(); break;
        case 22 ... 49: screenButton(); break;
        case 50 ... 67: typeIntoEntry(); break;
        case 68 ... 72: key(Qt::Key_Escape); ++m_n.escapes; break;
        case 73 ... 77: stopButton(); break;
        case 78 ... 84: closeBox(); break;
        case 85 ... 89: programRun(); break;
        default: remote(); break;
        }
    }

private:
    // Returns 0 to n−1. n is clamped to at least 1, so the modulo never divides by zero.
    int roll(int n) { return int(m_rng() % quint32(std::max(1, n))); }
    // Picks a random element, or null on an empty list, so each caller simply skips when nothing
    // qualifies.
    template <class T> T* any(const QList<T*>& list) {
        return list.isEmpty() ? nullptr : list.at(roll(int(list.size())));
    }
    // Null-safe: a widget counts only when it exists and is both visible and enabled.
    static bool shown(QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

    // The label text and the usable buttons are gathered before anything is typed. The box is held
    // by a QPointer because typing may close and delete it. After that, Return, Escape and a
    // random button each get one chance in three.
    void answer(QWidget* modal) {
        ++m_n.boxes;
        QString text;
        for (QLabel* l : modal->findChildren<QLabel*>()) text += l->text();
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (shown(b)) buttons << b;
        // Cancel in the time-out box would end the program: the monkey keeps it running.
        const bool timeOutBox = text.contains(QLatin1String("CANCEL to close the program"));
        note(QStringLiteral("box \"%1\": %2").arg(modal->windowTitle(), text.left(60)));
        if (timeOutBox) {
            key(Qt::Key_Return, modal);
            return;
        }
        QPointer<QWidget> box(modal);
        // Half the time the first line edit gets text, one time in three the first string and
        // otherwise "1234".
        if (auto* edit = modal->findChild<QLineEdit*>(); edit && roll(2) == 0) {
            QTest::keyClicks(edit, roll(3) == 0 ? QStringLiteral("LS2006") : QStringLiteral("1234"));
        }
        if (!box) return;
        switch (roll(3)) {
        case 0: key(Qt::Key_Return, modal); break;
        case 1: key(Qt::Key_Escape, modal); break;
        default:
            if (QAbstractButton* b = any(buttons)) {
                note(m_last + QStringLiteral(" / button ") + b->text());
                QTest::mouseClick(b, Qt::LeftButton);
            }
            break;
        }
    }

    // The key goes to the given widget, else to the focus widget, else to the main window. When
    // the given widget contains the focus, the focused child gets the key, so Return reaches the
    // focused button or edit inside a box.
    void key(Qt::Key k, QWidget* to = nullptr) {
        QWidget* target = to ? to : QApplication::focusWidget();
        if (!target) target = &m_main;
        if (QWidget* f = QApplication::focusWidget(); to && f && to->isAncestorOf(f)) target = f;
        QTest::keyClick(target, k);
    }

    // Only entries with a laid-out, non-empty geometry qualify. The click opens a popup, which the
    // next step handles through pickFromMenu.
    void menuBar() {
        QMenuBar* bar = m_main.menuBar();
        QList<QAction*> actions;
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && !bar->actionGeometry(a).isEmpty()) actions << a;
        if (QAction* a = any(actions)) {
            ++m_n.menus;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
        }
    }

    // One time in four the menu is closed with Escape. Otherwise separators, hidden and disabled
    // entries, Exit, and entries whose text names Remote Control or Manual are left out.
    void pickFromMenu(QMenu* menu) {
        if (roll(4) == 0) {
            key(Qt::Key_Escape, menu);
            return;
        }
        QList<QAction*> actions;
        for (QAction* a : menu->actions()) {
            const QString n = a->objectName();
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || n == QLatin1String("mnuExit") ||
                a->text().contains(QLatin1String("Remote Control")) || a->text().contains(QLatin1String("Manual")))
                continue;
            actions << a;
        }
        if (QAction* a = any(actions)) {
            note(QStringLiteral("menu entry ") + a->text());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
    }

    // The widget standing for each action is clicked, with Exit and Manual left out by the
    // action's text.
    void toolbarButton() {
        QToolBar* tools = m_main.toolbar();
        QList<QWidget*> buttons;
        for (QAction* a : tools->actions()) {
            QWidget* w = tools->widgetForAction(a);
            if (shown(w) && a->isVisible() && a->text() != QLatin1String("Exit") &&
                !a->text().contains(QLatin1String("Manual")))
                buttons << w;
        }
        if (QWidget* b = any(buttons)) {
            ++m_n.toolbar;
            note(QStringLiteral("toolbar ") + b->toolTip());
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
    }

    // Returns the content widget of each visible subwindow; empty subwindows are skipped.
    QList<QWidget*> screens() const {
        QList<QWidget*> out;
        for (QMdiSubWindow* w : m_main.area()->subWindowList())
            if (w->isVisible() && w->widget()) out << w->widget();
        return out;
    }

    void screenButton() {
        QList<QPushButton*> buttons;
        for (QWidget* s : screens())
            for (QPushButton* b : s->findChildren<QPushButton*>())
                if (shown(b)) buttons << b;
        if (QPushButton* b = any(buttons)) {
            ++m_n.buttons;
            note(QStringLiteral("button ") + b->objectName());
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
    }

    // The values cover valid, out-of-range, negative, non-numeric and empty input. Ctrl+A selects
    // the old text so typing replaces it, and Return follows three times in four. The QPointer is
    // checked between events because any of them may close the screen.
    void typeIntoEntry() {
        QList<QLineEdit*> entries;
        for (QWidget* s : screens())
            for (QLineEdit* e : s->findChildren<QLineEdit*>())
                if (shown(e) && !e->isReadOnly()) entries << e;
        QLineEdit* e = any(entries);
        if (!e) return;
        ++m_n.typed;
        static const char* const values[] = {"12.5", "0", "99", "1000", "99999", "-3", "abc", "0x10", "5e", "2.25", ""};
        const QString value = QString::fromLatin1(values[roll(int(std::size(values)))]);
        note(QStringLiteral("typed \"%1\" into %2").arg(value, e->objectName()));
        QPointer<QLineEdit> entry(e);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        if (entry) QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        if (entry) QTest::keyClicks(entry, value);
        if (entry && roll(4) != 0) QTest::keyClick(entry, Qt::Key_Return);
    }

    // Clicks the first usable button anywhere under the window whose lcStop property is true. The
    // count rises only when one is found.
    void stopButton() {
        for (QPushButton* b : m_main.findChildren<QPushButton*>())
            if (shown(b) && b->property("lcStop").toBool()) {
                ++m_n.stops;
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                return;
            }
    }

    // Only subwindows that carry a close button are candidates.
    void closeBox() {
        QList<QMdiSubWindow*> windows;
        for (QMdiSubWindow* w : m_main.area()->subWindowList())
            if (w->isVisible() && w->widget() && (w->windowFlags() & Qt::WindowCloseButtonHint)) windows << w;
        QMdiSubWindow* window = any(windows);
        if (!window) return;
        ++m_n.closeBoxes;
        note(QStringLiteral("close box of ") + window->windowTitle());
        fixture::ClickCloseBox(window);
    }

    // With no editor open, the step only opens it through the menu action, so the run happens on a
    // later step. The program text is set directly rather than typed.
    void programRun() {
        QWidget* editor = m_main.findScreen(QStringLiteral("frmProgram"));
        if (!editor) {
            m_main.action(QStringLiteral("mnuProgram"))->trigger();
            return;
        }
        auto* text = editor->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        auto* run = editor->findChild<QPushButton*>(QStringLiteral("cmdRun"));
        if (!shown(text) || !shown(run)) return;
        ++m_n.runs;
        static const char* const programs[] = {"Current = 3\nWAIT = 1\nCurrent = 0", "Rep Rate = 2000\nShutter = ON",
                                               "FPS = ON\nCurrent = 2.5\nCurrent = 0", "Current = 999"};
        text->setPlainText(QString::fromLatin1(programs[roll(int(std::size(programs)))]));
        QTest::mouseClick(run, Qt::LeftButton, {}, run->rect().center());
    }

    // The step is skipped when the server isn't listening. The socket is parented to the main
    // window. It sends 1 to 6 pairs of lines after the token line, and aborts after 200 + 300 ×
    // leaveAfter ms; for example, 4 pairs with leaveAfter 2 leave at 800 ms. remoteLines counts
    // lines written, not lines answered.
    void remote() {
        RemoteControl& rc = m_main.remoteControl();
        if (!rc.server().isListening()) return;
        ++m_n.remoteClients;
        auto* s = new QTcpSocket(&m_main);
        s->connectToHost(QHostAddress::LocalHost, rc.server().port());
        const QByteArray token = rc.token();
        const int lines = 1 + roll(6), leaveAfter = roll(lines + 1);
        auto sent = std::make_shared<int>(0);
        auto counts = &m_n;
        QObject::connect(s, &QTcpSocket::connected, s, [s, token, lines, sent, counts] {
            s->write("AUTH " + token + '\n');
            QByteArray script;
            for (int i = 0; i < lines; ++i) {
                script += (i % 2 ? "Current = 0\n" : "Current = 2.5\n");
                script += "Current?\n";
                ++*sent;
                counts->remoteLines += 2;
            }
            s->write(script);
        });
        // It leaves half-way (or once its replies are in).
        QTimer::singleShot(200 + 300 * leaveAfter, s, [s] {
            s->abort();
            s->deleteLater();
        });
    }

    void note(const QString& what) { m_last = what; }

    frm1Main& m_main;
    QString m_last;
    std::mt19937 m_rng;
    Counts& m_n;
};

// Handles events for about ms milliseconds, each pass spending at most 20 ms.
void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char* argv[]) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_monkey [--minutes M] [--seed N] [--rate R]\n"
                   "An impatient operator's random input against laser-sim with line faults.\n"
                   "  --minutes M  how long (15)\n"
                   "  --seed N     the random generator's seed (1)\n"
                   "  --rate R     laser-sim's fault rate (0.01)\n"))
        return 0;
    // A platform the caller chose is kept; otherwise offscreen is used.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    double minutes = 15, rate = 0.01;
    int seed = 1;
    const QStringList args = app.arguments();
    // Each option needs a following value, so an option given last without one is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = args[++i].toDouble();
        else if (args[i] == "--seed")
            seed = args[++i].toInt();
        else if (args[i] == "--rate")
            rate = args[++i].toDouble();
    }
    // The simulator gets the same seed, so its line faults repeat with the monkey's choices.
    QProcess sim;
    const QString pty = StartLaserSim(sim,
                                      {QStringLiteral("--pace"), QStringLiteral("--faults"), QString::number(rate),
                                       QStringLiteral("--seed"), QString::number(seed)},
                                      "lc_monkey");
    if (pty.isEmpty()) return 1;

    QTemporaryDir folder;
    // What a file dialog saves lands here, never in the caller's folder.
    QDir::setCurrent(folder.path());
    QElapsedTimer clock;
    clock.start();
    Figures fig;
    QtDialogs dialogs;
    frm1Main main(dialogs);
    dialogs.setParent(&main);
    main.setProgramFolder(folder.path());
    main.remoteControl().setTokenFolder(folder.path());
    // Every port the program opens is wrapped in a watcher that fills fig against the shared
    // clock.
    main.setPortWrapper([&](std::unique_ptr<SerialPort> port) {
        auto w = std::make_unique<WatchPort>(std::move(port), fig, clock);
        w->setComm(&main.comm());
        return std::unique_ptr<SerialPort>(std::move(w));
    });
    main.resize(1024, 768);
    main.show();
    main.start();
    // Log in; a box about a spoiled reply is answered by the monkey's own rule.
    Counts counts;
    Monkey monkey(main, quint32(seed), counts);
    // During login the timer steps only while a modal box is up, so boxes are answered but nothing
    // else is clicked.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) monkey.step();
    });
    boxes.start(100);
    // Up to 20 attempts are made, each followed by 500 ms of events; the loop ends as soon as the
    // login window is gone.
    for (int attempt = 0; attempt < 20 && main.loginWindow(); ++attempt) {
        frmLogin* login = main.loginWindow();
        login->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("Vandermol"));
        login->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("Kestrawn"));
        login->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(pty);
        login->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
        pump(500);
    }
    boxes.stop();
    if (main.loginWindow()) {
        std::fprintf(stderr, "lc_monkey: could not log in on %s\n", qPrintable(pty));
        return 1;
    }
    QString why;
    // A failure only prints, and remote() then skips its steps since the server isn't listening.
    if (!main.remoteControl().enable(0, &why)) std::fprintf(stderr, "lc_monkey: no remote: %s\n", qPrintable(why));

    // The program closing by itself would end the run early: say so, and what came last.
    bool timeUp = false;
    QObject::connect(&app, &QApplication::lastWindowClosed, [&] {
        if (!timeUp) std::fprintf(stderr, "\nlc_monkey: the program closed after: %s\n", qPrintable(monkey.last()));
    });
    // Past the end, a box may still be up (the end is only looked at between actions): it is
    // reported, and the run ends anyway.
    QTimer late;
    late.setSingleShot(true);
    // Exit code 3 makes the run fail.
    QObject::connect(&late, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        std::fprintf(stderr,
                     "\nlc_monkey: not closed 30 s after the end: box %s, handler live %d, busy %d, visible %d\n",
                     modal ? qPrintable(modal->windowTitle()) : "none", int(main.comm().handlerLive()),
                     int(main.comm().busy()), int(main.isVisible()));
        QApplication::exit(3);
    });
    // This generator is separate from the monkey's, so the pause lengths never shift the monkey's
    // choices; seed 1 gives 8.
    std::mt19937 pace{quint32(seed) * 7u + 1u};
    QTimer act;
    act.setSingleShot(true);
    // Given in milliseconds: the default 15 minutes gives 900000.
    const qint64 end = qint64(minutes * 60000);
    // Each firing either ends the run or does one step and rearms itself for 20 to 199 ms later.
    // Progress is printed every 200 actions.
    QObject::connect(&act, &QTimer::timeout, [&] {
        if (clock.elapsed() >= end || main.comm().closing() || !main.isVisible()) {
            // Only the clock sets timeUp. A close by the link or a hidden window leaves it false,
            // which later counts as closed and fails the run.
            timeUp = clock.elapsed() >= end;
            // The program ends as on SIGTERM: a run is stopped, the screens
            // send what they owe, the window closes; a box still up is answered.
            if (main.isVisible()) main.endOnRequest();
            // If the application quits within 30 s, this timer never fires.
            late.start(30000);
            return;
        }
        monkey.step();
        if (counts.actions % 200 == 0)
            std::fprintf(stderr, "\rlc_monkey: %5.1f min, %lld actions, %lld exchanges   ", clock.elapsed() / 60000.0,
                         counts.actions, fig.exchanges);
        act.start(20 + int(pace() % 180));
    });
    act.start(50);
    // A box opened by the program (a nested loop) gets answered too.
    boxes.start(150);
    // Queued, so the quit is handled after the current event has finished rather than inside it.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit, Qt::QueuedConnection);
    // A window already hidden means the event loop is never entered and the exit code is 0.
    const int exitCode = main.isVisible() ? app.exec() : 0;
    std::fprintf(stderr, "\n");
    const bool closed = !timeUp;
    sim.terminate();
    sim.waitForFinished(5000);
    std::printf("monkey: %.1f minutes, seed %d, fault rate %.3f%s\n", clock.elapsed() / 60000.0, seed, rate,
                closed ? " (the program was closed)" : "");
    std::printf("actions %lld: menus %lld, toolbar %lld, buttons %lld, typed %lld, Escape %lld, Stop %lld, "
                "close boxes %lld, program runs %lld, boxes answered %lld, remote clients %lld (%lld lines)\n",
                counts.actions, counts.menus, counts.toolbar, counts.buttons, counts.typed, counts.escapes,
                counts.stops, counts.closeBoxes, counts.runs, counts.boxes, counts.remoteClients,
                counts.remoteLines);
    std::printf("line: %lld exchanges, %lld good replies, %lld spoiled or missing, %lld false successes, %lld "
                "malformed frames sent\n",
                fig.exchanges, fig.goodReplies, fig.spoiledReplies, fig.falseSuccesses, fig.malformedSent);
    // A pass needs no false success, no malformed frame, exit code 0 (the late timer's 3 fails)
    // and a run that lasted its full time.
    const bool ok = fig.falseSuccesses == 0 && fig.malformedSent == 0 && exitCode == 0 && !closed;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
