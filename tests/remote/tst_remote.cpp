// The remote control over real sockets on the loopback addresses, against the
// main window logged in on the built-in simulated controller.

#include "link/Commands.h"
#include "motion/frmMotorStat.h"
#include "platform/CWNumEdit.h"
#include "platform/Language.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "remote/Readings.h"
#include "remote/RemoteCommands.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteLine.h"
#include "remote/RemoteServer.h"
#include "remote/RemoteToken.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/FrameText.h"
#include "tests/fixture/RunHandler.h"
#include "tests/remote/RemoteModel.h"
#include "tests/shell/MainRig.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sys/socket.h>

namespace {

// The main window with a record of its event-log entries.
class RecordingMain : public frm1Main {
public:
    using frm1Main::frm1Main;
    void recordEvent(const QString& kind, const QString& text) override {
        events << kind + QStringLiteral(" | ") + text;
    }
    // Grows for the whole life of the rig. Tests clear it between phases when they need to count
    // only the rows of one phase.
    QStringList events;
};

// One window per test, with its own temporary folder, scripted dialogs that record boxes instead
// of waiting for a click, and by default a logged-in session on the simulated controller. Members
// are constructed in declaration order, so the folder and the dialogs exist before the window that
// uses them. They are destroyed in reverse order, so both outlive it.
struct Rig {
    // QTemporaryDir removes its folder when the rig is destroyed, so the program files and the
    // token file of one test never reach the next.
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // Takes the dialogs object, which is why the dialogs member is declared above it.
    RecordingMain main{dialogs};

    // Rig(false) skips the login, so the controller link has no user; nobodyLoggedIn uses this to
    // get the "denied" refusal.
    explicit Rig(bool login = true) {
        main.setProgramFolder(folder.path());
        // A short time-out keeps the cases with an injected NoReply fault quick: an exchange that
        // gets no answer fails after 100 ms.
        main.comm().setTimeoutMs(100);
        main.resize(1024, 768);
        main.start();
        // Points the token at the rig's own folder, so each rig reads or creates its own
        // remote-token file. Tests that plant a file there (a link, a folder, spoiled content) do
        // so before calling enable.
        main.remoteControl().setTokenFolder(folder.path());
        // Fills in the login window and clicks its button with the simulator chosen as port. It
        // then waits until the link is idle, so the tests begin after the login's own exchanges
        // have ended.
        if (login) {
            auto* l = main.loginWindow();
            l->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("Vandermol"));
            l->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("Kestrawn"));
            l->findChild<QComboBox*>(QStringLiteral("cboPortnum"))->setCurrentText(QStringLiteral("SIM"));
            l->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
            fixture::WaitIdle(main.comm());
        }
        main.simulator().setNoise(false);
        // The screens' polling stays out of the frames and faults the tests look at.
        for (QTimer* t : main.area()->findChildren<QTimer*>())
            t->stop();
    }
    // Turns remote control on at port 0, which lets the system pick a free port;
    // menuNamesThePortInUse checks that the port used is then not the default. On failure the
    // reason is printed, so a failing QVERIFY(r.enable()) says why.
    bool enable() {
        QString why;
        const bool ok = main.remoteControl().enable(0, &why);
        if (!ok) qWarning() << why;
        return ok;
    }
    // The port the server really listens on, needed because enable asks for port 0 rather than a
    // fixed one.
    quint16 port() { return main.remoteControl().server().port(); }
    // The cached values that queries are answered from when they are fresh enough. staleValues and
    // snapshotGivesEveryValueWithItsAge clear it or change its freshness to reach the other cases.
    Readings& readings() { return main.remoteControl().commands().readings(); }
    // Every query reads the controller: for tests of the reading itself.
    void readAlways() { readings().setFreshMs(-1); }
    QByteArray token() { return main.remoteControl().token(); }
    SimController& sim() { return main.simulator(); }
    // The frames of one code the controller received, as text.
    QStringList frames(int code) {
        // Decodes every frame the simulator received and keeps only those with the given command
        // code, as text such as "9:1250". Frames that do not decode are skipped. The order is the
        // order received, so first() and last() are the start and the end of a ramp.
        QStringList out;
        for (const QByteArray& f : main.simulator().receivedFrames())
            if (const auto d = DecodeFrame(f); d && d->code == code) out << FrameText(f);
        return out;
    }
    // Gives an empty string when the label is missing or hidden, so turnedOffMidConnection can
    // check that the status is gone once remote control is off.
    QString status() const {
        auto* l = main.findChild<QLabel*>(QStringLiteral("lblRemote"));
        return l && !l->isHidden() ? l->text() : QString();
    }
};

// Polls every 5 ms for up to 3 s instead of blocking, so the program's event loop keeps running
// while the server in this same thread takes the connection in. The socket is returned in whatever
// state it reached, and callers check that state where the connection may be refused.
std::unique_ptr<QTcpSocket> connectTo(quint16 port, const QHostAddress& address = QHostAddress::LocalHost) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(address, port);
    QElapsedTimer t;
    t.start();
    while (s->state() != QAbstractSocket::ConnectedState && t.elapsed() < 3000)
        QTest::qWait(5);
    return s;
}

// Waits for one reply line, letting the program's event loop run meanwhile.
QString readReply(QTcpSocket& s, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    // Stops waiting as soon as the socket is unconnected. A line already buffered before the close
    // is still read, because canReadLine is checked again after the loop.
    while (!s.canReadLine() && t.elapsed() < ms && s.state() != QAbstractSocket::UnconnectedState)
        QTest::qWait(2);
    if (!s.canReadLine()) return QStringLiteral("<no reply>");
    QString line = QString::fromUtf8(s.readLine());
    // Only the trailing \n is removed. Replies compare exactly because ReplyBytes ends each reply
    // with a bare \n, as replyIsOneLine checks.
    return line.endsWith(u'\n') ? line.chopped(1) : QStringLiteral("<no line end> ") + line;
}

// Sends one line with a newline added and returns the next reply line. Use it only when no earlier
// reply is still unread, because readReply takes the oldest buffered line.
QString ask(QTcpSocket& s, const QByteArray& line) {
    s.write(line + '\n');
    return readReply(s);
}

// Returns true once the server has closed the connection within ms. With a short ms and a negated
// result it also checks that a connection stays open, as idleClientIsClosed does with 100 ms.
bool closedSoon(QTcpSocket& s, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (s.state() != QAbstractSocket::UnconnectedState && t.elapsed() < ms)
        QTest::qWait(5);
    return s.state() == QAbstractSocket::UnconnectedState;
}

// Connects and authenticates with the rig's token. A refusal is only printed as a warning, so the
// test's next check fails on the real reply and not here.
std::unique_ptr<QTcpSocket> authed(Rig& r) {
    auto s = connectTo(r.port());
    const QString reply = ask(*s, "AUTH " + r.token());
    if (reply != QLatin1String("OK")) qWarning() << "AUTH:" << reply;
    return s;
}

} // namespace

// Each slot builds its own Rig, so no window, socket or simulator state carries over between
// tests. A slot ending in _data supplies the rows for the slot of the same name, as QtTest does.
class TstRemote : public QObject {
    Q_OBJECT
private slots:
    void menuNamesThePortInUse();
    void setsAndReadsThroughTheInterpreter();
    void refusedLinesSendNothingAndShowNoBox_data();
    void refusedLinesSendNothingAndShowNoBox();
    void repliesStayEnglishInGerman();
    void authentication();
    void wrongInOnePlace_data();
    void wrongInOnePlace();
    void lineLength_data();
    void lineLength();
    void fifthClientIsTurnedAway();
    void nonLoopbackAddressesAreRefused_data();
    void nonLoopbackAddressesAreRefused();
    void busyWhileTheLinkIsHeld();
    void oneLineAtATime();
    void turnedOffMidConnection();
    void idleClientIsClosed();
    void nobodyLoggedIn();
    void tokenFile();
    void sameToken_data();
    void sameToken();
    void replyIsOneLine();
    void clientLeavingMidRamp();
    void tokenlessConnectionsKeepNoSlot();
    void pipelinedLinesLetTimersRun();
    void clientThatNeverReadsIsBounded();
    void eventLogRows();
    void tokenFileIsNeverALink_data();
    void tokenFileIsNeverALink();
    void spoiledTokenIsReported_data();
    void spoiledTokenIsReported();
    void plainNumbersWithTheirUnit_data();
    void plainNumbersWithTheirUnit();
    void currentStopsAtTheMaximum_data();
    void currentStopsAtTheMaximum();
    void unitFreeNumbers();
    void tokenWindowClosesOnEscape();
    void readBackAfterSet_data();
    void readBackAfterSet();
    void errorQueue();
    void opcAfterARamp();
    void abortEndsARamp_data();
    void abortEndsARamp();
    void screensShowWhatAScriptSet();
    void queriesAreNotLogRows();
    void pyvisaExampleRuns();
    void clientSummary_data();
    void clientSummary();
    void abortStopsTheLineAndItsQueue_data();
    void abortStopsTheLineAndItsQueue();
    void queriesDuringARampAnswerAtOnce();
    void snapshotGivesEveryValueWithItsAge();
    void staleValues();
    void activityNamesWhatHoldsTheLine();
    void keywordsInAnyCase_data();
    void keywordsInAnyCase();
    void rangeAndRounding_data();
    void rangeAndRounding();
    void clientNames();
    void remoteRampShowsWithStop();
    void doorFollowsTheModel();
};

void TstRemote::setsAndReadsThroughTheInterpreter() {
    Rig r;
    QVERIFY(r.enable());
    // The current is kept in hundredths of an amp: 1200 is 12.00 A.
    r.sim().state().setCurrent = 1200;
    r.readAlways(); // the controller is changed behind the program's back below
    auto c = authed(r);
    // The status label counts the connection only once it has given the token.
    QCOMPARE(r.status(), QStringLiteral("remote on, 1 client"));
    r.sim().clearLog();

    // The reply OK comes only after the frames have gone out, so they can be checked right after
    // ask returns.
    QCOMPARE(ask(*c, "Current = 12.5"), QStringLiteral("OK"));
    // The interpreter's ramp: read the setting, then one step of 0.01 A at a time.
    const QStringList ramp = r.frames(Cmd::SetCurrent);
    // From 1200 to 1250 in steps of one hundredth: the frames are 1200, 1201, …, 1250, which makes
    // 50 steps plus the first frame that sends the present setting again, 51 in all.
    QCOMPARE(ramp.size(), 51);
    QCOMPARE(ramp.first(), QStringLiteral("9:1200"));
    QCOMPARE(ramp.last(), QStringLiteral("9:1250"));
    QCOMPARE(r.sim().state().setCurrent, 1250);
    // The query gives two decimals and the unit: 1250 becomes "12.50 A".
    QCOMPARE(ask(*c, "Current?"), QStringLiteral("12.50 A"));

    QCOMPARE(ask(*c, "Shutter\t=\tON "), QStringLiteral("OK")); // tabs as an editor may leave them
    QVERIFY(r.sim().state().shutterOpen);
    // Rep Rate has a space inside its keyword. The frame text is compared as it stands;
    // plainNumbersWithTheirUnit expects the same frame for "70000 Hz".
    QCOMPARE(ask(*c, "Rep Rate = 70000"), QStringLiteral("OK"));
    QCOMPARE(r.frames(Cmd::SetRepRate).last(), QStringLiteral("24:1,4464"));

    // Queries are accepted in lower case. The reply starts with the switches in a fixed order:
    // Diode, Shutter and then Qsw, so the shutter opened above shows as ON.
    const QString status = ask(*c, "status?");
    QVERIFY2(status.startsWith(QStringLiteral("Diode=OFF, Shutter=ON, Qsw=")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("DioTemp=")) && status.contains(QStringLiteral("WaterFlow=")),
             qPrintable(status));

    // The fault word is changed behind the program's back. Because of readAlways, Warnings? reads
    // it again, and the reply lists the names separated by ", ".
    r.sim().state().faultWord = 0x8000;
    QVERIFY(ask(*c, "Warnings?").split(QStringLiteral(", ")).contains(QStringLiteral("WaterFlow")));

    // Eight temperatures separated by ", ": DioTemp first and QswTemp last, each given in degrees
    // with " C".
    const QStringList temps = ask(*c, "Temperatures?").split(QStringLiteral(", "));
    QCOMPARE(temps.size(), 8);
    QVERIFY2(temps[0].startsWith(QStringLiteral("DioTemp=")) && temps[0].endsWith(QStringLiteral(" C")),
             qPrintable(temps[0]));
    QVERIFY(temps[7].startsWith(QStringLiteral("QswTemp=")));
    // Power has two decimals and a unit of W.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d W$")).match(ask(*c, "Power?")).hasMatch());
    QVERIFY(ask(*c, "*IDN?").startsWith(QStringLiteral("LASER Controller,1.6,")));
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
    // AUTH again on a connection that is already authenticated, with the right token, still
    // answers OK.
    QCOMPARE(ask(*c, "AUTH " + r.token()), QStringLiteral("OK"));

    // Lines sent together are answered in order, one reply each.
    c->write("Current?\r\nBusy?\n");
    QCOMPARE(readReply(*c), QStringLiteral("12.50 A"));
    QCOMPARE(readReply(*c), QStringLiteral("0"));

    // No box came up for any of it, and every setting is in the event log with the client's address.
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(u'|')));
    // The server sees the client from the client's local port, so this builds the exact address
    // that the event-log row names.
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(c->localPort());
    QVERIFY(r.main.events.contains(QStringLiteral("remote | %1: Current = 12.5 -> OK").arg(peer)));
    // Checks every row, the AUTH lines included: the token text appears in none of them.
    for (const QString& e : std::as_const(r.main.events))
        QVERIFY2(!e.contains(QString::fromLatin1(r.token())), "the token stays out of the log");
}

// Each row gives the line, a fault to inject before it, the start of the expected reply, and a
// command code whose frames must be absent afterwards; -1 means no code is checked.
void TstRemote::refusedLinesSendNothingAndShowNoBox_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("fault"); // SimFault kind for the next reply, or None
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("sentCode"); // a code that must not have been sent

    QTest::newRow("negative") << QByteArray("Current = -1") << int(SimFault::None)
                              << QStringLiteral(
                                     "ERR value The line \"Current = -1\" cannot be carried out: the value "
                                     "must not be negative. Nothing has been sent.")
                              << Cmd::SetCurrent;
    QTest::newRow("bad switch") << QByteArray("Shutter = maybe") << int(SimFault::None)
                                << QStringLiteral(
                                       "ERR value The line \"Shutter = maybe\" cannot be carried out: the "
                                       "value must be ON or OFF. Nothing has been sent.")
                                << Cmd::Shutter;
    QTest::newRow("unknown keyword") << QByteArray("Currant = 3") << int(SimFault::None)
                                     << QStringLiteral("ERR syntax unknown keyword \"Currant\"")
                                     << Cmd::SetCurrent;
    QTest::newRow("no value") << QByteArray("Current =") << int(SimFault::None)
                              << QStringLiteral("ERR syntax \"Current\" has no value") << Cmd::SetCurrent;
    // The editor's reading would take these as 0 A and ramp the laser down.
    QTest::newRow("not a number") << QByteArray("Current = abc") << int(SimFault::None)
                                  << QStringLiteral("ERR syntax \"abc\" is not a number for \"Current\"")
                                  << Cmd::SetCurrent;
    // A remote number is a plain decimal, with no more than its keyword's own unit after it.
    for (const char* v : {"0x10", "12 mA", "0,5", "5e", "1.2.3", "12A", "&H10", "1 2"})
        QTest::newRow(qPrintable(QStringLiteral("Current = %1").arg(QLatin1String(v))))
            << QByteArray("Current = ") + v << int(SimFault::None)
            << QStringLiteral("ERR syntax \"%1\" is not a number for \"Current\"").arg(QLatin1String(v))
            << Cmd::SetCurrent;
    QTest::newRow("rate not a number")
        << QByteArray("Rep Rate = fast") << int(SimFault::None)
        << QStringLiteral("ERR syntax \"fast\" is not a number for \"Rep Rate\"") << Cmd::SetRepRate;
    // More than one '=' counts as more than one setting and is refused before any shutter frame
    // goes out.
    QTest::newRow("two settings") << QByteArray("Current = 1 = Shutter = ON") << int(SimFault::None)
                                  << QStringLiteral("ERR syntax one setting per line") << Cmd::Shutter;
    QTest::newRow("unknown query") << QByteArray("Voltage?") << int(SimFault::None)
                                   << QStringLiteral("ERR syntax unknown query \"Voltage?\"") << -1;
    // An empty line is refused with its own syntax message. It has no command, so no frame code is
    // checked.
    QTest::newRow("empty") << QByteArray("") << int(SimFault::None) << QStringLiteral("ERR syntax empty line")
                           << -1;
    // The controller refuses: its status text, then the interpreter's message.
    QTest::newRow("refused by the controller")
        << QByteArray("Shutter = ON") << int(SimFault::Status) << QStringLiteral("ERR link ") << -1;
    // No reply: the time-out box is answered with its default (OK), never Cancel.
    QTest::newRow("no reply") << QByteArray("Current?") << int(SimFault::NoReply)
                              << QStringLiteral(
                                     "ERR link Communication Error. Please Check Cable Connection.")
                              << -1;
}

// The reply is compared by its start only, so rows can fix just the stable part. After the refusal
// there must be no frame of sentCode, no box, and no link closing.
void TstRemote::refusedLinesSendNothingAndShowNoBox() {
    QFETCH(QByteArray, line);
    QFETCH(int, fault);
    QFETCH(QString, reply);
    QFETCH(int, sentCode);
    Rig r;
    QVERIFY(r.enable());
    r.readAlways();
    auto c = authed(r);
    r.sim().clearLog();
    // The fault is injected after authentication and after clearing the log, so it hits the line
    // under test and not AUTH.
    if (fault != SimFault::None) r.sim().injectFault({SimFault::Kind(fault), 5});
    const QString got = ask(*c, line);
    QVERIFY2(got.startsWith(reply), qPrintable(got));
    if (sentCode >= 0) QVERIFY(r.frames(sentCode).isEmpty());
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(u'|')));
    // A failed remote line must not set the link to closing; otherwise the following lines would
    // fail too.
    QVERIFY(!r.main.comm().closing());
    // The connection goes on, and the next line is judged on its own, even one
    // that sends nothing after a failed exchange.
    r.sim().clearFaults();
    // WAIT = 0 sends no frame, so a good reply here shows the line is judged on its own and not by
    // the fault that came before it.
    QCOMPARE(ask(*c, "WAIT = 0"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
}

void TstRemote::repliesStayEnglishInGerman() {
    // The operator reads German; a script reads the same replies as ever,
    // failures of the line included, while the operator's own boxes speak German.
    QVERIFY(language::apply(QStringLiteral("de")));
    // Restores English even when a check below fails, so the tests that follow still see English
    // texts.
    const auto english = qScopeGuard([] { language::apply(QStringLiteral("en")); });
    Rig r;
    QVERIFY(r.enable());
    r.readAlways();
    auto c = authed(r);
    r.sim().injectFault({SimFault::NoReply, 5});
    // A lost reply during a remote line gives the English message in the reply, and no box is
    // shown.
    const QString lost = ask(*c, "Current?");
    QVERIFY2(lost.startsWith(QStringLiteral("ERR link Communication Error. Please Check Cable Connection.")),
             qPrintable(lost));
    r.sim().clearFaults();
    r.sim().injectFault({SimFault::Status, 5});
    const QString refused = ask(*c, "Shutter = ON");
    QVERIFY2(refused.startsWith(QStringLiteral("ERR link ")) && !refused.contains(QStringLiteral("Fehler")),
             qPrintable(refused));
    r.sim().clearFaults();
    QVERIFY(r.dialogs.shown().isEmpty());
    // Outside a script's line the same failure is the operator's, in German.
    r.sim().injectFault({SimFault::NoReply, 5});
    // A query through the link helper, not a remote line: the same lost reply now belongs to the
    // operator, so a box is shown and its text is not the English one.
    fixture::Query(r.main.comm(), Cmd::ReadSetCurrent, 1);
    QVERIFY(!r.dialogs.shown().isEmpty());
    QVERIFY2(!r.dialogs.shown().last().text.startsWith(QStringLiteral("Communication Error")),
             qPrintable(r.dialogs.shown().last().text));
}

void TstRemote::authentication() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().clearLog();
    auto c = connectTo(r.port());
    // Before AUTH, every other line is refused. The checks at the end show that no shutter frame
    // was sent and the shutter stayed closed.
    QCOMPARE(ask(*c, "Shutter = ON"), QStringLiteral("ERR auth send AUTH <token> first"));
    // Thirty-two zero characters: the same length as a token, but the wrong content.
    QCOMPARE(ask(*c, "AUTH " + QByteArray(32, '0')), QStringLiteral("ERR auth wrong token"));
    // A wrong token that shares the right one's beginning is just as wrong.
    QCOMPARE(ask(*c, "AUTH " + r.token().left(31)), QStringLiteral("ERR auth wrong token"));
    // AUTH with no token at all counts as a wrong token, not as a syntax error.
    QCOMPARE(ask(*c, "AUTH"), QStringLiteral("ERR auth wrong token"));
    // After four wrong tokens the connection is still open; the next wrong one closes it.
    QVERIFY(c->state() == QAbstractSocket::ConnectedState);
    // The right token with one more character is wrong too, so a token only matches at its exact
    // length.
    QCOMPARE(ask(*c, "AUTH " + r.token() + "x"), QStringLiteral("ERR auth wrong token")); // the fifth
    QVERIFY(closedSoon(*c));
    QVERIFY(r.frames(Cmd::Shutter).isEmpty());
    QVERIFY(!r.sim().state().shutterOpen);

    // The right token after wrong ones lets a client in.
    auto d = connectTo(r.port());
    QCOMPARE(ask(*d, "AUTH nope"), QStringLiteral("ERR auth wrong token"));
    // The keyword is accepted in lower case, and an earlier wrong token on the same connection
    // does not stop the right one from working.
    QCOMPARE(ask(*d, "auth " + r.token()), QStringLiteral("OK"));
    QCOMPARE(ask(*d, "Busy?"), QStringLiteral("0"));
    // A wrong token once in is refused, and the session goes on.
    QCOMPARE(ask(*d, "AUTH " + QByteArray(32, '0')), QStringLiteral("ERR auth wrong token"));
    QVERIFY(ask(*d, "Current?").endsWith(QStringLiteral(" A")));
    QVERIFY(d->state() == QAbstractSocket::ConnectedState);

    // Any run of spaces or tabs parts AUTH from the token.
    for (const QByteArray& gap : {QByteArray("\t"), QByteArray("  "), QByteArray(" \t ")}) {
        auto e = connectTo(r.port());
        QCOMPARE(ask(*e, "AUTH" + gap + r.token()), QStringLiteral("OK"));
        QCOMPARE(ask(*e, "Busy?"), QStringLiteral("0"));
    }
}

void TstRemote::wrongInOnePlace_data() {
    // Places 0, 16 and 31 are the first, middle and last characters of the 32-character token. A
    // comparison that stopped early, or that skipped either end, would let one of these rows
    // through.
    QTest::addColumn<int>("place");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 16;
    QTest::newRow("last") << 31;
}

void TstRemote::wrongInOnePlace() {
    QFETCH(int, place);
    Rig r;
    QVERIFY(r.enable());
    QByteArray wrong = r.token();
    // Sets the character to 'a', or to 'b' if it already is 'a', so the result differs from the
    // token at exactly that one place.
    wrong[place] = wrong[place] == 'a' ? 'b' : 'a';
    auto c = connectTo(r.port());
    QCOMPARE(ask(*c, "AUTH " + wrong), QStringLiteral("ERR auth wrong token"));
    // A failed AUTH leaves the connection unauthenticated: the next line gets the auth refusal,
    // not an answer.
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("ERR auth send AUTH <token> first"));
}

void TstRemote::lineLength_data() {
    // A line of 1024 bytes is still answered. Longer input, whether or not it ends in a newline,
    // gets a syntax error and then the connection is closed.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("lineEnd");
    QTest::addColumn<bool>("closed");
    QTest::newRow("1024, answered") << 1024 << true << false;
    QTest::newRow("1025, closed") << 1025 << true << true;
    QTest::newRow("1025 without a line end, closed") << 1025 << false << true;
    QTest::newRow("a flood without a line end, closed") << 200000 << false << true;
}

void TstRemote::lineLength() {
    QFETCH(int, length);
    QFETCH(bool, lineEnd);
    QFETCH(bool, closed);
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    // In every row the reply starts with "ERR syntax": a line that is too long is answered before
    // the connection closes. A 1024-byte line is refused only because its content is not a
    // command.
    c->write(QByteArray(length, 'A') + (lineEnd ? "\n" : ""));
    const QString reply = readReply(*c);
    QVERIFY2(reply.startsWith(QStringLiteral("ERR syntax")), qPrintable(reply));
    if (closed) {
        QVERIFY(closedSoon(*c));
        // Once the server has closed the connection, the label counts no clients.
        QCOMPARE(r.status(), QStringLiteral("remote on, 0 clients"));
    } else {
        QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
    }
}

void TstRemote::fifthClientIsTurnedAway() {
    Rig r;
    QVERIFY(r.enable());
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Fills every client place; the reply below gives the limit as 4.
    for (int i = 0; i < RemoteServer::MaxClients; ++i)
        clients.push_back(authed(r));
    QCOMPARE(r.status(), QStringLiteral("remote on, 4 clients"));
    auto fifth = connectTo(r.port());
    // The fifth connection is told why and then closed, without sending anything itself.
    QCOMPARE(readReply(*fifth), QStringLiteral("ERR busy at most 4 clients"));
    QVERIFY(closedSoon(*fifth));
    for (auto& c : clients)
        QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
    // A place freed is a place taken.
    clients.front()->disconnectFromHost();
    QTRY_COMPARE(r.status(), QStringLiteral("remote on, 3 clients"));
    auto again = authed(r);
    QCOMPARE(ask(*again, "Current?").right(2), QStringLiteral(" A"));
}

void TstRemote::nonLoopbackAddressesAreRefused_data() {
    // Two wildcard addresses and one network address, none of them loopback.
    QTest::addColumn<QString>("address");
    QTest::newRow("any") << QStringLiteral("0.0.0.0");
    QTest::newRow("any IPv6") << QStringLiteral("::");
    QTest::newRow("a network address") << QStringLiteral("192.0.2.7");
}

// Uses a RemoteServer on its own, without a window. listen refuses any address that is not
// loopback, gives a reason that mentions loopback, and does not listen. start(0) then listens on
// loopback only, which the peer address of a connection confirms.
void TstRemote::nonLoopbackAddressesAreRefused() {
    QFETCH(QString, address);
    RemoteServer server;
    QString why;
    QVERIFY(!server.listen(QHostAddress(address), 0, &why));
    QVERIFY2(why.contains(QStringLiteral("loopback")), qPrintable(why));
    QVERIFY(!server.isListening());
    // start() binds the loopback addresses and nothing else.
    QVERIFY(server.start(0, &why));
    auto c = connectTo(server.port());
    QCOMPARE(c->state(), QAbstractSocket::ConnectedState);
    QVERIFY(c->peerAddress().isLoopback());
}

void TstRemote::busyWhileTheLinkIsHeld() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    r.sim().clearLog();
    // A jammed motor: its wait window stays up until its time bound.
    r.sim().setMotorStuck(0, true);
    // A fast motor: 100 steps give the five-second floor, scaled to 1.5 s.
    r.sim().setMemoryWord(1920, quint16(127 * 256 + 127));
    // Starts the move through the link. Because the motor is stuck, the wait below only ends at
    // its time bound.
    QVERIFY(fixture::Set(r.main.comm(), Cmd::MotorClockwise, {0, 100}));
    // Shortens the motor wait. It is set back to 1.0 once the wait has ended.
    frmMotorStat::setTimeScale(0.3);
    QString duringWait, busyDuringWait;
    // Fires 300 ms into the motor wait. ask runs the event loop, so the remote line is served
    // while the link is held, is refused at once, and Busy? answers 1.
    QTimer::singleShot(300, [&] {
        duringWait = ask(*c, "Current = 3");
        busyDuringWait = ask(*c, "Busy?");
    });
    // RunHandler runs the motor wait as an operator's action would. The outcome must be TimedOut,
    // because the motor never arrives.
    QCOMPARE(RunHandler<frmMotorStat::Outcome>(r.main.comm(), nullptr,
                                               [&] { return WaitForMotor(r.main, 256, 100); }),
             frmMotorStat::Outcome::TimedOut);
    frmMotorStat::setTimeScale(1.0);
    QCOMPARE(duringWait, QStringLiteral("ERR busy a motor is moving"));
    QCOMPARE(busyDuringWait, QStringLiteral("1"));
    QVERIFY(r.frames(Cmd::SetCurrent).isEmpty());
    r.dialogs.clear();
    // The operator's box is open: the line waits for nobody and gets its refusal.
    QString during;
    // onShow runs while the operator's box is up. A remote line sent then is refused at once, and
    // the refusal names the box's caption and text.
    r.dialogs.onShow = [&](const ShownDialog&) { during = ask(*c, "Shutter = ON"); };
    r.main.dialogs().message(QStringLiteral("a box"), QStringLiteral("Wait..."), MsgIcon::Question,
                             MsgButtons::YesNo, MsgAnswer::No);
    r.dialogs.onShow = nullptr;
    QCOMPARE(during, QStringLiteral("ERR busy a message box is open (\"Wait...\": a box)"));
    QVERIFY(r.frames(Cmd::Shutter).isEmpty());
    // The exchange's own error box holds the exchange: the box is named, not the exchange.
    r.sim().injectFault({SimFault::NoReply, 0});
    r.dialogs.onShow = [&](const ShownDialog&) { during = ask(*c, "Shutter = ON"); };
    QVERIFY(!fixture::Query(r.main.comm(), Cmd::ReadSetCurrent, 1));
    r.dialogs.onShow = nullptr;
    QVERIFY2(
        during.startsWith(QStringLiteral("ERR busy a message box is open (\"Error !\": Communication Error. "
                                         "Please Check Cable Connection.")),
        qPrintable(during));
    QVERIFY(r.frames(Cmd::Shutter).isEmpty());
    // After the boxes, the line is free again.
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
}

void TstRemote::oneLineAtATime() {
    Rig r;
    QVERIFY(r.enable());
    auto a = authed(r);
    // The second client on a thread of its own, so it sends while the first one's line runs.
    const quint16 port = r.port();
    const QByteArray token = r.token();
    QByteArray during, after;
    qint64 duringMs = 0;
    // The second client uses blocking socket calls on its own thread, because the main thread is
    // busy serving the first client's WAIT.
    QThread* b = QThread::create([&] {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(3000)) return;
        auto line = [&](const QByteArray& text) {
            s.write(text + '\n');
            s.flush();
            while (!s.canReadLine())
                if (!s.waitForReadyRead(5000)) return QByteArray();
            return s.readLine().trimmed();
        };
        line("AUTH " + token);
        QThread::msleep(300);
        QElapsedTimer waited;
        waited.start();
        during = line("Rep Rate = 2000");
        duringMs = waited.elapsed();
        after = line("Rep Rate?");
    });
    b->start();
    // Also when a check below fails: the thread uses this function's variables.
    const auto join = qScopeGuard([b] {
        b->wait();
        delete b;
    });
    // Gives the thread time to connect and authenticate before the WAIT starts.
    QTest::qWait(150);
    // A wait holds the program for a second, as in a program run.
    QCOMPARE(ask(*a, "WAIT = 1"), QStringLiteral("OK"));
    // The program's event loop serves the second client's later line.
    QTRY_VERIFY_WITH_TIMEOUT(b->isFinished(), 10000);
    // The second client's line waited its turn behind the first one's wait,
    // then ran: nothing refused, nothing interleaved.
    QCOMPARE(during, QByteArray("OK"));
    // The WAIT starts about 150 ms after the thread and ends about 1150 ms after it; the line is
    // sent at about 300 ms, so it waits about 850 ms. The bound of 600 ms leaves room for timing.
    QVERIFY2(duringMs >= 600, qPrintable(QString::number(duringMs)));
    // The value set while waiting is read back in Hz, so the line ran after the WAIT and was not
    // refused.
    QCOMPARE(after, QByteArray("2000 Hz"));
}

void TstRemote::menuNamesThePortInUse() {
    Rig r;
    QAction* toggle = r.main.action(QStringLiteral("mnuremotecontrol"));
    // Before anything is enabled, the menu names the default port.
    QCOMPARE(toggle->text(), QStringLiteral("Remote &Control (port %1)").arg(RemoteServer::DefaultPort));
    // Turned on at another port (as --remote does): the menu says which.
    QVERIFY(r.enable());
    const quint16 used = r.port();
    QVERIFY(used != RemoteServer::DefaultPort);
    const QString named = QStringLiteral("Remote &Control (port %1)").arg(used);
    QCOMPARE(toggle->text(), named);
    // Off and on again from the menu: the same port.
    toggle->trigger();
    QVERIFY(!r.main.remoteControl().enabled());
    QCOMPARE(toggle->text(), named);
    toggle->trigger();
    QVERIFY(r.main.remoteControl().enabled());
    QCOMPARE(r.port(), used);
    QCOMPARE(toggle->text(), named);
}

void TstRemote::turnedOffMidConnection() {
    Rig r;
    QAction* toggle = r.main.action(QStringLiteral("mnuremotecontrol"));
    QVERIFY(toggle);
    // The menu entry: on at the default port, with the token shown and copied.
    toggle->trigger();
    // Enabling from the menu uses the default port. If another process holds it, enabling fails
    // and the test is skipped rather than failing.
    if (!r.main.remoteControl().enabled()) QSKIP("port 5025 is taken on this machine");
    QVERIFY(toggle->isChecked());
    // Enabling from the menu opens the token window. Its field shows the token, and its copy
    // button puts the token on the clipboard.
    auto* d = r.main.findChild<QDialog*>(QStringLiteral("dlgRemoteToken"));
    QVERIFY(d);
    QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("txtToken"))->text(), QString::fromLatin1(r.token()));
    d->findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(r.token()));
    d->close();
    QCOMPARE(r.port(), RemoteServer::DefaultPort);

    auto a = authed(r);
    auto b = connectTo(r.port());
    // A connection is a client once it has given the token.
    QTest::qWait(100); // taken in by the server
    // Two connections, but only the authenticated one counts.
    QCOMPARE(r.status(), QStringLiteral("remote on, 1 client"));
    QCOMPARE(ask(*b, "AUTH " + r.token()), QStringLiteral("OK"));
    QCOMPARE(r.status(), QStringLiteral("remote on, 2 clients"));
    // Turning off closes both connections, including the newly authenticated one, and hides the
    // status label. A later connection to the default port fails, so the server stopped listening.
    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    QVERIFY(closedSoon(*a));
    QVERIFY(closedSoon(*b));
    QCOMPARE(r.status(), QString());
    auto late = connectTo(RemoteServer::DefaultPort);
    QVERIFY(late->state() != QAbstractSocket::ConnectedState);
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstRemote::idleClientIsClosed() {
    Rig r;
    // The idle limit is set before enable, so the server starts with 300 ms.
    r.main.remoteControl().server().setIdleMs(300);
    QVERIFY(r.enable());
    auto c = authed(r);
    // Still open after 100 ms, well inside the 300 ms limit.
    QVERIFY(!closedSoon(*c, 100));
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
    // Bytes without a line end are no line: they do not keep the connection.
    QElapsedTimer t;
    t.start();
    // Sends one byte every 50 ms. If bytes without a line end kept the connection alive, this loop
    // would run for its full 3 s; closing within 1500 ms shows they do not.
    while (c->state() == QAbstractSocket::ConnectedState && t.elapsed() < 3000) {
        c->write("B");
        QTest::qWait(50);
    }
    QVERIFY(c->state() != QAbstractSocket::ConnectedState);
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
}

void TstRemote::nobodyLoggedIn() {
    Rig r(false);
    QVERIFY(r.enable());
    auto c = authed(r);
    // A line is refused when nobody is logged in, and nothing is sent.
    QCOMPARE(ask(*c, "Current = 1"), QStringLiteral("ERR denied nobody is logged in"));
    QVERIFY(r.frames(Cmd::SetCurrent).isEmpty());
}

void TstRemote::tokenFile() {
    QTemporaryDir dir;
    // A nested folder that does not exist yet: loading creates it together with the file.
    const QString folder = dir.filePath(QStringLiteral("data/deeper"));
    QString why;
    const auto first = LoadOrCreateRemoteToken(folder, &why);
    QVERIFY2(first, qPrintable(why));
    // A new token is 32 lower-case hexadecimal characters.
    QVERIFY(
        QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(*first)).hasMatch());
    const QString path = folder + QStringLiteral("/remote-token");
    // ReadUser and WriteUser describe the current user, who owns the file, so they are masked out.
    // What remains must be exactly owner read and write: no access for group or others.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // Kept for later sessions; a second one is another token.
    QCOMPARE(LoadOrCreateRemoteToken(folder).value(), *first);
    QTemporaryDir other;
    QVERIFY(LoadOrCreateRemoteToken(other.path()).value() != *first);
    // Opened up by someone: narrowed again; spoiled: replaced.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QCOMPARE(LoadOrCreateRemoteToken(folder).value(), *first);
    QVERIFY(!(QFile::permissions(path) & QFile::ReadOther));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Overwrites the file with text that is not a token. The next load gives a new
        // 32-character token that differs from the first.
        f.write("not a token\n");
    }
    const auto replaced = LoadOrCreateRemoteToken(folder);
    QVERIFY(replaced && *replaced != *first && replaced->size() == 32);
}

void TstRemote::sameToken_data() {
    // Covers a match, a last character that differs, a prefix, one character too many, and two
    // empty values, which must not count as a match.
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("same");
    const QByteArray t("0123456789abcdef0123456789abcdef");
    QTest::newRow("equal") << t << t << true;
    QTest::newRow("last differs") << QByteArray(t).replace(31, 1, "0") << t << false;
    QTest::newRow("prefix") << t.left(16) << t << false;
    QTest::newRow("longer") << t + "0" << t << false;
    QTest::newRow("nothing expected") << QByteArray() << QByteArray() << false;
}

void TstRemote::sameToken() {
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    QFETCH(bool, same);
    QCOMPARE(SameToken(given, expected), same);
}

void TstRemote::replyIsOneLine() {
    // A message text with line breaks or other control characters stays one reply line.
    QCOMPARE(ReplyBytes(QStringLiteral("ERR link first\r\nsecond\tthird\x01")),
             QByteArray("ERR link first second third\n"));
    QCOMPARE(ReplyBytes(QStringLiteral("12.50 A")), QByteArray("12.50 A\n"));
}

void TstRemote::clientLeavingMidRamp() {
    Rig r;
    QVERIFY(r.enable());
    // Starts at 200, which is 2.00 A, so each line below ramps 100 steps, either up to 3 A or back
    // down to 2 A.
    r.sim().state().setCurrent = 200;
    // Every frame a little late: a 1 A ramp lasts about half a second, long
    // enough for the client to be gone while it runs.
    r.sim().injectFault({SimFault::Late, 5, 2000});
    const quint16 port = r.port();
    const QByteArray token = r.token();
    QStringList trouble;
    // Ten rounds on a separate thread. Each client sends its ramp and vanishes 100 ms later, while
    // the late frames keep the ramp running. The main thread only joins and checks afterwards.
    QThread* t = QThread::create([&] {
        for (int i = 0; i < 10; ++i) {
            {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port);
                // Records a message and leaves the lambda. trouble is read only after the thread
                // has finished.
                if (!s.waitForConnected(3000)) return trouble << QStringLiteral("no connection"), void();
                s.write("AUTH " + token + '\n');
                while (!s.canReadLine())
                    if (!s.waitForReadyRead(5000)) return trouble << QStringLiteral("no AUTH reply"), void();
                s.readLine();
                s.write(i % 2 == 0 ? "Current = 3\n" : "Current = 2\n");
                s.waitForBytesWritten(1000);
                QThread::msleep(100);
                // Half the clients close their sending side only; the others go altogether.
                if (i % 2 == 1)
                    ::shutdown(int(s.socketDescriptor()), SHUT_WR);
                else
                    s.abort();
            }
            // A new connection waits for the line to end, as a script recovering from a time-out does.
            QTcpSocket w;
            w.connectToHost(QHostAddress::LocalHost, port);
            if (!w.waitForConnected(3000)) return trouble << QStringLiteral("no connection to wait"), void();
            auto line = [&](const QByteArray& text) {
                w.write(text + '\n');
                while (!w.canReadLine())
                    if (!w.waitForReadyRead(5000)) return QByteArray("<no reply>");
                return w.readLine().trimmed();
            };
            line("AUTH " + token);
            QElapsedTimer clock;
            clock.start();
            while (line("Busy?") != "0")
                if (clock.elapsed() > 10000)
                    return trouble << QStringLiteral("busy for good"), void();
                else
                    QThread::msleep(20);
        }
    });
    t->start();
    const auto join = qScopeGuard([t] {
        t->wait();
        delete t;
    });
    QTRY_VERIFY_WITH_TIMEOUT(t->isFinished(), 60000);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble.join(u' ')));
    r.sim().clearFaults();
    // Each line ran to its end, and the next client is served.
    auto c = authed(r);
    // The last round (i = 9) sends "Current = 2", so 2.00 A shows that the last line ran to its
    // end after its client had gone.
    QCOMPARE(ask(*c, "Current?"), QStringLiteral("2.00 A"));
    // One row for each client that left before its reply: ten in all.
    QCOMPARE(r.main.events.filter(QStringLiteral("left before the reply to \"Current = ")).size(), 10);
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstRemote::tokenlessConnectionsKeepNoSlot() {
    Rig r;
    // Connections that give no token are closed after 1000 ms.
    r.main.remoteControl().server().setAuthMs(1000);
    QVERIFY(r.enable());
    // Connections that never send a token, each keeping its line half-written.
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QTcpSocket>> lurkers;
    // Twice the pending limit of connections, each having sent one byte, so none of them is empty.
    for (int i = 0; i < 2 * RemoteServer::MaxPending; ++i) {
        lurkers.push_back(connectTo(r.port()));
        lurkers.back()->write("A");
    }
    // They take none of the token holders' places.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < RemoteServer::MaxClients; ++i) {
        clients.push_back(authed(r));
        QCOMPARE(ask(*clients.back(), "Busy?"), QStringLiteral("0"));
    }
    // Their pool is small: the oldest made room for the newest, long before their time was up.
    for (int i = 0; i < RemoteServer::MaxPending; ++i)
        QVERIFY(closedSoon(*lurkers[size_t(i)], 200));
    QVERIFY2(t.elapsed() < 800, qPrintable(QString::number(t.elapsed())));
    // And their time is short, however they dribble.
    auto open = [&] {
        return std::count_if(lurkers.begin(), lurkers.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    };
    // The connections still open are the newest ones, no more than the pool holds.
    QVERIFY(open() > 0 && open() <= RemoteServer::MaxPending);
    // Sending more bytes does not extend their time. All of them must close within about 2 s of
    // the start, near the 1 s limit and not much later.
    while (open() > 0 && t.elapsed() < 4000) {
        for (auto& s : lurkers)
            if (s->state() == QAbstractSocket::ConnectedState) s->write("A");
        QTest::qWait(50);
    }
    QCOMPARE(open(), 0);
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    for (auto& c : clients)
        QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
}

void TstRemote::pipelinedLinesLetTimersRun() {
    Rig r;
    QVERIFY(r.enable());
    r.readAlways(); // each query an exchange
    auto c = authed(r);
    // 300 queries at once, each exchange 3 ms late: about a second of work.
    const int n = 300;
    r.sim().injectFault({SimFault::Late, 3, n});
    QElapsedTimer since;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    // A timer every 10 ms. longest keeps the largest gap between two ticks, so a gap close to the
    // whole run would show that lines were served without returning to the event loop.
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
    QByteArray lines;
    for (int i = 0; i < n; ++i)
        lines += "Current?\n";
    c->write(lines);
    since.start();
    tick.start();
    int replies = 0;
    QElapsedTimer t;
    t.start();
    while (replies < n && t.elapsed() < 20000) {
        QTest::qWait(5);
        while (c->canReadLine()) {
            const QByteArray reply = c->readLine().trimmed();
            // The current is not changed in this test, so every reply is the same text.
            if (reply != "25.00 A") QFAIL(reply.constData());
            ++replies;
        }
    }
    tick.stop();
    QCOMPARE(replies, n);
    // A screen's timer ticks between two remote lines: no gap near the whole run.
    QVERIFY2(longest < 150, qPrintable(QString::number(longest)));
}

void TstRemote::clientThatNeverReadsIsBounded() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    // The test's own socket takes no more than a line from the system, as a script that never reads.
    c->setReadBufferSize(2048);
    // Lines whose refusals are long, sent without ever reading a reply.
    const QByteArray line = "Q" + QByteArray(1000, 'x') + "?\n";
    const int n = 8000;
    for (int i = 0; i < n; ++i)
        c->write(line);
    // Until the program stops taking lines: the client's own output then stays put.
    qint64 before = -1;
    QElapsedTimer t;
    t.start();
    // Polls every 300 ms until the client's own output stops shrinking, which happens when the
    // server has stopped taking lines.
    while (c->bytesToWrite() != before && t.elapsed() < 20000) {
        before = c->bytesToWrite();
        QTest::qWait(300);
    }
    auto& server = r.main.remoteControl().server();
    QVERIFY2(c->bytesToWrite() > 0, "every line was taken");
    // The server's unsent replies stay near MaxUnsent: no more than two lines over it.
    QVERIFY2(server.unsentBytes() <= RemoteServer::MaxUnsent + 2 * line.size(),
             qPrintable(QString::number(server.unsentBytes())));
    QCOMPARE(server.clientCount(), 1);
    // Reading again, every line gets its reply, in order, and the client goes on.
    c->setReadBufferSize(0);
    int replies = 0;
    t.restart();
    while (replies < n && t.elapsed() < 30000) {
        QTest::qWait(2);
        while (c->canReadLine()) {
            const QByteArray reply = c->readLine();
            if (!reply.startsWith("ERR syntax unknown query \"Qxxx")) QFAIL(reply.left(60).constData());
            ++replies;
        }
    }
    QCOMPARE(replies, n);
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("0"));
}

void TstRemote::eventLogRows() {
    Rig r;
    // Connections without a token are summed up every 400 ms.
    r.main.remoteControl().server().setSummaryMs(400);
    QVERIFY(r.enable());
    auto c = authed(r);
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(c->localPort());
    // A long line is logged as an excerpt, and the row names the client.
    QVERIFY(ask(*c, "Voltage" + QByteArray(1000, 'x') + "?").startsWith(QStringLiteral("ERR syntax")));
    const QStringList rows = r.main.events.filter(QStringLiteral("Voltagexxx"));
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().startsWith(QStringLiteral("remote | %1: Voltagexxx").arg(peer)),
             qPrintable(rows.first()));
    QVERIFY2(rows.first().size() < 300, qPrintable(QString::number(rows.first().size())));

    // Connections without a token are summed up, not logged one by one.
    r.main.events.clear();
    // Twelve connections without a valid token. Every third one (i = 0, 3, 6, 9) sends a wrong
    // token, which makes four wrong tokens.
    for (int i = 0; i < 12; ++i) {
        auto s = connectTo(r.port());
        if (i % 3 == 0) QCOMPARE(ask(*s, "AUTH nope"), QStringLiteral("ERR auth wrong token"));
        s->abort();
    }
    // 800 ms is two summary periods, so every summary has been written. Each row must match the
    // summary pattern, and the counts from all rows must add up.
    QTest::qWait(800);
    int connections = 0, wrong = 0;
    for (const QString& e : std::as_const(r.main.events)) {
        static const QRegularExpression summary(
            QStringLiteral("^remote \\| (\\d+) connections? without a token(?:, (\\d+) wrong tokens?)? from "
                           "127\\.0\\.0\\.1$"));
        const auto m = summary.match(e);
        QVERIFY2(m.hasMatch(), qPrintable(e));
        connections += m.captured(1).toInt();
        wrong += m.captured(2).toInt();
    }
    QCOMPARE(connections, 12);
    QCOMPARE(wrong, 4);
    // Twelve connections give at most two rows, not one row each.
    QVERIFY2(r.main.events.size() <= 2, qPrintable(r.main.events.join(u'\n')));
}

void TstRemote::tokenFileIsNeverALink_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("dangling link") << QStringLiteral("dangling");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

// Puts a symbolic link to a real file, a link to nothing, or a folder where the token file goes.
// Enabling must fail with a reason that names the path. The target's content and permissions stay
// as they were, the dangling link's target is not created, and the link itself stays.
void TstRemote::tokenFileIsNeverALink() {
    QFETCH(QString, kind);
    Rig r;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    const QString path = r.folder.filePath(QStringLiteral("remote-token"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(r.folder.path()).mkdir(QStringLiteral("remote-token")));
    } else {
        if (kind == QLatin1String("link")) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\n");
            f.close();
            // Gives the target read access for others, to check that enabling does not narrow a
            // file it reached through a link.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        }
        QVERIFY(QFile::link(target, path));
    }
    QString why;
    QVERIFY(!r.main.remoteControl().enable(0, &why));
    QVERIFY2(why.contains(path), qPrintable(why));
    QVERIFY(!r.main.remoteControl().enabled());
    if (kind == QLatin1String("link")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me\n"));
        QVERIFY(QFile::permissions(target) & QFile::ReadOther);
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(!QFile::exists(target));
    }
    QVERIFY(QFileInfo(path).isSymLink() == (kind != QLatin1String("folder")));
}

void TstRemote::spoiledTokenIsReported_data() {
    // Empty content, a token that is too short, and one with a character that is not hexadecimal.
    // Each is replaced, with a note saying why.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
    QTest::newRow("short") << QByteArray("0123456789abcdef\n") << QStringLiteral("too short");
    QTest::newRow("not hex") << QByteArray("0123456789abcdef0123456789abcdeg\n")
                             << QStringLiteral("not hexadecimal");
}

void TstRemote::spoiledTokenIsReported() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Rig r;
    const QString path = r.folder.filePath(QStringLiteral("remote-token"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QVERIFY(r.enable());
    // The spoiled content is not kept as the token.
    QVERIFY(r.token() != content.trimmed());
    // The same note must be in the event log and in the token window's note label.
    const QString note =
        QStringLiteral("The token in %1 was %2; a new token has replaced it.").arg(path, why);
    QVERIFY2(r.main.events.contains(QStringLiteral("remote | ") + note),
             qPrintable(r.main.events.join(u'\n')));
    r.main.remoteControl().showToken();
    auto* d = r.main.findChild<QDialog*>(QStringLiteral("dlgRemoteToken"));
    QVERIFY(d);
    auto* label = d->findChild<QLabel*>(QStringLiteral("lblTokenNote"));
    QVERIFY(label);
    QCOMPARE(label->text(), note);
    d->close();
    // A good token is kept without a word.
    Rig again;
    again.main.remoteControl().setTokenFolder(r.folder.path());
    QVERIFY(again.enable());
    QCOMPARE(again.token(), r.token());
    QVERIFY(again.main.events.filter(QStringLiteral("new token")).isEmpty());
}

void TstRemote::plainNumbersWithTheirUnit_data() {
    QTest::addColumn<QByteArray>("line");
    // Current in hundredths of an amp: "12.5" gives 1250, "1.25e1" gives 1250, "+.5" gives 50 and
    // "12." gives 1200. The unit may follow after a space or a tab.
    QTest::addColumn<int>("current"); // the set current after it, A x 100
    QTest::newRow("plain") << QByteArray("Current = 12.5") << 1250;
    QTest::newRow("with its unit") << QByteArray("Current = 12.5 A") << 1250;
    QTest::newRow("unit after a tab") << QByteArray("Current = 12.5\tA") << 1250;
    QTest::newRow("exponent") << QByteArray("Current = 1.25e1") << 1250;
    QTest::newRow("sign and point first") << QByteArray("Current = +.5") << 50;
    QTest::newRow("point last") << QByteArray("Current = 12.") << 1200;
}

void TstRemote::plainNumbersWithTheirUnit() {
    QFETCH(QByteArray, line);
    QFETCH(int, current);
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 1200;
    auto c = authed(r);
    QCOMPARE(ask(*c, line), QStringLiteral("OK"));
    QCOMPARE(r.sim().state().setCurrent, current);
    // WAIT and Rep Rate accept their own units. A unit that belongs to another keyword, as in
    // "70000 A", is refused.
    QCOMPARE(ask(*c, "WAIT = 0 s"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Rep Rate = 70000 Hz"), QStringLiteral("OK"));
    QCOMPARE(r.frames(Cmd::SetRepRate).last(), QStringLiteral("24:1,4464"));
    QVERIFY(ask(*c, "Rep Rate = 70000 A").startsWith(QStringLiteral("ERR syntax")));
}

void TstRemote::currentStopsAtTheMaximum_data() {
    // The maximum is 40.00 A and the setting is 39.90 A. An accepted line moves the setting to
    // 4000, and a refused one leaves it at 3990.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("current");
    const QString refused = QStringLiteral("ERR range the maximum current is 40.00 A; nothing has been sent");
    QTest::newRow("at the maximum") << QByteArray("Current = 40") << QStringLiteral("OK") << 4000;
    QTest::newRow("at the maximum, with its unit")
        << QByteArray("Current = 40.00 A") << QStringLiteral("OK") << 4000;
    QTest::newRow("a hundredth above") << QByteArray("Current = 40.01") << refused << 3990;
    QTest::newRow("above") << QByteArray("Current = 40.05") << refused << 3990;
    // 40.006 rounds to 40.01, which is above the maximum. 40.004 rounds to 40.00, which is
    // allowed.
    QTest::newRow("above by more than half a hundredth") << QByteArray("Current = 40.006") << refused << 3990;
    // Rounded to the hundredth first, as every value is.
    QTest::newRow("above by less than half a hundredth")
        << QByteArray("Current = 40.004") << QStringLiteral("OK") << 4000;
    QTest::newRow("far above") << QByteArray("Current = 1e9") << refused << 3990;
}

void TstRemote::currentStopsAtTheMaximum() {
    QFETCH(QByteArray, line);
    QFETCH(QString, reply);
    QFETCH(int, current);
    Rig r;
    QVERIFY(r.enable());
    // In hundredths: 4000 is 40.00 A, and the start of 3990 is 39.90 A.
    r.sim().state().maxCurrent = 4000;
    r.sim().state().setCurrent = 3990;
    r.readAlways();
    auto c = authed(r);
    r.sim().clearLog();
    QCOMPARE(ask(*c, line), reply);
    QCOMPARE(r.sim().state().setCurrent, current);
    // Not read lately: read at the line, the maximum the controller has now.
    QCOMPARE(r.frames(Cmd::ReadMaxCurrent).size(), 1);
    if (reply != QLatin1String("OK")) QVERIFY(r.frames(Cmd::SetCurrent).isEmpty());
}

void TstRemote::unitFreeNumbers() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 1250;
    r.readAlways();
    auto c = authed(r);
    // UNITS OFF applies only to this connection. Queries then give the bare numbers with the same
    // decimals, and temperatures are joined by commas without spaces.
    QCOMPARE(ask(*c, "UNITS OFF"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Current?"), QStringLiteral("12.50"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(ask(*c, "Power?")).hasMatch());
    const QString temps = ask(*c, "Temperatures?");
    QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d(,-?\\d+\\.\\d){7}$")).match(temps).hasMatch(),
             qPrintable(temps));
    // Another client keeps its units; this one gets them back when it asks.
    auto other = authed(r);
    QCOMPARE(ask(*other, "Current?"), QStringLiteral("12.50 A"));
    QCOMPARE(ask(*c, "units on"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Current?"), QStringLiteral("12.50 A"));
    // UNITS takes only ON or OFF, in any case.
    QVERIFY(ask(*c, "UNITS maybe").startsWith(QStringLiteral("ERR syntax")));
}

void TstRemote::tokenWindowClosesOnEscape() {
    Rig r;
    QVERIFY(r.enable());
    r.main.show();
    r.main.action(QStringLiteral("mnuremotetoken"))->trigger();
    QPointer<QDialog> d = r.main.findChild<QDialog*>(QStringLiteral("dlgRemoteToken"));
    QVERIFY(d);
    // Exposed on screen before the key is sent, so the dialog is shown and can take the key.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The window takes the keyboard itself, so the key reaches it.
    QVERIFY(d->focusWidget());
    QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!d || !d->isVisible());
}

// Lets the handlers a line queued (a screen's refresh) run out, then forgets the frames.
void settle(Rig& r) {
    QTRY_VERIFY(!r.main.comm().busy());
    QTest::qWait(20);
    QTRY_VERIFY(!r.main.comm().busy());
    r.sim().clearLog();
}

void TstRemote::readBackAfterSet_data() {
    // Each row gives a setting line, its query (often in another form), the one reading command
    // the query sends when nothing is fresh, and the reply with and without units.
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("code");      // the one reading command the query sends
    QTest::addColumn<QString>("reply"); // with units
    QTest::addColumn<QString>("bare");  // after UNITS OFF
    auto row = [](const char* name, const char* set, const char* query, int code, const char* reply,
                  const char* bare) {
        QTest::newRow(name) << QByteArray(set) << QByteArray(query) << code << QString::fromUtf8(reply)
                            << QString::fromUtf8(bare);
    };
    row("current", "Current = 2.5", "Current?", Cmd::ReadSetCurrent, "2.50 A", "2.50");
    row("average power", "Average Power = 12.34", "Average Power?", Cmd::ReadSetPower, "12.34 W", "12.34");
    row("rep rate", "Rep Rate = 70000", "Rep Rate?", Cmd::ReadRepRate, "70000 Hz", "70000");
    row("rep rate, another form", "Internal Frequency = 200000", "rep. rate?", Cmd::ReadRepRate, "200000 Hz",
        "200000");
    row("off time", "QSW Offtime = 1500", "Qsw Offtime?", Cmd::ReadOffTime, "1500 ns", "1500");
    row("diode mode P", "Diode Mode = P", "Diode Mode?", Cmd::ReadPulseStatus, "P", "P");
    row("diode mode I", "Diode Mode = i", "Diode Mode?", Cmd::ReadPulseStatus, "I", "I");
    row("FPS", "FPS = ON", "FPS?", Cmd::ReadPulseStatus, "ON", "ON");
    row("PIV", "PIV = ON", "PIV?", Cmd::ReadPulseStatus, "ON", "ON");
    row("frequency source", "Frequency Source = EXT", "Frequency Source?", Cmd::ReadPulseStatus, "EXT",
        "EXT");
    row("pulse energy", "Pulse Energy = 55.5", "Pulse Energy?", Cmd::ReadEnergy, "55.5 %", "55.5");
    row("first delay", "PIV First Delay = 12.5", "PIV First Delay?", Cmd::ReadTwinDelays, "12.5 us", "12.5");
    row("separation", "PIV Pulse Seperation = 3", "PIV Pulse Seperation?", Cmd::ReadTwinDelays, "3.0 us",
        "3.0");
    row("second off time", "PIV Second Offtime = 1200", "PIV Offtime2?", Cmd::ReadTwinOffTimes, "1200 ns",
        "1200");
    row("shutter", "Shutter = ON", "Shutter?", Cmd::ReadStatus, "ON", "ON");
    row("qsw", "Qsw = ON", "QSW?", Cmd::ReadStatus, "ON", "ON");
    row("diode", "Diode = ON", "Diode?", Cmd::ReadStatus, "ON", "ON");
    row("first energy", "PIV First Energy = 60", "PIV First Energy?", Cmd::ReadEnergyShare, "60.0 %", "60.0");
    row("attenuation", "Att Power % = 45.5", "Att Power Percentage?", Cmd::ReadAttenuation, "45.5 %", "45.5");
}

// Three answers to the same query: right after the setting, from what was acknowledged and with no
// frame; with every value stale, through exactly one frame of the given code; and with UNITS OFF,
// as the bare value.
void TstRemote::readBackAfterSet() {
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, query);
    QFETCH(int, code);
    QFETCH(QString, reply);
    QFETCH(QString, bare);
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    QCOMPARE(ask(*c, set), QStringLiteral("OK"));
    settle(r);
    // Answered from what the controller acknowledged: nothing on the line.
    QCOMPARE(ask(*c, query), reply);
    QVERIFY(r.sim().receivedFrames().isEmpty());
    // Not read lately: read with the screen's own reading command, one exchange, nothing else.
    r.readAlways();
    QCOMPARE(ask(*c, query), reply);
    const QList<QByteArray> frames = r.sim().receivedFrames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(DecodeFrame(frames.first())->code, code);
    QCOMPARE(ask(*c, "UNITS OFF"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, query), bare);
}

void TstRemote::errorQueue() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().maxCurrent = 4000;
    auto c = authed(r);
    auto other = authed(r);
    // The entry that an empty error queue gives.
    const QString none = QStringLiteral("0,\"No error\"");
    QCOMPARE(ask(*c, "SYST:ERR?"), none);
    // Today's replies stay; each error is also queued, oldest first.
    QCOMPARE(ask(*c, "Curent = 5"), QStringLiteral("ERR syntax unknown keyword \"Curent\""));
    QVERIFY(ask(*c, "Current = 50").startsWith(QStringLiteral("ERR range")));
    r.sim().clearLog();
    // *RST is refused as not offered, and nothing goes to the controller.
    QVERIFY(ask(*c, "*RST").startsWith(QStringLiteral("ERR denied *RST is not offered")));
    QVERIFY(r.sim().receivedFrames().isEmpty());
    QCOMPARE(ask(*other, "SYST:ERR?"), none); // a queue of each connection's own
    // Each refusal's text is queued with a negative code: -100 for syntax, -222 for range and -203
    // for denied. Quotes inside the text are doubled. Lower case and the long forms SYSTEM:ERROR?
    // and SYST:ERR:NEXT? read the same queue.
    QCOMPARE(ask(*c, "syst:err?"), QStringLiteral("-100,\"Command error; unknown keyword \"\"Curent\"\"\""));
    QCOMPARE(
        ask(*c, "SYSTEM:ERROR?"),
        QStringLiteral("-222,\"Data out of range; the maximum current is 40.00 A; nothing has been sent\""));
    QVERIFY(ask(*c, "SYST:ERR:NEXT?").startsWith(QStringLiteral("-203,\"Command protected; *RST")));
    QCOMPARE(ask(*c, "SYST:ERR?"), none);
    // *CLS empties it.
    QVERIFY(ask(*c, "Foo?").startsWith(QStringLiteral("ERR syntax")));
    // *CLS empties the queue and answers OK.
    QCOMPARE(ask(*c, "*CLS"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "SYST:ERR?"), none);
    // A full queue keeps its oldest errors and says it overflowed.
    for (int i = 0; i < RemoteServer::MaxErrors + 3; ++i)
        QVERIFY(ask(*c, "x").startsWith(QStringLiteral("ERR")));
    for (int i = 0; i < RemoteServer::MaxErrors - 1; ++i)
        QVERIFY(ask(*c, "SYST:ERR?").startsWith(QStringLiteral("-100,")));
    QCOMPARE(ask(*c, "SYST:ERR?"), QStringLiteral("-350,\"Queue overflow\""));
    QCOMPARE(ask(*c, "SYST:ERR?"), none);
    QCOMPARE(ask(*c, "*WAI"), QStringLiteral("OK"));
}

void TstRemote::opcAfterARamp() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 0;
    auto c = authed(r);
    // As a SCPI script writes: settings without replies, then *OPC?.
    c->write("QUIET ON\nCurrent = 1\nShutter = ON\n*OPC?\n");
    QElapsedTimer t;
    t.start();
    QCOMPARE(readReply(*c), QStringLiteral("1"));
    // Answered once every earlier line had ended: the ramp's last step was taken.
    QCOMPARE(r.sim().state().setCurrent, 100);
    QVERIFY(r.sim().state().shutterOpen);
    QCOMPARE(r.frames(Cmd::SetCurrent).last(), QStringLiteral("9:100"));
    // Errors of quiet lines are in the queue; queries still answer.
    c->write("Current = -1\nSYST:ERR?\n");
    QVERIFY(readReply(*c).startsWith(QStringLiteral("-224,\"Illegal parameter value; The line")));
    QVERIFY(!c->canReadLine());
    QCOMPARE(ask(*c, "QUIET OFF"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "*OPC?"), QStringLiteral("1"));
}

void TstRemote::abortEndsARamp_data() {
    // 0 sends ABORT from a second connection during the ramp, 1 on the same connection during the
    // ramp, and 2 in the same write as the line, before the line has started.
    QTest::addColumn<int>("how");
    QTest::newRow("from a second connection") << 0;
    QTest::newRow("read while the line runs") << 1;
    QTest::newRow("in the same packet as the line") << 2;
}

void TstRemote::abortEndsARamp() {
    QFETCH(int, how);
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 0;
    // Every reply a little late: 0 to 10 A takes several seconds.
    r.sim().injectFault({SimFault::Late, 4, 100000});
    auto c = authed(r);
    std::unique_ptr<QTcpSocket> other;
    if (how == 2) {
        c->write("Current = 10\nABORT\n");
    } else {
        c->write("Current = 10\n");
        // Waits until the ramp is past 0.20 A, so ABORT finds it running.
        QTRY_VERIFY(r.sim().state().setCurrent > 20);
        if (how == 1) {
            c->write("ABORT\n");
        } else {
            other = authed(r);
            QCOMPARE(ask(*other, "ABORT"), QStringLiteral("OK"));
        }
    }
    const QString reply = readReply(*c);
    const int at = r.sim().state().setCurrent;
    if (how == 2) {
        // Read before the line had its turn: it never starts.
        QCOMPARE(reply, QStringLiteral("ERR stopped ABORT from %1 before it ran; nothing has been sent")
                            .arg(QStringLiteral("127.0.0.1:%1").arg(c->localPort())));
        QCOMPARE(at, 0);
    }
    // The ramp stopped below 10.00 A. When it was running, it had already passed 0.20 A.
    QVERIFY2(at < 1000 && (how == 2 || at > 20), qPrintable(QString::number(at)));
    // After the exchange in flight: the reply names the current the controller has.
    if (how != 2)
        QVERIFY2(reply.startsWith(QStringLiteral("ERR stopped Stopped by ABORT from 127.0.0.1:")) &&
                     reply.endsWith(QStringLiteral("current %1 A").arg(QString::number(at / 100.0, 'f', 2))),
                 qPrintable(reply));
    // On the same connection, ABORT's own OK follows the stopped line's reply. From another
    // connection, that OK went to the other connection.
    if (how != 0) QCOMPARE(readReply(*c), QStringLiteral("OK"));
    QTest::qWait(100);
    // 100 ms later the current has not moved: no step was taken after the stop.
    QCOMPARE(r.sim().state().setCurrent, at);
    r.sim().clearFaults();
    // A stopped line also queues a -213 error.
    QVERIFY(ask(*c, "SYST:ERR?").startsWith(QStringLiteral("-213,")));
    // A row is logged only when ABORT stopped a line that was running. ABORT read before the line
    // had started gives no such row.
    QCOMPARE(r.main.events.filter(QStringLiteral(": ABORT -> stops the running line")).size(),
             how == 2 ? 0 : 1);
    QVERIFY(r.dialogs.shown().isEmpty());
    // Nothing else was stopped: the next line runs.
    QCOMPARE(ask(*c, "Current = 0.5"), QStringLiteral("OK"));
    QCOMPARE(r.sim().state().setCurrent, 50);
}

void TstRemote::screensShowWhatAScriptSet() {
    Rig r;
    QVERIFY(r.enable());
    QWidget* pulse = r.main.findScreen(QStringLiteral("frmPulse"));
    QVERIFY(pulse);
    auto* rate = pulse->findChild<CWNumEdit*>(QStringLiteral("cwRepRate"));
    auto* energy = pulse->findChild<CWNumEdit*>(QStringLiteral("cwEnergy"));
    QVERIFY(rate && energy);
    auto c = authed(r);
    // The screen's timers are stopped: what it shows comes from the line.
    QCOMPARE(ask(*c, "Rep Rate = 3000"), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Pulse Energy = 42.5"), QStringLiteral("OK"));
    // The screen's timers are stopped, so the values it shows come from the remote lines.
    QTRY_COMPARE(rate->value(), 3000.0);
    QTRY_COMPARE(energy->value(), 42.5);
    r.main.action(QStringLiteral("mnuTwinPulse"))->trigger();
    auto* twin = r.main.findScreen(QStringLiteral("frmTwin"));
    QVERIFY(twin);
    // The twin screen is opened after the rig stopped the timers that existed then, so its own
    // timers are stopped here.
    for (QTimer* t : twin->findChildren<QTimer*>())
        t->stop();
    QTRY_VERIFY(!r.main.comm().busy());
    QCOMPARE(ask(*c, "PIV First Delay = 12.5"), QStringLiteral("OK"));
    QTRY_COMPARE(twin->findChild<CWNumEdit*>(QStringLiteral("cwnumDelay"))->value(), 12.5);
}

void TstRemote::queriesAreNotLogRows() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(c->localPort());
    r.main.events.clear();
    // 1000 queries, alternating Busy? and Rep Rate?, none of which may fail.
    for (int i = 0; i < 1000; ++i) {
        const QByteArray q = i % 2 ? "Busy?" : "Rep Rate?";
        c->write(q + '\n');
        if (readReply(*c).startsWith(QStringLiteral("ERR"))) QFAIL("a query failed");
    }
    QCOMPARE(ask(*c, "Rep Rate = 1000"), QStringLiteral("OK"));
    QVERIFY(ask(*c, "Curent = 1").startsWith(QStringLiteral("ERR syntax")));
    // The setting and the error are rows; the queries are not.
    QVERIFY2(r.main.events.filter(QStringLiteral("remote | ")).size() == 2,
             qPrintable(r.main.events.join(u'\n')));
    QVERIFY(r.main.events.filter(QStringLiteral("Rep Rate?")).isEmpty());
    c->abort();
    // One row when the client leaves sums it up.
    QTRY_VERIFY(!r.main.events.filter(QStringLiteral("client ")).isEmpty());
    const QStringList summary = r.main.events.filter(QStringLiteral("client "));
    QCOMPARE(summary.size(), 1);
    // When the client leaves, one row sums it up, with a thousands separator and the singular
    // form: "1,000 queries, 1 setting".
    QVERIFY2(QRegularExpression(QStringLiteral("^remote \\| client %1: 1,000 queries, 1 setting in \\d+ s$")
                                    .arg(QRegularExpression::escape(peer)))
                 .match(summary.first())
                 .hasMatch(),
             qPrintable(summary.first()));
}

void TstRemote::pyvisaExampleRuns() {
#ifndef LASER_CONTROLLER
    QSKIP("laser-controller is not built");
#else
    // The first Python that has them: the one on the path may not be the system's.
    QString interpreter;
    // Tries python3 from PATH first, then /usr/bin/python3, and takes the first one that can
    // import both modules.
    for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyvisa, pyvisa_py")});
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            interpreter = candidate;
            break;
        }
    }
    if (interpreter.isEmpty()) QSKIP("python3-pyvisa and python3-pyvisa-py are not installed");
    // The example as doc/remote.md shows it: the first Python block after its heading.
    QFile doc(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../doc/remote.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const qsizetype heading = text.indexOf(QStringLiteral("## With a VISA library (PyVISA)"));
    QVERIFY(heading >= 0);
    // begin + 10 skips the opening "```python\n", which is ten characters long. end finds the
    // closing fence after it.
    const qsizetype begin = text.indexOf(QStringLiteral("```python\n"), heading);
    const qsizetype end = text.indexOf(QStringLiteral("\n```"), begin + 10);
    QVERIFY(begin > 0 && end > begin);
    QString script = text.mid(begin + 10, end - begin - 10);
    // The data folder the example's --remote-token names holds this program's token.
    QTemporaryDir data;
    Rig r;
    // The token folder lies under the temporary data folder, which is given to the script as
    // XDG_DATA_HOME below.
    r.main.remoteControl().setTokenFolder(data.filePath(QStringLiteral("LaserController/LASER Controller")));
    QVERIFY(r.enable());
    QVERIFY(script.contains(QStringLiteral("::5025::")));
    // The example names the default port; it is replaced by the rig's own port.
    script.replace(QStringLiteral("::5025::"), QStringLiteral("::%1::").arg(r.port()));
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    // Puts the built program's folder first on PATH for the script.
    env.insert(QStringLiteral("PATH"),
               QFileInfo(QStringLiteral(LASER_CONTROLLER)).path() + u':' + env.value(QStringLiteral("PATH")));
    python.setProcessEnvironment(env);
    python.start(interpreter, {QStringLiteral("-c"), script});
    QTRY_VERIFY_WITH_TIMEOUT(python.state() == QProcess::NotRunning, 60000);
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    const QString err = QString::fromUtf8(python.readAllStandardError());
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, qPrintable(out + err));
    QVERIFY2(out.startsWith(QStringLiteral("LASER Controller,")), qPrintable(out));
    // The script's effects on the simulator: 12.50 A set and the shutter open.
    QCOMPARE(r.sim().state().setCurrent, 1250);
    QVERIFY(r.sim().state().shutterOpen);
#endif
}

void TstRemote::clientSummary_data() {
    // Under a minute, seconds are truncated: 59999 ms gives "59 s". From one minute up, minutes
    // are rounded to the nearest: 90000 ms gives 2 min, 89999 ms gives 1 min, and 3 h gives 180
    // min. Counts get thousands separators.
    QTest::addColumn<qint64>("queries");
    QTest::addColumn<qint64>("settings");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("row");
    const QString p = QStringLiteral("client 127.0.0.1:50312: ");
    QTest::newRow("the issue's") << qint64(2310) << qint64(14) << qint64(31 * 60000)
                                 << p + "2,310 queries, 14 settings in 31 min";
    QTest::newRow("one of each") << qint64(1) << qint64(1) << qint64(59999)
                                 << p + "1 query, 1 setting in 59 s";
    QTest::newRow("a minute") << qint64(0) << qint64(0) << qint64(60000)
                              << p + "0 queries, 0 settings in 1 min";
    QTest::newRow("rounded up") << qint64(5) << qint64(2) << qint64(90000)
                                << p + "5 queries, 2 settings in 2 min";
    QTest::newRow("rounded down") << qint64(5) << qint64(2) << qint64(89999)
                                  << p + "5 queries, 2 settings in 1 min";
    QTest::newRow("hours") << qint64(1234567) << qint64(0) << qint64(3 * 3600000)
                           << p + "1,234,567 queries, 0 settings in 180 min";
}

void TstRemote::clientSummary() {
    QFETCH(qint64, queries);
    QFETCH(qint64, settings);
    QFETCH(qint64, ms);
    QFETCH(QString, row);
    QCOMPARE(ClientSummary(QStringLiteral("127.0.0.1:50312"), queries, settings, ms), row);
}

namespace {

// Snapshot?'s line as a map of name to (value, age).
QMap<QString, QPair<QString, qint64>> parseSnapshot(const QString& line) {
    QMap<QString, QPair<QString, qint64>> out;
    for (const QString& item : line.split(u'|')) {
        const qsizetype eq = item.indexOf(u'=');
        const qsizetype semi = item.lastIndexOf(u';');
        if (eq <= 0 || semi < eq) return {};
        bool ok = false;
        const qint64 age = item.mid(semi + 1).toLongLong(&ok);
        if (!ok) return {};
        out.insert(item.left(eq), {item.mid(eq + 1, semi - eq - 1), age});
    }
    return out;
}

QString peerOf(const QTcpSocket& s) {
    return QStringLiteral("127.0.0.1:%1").arg(s.localPort());
}

// Replies that came without being waited for.
QStringList pending(QTcpSocket& s) {
    QStringList out;
    while (s.canReadLine())
        out << QString::fromUtf8(s.readLine()).trimmed();
    return out;
}

} // namespace

void TstRemote::abortStopsTheLineAndItsQueue_data() {
    // 0, 1 or 3 settings queued behind the ramp, with ABORT sent on the same connection or from
    // the second one.
    QTest::addColumn<int>("queued");
    QTest::addColumn<bool>("fromOther");
    for (int queued : {0, 1, 3})
        for (bool other : {false, true})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 queued, ABORT from %2")
                    .arg(queued)
                    .arg(other ? QStringLiteral("a second connection") : QStringLiteral("the same"))))
                << queued << other;
}

void TstRemote::abortStopsTheLineAndItsQueue() {
    QFETCH(int, queued);
    QFETCH(bool, fromOther);
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 0;
    r.sim().state().repRate = 1000;
    auto c = authed(r);
    auto other = authed(r);
    // Naming the second connection makes the expected rows and errors name "tango" when it sends
    // the ABORT.
    QCOMPARE(ask(*other, "CLIENT tango"), QStringLiteral("OK"));
    const QString by = fromOther ? QStringLiteral("tango") : peerOf(*c);
    // The pattern QUIET ON invites: settings written ahead of the ramp's end.
    c->write("QUIET ON\n");
    // Three settings with different command codes, each checked below for having sent no frame.
    const QByteArray ahead[] = {"Rep Rate = 4000\n", "Pulse Energy = 40\n", "QSW Offtime = 3000\n"};
    // The first ABORT of the connection and a second one: the same outcome.
    for (int round = 0; round < 2; ++round) {
        r.sim().clearLog();
        r.main.events.clear();
        r.sim().injectFault({SimFault::Late, 4, 100000});
        QByteArray lines = "Current = 10\n";
        for (int k = 0; k < queued; ++k)
            lines += ahead[k];
        c->write(lines);
        const int from = r.sim().state().setCurrent;
        QTRY_VERIFY(r.sim().state().setCurrent > from + 20);
        if (fromOther)
            QCOMPARE(ask(*other, "ABORT"), QStringLiteral("OK"));
        else
            c->write("ABORT\n");
        // Everything before it has ended once *OPC? is answered.
        c->write("*OPC?\n");
        QCOMPARE(readReply(*c), QStringLiteral("1"));
        r.sim().clearFaults();
        const int at = r.sim().state().setCurrent;
        QVERIFY2(at < 1000, qPrintable(QString::number(at)));
        // Nothing of the aborted connection's queue ran, not even later.
        QTest::qWait(50);
        for (int code : {Cmd::SetRepRate, Cmd::SetEnergy, Cmd::SetOffTime})
            QVERIFY2(r.frames(code).isEmpty(), qPrintable(r.frames(code).join(u' ')));
        QCOMPARE(r.sim().state().setCurrent, at);
        // The running line and each waiting line are in the error queue, in order.
        QCOMPARE(ask(*c, "SYST:ERR?"),
                 QStringLiteral("-213,\"Init ignored; Stopped by ABORT from %1 at line 1, "
                                "current %2 A\"")
                     .arg(by, QString::number(at / 100.0, 'f', 2)));
        for (int k = 0; k < queued; ++k)
            QCOMPARE(
                ask(*c, "SYST:ERR?"),
                QStringLiteral("-213,\"Init ignored; ABORT from %1 before it ran; nothing has been sent\"")
                    .arg(by));
        QCOMPARE(ask(*c, "SYST:ERR?"), QStringLiteral("0,\"No error\""));
        // One row says what the ABORT stopped.
        const QString waiting = queued == 0   ? QString()
                                : queued == 1 ? QStringLiteral(" and 1 waiting line")
                                              : QStringLiteral(" and %1 waiting lines").arg(queued);
        const QString row =
            QStringLiteral("remote | %1: ABORT -> stops the running line \"Current = 10\"%2%3")
                .arg(fromOther ? QStringLiteral("tango (%1)").arg(peerOf(*other)) : peerOf(*c), waiting,
                     fromOther ? QStringLiteral(" of %1").arg(peerOf(*c)) : QString());
        QVERIFY2(r.main.events.contains(row), qPrintable(r.main.events.join(u'\n')));
    }
    // A line sent after the ABORT runs.
    c->write("Rep Rate = 2500\n*OPC?\n");
    QCOMPARE(readReply(*c), QStringLiteral("1"));
    QCOMPARE(r.sim().state().repRate, 2500u);
    // The second connection got no reply it did not ask for.
    QVERIFY(pending(*other).isEmpty());
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstRemote::queriesDuringARampAnswerAtOnce() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 0;
    auto script = authed(r);
    auto control = authed(r);
    QCOMPARE(ask(*script, "CLIENT labscript"), QStringLiteral("OK"));
    // The second connection reads without units, so its current replies can be turned into
    // numbers.
    QCOMPARE(ask(*control, "UNITS OFF"), QStringLiteral("OK"));
    QCOMPARE(ask(*control, "Rep Rate?"), QStringLiteral("10000"));
    r.sim().clearLog();
    // A paced line: about 5 ms a step, 0 to 10 A.
    r.sim().injectFault({SimFault::Late, 4, 100000});
    script->write("Current = 10\n");
    QTRY_VERIFY(r.sim().state().setCurrent > 100);
    qint64 longest = 0;
    int asked = 0;
    QElapsedTimer t;
    // Asks up to 40 rounds, until the ramp reaches 9.00 A.
    while (r.sim().state().setCurrent < 900 && asked < 40) {
        const int before = r.sim().state().setCurrent;
        t.start();
        const QString current = ask(*control, "Current?");
        const qint64 ms = t.elapsed();
        longest = std::max(longest, ms);
        ++asked;
        // The step last taken when it was asked: not ahead of the controller, not behind the step before.
        const int after = r.sim().state().setCurrent;
        const int said = qRound(current.toDouble() * 100);
        // The reply must lie between one step before the value seen just before the question and
        // the value seen just after it. It is the step last taken, not a value read from the wire.
        QVERIFY2(said >= before - 1 && said <= after,
                 qPrintable(QStringLiteral("%1 while the controller went from %2 to %3")
                                .arg(current)
                                .arg(before)
                                .arg(after)));
        t.start();
        QCOMPARE(ask(*control, "Rep Rate?"), QStringLiteral("10000"));
        const QString activity = ask(*control, "Activity?");
        longest = std::max(longest, t.elapsed());
        // Activity? names the ramp, its present step, its target and the client name given with
        // CLIENT.
        QVERIFY2(QRegularExpression(QStringLiteral("^ramp \\d+\\.\\d\\d A to 10\\.00 A by labscript$"))
                     .match(activity)
                     .hasMatch(),
                 qPrintable(activity));
        QCOMPARE(ask(*control, "Busy?"), QStringLiteral("1"));
    }
    QVERIFY(asked >= 3);
    // Each answer came in under 100 ms while the ramp held the line.
    QVERIFY2(longest < 100, qPrintable(QString::number(longest)));
    QCOMPARE(readReply(*script, 30000), QStringLiteral("OK"));
    r.sim().clearFaults();
    // The ramp's own reading of the current is the only reading on the wire.
    QCOMPARE(r.frames(Cmd::ReadSetCurrent).size(), 1);
    QVERIFY(r.frames(Cmd::ReadRepRate).isEmpty());
    QCOMPARE(ask(*control, "Current?"), QStringLiteral("10.00"));
    QCOMPARE(ask(*control, "Activity?"), QStringLiteral("idle"));
}

void TstRemote::snapshotGivesEveryValueWithItsAge() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    // Clears the readings, so values never read show an empty value and an age of -1.
    r.readings().clear();
    QCOMPARE(ask(*c, "Rep Rate = 3000"), QStringLiteral("OK"));
    QVERIFY(ask(*c, "UNITS OFF") == QStringLiteral("OK"));
    QCOMPARE(ask(*c, "Max Current?"), QStringLiteral("40.00"));
    r.sim().clearLog();
    // Waits 120 ms so the ages of the values read above are at least 100 ms.
    QTest::qWait(120);
    const QString line = ask(*c, "snapshot?");
    // Answered from the readings: not a frame.
    QVERIFY(r.sim().receivedFrames().isEmpty());
    const auto snap = parseSnapshot(line);
    QVERIFY2(!snap.isEmpty(), qPrintable(line));
    const QStringList keys = {"Current",
                              "Max Current",
                              "Measured Current",
                              "Average Power",
                              "Power",
                              "Rep Rate",
                              "QSW Offtime",
                              "Pulse Energy",
                              "Att Power %",
                              "PIV First Delay",
                              "PIV Pulse Seperation",
                              "PIV Second Offtime",
                              "PIV First Energy",
                              "Diode Mode",
                              "Frequency Source",
                              "FPS",
                              "PIV",
                              "Gate",
                              "Diode",
                              "Shutter",
                              "Qsw",
                              "Laser Enable",
                              "Access Mode",
                              "DioTemp",
                              "ChillTemp",
                              "SHGtemp",
                              "THGtemp",
                              "4HGtemp",
                              "5HGtemp",
                              "Crystemp",
                              "QswTemp",
                              "Warnings",
                              "Activity",
                              "Busy",
                              "Line"};
    // Every value has one item, each named once.
    QCOMPARE(snap.keys().size(), keys.size());
    for (const QString& k : keys)
        QVERIFY2(snap.contains(k), qPrintable(k));
    // Read values carry their age; a value never read has none.
    QCOMPARE(snap["Rep Rate"].first, QStringLiteral("3000"));
    QVERIFY2(snap["Rep Rate"].second >= 100 && snap["Rep Rate"].second < 5000,
             qPrintable(QString::number(snap["Rep Rate"].second)));
    QCOMPARE(snap["Max Current"].first, QStringLiteral("40.00"));
    QVERIFY(snap["Max Current"].second >= 100);
    // Max Current was read after Rep Rate, so its age is not greater.
    QVERIFY(snap["Max Current"].second <= snap["Rep Rate"].second);
    QCOMPARE(snap["Current"], qMakePair(QString(), qint64(-1)));
    QCOMPARE(snap["Warnings"], qMakePair(QString(), qint64(-1)));
    // Activity, Busy and Line are known at once and always have an age of 0.
    QCOMPARE(snap["Activity"], qMakePair(QStringLiteral("idle"), qint64(0)));
    QCOMPARE(snap["Busy"], qMakePair(QStringLiteral("0"), qint64(0)));
    QCOMPARE(snap["Line"], qMakePair(QStringLiteral("ok"), qint64(0)));
    // Switches, temperatures and warnings once read (read now: the controller changes behind the program's
    // back).
    r.readAlways();
    r.sim().state().faultWord = 0x8000;
    r.sim().state().gate = true;
    QVERIFY(ask(*c, "Status?").contains(QStringLiteral("Laser Enable=ON")));
    QCOMPARE(ask(*c, "Warnings?"), QStringLiteral("WaterFlow"));
    QCOMPARE(ask(*c, "Gate?"), QStringLiteral("ON"));
    QVERIFY(!ask(*c, "Temperatures?").startsWith(QStringLiteral("ERR")));
    const auto after = parseSnapshot(ask(*c, "Snapshot?"));
    QCOMPARE(after["Warnings"].first, QStringLiteral("WaterFlow"));
    QCOMPARE(after["Gate"].first, QStringLiteral("ON"));
    QCOMPARE(after["Laser Enable"].first, QStringLiteral("ON"));
    QCOMPARE(after["Access Mode"].first, QStringLiteral("Dual"));
    QVERIFY(!after["DioTemp"].first.isEmpty() && after["QswTemp"].second >= 0);
    // A box's caption never parts the items.
    QMap<QString, QPair<QString, qint64>> boxed;
    r.dialogs.onShow = [&](const ShownDialog&) { boxed = parseSnapshot(ask(*c, "Snapshot?")); };
    // The caption contains '|', '=' and ';'. Activity shows the '|' as '/', so the items still
    // split as before.
    r.main.dialogs().message(QStringLiteral("a box"), QStringLiteral("A|B=C;1"), MsgIcon::Question,
                             MsgButtons::YesNo, MsgAnswer::No);
    r.dialogs.onShow = nullptr;
    QCOMPARE(boxed.size(), keys.size());
    QCOMPARE(boxed["Activity"], qMakePair(QStringLiteral("box \"A/B=C;1\""), qint64(0)));
    // The line lost: said at once, with no frame.
    r.sim().clearLog();
    // After the line is marked lost, the snapshot says so without sending a frame, and Busy reads
    // 1.
    r.main.comm().markLineLost();
    const auto lost = parseSnapshot(ask(*c, "Snapshot?"));
    QCOMPARE(lost["Line"].first, QStringLiteral("lost"));
    QCOMPARE(lost["Activity"].first, QStringLiteral("line lost"));
    QCOMPARE(lost["Busy"].first, QStringLiteral("1"));
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("1"));
    QVERIFY(r.sim().receivedFrames().isEmpty());
}

void TstRemote::staleValues() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    auto other = authed(r);
    QCOMPARE(ask(*c, "Rep Rate = 3000"), QStringLiteral("OK"));
    // Values count as fresh for 50 ms; after the 100 ms wait, Rep Rate is stale.
    r.readings().setFreshMs(50);
    QTest::qWait(100);
    r.sim().clearLog();
    r.sim().state().repRate = 3100;
    // Not read lately and the line is free: one reading, in turn.
    QCOMPARE(ask(*c, "Rep Rate?"), QStringLiteral("3100 Hz"));
    QCOMPARE(r.frames(Cmd::ReadRepRate).size(), 1);
    QTest::qWait(100);
    // Something long holds the line: refused at once rather than waited for.
    r.readings().clear();
    other->write("WAIT = 1\n");
    QTRY_VERIFY(r.main.remoteControl().commands().running());
    QElapsedTimer t;
    t.start();
    // Refused within 500 ms instead of waiting a second for the WAIT. The refusal names the line
    // that holds the link and its client, and queues error -230.
    QCOMPARE(ask(*c, "Rep Rate?"),
             QStringLiteral(
                 "ERR stale Rep Rate has not been read yet and the line is held (remote \"WAIT = 1\" by "
                 "%1); Snapshot? gives every value with its age")
                 .arg(peerOf(*other)));
    QVERIFY(t.elapsed() < 500);
    QCOMPARE(ask(*c, "SYST:ERR?").section(u',', 0, 0), QStringLiteral("-230"));
    QCOMPARE(readReply(*other), QStringLiteral("OK"));
    // Not an event-log row, as no query is.
    QVERIFY(r.main.events.filter(QStringLiteral("ERR stale")).isEmpty());
}

void TstRemote::activityNamesWhatHoldsTheLine() {
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    QCOMPARE(ask(*c, "Activity?"), QStringLiteral("idle"));
    // A program run: the line it is at.
    QString during;
    QTimer::singleShot(300, [&] { during = ask(*c, "Activity?"); });
    auto* screen = static_cast<ScreenBase*>(r.main.findScreen(QStringLiteral("frmPulse")));
    QVERIFY(screen);
    SetWaitUnitMs(200);
    const auto waits = qScopeGuard([] { SetWaitUnitMs(1000); });
    QVERIFY(RunHandler<bool>(r.main.comm(), nullptr, [&] {
        return CarryOutParameterText(*screen, QStringLiteral("WAIT = 1\nWAIT = 2\nWAIT = 1"));
    }));
    QCOMPARE(during, QStringLiteral("program line 2 of 3"));
    // A long operation of another screen, as it notes what it does.
    {
        // The note lasts as long as its scope, and Activity? reports its text while it exists.
        ActivityNote note(QStringLiteral("memory copy block 18 of 69"));
        QCOMPARE(ask(*c, "Activity?"), QStringLiteral("memory copy block 18 of 69"));
    }
    // A box waiting for the operator.
    r.dialogs.onShow = [&](const ShownDialog&) { during = ask(*c, "Activity?"); };
    r.main.dialogs().message(QStringLiteral("a box"), QStringLiteral("Wait..."), MsgIcon::Question,
                             MsgButtons::YesNo, MsgAnswer::No);
    r.dialogs.onShow = nullptr;
    QCOMPARE(during, QStringLiteral("box \"Wait...\""));
    // A motor wait.
    r.sim().setMotorStuck(0, true);
    // The same stuck, fast motor as in busyWhileTheLinkIsHeld. At 300 ms into its wait, Activity?
    // says "motor".
    r.sim().setMemoryWord(1920, quint16(127 * 256 + 127));
    QVERIFY(fixture::Set(r.main.comm(), Cmd::MotorClockwise, {0, 100}));
    frmMotorStat::setTimeScale(0.3);
    QTimer::singleShot(300, [&] { during = ask(*c, "Activity?"); });
    RunHandler<frmMotorStat::Outcome>(r.main.comm(), nullptr, [&] { return WaitForMotor(r.main, 256, 100); });
    frmMotorStat::setTimeScale(1.0);
    QCOMPARE(during, QStringLiteral("motor"));
    r.dialogs.clear();
    // The line lost.
    r.main.comm().markLineLost();
    QCOMPARE(ask(*c, "Activity?"), QStringLiteral("line lost"));
    QCOMPARE(ask(*c, "Busy?"), QStringLiteral("1"));
    // Once the line is back, Activity? is idle again.
    r.main.comm().lineBack();
    QCOMPARE(ask(*c, "Activity?"), QStringLiteral("idle"));
}

void TstRemote::keywordsInAnyCase_data() {
    // Keywords and their values in lower, upper and mixed case, the alternative keyword forms, and
    // extra spaces inside a keyword. Each row gives the one frame expected.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("frame");
    QTest::newRow("lower") << QByteArray("rep rate = 2000") << QStringLiteral("24:0,2000");
    QTest::newRow("upper") << QByteArray("REP. RATE = 2100") << QStringLiteral("24:0,2100");
    QTest::newRow("other form") << QByteArray("internal FREQUENCY = 2200") << QStringLiteral("24:0,2200");
    QTest::newRow("mixed") << QByteArray("qSw OffTime = 3000") << QStringLiteral("26:3000");
    QTest::newRow("percent") << QByteArray("att power PERCENTAGE = 12.5") << QStringLiteral("112:125");
    QTest::newRow("switch value") << QByteArray("fps = On") << QStringLiteral("35:256");
    QTest::newRow("mode value") << QByteArray("diode mode = p") << QStringLiteral("32:256");
    QTest::newRow("source value") << QByteArray("Frequency source = ext") << QStringLiteral("38:256");
    QTest::newRow("spaces inside") << QByteArray("PIV  first   energy = 60") << QStringLiteral("115:600");
}

void TstRemote::keywordsInAnyCase() {
    QFETCH(QByteArray, line);
    QFETCH(QString, frame);
    Rig r;
    QVERIFY(r.enable());
    auto c = authed(r);
    r.sim().clearLog();
    QCOMPARE(ask(*c, line), QStringLiteral("OK"));
    // The frame's code is the number before ':'. The line must send exactly that one frame.
    QCOMPARE(r.frames(frame.section(u':', 0, 0).toInt()), QStringList{frame});
    // The query in the same case reads it back.
    const QByteArray keyword = line.left(line.indexOf('=')).trimmed();
    QVERIFY(!ask(*c, keyword + "?").startsWith(QStringLiteral("ERR")));
    // Programs and parameter files keep the exact forms.
    QVERIFY(!IsParameterKeyword(QString::fromLatin1(keyword)) || keyword == "fps");
}

void TstRemote::rangeAndRounding_data() {
    // Each row gives a line, its reply, and the setting frame expected; an empty frame means the
    // line is refused.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("frame"); // the setting frame, none when refused
    const QString sent = QStringLiteral("; nothing has been sent");
    // What the operator's screens allow.
    QTest::newRow("energy above") << QByteArray("Pulse Energy = 150")
                                  << "ERR range Pulse Energy lies between 0.0 and 100.0 %" + sent
                                  << QString();
    QTest::newRow("rate zero") << QByteArray("Rep Rate = 0")
                               << "ERR range Rep Rate lies between 10 and 200000 Hz" + sent << QString();
    // Rounded before the range check: 9.4 becomes 9, which is below 10, and 9.5 becomes 10, which
    // is allowed.
    QTest::newRow("rate rounds below")
        << QByteArray("Rep Rate = 9.4") << "ERR range Rep Rate lies between 10 and 200000 Hz" + sent
        << QString();
    QTest::newRow("rate rounds into")
        << QByteArray("Rep Rate = 9.5") << QStringLiteral("OK") << QStringLiteral("24:0,10");
    QTest::newRow("rate above") << QByteArray("Rep. Rate = 200001")
                                << "ERR range Rep. Rate lies between 10 and 200000 Hz" + sent << QString();
    QTest::newRow("offtime above") << QByteArray("QSW Offtime = 10001")
                                   << "ERR range QSW Offtime lies between 0 and 10000 ns" + sent << QString();
    // At tenths, 100.05 is a half and goes to the even neighbour, 100.0, so it is allowed and sent
    // as 1000. 100.06 becomes 100.1 and is refused.
    QTest::newRow("attenuation half rounds to even")
        << QByteArray("Att Power % = 100.05") << QStringLiteral("OK") << QStringLiteral("112:1000");
    QTest::newRow("attenuation above")
        << QByteArray("Att Power % = 100.06") << "ERR range Att Power % lies between 0.0 and 100.0 %" + sent
        << QString();
    QTest::newRow("second offtime below")
        << QByteArray("PIV Offtime2 = 99") << "ERR range PIV Offtime2 lies between 100 and 3000 ns" + sent
        << QString();
    QTest::newRow("delay above") << QByteArray("PIV First Delay = 1000.1")
                                 << "ERR range PIV First Delay lies between 0.0 and 1000.0 us" + sent
                                 << QString();
    QTest::newRow("separation above")
        << QByteArray("PIV Pulse Seperation = 500.1")
        << "ERR range PIV Pulse Seperation lies between 0.0 and 500.0 us" + sent << QString();
    QTest::newRow("share above") << QByteArray("PIV First Energy = 101")
                                 << "ERR range PIV First Energy lies between 0.0 and 100.0 %" + sent
                                 << QString();
    QTest::newRow("power above") << QByteArray("Average Power = 40.01")
                                 << "ERR range Average Power lies between 0.00 and 40.00 W" + sent
                                 << QString();
    QTest::newRow("current above the maximum")
        << QByteArray("Current = 40.006") << QStringLiteral("ERR range the maximum current is 40.00 A") + sent
        << QString();
    QTest::newRow("current rounds to the maximum")
        << QByteArray("Current = 40.005") << QStringLiteral("OK") << QStringLiteral("9:4000");
    QTest::newRow("wait too long") << QByteArray("wait = 3600.6")
                                   << "ERR range WAIT lies between 0 and 3600 s" + sent << QString();
    // One rule at the controller's resolution: a half goes to the even neighbour.
    QTest::newRow("delay half down") << QByteArray("PIV First Delay = 3.25") << QStringLiteral("OK")
                                     << QStringLiteral("117:32,50");
    QTest::newRow("delay half up") << QByteArray("PIV First Delay = 3.35") << QStringLiteral("OK")
                                   << QStringLiteral("117:34,50");
    // At hundredths: 25.125 becomes 25.12 and 24.875 becomes 24.88, both even.
    QTest::newRow("current half down")
        << QByteArray("Current = 25.125") << QStringLiteral("OK") << QStringLiteral("9:2512");
    QTest::newRow("current half up") << QByteArray("Current = 24.875") << QStringLiteral("OK")
                                     << QStringLiteral("9:2488");
    // 55.55 becomes 55.6, the even neighbour, and 55.4501 lies beyond the half and becomes 55.5.
    QTest::newRow("energy half up") << QByteArray("Pulse Energy = 55.55") << QStringLiteral("OK")
                                    << QStringLiteral("86:556");
    QTest::newRow("energy beyond half")
        << QByteArray("Pulse Energy = 55.4501") << QStringLiteral("OK") << QStringLiteral("86:555");
    // At whole hertz, 1000.5 becomes 1000, the even neighbour.
    QTest::newRow("rate half") << QByteArray("Rep Rate = 1000.5") << QStringLiteral("OK")
                               << QStringLiteral("24:0,1000");
    QTest::newRow("power with exponent")
        << QByteArray("Average Power = 1.2345e1") << QStringLiteral("OK") << QStringLiteral("16:1234");
}

void TstRemote::rangeAndRounding() {
    QFETCH(QByteArray, line);
    QFETCH(QString, reply);
    QFETCH(QString, frame);
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 2500;
    auto c = authed(r);
    // Reads the maximum first, so the current rows check against 40.00 A.
    QCOMPARE(ask(*c, "Max Current?"), QStringLiteral("40.00 A"));
    r.sim().clearLog();
    QCOMPARE(ask(*c, line), reply);
    const QStringList settings = r.frames(frame.section(u':', 0, 0).toInt());
    // For a refused row there is no frame at all, and the queue holds a -222 error.
    if (frame.isEmpty()) {
        // Refused before anything went on the line.
        QVERIFY(r.sim().receivedFrames().isEmpty());
        QVERIFY(ask(*c, "SYST:ERR?").startsWith(QStringLiteral("-222,\"Data out of range; ")));
    } else {
        QVERIFY2(!settings.isEmpty() && settings.last() == frame, qPrintable(settings.join(u' ')));
    }
}

void TstRemote::clientNames() {
    Rig r;
    QVERIFY(r.enable());
    auto c = connectTo(r.port());
    // CLIENT needs authentication like every other line.
    QCOMPARE(ask(*c, "CLIENT early"), QStringLiteral("ERR auth send AUTH <token> first"));
    QCOMPARE(ask(*c, "AUTH " + r.token()), QStringLiteral("OK"));
    // Names must have 1 to 32 characters, with no control characters, including the Unicode
    // control characters sent as UTF-8 bytes.
    const QString refused = QStringLiteral("ERR syntax CLIENT takes a name of 1 to 32 printable characters");
    QCOMPARE(ask(*c, "CLIENT"), refused);
    QCOMPARE(ask(*c, "CLIENT " + QByteArray(33, 'x')), refused);
    QCOMPARE(ask(*c, "CLIENT bad\x01name"), refused);
    QCOMPARE(ask(*c, "CLIENT bad\xc2\x85name"), refused); // a control character of Unicode's own
    QCOMPARE(r.status(), QStringLiteral("remote on, 1 client"));
    // Exactly 32 characters is allowed. A second CLIENT renames the connection.
    QCOMPARE(ask(*c, "client " + QByteArray(32, 'y')), QStringLiteral("OK"));
    QCOMPARE(ask(*c, "CLIENT labscript"), QStringLiteral("OK"));
    const QString peer = peerOf(*c);
    QCOMPARE(r.status(), QStringLiteral("remote on, 1 client (labscript)"));
    // The event log names it, with its address.
    QCOMPARE(ask(*c, "Rep Rate = 2000"), QStringLiteral("OK"));
    QVERIFY2(
        r.main.events.contains(QStringLiteral("remote | labscript (%1): Rep Rate = 2000 -> OK").arg(peer)),
        qPrintable(r.main.events.join(u'\n')));
    // The renaming is logged under the old name, with the address.
    QVERIFY(r.main.events.contains(
        QStringLiteral("remote | %1 (%2): named \"labscript\"").arg(QString(32, u'y'), peer)));
    // Another client sees it in Activity? while its line runs.
    auto other = authed(r);
    QCOMPARE(r.status(), QStringLiteral("remote on, 2 clients (labscript)"));
    c->write("WAIT = 1\n");
    QTRY_VERIFY(r.main.remoteControl().commands().running());
    QCOMPARE(ask(*other, "Activity?"), QStringLiteral("remote \"WAIT = 1\" by labscript"));
    QCOMPARE(readReply(*c), QStringLiteral("OK"));
    c->abort();
    // When the named client leaves, the count drops and a summary row names it with its address.
    QTRY_COMPARE(r.status(), QStringLiteral("remote on, 1 client"));
    QTRY_VERIFY(!r.main.events.filter(QStringLiteral("client labscript (%1): ").arg(peer)).isEmpty());
}

void TstRemote::remoteRampShowsWithStop() {
    Rig r;
    QVERIFY(r.enable());
    r.sim().state().setCurrent = 0;
    auto c = authed(r);
    QCOMPARE(ask(*c, "CLIENT labscript"), QStringLiteral("OK"));
    r.sim().injectFault({SimFault::Late, 4, 100000});
    c->write("Current = 10\n");
    QPushButton* stop = nullptr;
    // The stop button appears only while the remote ramp runs; QTRY waits until it is created.
    QTRY_VERIFY((stop = r.main.findChild<QPushButton*>(QStringLiteral("cmdStopRun"))) != nullptr);
    // The progress text is the stop button's parent label.
    auto* progress = qobject_cast<QLabel*>(stop->parentWidget());
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisibleTo(&r.main) && stop->isVisibleTo(&r.main));
    // The present step as the ramp goes, not the current before it.
    auto shown = [&] {
        // The number after "current: ", up to the next space.
        return progress->text().section(QStringLiteral("current: "), 1).section(u' ', 0, 0).toDouble();
    };
    QTRY_VERIFY2(progress->text().startsWith(QStringLiteral("Ramp by labscript to 10.00 A\ncurrent: ")) &&
                     shown() > 0.2 && shown() < 10,
                 qPrintable(progress->text()));
    QTRY_VERIFY(r.sim().state().setCurrent > 50);
    stop->click();
    const QString reply = readReply(*c);
    r.sim().clearFaults();
    const int at = r.sim().state().setCurrent;
    // Stopping from the window ends the line with "Stopped by the operator", the line number and
    // the current reached.
    QCOMPARE(reply, QStringLiteral("ERR stopped Stopped by the operator at line 1, current %1 A")
                        .arg(QString::number(at / 100.0, 'f', 2)));
    QVERIFY(at < 1000);
    // Afterwards the stop button is gone, and the progress label is gone or empty.
    QTRY_VERIFY(!r.main.findChild<QPushButton*>(QStringLiteral("cmdStopRun")));
    QVERIFY(!r.main.findChild<QLabel*>(QStringLiteral("lblRunProgress")) ||
            r.main.findChild<QLabel*>(QStringLiteral("lblRunProgress"))->text().isEmpty());
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstRemote::doorFollowsTheModel() {
    // Seeds from the environment reproduce a failure: LC_REMOTE_SEED=1234.
    QList<quint32> seeds{11, 22, 33};
    if (qEnvironmentVariableIsSet("LC_REMOTE_SEED"))
        seeds = {quint32(qEnvironmentVariableIntValue("LC_REMOTE_SEED"))};
    constexpr int Steps = 150;
    // Every seed gets a fresh rig and runs 150 random steps on two connections, comparing each
    // reply, each queued error and each frame sent with what the model expects.
    for (const quint32 seed : seeds) {
        Rig r;
        QVERIFY(r.enable());
        r.sim().state().setCurrent = 2500;
        // No screen open to read again what a line set: the wire carries the lines' own frames alone.
        r.main.area()->closeAllSubWindows();
        QTRY_VERIFY(!r.main.findScreen(QStringLiteral("frmPulse")));
        std::unique_ptr<QTcpSocket> conn[2] = {authed(r), authed(r)};
        remote_model::Model m(seed);
        qint64 current = 2500;
        for (int n = 0; n < Steps; ++n) {
            const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(n);
            // The connection k takes the step. op chooses it: up to 4 or 13 is a setting or a
            // UNITS line, 5 to 7 a query, 8 SYST:ERR?, 9 *OPC?, 10 a small ramp, 11 ABORT in the
            // same packet as the lines, and anything else an ABORT from the other connection.
            const int k = m.pick(2);
            const int op = m.pick(14);
            r.sim().clearLog();
            if (op <= 4 || op == 13) {
                remote_model::Step s = op == 13 ? m.units_(k) : m.setting(k);
                const QString got = ask(*conn[k], s.line.toUtf8());
                QVERIFY2(got == s.reply,
                         qPrintable(QStringLiteral("%1: %2 -> %3, not %4").arg(where, s.line, got, s.reply)));
                // Tells the model which error this line queued, so the later SYST:ERR? steps and
                // the final drain know what to expect.
                m.queued(k, s.error);
                QList<int> codes;
                for (const QByteArray& f : r.sim().receivedFrames())
                    codes << DecodeFrame(f)->code;
                QVERIFY2(codes == s.frames,
                         qPrintable(QStringLiteral("%1: %2 sent a wrong record").arg(where, s.line)));
            } else if (op <= 7) {
                const remote_model::Step s = m.query(k);
                const QString got = ask(*conn[k], s.line.toUtf8());
                QVERIFY2(got == s.reply,
                         qPrintable(QStringLiteral("%1: %2 -> %3, not %4").arg(where, s.line, got, s.reply)));
                const QList<QByteArray> frames = r.sim().receivedFrames();
                // A query sends either nothing or exactly one frame, with the reading code the
                // model names.
                QVERIFY2(frames.isEmpty() ||
                             (frames.size() == 1 && DecodeFrame(frames[0])->code == s.readCode),
                         qPrintable(where + QStringLiteral(": a query sent more than its reading")));
            } else if (op == 8) {
                const remote_model::Step s = m.errorQuery(k);
                const QString got = ask(*conn[k], s.line.toUtf8());
                QVERIFY2(got == s.reply,
                         qPrintable(QStringLiteral("%1: %2 -> %3, not %4").arg(where, s.line, got, s.reply)));
            } else if (op == 9) {
                QVERIFY2(ask(*conn[k], "*OPC?") == QStringLiteral("1"), qPrintable(where));
            } else if (op == 10) {
                // A small ramp, a few steps either way.
                const qint64 target = std::clamp<qint64>(current + m.pick(41) - 20, 0, 4000);
                const QString line = QStringLiteral("Current = %1").arg(remote_model::Decimal(target, 2));
                QVERIFY2(ask(*conn[k], line.toUtf8()) == QStringLiteral("OK"), qPrintable(where));
                QStringList sets = r.frames(Cmd::SetCurrent);
                if (target != current) {
                    // A ramp sends one frame per hundredth plus the first: from 2500 to 2510 that
                    // is 11 frames, ending at "9:2510". A target equal to the current is not
                    // checked for frames.
                    QVERIFY2(sets.size() == int(std::abs(target - current)) + 1 &&
                                 sets.last() == QStringLiteral("9:%1").arg(target),
                             qPrintable(where + u' ' + sets.join(u' ')));
                }
                current = target;
                QVERIFY2(ask(*conn[k], "Current?") == remote_model::Decimal(current, 2) +
                                                          (m.units[k] ? QStringLiteral(" A") : QString()),
                         qPrintable(where));
            } else if (op == 11) {
                // ABORT in the same packet as the lines it stops: none of them runs.
                const remote_model::Step waiting = m.setting(k);
                // Two lines and ABORT in a single write: both lines are refused before they run,
                // the two errors are queued, ABORT answers OK, and no frame is sent.
                conn[k]->write(QStringLiteral("Current = 1\n%1\nABORT\n").arg(waiting.line).toUtf8());
                const QString text = QStringLiteral("ABORT from %1 before it ran; nothing has been sent")
                                         .arg(peerOf(*conn[k]));
                for (int line = 0; line < 2; ++line) {
                    const QString got = readReply(*conn[k]);
                    QVERIFY2(got == QStringLiteral("ERR stopped ") + text,
                             qPrintable(QStringLiteral("%1: %2").arg(where, got)));
                    m.queued(k, QStringLiteral("-213,\"Init ignored; %1\"").arg(text));
                }
                QVERIFY2(readReply(*conn[k]) == QStringLiteral("OK"), qPrintable(where));
                QVERIFY2(r.sim().receivedFrames().isEmpty(), qPrintable(where));
                // The model took the setting as done; it was not: take it back by reading.
                m.values.clear();
            } else {
                // ABORT from the other connection while nothing of its own runs: nothing to stop.
                QVERIFY2(ask(*conn[1 - k], "ABORT") == QStringLiteral("OK"), qPrintable(where));
                // With nothing of its own running, an ABORT only logs that there was nothing to
                // stop.
                QVERIFY2(!r.main.events.isEmpty() &&
                             r.main.events.last().endsWith(QStringLiteral(": ABORT -> nothing to stop")),
                         qPrintable(where));
            }
        }
        // Every error the model expects is still queued, in order.
        for (int k = 0; k < 2; ++k)
            for (;;) {
                const remote_model::Step s = m.errorQuery(k);
                QCOMPARE(ask(*conn[k], s.line.toUtf8()), s.reply);
                if (s.reply.startsWith(QStringLiteral("0,"))) break;
            }
        QVERIFY(r.dialogs.shown().isEmpty());
    }
}

QTEST_MAIN(TstRemote)
#include "tst_remote.moc"
