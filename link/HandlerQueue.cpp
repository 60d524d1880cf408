#include "link/HandlerQueue.h"

#include "link/Dialogs.h"

#include <QTimer>
#include <QVariant>
#include <algorithm>

struct HandlerRun {
    HandlerRun* parent = nullptr;
    quint64 order = 0; // when it started: earlier handlers go first
    QPointer<QObject> owner;
    bool hasOwner = false;
    bool done = false;
    bool cut = false; // running when the program was asked to leave
};

namespace {
// A screen that closed or went: its handlers go no further, its waiting ones never start.
bool OwnerGone(const QPointer<QObject>& owner, bool hasOwner) {
    return hasOwner && (!owner || owner->property("lcClosed").toBool());
}

// A stoppable operation is under way: one has declared itself and a handler still runs.
bool LongOperationRuns(int stoppable, const std::vector<std::unique_ptr<HandlerRun>>& live) {
    return stoppable > 0 && std::any_of(live.begin(), live.end(), [](const auto& r) { return !r->done; });
}
} // namespace

bool HandlerQueue::ended(const HandlerRun* run) {
    return run && (run->cut || OwnerGone(run->owner, run->hasOwner));
}

HandlerQueue::HandlerQueue(Dialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) {
    m_lineTimer = new QTimer(this);
    m_lineTimer->setSingleShot(true);
    connect(m_lineTimer, &QTimer::timeout, this, &HandlerQueue::lineNews);
}

HandlerQueue::~HandlerQueue() {
    endHandlers();
}

// ---- Waiting -----------------------------------------------------------------

void HandlerQueue::Wait::await_suspend(std::coroutine_handle<> h) {
    m_run = m_q->m_running;
    const Waiter w{h, m_run};
    switch (m_kind) {
    case Turn:
        m_q->m_turnWaiters.push_back(w);
        break;
    case Line:
        m_q->m_lineWaiter = w;
        m_q->m_lineTimer->start(std::max(0, m_ms));
        break;
    case Sleep: {
        auto* t = new QTimer(m_q);
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        QObject::connect(t, &QTimer::timeout, m_q, [q = m_q, t] {
            for (auto it = q->m_sleepers.begin(); it != q->m_sleepers.end(); ++it)
                if (it->second == t) {
                    const Waiter w = it->first;
                    q->m_sleepers.erase(it);
                    q->resumeLater(w);
                    break;
                }
            t->deleteLater();
        });
        m_q->m_sleepers.push_back({w, t});
        t->start(std::max(0, m_ms));
        break;
    }
    }
    // A long operation pausing between two exchanges lets a due slip-in run.
    if (m_kind != Line && m_q->m_slip) m_q->slipCheck();
    m_q->liveCheck();
}

void HandlerQueue::Wait::await_resume() const {
    if (!m_q->m_ending && !(m_endable && ended(m_run))) return;
    // An exchange left before its reply was read did not succeed.
    if (m_okFlag) *m_okFlag = false;
    throw HandlerEnded{};
}

void HandlerQueue::lineNews() {
    if (!m_lineWaiter) return;
    m_lineTimer->stop();
    const Waiter w = *m_lineWaiter;
    m_lineWaiter.reset();
    resumeLater(w);
}

void HandlerQueue::resumeLater(const Waiter& w) {
    // Resumed from the event loop, never inside the code that woke it. One
    // queued call serves every waiter woken before it runs.
    m_ready.push_back(w);
    if (m_resumeQueued) return;
    m_resumeQueued = true;
    QMetaObject::invokeMethod(this, &HandlerQueue::resumeReady, Qt::QueuedConnection);
}

void HandlerQueue::resumeReady() {
    m_resumeQueued = false;
    // Those woken while these resume wait for the next turn of the event loop.
    std::deque<Waiter> now;
    now.swap(m_ready);
    while (!now.empty()) {
        const Waiter w = now.front();
        now.pop_front();
        resume(w);
    }
}

void HandlerQueue::resume(const Waiter& w) {
    HandlerRun* const before = m_running;
    m_running = w.run;
    w.handle.resume();
    m_running = before;
    liveCheck();
}

QCoro::Task<> HandlerQueue::sleep(int ms) {
    if (m_closing || m_ending) throw HandlerEnded{};
    if (m_stopRequested || ms <= 0) co_return;
    co_await Wait(this, Wait::Sleep, ms);
}

// ---- Turns -------------------------------------------------------------------

bool HandlerQueue::idle() const {
    return m_live.empty() && m_pending.empty() && m_exchanges == 0;
}

bool HandlerQueue::mayExchange(const HandlerRun* run) const {
    if (m_exchanges > 0) return false;
    // Reads slipped in between two exchanges of a long operation go first,
    // both together; the operation, once one is due, waits at its next exchange.
    if (m_slipRun) return inSlip(run);
    if (m_slip && m_stoppable > 0) return false;
    // The order plain calls would have had: a handler goes after those it
    // started (they ran inside it) and after the branches started before its
    // own; its ancestors wait for it. A handler's place is the start numbers
    // of its ancestors and its own, compared as words in a dictionary.
    if (m_live.size() <= 1) return m_live.empty() || m_live.front().get() == run || m_live.front()->done;
    auto place = [](const HandlerRun* r) {
        std::vector<quint64> p;
        for (; r; r = r->parent)
            p.insert(p.begin(), r->order);
        return p;
    };
    auto startsWith = [](const std::vector<quint64>& whole, const std::vector<quint64>& head) {
        return head.size() <= whole.size() && std::equal(head.begin(), head.end(), whole.begin());
    };
    const std::vector<quint64> mine = place(run);
    for (const auto& r : m_live) {
        const HandlerRun* other = r.get();
        if (other == run || other->done) continue;
        const std::vector<quint64> theirs = place(other);
        if (startsWith(mine, theirs)) continue;     // it runs this one inside it
        if (startsWith(theirs, mine)) return false; // this one started it
        if (theirs < mine) return false;            // an earlier branch
    }
    return true;
}

void HandlerQueue::run(QObject* owner, Handler handler) {
    if (m_ending || !handler) return;
    // Ticks put off while the link was busy came before this handler: one of
    // them takes its turn first, so a stream of handlers (a script's lines)
    // never starves a screen's refresh.
    if (!m_running && idle() && !m_whenFree.empty() && !m_inWhenFree) callWhenFree();
    if (m_running || idle()) {
        // Now: either nothing else is at work, or the running handler's own
        // code started this one, which then runs where a call would have.
        startRun(enlist(owner, owner != nullptr, m_running), std::move(handler));
        return;
    }
    m_pending.push_back({owner, owner != nullptr, std::move(handler)});
    liveCheck();
}

HandlerRun* HandlerQueue::enlist(QObject* owner, bool hasOwner, HandlerRun* parent) {
    // Numbered, and on record until it and those it started have ended.
    auto r = std::make_unique<HandlerRun>();
    r->order = ++m_runsStarted;
    r->parent = parent;
    r->owner = owner;
    r->hasOwner = hasOwner;
    m_live.push_back(std::move(r));
    return m_live.back().get();
}

QCoro::Task<> HandlerQueue::drive(HandlerQueue* self, HandlerRun* run, Handler handler) {
    try {
        if (!ended(run) && !self->m_ending) co_await handler();
    } catch (const HandlerEnded&) {
        // Its screen went, or the program ends: nothing more is done for it.
    }
    self->runFinished(run);
}

void HandlerQueue::startRun(HandlerRun* run, Handler handler) {
    HandlerRun* const before = m_running;
    m_running = run;
    drive(this, run, std::move(handler)); // runs to its first wait, or to its end
    m_running = before;
    liveCheck();
}

void HandlerQueue::runFinished(HandlerRun* run) {
    run->done = true;
    if (run == m_slipRun) m_slipRun = nullptr;
    // An operation that ended before its pause leaves a due slip-in to run as any handler.
    if (m_slip) slipCheck();
    // A finished handler stays on record while handlers it started still run.
    for (bool swept = true; swept;) {
        swept = false;
        for (auto it = m_live.begin(); it != m_live.end(); ++it) {
            if (!(*it)->done) continue;
            const bool parentOfAny = std::any_of(
                m_live.begin(), m_live.end(), [&](const auto& other) { return other->parent == it->get(); });
            if (parentOfAny) continue;
            m_live.erase(it);
            swept = true;
            break;
        }
    }
    wakeWaiters();
    if (m_live.empty()) pump();
}

void HandlerQueue::exchangeEnded() {
    if (m_exchanges > 0) --m_exchanges;
    if (m_exchanges > 0) return;
    // Not at once: an exchange's reply follows its frame in the same turn of
    // the event loop, and a slip-in never goes between the two.
    if (m_slip) slipCheck();
    wakeWaiters();
    if (m_live.empty()) pump();
}

void HandlerQueue::pump() {
    if (m_pumpQueued || (m_pending.empty() && m_afterOperator.empty())) {
        liveCheck();
        return;
    }
    // Started from the event loop, so one handler's end never nests the next.
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            // A put-off tick came before the handlers now waiting: it goes first.
            if (!m_whenFree.empty() && m_live.empty() && m_exchanges == 0 && !m_ending &&
                !m_dialogs.anyOpen()) {
                auto waiting = std::move(m_pending);
                m_pending.clear();
                callWhenFree();
                for (auto& p : waiting)
                    m_pending.push_back(std::move(p));
            }
            while (!m_pending.empty() && m_live.empty() && m_exchanges == 0 && !m_ending) {
                Pending p = std::move(m_pending.front());
                m_pending.pop_front();
                if (OwnerGone(p.owner, p.hasOwner)) continue;
                startRun(enlist(p.owner, p.hasOwner), std::move(p.handler));
            }
            liveCheck();
            startAfterOperator();
        },
        Qt::QueuedConnection);
}

bool HandlerQueue::startAfterOperator() {
    // The operator comes first: held clicks and keys, put-off ticks and
    // handlers of the program's own go before a script's next line.
    while (!m_afterOperator.empty()) {
        if (!idle() || m_ending || m_dialogs.anyOpen()) return false;
        if (!m_whenFree.empty() || operatorWaiting()) return false;
        Pending p = std::move(m_afterOperator.front());
        m_afterOperator.pop_front();
        if (OwnerGone(p.owner, p.hasOwner)) continue;
        startRun(enlist(p.owner, p.hasOwner), std::move(p.handler));
        return true;
    }
    return false;
}

void HandlerQueue::runAfterOperator(QObject* owner, Handler handler) {
    if (m_ending || !handler) return;
    m_afterOperator.push_back({owner, owner != nullptr, std::move(handler)});
    // Never inside the code that asked: it starts from the event loop.
    if (m_live.empty()) pump();
}

bool HandlerQueue::ownerLive(const QObject* owner) const {
    if (!owner) return false;
    return std::any_of(m_live.begin(), m_live.end(),
                       [owner](const auto& r) { return !r->done && r->owner.data() == owner; });
}

void HandlerQueue::wakeWaiters() {
    for (auto it = m_turnWaiters.begin(); it != m_turnWaiters.end();) {
        if (m_ending || mayExchange(it->run)) {
            const Waiter w = *it;
            it = m_turnWaiters.erase(it);
            resumeLater(w);
        } else {
            ++it;
        }
    }
}

void HandlerQueue::liveCheck() {
    const bool live = handlerLive();
    if (live != m_wasLive) {
        m_wasLive = live;
        emit handlersLiveChanged(live);
    }
    // Also after a handler that never waited (one that sat in a box): ticks
    // put off meanwhile come back now.
    if (!live && !m_whenFree.empty() && !m_freeCallQueued) {
        m_freeCallQueued = true;
        QMetaObject::invokeMethod(this, &HandlerQueue::callWhenFree, Qt::QueuedConnection);
    }
}

// ---- Put-off ticks -------------------------------------------------------------

void HandlerQueue::whenFree(QObject* key, std::function<void()> again) {
    // Put-off ticks are dropped once the program leaves; one kept would hold a script's line back.
    if (m_leaving) return;
    for (auto& w : m_whenFree)
        if (w.first == key) {
            w.second = std::move(again);
            return;
        }
    m_whenFree.push_back({key, std::move(again)});
}

void HandlerQueue::callWhenFree() {
    m_freeCallQueued = false;
    // Still busy (a box, a handler started meanwhile): they wait for the next
    // time. The operator's held input goes first: it calls again when done.
    if (m_exchanges > 0 || handlerLive() || m_dialogs.anyOpen() || m_closing || m_ending || m_leaving ||
        m_inWhenFree || operatorWaiting())
        return;
    m_inWhenFree = true;
    auto calls = std::move(m_whenFree);
    m_whenFree.clear();
    for (auto& c : calls) {
        if (!c.first) continue;
        // One of them may start a handler: the rest then wait for its end.
        if (handlerLive()) {
            m_whenFree.push_back(std::move(c));
            continue;
        }
        c.second();
    }
    m_inWhenFree = false;
    // A script's line waited for these ticks.
    if (!m_afterOperator.empty() && m_live.empty()) pump();
}

// ---- Watching the laser during a long operation ---------------------------------

bool HandlerQueue::slipIn(QObject* owner, Handler handler) {
    if (!LongOperationRuns(m_stoppable, m_live) || !handler) return false;
    // Already due or running: this tick is skipped, as a tick that finds its handler busy is.
    if (m_ending || m_closing || m_leaving || slipLive()) return true;
    m_slip = Pending{owner, owner != nullptr, std::move(handler)};
    slipCheck();
    return true;
}

bool HandlerQueue::inSlip(const HandlerRun* run) const {
    for (; run; run = run->parent)
        if (run == m_slipRun) return true;
    return false;
}

void HandlerQueue::slipCheck() {
    // From the event loop: never inside the code that asked, nor between a
    // frame and the reading of its reply.
    if (m_slipCheckQueued) return;
    m_slipCheckQueued = true;
    QMetaObject::invokeMethod(this, &HandlerQueue::startSlip, Qt::QueuedConnection);
}

void HandlerQueue::startSlip() {
    m_slipCheckQueued = false;
    if (!m_slip || m_slipRun) return;
    if (m_ending || m_closing || m_leaving || OwnerGone(m_slip->owner, m_slip->hasOwner)) {
        m_slip.reset();
        wakeWaiters();
        return;
    }
    if (!LongOperationRuns(m_stoppable, m_live)) {
        // The operation ended before it paused: the reads take their turn as any handler.
        Pending p = std::move(*m_slip);
        m_slip.reset();
        wakeWaiters();
        run(p.owner, std::move(p.handler));
        return;
    }
    // Only at a pause: no exchange open, the operation waiting for its turn
    // or letting time pass. Otherwise the next pause calls again.
    if (m_exchanges > 0 || m_lineWaiter || (m_turnWaiters.empty() && m_sleepers.empty())) return;
    Pending p = std::move(*m_slip);
    m_slip.reset();
    m_slipRun = enlist(p.owner, p.hasOwner);
    startRun(m_slipRun, std::move(p.handler));
}

// ---- The end, and Stop -----------------------------------------------------------

void HandlerQueue::endHandlers() {
    if (m_ending) return;
    m_ending = true;
    m_pending.clear();
    m_slip.reset();
    m_afterOperator.clear();
    m_lineTimer->stop();
    // Each waiting handler is resumed once more and ends at its await.
    for (;;) {
        std::optional<Waiter> w;
        if (m_lineWaiter) {
            w = m_lineWaiter;
            m_lineWaiter.reset();
        } else if (!m_turnWaiters.empty()) {
            w = m_turnWaiters.front();
            m_turnWaiters.erase(m_turnWaiters.begin());
        } else if (!m_sleepers.empty()) {
            w = m_sleepers.front().first;
            delete m_sleepers.front().second;
            m_sleepers.erase(m_sleepers.begin());
        } else if (!m_ready.empty()) {
            w = m_ready.front();
            m_ready.pop_front();
        }
        if (!w) break;
        HandlerRun* const before = m_running;
        m_running = w->run;
        w->handle.resume();
        m_running = before;
    }
    liveCheck();
}

void HandlerQueue::leave() {
    if (m_leaving) return;
    m_leaving = true;
    m_pending.clear();
    m_slip.reset();
    m_afterOperator.clear();
    m_whenFree.clear();
    if (m_stoppable > 0) return;
    for (const auto& r : m_live)
        r->cut = true;
    // Waiting for their turn or for time to pass: they end now, not when their turn comes.
    for (const Waiter& w : m_turnWaiters)
        resumeLater(w);
    m_turnWaiters.clear();
    while (!m_sleepers.empty()) {
        resumeLater(m_sleepers.front().first);
        m_sleepers.front().second->deleteLater();
        m_sleepers.erase(m_sleepers.begin());
    }
    liveCheck();
}

void HandlerQueue::setStoppable(bool on) {
    const bool was = m_stoppable > 0;
    m_stoppable = std::max(0, m_stoppable + (on ? 1 : -1));
    if (m_stoppable == 0) {
        m_stopRequested = false;
        m_stopCause = StopCause::Operator;
    }
    if (m_stoppable == 0 && m_slip) slipCheck();
    if (was != (m_stoppable > 0)) emit stoppableChanged(m_stoppable > 0);
}

void HandlerQueue::requestStop(StopCause cause) {
    if (m_stoppable == 0 || m_stopRequested) return;
    m_stopRequested = true;
    m_stopCause = cause;
    // A wait between exchanges ends at once; an exchange in flight is finished.
    while (!m_sleepers.empty()) {
        const Waiter w = m_sleepers.front().first;
        m_sleepers.front().second->deleteLater();
        m_sleepers.erase(m_sleepers.begin());
        resumeLater(w);
    }
}
