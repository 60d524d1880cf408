#pragma once
// The remote control's line server: loopback addresses only, a token before
// anything else, at most four authenticated clients (connections still without
// a token have a small pool of their own and ten seconds), bounded lines,
// bounded unsent replies, idle clients dropped.
// Lines are handed one at a time to the handler on the program's thread, each
// through the event loop, so the operator's input and the screens' timers run
// between two remote lines; each line gets exactly one reply line, and a
// client's next line is read only once its reply is written.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QTimer;

// An error reply as SYST:ERR? gives it: `-222,"Data out of range; ..."`.
QString ScpiError(const QString& reply);

// The event-log row that sums up a client as it goes:
// "client 127.0.0.1:50312: 2,310 queries, 14 settings in 31 min".
QString ClientSummary(const QString& peer, qint64 queries, qint64 settings, qint64 ms);

class RemoteServer : public QObject {
    Q_OBJECT
public:
    // The usual raw-socket port of lab instruments.
    static constexpr quint16 DefaultPort = 5025;
    static constexpr int MaxClients = 4;       // authenticated
    static constexpr int MaxPending = 4;       // connections without a token yet
    static constexpr int MaxLineLength = 1024; // characters, without the line end
    static constexpr int MaxFailedAuth = 5;
    static constexpr int IdleMs = 10 * 60 * 1000; // from the last complete line
    static constexpr int AuthMs = 10 * 1000;      // from the connection to a good AUTH
    // Replies a client has not taken yet: past this no further line of its is read.
    static constexpr qint64 MaxUnsent = 64 * 1024;
    // Connections that never authenticate are summed up in one event-log row a minute.
    static constexpr int SummaryMs = 60 * 1000;

    // The reply to an authenticated client's line; `peer` is "address:port";
    // `units` is false after the client's "UNITS OFF".
    // The handler answers through `reply`, at once or once the line has run
    // (it waits its turn among the program's handlers).
    using Reply = std::function<void(const QString& answer)>;
    using Handler = std::function<void(const QString& line, const QString& peer, bool units, Reply reply)>;

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override;

    void setToken(const QByteArray& token) { m_token = token; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // ABORT from the client `from` (read at its turn, or read ahead while the
    // client's own line is in progress) stops `target`'s line in progress and
    // every line of `target` waiting behind it; `waiting` of those the server
    // held are already answered (each "ERR stopped ABORT from ... before it ran").
    using Abort = std::function<void(const QString& from, const QString& target, int waiting)>;
    void setAbort(Abort abort) { m_abort = std::move(abort); }
    // Whose line an ABORT read at its turn stops: the peer whose remote line
    // runs, or an empty text (the sender's own lines, then).
    using AbortTarget = std::function<QString()>;
    void setAbortTarget(AbortTarget target) { m_abortTarget = std::move(target); }
    // Errors kept per connection for SYST:ERR?; the oldest stay, the last
    // place says the queue overflowed.
    static constexpr int MaxErrors = 32;
    void setIdleMs(int ms) { m_idleMs = ms; }
    void setAuthMs(int ms) { m_authMs = ms; }
    void setSummaryMs(int ms) { m_summaryMs = ms; }

    // Listens on 127.0.0.1 and, where the machine has it, ::1 (port 0: one the
    // system picks). False, with the reason, when it cannot.
    bool start(quint16 port, QString* error = nullptr);
    // One more address to listen on; anything but a loopback address is refused.
    bool listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    // Stops listening and closes every connection.
    void stop();

    bool isListening() const;
    quint16 port() const;
    // Clients that gave the token; a connection still without it is not one yet.
    int clientCount() const { return authedCount(); }
    // Reply bytes written for the clients and not yet taken by them.
    qint64 unsentBytes() const;
    // The names the clients gave with CLIENT, in connection order.
    QStringList clientNames() const;
    // "labscript (127.0.0.1:50312)" once named, else "127.0.0.1:50312".
    QString shownPeer(const QString& peer) const;

signals:
    void listeningChanged(bool on);
    void clientsChanged(int count);
    // For the event log: what happened to an authenticated client (`peer`
    // names it), or a summary of connections without a token (`peer` empty).
    void notice(const QString& peer, const QString& text);
    // A client named itself (CLIENT), or went (an empty name).
    void clientNamed(const QString& peer, const QString& name);

private:
    struct Client;
    struct Tokenless {
        int connections = 0;
        int wrongTokens = 0;
    };
    void accept(QTcpServer* server);
    void pump(Client* c);
    void schedule();
    void runNext();
    // The server's own answer (AUTH, UNITS, not authenticated), or a null text
    // when the line is the handler's.
    QString handle(Client* c, const QString& line);
    void finishLine(Client* c, const QString& line, const QString& answer);
    // An ABORT waiting behind the client's line in progress is acted on now.
    void abortAhead(Client* c);
    // An ABORT from `from`: stops `target`'s line in progress and its waiting lines.
    void abortFor(Client* from, Client* target);
    // Takes what the socket holds, within the bound of unread input.
    void readInput(Client* c);
    // The reply and the bookkeeping of a line, its counts and its error.
    void answerLine(Client* c, const QString& line, const QString& answer);
    QString shown(const Client* c) const;
    void reply(Client* c, const QString& text);
    void left(Client* c);
    void close(Client* c);
    void forget(Client* c);
    int authedCount() const;
    void summarise();
    void writeSummary();

    QList<QTcpServer*> m_servers;
    QList<Client*> m_clients;
    QList<Client*> m_ready; // clients whose line waits for its turn
    bool m_posted = false;
    QByteArray m_token;
    Handler m_handler;
    Abort m_abort;
    AbortTarget m_abortTarget;
    int m_idleMs = IdleMs;
    int m_authMs = AuthMs;
    int m_summaryMs = SummaryMs;
    QMap<QString, Tokenless> m_tokenless; // by address, since the last summary
    QElapsedTimer m_lastSummary;
    QTimer* m_summaryTimer;
};
