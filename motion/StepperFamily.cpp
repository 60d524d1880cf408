#include "motion/StepperFamily.h"

#include "link/Commands.h"
#include "motion/frmMotorStat.h"
#include "platform/AppInfo.h"
#include "platform/Numbers.h"
#include "platform/ScreenHost.h"

#include <QLineEdit>
#include <cmath>

namespace {
const QString kStepsEmpty = QStringLiteral("steps can not be empty ");
const QString kStepsNegative = QStringLiteral("steps can not be a negative number ");
const QString kIndexBelowZero = QStringLiteral("Index position can not be less than Zero ");
const QString kIndexAboveMax = QStringLiteral("Index position can not be greater than 65535 ");
const QString kIndexEmpty = QStringLiteral("Index position can not be empty ");
const QString kSetIndexEmpty = QStringLiteral("Index can not be empty ");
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

bool StepperFamily::CW(double steps) {
    return move(Turn::Clockwise, steps);
}

bool StepperFamily::CCW(double steps) {
    return move(Turn::CounterClockwise, steps);
}

bool StepperFamily::move(Turn turn, double steps) {
    const std::optional<StepBytes> bytes = SplitSteps(steps, m_style.stepBytes);
    if (!bytes) {
        if (RoundHalfEven(steps) < 0)
            warn(kStepsNegative);
        else
            warn(QStringLiteral("steps can not be greater than %1 ").arg(StepCapacity(m_style.stepBytes)));
        return false;
    }
    ScreenHost& host = m_screen.host();
    ModComm& comm = m_screen.comm();
    // The whole sequence is one operation: no refresh slips in between its exchanges.
    LinkHold hold(comm);
    host.remotemode();
    const int code = turn == Turn::Clockwise ? Cmd::MotorClockwise : Cmd::MotorCounterClockwise;
    m_hi[0] = m_motor;
    m_lo[0] = m_style.stepBytes >= 3 ? bytes->b2 : 0;
    m_hi[1] = bytes->b1;
    m_lo[1] = bytes->b0;
    comm.SendCommand(2, code, m_hi, m_lo);
    // A refused move has been reported; the status is read and the keypad unlocked all the same.
    comm.WaitAck(code);
    comm.SendCommand(0, Cmd::ReadMotorBusy, m_hi, m_lo);
    const ReplyTable status = comm.ReadReply(1, Cmd::ReplyCode(Cmd::ReadMotorBusy));
    if (comm.CommOk() && waitsFor(int(status[0]))) WaitForMotor(host, int(status[0]));
    host.keypadon();
    return true;
}

std::optional<qint64> StepperFamily::readIndex() {
    ModComm& comm = m_screen.comm();
    m_hi[0] = m_motor;
    m_lo[0] = 0;
    comm.SendCommand(1, Cmd::ReadMotorIndex, m_hi, m_lo);
    const ReplyTable r = comm.ReadReply(2, Cmd::ReplyCode(Cmd::ReadMotorIndex));
    if (!comm.CommOk()) return std::nullopt;
    const qint64 word0 = qint64(r[0]), word1 = qint64(r[1]);
    if (m_style.wideIndex) return word1 + 65536 * (word0 % 256);
    const int named = int(word0 / 256);
    if (named >= 0 && named <= 4 && onMotorReported) onMotorReported(named);
    return word1;
}

double StepperFamily::Getindex() {
    return double(readIndex().value_or(0));
}

bool StepperFamily::stepClicked(Turn turn, QLineEdit* entry, const StepMessages& messages) {
    const QString text = entry->text();
    const double v = LeadingNumber(text);
    // Read even when the entry is empty. From an unknown position no move is
    // made: it would drive the optics by the whole count from nowhere.
    const std::optional<qint64> index = readIndex();
    if (!index) return false;
    const double i = double(*index);
    if (turn == Turn::Clockwise && i - v < 0) {
        warn(messages.belowZero);
        return false;
    }
    if (turn == Turn::CounterClockwise && i + v > double(MaxOperatorIndex)) {
        warn(messages.aboveMax);
        return false;
    }
    if (text.isEmpty()) {
        warn(kStepsEmpty);
        return false;
    }
    if (v < 0) {
        warn(kStepsNegative);
        return false;
    }
    return move(turn, v);
}

bool StepperFamily::goClicked(QLineEdit* entry) {
    const QString text = entry->text();
    const double t = LeadingNumber(text);
    if (t < 0) {
        warn(kIndexBelowZero);
        return false;
    }
    if (t > double(MaxOperatorIndex)) {
        warn(kIndexAboveMax);
        return false;
    }
    if (text.isEmpty()) {
        warn(kIndexEmpty);
        return false;
    }
    const std::optional<qint64> index = readIndex();
    if (!index) return false;
    // The target is a whole index: rounded before the distance is taken.
    const qint64 d = RoundHalfEven(t) - *index;
    if (d < 0) return CW(double(-d));
    if (d > 0) return CCW(double(d));
    return true;
}

bool StepperFamily::setIndexClicked(QLineEdit* entry) {
    const QString text = entry->text();
    if (text.isEmpty()) {
        warn(kSetIndexEmpty);
        return false;
    }
    const qint64 v = RoundHalfEven(LeadingNumber(text));
    if (v < 0) {
        warn(kIndexBelowZero);
        return false;
    }
    if (v > MaxOperatorIndex) {
        warn(kIndexAboveMax);
        return false;
    }
    ModComm& comm = m_screen.comm();
    const WordBytes b = SplitWord(v);
    m_hi[0] = m_motor;
    m_lo[0] = 0;
    m_hi[1] = b.hi;
    m_lo[1] = b.lo;
    comm.SendCommand(2, Cmd::SetMotorIndex, m_hi, m_lo);
    comm.WaitAck(Cmd::SetMotorIndex);
    return comm.CommOk();
}
