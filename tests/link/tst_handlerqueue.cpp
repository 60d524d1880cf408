// The handler queue alone, without a port: turns in the order plain calls
// would have had, closed owners, put-off ticks, reads slipped in between two
// exchanges of a long operation, Stop and the program's end.

#include "link/HandlerQueue.h"
#include "platform/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace {
// Waits (the event loop turning) until the queue has run empty.
bool Drain(HandlerQueue& q, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (q.handlerLive() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !q.handlerLive();
}

// What an exchange does with the queue: waits for its turn, holds the line a
// while (the reply on its way), lets go.
QCoro::Task<> Exchange(HandlerQueue* q, QStringList* log, QString name) {
    while (!q->mayExchange(q->running()))
        co_await HandlerQueue::Wait(q, HandlerQueue::Wait::Turn);
    q->exchangeBegan();
    log->append(name);
    try {
        co_await HandlerQueue::Wait(q, HandlerQueue::Wait::Sleep, 5);
    } catch (const HandlerEnded&) {
        q->exchangeEnded();
        throw;
    }
    q->exchangeEnded();
}

QCoro::Task<> Two(HandlerQueue* q, QStringList* log, QString name) {
    co_await Exchange(q, log, name + QStringLiteral("1"));
    co_await Exchange(q, log, name + QStringLiteral("2"));
}

// One exchange, a handler started from inside (a control it set), then another.
QCoro::Task<> Nesting(HandlerQueue* q, QStringList* log) {
    co_await Exchange(q, log, QStringLiteral("a1"));
    q->run(nullptr, [q, log] { return Two(q, log, QStringLiteral("child")); });
    co_await Exchange(q, log, QStringLiteral("a2"));
}

// A long operation: stoppable, `n` exchanges, back to back or with a pause
// after each, ending early on Stop.
QCoro::Task<> Operation(HandlerQueue* q, QStringList* log, int n, int pauseMs) {
    q->setStoppable(true);
    try {
        for (int i = 1; i <= n && !q->stopRequested(); ++i) {
            co_await Exchange(q, log, QStringLiteral("op%1").arg(i));
            if (pauseMs > 0) co_await q->sleep(pauseMs);
        }
    } catch (const HandlerEnded&) {
        q->setStoppable(false);
        throw;
    }
    q->setStoppable(false);
}

// The status reads, with a pause between the two in which the operation must
// not take the line.
QCoro::Task<> PausingReads(HandlerQueue* q, QStringList* log) {
    co_await Exchange(q, log, QStringLiteral("w1"));
    co_await q->sleep(20);
    co_await Exchange(q, log, QStringLiteral("w2"));
}

// The status reads, during which the operator presses Stop.
QCoro::Task<> StoppingReads(HandlerQueue* q, QStringList* log) {
    co_await Exchange(q, log, QStringLiteral("w1"));
    q->requestStop();
    co_await Exchange(q, log, QStringLiteral("w2"));
}

QCoro::Task<> Sleeper(HandlerQueue* q, QStringList* log, int ms) {
    co_await q->sleep(ms);
    log->append(QStringLiteral("woke"));
}
} // namespace

class TstHandlerQueue : public QObject {
    Q_OBJECT
private slots:
    void turnsFollowTheOrderOfPlainCalls() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        q.run(nullptr, [&q, &log] { return Nesting(&q, &log); });
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("b")); });
        QVERIFY(q.handlerLive());
        QVERIFY(Drain(q));
        // The child runs where a call would have: before the rest of its parent;
        // the handler queued behind waits for both, and no two exchanges overlap.
        QCOMPARE(log, (QStringList{"a1", "child1", "child2", "a2", "b1", "b2"}));
        QVERIFY(!q.exchangeOpen());
    }

    void aClosedOwnerEndsItsHandlersAndDropsItsWaitingOnes() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject screen, other;
        q.run(&screen, [&q, &log] { return Two(&q, &log, QStringLiteral("s")); });
        q.run(&screen, [&q, &log] { return Two(&q, &log, QStringLiteral("queued")); });
        q.run(&other, [&q, &log] { return Two(&q, &log, QStringLiteral("o")); });
        QVERIFY(q.ownerLive(&screen));
        screen.setProperty("lcClosed", true);
        QVERIFY(Drain(q));
        // Its first exchange was under way and ends; nothing more of the screen runs.
        QCOMPARE(log, (QStringList{"s1", "o1", "o2"}));
        QVERIFY(!q.ownerLive(&screen));
        QVERIFY(!q.exchangeOpen());
    }

    void aPutOffTickComesBackOnceWhenFree() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject timer;
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("h")); });
        int first = 0, second = 0;
        q.whenFree(&timer, [&first] { ++first; });
        q.whenFree(&timer, [&second] { ++second; }); // a later tick replaces the earlier one
        QVERIFY(Drain(q));
        QTRY_COMPARE(second, 1);
        QCoreApplication::processEvents();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    void aPutOffTickGoesBeforeTheHandlersThatWaited() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject timer;
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("a")); });
        q.whenFree(&timer, [&log] { log << QStringLiteral("tick"); });
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("b")); });
        QVERIFY(Drain(q));
        QTRY_COMPARE(log.size(), 5);
        // The tick was put off before b asked: a stream of handlers never starves a refresh.
        QCOMPARE(log, (QStringList{"a1", "a2", "tick", "b1", "b2"}));
    }

    void aSlipInGoesBetweenTwoExchangesOfALongOperation_data() {
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("ownerCloses");
        QTest::addColumn<QStringList>("expected");
        const QStringList ops{"op2", "op3", "op4", "op5"};
        QTest::newRow("back to back") << 5 << 0 << false << QStringList{"op1", "w1", "w2"} + ops;
        QTest::newRow("pausing after each") << 5 << 30 << false << QStringList{"op1", "w1", "w2"} + ops;
        // The operation ends without another exchange: the reads are not lost.
        QTest::newRow("operation ends first") << 1 << 0 << false << QStringList{"op1", "w1", "w2"};
        // Its screen closed before the pause: dropped, and the operation goes on.
        QTest::newRow("owner closed meanwhile") << 5 << 0 << true << QStringList{"op1"} + ops;
    }
    void aSlipInGoesBetweenTwoExchangesOfALongOperation() {
        QFETCH(int, exchanges);
        QFETCH(int, pauseMs);
        QFETCH(bool, ownerCloses);
        QFETCH(QStringList, expected);
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject monitor;
        QVERIFY(!q.slipIn(&monitor, [&q, &log] { return Two(&q, &log, QStringLiteral("w")); }));
        q.run(nullptr, [&q, &log, exchanges, pauseMs] { return Operation(&q, &log, exchanges, pauseMs); });
        QCOMPARE(log, QStringList{"op1"}); // its first exchange is on the line
        QVERIFY(q.slipIn(&monitor, [&q, &log] { return PausingReads(&q, &log); }));
        // A second tick while one is due is skipped.
        QVERIFY(q.slipIn(&monitor, [&q, &log] { return Two(&q, &log, QStringLiteral("again")); }));
        if (ownerCloses) monitor.setProperty("lcClosed", true);
        QVERIFY(Drain(q));
        QCOMPARE(log, expected);
        QVERIFY(!q.slipLive());
        QVERIFY(!q.exchangeOpen());
    }

    void aSlipInIsTheCallersToRunWithoutALongOperation() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject monitor;
        // A handler that is no long operation keeps the line to its end.
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("h")); });
        QVERIFY(!q.slipIn(&monitor, [&q, &log] { return Two(&q, &log, QStringLiteral("w")); }));
        QVERIFY(Drain(q));
        QCOMPARE(log, (QStringList{"h1", "h2"}));
    }

    void stopAndTheProgramsEndReachAnOperationWithASlipIn() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        QObject monitor;
        q.run(nullptr, [&q, &log] { return Operation(&q, &log, 50, 0); });
        QVERIFY(q.slipIn(&monitor, [&q, &log] { return StoppingReads(&q, &log); }));
        QVERIFY(Drain(q));
        // Stop pressed while the reads ran: the operation had begun its next
        // exchange and ends after it.
        QCOMPARE(log, (QStringList{"op1", "w1", "w2", "op2"}));

        // The program ends while reads are due: they never run, and nothing waits.
        log.clear();
        q.run(nullptr, [&q, &log] { return Operation(&q, &log, 50, 0); });
        QVERIFY(q.slipIn(&monitor, [&q, &log] { return Two(&q, &log, QStringLiteral("w")); }));
        q.endHandlers();
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{"op1"});
        QVERIFY(!q.handlerLive());
        QVERIFY(!q.slipLive());
    }

    void stopEndsAWaitOnlyWhenStoppable_data() {
        QTest::addColumn<bool>("stoppable");
        QTest::newRow("stoppable: ends at once") << true;
        QTest::newRow("not stoppable: sleeps on") << false;
    }
    void stopEndsAWaitOnlyWhenStoppable() {
        QFETCH(bool, stoppable);
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        if (stoppable) q.setStoppable(true);
        QElapsedTimer clock;
        clock.start();
        q.run(nullptr, [&q, &log] { return Sleeper(&q, &log, 400); });
        q.requestStop();
        QCOMPARE(q.stopRequested(), stoppable);
        QVERIFY(Drain(q));
        QCOMPARE(log, QStringList{"woke"});
        if (stoppable)
            QVERIFY(clock.elapsed() < 300);
        else
            QVERIFY(clock.elapsed() >= 390);
        if (stoppable) q.setStoppable(false);
        QVERIFY(!q.stopRequested());
    }

    void theProgramsEndEndsEveryWaitingHandler() {
        ScriptedDialogs dialogs;
        HandlerQueue q(dialogs);
        QStringList log;
        q.run(nullptr, [&q, &log] { return Sleeper(&q, &log, 60000); });
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("never")); });
        q.endHandlers();
        QVERIFY(!q.handlerLive());
        QVERIFY(log.isEmpty());
        // Nothing starts once the program ends.
        q.run(nullptr, [&q, &log] { return Two(&q, &log, QStringLiteral("late")); });
        QVERIFY(log.isEmpty());
    }
};

QTEST_MAIN(TstHandlerQueue)
#include "tst_handlerqueue.moc"
