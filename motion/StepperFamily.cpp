#include "motion/StepperFamily.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "motion/frmMotorStat.h"
#include "platform/Numbers.h"
#include "platform/ScreenHost.h"

#include <QLineEdit>
#include <cmath>

namespace {
QString stepsEmpty() {
    return StepperFamily::tr("steps can not be empty ");
}
QString stepsNegative() {
    return StepperFamily::tr("steps can not be a negative number ");
}
QString indexBelowZero() {
    return StepperFamily::tr("Index position can not be less than Zero ");
}
QString indexAboveMax() {
    return StepperFamily::tr("Index position can not be greater than 65535 ");
}
QString indexEmpty() {
    return StepperFamily::tr("Index position can not be empty ");
}
QString setIndexEmpty() {
    return StepperFamily::tr("Index can not be empty ");
}

// An entry's number for the range checks: digits too large for the reader count
// as an infinity of their sign, so the range checks refuse them rather than read 0.
double entryValue(const QString& text) {
    if (LeadingNumberKind(text) == LeadingKind::TooLarge)
        return text.trimmed().startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return LeadingNumber(text);
}

// No number at all (empty, or letters): refused as an empty entry, never read as 0.
bool noNumber(const QString& text) {
    return LeadingNumberKind(text) == LeadingKind::None;
}

// A number run on into a typo ("0x10", "5e", "1,5") moves nothing by its leading digits.
bool runsOn(const QString& text) {
    return StrictNumberKind(text) == LeadingKind::RunOn;
}
} // namespace

std::optional<StepBytes> SplitSteps(double value, int byteCount) {
    if (!std::isfinite(value)) return std::nullopt;
    // Rounded first, so a carry out of the low byte reaches the higher ones.
    const qint64 s = RoundHalfEven(value);
    if (s < 0 || s > StepCapacity(byteCount)) return std::nullopt;
    return StepBytes{int(s % 256), int(s / 256 % 256), int(s / 65536 % 256)};
}

StepperFamily::StepperFamily(ScreenBase& screen, Style style) : m_screen(screen), m_style(style) {}

void StepperFamily::warn(const QString& text) const {
    m_screen.dialogs().message(text, QString::fromLatin1(kAppTitle), MsgIcon::Warning);
}

bool StepperFamily::waitsFor(int busyValue) const {
    if (busyValue == 256) return true;
    return m_style.anyMotorWaits && (busyValue == 512 || busyValue == 1024 || busyValue == 2048);
}

QCoro::Task<bool> StepperFamily::CW(double steps) {
    const bool moved = co_await move(Turn::Clockwise, steps);
    co_return moved;
}

QCoro::Task<bool> StepperFamily::CCW(double steps) {
    const bool moved = co_await move(Turn::CounterClockwise, steps);
    co_return moved;
}

QCoro::Task<bool> StepperFamily::move(Turn turn, double steps) {
    const std::optional<StepBytes> bytes = SplitSteps(steps, m_style.stepBytes);
    if (!bytes) {
        if (RoundHalfEven(steps) < 0)
            warn(stepsNegative());
        else
            warn(tr("steps can not be greater than %1 ").arg(StepCapacity(m_style.stepBytes)));
        co_return false;
    }
    ScreenHost& host = m_screen.host();
    ModComm& comm = m_screen.comm();
    // The whole sequence is one operation: no refresh slips in between its exchanges.
    LinkHold hold(comm);
    co_await host.remotemode();
    const int code = turn == Turn::Clockwise ? Cmd::MotorClockwise : Cmd::MotorCounterClockwise;
    m_hi[0] = m_motor;
    m_lo[0] = m_style.stepBytes >= 3 ? bytes->b2 : 0;
    m_hi[1] = bytes->b1;
    m_lo[1] = bytes->b0;
    co_await comm.SendCommandAsync(2, code, m_hi, m_lo);
    // A refused move has been reported; the status is read and the keypad unlocked all the same.
    co_await comm.WaitAckAsync(code);
    co_await comm.SendCommandAsync(0, Cmd::ReadMotorBusy, m_hi, m_lo);
    const ReplyTable status = co_await comm.ReadReplyAsync(1, Cmd::ReplyCode(Cmd::ReadMotorBusy));
    // The distance on the line: the wait's bound follows from it.
    const qint64 sent =
        (m_style.stepBytes >= 3 ? qint64(bytes->b2) * 65536 : 0) + bytes->b1 * 256 + bytes->b0;
    if (comm.CommOk() && waitsFor(int(status[0]))) co_await WaitForMotor(host, int(status[0]), sent);
    co_await host.keypadon();
    co_return true;
}

QCoro::Task<std::optional<qint64>> StepperFamily::readIndex() {
    ModComm& comm = m_screen.comm();
    m_hi[0] = m_motor;
    m_lo[0] = 0;
    co_await comm.SendCommandAsync(1, Cmd::ReadMotorIndex, m_hi, m_lo);
    const ReplyTable r = co_await comm.ReadReplyAsync(2, Cmd::ReplyCode(Cmd::ReadMotorIndex));
    if (!comm.CommOk()) co_return std::nullopt;
    const qint64 word0 = qint64(r[0]), word1 = qint64(r[1]);
    if (m_style.wideIndex) co_return word1 + 65536 * (word0 % 256);
    const int named = int(word0 / 256);
    if (named >= 0 && named <= 4 && onMotorReported) onMotorReported(named);
    co_return word1;
}

QCoro::Task<double> StepperFamily::Getindex() {
    const std::optional<qint64> index = co_await readIndex();
    co_return double(index.value_or(0));
}

QCoro::Task<bool> StepperFamily::stepClicked(Turn turn, QLineEdit* entry, StepMessages messages) {
    const QString text = entry->text();
    const double v = entryValue(text);
    // Read even when the entry is empty. From an unknown position no move is
    // made: it would drive the optics by the whole count from nowhere.
    const std::optional<qint64> index = co_await readIndex();
    if (!index) co_return false;
    if (runsOn(text)) {
        warn(NotANumberMessage(tr("steps"), text));
        co_return false;
    }
    const double i = double(*index);
    if (turn == Turn::Clockwise && i - v < 0) {
        warn(messages.belowZero);
        co_return false;
    }
    if (turn == Turn::CounterClockwise && i + v > double(MaxOperatorIndex)) {
        warn(messages.aboveMax);
        co_return false;
    }
    if (noNumber(text)) {
        warn(stepsEmpty());
        co_return false;
    }
    if (v < 0) {
        warn(stepsNegative());
        co_return false;
    }
    const bool moved = co_await move(turn, v);
    co_return moved;
}

QCoro::Task<bool> StepperFamily::goClicked(QLineEdit* entry) {
    const QString text = entry->text();
    if (runsOn(text)) {
        warn(NotANumberMessage(tr("Index position"), text));
        co_return false;
    }
    const double t = entryValue(text);
    if (t < 0) {
        warn(indexBelowZero());
        co_return false;
    }
    if (t > double(MaxOperatorIndex)) {
        warn(indexAboveMax());
        co_return false;
    }
    if (noNumber(text)) {
        warn(indexEmpty());
        co_return false;
    }
    const std::optional<qint64> index = co_await readIndex();
    if (!index) co_return false;
    // The target is a whole index: rounded before the distance is taken.
    const qint64 d = RoundHalfEven(t) - *index;
    if (d == 0) co_return true;
    const bool moved = co_await move(d < 0 ? Turn::Clockwise : Turn::CounterClockwise, double(qAbs(d)));
    co_return moved;
}

QCoro::Task<bool> StepperFamily::setIndexClicked(QLineEdit* entry) {
    const QString text = entry->text();
    if (noNumber(text)) {
        warn(setIndexEmpty());
        co_return false;
    }
    if (runsOn(text)) {
        warn(NotANumberMessage(tr("Index"), text));
        co_return false;
    }
    const double typed = entryValue(text);
    const qint64 v = std::isfinite(typed) ? RoundHalfEven(typed) : typed < 0 ? -1 : MaxOperatorIndex + 1;
    if (v < 0) {
        warn(indexBelowZero());
        co_return false;
    }
    if (v > MaxOperatorIndex) {
        warn(indexAboveMax());
        co_return false;
    }
    ModComm& comm = m_screen.comm();
    const WordBytes b = SplitWord(v);
    m_hi[0] = m_motor;
    m_lo[0] = 0;
    m_hi[1] = b.hi;
    m_lo[1] = b.lo;
    co_await comm.SendCommandAsync(2, Cmd::SetMotorIndex, m_hi, m_lo);
    co_await comm.WaitAckAsync(Cmd::SetMotorIndex);
    co_return comm.CommOk();
}
