#pragma once
// Serves a SimController on a pseudo-terminal, so the program (or any serial
// terminal) can open the PTY's slave as if it were the controller's port.
// Optionally paces both directions at 19,200 baud, 10 bits a character.

#include "sim/LineFaults.h"
#include "sim/SimController.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <csignal>
#include <deque>

class PtyServer {
public:
    struct Options {
        bool pace = false;
        QString link;                 // a symbolic link made to the slave, removed again at the end
        bool log = false;             // print every frame received on standard output, "<< " first
        LineFaults* faults = nullptr; // spoils replies at random (soak runs)
    };

    PtyServer(SimController& ctl, Options options);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    bool open(QString* error);
    QString slavePath() const { return m_slavePath; }
    // The device goes away as a pulled USB adapter does: the pseudo-terminal
    // is closed (its reader sees a hang-up and the node vanishes) and the link
    // removed. restore() makes a new one and points the link at it again.
    void drop();
    bool restore(QString* error);
    bool dropped() const { return m_master < 0; }
    // What a signal asks of the device (see run).
    enum DeviceRequest : int { NoRequest = 0, DropDevice = 1, RestoreDevice = 2 };
    // Serves until stop becomes non-zero; signals that set it must be blocked
    // by the caller, they are let through only while waiting. A non-zero
    // `device` (a DeviceRequest) drops or restores the device, and is reset.
    void run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
             volatile std::sig_atomic_t* device = nullptr);

private:
    using Clock = std::chrono::steady_clock;
    struct Frame {
        Clock::time_point complete; // when its CR has arrived on the (paced) line
        QByteArray chars;
    };
    struct OutChar {
        Clock::time_point due; // when it has fully arrived at the other end
        char c;
    };

    void readInput(Clock::time_point now);
    void answerDueFrames(Clock::time_point now);
    void writeDueOutput(Clock::time_point now);
    bool nextWake(Clock::time_point& at) const;
    void removeLink();

    SimController& m_ctl;
    Options m_opt;
    int m_master = -1;
    int m_slave = -1; // held open so the master sees no hang-up between clients
    QString m_slavePath;
    bool m_linked = false;

    QByteArray m_partial;
    Clock::time_point m_inLine{};  // when the line into the controller is free again
    Clock::time_point m_outLine{}; // when the line out of it is free again
    std::deque<Frame> m_frames;
    std::deque<OutChar> m_out;
};
