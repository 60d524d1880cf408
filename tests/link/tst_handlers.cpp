// The handler queue on an in-process controller whose replies come late, so
// every handler really waits: order, ticks, closed screens, the held clicks;
// and a closed screen's owed reply on the real serial path.

#include "link/ModComm.h"
#include "platform/InputGate.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScreenHost.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {
// A screen whose handlers set command 9 to the given words, one exchange each.
class Screen : public ScreenBase {
public:
    explicit Screen(ScreenHost& h) : ScreenBase(h) {
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setObjectName(QStringLiteral("cmdGo"));
        button->resize(80, 30);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this] { handle(&Screen::setWords, clickWords); });
        timer = new QTimer(this);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            if (!linkFree()) return;
            ++ticks;
            handle(&Screen::setWords, QVector<qint64>{7});
        });
        resize(200, 100);
    }
    QCoro::Task<> setWords(QVector<qint64> words) {
        log << QStringLiteral("start %1").arg(words.value(0));
        for (qint64 w : words)
            co_await comm().set(9, w);
        log << QStringLiteral("end %1").arg(words.value(0));
    }
    // One exchange, then a handler started from here (a control it set), then another.
    QCoro::Task<> setThenNest(qint64 first, qint64 nestedFirst, qint64 last) {
        co_await comm().set(9, first);
        handle(&Screen::setWords, QVector<qint64>{nestedFirst, nestedFirst + 1});
        co_await comm().set(9, last);
    }
    // The same with a pause between the exchanges, when no exchange is open.
    QCoro::Task<> setSlowly(QVector<qint64> words) {
        for (qint64 w : words) {
            co_await comm().set(9, w);
            co_await comm().sleep(10);
        }
    }
    QPushButton* button;
    QTimer* timer;
    QVector<qint64> clickWords{300};
    QStringList log;
    int ticks = 0;
};

QList<int> currents(const TestHost& host) {
    QList<int> out;
    for (const QByteArray& f : host.sim.receivedFrames())
        if (const auto d = DecodeFrame(f); d && d->code == 9) out << d->words.value(0);
    return out;
}
} // namespace

class tst_handlers : public QObject {
    Q_OBJECT
private slots:
    void init() {
        host = std::make_unique<TestHost>();
        host->link.setTimeoutMs(1500);
        // Every reply takes 15 ms: each exchange is a real wait.
        host->sim.injectFault({SimFault::Late, 15, 1000000});
    }
    void cleanup() { host.reset(); }

    // A handler started while another waits runs after it, whole; their
    // frames never interleave, and a click held meanwhile follows them.
    void handlersRunOneAtATimeInOrder() {
        Screen s(*host);
        InputGate gate(host->link);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.handle(&Screen::setWords, QVector<qint64>{100, 101, 102});
        QVERIFY(host->link.handlerLive());
        s.handle(&Screen::setWords, QVector<qint64>{200, 201});
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCOMPARE(gate.held(), 2); // press and release wait their turn
        QVERIFY(fixture::WaitIdle(host->link));
        QTRY_COMPARE(s.log.size(), 6);
        QCOMPARE(s.log,
                 QStringList({"start 100", "end 100", "start 200", "end 200", "start 300", "end 300"}));
        QCOMPARE(currents(*host), QList<int>({100, 101, 102, 200, 201, 300}));
    }

    // A handler started by the running handler's own code (a control it
    // changed) runs there, before the rest of the one that started it.
    void handlerStartedInsideAnotherRunsFirst() {
        Screen s(*host);
        QStringList order;
        struct Nest {
            static QCoro::Task<> outer(Screen* s) {
                co_await s->comm().set(9, 1);
                s->handle(&Screen::setWords, QVector<qint64>{50, 51});
                co_await s->comm().set(9, 2);
            }
        };
        host->link.run(&s, [&s] { return Nest::outer(&s); });
        QVERIFY(fixture::WaitIdle(host->link));
        QCOMPARE(currents(*host), QList<int>({1, 50, 51, 2}));

        // Two started one after the other, both waiting at once: the first
        // runs whole, then the second, then the rest of the one that started them.
        struct Two {
            static QCoro::Task<> outer(Screen* s) {
                s->handle(&Screen::setWords, QVector<qint64>{60, 61});
                s->handle(&Screen::setWords, QVector<qint64>{70, 71});
                co_await s->comm().set(9, 3);
            }
        };
        host->sim.clearLog();
        host->link.run(&s, [&s] { return Two::outer(&s); });
        QVERIFY(fixture::WaitIdle(host->link, 5000));
        QCOMPARE(currents(*host), QList<int>({60, 61, 70, 71, 3}));

        // A handler started deep inside the first branch, after the second
        // branch began waiting, still belongs to the first branch.
        struct Deep {
            static QCoro::Task<> outer(Screen* s) {
                s->handle(&Screen::setThenNest, qint64(80), qint64(85), qint64(81));
                s->handle(&Screen::setWords, QVector<qint64>{90, 91});
                co_await s->comm().set(9, 4);
            }
        };
        host->sim.clearLog();
        host->link.run(&s, [&s] { return Deep::outer(&s); });
        QVERIFY(fixture::WaitIdle(host->link, 5000));
        QCOMPARE(currents(*host), QList<int>({80, 85, 86, 81, 90, 91, 4}));
    }

    // A tick that finds a handler running or waiting is skipped.
    void ticksSkipWhileAHandlerWaits() {
        Screen s(*host);
        s.handle(&Screen::setSlowly, QVector<qint64>(12, 5)); // 12 exchanges and pauses, about 300 ms
        s.timer->start();
        QTest::qWait(150);
        QCOMPARE(s.ticks, 0);
        QVERIFY(!currents(*host).contains(7));
        QVERIFY(fixture::WaitIdle(host->link));
        QTRY_VERIFY(s.ticks > 0);
        s.timer->stop();
        QVERIFY(fixture::WaitIdle(host->link));
        // The ticks' frames come after the handler's, never among them.
        const QList<int> c = currents(*host);
        QCOMPARE(c.mid(0, 12), QList<int>(12, 5));
        QVERIFY(!c.mid(12).contains(5));
    }

    // A tick that came due while a handler ran comes back once, as soon as the
    // link is free: not lost, and not once per missed period.
    void aSkippedTickComesBackOnceWhenFree() {
        Screen s(*host);
        s.timer->setInterval(1000);
        s.handle(&Screen::setSlowly, QVector<qint64>(6, 5)); // about 150 ms
        s.timer->start();
        QMetaObject::invokeMethod(s.timer, "timeout");
        QMetaObject::invokeMethod(s.timer, "timeout");
        QCOMPARE(s.ticks, 0);
        QVERIFY(fixture::WaitIdle(host->link));
        QTRY_COMPARE_WITH_TIMEOUT(s.ticks, 1, 500);
        QVERIFY(fixture::WaitIdle(host->link));
        QTest::qWait(100);
        QCOMPARE(s.ticks, 1);
        QCOMPARE(currents(*host).count(7), 1);
    }

    // A screen closed, or deleted, while its handler awaits a reply: the
    // handler ends at that await, nothing more is sent for it, and the
    // exchange it left counts as failed, not as the one before it.
    void closedScreenEndsItsHandler_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closed") << false;
        QTest::newRow("deleted") << true;
    }
    void closedScreenEndsItsHandler() {
        QFETCH(bool, deleted);
        auto* s = new Screen(*host);
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        s->handle(&Screen::setWords, QVector<qint64>{0});
        QVERIFY(fixture::WaitIdle(host->link));
        QVERIFY(host->link.CommOk());
        s->handle(&Screen::setWords, QVector<qint64>{1, 2, 3});
        QCOMPARE(currents(*host), QList<int>({0, 1}));
        if (deleted)
            delete s;
        else
            s->close();
        QVERIFY(fixture::WaitIdle(host->link));
        QVERIFY(!host->link.CommOk());
        QTest::qWait(60);
        QCOMPARE(currents(*host), QList<int>({0, 1}));
        if (!deleted) {
            QCOMPARE(s->log, QStringList({"start 0", "end 0", "start 1"}));
            delete s;
        }
        // The link serves the next handler as before.
        Screen next(*host);
        next.handle(&Screen::setWords, QVector<qint64>{9});
        QVERIFY(fixture::WaitIdle(host->link));
        QCOMPARE(next.log, QStringList({"start 9", "end 9"}));
    }

    // On the real serial path, a screen closed while its frame goes out: the
    // reply still comes, and is taken off the line for it, so the next
    // exchanges read their own replies.
    void aReplyOwedToAClosedScreenIsTakenOffTheLine() {
        if (QStringLiteral(LASER_SIM).isEmpty()) QSKIP("laser-sim is not built here");
        QProcess sim;
        sim.start(QStringLiteral(LASER_SIM), {QStringLiteral("--pace")});
        QVERIFY(sim.waitForStarted() && sim.waitForReadyRead(5000));
        const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
        host->link.setPort(std::make_unique<QSerialPortAdapter>(pty));
        QVERIFY(host->link.port()->open());
        for (int round = 0; round < 3; ++round) {
            auto* s = new Screen(*host);
            s->show();
            s->handle(&Screen::setWords, QVector<qint64>{1, 2});
            s->close(); // its first frame is on its way
            Screen next(*host);
            next.handle(&Screen::setWords, QVector<qint64>{9});
            QVERIFY(fixture::WaitIdle(host->link));
            QCOMPARE(next.log, QStringList({"start 9", "end 9"}));
            // A query of another kind reads its own reply too, not a late acknowledgement.
            QVERIFY(fixture::Query(host->link, 125, 8));
            QVERIFY2(host->dialogsImpl.texts().isEmpty(), qPrintable(host->dialogsImpl.texts().join(" | ")));
            delete s;
        }
        host->link.port()->close();
        sim.terminate();
        sim.waitForFinished(5000);
    }

    // The program ends while a handler waits: it ends there too.
    void endingTheProgramEndsWaitingHandlers() {
        Screen s(*host);
        s.handle(&Screen::setWords, QVector<qint64>{1, 2, 3});
        s.handle(&Screen::setWords, QVector<qint64>{4});
        host->link.endHandlers();
        QVERIFY(!host->link.handlerLive());
        QTest::qWait(60);
        QCOMPARE(currents(*host), QList<int>({1}));
        QCOMPARE(s.log, QStringList({"start 1"}));
    }

    // The thread is free while a handler waits: a 5 ms timer keeps its pace.
    void theThreadKeepsAnswering() {
        Screen s(*host);
        fixture::ThreadWatch watch;
        s.handle(&Screen::setWords, QVector<qint64>(20, 5));
        QVERIFY(fixture::WaitIdle(host->link));
        // Blocking would show as one gap of the whole 300 ms; a loaded machine adds some.
        QVERIFY2(watch.longestMs < 100, qPrintable(QString::number(watch.longestMs)));
        QCOMPARE(currents(*host).size(), 20);
    }

private:
    std::unique_ptr<TestHost> host;
};

QTEST_MAIN(tst_handlers)
#include "tst_handlers.moc"
