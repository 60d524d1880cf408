#pragma once
// The remote control's line server: loopback addresses only, a token before
// anything else, at most four clients, bounded lines, idle clients dropped.
// Lines are handed one at a time to the handler on the program's thread;
// each gets exactly one reply line.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QTimer;

class RemoteServer : public QObject {
    Q_OBJECT
public:
    // The usual raw-socket port of lab instruments.
    static constexpr quint16 DefaultPort = 5025;
    static constexpr int MaxClients = 4;
    static constexpr int MaxLineLength = 1024; // characters, without the line end
    static constexpr int MaxFailedAuth = 5;
    static constexpr int IdleMs = 10 * 60 * 1000;

    // The reply to an authenticated client's line; `peer` is "address:port".
    using Handler = std::function<QString(const QString& line, const QString& peer)>;

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override;

    void setToken(const QByteArray& token) { m_token = token; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setIdleMs(int ms) { m_idleMs = ms; }

    // Listens on 127.0.0.1 and, where the machine has it, ::1 (port 0: one the
    // system picks). False, with the reason, when it cannot.
    bool start(quint16 port, QString* error = nullptr);
    // One more address to listen on; anything but a loopback address is refused.
    bool listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    // Stops listening and closes every connection.
    void stop();

    bool isListening() const;
    quint16 port() const;
    int clientCount() const { return int(m_clients.size()); }

signals:
    void listeningChanged(bool on);
    void clientsChanged(int count);
    // Connections, refused connections and refused AUTH lines, for the event log.
    void notice(const QString& peer, const QString& text);

private:
    struct Client;
    void accept(QTcpServer* server);
    void readFrom(Client* c);
    QString handle(Client* c, const QString& line);
    void reply(Client* c, const QString& text);
    void close(Client* c);
    void forget(Client* c);

    QList<QTcpServer*> m_servers;
    QList<Client*> m_clients;
    QByteArray m_token;
    Handler m_handler;
    int m_idleMs = IdleMs;
};
