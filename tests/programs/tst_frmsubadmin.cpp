// The sub-administrator screen against the simulated controller: the load
// order, the access code before each write, the input switches written with the
// controller's own option byte, and nothing sent when that byte cannot be read.

#include "link/FrameCodec.h"
#include "motion/FpsTableFrame.h"
#include "platform/CWButton.h"
#include "platform/frmpassword.h"
#include "programs/frmsubadmin.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
using Words = QVector<quint16>;
using Frame = QPair<int, Words>;
using Frames = QList<Frame>;
using Codes = QList<int>;

Frames framesOf(const TestHost& host) {
    Frames out;
    for (const QByteArray& chars : host.sim.receivedFrames()) {
        const auto f = DecodeFrame(chars);
        out.append(f ? Frame{f->code, f->words} : Frame{-1, {}});
    }
    return out;
}

// Answers the next access-code dialog with `code`, or cancels it when empty.
void answerAccessCode(const QString& code) {
    QTimer::singleShot(0, [code] {
        auto* dlg = qobject_cast<AccessCodeDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        if (code.isEmpty()) {
            dlg->cmdCancel->click();
            return;
        }
        dlg->txtPassword->setText(code);
        dlg->cmdOK->click();
        // A wrong code leaves the dialog open after its message: cancel then.
        QTimer::singleShot(0, [] {
            if (auto* again = qobject_cast<AccessCodeDialog*>(QApplication::activeModalWidget()))
                again->cmdCancel->click();
        });
    });
}

struct Rig {
    TestHost host;
    frmsubadmin screen{host};
    Rig() {
        host.sim.setNoise(false);
        host.role = QStringLiteral("subadmin");
    }
    void loadFresh() {
        screen.load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
};
} // namespace

class tst_frmsubadmin : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void loadOrder();
    void errorEnables_data();
    void errorEnables();
    void inputSwitches_data();
    void inputSwitches();
    void failedReadOfTheOptionsSendsNothing();
    void switchesNeverReadAreNotWritten_data();
    void switchesNeverReadAreNotWritten();
};

void tst_frmsubadmin::controls() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Sub Setting"));
    for (int bit : {0, 7, 12, 15})
        QVERIFY(rig.screen.findChild<CWButton*>(QStringLiteral("CWButton_%1").arg(bit)));
    QVERIFY(!rig.screen.findChild<CWButton*>(QStringLiteral("CWButton_8")));
    for (const char* name : {"CWRise_0", "CWRise_1", "CWRise_2", "cmdGetErr", "cmdSetErr", "cmdRiseGet",
                             "cmdRiseSet", "FrameFPS", "Frequency1", "CheckFreq_7", "Text9_9", "cmdsend"})
        QVERIFY2(rig.screen.findChild<QWidget*>(QLatin1String(name)), name);
    QStringList labels;
    for (QLabel* l : rig.screen.findChildren<QLabel*>())
        labels << l->text();
    // The first two inputs carry swapped labels on this screen, in the order of their switches.
    QVERIFY(labels.indexOf("External Gate") < labels.indexOf("External Sync"));
    QVERIFY(labels.contains("Flow # 1"));
    QCOMPARE(rig.screen.lblNote->text(),
             QStringLiteral("Important Note: please use the \"Get\" Command before any changes!"));
}

void tst_frmsubadmin::loadOrder() {
    Rig rig;
    rig.host.sim.setMemoryWord(1028, 4);
    rig.host.sim.setMemoryWord(238, 0x0105);
    rig.screen.load();
    const Frames frames = framesOf(rig.host);
    QCOMPARE(frames.first(), Frame(127, (Words{252, 256})));
    QCOMPARE(rig.host.codes(), (Codes{127, 127, 126, 127, 88, 89, 127, 127}));
    QCOMPARE(frames.at(6), Frame(127, (Words{238, 256})));
    QCOMPARE(frames.last(), Frame(127, (Words{1144, 256})));
    QCOMPARE(rig.screen.OptionByte, 1);
    QVERIFY(rig.screen.CWRise[0]->value());
    QVERIFY(!rig.screen.CWRise[1]->value());
    QVERIFY(rig.screen.CWRise[2]->value());
    QVERIFY(rig.screen.fps->Frequency[3]->isChecked());
}

void tst_frmsubadmin::errorEnables_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<Frames>("frames");
    QTest::newRow("right code") << "brisk" << Frames{{126, {252, 0x8000}}};
    QTest::newRow("wrong code") << "zeb" << Frames{};
    QTest::newRow("cancelled") << "" << Frames{};
}

void tst_frmsubadmin::errorEnables() {
    QFETCH(QString, code);
    QFETCH(Frames, frames);
    Rig rig;
    rig.host.sim.setMemoryWord(252, 0x00C3);
    rig.loadFresh();
    QVERIFY(rig.screen.CWButtons[0]->value());
    QVERIFY(rig.screen.CWButtons[7]->value());
    QVERIFY(!rig.screen.CWButtons[15]->value());
    for (CWButton* sw : rig.screen.CWButtons)
        if (sw) sw->setValue(false);
    rig.screen.CWButtons[15]->setValue(true);
    answerAccessCode(code);
    rig.screen.cmdSetErr->click();
    QCOMPARE(framesOf(rig.host), frames);
}

void tst_frmsubadmin::inputSwitches_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<Frames>("frames");
    QTest::newRow("right code") << "brisk" << Frames{{127, {238, 256}}, {126, {238, 0x2101}}};
    QTest::newRow("wrong code") << "zeb" << Frames{};
}

void tst_frmsubadmin::inputSwitches() {
    QFETCH(QString, code);
    QFETCH(Frames, frames);
    Rig rig;
    rig.host.sim.setMemoryWord(238, 0x0105);
    rig.loadFresh();
    // Another program changed the option switches since the screen read them:
    // they go back as the controller has them now.
    rig.host.sim.setMemoryWord(238, 0x2105);
    rig.screen.CWRise[2]->setValue(false);
    answerAccessCode(code);
    rig.screen.cmdRiseSet->click();
    QCOMPARE(framesOf(rig.host), frames);
}

void tst_frmsubadmin::failedReadOfTheOptionsSendsNothing() {
    Rig rig;
    rig.host.sim.setMemoryWord(238, 0x2105);
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.screen.cmdRiseGet->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.screen.OptionByte, 0);
    rig.host.clearLog();
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    answerAccessCode("brisk");
    rig.screen.cmdRiseSet->click();
    fixture::WaitIdle(rig.host.link);
    // The option bits are not cleared: nothing is written.
    QCOMPARE(rig.host.codes(), Codes{127});
    QCOMPARE(rig.host.sim.memoryWord(238), quint16(0x2105));
}

void tst_frmsubadmin::switchesNeverReadAreNotWritten_data() {
    QTest::addColumn<bool>("errors"); // the error enables, else the input switches
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("what");
    QTest::newRow("error enables") << true << 252 << "error enables";
    QTest::newRow("input switches") << false << 238 << "input switches";
}

void tst_frmsubadmin::switchesNeverReadAreNotWritten() {
    QFETCH(bool, errors);
    QFETCH(int, address);
    QFETCH(QString, what);
    // The answer of the row before may still wait for a dialog: let it find none.
    QCoreApplication::processEvents();
    Rig rig;
    rig.host.sim.setMemoryWord(address, errors ? 0x00C3 : 0x2105);
    QPushButton* get = errors ? rig.screen.cmdGetErr : rig.screen.cmdRiseGet;
    QPushButton* set = errors ? rig.screen.cmdSetErr : rig.screen.cmdRiseSet;
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    get->click();
    fixture::WaitIdle(rig.host.link);
    rig.host.clearLog();
    // Set reads the switches first and sends nothing, not even the access-code question.
    set->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(framesOf(rig.host), (Frames{{127, {quint16(address), 256}}}));
    QCOMPARE(rig.host.dialogsImpl.texts(),
             QStringList{"The " + what +
                         " had not been read. They now show the controller's settings: change them and "
                         "press Set again."});
    // Now known, Set asks for the code and writes them as they show.
    rig.host.clearLog();
    answerAccessCode("brisk");
    set->click();
    fixture::WaitIdle(rig.host.link);
    QVERIFY(!framesOf(rig.host).isEmpty());
    QCOMPARE(framesOf(rig.host).last(),
             Frame(126, (Words{quint16(address), quint16(errors ? 0x00C3 : 0x2105)})));
}

QTEST_MAIN(tst_frmsubadmin)
#include "tst_frmsubadmin.moc"
