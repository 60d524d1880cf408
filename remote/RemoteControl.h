#pragma once
// Remote control as the main window offers it: the server with its token and
// the line handler, the administrator's menu entries, the token window with a
// Copy button, and a status-bar field while it is on.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class RemoteCommands;
class RemoteServer;
class RoutingDialogs;
class ScreenHost;

// The status-bar text: "remote on, 2 clients", with the names the clients
// gave ("remote on, 2 clients (labscript, tango)"); empty while off.
QString RemoteStatusText(bool on, int clients, const QStringList& names = {});

class RemoteControl : public QObject {
    Q_OBJECT
public:
    RemoteControl(ScreenHost& host, RoutingDialogs& dialogs, QObject* parent = nullptr);
    ~RemoteControl() override;

    // Where the token file is kept; the user's data folder unless set.
    void setTokenFolder(const QString& folder) { m_tokenFolder = folder; }
    // Turns the server on (port 0: one the system picks), creating the token
    // the first time; false with the reason when it cannot.
    bool enable(quint16 port, QString* error = nullptr);
    void disable();
    bool enabled() const;
    QByteArray token() const { return m_token; }
    RemoteServer& server() { return *m_server; }
    RemoteCommands& commands() { return *m_commands; }

    // The Options entries (shown to the administrator) placed before `before`,
    // and the status-bar field of `window`.
    void attach(QMainWindow& window, QMenu& options, QAction* before);
    // The token window (non-modal), as the menu shows it.
    void showToken();

private:
    void update();

    ScreenHost& m_host;
    RoutingDialogs& m_dialogs;
    std::unique_ptr<RemoteCommands> m_commands;
    RemoteServer* m_server;
    QString m_tokenFolder;
    QByteArray m_token;
    QString m_tokenNote; // why the stored token was replaced, if it was
    quint16 m_port =
        0; // the port last listened on or asked for (the usual one until then): the menu offers it
    QPointer<QMainWindow> m_window;
    QPointer<QLabel> m_status;
    QPointer<QAction> m_toggle;
    QPointer<QAction> m_showToken;
};
