#pragma once
// The wait screen of every motor move: a small modal window shown while the
// controller reports the moving motor's busy value. It polls the busy status
// (command 100) until the value changes or a read fails, keeps painting while it
// waits, and holds the link so that no timer refresh exchanges meanwhile. The
// operator cannot close it; it ends by itself, at the latest after a time bound.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;
class ScreenHost;

class frmMotorStat : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        Stopped,    // the status changed: the motor has stopped (or another state is reported)
        ReadFailed, // a poll failed; the exchange has reported it
        TimedOut    // still busy when the time bound ran out
    };

    // Longer than any move the controller can make: a full travel of 65535 steps
    // at a slow 110 steps per second still ends within it.
    static constexpr int DefaultTimeLimitMs = 10 * 60 * 1000;
    // A short pause between polls lets the window paint.
    static constexpr int PollIntervalMs = 50;

    explicit frmMotorStat(ScreenHost& host, QWidget* parent = nullptr);

    // Shows the screen modally while command 100 answers the value written in
    // Text1; returns once it has been hidden.
    Outcome waitWhileBusy();

    // The time bound of every wait; tests shorten it.
    static void setTimeLimitMs(int ms);
    static int timeLimitMs();

    QLineEdit* Text1;   // hidden: the busy value that opened the screen
    QLabel* lblMessage; // what is going on
    QLabel* lblElapsed; // seconds waited so far

public slots:
    // Escape and the close box do nothing: the wait ends by itself.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void poll();
    void finish(Outcome outcome);

    ScreenHost& m_host;
    QTimer* m_pollTimer;
    Outcome m_outcome = Outcome::Stopped;
    qint64 m_startMs = 0;
    bool m_finished = false;
};

// A motor wait, end to end: shows frmMotorStat for `busyValue` (256 << motor)
// and, when the time bound ran out, tells the operator so. The moves of the
// stepper family and the position changes of the crystal and beam screens use it.
frmMotorStat::Outcome WaitForMotor(ScreenHost& host, int busyValue);
