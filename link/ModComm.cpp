#include "link/ModComm.h"

#include "link/SerialPort.h"
#include "platform/AppInfo.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>

namespace {
const QString ErrorCaption = QStringLiteral("Error !");

// Keeps busy() true for the whole call, message boxes included.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

QString statusMessage(char digit) {
    switch (digit) {
    case '1': return QStringLiteral("Checksum Error");
    case '2': return QStringLiteral("Number of word Overflow Error");
    case '3': return QStringLiteral("Wrong Length Error");
    case '4': return QStringLiteral("Invalid Command Code Error");
    case '5': return QStringLiteral("Data Value Out Of range Error");
    case '6': return QStringLiteral("Motor Driver Busy... So Command Ignored");
    default: return QString();
    }
}

// A byte's two hex digits; a value that is no byte gives "??", which no reply matches.
QByteArray twoDigits(int byte) {
    if (byte < 0 || byte > 255) return QByteArrayLiteral("??");
    return (HexChar(byte / 16) + HexChar(byte % 16)).toLatin1();
}
bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
} // namespace

ModComm::ModComm(Dialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) {}

ModComm::~ModComm() = default;

void ModComm::setPort(std::unique_ptr<SerialPort> port) { m_port = std::move(port); }

void ModComm::addObserver(LinkObserver* observer) {
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void ModComm::removeObserver(LinkObserver* observer) { m_observers.removeAll(observer); }

void ModComm::notifyFailure(LinkFault fault, const QString& text, int status) {
    const ExchangeFailure failure{m_lastCode, fault, status, text};
    for (LinkObserver* o : std::as_const(m_observers)) o->failed(failure);
}

void ModComm::SendCommand(int wordCount, int commandCode, const QVector<int>& highBytes,
                          const QVector<int>& lowBytes) {
    // Refused silently while another exchange or its message box is open, or
    // once the program is closing: the waiting handler owns the port.
    if (busy() || m_closing) return;
    DepthGuard guard(m_depth);
    m_sendRefused = true;
    m_lastCode = commandCode;
    m_lastWords.clear();
    if (!m_port || !m_port->isOpen()) {
        notifyFailure(LinkFault::PortClosed, QStringLiteral("Communication Port is not Open. Check CommPort and Retry"));
        m_dialogs.message(QStringLiteral("Communication Port is not Open. Check CommPort and Retry"),
                          QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        return;
    }
    bool valid = wordCount >= 0 && wordCount <= MaxFrameWords && commandCode >= 0 && commandCode <= 127 &&
                 highBytes.size() >= wordCount && lowBytes.size() >= wordCount;
    QVector<quint16> words;
    for (int i = 0; valid && i < wordCount; ++i) {
        const int hi = highBytes.at(i), lo = lowBytes.at(i);
        if (hi < 0 || hi > 255 || lo < 0 || lo > 255) valid = false;
        words.append(quint16(hi * 256 + lo));
    }
    if (!valid) {
        // A caller's fault, not the operator's: nothing malformed ever reaches the line.
        const QString text =
            QStringLiteral("Command %1 was not sent: its data does not fit the frame.").arg(commandCode);
        notifyFailure(LinkFault::NotSent, text);
        m_dialogs.message(text, ErrorCaption, MsgIcon::Critical);
        return;
    }
    m_lastWords = words;
    m_port->discardInput();
    m_port->discardOutput();
    m_port->setRts(true);
    const bool written = m_port->write(EncodeFrame(commandCode, words));
    m_port->setRts(false);
    // A frame that never left (an adapter pulled out) gets no answer: the wait
    // reports it at once instead of sitting out its time.
    m_writeFailed = !written;
    m_sendRefused = false;
}

bool ModComm::portReady() {
    if (m_port && m_port->isOpen()) return true;
    m_commOk = false;
    notifyFailure(LinkFault::PortClosed, QStringLiteral("Communication Port is not Open. Please Retry"));
    m_dialogs.message(QStringLiteral("Communication Port is not Open. Please Retry"),
                      QString::fromLatin1(kAppTitle), MsgIcon::Critical);
    m_commOk = false;
    return false;
}

bool ModComm::waitForCharacters(qint64 count) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_port->bytesAvailable() >= count) return true;
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        // Blocks in the port until characters arrive; returns early on news.
        if (!m_port->waitForReadyRead(int(left)) && m_port->bytesAvailable() < count &&
            clock.elapsed() < m_timeoutMs) {
            // The port gave up without news (an error): no point waiting further.
            return m_port->bytesAvailable() >= count;
        }
    }
}

void ModComm::fail(const QString& text, const QString& caption, int icon, int buttons) {
    m_commOk = false;
    m_dialogs.message(text, caption, MsgIcon(icon), MsgButtons(buttons));
    m_commOk = false;
}

void ModComm::WaitAck(int commandCode) {
    if (busy() || m_closing) {
        m_commOk = false;
        return;
    }
    DepthGuard guard(m_depth);
    if (!portReady()) return;
    if (m_sendRefused) {
        // The send was refused and already reported; there is nothing to wait for.
        m_commOk = false;
        return;
    }
    if (m_writeFailed || !waitForCharacters(13)) {
        notifyFailure(LinkFault::TimeOut, QStringLiteral("Communication Error. Please Check Cable Connection. "));
        fail(QStringLiteral("Communication Error. Please Check Cable Connection. "), ErrorCaption,
             int(MsgIcon::Critical));
        return;
    }
    const QByteArray a = m_port->read(12);
    auto at = [&](int i) { return i < a.size() ? a.at(i) : '\0'; };
    if (!(at(0) == '0' && at(1) == '1' && at(2) == 'F' && at(3) == 'F')) {
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error. Resend command !"));
        fail(QStringLiteral("Bad response..Command Error. Resend command !"), ErrorCaption,
             int(MsgIcon::Critical));
        return;
    }
    const QByteArray echo = twoDigits(commandCode);
    if (at(4) != echo.at(0) || at(5) != echo.at(1) || at(6) != '0' || at(7) != '0') {
        const QString status = statusMessage(at(7));
        m_commOk = false;
        if (status.isEmpty())
            notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Acknowledgement Error"));
        else
            notifyFailure(LinkFault::Refused, status, at(7) - '0');
        if (!status.isEmpty()) m_dialogs.message(status, ErrorCaption, MsgIcon::Warning);
        fail(QStringLiteral("Bad response..Acknowledgement Error"), ErrorCaption, int(MsgIcon::Warning));
        return;
    }
    const int sum = 256 + commandCode;
    const QByteArray expected = twoDigits(sum / 256) + twoDigits(sum % 256);
    if (a.mid(8, 4) != expected) {
        notifyFailure(LinkFault::Checksum, QStringLiteral("CheckSum Error"));
        fail(QStringLiteral("CheckSum Error"), ErrorCaption, int(MsgIcon::Critical));
        return;
    }
    m_commOk = true;
    for (LinkObserver* o : std::as_const(m_observers)) o->acknowledged(commandCode, m_lastWords);
}

ReplyTable ModComm::ReadReply(int expectedWords, int expectedCode) {
    ReplyTable table{};
    if (busy() || m_closing) {
        m_commOk = false;
        return table;
    }
    DepthGuard guard(m_depth);
    if (!portReady()) return table;
    if (m_sendRefused) {
        m_commOk = false;
        return table;
    }
    if (m_writeFailed || !waitForCharacters(4LL * expectedWords + 9)) {
        m_commOk = false;
        notifyFailure(LinkFault::TimeOut, QStringLiteral("Communication Error. Please Check Cable Connection. "));
        const MsgAnswer a = m_dialogs.message(
            QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to resume, or "
                           "Press CANCEL to close the program. "),
            ErrorCaption, MsgIcon::Critical, MsgButtons::OkCancel, MsgAnswer::Ok);
        m_commOk = false;
        if (a == MsgAnswer::Cancel) {
            m_closing = true;
            QMetaObject::invokeMethod(this, &ModComm::closeRequested, Qt::QueuedConnection);
        }
        return table;
    }
    // A character that is not a hex digit would read as 0 and could pass a
    // checksum that happens to agree: such a reply is damaged, whatever its sum.
    bool damaged = false;
    auto byte = [this, &damaged]() {
        const QByteArray d = m_port->read(2);
        if (d.size() != 2 || !isUpperHexDigit(d.at(0)) || !isUpperHexDigit(d.at(1))) damaged = true;
        return HexValue(d.size() > 0 ? d.at(0) : '\0') * 16 + HexValue(d.size() > 1 ? d.at(1) : '\0');
    };
    const QByteArray head = m_port->read(4);
    const QByteArray countDigits = head.left(2), codeDigits = head.mid(2, 2);
    const int count = HexValue(head.size() > 0 ? head.at(0) : '\0') * 16 +
                      HexValue(head.size() > 1 ? head.at(1) : '\0');
    const int code = HexValue(head.size() > 2 ? head.at(2) : '\0') * 16 +
                     HexValue(head.size() > 3 ? head.at(3) : '\0');
    if (count > MaxFrameWords) {
        // More words than the table holds: refused without reading past it.
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error"));
        fail(QStringLiteral("Bad response..Command Error"), ErrorCaption, int(MsgIcon::Critical));
        return ReplyTable{};
    }
    int sum = count + code;
    for (int i = 0; i < count; ++i) {
        const int hi = byte();
        const int lo = byte();
        sum += hi + lo;
        table[i] = hi * 256 + lo;
    }
    const QByteArray check = m_port->read(4);
    const QByteArray expected = twoDigits(sum / 256) + twoDigits(sum % 256);
    if (damaged || check != expected) {
        notifyFailure(LinkFault::Checksum, QStringLiteral("CheckSum Error1..Check Cable and Try again"));
        fail(QStringLiteral("CheckSum Error1..Check Cable and Try again"), ErrorCaption,
             int(MsgIcon::Critical));
        return ReplyTable{};
    }
    if (countDigits != twoDigits(expectedWords) || codeDigits != twoDigits(expectedCode)) {
        notifyFailure(LinkFault::BadResponse, QStringLiteral("Bad response..Command Error"));
        fail(QStringLiteral("Bad response..Command Error"), ErrorCaption, int(MsgIcon::Critical));
        return ReplyTable{};
    }
    m_commOk = true;
    for (LinkObserver* o : std::as_const(m_observers)) o->answered(m_lastCode, m_lastWords, table, expectedWords);
    return table;
}

bool ModComm::splitWords(const QVector<qint64>& words, QVector<int>& hi, QVector<int>& lo) {
    for (qint64 w : words) {
        // Out of a word's range: handed on as bytes outside 0..255, which
        // SendCommand refuses with its message.
        if (w < 0 || w > 65535) {
            hi.append(-1);
            lo.append(-1);
            continue;
        }
        hi.append(int(w / 256));
        lo.append(int(w % 256));
    }
    return true;
}

bool ModComm::setCommand(int code, const QVector<qint64>& words) {
    QVector<int> hi, lo;
    splitWords(words, hi, lo);
    SendCommand(int(words.size()), code, hi, lo);
    WaitAck(code);
    return m_commOk;
}

bool ModComm::setCommand(int code, std::initializer_list<qint64> words) {
    return setCommand(code, QVector<qint64>(words));
}

std::optional<ReplyTable> ModComm::query(int code, int replyWords, std::initializer_list<qint64> words) {
    QVector<int> hi, lo;
    splitWords(QVector<qint64>(words), hi, lo);
    SendCommand(int(words.size()), code, hi, lo);
    const ReplyTable t = ReadReply(replyWords, code + 128);
    if (!m_commOk) return std::nullopt;
    return t;
}

std::optional<int> ModComm::readMemoryWord(int address) {
    const auto t = query(127, 1, {address, 256});
    if (!t) return std::nullopt;
    return int((*t)[0]);
}
