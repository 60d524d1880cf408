/*
 * Connects the remote server to the rest of the program. Each line the server hands over goes to
 * RemoteCommands, and the answer goes back through the server's reply after the status field is
 * refreshed; aborts and the current abort target are routed to the same commands object. enable
 * loads or creates the token once, then starts listening, and disable stops it; each records an
 * event. attach adds the menu entries and the status label, and until it runs update leaves them
 * alone because their pointers are null. showToken opens a single non-modal window that shows the
 * token with a Copy button.
 */
#include "remote/RemoteControl.h"

#include "platform/Accessible.h"
#include "platform/EventTexts.h"
#include "platform/ScreenHost.h"
#include "remote/RemoteCommands.h"
#include "remote/RemoteLine.h"
#include "remote/RemoteServer.h"
#include "remote/RemoteToken.h"
#include "remote/RoutingDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// Off gives an empty text. One client takes the singular form and any other count takes the
// plural, so 2 clients named labscript and tango give "remote on, 2 clients (labscript, tango)".
// Only the joined names are cut, to 60 characters.
QString RemoteStatusText(bool on, int clients, const QStringList& names) {
    if (!on) return {};
    const QString text =
        clients == 1 ? QCoreApplication::translate("RemoteControl", "remote on, 1 client")
                     : QCoreApplication::translate("RemoteControl", "remote on, %1 clients").arg(clients);
    // The names scripts gave themselves, kept short: the status bar is shared.
    return names.isEmpty() ? text
                           : QStringLiteral("%1 (%2)").arg(text, names.join(QStringLiteral(", ")).left(60));
}

RemoteControl::RemoteControl(ScreenHost& host, RoutingDialogs& dialogs, QObject* parent)
    : QObject(parent), m_host(host), m_dialogs(dialogs),
      m_commands(std::make_unique<RemoteCommands>(host, dialogs)), m_server(new RemoteServer(this)) {
    // The line is shown only when holder() is empty, meaning nothing holds the link. Otherwise the
    // status keeps whatever it showed, and the line waits behind the holder.
    m_server->setHandler(
        [this](const QString& line, const QString& peer, bool units, RemoteServer::Reply reply) {
            // A ramp takes a while: the operator sees which line it is (kept
            // short, the status bar is shared; the event log names the client).
            if (m_status && m_commands->holder().isEmpty())
                m_status->setText(RemoteStatusText(true, m_server->clientCount(), m_server->clientNames()) +
                                  QStringLiteral(": %1").arg(ShownLine(line).left(30)));
            // run may answer long after this call, once the line has had its turn, so the QPointer
            // keeps update from running on a destroyed RemoteControl; update also puts back the
            // plain status text without the line.
            QPointer<RemoteControl> self(this);
            m_commands->run(line, peer, units, [self, reply](const QString& answer) {
                if (self) self->update();
                reply(answer);
            });
        });
    // ABORT passes straight through. Its target is the peer whose remote line runs now, which is
    // an empty text when no line runs.
    m_server->setAbort([this](const QString& from, const QString& target, int waiting) {
        m_commands->abort(from, target, waiting);
    });
    m_server->setAbortTarget([this] { return m_commands->runningPeer(); });
    // Notices without a peer are logged as they are; the others are prefixed with the server's
    // shown form of the peer.
    connect(m_server, &RemoteServer::notice, this, [this](const QString& peer, const QString& text) {
        m_host.recordEvent(QStringLiteral("remote"),
                           peer.isEmpty() ? text
                                          : QStringLiteral("%1: %2").arg(m_server->shownPeer(peer), text));
    });
    connect(m_server, &RemoteServer::clientNamed, this, [this](const QString& peer, const QString& name) {
        m_commands->setName(peer, name);
        update();
    });
    connect(m_server, &RemoteServer::clientsChanged, this, &RemoteControl::update);
    connect(m_server, &RemoteServer::listeningChanged, this, &RemoteControl::update);
}

// m_server is a QObject child, so it is deleted only in ~QObject, after m_commands has already
// been destroyed. Disconnecting and stopping here keeps its signals and its handler from reaching
// those members during destruction.
RemoteControl::~RemoteControl() {
    // Connections close while the handler and the host are still there.
    m_server->disconnect(this);
    m_server->stop();
}

bool RemoteControl::enabled() const {
    return m_server->isListening();
}

// Returns true at once when already listening. The token is read or created only on the first call
// that succeeds; on failure the reason comes back through `error` and nothing is started.
bool RemoteControl::enable(quint16 port, QString* error) {
    if (enabled()) return true;
    if (m_token.isEmpty()) {
        const QString folder = m_tokenFolder.isEmpty() ? RemoteDataFolder() : m_tokenFolder;
        QString replaced;
        const auto token = LoadOrCreateRemoteToken(folder, error, &replaced);
        if (!token) return false;
        m_token = *token;
        m_tokenNote = replaced;
        // The note explaining a replaced token is logged here and also kept for the token window.
        if (!replaced.isEmpty()) m_host.recordEvent(QStringLiteral("remote"), replaced);
    }
    m_server->setToken(m_token);
    if (!m_server->start(port, error)) {
        // The port asked for stays the one the menu offers to try again.
        if (port != 0) m_port = port;
        update();
        return false;
    }
    // After a start on port 0 this stores the port the system picked, which the menu then offers
    // next time.
    m_port = m_server->port();
    m_host.recordEvent(QStringLiteral("remote"),
                       EventTexts::Text(EventTexts::RemoteOn, {QString::number(m_server->port())}));
    return true;
}

void RemoteControl::disable() {
    if (!enabled()) return;
    m_server->stop();
    m_host.recordEvent(QStringLiteral("remote"), EventTexts::Text(EventTexts::RemoteOff));
}

void RemoteControl::attach(QMainWindow& window, QMenu& options, QAction* before) {
    m_window = &window;
    m_toggle = new QAction(&options);
    m_toggle->setObjectName(QStringLiteral("mnuremotecontrol"));
    m_toggle->setCheckable(true);
    m_showToken = new QAction(tr("Remote Control &Token..."), &options);
    m_showToken->setObjectName(QStringLiteral("mnuremotetoken"));
    options.insertAction(before, m_toggle);
    options.insertAction(before, m_showToken);
    // A checkable action flips its own check when clicked, so the update call after either branch
    // resets the check to the server's real state. This matters when enable fails.
    connect(m_toggle, &QAction::triggered, this, [this] {
        if (enabled()) {
            disable();
            return;
        }
        QString why;
        if (enable(m_port ? m_port : RemoteServer::DefaultPort, &why))
            showToken();
        else
            static_cast<Dialogs&>(m_dialogs).message(tr("Remote control cannot be turned on. ") + why,
                                                     tr("Error !"), MsgIcon::Critical);
        update();
    });
    connect(m_showToken, &QAction::triggered, this, &RemoteControl::showToken);
    // For the administrator alone, whoever logs in.
    connect(&options, &QMenu::aboutToShow, this, [this] {
        // The check runs each time the menu opens, so visibility follows whoever is logged in at
        // that moment.
        const bool admin = m_host.user() == u"admin";
        m_toggle->setVisible(admin);
        m_showToken->setVisible(admin);
    });
    // A script's ramp shows over the screens, as a program run does.
    m_commands->setProgressParent(window.centralWidget() ? window.centralWidget() : &window);
    m_status = new QLabel(&window);
    m_status->setObjectName(QStringLiteral("lblRemote"));
    accessible::setReadoutName(m_status, tr("Remote control"));
    window.statusBar()->addPermanentWidget(m_status);
    update();
}

void RemoteControl::update() {
    const bool on = enabled();
    if (m_toggle) {
        m_toggle->setChecked(on);
        // The port in use, or the one turning it on would use.
        const quint16 port = on ? m_server->port() : m_port ? m_port : RemoteServer::DefaultPort;
        m_toggle->setText(tr("Remote &Control (port %1)").arg(port));
    }
    // The token window shows the listening port, so it is offered only while on.
    if (m_showToken) m_showToken->setEnabled(on);
    if (m_status) {
        m_status->setText(RemoteStatusText(on, m_server->clientCount(), m_server->clientNames()));
        m_status->setVisible(on);
        // The bar itself shows once there is something in it.
        if (on && m_window) m_window->statusBar()->show();
    }
}

void RemoteControl::showToken() {
    if (m_token.isEmpty()) return;
    QWidget* parent = m_window.data();
    // Closing an earlier token window first leaves at most one under the main window.
    // WA_DeleteOnClose frees each window when it closes.
    if (parent)
        if (auto* old = parent->findChild<QDialog*>(QStringLiteral("dlgRemoteToken"))) old->close();
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("dlgRemoteToken"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(tr("Remote Control"));
    auto* text = new QLabel(tr("Remote control listens on 127.0.0.1 and ::1, port %1.\n"
                               "A client first sends the line  AUTH <token>  with this token:")
                                .arg(m_server->port()),
                            d);
    // Scripts holding the old token must be given this one.
    QLabel* note = nullptr;
    if (!m_tokenNote.isEmpty()) {
        note = new QLabel(m_tokenNote, d);
        note->setObjectName(QStringLiteral("lblTokenNote"));
        note->setWordWrap(true);
    }
    auto* token = new QLineEdit(QString::fromLatin1(m_token), d);
    token->setObjectName(QStringLiteral("txtToken"));
    token->setReadOnly(true);
    token->setAccessibleName(tr("Token"));
    // The field is wide enough for the whole token plus a margin, so it shows without scrolling.
    token->setMinimumWidth(token->fontMetrics().horizontalAdvance(token->text()) + 24);
    auto* copy = new QPushButton(tr("Copy"), d);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    auto* close = new QPushButton(tr("Close"), d);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(copy, &QPushButton::clicked, d,
            [t = QString::fromLatin1(m_token)] { QGuiApplication::clipboard()->setText(t); });
    connect(close, &QPushButton::clicked, d, &QDialog::close);
    auto* row = new QHBoxLayout;
    row->addWidget(token);
    row->addWidget(copy);
    auto* layout = new QVBoxLayout(d);
    layout->addWidget(text);
    if (note) layout->addWidget(note);
    layout->addLayout(row);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The keyboard goes to the window at once, so Escape (or Enter) closes it.
    close->setDefault(true);
    close->setFocus();
    d->show();
    d->raise();
    d->activateWindow();
}
