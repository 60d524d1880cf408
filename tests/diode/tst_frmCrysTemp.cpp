// The crystal temperature screen against the simulated controller: which
// crystals are offered, what a choice reads, SET with and without the access
// code, and that a failed read never leaves one crystal's value under another's name.

#include "diode/frmCrysTemp.h"
#include "link/MemoryMap.h"
#include "platform/CWSlide.h"
#include "platform/frmpassword.h"
#include "tests/diode/DiodeRig.h"
#include "tests/fixture/RunHandler.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

using Rig = DiodeRig<frmCrysTemp>;

// Answers the access-code dialog once it is up: types the code and presses OK,
// or presses Cancel when the code is empty. Records the codes sent before it.
void answerAccessCode(Rig& rig, const QString& code, Codes* sentBefore, bool* asked) {
    // A timer polls every 5 ms because clicking SET opens a modal dialog whose own event loop
    // holds the click. The poll runs inside that loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // rig is captured by reference and the out-pointers by value. All of them must outlive the
    // dialog, which they do because the caller is still inside the click.
    QObject::connect(poll, &QTimer::timeout, poll, [=, &rig] {
        auto* dlg = qobject_cast<frmpassword*>(QApplication::activeModalWidget());
        if (!dlg) return;
        *asked = true;
        *sentBefore = rig.codes();
        if (code.isEmpty()) {
            dlg->cmdCancel->click();
        } else {
            dlg->txtPassword->setText(code);
            dlg->cmdOK->click();
        }
        // The poll answers once, then removes itself.
        poll->deleteLater();
    });
    poll->start();
    // If no dialog ever shows, the poll is removed after 3 s. The single shot uses the poll as its
    // context, so it is dropped if the poll went first.
    QTimer::singleShot(3000, poll, &QObject::deleteLater);
}

} // namespace

class tst_frmCrysTemp : public QObject {
    Q_OBJECT
private slots:
    void optionsFollowTheOptionWord_data();
    void optionsFollowTheOptionWord();
    void failedOptionReadKeepsTheDesign();
    void choiceShowsItsSettingAndReading_data();
    void choiceShowsItsSettingAndReading();
    void setHarmonicSendsTheWholeTable();
    void setBehindTheAccessCode_data();
    void setBehindTheAccessCode();
    void failedReadAfterAChoiceShowsNoOldValue();
    void destroyingWhileTypingSendsNothing();
};

void tst_frmCrysTemp::optionsFollowTheOptionWord_data() {
    QTest::addColumn<int>("lowByte");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("252: all six") << 252 << QStringList{"optCrysTemp", "optSHG", "optTHG",
                                                        "opt4HG",      "opt5HG", "optQSW"};
    QTest::newRow("132: SHG and laser crystal") << 132 << QStringList{"optCrysTemp", "optSHG"};
    // Bit 7 is the laser crystal, bit 6 the Q-switch.
    QTest::newRow("bit 6 alone") << 0x40 << QStringList{"optQSW"};
    QTest::newRow("bit 7 alone") << 0x80 << QStringList{"optCrysTemp"};
}

// The option word is read from Mem::ErrorEnable with its high byte set to 0xF0, so only the low
// byte decides. Row 132 is 0x84: bit 7 gives the laser crystal and bit 2 gives SHG.
void tst_frmCrysTemp::optionsFollowTheOptionWord() {
    QFETCH(int, lowByte);
    QFETCH(QStringList, shown);
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::ErrorEnable, quint16(0xF000 | lowByte));
    rig.screen.load();
    // Load reads the option word, then the two tables.
    QCOMPARE(rig.codes(), (Codes{127, 124, 125}));
    // The words sent with 127 are the same for every row, so the request does not depend on the
    // option word.
    QCOMPARE(rig.words(127), (Words{252, 256}));
    QStringList visible;
    for (const char* name : {"optCrysTemp", "optSHG", "optTHG", "opt4HG", "opt5HG", "optQSW"})
        if (!rig.screen.findChild<QPushButton*>(QLatin1String(name))->isHidden())
            visible << QLatin1String(name);
    QCOMPARE(visible, shown);
    // Before any choice there is nothing to read or set, so SET and GET are hidden and no
    // selection or reading is shown.
    QVERIFY(rig.screen.cmdSet->isHidden() && rig.screen.cmdGet->isHidden());
    QCOMPARE(rig.screen.selection(), QString());
    QCOMPARE(rig.screen.txtMeatemp->text(), QString());
}

// With no reply to the option read, load stops after the box and reads no table. The buttons keep
// their designed visibility, with SET and GET shown rather than hidden.
void tst_frmCrysTemp::failedOptionReadKeepsTheDesign() {
    Rig rig;
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.load();
    QCOMPARE(rig.codes(), Codes{127});
    QVERIFY(rig.screen.optQSW->isHidden());
    QVERIFY(!rig.screen.optSHG->isHidden() && !rig.screen.optCrysTemp->isHidden());
    QVERIFY(!rig.screen.cmdSet->isHidden() && !rig.screen.cmdGet->isHidden());
}

void tst_frmCrysTemp::choiceShowsItsSettingAndReading_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<double>("setting");
    QTest::addColumn<QString>("reading");
    QTest::newRow("THG") << "optTHG"
                         << "THG" << 38.0 << "60.3";
    QTest::newRow("QSW") << "optQSW"
                         << "QSW" << 31.0 << "70.7";
    QTest::newRow("laser crystal") << "optCrysTemp"
                                   << "laser crystal" << 30.0 << "60.6";
}

// Each choice maps to one index in both tables. THG uses 3 (380 gives 38.0, 603 gives "60.3"), the
// laser crystal uses 6 and QSW uses 7.
void tst_frmCrysTemp::choiceShowsItsSettingAndReading() {
    QFETCH(QString, option);
    QFETCH(QString, selection);
    QFETCH(double, setting);
    QFETCH(QString, reading);
    Rig rig;
    rig.loadFresh();
    rig.state().tempSettings = {250, 220, 400, 380, 0, 0, 300, 310};
    rig.state().temperatures = {100, 200, 302, 603, 0, 0, 606, 707};
    rig.screen.findChild<QPushButton*>(option)->click();
    QCOMPARE(rig.codes(), (Codes{124, 125}));
    QCOMPARE(rig.screen.selection(), selection);
    QCOMPARE(rig.screen.cwnumSeTemp->value(), setting);
    QCOMPARE(rig.screen.CWSlide1->value(), setting);
    QCOMPARE(rig.screen.txtMeatemp->text(), reading);
    QCOMPARE(rig.screen.CWSlide2->value(), reading.toDouble());
    QVERIFY(!rig.screen.cmdSet->isHidden() && !rig.screen.cmdGet->isHidden());
    QVERIFY(rig.screen.findChild<QPushButton*>(option)->isChecked());

    rig.host.clearLog();
    // GET repeats the same pair of reads for the current choice.
    rig.screen.cmdGet->click();
    QCOMPARE(rig.codes(), (Codes{124, 125}));
}

// The table is changed after the choice, and Set reads it again (124) before writing. It sends all
// eight words with only SHG's index 2 replaced: 45.2 becomes 452.
void tst_frmCrysTemp::setHarmonicSendsTheWholeTable() {
    Rig rig;
    rig.loadFresh();
    rig.screen.optSHG->click();
    rig.state().tempSettings = {250, 220, 400, 380, 0, 0, 300, 310};
    rig.host.clearLog();
    Rig::type(rig.screen.cwnumSeTemp, QStringLiteral("45.2"));
    rig.screen.cmdSet->click();
    QCOMPARE(rig.codes(), (Codes{124, 123}));
    QCOMPARE(rig.words(123), (Words{250, 220, 452, 380, 0, 0, 300, 310}));
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmCrysTemp::setBehindTheAccessCode_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code"); // "" presses Cancel
    QTest::newRow("QSW, right code") << "optQSW" << 7 << "zeb";
    QTest::newRow("QSW, cancel") << "optQSW" << 7 << "";
    QTest::newRow("laser crystal, right code") << "optCrysTemp" << 6 << "zeb";
    QTest::newRow("laser crystal, cancel") << "optCrysTemp" << 6 << "";
}

// Setting QSW or the laser crystal asks for the access code, and the poll answers it while the
// click is still running.
void tst_frmCrysTemp::setBehindTheAccessCode() {
    QFETCH(QString, option);
    QFETCH(int, index);
    QFETCH(QString, code);
    Rig rig;
    rig.loadFresh();
    rig.screen.findChild<QPushButton*>(option)->click();
    rig.host.clearLog();
    Rig::type(rig.screen.cwnumSeTemp, QStringLiteral("33.3"));

    Codes before;
    bool asked = false;
    answerAccessCode(rig, code, &before, &asked);
    rig.screen.cmdSet->click();
    QVERIFY(asked);
    QCOMPARE(before, Codes{124}); // the table is read before the code is asked
    if (code.isEmpty()) {
        // Cancel leaves only the read; no write follows.
        QCOMPARE(rig.codes(), Codes{124});
        return;
    }
    QCOMPARE(rig.codes(), (Codes{124, 123}));
    // 33.3 becomes 333 at the chosen index: 7 for QSW, 6 for the laser crystal.
    QCOMPARE(rig.words(123)[index], quint16(333));
    QCOMPARE(rig.state().tempSettings[index], 333);
}

void tst_frmCrysTemp::failedReadAfterAChoiceShowsNoOldValue() {
    Rig rig;
    rig.loadFresh();
    rig.state().tempSettings = {250, 220, 400, 380, 0, 0, 300, 310};
    rig.screen.optSHG->click();
    // SHG's index 2 holds 400, which shows as 40.0 before THG is chosen.
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 40.0);

    // The reads for THG fail: nothing of SHG may stand under THG's name.
    rig.host.clearLog();
    // NoReply hits the first read of THG's choice, so its second read is never sent.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.optTHG->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.codes(), Codes{124});
    QCOMPARE(rig.screen.selection(), QStringLiteral("THG"));
    // The entry is emptied and disabled, so none of SHG's value stands under THG.
    QCOMPARE(rig.screen.cwnumSeTemp->text(), QString());
    QVERIFY(!rig.screen.cwnumSeTemp->isEnabled());
    QCOMPARE(rig.screen.txtMeatemp->text(), QString());

    // SET would write SHG's 40 into THG's entry: it is refused, nothing is sent.
    rig.host.clearLog();
    rig.screen.cmdSet->click();
    QCOMPARE(rig.codes(), Codes{});
    QCOMPARE(rig.texts(),
             QStringList{QStringLiteral(
                 "The temperature setting of THG has not been read. Press GET to read it, then set it.")});
    // THG's entry at index 3 stays 380 on the controller.
    QCOMPARE(rig.state().tempSettings[3], 380);

    // GET reads it; SET then writes THG's own value back unchanged.
    rig.host.clearLog();
    rig.screen.cmdGet->click();
    // GET's reads fill the entry with 38.0 and enable it again.
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 38.0);
    QVERIFY(rig.screen.cwnumSeTemp->isEnabled());
    rig.screen.cmdSet->click();
    QCOMPARE(rig.codes(), (Codes{124, 125, 124, 123}));
    // The table goes back word for word.
    QCOMPARE(rig.words(123), (Words{250, 220, 400, 380, 0, 0, 300, 310}));

    // A failed reading alone leaves the setting and shows no stale reading.
    rig.host.clearLog();
    // The zero-length Late fault lets the table read through, and NoReply hits the reading. 4HG,
    // at index 4 with 0, shows 0.0 and an empty reading.
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.opt4HG->click();
    QCOMPARE(rig.screen.cwnumSeTemp->value(), 0.0);
    QVERIFY(rig.screen.cwnumSeTemp->isEnabled());
    QCOMPARE(rig.screen.txtMeatemp->text(), QString());
}

// A screen deleted while its entry holds uncommitted text must send no code and show no box. The
// host is declared first, so it outlives the screen.
void tst_frmCrysTemp::destroyingWhileTypingSendsNothing() {
    TestHost host;
    auto* screen = new frmCrysTemp(host);
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    screen->cwnumSeTemp->lineEdit()->setFocus();
    screen->cwnumSeTemp->lineEdit()->setText(QStringLiteral("95"));
    delete screen;
    QCOMPARE(host.codes(), Codes{});
    QVERIFY(host.boxes().shown().isEmpty());
}

QTEST_MAIN(tst_frmCrysTemp)
#include "tst_frmCrysTemp.moc"
