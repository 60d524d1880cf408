#pragma once
// Keeps the line through a lost device: notices a port whose device has gone
// (an adapter pulled out) even while nothing is exchanged, logs the loss once,
// and opens the same adapter again when it comes back, checking about once a
// second, and at once when an exchange waits for it. A device of another
// identity at the lost port's name is never opened; the status bar says who
// is there and whom it waits for. A port that is open but silent is left
// alone: its time-outs are the exchange's business.

#include "link/SerialPort.h"

#include <QElapsedTimer>
#include <QObject>

class ModComm;
class QAction;
class QMenu;
class QTimer;
class LineStatusBar;
class ScreenHost;

class LineKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultCheckMs = 1000;

    LineKeeper(ScreenHost& host, ModComm& comm, QObject* parent = nullptr);

    // "Reconnect" in the menu and the status bar's button while the line is lost.
    void attach(QMenu& options, LineStatusBar& status);
    void setCheckMs(int ms);
    // The operator's Reconnect: tries the lost port now and says why nothing
    // was opened; a device that tells nothing of itself is opened once the
    // operator says it is the laser's. True when the line is back.
    bool reconnect();
    QAction* reconnectAction() const { return m_action; }

private:
    void check();
    bool tryReopen();
    void noteBlock(const SerialPort::ReopenBlock& block);
    void lostChanged(bool lost);
    QString portName() const;
    QString lostText() const;

    ScreenHost& m_host;
    ModComm& m_comm;
    QTimer* m_timer = nullptr;
    QAction* m_action = nullptr;
    LineStatusBar* m_status = nullptr;
    QElapsedTimer m_since; // how long the line has been lost
    QString m_lostPort;
    SerialPort::ReopenBlock m_block; // what stands in the way now
};
