#pragma once
// Keeps the line through a lost device: notices a port whose device has gone
// (an adapter pulled out) even while nothing is exchanged, logs the loss once,
// and opens the same port again when the device comes back, checking about
// once a second. A port that is open but silent is left alone: its time-outs
// are the exchange's business.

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
    // Tries to open the lost port again now; true when it is back.
    bool reconnect();
    QAction* reconnectAction() const { return m_action; }

private:
    void check();
    void lostChanged(bool lost);
    QString portName() const;

    ScreenHost& m_host;
    ModComm& m_comm;
    QTimer* m_timer = nullptr;
    QAction* m_action = nullptr;
    LineStatusBar* m_status = nullptr;
    QElapsedTimer m_since; // how long the line has been lost
    QString m_lostPort;
};
