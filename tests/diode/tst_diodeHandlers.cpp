// The screens of this folder against a controller whose replies come late, so
// every handler really waits: the click returns at once and the thread keeps
// answering, the frames are those of prompt replies, and a screen closed or
// deleted while its handler waits sends nothing more.

#include "diode/frmChiller.h"
#include "diode/frmCrysTemp.h"
#include "diode/frmDiode.h"
#include "diode/frmDiodeScreen.h"
#include "diode/frmSetup.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Longer than any gap a loaded machine leaves between two 5 ms ticks, so one
// exchange waited for on the thread shows.
constexpr int kLateMs = 200;

struct Case {
    const char* name;
    std::function<ScreenBase*(TestHost&)> make;
    std::function<void(ScreenBase*)> act;
};

template <class S> std::function<ScreenBase*(TestHost&)> make() {
    return [](TestHost& host) -> ScreenBase* {
        auto* s = new S(host);
        host.addScreen(s);
        return s;
    };
}
template <class S> std::function<void(ScreenBase*)> click(QPushButton* S::*button) {
    return [button](ScreenBase* s) { (static_cast<S*>(s)->*button)->click(); };
}

const QList<Case>& cases() {
    static const QList<Case> all = {
        {"diode panel: GET", make<frmDiode>(), click(&frmDiode::cmdDioGet)},
        {"diode screen: Refresh", make<frmDiodeScreen>(), click(&frmDiodeScreen::cmdRefresh)},
        {"diode screen: temperature Set", make<frmDiodeScreen>(), click(&frmDiodeScreen::cmdsetemp)},
        {"set-up: load", make<frmSetup>(), [](ScreenBase* s) { s->load(); }},
        {"set-up: diode Get", make<frmSetup>(), click(&frmSetup::cmdDioGet)},
        {"chiller: Set", make<frmChiller>(), click(&frmChiller::cmdSet)},
        {"crystal: a choice", make<frmCrysTemp>(), click(&frmCrysTemp::optSHG)},
    };
    return all;
}

struct Run {
    TestHost host;
    ScreenBase* screen;
    explicit Run(const Case& c, bool late) {
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
        host.link.setTimeoutMs(1500);
        if (late) host.sim.injectFault({SimFault::Late, kLateMs, 1000000});
        screen = c.make(host);
        screen->show();
        // Painted before the clock starts: a first paint is no wait for the line.
        if (!QTest::qWaitForWindowExposed(screen)) qWarning("The screen was not shown");
    }
    ~Run() { delete screen; }
};

// The frames the action sends when every reply comes at once.
QList<QByteArray> promptFrames(const Case& c) {
    Run r(c, false);
    c.act(r.screen);
    fixture::WaitIdle(r.host.link);
    return r.host.sim.receivedFrames();
}

} // namespace

class tst_diodeHandlers : public QObject {
    Q_OBJECT
private slots:
    void theThreadStaysFreeAndTheFramesStay_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void theThreadStaysFreeAndTheFramesStay() {
        QFETCH(int, index);
        const Case& c = cases()[index];
        const QList<QByteArray> expected = promptFrames(c);
        QVERIFY(expected.size() >= 2);

        Run r(c, true);
        fixture::ThreadWatch watch;
        c.act(r.screen);
        // Back from the click with the first reply still to come.
        QVERIFY(r.host.link.handlerLive());
        QVERIFY(fixture::WaitIdle(r.host.link));
        QVERIFY2(watch.longestMs < kLateMs - 50, qPrintable(QString::number(watch.longestMs)));
        QCOMPARE(r.host.sim.receivedFrames(), expected);
        QVERIFY(r.host.boxes().shown().isEmpty());
    }

    void aScreenGoneMidwaySendsNothingMore_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("deleted");
        for (int i = 0; i < cases().size(); ++i) {
            QTest::addRow("%s, closed", cases()[i].name) << i << false;
            QTest::addRow("%s, deleted", cases()[i].name) << i << true;
        }
    }
    void aScreenGoneMidwaySendsNothingMore() {
        QFETCH(int, index);
        QFETCH(bool, deleted);
        const Case& c = cases()[index];
        const QList<QByteArray> expected = promptFrames(c);

        Run r(c, true);
        c.act(r.screen);
        QCOMPARE(r.host.sim.receivedFrames(), expected.mid(0, 1));
        if (deleted) {
            delete r.screen;
            r.screen = nullptr;
        } else {
            r.screen->close();
        }
        QVERIFY(fixture::WaitIdle(r.host.link));
        QTest::qWait(2 * kLateMs);
        QCOMPARE(r.host.sim.receivedFrames(), expected.mid(0, 1));
        QVERIFY(r.host.boxes().shown().isEmpty());
    }
};

QTEST_MAIN(tst_diodeHandlers)
#include "tst_diodeHandlers.moc"
