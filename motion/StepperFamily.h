#pragma once
// The stepper family: the one set of motor operations the motor screens share
// (frmmotor, frmPhase, frmwavelength). It moves a motor by a step count (CW, CCW),
// reads its index (Getindex), and carries the handlers of the step, go-to and
// set-index buttons with their checks and messages.
//
// How a screen uses it:
//   - it owns one StepperFamily, made with the style of that screen
//     (MotorStyle, PhaseStyle or WavelengthStyle);
//   - before acting it names the motor it drives with setMotor (0 to 4);
//   - its button handlers (coroutines run through the link's queue) await
//     stepClicked, goClicked or setIndexClicked with their entry box; a true
//     result means the checks passed and the move was made (or none was
//     needed), so the screen may refresh what it shows.
//
// A move is one awaited sequence: keypad locked (remotemode), command 96
// or 97, the busy status (command 100), the wait screen frmMotorStat while the
// motor is busy, keypad unlocked (keypadon). Nothing outside 0 to 255 ever
// reaches a frame: step counts and indexes are rounded half to even first, then
// split into bytes, and a value its bytes cannot carry is refused with a message.

#include <QCoreApplication>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class ScreenBase;

// Bytes 0 (lowest) to 2 of a step count or index.
struct StepBytes {
    int b0 = 0;
    int b1 = 0;
    int b2 = 0;
};

// The value rounded to a whole number (a half to the even neighbour), then split
// into bytes. Empty when the rounded value is negative or needs more than
// `byteCount` bytes (2 or 3).
std::optional<StepBytes> SplitSteps(double value, int byteCount = 3);

// The largest step count or index `byteCount` bytes carry.
constexpr qint64 StepCapacity(int byteCount) {
    return (qint64(1) << (8 * byteCount)) - 1;
}

// The highest index an operator may reach.
inline constexpr qint64 MaxOperatorIndex = 65535;

// What the step handler says when a move would leave 0..65535; the wavelength
// screen words it differently for some of its motors.
struct StepRangeMessages {
    QString belowZero =
        QCoreApplication::translate("StepperFamily", "Index position can not be less than Zero ");
    QString aboveMax = QCoreApplication::translate("StepperFamily", "Index can not greater than 65535 ");
};

class StepperFamily {
    Q_DECLARE_TR_FUNCTIONS(StepperFamily)

public:
    enum class Turn { Clockwise, CounterClockwise };

    struct Style {
        // Getindex: the full 24-bit index, or bits 0-15 only (frmmotor, which
        // also re-selects the motor the reply names).
        bool wideIndex = true;
        // Bytes of a step count on the line: 3, or 2 (frmwavelength: the low
        // byte of word 0 stays 0).
        int stepBytes = 3;
        // Busy values that open the wait screen: 256 only, or 256, 512, 1024 and 2048.
        bool anyMotorWaits = false;
    };
    static Style MotorStyle() { return {false, 3, false}; }
    static Style PhaseStyle() { return {true, 3, false}; }
    static Style WavelengthStyle() { return {true, 2, true}; }

    using StepMessages = StepRangeMessages;

    StepperFamily(ScreenBase& screen, Style style);

    void setMotor(int motor) { m_motor = motor; }
    int motor() const { return m_motor; }
    const Style& style() const { return m_style; }

    // Narrow index reads report the motor the reply names (0 to 4) here before
    // Getindex returns; frmmotor selects that motor's option.
    std::function<void(int motor)> onMotorReported;

    // Moves the current motor by `steps`: clockwise lowers its index, counter-
    // clockwise raises it. False when the count was refused (a message said why)
    // and nothing was sent. All of these run inside a handler of the screen.
    QCoro::Task<bool> CW(double steps);
    QCoro::Task<bool> CCW(double steps);
    QCoro::Task<bool> move(Turn turn, double steps);

    // The current motor's index; empty when the read failed (the exchange has
    // reported it).
    QCoro::Task<std::optional<qint64>> readIndex();
    // The same as the screens show it: 0 when the read failed.
    QCoro::Task<double> Getindex();

    // The step buttons: checks the entry against the index and moves.
    QCoro::Task<bool> stepClicked(Turn turn, QLineEdit* entry, StepMessages messages = StepMessages());
    // The go-to buttons: one relative move to the index typed in `entry`.
    QCoro::Task<bool> goClicked(QLineEdit* entry);
    // frmmotor's "Set": gives the motor's present position the index in `entry`.
    QCoro::Task<bool> setIndexClicked(QLineEdit* entry);

    // The message box of this family: OK, warning icon, the application's title.
    void warn(const QString& text) const;

private:
    bool waitsFor(int busyValue) const;

    ScreenBase& m_screen;
    Style m_style;
    int m_motor = 0;
    // The outgoing data words as high and low bytes, shared by every command.
    QVector<int> m_hi = QVector<int>(2);
    QVector<int> m_lo = QVector<int>(2);
};
