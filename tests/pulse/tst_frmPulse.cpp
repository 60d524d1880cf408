// The pulse settings panel against the simulated controller: the load and tick
// exchanges, the status bits, the option words, every SET and GET with its
// frame, the messages, the access code and the reverts on failure.

#include "link/AppInfo.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "pulse/frmPulse.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

using Codes = QList<int>;
using Words = QVector<quint16>;

// The application title is the caption expected on several boxes below that are not range errors.
const QString kTitle = QString::fromLatin1(kAppTitle);

struct Rig {
    TestHost host;
    frmPulse screen{host};

    Rig() {
        host.sim.setNoise(false);
        // The simulator's clock is pinned at zero for every run.
        host.sim.setClock([] { return qint64(0); });
        host.addScreen(&screen);
    }
    SimState& state() { return host.sim.state(); }
    // Loads, waits for the link to go idle and clears the log, so a test sees only the frames and
    // boxes that its own actions cause.
    void loadFresh() {
        screen.load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    // The data words of the last frame of a code the controller received.
    Words words(int code) const {
        // Scans newest first; {0xDEAD} comes back when the code never appears, and no expected
        // list equals it.
        const auto frames = host.sim.receivedFrames();
        for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
            const auto f = DecodeFrame(*it);
            if (f && f->code == code) return f->words;
        }
        return {0xDEAD};
    }
    // An entry commits on Return; only then does it check the text, and it may raise its own
    // message, which refusedTypingIsExplained relies on.
    void type(CWNumEdit* entry, const QString& text) {
        entry->lineEdit()->setText(text);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
    }
    QList<ShownDialog> boxes() const { return host.dialogsImpl.shown(); }
};

} // namespace

class tst_frmPulse : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void loadReadsOptionsThenEverything_data();
    void loadReadsOptionsThenEverything();
    void failedReadStopsTheLoadButNotTheTimer();
    void optionWordsDisableAbsentFeatures_data();
    void optionWordsDisableAbsentFeatures();
    void statusWordSetsSwitchesSilently_data();
    void statusWordSetsSwitchesSilently();
    void tickReadsTheStatusOnly();
    void failedTickLeavesTheDisplayAndTheNextOneRecovers();
    void rateSet_data();
    void rateSet();
    void rateGetJoinsTheTwoWords();
    void sliderFollowsTheRateOnlyWhileInternal();
    void triggerOptionSendsAndReadsTheRateBack_data();
    void triggerOptionSendsAndReadsTheRateBack();
    void energySetAndGet_data();
    void energySetAndGet();
    void offTimeAccessCode_data();
    void offTimeAccessCode();
    void switchClickSendsAndRevertsOnFailure_data();
    void switchClickSendsAndRevertsOnFailure();
    void refusedTypingIsExplained_data();
    void refusedTypingIsExplained();
    void programValuesOutsideTheFieldAreNeverSent();
    void closingStopsTheTimer();
    void lateRepliesLeaveTheThreadFreeInOrder();
    void closedWhileWaitingSendsNothingMore();
};

void tst_frmPulse::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Pulse Setting Screen"));
    for (const char* name :
         {"Label1",     "optExt",     "optInt",    "Label11",   "OptGate", "Label6",     "CWSlide1",
          "cwRepRate",  "Label3",     "cmdRepSet", "cmdRepGet", "Label8",  "cwEnergy",   "Label7",
          "cmdEnerSet", "cmdEnerGet", "Label2",    "CWFPS",     "Label5",  "cwOffTime",  "Label4",
          "cmdOffSet",  "cmdOffGet",  "Label9",    "lblTemp",   "Label10", "cmdTempGet", "Timer1",
          "Shape1",     "Shape2",     "Shape3",    "Shape4",    "Shape5",  "Shape6",     "Shape7"})
        QVERIFY2(rig.screen.findChild<QObject*>(QLatin1String(name)), name);
    // The status poll ticks every second.
    QCOMPARE(rig.screen.Timer1->interval(), 1000);
    QCOMPARE(rig.screen.CWFPS->onText(), QStringLiteral("Enable"));
    QCOMPARE(rig.screen.CWFPS->offText(), QStringLiteral("Disable"));
    QCOMPARE(rig.screen.OptGate->onText(), QStringLiteral("External"));
    QCOMPARE(rig.screen.OptGate->offText(), QStringLiteral("Internal"));
    QCOMPARE(rig.screen.cmdOffSet->toolTip(), QStringLiteral("Set Q-SW Offtime"));
    QCOMPARE(rig.screen.Label10->text(), QStringLiteral("*C"));
}

void tst_frmPulse::loadReadsOptionsThenEverything_data() {
    QTest::addColumn<bool>("external");
    QTest::addColumn<Codes>("codes");
    // Two option reads (127 twice), then status 40, then rate 25, off time 27, energy 87 and
    // temperature 125, in that order.
    QTest::newRow("internal") << false << Codes{127, 127, 40, 25, 27, 87, 125};
    // Finding External selects it, which runs its click: 38 and a rate read.
    QTest::newRow("external") << true << Codes{127, 127, 40, 38, 25, 25, 27, 87, 125};
}

void tst_frmPulse::loadReadsOptionsThenEverything() {
    QFETCH(bool, external);
    QFETCH(Codes, codes);
    Rig rig;
    rig.state().externalTrigger = external;
    rig.state().repRate = 200000;
    rig.state().offTime = 1500;
    rig.state().energy = 555;
    rig.state().temperatures[7] = 253;
    rig.screen.load();

    QCOMPARE(rig.host.codes(), codes);
    const auto frames = rig.host.sim.receivedFrames();
    // The first option read is address 768 and the second is 252, the two words that the
    // option-word rows name; every 127 read here carries 256 as its second word.
    QCOMPARE(DecodeFrame(frames.at(0))->words, (Words{768, 256}));
    QCOMPARE(DecodeFrame(frames.at(1))->words, (Words{252, 256}));
    // External goes out as 256 in the 38 frame.
    if (external) QCOMPARE(rig.words(38), (Words{256}));
    QCOMPARE(rig.screen.optExt->isChecked(), external);
    QCOMPARE(rig.screen.optInt->isChecked(), !external);
    QCOMPARE(rig.screen.cwRepRate->isEnabled(), !external);
    QCOMPARE(rig.screen.cwRepRate->value(), 200000.0);
    QCOMPARE(rig.screen.cwOffTime->value(), 1500.0);
    // Energy arrives in tenths of a percent (555 → 55.5) and temperature in tenths of a degree
    // (253 → 25.3).
    QCOMPARE(rig.screen.cwEnergy->value(), 55.5);
    QCOMPARE(rig.screen.lblTemp->text(), QStringLiteral("25.3"));
    QVERIFY(rig.screen.Timer1->isActive());
    QVERIFY(rig.boxes().isEmpty());
}

void tst_frmPulse::failedReadStopsTheLoadButNotTheTimer() {
    Rig rig;
    rig.state().offTime = 1500;
    rig.state().energy = 555;
    // 127, 127 and 40 pass; the rate read goes unanswered.
    rig.host.sim.injectFault({SimFault::Late, 0, 3});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    fixture::WaitIdle(rig.host.link);
    // The load ends at the failed rate read; the entries keep their defaults of 1000, 2000 and 100
    // although the simulator holds 1500 and 555, so 27 and 87 were never sent.
    QCOMPARE(rig.host.codes(), (Codes{127, 127, 40, 25}));
    QCOMPARE(rig.screen.cwRepRate->value(), 1000.0);
    QCOMPARE(rig.screen.cwOffTime->value(), 2000.0);
    QCOMPARE(rig.screen.cwEnergy->value(), 100.0);
    QVERIFY(rig.screen.lblTemp->text().isEmpty());
    // The poll keeps running after a failed load.
    QVERIFY(rig.screen.Timer1->isActive());
}

void tst_frmPulse::optionWordsDisableAbsentFeatures_data() {
    QTest::addColumn<int>("option2");
    QTest::addColumn<int>("errorEnable");
    QTest::addColumn<bool>("energy");
    QTest::addColumn<bool>("temperature");
    // Energy follows bit 4 of word 768: 0x00FF and 0x0010 have it, while 0xFFEF (low byte 239) and
    // 0 do not. Temperature follows bit 6 of word 252: 0xF0FF has it, while 0xFFBF and 0 do not.
    QTest::newRow("all fitted") << 0x00FF << 0xF0FF << true << true;
    QTest::newRow("768 low byte 239") << 0xFFEF << 0xF0FF << false << true;
    QTest::newRow("252 without bit 6") << 0x0010 << 0xFFBF << true << false;
    QTest::newRow("neither") << 0x0000 << 0x0000 << false << false;
}

void tst_frmPulse::optionWordsDisableAbsentFeatures() {
    QFETCH(int, option2);
    QFETCH(int, errorEnable);
    QFETCH(bool, energy);
    QFETCH(bool, temperature);
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::Option2, quint16(option2));
    rig.host.sim.setMemoryWord(Mem::ErrorEnable, quint16(errorEnable));
    rig.screen.load();

    // Every energy control, its labels included, is enabled exactly when energy is fitted; the
    // temperature controls follow the same rule.
    for (QWidget* w :
         std::initializer_list<QWidget*>{rig.screen.cmdEnerGet, rig.screen.cmdEnerSet, rig.screen.cwEnergy,
                                         rig.screen.Label8, rig.screen.Label7})
        QVERIFY2(w->isEnabled() == energy, qPrintable(w->objectName()));
    for (QWidget* w : std::initializer_list<QWidget*>{rig.screen.Label9, rig.screen.Label10,
                                                      rig.screen.lblTemp, rig.screen.cmdTempGet})
        QVERIFY2(w->isEnabled() == temperature, qPrintable(w->objectName()));
    // Energy and temperature are read all the same.
    QCOMPARE(rig.host.codes().mid(rig.host.codes().size() - 2), (Codes{87, 125}));
}

void tst_frmPulse::statusWordSetsSwitchesSilently_data() {
    QTest::addColumn<bool>("fps");
    QTest::addColumn<bool>("external");
    QTest::addColumn<bool>("gate");
    QTest::addColumn<bool>("others"); // constant power (bit 8) and twin pulse (bit 13) as well
    // The row names are the status word: 2048 is bit 11 alone (FPS), 49152 is bits 14 and 15
    // (external trigger and gate), and 51200 is all three. Bits 8 and 13 must change nothing.
    QTest::newRow("2048") << true << false << false << false;
    QTest::newRow("51200") << true << true << true << false;
    QTest::newRow("49152") << false << true << true << false;
    QTest::newRow("0") << false << false << false << false;
    QTest::newRow("only the bits not read") << false << false << false << true;
    QTest::newRow("51200 among others") << true << true << true << true;
}

void tst_frmPulse::statusWordSetsSwitchesSilently() {
    QFETCH(bool, fps);
    QFETCH(bool, external);
    QFETCH(bool, gate);
    QFETCH(bool, others);
    Rig rig;
    rig.loadFresh();
    rig.state().fps = fps;
    rig.state().externalTrigger = external;
    rig.state().gate = gate;
    rig.state().constantPower = rig.state().twinPulse = others;

    // One tick reads status 40 and sets the switches from its bits.
    rig.screen.Timer1_Timer();
    QCOMPARE(rig.screen.CWFPS->value(), fps);
    QCOMPARE(rig.screen.optExt->isChecked(), external);
    QCOMPARE(rig.screen.optInt->isChecked(), !external);
    QCOMPARE(rig.screen.OptGate->value(), gate);
    QCOMPARE(rig.screen.cwRepRate->isEnabled(), !external);
    // The switches are set without sending; only a new trigger source runs its click.
    QCOMPARE(rig.host.codes(), external ? (Codes{40, 38, 25}) : (Codes{40}));
}

void tst_frmPulse::tickReadsTheStatusOnly() {
    Rig rig;
    rig.loadFresh();
    rig.state().repRate = 5000;
    rig.screen.Timer1_Timer();
    // The controller's rate is now 5000, yet the tick leaves the entry at 10000, the value read at
    // load.
    QCOMPARE(rig.host.codes(), (Codes{40}));
    QCOMPARE(rig.screen.cwRepRate->value(), 10000.0);
}

void tst_frmPulse::failedTickLeavesTheDisplayAndTheNextOneRecovers() {
    Rig rig;
    rig.loadFresh();
    rig.state().fps = rig.state().gate = true;
    // The status reply is lost, so one box is answered Ok and the switches stay off as they were.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), (Codes{40}));
    QCOMPARE(rig.boxes().size(), 1);
    QVERIFY(!rig.screen.CWFPS->value());
    QVERIFY(!rig.screen.OptGate->value());

    rig.host.clearLog();
    // The next tick reads the FPS and gate bits set in the simulator and raises no box.
    rig.screen.Timer1_Timer();
    fixture::WaitIdle(rig.host.link);
    QVERIFY(rig.screen.CWFPS->value());
    QVERIFY(rig.screen.OptGate->value());
    QVERIFY(rig.boxes().isEmpty());
}

void tst_frmPulse::rateSet_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("external");
    QTest::addColumn<Words>("words"); // empty: nothing sent
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    const QString range = QStringLiteral("Repetition Rate should be in the range 10 Hz to 200 kHz");
    // Rates go out as two words, high then low: 100000 = 1 × 65536 + 34464 and 200000 = 3 × 65536
    // + 3392. The values 10 and 200000 are the inclusive ends.
    QTest::newRow("10 Hz, the bottom") << "10" << false << Words{0, 10} << ""
                                       << "";
    QTest::newRow("100 kHz") << "100000" << false << Words{1, 34464} << ""
                             << "";
    QTest::newRow("200 kHz, the top") << "200000" << false << Words{3, 3392} << ""
                                      << "";
    // 9.99 and 200001 pass the entry but fail Set's own range check, which shows the range under
    // the caption Error !.
    QTest::newRow("9.99 Hz") << "9.99" << false << Words{} << range << "Error !";
    QTest::newRow("200001 Hz") << "200001" << false << Words{} << range << "Error !";
    // With External selected the entry is disabled, so nothing is typed and Set refuses under the
    // application title.
    QTest::newRow("external") << "1000" << true << Words{} << "RepRate can not be set. Select Internal mode"
                              << kTitle;
}

void tst_frmPulse::rateSet() {
    QFETCH(QString, typed);
    QFETCH(bool, external);
    QFETCH(Words, words);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Rig rig;
    rig.state().externalTrigger = external;
    rig.loadFresh();
    if (!external) rig.type(rig.screen.cwRepRate, typed);

    rig.screen.cmdRepSet->click();
    if (words.isEmpty()) {
        QCOMPARE(rig.host.codes(), Codes{});
        QCOMPARE(rig.boxes().size(), 1);
        QCOMPARE(rig.boxes().first().text, message);
        QCOMPARE(rig.boxes().first().caption, caption);
        // On a refusal the controller keeps its 10000.
        QCOMPARE(rig.state().repRate, 10000u);
    } else {
        QCOMPARE(rig.host.codes(), Codes{24});
        QCOMPARE(rig.words(24), words);
        // The controller's rate is the two words joined again.
        QCOMPARE(rig.state().repRate, quint32(words[0]) * 65536 + words[1]);
        QVERIFY(rig.boxes().isEmpty());
    }
}

void tst_frmPulse::rateGetJoinsTheTwoWords() {
    Rig rig;
    rig.loadFresh();
    rig.state().repRate = 3 * 65536 + 3392;
    rig.screen.cmdRepGet->click();
    QCOMPARE(rig.host.codes(), Codes{25});
    // Get joins the two words of 25 back into 200000, shown without decimals.
    QCOMPARE(rig.screen.cwRepRate->value(), 200000.0);
    QCOMPARE(rig.screen.cwRepRate->text(), QStringLiteral("200000"));
}

void tst_frmPulse::sliderFollowsTheRateOnlyWhileInternal() {
    Rig rig;
    rig.loadFresh();
    // 1234.7 becomes 1234 on both sides: the slider drives the entry with the fraction dropped,
    // and the entry moves the slider back.
    rig.screen.CWSlide1->setValue(1234.7);
    QCOMPARE(rig.screen.cwRepRate->value(), 1234.0);
    QCOMPARE(rig.screen.CWSlide1->value(), 1234.0);
    rig.type(rig.screen.cwRepRate, QStringLiteral("5000"));
    QCOMPARE(rig.screen.CWSlide1->value(), 5000.0);

    rig.screen.optExt->click();
    rig.host.clearLog();
    // After External is selected, the slider is cut off from the entry and sends nothing.
    rig.screen.CWSlide1->setValue(777);
    QCOMPARE(rig.screen.cwRepRate->value(), 10000.0); // read back by the click
    QCOMPARE(rig.host.codes(), Codes{});
}

void tst_frmPulse::triggerOptionSendsAndReadsTheRateBack_data() {
    QTest::addColumn<bool>("toExternal");
    QTest::addColumn<bool>("refused");
    QTest::newRow("external") << true << false;
    QTest::newRow("internal") << false << false;
    QTest::newRow("external refused") << true << true;
    QTest::newRow("internal refused") << false << true;
}

void tst_frmPulse::triggerOptionSendsAndReadsTheRateBack() {
    QFETCH(bool, toExternal);
    QFETCH(bool, refused);
    Rig rig;
    rig.state().externalTrigger = !toExternal;
    rig.loadFresh();
    rig.state().repRate = 4321;
    // The controller refuses the option change with an out-of-range status.
    if (refused) rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});

    (toExternal ? rig.screen.optExt : rig.screen.optInt)->click();
    // Either way 38 goes out (256 for external, 0 for internal), followed by the rate read 25.
    QCOMPARE(rig.host.codes(), (Codes{38, 25}));
    QCOMPARE(rig.words(38), (Words{quint16(toExternal ? 256 : 0)}));
    // The option stays where the operator put it, and the rate is read either way.
    QCOMPARE(rig.screen.optExt->isChecked(), toExternal);
    QCOMPARE(rig.screen.cwRepRate->isEnabled(), !toExternal);
    QCOMPARE(rig.screen.cwRepRate->value(), 4321.0);
    // A refusal leaves the simulator's trigger as it was and raises two boxes.
    QCOMPARE(rig.state().externalTrigger, refused ? !toExternal : toExternal);
    QCOMPARE(rig.boxes().size(), refused ? 2 : 0);

    // Clicking the option already selected sends nothing.
    rig.host.clearLog();
    (toExternal ? rig.screen.optExt : rig.screen.optInt)->click();
    QCOMPARE(rig.host.codes(), Codes{});
}

void tst_frmPulse::energySetAndGet_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("word");
    QTest::newRow("55.5") << "55.5" << 555;
    // Tenths that are not whole in binary, and halves: rounded to even, never truncated.
    QTest::newRow("0.29") << "0.29" << 3;
    // 12.35 → 123.5 → 124 and 12.25 → 122.5 → 122: each half goes to its even neighbour.
    QTest::newRow("12.35") << "12.35" << 124;
    QTest::newRow("12.25") << "12.25" << 122;
}

void tst_frmPulse::energySetAndGet() {
    QFETCH(QString, typed);
    QFETCH(int, word);
    Rig rig;
    rig.loadFresh();
    rig.type(rig.screen.cwEnergy, typed);
    QCOMPARE(rig.host.codes(), Codes{}); // the entry alone sends nothing
    rig.screen.cmdEnerSet->click();
    // Set sends 86 with the percentage in tenths.
    QCOMPARE(rig.host.codes(), Codes{86});
    QCOMPARE(rig.words(86), (Words{quint16(word)}));
    QCOMPARE(rig.state().energy, word);

    rig.state().energy = 123;
    // Get reads 123 back as 12.3.
    rig.screen.cmdEnerGet->click();
    QCOMPARE(rig.screen.cwEnergy->value(), 12.3);
}

void tst_frmPulse::offTimeAccessCode_data() {
    // The script: input answers (text, or "<cancel>") and message answers ("ok", "cancel") in order.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QStringList>("shown"); // the texts of every box, input boxes included
    const QString ask = QStringLiteral("EnterPassword");
    const QString wrong = QStringLiteral("Please Enter Correct Password");
    const QString notSet = QStringLiteral("U didn't set the QSW OffTime!");
    // The code is compared exactly, so ZEB, a trailing space, empty text and a cancelled input box
    // all count as wrong.
    QTest::newRow("right code") << QStringList{"zeb"} << true << QStringList{ask};
    QTest::newRow("wrong, then right")
        << QStringList{"ZEB", "ok", "zeb"} << true << QStringList{ask, wrong, ask};
    // Ok on the wrong-code box asks again; Cancel gives up and ends with the not-set notice.
    QTest::newRow("wrong, then cancel")
        << QStringList{"zeb ", "cancel"} << false << QStringList{ask, wrong, notSet};
    QTest::newRow("empty counts as wrong")
        << QStringList{"", "cancel"} << false << QStringList{ask, wrong, notSet};
    QTest::newRow("cancelled box counts as wrong") << QStringList{"<cancel>", "ok", "<cancel>", "cancel"}
                                                   << false << QStringList{ask, wrong, ask, wrong, notSet};
}

void tst_frmPulse::offTimeAccessCode() {
    QFETCH(QStringList, script);
    QFETCH(bool, sent);
    QFETCH(QStringList, shown);
    Rig rig;
    rig.loadFresh();
    rig.type(rig.screen.cwOffTime, QStringLiteral("1500"));
    // The answers are queued before the click and used in order as each box opens.
    for (const QString& s : script) {
        if (s == QLatin1String("ok"))
            rig.host.boxes().answer(MsgAnswer::Ok);
        else if (s == QLatin1String("cancel"))
            rig.host.boxes().answer(MsgAnswer::Cancel);
        else if (s == QLatin1String("<cancel>"))
            rig.host.boxes().answerCancel();
        else
            rig.host.boxes().answerText(s);
    }

    rig.screen.cmdOffSet->click();
    QCOMPARE(rig.host.boxes().texts(), shown);
    // No queued answer is left over, so the boxes opened exactly as scripted.
    QCOMPARE(rig.host.boxes().pending(), 0);
    // Input boxes, wrong-code boxes (with OK and Cancel) and the other notices each carry their
    // own caption.
    for (const ShownDialog& d : rig.boxes()) {
        if (d.kind == QLatin1String("input")) {
            QCOMPARE(d.caption, QStringLiteral("Enter Password.."));
        } else if (d.text.startsWith(QLatin1String("Please"))) {
            QCOMPARE(d.caption, QStringLiteral("Password Incorrect"));
            QCOMPARE(d.buttons, MsgButtons::OkCancel);
        } else {
            QCOMPARE(d.caption, kTitle);
            QCOMPARE(d.buttons, MsgButtons::Ok);
        }
    }
    // Success sends only 26 with 1500 ns; otherwise nothing is sent and the controller keeps 1000.
    QCOMPARE(rig.host.codes(), sent ? Codes{26} : Codes{});
    if (sent) QCOMPARE(rig.words(26), (Words{1500}));
    QCOMPARE(rig.state().offTime, sent ? 1500 : 1000);

    rig.state().offTime = 2200;
    // Get asks for no code and reads 2200 back.
    rig.screen.cmdOffGet->click();
    QCOMPARE(rig.screen.cwOffTime->value(), 2200.0);
}

void tst_frmPulse::switchClickSendsAndRevertsOnFailure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fault"); // SimFault::None: accepted
    QTest::addColumn<QStringList>("messages");
    const QStringList refusedTexts{QStringLiteral("Data Value Out Of range Error"),
                                   QStringLiteral("Bad response..Acknowledgement Error")};
    const QStringList silent{QStringLiteral("Communication Error. Please Check Cable Connection. ")};
    QTest::newRow("FPS") << "CWFPS" << 35 << int(SimFault::None) << QStringList{};
    QTest::newRow("FPS refused") << "CWFPS" << 35 << int(SimFault::Status) << refusedTexts;
    QTest::newRow("FPS unanswered") << "CWFPS" << 35 << int(SimFault::NoReply) << silent;
    QTest::newRow("gate") << "OptGate" << 39 << int(SimFault::None) << QStringList{};
    QTest::newRow("gate refused") << "OptGate" << 39 << int(SimFault::Status) << refusedTexts;
}

void tst_frmPulse::switchClickSendsAndRevertsOnFailure() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, fault);
    QFETCH(QStringList, messages);
    Rig rig;
    rig.loadFresh();
    auto* sw = rig.screen.findChild<CWButton*>(name);
    QVERIFY(sw);
    // The injected fault applies to the next reply only.
    if (fault != SimFault::None)
        rig.host.sim.injectFault({SimFault::Kind(fault), SimController::OutOfRange, 1});

    // Space toggles the switch as a click would, and switching on sends 256.
    QTest::keyClick(sw, Qt::Key_Space);
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes(), Codes{code});
    QCOMPARE(rig.words(code), (Words{256}));
    QCOMPARE(rig.host.boxes().texts(), messages);
    const bool accepted = fault == SimFault::None;
    // The switch stays on only when the change is accepted; after a refusal or a lost reply it
    // goes back off.
    QCOMPARE(sw->value(), accepted);
    // A lost reply loses only the answer, because the simulator still applied the change; only a
    // refusal leaves the simulator's state as it was.
    QCOMPARE(code == 35 ? rig.state().fps : rig.state().gate, accepted || fault == SimFault::NoReply);

    if (accepted) {
        rig.host.clearLog();
        // A second press switches it off and sends 0.
        QTest::keyClick(sw, Qt::Key_Space);
        fixture::WaitIdle(rig.host.link);
        QCOMPARE(rig.words(code), (Words{0}));
        QVERIFY(!sw->value());
    }
}

void tst_frmPulse::refusedTypingIsExplained_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("rate, text") << "cwRepRate"
                                << "fast"
                                << "Invalid Input for Repetition Rate. Enter Numeric value" << kTitle;
    // 600000 lies beyond what the entry itself takes and is refused on Return, unlike 200001 in
    // rateSet, which reaches Set's check.
    QTest::newRow("rate, beyond the entry") << "cwRepRate"
                                            << "600000"
                                            << "Repetition Rate should be in the range 10 Hz to 200 kHz"
                                            << "Error !";
    QTest::newRow("energy, text") << "cwEnergy"
                                  << "x"
                                  << "Invalid Input for Pulse Energy. Enter Numeric value" << kTitle;
    QTest::newRow("energy, 100.1") << "cwEnergy"
                                   << "100.1"
                                   << "Pulse Energy should be in the range 0 % to 100 %"
                                   << "Error !";
    // Off time takes 0 to 10000 ns, and values just outside on either side are refused.
    QTest::newRow("off time, 10001") << "cwOffTime"
                                     << "10001"
                                     << "QSW OffTime should be in the range 0 ns to 10000 ns"
                                     << "Error !";
    QTest::newRow("off time, negative") << "cwOffTime"
                                        << "-5"
                                        << "QSW OffTime should be in the range 0 ns to 10000 ns"
                                        << "Error !";
}

void tst_frmPulse::refusedTypingIsExplained() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Rig rig;
    rig.loadFresh();
    auto* e = rig.screen.findChild<CWNumEdit*>(entry);
    QVERIFY(e);
    const double before = e->value();
    rig.type(e, typed);
    QCOMPARE(rig.host.boxes().texts(), QStringList{message});
    QCOMPARE(rig.boxes().first().caption, caption);
    // A refused entry keeps its previous value and nothing is sent.
    QCOMPARE(e->value(), before);
    QCOMPARE(rig.host.codes(), Codes{});
}

void tst_frmPulse::programValuesOutsideTheFieldAreNeverSent() {
    // A controller may report values the fields do not take; SET must not pass them on.
    Rig rig;
    // Read at load, 6553 puts 655.3 in the entry, and Set checks it against the range and refuses.
    rig.state().energy = 6553; // 655.3 %
    rig.loadFresh();
    rig.screen.cmdEnerSet->click();
    QCOMPARE(rig.host.codes(), Codes{});
    QCOMPARE(rig.host.boxes().texts(),
             QStringList{QStringLiteral("Pulse Energy should be in the range 0 % to 100 %")});

    rig.host.clearLog();
    // A value set by the program is not typed, and Set still refuses 65535.
    rig.screen.cwOffTime->setValue(65535);
    rig.screen.cmdOffSet->click();
    QCOMPARE(rig.host.codes(), Codes{});
    QCOMPARE(rig.host.boxes().texts(),
             QStringList{QStringLiteral("QSW OffTime should be in the range 0 ns to 10000 ns")});
}

void tst_frmPulse::closingStopsTheTimer() {
    Rig rig;
    rig.loadFresh();
    QVERIFY(rig.screen.Timer1->isActive());
    rig.screen.close();
    QVERIFY(!rig.screen.Timer1->isActive());
}

void tst_frmPulse::lateRepliesLeaveTheThreadFreeInOrder() {
    Rig rig;
    rig.loadFresh();
    rig.state().repRate = 4321;
    // Every reply comes late, so the click's handler is still waiting when control returns to the
    // test.
    rig.host.sim.injectFault({SimFault::Late, 15, 1000000});
    // watch.ticks must be above zero at the end, which shows that the thread ran while the handler
    // waited.
    fixture::ThreadWatch watch;

    rig.screen.optExt->click();
    // The click's handler waits for its reply; the thread goes on.
    QVERIFY(rig.host.link.handlerLive());
    QCOMPARE(rig.host.codes(), Codes{38});
    // A tick meanwhile sends nothing now and comes back once the handler is done.
    QMetaObject::invokeMethod(rig.screen.Timer1, "timeout");
    QCOMPARE(rig.host.codes(), Codes{38});
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The tick's 40 comes only after the click's 38 and 25, and QTRY_COMPARE waits for it.
    QTRY_COMPARE(rig.host.codes(), (Codes{38, 25, 40}));
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(watch.ticks > 0);
    // The late replies still land: the rate 4321 is shown and External stays selected.
    QCOMPARE(rig.screen.cwRepRate->value(), 4321.0);
    QVERIFY(rig.screen.optExt->isChecked());
    QVERIFY(rig.boxes().isEmpty());
}

void tst_frmPulse::closedWhileWaitingSendsNothingMore() {
    Rig rig;
    rig.loadFresh();
    rig.host.sim.injectFault({SimFault::Late, 15, 1000000});
    rig.screen.optExt->click();
    QCOMPARE(rig.host.codes(), Codes{38});
    rig.screen.close();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The rate read that would have followed is never sent.
    QCOMPARE(rig.host.codes(), Codes{38});
    // The entry keeps the 10000 read at load, and no box appears.
    QCOMPARE(rig.screen.cwRepRate->value(), 10000.0);
    QVERIFY(rig.boxes().isEmpty());
}

QTEST_MAIN(tst_frmPulse)
#include "tst_frmPulse.moc"
