#pragma once
// The wait screen of every motor move: a small modal window shown while the
// controller reports the moving motor's busy value. It polls the busy status
// (command 100) until the value changes or a read fails, awaiting each poll so
// the thread stays free, and holds the link so that no timer refresh exchanges
// meanwhile; every
// two seconds the status monitor takes its own poll between two busy polls, so
// its warnings keep showing. The time the move should take comes from its
// distance and the motor's step rate; the wait ends by itself at a generous bound
// beyond it, and once that time has passed the operator may stop waiting. A move
// of unknown distance has a bound of a few minutes.

#include <QDialog>
#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class ScreenHost;

// How long a move should take and how long its wait lasts at most.
struct MotorWaitTimes {
    qint64 expectedMs = 0;
    qint64 limitMs = 0;
};

// The times of a move of `steps` steps by a motor whose step-rate byte is
// `rateByte` (bit 7 the direction, bits 0-6 the rate, ten steps a second each; a
// rate of 0 counts as 1). The bound is twice the expected time and five seconds
// more, and never less than five seconds.
MotorWaitTimes MotorWaitBound(qint64 steps, int rateByte);
// The times of a move whose distance is not known: a few minutes at most, and
// the operator may stop waiting after one.
MotorWaitTimes UnknownMoveWait();

class frmMotorStat : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        Stopped,    // the status changed: the motor has stopped (or another state is reported)
        ReadFailed, // a poll failed; the exchange has reported it
        TimedOut,   // still busy when the time bound ran out
        Abandoned   // the operator stopped waiting; the motor may still move
    };

    // A short pause between polls lets the window paint.
    static constexpr int PollIntervalMs = 50;
    // The status monitor's own pace.
    static constexpr int StatusIntervalMs = 2000;

    explicit frmMotorStat(ScreenHost& host, QWidget* parent = nullptr);

    // The times of this wait; set before waitWhileBusy.
    void setTimes(const MotorWaitTimes& times) { m_times = times; }
    const MotorWaitTimes& times() const { return m_times; }

    // Shows the screen modally while command 100 answers the value written in
    // Text1; ends once it has been hidden. Inside a handler of the link's queue.
    QCoro::Task<Outcome> waitWhileBusy();

    // Every wait's times are multiplied by this; tests shorten them.
    static void setTimeScale(double scale);
    static double timeScale();

    QLineEdit* Text1;         // hidden: the busy value that opened the screen
    QLabel* lblMessage;       // what is going on
    QLabel* lblElapsed;       // time waited and time expected
    QPushButton* cmdStopWait; // shown once the expected time has passed

public slots:
    // The wait ends by itself, or by "Stop waiting" once it is offered; Escape
    // then does the same. Before that, Escape and the close box do nothing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(Outcome outcome);
    void showElapsed(qint64 waitedMs);

    ScreenHost& m_host;
    MotorWaitTimes m_times;
    Outcome m_outcome = Outcome::Stopped;
    qint64 m_startMs = 0;
    qint64 m_statusMs = 0;
    bool m_finished = false;
};

// A motor wait, end to end: shows frmMotorStat for `busyValue` (256 << motor)
// and, when the bound ran out or the operator stopped waiting, tells him so.
// `steps` is the distance of the move: known, the moving motor's step rate is
// read and the bound follows from both; unknown, the wait has the bound of
// UnknownMoveWait. The moves of the stepper family and the position changes of
// the crystal and beam screens await it inside their handlers.
QCoro::Task<frmMotorStat::Outcome> WaitForMotor(ScreenHost& host, int busyValue,
                                                std::optional<qint64> steps = std::nullopt);
