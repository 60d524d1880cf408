#pragma once
// While a handler of the link's queue waits for the line, the operator's
// clicks and keys wait too: they are held and replayed once the queue is
// empty, one at a time and in order, so each runs after the one before it,
// as when the thread itself waited. Replay pauses while a modal box is open
// (a held click must not land behind it) and goes on once it has closed; an
// event whose window has closed or hidden meanwhile is dropped.
//
// Exceptions, answered at once: a modal box, a Stop button (property
// "lcStop"), Escape while a long operation runs (it stops it), a window that
// never talks to the controller (property "lcNoLink"), and, while a long
// operation runs, the frames of the screens (so closing one can ask whether
// to stop it). Otherwise a screen's close box is input like any other.

#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

class ModComm;
class QEvent;
class QTimer;

class InputGate : public QObject {
public:
    explicit InputGate(ModComm& comm, QObject* parent = nullptr);
    ~InputGate() override;
    // Events held now (tests read it).
    int held() const { return int(m_held.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void liveChanged(bool live);
    bool exempt(QObject* receiver) const;
    bool modalOpen() const;
    static bool gone(QObject* receiver);
    void scheduleReplay();
    void replayNext();

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    ModComm& m_comm;
    QPointer<QObject> m_alive; // the link, while it is there
    std::deque<Held> m_held;
    bool m_pressHeld = false;
    bool m_replayQueued = false;
    // An event is being replayed now: it passes the filter.
    bool m_replaying = false;
    // Looks again while a modal box keeps the replay waiting.
    QTimer* m_modalWait = nullptr;
};
