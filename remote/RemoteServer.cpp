#include "remote/RemoteServer.h"

#include "remote/RemoteLine.h"
#include "remote/RemoteToken.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

struct RemoteServer::Client {
    QPointer<QTcpSocket> socket;
    QTimer* idle = nullptr; // a child of the socket
    QString peer;
    QByteArray buffer;
    bool authed = false;
    int failedAuth = 0;
    bool running = false; // its line is being carried out
    bool closing = false;
};

namespace {

QString peerText(const QTcpSocket* s) {
    const QHostAddress a = s->peerAddress();
    const QString host = a.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(a.toString())
                                                                       : a.toString();
    return QStringLiteral("%1:%2").arg(host).arg(s->peerPort());
}

} // namespace

RemoteServer::RemoteServer(QObject* parent) : QObject(parent) {}

RemoteServer::~RemoteServer() {
    stop();
}

bool RemoteServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!address.isLoopback()) {
        if (error)
            *error = QStringLiteral("Remote control listens on the loopback addresses only (127.0.0.1 and ::1), "
                                    "not on %1.")
                         .arg(address.toString());
        return false;
    }
    auto* server = new QTcpServer(this);
    server->setMaxPendingConnections(MaxClients + 1);
    if (!server->listen(address, port)) {
        if (error) *error = QStringLiteral("Port %1 on %2: %3").arg(port).arg(address.toString(), server->errorString());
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
    for (Client* c : clients) close(c);
    if (was) emit listeningChanged(false);
}

bool RemoteServer::isListening() const {
    return !m_servers.isEmpty();
}

quint16 RemoteServer::port() const {
    return m_servers.isEmpty() ? 0 : m_servers.first()->serverPort();
}

void RemoteServer::accept(QTcpServer* server) {
    while (server->hasPendingConnections()) {
        QTcpSocket* s = server->nextPendingConnection();
        const QString peer = peerText(s);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // Listening on loopback only makes this unlikely; it is checked all the same.
        if (!s->peerAddress().isLoopback()) {
            emit notice(peer, QStringLiteral("connection refused: not a loopback address"));
            s->abort();
            s->deleteLater();
            continue;
        }
        if (m_clients.size() >= MaxClients) {
            emit notice(peer, QStringLiteral("connection refused: %1 clients are connected").arg(MaxClients));
            s->write(ReplyBytes(
                ErrorReply(QStringLiteral("busy"), QStringLiteral("at most %1 clients").arg(MaxClients))));
            s->disconnectFromHost();
            continue;
        }
        // Short request and reply lines: no waiting to fill a packet.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What a client sends beyond a few lines stays with the system until read.
        s->setReadBufferSize(16 * MaxLineLength);
        auto* c = new Client;
        c->socket = s;
        c->peer = peer;
        c->idle = new QTimer(s);
        c->idle->setSingleShot(true);
        c->idle->setInterval(m_idleMs);
        connect(c->idle, &QTimer::timeout, this, [this, c] {
            emit notice(c->peer, QStringLiteral("closed: no line for %1 s").arg(m_idleMs / 1000));
            close(c);
        });
        connect(s, &QTcpSocket::readyRead, this, [this, c] { readFrom(c); });
        connect(s, &QTcpSocket::disconnected, this, [this, c] {
            if (!c->closing) emit notice(c->peer, QStringLiteral("disconnected"));
            c->closing = true;
            if (!c->running) forget(c);
        });
        c->idle->start();
        m_clients << c;
        emit notice(peer, QStringLiteral("connected"));
        emit clientsChanged(clientCount());
        readFrom(c); // anything that came with the connection
    }
}

void RemoteServer::readFrom(Client* c) {
    // The client's next line waits until its current one has its reply.
    if (c->running || c->closing || !c->socket) return;
    c->idle->start();
    c->buffer += c->socket->readAll();
    while (!c->closing) {
        const qsizetype end = c->buffer.indexOf('\n');
        QByteArray raw = end < 0 ? c->buffer : c->buffer.left(end);
        if (raw.endsWith('\r')) raw.chop(1);
        // Bytes first: a flood is refused without decoding it.
        const QString line = raw.size() > 4 * MaxLineLength ? QString() : QString::fromUtf8(raw);
        if (raw.size() > 4 * MaxLineLength || line.size() > MaxLineLength) {
            emit notice(c->peer, QStringLiteral("closed: a line longer than %1 characters").arg(MaxLineLength));
            reply(c, ErrorReply(QStringLiteral("syntax"),
                                QStringLiteral("a line is at most %1 characters").arg(MaxLineLength)));
            close(c);
            return;
        }
        if (end < 0) return;
        c->buffer.remove(0, end + 1);
        c->running = true;
        const QString answer = handle(c, line);
        c->running = false;
        if (c->closing && !c->socket) {
            forget(c);
            return;
        }
        reply(c, answer);
        if (!c->authed && c->failedAuth >= MaxFailedAuth) {
            emit notice(c->peer, QStringLiteral("closed: %1 failed AUTH").arg(MaxFailedAuth));
            close(c);
            return;
        }
        if (c->closing) {
            forget(c);
            return;
        }
        // What arrived while the line ran.
        if (c->socket) c->buffer += c->socket->readAll();
    }
}

QString RemoteServer::handle(Client* c, const QString& line) {
    if (c->authed) return m_handler ? m_handler(line, c->peer) : QStringLiteral("OK");
    const RemoteLine parsed = ParseRemoteLine(line);
    if (parsed.kind == RemoteLine::Auth && SameToken(parsed.token.toUtf8(), m_token)) {
        c->authed = true;
        emit notice(c->peer, QStringLiteral("authenticated"));
        return QStringLiteral("OK");
    }
    ++c->failedAuth;
    // The token itself is never written to the log.
    emit notice(c->peer, parsed.kind == RemoteLine::Auth ? QStringLiteral("AUTH refused: wrong token")
                                                         : QStringLiteral("refused before AUTH"));
    return parsed.kind == RemoteLine::Auth ? ErrorReply(QStringLiteral("auth"), QStringLiteral("wrong token"))
                                           : ErrorReply(QStringLiteral("auth"), QStringLiteral("send AUTH <token> first"));
}

void RemoteServer::reply(Client* c, const QString& text) {
    if (c->socket && c->socket->state() == QAbstractSocket::ConnectedState) {
        c->socket->write(ReplyBytes(text));
        // Out now, not at the next turn of the event loop: a ramp may be next.
        c->socket->flush();
        // Waiting for a long line's reply is not idleness.
        c->idle->start();
    }
}

void RemoteServer::close(Client* c) {
    c->closing = true;
    if (QTcpSocket* s = c->socket) {
        c->idle->stop();
        c->idle->disconnect(this);
        s->disconnect(this);
        // Written replies go out first; the socket deletes itself once closed.
        s->disconnectFromHost();
    }
    // A client whose line runs is forgotten when the line returns.
    if (!c->running) forget(c);
}

void RemoteServer::forget(Client* c) {
    if (!m_clients.removeOne(c)) return;
    if (QTcpSocket* s = c->socket) {
        c->idle->disconnect(this);
        s->disconnect(this);
    }
    delete c;
    emit clientsChanged(clientCount());
}
