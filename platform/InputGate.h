#pragma once
// While a handler of the link's queue waits for the line, the operator's
// clicks and keys wait too: they are held and delivered, in order, once the
// queue is empty, so each runs after the one before it, as when the thread
// itself waited. Exceptions: a modal box answers at once, a Stop button
// (property "lcStop") and Escape stop a long operation, a window that never
// talks to the controller (property "lcNoLink") and the frames of the
// screens (moving, closing) answer at once.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class ModComm;
class QEvent;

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

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    ModComm& m_comm;
    std::vector<Held> m_held;
    bool m_pressHeld = false;
};
