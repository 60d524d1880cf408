#pragma once
// A listener on the exchange: told of every good reply and every failure, after
// the exchange has checked it. The recorder, the line's status lamp and the
// remote server watch the line through this one tap, so no screen changes and
// no exchange is added for them. Observers must not start an exchange.

#include <QString>
#include <QVector>
#include <array>

// The reply table of the exchange (31 words).
using ObservedReply = std::array<double, 31>;

enum class LinkFault {
    TimeOut,     // no (whole) reply in time, or the frame never left
    BadResponse, // a reply of another kind or code
    Refused,     // the controller refused the command; status holds its digit
    Checksum,    // a damaged reply
    PortClosed,  // no open port
    NotSent,     // data that does not fit a frame, refused before sending
};

struct ExchangeFailure {
    int code = -1;             // the command code of the frame sent
    LinkFault fault = LinkFault::TimeOut;
    int status = 0;            // for Refused: the controller's status digit (1..6)
    QString message;           // the text the operator was shown
};

class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    // A setting command was acknowledged: its code and the data words sent.
    virtual void acknowledged(int /*code*/, const QVector<quint16>& /*sent*/) {}
    // A reading command was answered: its code, the words sent, and the reply's words.
    virtual void answered(int /*code*/, const QVector<quint16>& /*sent*/, const ObservedReply& /*reply*/,
                          int /*replyWords*/) {}
    virtual void failed(const ExchangeFailure& /*failure*/) {}
};
