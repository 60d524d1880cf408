#include "remote/RemoteServer.h"

#include "platform/EventTexts.h"
#include "platform/TextExcerpt.h"
#include "remote/RemoteLine.h"
#include "remote/RemoteToken.h"

#include <QHostAddress>
#include <QLocale>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

struct RemoteServer::Client {
    QTcpSocket* socket = nullptr; // ours until the client is forgotten
    QTimer* idle = nullptr;       // children of the socket
    QTimer* authDeadline = nullptr;
    QString peer;
    QString address;
    QByteArray input; // read from the socket, not yet a line
    QString line;     // taken from the socket: waiting for its turn, or running
    bool hasLine = false;
    bool running = false;
    bool authed = false;
    bool units = true;
    bool left = false; // the client closed its side
    bool gone = false; // left or closed: nothing more is read or written
    bool closeAfterReply = false;
    bool refusing = false; // a reply's write signals its progress: no reading meanwhile
    bool quiet = false;    // lines that are no query get no reply
    // Input bytes whose lines an ABORT has already answered for: those lines
    // are answered "stopped" (an ABORT among them "OK") and never run.
    qsizetype abortedUpTo = 0;
    QString abortedBy; // who sent that ABORT, as its replies name it
    QString name;      // given with CLIENT
    int failedAuth = 0;
    QStringList errors; // for SYST:ERR?, oldest first
    qint64 queries = 0, settings = 0;
    QElapsedTimer since; // from the good AUTH
};

namespace {

// A connection we close is given this long to take its last reply.
constexpr int LingerMs = 10 * 1000;
// Bytes of a line before it is decoded: a flood is refused without decoding it.
constexpr qint64 MaxLineBytes = 4 * RemoteServer::MaxLineLength;
// Unread input kept by the program for a client, and as much again in its socket.
constexpr qint64 MaxInput = 4 * MaxLineBytes;

// SCPI's numbers for our error codes.
int errorNumber(const QString& code) {
    static const struct {
        const char* code;
        int number;
    } table[] = {
        {"syntax", -100}, {"auth", -203},  {"denied", -203}, {"busy", -200},  {"stopped", -213},
        {"range", -222},  {"value", -224}, {"link", -300},   {"stale", -230},
    };
    for (const auto& row : table)
        if (code == QLatin1String(row.code)) return row.number;
    return -200;
}

QString errorTitle(int number) {
    switch (number) {
    case -100:
        return QStringLiteral("Command error");
    case -203:
        return QStringLiteral("Command protected");
    case -213:
        return QStringLiteral("Init ignored");
    case -222:
        return QStringLiteral("Data out of range");
    case -224:
        return QStringLiteral("Illegal parameter value");
    case -230:
        return QStringLiteral("Data corrupt or stale");
    case -300:
        return QStringLiteral("Device-specific error");
    case -350:
        return QStringLiteral("Queue overflow");
    default:
        return QStringLiteral("Execution error");
    }
}

QString countOf(qint64 n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::English).toString(n),
                                       QString::fromLatin1(n == 1 ? one : many));
}

QString hostText(const QHostAddress& a) {
    return a.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(a.toString())
                                                         : a.toString();
}

} // namespace

QString ScpiError(const QString& reply) {
    // "ERR <code> <text>"
    const QString code = reply.section(u' ', 1, 1);
    const QString text = reply.section(u' ', 2);
    const int n = errorNumber(code);
    QString message = errorTitle(n);
    if (!text.isEmpty()) message += QStringLiteral("; ") + text;
    message.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("%1,\"%2\"").arg(n).arg(message);
}

QString ClientSummary(const QString& peer, qint64 queries, qint64 settings, qint64 ms) {
    const qint64 secs = ms / 1000;
    const QString time =
        secs < 60 ? QStringLiteral("%1 s").arg(secs) : QStringLiteral("%1 min").arg((secs + 30) / 60);
    return QStringLiteral("client %1: %2, %3 in %4")
        .arg(peer, countOf(queries, "query", "queries"), countOf(settings, "setting", "settings"), time);
}

RemoteServer::RemoteServer(QObject* parent) : QObject(parent), m_summaryTimer(new QTimer(this)) {
    m_summaryTimer->setSingleShot(true);
    connect(m_summaryTimer, &QTimer::timeout, this, &RemoteServer::writeSummary);
}

RemoteServer::~RemoteServer() {
    stop();
    // Lines still running never answer a server that is gone.
    const QList<Client*> clients = m_clients;
    for (Client* c : clients) {
        c->running = false;
        forget(c);
    }
}

bool RemoteServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!address.isLoopback()) {
        if (error)
            *error = tr("Remote control listens on the loopback addresses only (127.0.0.1 and ::1), "
                        "not on %1.")
                         .arg(address.toString());
        return false;
    }
    auto* server = new QTcpServer(this);
    server->setMaxPendingConnections(MaxClients + MaxPending + 1);
    if (!server->listen(address, port)) {
        if (error) *error = tr("Port %1 on %2: %3").arg(port).arg(address.toString(), server->errorString());
        delete server;
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    const bool first = m_servers.isEmpty();
    m_servers << server;
    if (first) emit listeningChanged(true);
    return true;
}

bool RemoteServer::start(quint16 port, QString* error) {
    if (isListening()) return true;
    if (!listen(QHostAddress(QHostAddress::LocalHost), port, error)) return false;
    // The same port on ::1 where the machine has IPv6; without it 127.0.0.1 serves alone.
    listen(QHostAddress(QHostAddress::LocalHostIPv6), m_servers.first()->serverPort());
    return true;
}

void RemoteServer::stop() {
    const bool was = isListening();
    for (QTcpServer* s : std::as_const(m_servers)) {
        s->close();
        s->deleteLater();
    }
    m_servers.clear();
    const QList<Client*> clients = m_clients;
    for (Client* c : clients)
        close(c);
    writeSummary();
    if (was) emit listeningChanged(false);
}

bool RemoteServer::isListening() const {
    return !m_servers.isEmpty();
}

quint16 RemoteServer::port() const {
    return m_servers.isEmpty() ? 0 : m_servers.first()->serverPort();
}

qint64 RemoteServer::unsentBytes() const {
    qint64 n = 0;
    for (const Client* c : m_clients)
        n += c->socket->bytesToWrite();
    return n;
}

QStringList RemoteServer::clientNames() const {
    QStringList names;
    for (const Client* c : m_clients)
        if (c->authed && !c->gone && !c->name.isEmpty()) names << c->name;
    return names;
}

QString RemoteServer::shown(const Client* c) const {
    return c->name.isEmpty() ? c->peer : QStringLiteral("%1 (%2)").arg(c->name, c->peer);
}

QString RemoteServer::shownPeer(const QString& peer) const {
    for (const Client* c : m_clients)
        if (c->peer == peer) return shown(c);
    return peer;
}

int RemoteServer::authedCount() const {
    int n = 0;
    for (const Client* c : m_clients)
        n += c->authed && !c->gone ? 1 : 0;
    return n;
}

void RemoteServer::accept(QTcpServer* server) {
    while (server->hasPendingConnections()) {
        QTcpSocket* s = server->nextPendingConnection();
        const QString address = hostText(s->peerAddress());
        const QString peer = QStringLiteral("%1:%2").arg(address).arg(s->peerPort());
        // Listening on loopback only makes this unlikely; it is checked all the same.
        if (!s->peerAddress().isLoopback()) {
            emit notice(peer, EventTexts::Text(EventTexts::PeerRefused));
            s->abort();
            s->deleteLater();
            continue;
        }
        if (authedCount() >= MaxClients) {
            ++m_tokenless[address].connections;
            summarise();
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->write(ReplyBytes(
                ErrorReply(QStringLiteral("busy"), QStringLiteral("at most %1 clients").arg(MaxClients))));
            s->disconnectFromHost();
            QTimer::singleShot(LingerMs, s, [s] { s->abort(); });
            continue;
        }
        // Connections without a token have a pool of their own: the oldest makes
        // room, so nobody can keep the token holder out by holding connections.
        QList<Client*> waiting;
        for (Client* c : std::as_const(m_clients))
            if (!c->authed && !c->gone) waiting << c;
        if (waiting.size() >= MaxPending) close(waiting.first());

        // Ours, not the listening socket's: it may close while a line still runs.
        s->setParent(this);
        // Short request and reply lines: no waiting to fill a packet.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What a client sends beyond a few lines stays with the system until read.
        s->setReadBufferSize(MaxInput);
        auto* c = new Client;
        c->socket = s;
        c->peer = peer;
        c->address = address;
        c->idle = new QTimer(s);
        c->idle->setSingleShot(true);
        c->idle->setInterval(m_idleMs);
        connect(c->idle, &QTimer::timeout, this, [this, c] {
            if (c->authed)
                emit notice(c->peer,
                            EventTexts::Text(EventTexts::PeerIdle, {QString::number(m_idleMs / 1000)}));
            close(c);
        });
        c->authDeadline = new QTimer(s);
        c->authDeadline->setSingleShot(true);
        c->authDeadline->setInterval(m_authMs);
        connect(c->authDeadline, &QTimer::timeout, this, [this, c] {
            if (!c->authed) close(c);
        });
        connect(s, &QTcpSocket::readyRead, this, [this, c] { pump(c); });
        // Replies taken: a client held back by its unsent replies goes on.
        connect(s, &QTcpSocket::bytesWritten, this, [this, c] { pump(c); });
        connect(s, &QTcpSocket::disconnected, this, [this, c] { left(c); });
        c->idle->start();
        c->authDeadline->start();
        m_clients << c;
        emit clientsChanged(clientCount());
        pump(c); // anything that came with the connection
    }
}

void RemoteServer::readInput(Client* c) {
    // A bounded amount: what the client sends beyond it stays with the socket
    // (itself bounded) and the system.
    if (c->input.size() < MaxInput) c->input += c->socket->read(MaxInput - c->input.size());
}

void RemoteServer::pump(Client* c) {
    if (c->hasLine && !c->gone && !c->refusing) {
        abortAhead(c);
        if (!m_clients.contains(c)) return;
    }
    for (;;) {
        // One line in flight: the next one is read once the reply to this one is written.
        if (c->gone || c->hasLine || c->refusing) return;
        QTcpSocket* s = c->socket;
        if (s->bytesToWrite() > MaxUnsent) return;
        readInput(c);
        const qsizetype end = c->input.indexOf('\n');
        QByteArray raw = c->input.left(end < 0 ? MaxLineBytes + 1 : end);
        if (raw.endsWith('\r')) raw.chop(1);
        const bool tooLong = raw.size() > MaxLineBytes || QString::fromUtf8(raw).size() > MaxLineLength;
        if (tooLong) {
            if (c->authed)
                emit notice(c->peer,
                            EventTexts::Text(EventTexts::PeerLineTooLong, {QString::number(MaxLineLength)}));
            c->refusing = true;
            reply(c, ErrorReply(QStringLiteral("syntax"),
                                QStringLiteral("a line is at most %1 characters").arg(MaxLineLength)));
            close(c);
            return;
        }
        if (end < 0) return;
        const bool aborted = end < c->abortedUpTo;
        c->input.remove(0, end + 1);
        c->abortedUpTo = std::max<qsizetype>(0, c->abortedUpTo - (end + 1));
        const QString line = QString::fromUtf8(raw);
        if (aborted) {
            // Stopped before it ran; an ABORT among them was acted on when it was read.
            const RemoteLine parsed = ParseRemoteLine(line);
            const bool abort = parsed.kind == RemoteLine::Command && parsed.command == RemoteCommand::Abort;
            answerLine(c, line,
                       abort ? QStringLiteral("OK")
                             : ErrorReply(QStringLiteral("stopped"),
                                          QStringLiteral("ABORT from %1 before it ran; nothing has been sent")
                                              .arg(c->abortedBy)));
            continue;
        }
        c->line = line;
        c->hasLine = true;
        // Waiting for its turn, or for a long line to end, is not idleness.
        c->idle->stop();
        m_ready << c;
        schedule();
        return;
    }
}

void RemoteServer::abortAhead(Client* c) {
    // Only ABORT is looked at ahead of its turn; it is answered in turn.
    if (!c->authed) return;
    readInput(c);
    // The last ABORT not yet acted on stops everything before it.
    qsizetype from = c->abortedUpTo, found = -1;
    for (;;) {
        const qsizetype end = c->input.indexOf('\n', from);
        if (end < 0 || end - from > MaxLineBytes) break;
        QByteArray raw = c->input.mid(from, end - from);
        if (raw.endsWith('\r')) raw.chop(1);
        const RemoteLine next = ParseRemoteLine(QString::fromUtf8(raw));
        if (next.kind == RemoteLine::Command && next.command == RemoteCommand::Abort) found = end + 1;
        from = end + 1;
    }
    if (found < 0) return;
    c->abortedUpTo = found;
    abortFor(c, c);
}

void RemoteServer::abortFor(Client* from, Client* target) {
    int waiting = 0;
    target->abortedBy = from->name.isEmpty() ? from->peer : from->name;
    if (target != from) {
        // Every complete line the target has sent so far waits behind its running one.
        readInput(target);
        const qsizetype last = target->input.lastIndexOf('\n');
        if (last >= 0) target->abortedUpTo = std::max(target->abortedUpTo, last + 1);
    }
    for (qsizetype at = 0; at < target->abortedUpTo;) {
        const qsizetype end = target->input.indexOf('\n', at);
        if (end < 0) break;
        const RemoteLine parsed =
            ParseRemoteLine(QString::fromUtf8(target->input.mid(at, end - at)).trimmed());
        if (!(parsed.kind == RemoteLine::Command && parsed.command == RemoteCommand::Abort)) ++waiting;
        at = end + 1;
    }
    const QString fromPeer = from->peer, targetPeer = target->peer;
    // A line taken from the target but not yet handed on is stopped here.
    if (target->hasLine && !target->running && m_ready.contains(target)) {
        m_ready.removeAll(target);
        ++waiting;
        target->running = true;
        finishLine(target, target->line,
                   ErrorReply(QStringLiteral("stopped"),
                              QStringLiteral("ABORT from %1 before it ran; nothing has been sent")
                                  .arg(from->name.isEmpty() ? from->peer : from->name)));
    }
    if (m_abort) m_abort(fromPeer, targetPeer, waiting);
}

void RemoteServer::schedule() {
    if (m_posted || m_ready.isEmpty()) return;
    m_posted = true;
    // Through the event loop: whatever else waits there goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_posted = false;
            runNext();
        },
        Qt::QueuedConnection);
}

void RemoteServer::runNext() {
    if (m_ready.isEmpty()) return;
    Client* c = m_ready.takeFirst();
    // Another client's line comes up while this one waits for the line: it
    // takes its turn among the program's handlers.
    schedule();
    const QString line = c->line;
    c->running = true;
    const QString own = handle(c, line);
    if (!own.isNull() || !m_handler) {
        finishLine(c, line, own.isNull() ? QStringLiteral("OK") : own);
        return;
    }
    QPointer<RemoteServer> self(this);
    m_handler(line, c->peer, c->units, [self, c, line](const QString& answer) {
        if (self) self->finishLine(c, line, answer);
    });
    // An ABORT that came in the same packet as the line: no later read would find it.
    if (self && m_clients.contains(c) && c->hasLine && !c->gone) abortAhead(c);
}

void RemoteServer::finishLine(Client* c, const QString& line, const QString& answer) {
    c->running = false;
    if (c->gone) {
        if (c->left && c->authed)
            emit notice(c->peer, EventTexts::Text(EventTexts::PeerLeft, {Excerpt(ShownLine(line), 80)}));
        forget(c);
        return;
    }
    answerLine(c, line, answer);
    c->hasLine = false;
    c->line.clear();
    if (c->closeAfterReply || (!c->authed && c->failedAuth >= MaxFailedAuth)) {
        close(c);
        return;
    }
    pump(c);
}

void RemoteServer::answerLine(Client* c, const QString& line, const QString& answer) {
    const RemoteLine parsed = ParseRemoteLine(line);
    if (c->authed) {
        if (parsed.kind == RemoteLine::Query) ++c->queries;
        if (parsed.kind == RemoteLine::Setting) ++c->settings;
        if (answer.startsWith(QLatin1String("ERR "))) {
            if (c->errors.size() < MaxErrors)
                c->errors << ScpiError(answer);
            else
                c->errors.last() = QStringLiteral("-350,\"Queue overflow\"");
        }
    }
    // A line ending in "?" is always answered, so a script's read never waits for nothing.
    const bool answered = !c->quiet || parsed.kind == RemoteLine::Auth || line.trimmed().endsWith(u'?');
    if (answered)
        reply(c, answer);
    else
        c->idle->start();
}

QString RemoteServer::handle(Client* c, const QString& line) {
    const RemoteLine parsed = ParseRemoteLine(line);
    if (parsed.kind == RemoteLine::Auth) {
        if (SameToken(parsed.token.toUtf8(), m_token)) {
            if (c->authed) return QStringLiteral("OK");
            if (authedCount() >= MaxClients) {
                c->closeAfterReply = true;
                return ErrorReply(QStringLiteral("busy"),
                                  QStringLiteral("at most %1 clients").arg(MaxClients));
            }
            c->authed = true;
            c->since.start();
            c->authDeadline->stop();
            emit notice(c->peer, EventTexts::Text(EventTexts::PeerAuthenticated));
            emit clientsChanged(clientCount());
            return QStringLiteral("OK");
        }
        // The token itself is never written to the log.
        if (c->authed)
            emit notice(c->peer, EventTexts::Text(EventTexts::PeerWrongToken));
        else {
            ++c->failedAuth;
            ++m_tokenless[c->address].wrongTokens;
        }
        return ErrorReply(QStringLiteral("auth"), QStringLiteral("wrong token"));
    }
    if (!c->authed) {
        ++c->failedAuth;
        return ErrorReply(QStringLiteral("auth"), QStringLiteral("send AUTH <token> first"));
    }
    if (parsed.kind == RemoteLine::Client) {
        if (!IsClientName(parsed.token))
            return ErrorReply(
                QStringLiteral("syntax"),
                QStringLiteral("CLIENT takes a name of 1 to %1 printable characters").arg(MaxClientName));
        // Logged under the name it had until now.
        emit notice(c->peer, EventTexts::Text(EventTexts::PeerNamed, {parsed.token}));
        c->name = parsed.token;
        emit clientNamed(c->peer, c->name);
        return QStringLiteral("OK");
    }
    if (parsed.kind == RemoteLine::Units) {
        c->units = parsed.units;
        return QStringLiteral("OK");
    }
    // Earlier lines of this client have been answered: all of them have ended.
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Opc) return QStringLiteral("1");
    if (parsed.kind == RemoteLine::Query && parsed.query == RemoteQuery::Error)
        return c->errors.isEmpty() ? QStringLiteral("0,\"No error\"") : c->errors.takeFirst();
    if (parsed.kind == RemoteLine::Command) {
        switch (parsed.command) {
        case RemoteCommand::Wait:
            return QStringLiteral("OK");
        case RemoteCommand::Clear:
            c->errors.clear();
            return QStringLiteral("OK");
        case RemoteCommand::Quiet:
            c->quiet = parsed.quiet;
            return QStringLiteral("OK");
        case RemoteCommand::Reset:
            return ErrorReply(
                QStringLiteral("denied"),
                QStringLiteral("*RST is not offered: the laser has no safe reset from a script; "
                               "set each value with its own line"));
        case RemoteCommand::Abort: {
            // Read in turn: the running remote line is the one to stop, whoever sent it.
            const QString running = m_abortTarget ? m_abortTarget() : QString();
            Client* target = c;
            for (Client* other : std::as_const(m_clients))
                if (other != c && other->peer == running && !other->gone) target = other;
            abortFor(c, target);
            return QStringLiteral("OK");
        }
        case RemoteCommand::None:
            break;
        }
    }
    return QString();
}

void RemoteServer::reply(Client* c, const QString& text) {
    if (c->gone || c->socket->state() != QAbstractSocket::ConnectedState) return;
    c->socket->write(ReplyBytes(text));
    // Out now, not at the next turn of the event loop: a ramp may be next.
    c->socket->flush();
    c->idle->start();
}

void RemoteServer::left(Client* c) {
    if (c->gone) return;
    c->left = true;
    c->gone = true;
    // A line taken from it runs to its end; the client goes after it.
    if (!c->hasLine) forget(c);
}

void RemoteServer::close(Client* c) {
    c->gone = true;
    // A line that waits for its turn is dropped; a running one ends first.
    if (!c->running) forget(c);
}

void RemoteServer::forget(Client* c) {
    m_ready.removeAll(c);
    if (!m_clients.removeOne(c)) return;
    if (!c->authed) {
        ++m_tokenless[c->address].connections;
        summarise();
    }
    if (c->authed) {
        // What the client did, in one row: its queries are not rows of their own.
        emit notice(QString(), ClientSummary(shown(c), c->queries, c->settings, c->since.elapsed()));
        if (!c->name.isEmpty()) emit clientNamed(c->peer, QString());
    }
    QTcpSocket* s = c->socket;
    s->disconnect(this);
    c->idle->stop();
    c->authDeadline->stop();
    if (s->state() == QAbstractSocket::UnconnectedState) {
        s->deleteLater();
    } else {
        // Written replies go out first; a client that takes nothing is cut off later.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            QTimer::singleShot(LingerMs, s, [s] { s->abort(); });
    }
    delete c;
    emit clientsChanged(clientCount());
}

void RemoteServer::summarise() {
    if (m_lastSummary.isValid() && m_lastSummary.elapsed() < m_summaryMs) {
        if (!m_summaryTimer->isActive()) m_summaryTimer->start(int(m_summaryMs - m_lastSummary.elapsed()));
        return;
    }
    writeSummary();
}

void RemoteServer::writeSummary() {
    m_summaryTimer->stop();
    if (m_tokenless.isEmpty()) return;
    const QMap<QString, Tokenless> counts = std::exchange(m_tokenless, {});
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const Tokenless& t = it.value();
        QStringList parts;
        if (t.connections > 0)
            parts << (t.connections == 1
                          ? QStringLiteral("1 connection without a token")
                          : QStringLiteral("%1 connections without a token").arg(t.connections));
        if (t.wrongTokens > 0)
            parts << (t.wrongTokens == 1 ? QStringLiteral("1 wrong token")
                                         : QStringLiteral("%1 wrong tokens").arg(t.wrongTokens));
        emit notice(QString(), QStringLiteral("%1 from %2").arg(parts.join(QStringLiteral(", ")), it.key()));
    }
    m_lastSummary.start();
}
