// The parameter-line interpreter against the simulated controller: a table of
// texts with the exact frames they send, the current ramp and its exact
// targets, the refusals before the first frame and the failures that end a run.

#include "link/AppInfo.h"
#include "platform/Language.h"
#include "platform/PanelTheme.h"
#include "platform/TextExcerpt.h"
#include "programs/ModValue.h"
#include "programs/RunProgress.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/FrameText.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/remote/LineGen.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <rapidcheck.h>

namespace {

// Rig::run finds this edit by its object name "RichTextBox1" and fills it with the program text
// before each run, so the name must match the lookup there.
class Screen : public ScreenBase {
public:
    // With `line`, the screen keeps a place for the progress in its layout, as
    // the program and settings screens do; without, the progress floats.
    explicit Screen(ScreenHost& h, bool line = false) : ScreenBase(h) {
        auto* e = new QTextEdit(this);
        e->setObjectName(QStringLiteral("RichTextBox1"));
        // Returning before any layout exists means no lblRunProgress label is present before a
        // run; progressShowsEveryLineBesideStop checks this, and checks that the floating label is
        // gone after the run.
        if (!line) return;
        auto* column = new QVBoxLayout(this);
        // Stretch factor 1 gives the spare height to the edit, so the progress line keeps only its
        // own height; the progress test waits for that height to return after a run.
        column->addWidget(e, 1);
        // The label this adds is the lblRunProgress that the progress test finds before the run,
        // and whose height it records as the one-line height.
        column->addWidget(RunProgress::line(this));
    }
};

// Members are built in declaration order, so host exists before screen takes a reference to it;
// swapping the two members would hand the screen an unbuilt host.
struct Rig {
    TestHost host;
    Screen screen;
    explicit Rig(bool line = false) : screen(host, line) {
        host.sim.setNoise(false);
        // The simulator's clock returns 0 on every call, so nothing it does depends on real time
        // passing.
        host.sim.setClock([] { return qint64(0); });
        // One wait step lasts 40 ms; waitIsTimedAndTicksSkip relies on this, since WAIT = 3.9 goes
        // down to 3 whole steps, at least 3 × 40 = 120 ms.
        SetWaitUnitMs(40);
    }
    SimState& state() { return host.sim.state(); }
    // yes answers the confirmation box that opens a run; noSendsNothingAndFails passes false to
    // see the run refused with nothing sent.
    bool run(const QString& text, bool yes = true) {
        // Clearing the host's log makes frames() report only this run's frames;
        // emptyTextKeepsThePreviousOutcome relies on this after its fixture::Set calls.
        host.clearLog();
        host.dialogsImpl.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        screen.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"))->setPlainText(text);
        // Result is RunParameters' bool, run through RunHandler on the host's link and this
        // screen.
        return RunHandler<bool>(host.link, &screen, [this] { return RunParameters(screen); });
    }
    // "code:w0,w1" for every frame the controller received.
    QStringList frames() const {
        QStringList out;
        // Each received frame is turned into the "code:w0,w1" text that the expected lists use.
        for (const QByteArray& f : host.sim.receivedFrames())
            out << FrameText(f);
        return out;
    }
    // The boxes after the confirmation.
    QStringList boxes() const { return host.dialogsImpl.texts().mid(1); }
};

// Expected frames of a current ramp: the bare "10" frame, then "9:v" for every hundredth from from
// to to, both ends included; ramp(1240, 1235) gives "10", "9:1240", "9:1239", … "9:1235", seven
// entries.
QStringList ramp(int from, int to) {
    QStringList s{QStringLiteral("10")};
    // The direction is fixed by the first comparison, and the check after appending makes from
    // always the first step and to the last; ramp(29, 29) is just "10", "9:29".
    for (int v = from;; v += from <= to ? 1 : -1) {
        s << QStringLiteral("9:%1").arg(v);
        if (v == to) break;
    }
    return s;
}

} // namespace

// Each slot with a _data twin runs once for every row that twin adds, with the columns fetched by
// name.
class tst_ModValue : public QObject {
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void exactScaling_data();
    void exactScaling();
    void texts_data();
    void texts();
    void refusedBeforeTheFirstFrame_data();
    void refusedBeforeTheFirstFrame();
    void generatedLinesAgainstTheKeywordTable();
    void operatorReadsGermanLogAndScriptsEnglish();
    void failureEndsTheRun_data();
    void failureEndsTheRun();
    void noSendsNothingAndFails();
    void emptyTextKeepsThePreviousOutcome();
    void rampReachesEveryHundredthExactly();
    void waitIsTimedAndTicksSkip();
    void progressShowsEveryLineBesideStop_data();
    void progressShowsEveryLineBesideStop();
    void stopEndsTheRunAfterTheExchangeInFlight_data();
    void stopEndsTheRunAfterTheExchangeInFlight();
};

// The rows show the token rule: text splits at '=' and at line breaks, each piece is trimmed,
// blank lines drop out, and the list always ends in one empty token, so a missing value leaves no
// gap.
void tst_ModValue::tokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pair") << "Rep Rate = 1000" << QStringList{"Rep Rate", "1000", ""};
    // "Current =" gives no token for its value, so "Rep Rate" becomes the next token; texts_data's
    // "missing value shifts" row shows what that shift sends.
    QTest::newRow("no value") << "Current =\nRep Rate = 1000"
                              << QStringList{"Current", "Rep Rate", "1000", ""};
    QTest::newRow("three") << "A = B = C" << QStringList{"A", "B", "C", ""};
    QTest::newRow("no equals") << "WAIT" << QStringList{"WAIT", ""};
    QTest::newRow("crlf and blanks") << "  FPS = ON \r\n\r\n   \n PIV = off\r\r"
                                     << QStringList{"FPS", "ON", "PIV", "off", ""};
    QTest::newRow("empty") << "   " << QStringList{""};
}

void tst_ModValue::tokens() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const ParamToken& t : ParameterTokens(text))
        got << t.text;
    QCOMPARE(got, expected);
}

// rounded() rounds half to even at the given decimals; whole cuts off the rest. "0.15" at 1
// decimal is 1.5: whole 1, rounded 2; "0.25" is 2.5: both 2; "12.345" at 2 is 1234.5: both 1234.
void tst_ModValue::exactScaling_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("rounded");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("0.29 A") << "0.29" << 2 << qint64(29) << qint64(29);
    QTest::newRow("12.345 A") << "12.345" << 2 << qint64(1234) << qint64(1234);
    QTest::newRow("half to even down") << "0.25" << 1 << qint64(2) << qint64(2);
    QTest::newRow("half to even up") << "0.15" << 1 << qint64(2) << qint64(1);
    QTest::newRow("above half") << "0.151" << 1 << qint64(2) << qint64(1);
    // Blanks inside the number are skipped and reading stops at the first letter, so " 1 0.5xyz"
    // reads 10.5, 105 at one decimal.
    QTest::newRow("spaces inside") << " 1 0.5xyz" << 1 << qint64(105) << qint64(105);
    QTest::newRow("exponent") << "1.5E2" << 0 << qint64(150) << qint64(150);
    QTest::newRow("hex") << "&H1F" << 0 << qint64(31) << qint64(31);
    // &O17 is octal 15, which is 150 at one decimal.
    QTest::newRow("octal") << "&O17" << 1 << qint64(150) << qint64(150);
    QTest::newRow("no number") << "abc" << 2 << qint64(0) << qint64(0);
    QTest::newRow("leading zeros") << "007.50" << 2 << qint64(750) << qint64(750);
}

void tst_ModValue::exactScaling() {
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(qint64, rounded);
    QFETCH(qint64, whole);
    const ExactScaled v = ScaleExact(text, decimals);
    QCOMPARE(v.rounded(), rounded);
    QCOMPARE(v.whole, whole);
}

// current is the simulator's set current before the run, in hundredths; each expected entry is a
// frame as "code:w0,w1".
void tst_ModValue::texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("current"); // present set current, hundredths
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ramp up") << "Current = 12.00" << 1198 << QStringList{"10", "9:1198", "9:1199", "9:1200"};
    QTest::newRow("ramp none") << "Current = 12.00" << 1200 << QStringList{"10"};
    QTest::newRow("ramp up to a part") << "Current = 12.345" << 1230 << ramp(1230, 1234);
    // A ramp toward 12.345 ends at the last hundredth that does not pass it: going up from 1230 it
    // stops at 1234, going down from 1240 at 1235.
    QTest::newRow("ramp down to a part") << "Current = 12.345" << 1240 << ramp(1240, 1235);
    // A target between the present current's hundredths: the present one is its own last step.
    QTest::newRow("present just below a part") << "Current = 12.345" << 1234 << ramp(1234, 1234);
    QTest::newRow("present just above a part") << "Current = 12.345" << 1235 << ramp(1235, 1235);
    QTest::newRow("ramp 0.29") << "Current = 0.29\n" << 0 << ramp(0, 29);
    // Before the shutter's 1:0 the rows show a 9:1000 frame; failureEndsTheRun's "10 A step
    // refused" row fails on that frame when the maximum is 900.
    QTest::newRow("shutter off") << "Shutter = OFF" << 500 << QStringList{"9:1000", "1:0"};
    QTest::newRow("qsw off") << "Qsw = off" << 500 << QStringList{"9:1000", "2:0"};
    QTest::newRow("diode on") << "Diode = ON" << 500 << QStringList{"0:256"};
    // A rate goes out as high word then low word: 70000 = 1 × 65536 + 4464, and 100000 = 1 × 65536
    // + 34464.
    QTest::newRow("rate") << "Rep Rate = 70000" << 0 << QStringList{"24:1,4464"};
    QTest::newRow("rate forms") << "Internal Frequency = 100000\nRep. Rate = 5" << 0
                                << QStringList{"24:1,34464", "24:0,5"};
    // With the shift, Current takes "Rep Rate" as its value, which holds no number and reads as 0,
    // so the current ramps from 0.03 down to 0; "1000" then sends nothing.
    QTest::newRow("missing value shifts") << "Current =\nRep Rate = 1000" << 3 << ramp(3, 0);
    QTest::newRow("blank lines") << "FPS = ON\n\n  \r\nPIV = off" << 0 << QStringList{"35:256", "37:0"};
    QTest::newRow("no final break") << "Qsw Offtime = 500" << 0 << QStringList{"26:500"};
    // Only the QSW Offtime line sends: &H10 is 16; neither Foo nor the lower-case "fps" line sends
    // a frame.
    QTest::newRow("unknown skipped") << "Foo = 3\nQSW Offtime = &H10\nfps = ON" << 0 << QStringList{"26:16"};
    // Tokens FPS, ON, x, PIV, ON pair as FPS=ON, x=PIV and a lone ON, so only 35:256 goes out.
    QTest::newRow("three tokens shift") << "FPS = ON = x\nPIV = ON" << 0 << QStringList{"35:256"};
    QTest::newRow("modes") << "Diode Mode = p\nDiode Mode = I\nFrequency Source = ext\nFrequency Source = INT"
                           << 0 << QStringList{"32:256", "32:0", "38:256", "38:0"};
    // Each value is scaled to its word's decimals: 12.5 → 1250 at two, 0.15 → 2 at one by half to
    // even, "1 2" reads 12 → 120.
    QTest::newRow("scaled words")
        << "Average Power = 12.5\nPulse Energy = 0.15\nPIV First Energy = 50\n"
           "Att Power % = 12.5\nAtt Power Percentage = 1 2\nFire Burst No. of Cycle = 7"
        << 0 << QStringList{"16:1250", "86:2", "115:500", "112:125", "112:120", "93:7"};
    // The twin settings send 119 before each 117 or 118 write; the written pair keeps the other
    // word from the state set in texts(), e.g. 12.5 → 125 beside the separation's 50.
    QTest::newRow("twin delay") << "PIV First Delay = 12.5" << 0 << QStringList{"119", "117:125,50"};
    QTest::newRow("twin separation") << "PIV Pulse Seperation = 3" << 0 << QStringList{"119", "117:100,30"};
    QTest::newRow("twin off time") << "PIV Second Offtime = 700\nPIV Offtime2 = 800" << 0
                                   << QStringList{"120", "118:500,700", "120", "118:500,800"};
    // Waits only pass time, and "-0" is accepted as zero.
    QTest::newRow("waits send nothing") << "WAIT = 0.5\nWait = 1\nwait = -0" << 0 << QStringList{};
}

void tst_ModValue::texts() {
    QFETCH(QString, text);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.state().setCurrent = current;
    // These twin values are the words that the "twin …" rows expect the written pair to keep.
    rig.state().twinDelay = 100;
    rig.state().twinSeparation = 50;
    rig.state().twinOff1 = 500;
    QVERIFY(fixture::Set(rig.host.link, Cmd::Gate, {0})); // a run that sends nothing keeps this outcome
    QVERIFY(rig.run(text));
    QCOMPARE(rig.frames(), expected);
    // A successful run shows no box besides the confirmation.
    QCOMPARE(rig.boxes(), QStringList{});
}

void tst_ModValue::refusedBeforeTheFirstFrame_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // 70000 does not fit a 16-bit word, even though the FPS line before it is valid; the whole
    // text is refused before the first frame.
    QTest::newRow("word too large") << "FPS = ON\nQsw Offtime = 70000"
                                    << "Qsw Offtime = 70000";
    // 6553.6 at one decimal is 65536, one over the largest word.
    QTest::newRow("scaled too large") << "FPS = ON\nPulse Energy = 6553.6"
                                      << "Pulse Energy = 6553.6";
    QTest::newRow("negative") << "FPS = ON\nCurrent = -0.5"
                              << "Current = -0.5";
    QTest::newRow("current beyond the ramp") << "Current = 655.36"
                                             << "Current = 655.36";
    // 16777216 is 2^24, one past what the rate's two words may carry as 24 bits.
    QTest::newRow("rate beyond 24 bits") << "Rep Rate = 16777216"
                                         << "Rep Rate = 16777216";
    // "On" is not one of the switch's listed forms, which are upper and lower case only.
    QTest::newRow("switch form") << "FPS = ON\nFPS = On"
                                 << "FPS = On";
    QTest::newRow("mode form") << "Diode Mode = 1"
                               << "Diode Mode = 1";
    QTest::newRow("wait over an hour") << "WAIT = 3601"
                                       << "WAIT = 3601";
    // Digits too many for the reader are never read as 0 A.
    QTest::newRow("hex too long") << "Current = &H10000000000000000"
                                  << "Current = &H10000000000000000";
    QTest::newRow("octal too long") << "Qsw Offtime = &O7777777777777777777777"
                                    << "Qsw Offtime = &O7777777777777777777777";
    QTest::newRow("decimal beyond a double") << "Current = 1e400"
                                             << "Current = 1e400";
}

// Refusal means a false result, no frame at all, one box quoting the offending line and an "Error
// !" caption.
void tst_ModValue::refusedBeforeTheFirstFrame() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    Rig rig;
    QVERIFY(!rig.run(text));
    QCOMPARE(rig.frames(), QStringList{});
    QCOMPARE(rig.boxes().size(), 1);
    QVERIFY2(rig.boxes().first().contains(u'"' + line + u'"'), qPrintable(rig.boxes().first()));
    QCOMPARE(rig.host.dialogsImpl.shown().last().caption, QStringLiteral("Error !"));
}

// Every form of every keyword of the table, each with a generated value (the
// door's generator: bounds, halves, exponents, units, text run on, blanks
// inside, hexadecimal, no number), checked before anything is sent against
// what the keyword table says: a number is read by the leading-number rule,
// scaled exactly and rounded half to even (the current and a wait go down to
// whole steps), and refused below zero or beyond what its word carries; a
// switch takes its listed forms alone. The line goes before one that is
// always refused, so a line taken sends nothing either. A failing case prints
// its line, the seed and the shrunk case; RC_PARAMS="seed=N" repeats a run.
void tst_ModValue::generatedLinesAgainstTheKeywordTable() {
    // Without RC_PARAMS the property runs 100 cases from seed 1, so a plain test run repeats
    // itself.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) qputenv("RC_PARAMS", "max_success=100 seed=1");
    // rc::gen::inRange excludes its upper bound, so pick(n) draws 0 to n − 1; pick(3) reaches case
    // 2, the default branch.
    const auto pick = [](int n) { return *rc::gen::resize(100, rc::gen::inRange(0, n)); };
    Rig rig;
    // WAIT = 3601 is over an hour and always refused, so a taken line is followed by a refusal
    // that names this line, never the generated one.
    const QString last = QStringLiteral("WAIT = 3601");
    const bool ok = rc::check("every keyword form with a generated value", [&] {
        // The generator's settings must agree with the interpreter's keyword table on whether a
        // number is taken and its decimals before any value is tried.
        for (const ParameterKeyword& row : ParameterKeywords()) {
            const line_gen::Setting* s = line_gen::FindSetting(row.forms.first());
            RC_ASSERT(s != nullptr);
            RC_ASSERT(row.number == line_gen::TakesNumber(*s));
            RC_ASSERT(row.decimals == s->decimals);
            for (const QString& form : row.forms) {
                QString value;
                bool taken = false;
                qint64 word = 0;
                if (row.number) {
                    const line_gen::Number n =
                        line_gen::GenNumber(s->decimals, 0, s->most, line_gen::Units(*s), pick);
                    value = n.text;
                    const line_gen::Reading v = line_gen::ReadAt(n, s->decimals);
                    // Ramp and wait settings read down to whole steps, so their word is the floor;
                    // other words use half-to-even rounding.
                    const bool down = s->kind == line_gen::Kind::Ramp || s->kind == line_gen::Kind::Wait;
                    word = down ? v.floor : v.rounded;
                    taken = !v.negative && !v.huge && word <= s->most;
                } else {
                    // The accepted forms are the on and off words as listed and in lower case;
                    // AnyCase can mix cases, giving a form such as "On" that is refused.
                    const QStringList forms{s->on, s->on.toLower(), s->off, s->off.toLower()};
                    static const char* const others[] = {"1", "0", "-", "ONN", "EXT", "P", "i"};
                    switch (pick(3)) {
                    case 0:
                        value = forms.at(pick(4));
                        break;
                    case 1:
                        value = line_gen::AnyCase(forms.at(pick(4)), pick);
                        break;
                    default:
                        value = QString::fromLatin1(others[pick(int(std::size(others)))]);
                        break;
                    }
                    taken = forms.contains(value);
                }
                const QString line = form + QStringLiteral(" = ") + value;
                rig.host.clearLog();
                rig.host.events.clear();
                // CarryOutParameterText is called directly, so no confirmation box opens;
                // operatorReadsGermanLogAndScriptsEnglish sees only the refusal box on this path.
                const bool ran =
                    RunHandler<bool>(rig.host.link, &rig.screen, [&rig, text = line + u'\n' + last] {
                        return CarryOutParameterText(rig.screen, text);
                    });
                const QString event = rig.host.events.value(0);
                const QString at = QStringLiteral("program: Run refused before sending at the line \"%1\"")
                                       .arg(Excerpt(taken ? last : line));
                // Taken or not, the run must fail with nothing sent, and the first event must name
                // the refused line: last when the generated line is taken, the generated line
                // itself otherwise.
                if (ran || !event.startsWith(at) || !rig.frames().isEmpty())
                    RC_FAIL(QStringLiteral("\"%1\" should be %2: %3 %4")
                                .arg(line, taken ? QStringLiteral("taken") : QStringLiteral("refused"), event,
                                     rig.frames().join(u' '))
                                .toStdString());
                // For a taken number, ScaleExact must reach the same word that the generator
                // computed independently.
                if (taken && row.number) {
                    const ExactScaled v = ScaleExact(value, s->decimals);
                    const bool down = s->kind == line_gen::Kind::Ramp || s->kind == line_gen::Kind::Wait;
                    if ((down ? v.whole : v.rounded()) != word)
                        RC_FAIL(QStringLiteral("\"%1\" reads as %2, not %3")
                                    .arg(line)
                                    .arg(down ? v.whole : v.rounded())
                                    .arg(word)
                                    .toStdString());
                }
            }
        }
    });
    QVERIFY2(ok, "a generated case failed: its seed and shrunk case are printed above");
}

void tst_ModValue::operatorReadsGermanLogAndScriptsEnglish() {
    // The operator's box speaks the panel's language; the event log and a
    // script (which reads the boxes of a line it sent) keep English.
    QVERIFY(language::apply(QStringLiteral("de")));
    // The guard restores English when the test leaves, even when a QVERIFY returns early, so later
    // tests keep English.
    const auto english = qScopeGuard([] { language::apply(QStringLiteral("en")); });
    const QString refusal = QStringLiteral(
        "The line \"Current = -0.5\" cannot be carried out: the value must not be negative. Nothing has been sent.");
    Rig rig;
    QVERIFY(!rig.run(QStringLiteral("Current = -0.5")));
    QCOMPARE(rig.boxes().size(), 1);
    // The operator's box must differ from the English refusal yet still quote the line as typed.
    QVERIFY2(rig.boxes().first() != refusal && rig.boxes().first().contains(QStringLiteral("Current = -0.5")),
             qPrintable(rig.boxes().first()));
    QVERIFY2(rig.host.events.join(u'\n').contains(QStringLiteral("the value must not be negative")),
             qPrintable(rig.host.events.join(u'\n')));

    // The language is still German here, yet the direct call's box must be exactly the English
    // refusal.
    rig.host.dialogsImpl.clear();
    QVERIFY(!RunHandler<bool>(rig.host.link, &rig.screen, [&rig] {
        return CarryOutParameterText(rig.screen, QStringLiteral("Current = -0.5"));
    }));
    QCOMPARE(rig.host.dialogsImpl.texts(), QStringList{refusal});
}

void tst_ModValue::failureEndsTheRun_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxCurrent");
    // The injected fault touches only the first frame of the run.
    QTest::addColumn<int>("fault"); // on the first frame: 0 none, 1 refused, 2 reply lost
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused rate") << "FPS = ON\nRep Rate = 2000000\nPIV = ON" << 4000 << 0
                                  << QStringList{"35:256", "24:30,33920"}
                                  << "Error in setting Frequency. Please retry!";
    QTest::newRow("refused frequency source")
        << "Frequency Source = EXT\nFPS = ON" << 4000 << 1 << QStringList{"38:256"}
        << "Error in setting Frequency Source. Please retry!";
    // From 1190 toward 12 A with a maximum of 1193, the ramp sends 9:1190 to 9:1194 and fails on
    // 9:1194, the first step above the maximum.
    QTest::newRow("ramp step refused") << "Current = 12\nFPS = ON" << 1193 << 0 << (ramp(1190, 1194))
                                       << "Error in setting Current. Please retry!";
    QTest::newRow("10 A step refused") << "Shutter = OFF\nFPS = ON" << 900 << 0 << QStringList{"9:1000"}
                                       << "Error in changing Shutter status. Please retry!";
    QTest::newRow("twin read lost") << "PIV Pulse Seperation = 3\nFPS = ON" << 4000 << 2 << QStringList{"119"}
                                    << "Error in setting PIV Pulse seperation. Please retry!";
    QTest::newRow("twin write refused")
        << "PIV Pulse Seperation = 3000\nFPS = ON" << 4000 << 0 << QStringList{"119", "117:100,30000"}
        << "Error in setting PIV Pulse Seperation. Please retry!";
}

void tst_ModValue::failureEndsTheRun() {
    QFETCH(QString, text);
    QFETCH(int, maxCurrent);
    QFETCH(int, fault);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    Rig rig;
    rig.state().setCurrent = 1190;
    rig.state().maxCurrent = maxCurrent;
    rig.state().twinDelay = 100;
    // Fault 1 makes the simulator answer the first frame with an OutOfRange status; fault 2 leaves
    // the first frame unanswered.
    if (fault == 1) rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    if (fault == 2) rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    QVERIFY(!rig.run(text));
    QCOMPARE(rig.frames(), expected);
    // The exchange's own boxes, then the row's message once.
    QVERIFY(rig.boxes().size() >= 2);
    QCOMPARE(rig.boxes().last(), message);
    // The row's message is shown once, and last, even after the exchange has shown its own boxes.
    QCOMPARE(rig.boxes().count(message), 1);
}

void tst_ModValue::noSendsNothingAndFails() {
    Rig rig;
    // Answering No to the confirmation must fail the run without a single frame.
    QVERIFY(!rig.run(QStringLiteral("FPS = ON"), false));
    QCOMPARE(rig.frames(), QStringList{});
    const ShownDialog& q = rig.host.dialogsImpl.shown().first();
    QCOMPARE(q.text, QStringLiteral("Are You Sure You Want to Proceed ?"));
    QCOMPARE(q.caption, QStringLiteral("Start ?"));
    QCOMPARE(q.icon, MsgIcon::Question);
    QCOMPARE(q.buttons, MsgButtons::YesNo);
    // The confirmation defaults to No, so pressing Enter does not start a run.
    QCOMPARE(q.defaultButton, MsgAnswer::No);
}

// A run that sends nothing returns the link's last outcome: true after a good Set, false after one
// that had no reply.
void tst_ModValue::emptyTextKeepsThePreviousOutcome() {
    Rig rig;
    QVERIFY(fixture::Set(rig.host.link, Cmd::Fps, {256}));
    QVERIFY(rig.run(QStringLiteral("  \n \r\n")));
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    QVERIFY(!fixture::Set(rig.host.link, Cmd::Fps, {256}));
    QVERIFY(!rig.run(QStringLiteral("WAIT = 0\nUnknown = 3")));
    QCOMPARE(rig.frames(), QStringList{});
}

void tst_ModValue::rampReachesEveryHundredthExactly() {
    // Every target from 0 to 40 A in hundredths, as typed: the ramp stops on it.
    Rig rig;
    int wrong = 0;
    // Steps of 7 hundredths from 0.00 up to 39.97; h = 305 is typed "3.05", since rightJustified
    // pads "5" to "05".
    for (int h = 0; h <= 4000; h += 7) {
        const QString text =
            QString::number(h / 100) + u'.' + QString::number(h % 100).rightJustified(2, u'0');
        const ExactScaled v = ScaleExact(text, 2);
        // Each typed target must scale to exactly h hundredths with no fraction left over, or the
        // ramp could not stop on it.
        if (v.whole != h || v.fraction) ++wrong;
    }
    QCOMPARE(wrong, 0);
    // From 0.35 A down to 0.29 A the frames are "10" and 9:35 to 9:29, and the simulator ends at
    // 29.
    rig.state().setCurrent = 35;
    QVERIFY(rig.run(QStringLiteral("Current = 0.29")));
    QCOMPARE(rig.frames(), ramp(35, 29));
    QCOMPARE(rig.state().setCurrent, 29);
}

void tst_ModValue::waitIsTimedAndTicksSkip() {
    // The thread keeps answering during a wait, but the link stays the run's:
    // a screen's tick finds it busy and skips.
    Rig rig;
    int ticks = 0, freeTicks = 0;
    QTimer other;
    other.setInterval(5);
    // The timer fires every 5 ms; a tick counts as free only when the link is not busy.
    QObject::connect(&other, &QTimer::timeout, [&] {
        ++ticks;
        if (!rig.host.link.busy()) ++freeTicks;
    });
    other.start();
    QElapsedTimer t;
    t.start();
    QVERIFY(rig.run(QStringLiteral("WAIT = 3.9\nFPS = ON")));
    QVERIFY2(t.elapsed() >= 3 * 40, qPrintable(QString::number(t.elapsed())));
    QVERIFY(ticks > 5);
    // No tick during the run finds the link free, so the whole run, wait included, holds the link.
    QCOMPARE(freeTicks, 0);
    // The wait sends no frame; only FPS = ON does.
    QCOMPARE(rig.frames(), QStringList{"35:256"});
    QTRY_VERIFY(freeTicks > 0); // the link is free again after the run
}

void tst_ModValue::progressShowsEveryLineBesideStop_data() {
    QTest::addColumn<bool>("line");
    QTest::newRow("floating note") << false;
    QTest::newRow("the screen's line") << true;
}

void tst_ModValue::progressShowsEveryLineBesideStop() {
    // A ramp's two lines (the program line, the current) are both in sight,
    // painted, and clear of Stop; afterwards the screen's line gives the room back.
    QFETCH(bool, line);
    Rig rig(line);
    rig.screen.resize(600, 400);
    rig.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.screen));
    // Late replies keep the ramp running long enough for the 1 ms watch timer to see the progress
    // label.
    rig.host.sim.injectFault({SimFault::Late, 3, 1000000});
    rig.state().setCurrent = 0;
    auto* progress = rig.screen.findChild<QLabel*>(QStringLiteral("lblRunProgress"));
    QVERIFY(line == (progress != nullptr));
    // The label's height before the run is the one-line height it must return to afterwards.
    const int oneLine = line ? progress->height() : 0;
    bool seen = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* label = rig.screen.findChild<QLabel*>(QStringLiteral("lblRunProgress"));
        auto* stop = rig.screen.findChild<QPushButton*>(QStringLiteral("cmdStopRun"));
        // Measuring waits until the label shows the ramp's "current:" line, and happens only once.
        if (seen || !label || !stop || !label->text().contains(QStringLiteral("current:"))) return;
        // Pending layout requests are flushed so the label and Stop have their final geometry
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        seen = true;
        const QRect box = label->contentsRect();
        QVERIFY(box.height() >= 2 * label->fontMetrics().lineSpacing());
        QVERIFY(box.width() > label->fontMetrics().horizontalAdvance(QStringLiteral("current: 1.00 A")));
        QVERIFY(stop->isVisible());
        QVERIFY(!stop->geometry().intersects(box));
        QVERIFY(label->rect().contains(stop->geometry()));
        // The text itself is drawn, in the colour of its look.
        const QColor ink = line ? theme::colours().text : theme::colours().noteText;
        // Counting pixels of exactly the theme's colour shows that the text is drawn, not just
        // laid out.
        const QImage shot = label->grab(box).toImage();
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inked += shot.pixelColor(x, y) == ink;
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
        QVERIFY(label->font().bold());
        // The note is framed on its own; the screen's line stands on the screen's panel.
        if (!line) QCOMPARE(label->grab().toImage().pixelColor(0, 0), theme::colours().noteBorder);
    });
    watch.start();
    QVERIFY(rig.run(QStringLiteral("Current = 2")));
    watch.stop();
    QVERIFY(seen);
    // The Stop button is removed when the run ends.
    QVERIFY(!rig.screen.findChild<QPushButton*>(QStringLiteral("cmdStopRun")));
    if (!line) {
        QVERIFY(!rig.screen.findChild<QLabel*>(QStringLiteral("lblRunProgress")));
        return;
    }
    QCOMPARE(progress->text(), QString());
    QCOMPARE(progress->contentsMargins().right(), 0);
    // QTRY_COMPARE gives the layout time to shrink the line back to its height before the run.
    QTRY_COMPARE(progress->height(), oneLine);
}

void tst_ModValue::stopEndsTheRunAfterTheExchangeInFlight_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("stopAt");      // stop once the set current reaches it; -1: during the wait
    QTest::addColumn<QString>("message"); // %1: the set current at the end
    QTest::newRow("ramp") << QStringLiteral("FPS = ON\n\nCurrent = 30\nShutter = ON") << 150
                          << QStringLiteral("Stopped by the operator at line 3, current %1 A");
    QTest::newRow("wait") << QStringLiteral("Current = 0.05\nWAIT = 60\nShutter = ON") << -1
                          << QStringLiteral("Stopped by the operator at line 2, current %1 A");
}

void tst_ModValue::stopEndsTheRunAfterTheExchangeInFlight() {
    QFETCH(QString, program);
    QFETCH(int, stopAt);
    QFETCH(QString, message);
    Rig rig;
    rig.host.link.setTimeoutMs(1500);
    // Replies come late, so the run really waits on each exchange.
    rig.host.sim.injectFault({SimFault::Late, 2, 1000000});
    rig.state().setCurrent = 0;
    int atStop = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto* progress = rig.screen.findChild<QLabel*>(QStringLiteral("lblRunProgress"));
        const bool due = stopAt < 0 ? progress && progress->text().contains(QStringLiteral("waiting: 2 of"))
                                    : rig.state().setCurrent >= stopAt;
        if (atStop < 0 && due) {
            atStop = rig.state().setCurrent;
            // The set current at the moment of the stop request is recorded as the baseline for
            // the checks after the run.
            rig.host.link.requestStop();
        }
    });
    watch.start();
    QElapsedTimer t;
    t.start();
    QVERIFY(!rig.run(program));
    QVERIFY(atStop >= 0);
    // Stopping must end the run well before the ramp to 30 A or the 60-step wait would finish.
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
    const int end = rig.state().setCurrent;
    // At most the exchange in flight after the request, and nothing after it.
    QVERIFY2(end - atStop <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(atStop).arg(end)));
    QCOMPARE(rig.frames().last(), QStringLiteral("9:%1").arg(end));
    // Shutter = ON (1:256) is never sent after a stop.
    QVERIFY(!rig.frames().contains(QStringLiteral("1:256")));
    // The message shows the final set current in amperes with two decimals: end = 151 gives
    // "current 1.51 A".
    const QString text = message.arg(QString::number(end / 100.0, 'f', 2));
    QVERIFY2(rig.boxes().contains(text), qPrintable(rig.boxes().join(" | ")));
    // After the run the link no longer accepts a stop request.
    QVERIFY(!rig.host.link.stoppable());
}

QTEST_MAIN(tst_ModValue)
#include "tst_ModValue.moc"
