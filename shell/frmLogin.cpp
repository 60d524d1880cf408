#include "shell/frmLogin.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/ModComm.h"
#include "link/SerialPort.h"
#include "platform/DesktopSettings.h"
#include "platform/EventTexts.h"
#include "platform/PanelTheme.h"
#include "platform/PortList.h"
#include "platform/PortNames.h"
#include "platform/SmallFile.h"
#include "shell/frm1Main.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kLastPortKey = QStringLiteral("login/lastPort");
const QString kLastSerialKey = QStringLiteral("login/lastPortSerial");
const QString kRecentPortsKey = QStringLiteral("login/recentPorts");
constexpr int kRecentPorts = 5;

// A name the port box could hold: anything else in the file is ignored.
bool plausiblePort(const QString& port) {
    if (port.isEmpty() || port.size() > 256) return false;
    return std::none_of(port.cbegin(), port.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}
} // namespace

QString LastPort() {
    // A missing or damaged settings file gives no remembered port.
    const QString port = desktop::recalledText(kLastPortKey);
    if (!plausiblePort(port)) return QString();
    const QString serial = desktop::recalledText(kLastSerialKey);
    if (serial.isEmpty() || IsSimPort(port)) return port;
    const QList<PortInfo> now = CurrentPortList().ports();
    PortInfo adapter;
    adapter.serialNumber = serial;
    const QString found = FindSamePort(adapter, now);
    if (!found.isEmpty()) return found;
    // Not plugged in: its name stays offered unless another device has it now.
    if (!SystemPortInfo(ResolvePortName(port), now).name.isEmpty()) return QString();
    return port;
}

void RememberAdapter(const QString& port, const QString& serialNumber) {
    if (!plausiblePort(port)) return;
    desktop::remember(kLastPortKey, port);
    if (serialNumber.isEmpty() || !plausiblePort(serialNumber))
        desktop::forget(kLastSerialKey);
    else
        desktop::remember(kLastSerialKey, serialNumber);
    if (IsSimPort(port)) return; // always listed
    QStringList recent = desktop::recalled(kRecentPortsKey).toStringList();
    recent.removeAll(port);
    recent.prepend(port);
    desktop::remember(kRecentPortsKey, recent.mid(0, kRecentPorts));
}

void RememberPort(const QString& typed) {
    const QString port = PortOfEntry(typed);
    if (!plausiblePort(port)) return;
    RememberAdapter(port, SystemPortInfo(ResolvePortName(port), CurrentPortList().ports()).serialNumber);
}

QStringList RecentPorts() {
    QStringList out;
    for (const QString& port : desktop::recalled(kRecentPortsKey).toStringList()) {
        if (!plausiblePort(port) || out.contains(port) || out.size() == kRecentPorts) continue;
#ifndef Q_OS_WIN
        // A pseudo-terminal of a simulator that has ended is no choice.
        if (port.startsWith(u'/') && !QFileInfo::exists(port)) continue;
#endif
        out << port;
    }
    return out;
}

namespace {
const QStringList BuiltInUser = {QStringLiteral("Vandermol"), QStringLiteral("VANDERMOL"),
                                 QStringLiteral("vandermol")};
const QStringList AdminPassword = {QStringLiteral("Kestrawn"), QStringLiteral("KESTRAWN"),
                                   QStringLiteral("kestrawn")};

// Far more than a name and a password; a bigger file is not a credential file.
constexpr qint64 kMaxCredentialBytes = 64 * 1024;

// Splits one line into comma-separated fields; a field in double quotes is
// taken without them and may hold commas. False when a quote is not closed.
bool splitFields(const QString& line, QStringList& fields) {
    QString field;
    bool quoted = false, inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == u'"')
                inQuotes = false;
            else
                field += c;
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            inQuotes = quoted = true;
        } else if (c == u',') {
            fields << (quoted ? field : field.trimmed());
            field.clear();
            quoted = false;
        } else if (!quoted) {
            field += c;
        }
    }
    fields << (quoted ? field : field.trimmed());
    return !inQuotes;
}

// The operating system's name of the account running the program, for a command
// the administrator can type as it stands.
QString accountName() {
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty()) return name;
    }
    const QString home = QDir::home().dirName();
    return home.isEmpty() ? QStringLiteral("$USER") : home;
}
} // namespace

CredentialFile ReadCredentialFile(const QString& path) {
    CredentialFile out;
    if (!QFileInfo::exists(path)) return out;
    out.state = CredentialFile::Damaged;
    DecodedText read;
    if (!ReadTextFile(path, kMaxCredentialBytes, read, &out.fault)) return out;
    const QString& text = read.text;
    if (HoldsControlCharacters(text)) {
        out.fault = QCoreApplication::translate("frmLogin", "it holds characters that are not text");
        return out;
    }
    // The two fields may be on one line or, as the file allows, split across lines.
    QStringList fields;
    for (const QString& line : UnifyLineEnds(text).split(u'\n')) {
        if (line.trimmed().isEmpty()) continue;
        if (!splitFields(line, fields)) {
            out.fault = QCoreApplication::translate("frmLogin", "a quoted field has no closing quote");
            return out;
        }
    }
    // A file cut short after the name would otherwise let the name in without a password.
    if (fields.size() < 2) {
        out.fault = fields.isEmpty() ? QCoreApplication::translate("frmLogin", "it is empty")
                                     : QCoreApplication::translate("frmLogin", "it holds no password");
        return out;
    }
    out.state = CredentialFile::Read;
    out.fault.clear();
    out.credentials = {fields.at(0), fields.at(1)};
    return out;
}

std::optional<StoredCredentials> ReadCredentials(const QString& path) {
    const CredentialFile file = ReadCredentialFile(path);
    if (file.state != CredentialFile::Read) return std::nullopt;
    return file.credentials;
}

bool WriteCredentials(const QString& path, const StoredCredentials& c) {
    return WriteTextFile(path, QStringLiteral("\"%1\",\"%2\"\r\n").arg(c.user, c.password));
}

frmLogin::frmLogin(frm1Main& main, QWidget* parent)
    : QWidget(parent), installFolder(QCoreApplication::applicationDirPath()), m_main(main) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(tr("Login"));

    Label1 = new QLabel(tr("User Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(tr("Password"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(tr("CommPort"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->installEventFilter(this);
    // One "*" per character, whatever the platform's own mask character is.
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtnew = new QLineEdit(this);
    txtnew->setObjectName(QStringLiteral("txtnew"));
    txtnew->setEchoMode(QLineEdit::Password);
    txtnew->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtnew->hide();
    cboPortnum = new QComboBox(this);
    cboPortnum->setObjectName(QStringLiteral("cboPortnum"));
    cboPortnum->setEditable(true);
    cboPortnum->setInsertPolicy(QComboBox::NoInsert);
    // The ports found on this machine with what they are; choosing one puts
    // its bare name in the box, which the operator may still edit.
    // The ports used before come after them: a simulator's pseudo-terminal is
    // not in the system's list.
    const QList<PortEntry> entries = PortEntries(CurrentPortList().ports());
    for (const PortEntry& e : entries) {
        if (e.name == kSimPortName) {
            for (const QString& recent : RecentPorts())
                if (std::none_of(entries.cbegin(), entries.cend(),
                                 [&](const PortEntry& x) { return x.name == recent; }))
                    cboPortnum->addItem(recent + kPortDescriptionSeparator + tr("used before"), recent);
        }
        cboPortnum->addItem(e.text, e.name);
    }
    // The list is as wide as its longest entry: a path and a serial number are read whole.
    cboPortnum->view()->setMinimumWidth(cboPortnum->view()->sizeHintForColumn(0) +
                                        cboPortnum->view()->frameWidth() * 2 + 24);
    connect(cboPortnum, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString name = i >= 0 ? cboPortnum->itemData(i).toString() : QString();
        if (!name.isEmpty() && cboPortnum->currentText() != name) cboPortnum->setEditText(name);
    });
    // The port of the last good login; the serial line's initial port number the first time.
    const QString last = LastPort();
    cboPortnum->setCurrentText(last.isEmpty() ? QStringLiteral("1") : last);

    cmdLogin = new QPushButton(tr("Login", "button"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdPass = new QPushButton(tr("Change UserName "), this);
    cmdPass->setObjectName(QStringLiteral("cmdPass"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(22, 20, 22, 18);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtUser, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtPass, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(cboPortnum, 2, 1);
    grid->addWidget(txtnew, 2, 1);
    lblPortHint = new QLabel(tr("A port number, a device name or path, or SIM for the built-in "
                                "simulated controller."),
                             this);
    lblPortHint->setObjectName(QStringLiteral("lblPortHint"));
    lblPortHint->setWordWrap(true);
    lblPortHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = lblPortHint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblPortHint->setFont(small);
    theme::setStyle(lblPortHint, QStringLiteral("color: @hint;"));
    grid->addWidget(lblPortHint, 3, 1);
    grid->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->addWidget(cmdPass, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    nameBoxes();

    setTabOrder(txtUser, txtPass);
    setTabOrder(txtPass, cboPortnum);
    setTabOrder(cboPortnum, txtnew);
    setTabOrder(txtnew, cmdLogin);
    setTabOrder(cmdLogin, cmdCancel);
    setTabOrder(cmdCancel, cmdPass);

    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::Login);
    // Enter in the port box logs in too, as it does in the password box; the
    // list's own Enter (choosing a port) stays the list's.
    connect(cboPortnum->lineEdit(), &QLineEdit::returnPressed, this, &frmLogin::Login);
    // In the Change-user form Set is the default button: Enter in any of its boxes presses it.
    for (QLineEdit* box : {txtUser, txtnew})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (m_changeMode) Login();
        });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cancel);
    connect(cmdPass, &QPushButton::clicked, this, &frmLogin::enterChangeMode);
}

void frmLogin::activate() {
    txtUser->setFocus();
}

QString frmLogin::credentialFile() const {
    return m_main.programFolder() + QStringLiteral("/binary.txt");
}

QString frmLogin::credentialSource() const {
    const QString written = credentialFile();
    if (QFileInfo::exists(written)) return written;
    const QString installed = installFolder + QStringLiteral("/binary.txt");
    return QFileInfo::exists(installed) ? installed : written;
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPass && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Login();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::Login() {
    // A Login pressed again while the controller's answer is awaited waits for it.
    if (m_main.comm().ownerLive(this)) return;
    if (m_changeMode)
        doChange();
    else
        doLogin();
}

void frmLogin::doLogin() {
    const CredentialFile file = ReadCredentialFile(credentialSource());
    const std::optional<StoredCredentials> stored =
        file.state == CredentialFile::Read ? std::optional(file.credentials) : std::nullopt;
    const QString user = txtUser->text();
    const QString pass = txtPass->text();
    QString role;
    if (AdminPassword.contains(pass) && BuiltInUser.contains(user))
        role = QStringLiteral("admin");
    else if (BuiltInUser.contains(pass) && BuiltInUser.contains(user))
        role = QStringLiteral("subadmin");
    else if (stored && pass == stored->password && user == stored->user)
        role = QStringLiteral("user"); // no credential file: no ordinary user
    if (role.isEmpty()) {
        m_main.recordEvent(QStringLiteral("login"), EventTexts::Text(EventTexts::LoginRefused, {user}));
        if (file.state == CredentialFile::Damaged) damagedCredentials(file);
        m_main.dialogs().message(tr("Sorry...!  Your Login is Incorrect. Please try again. "), tr("Sorry !"),
                                 MsgIcon::None, MsgButtons::Ok);
        txtUser->clear();
        txtPass->clear();
        txtUser->setFocus();
        return;
    }
    USER = role;
    m_main.setUser(role);
    if (!opencom()) return;
    // The controller must answer before the login counts: the status probe
    // runs as a handler, the window answering meanwhile (a second Login
    // waits for it). The port is the one typed when Login was pressed.
    const QString port = cboPortnum->currentText();
    m_main.comm().run(this, [this, user, role, port] { return probe(this, user, role, port); });
}

QCoro::Task<> frmLogin::probe(frmLogin* self, QString user, QString role, QString port) {
    ModComm& comm = self->m_main.comm();
    co_await comm.SendCommandAsync(0, Cmd::ReadStatus, {}, {});
    co_await comm.ReadReplyAsync(1, Cmd::ReplyCode(Cmd::ReadStatus));
    if (!comm.CommOk()) {
        self->m_main.closePort();
        co_return;
    }
    RememberAdapter(PortOfEntry(port), comm.port() ? comm.port()->serialNumber() : QString());
    self->m_main.setUserName(user);
    self->m_main.recordEvent(QStringLiteral("login"),
                             EventTexts::Text(EventTexts::LoggedIn, {user, role, port.trimmed()}));
    // This window is closed by finishLogin: nothing of it may be touched after.
    self->m_main.finishLogin();
}

QString frmLogin::openFailureText(const QString& busyText) const {
    const SerialPort* port = m_main.comm().port();
    if (!port) return busyText;
    const QString name = port->name().isEmpty() ? cboPortnum->currentText().trimmed() : port->name();
    switch (port->openFailure()) {
    case SerialPort::OpenFailure::NoSuchPort:
        return tr("There is no serial port %1 on this computer. Check the port name and that the cable or "
                  "USB "
                  "adapter is plugged in, then Login again.")
            .arg(name);
    case SerialPort::OpenFailure::PermissionDenied:
        return tr("Permission to use the serial port %1 was denied. Ask the administrator to add your user "
                  "to "
                  "the serial-port group (dialout on most Linux systems: sudo adduser %2 dialout), then log "
                  "out "
                  "and in again and start the program.")
            .arg(name, accountName());
    case SerialPort::OpenFailure::Other: {
        const QString why = port->errorString().isEmpty() ? tr("unknown error") : port->errorString();
        return tr("The serial port %1 could not be opened: %2.").arg(name, why);
    }
    case SerialPort::OpenFailure::Busy:
    case SerialPort::OpenFailure::Opened:
        break;
    }
    return busyText;
}

bool frmLogin::opencom() {
    const QString typed = cboPortnum->currentText().trimmed();
    const QString busyText =
        tr("COM%1 is already used by another application.").arg(cboPortnum->currentText()) + QChar(u'\n') +
        tr("Please Close the application using this Comm Port   or  Try another COM Port and Login. ");
    if (m_main.portOpen()) {
        // Another login already holds the line; this one cannot open it again.
        // The login window stays, so the operator is never left without a way in.
        m_main.dialogs().message(
            tr("Communication Port is already Open. Please Close other programs using this Comm Port"),
            QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        m_main.dialogs().message(busyText, tr("Could not open CommPort.."), MsgIcon::Critical);
        return false;
    }
    if (!m_main.openPort(typed)) {
        m_main.dialogs().message(openFailureText(busyText), tr("Could not open CommPort.."),
                                 MsgIcon::Critical);
        m_main.closePort();
        return false;
    }
    return true;
}

void frmLogin::doChange() {
    const QString path = credentialFile();
    // With no file yet, the old password is empty: the first user is being set up.
    // A damaged file is not "no file": it would let anyone replace the user.
    const CredentialFile file = ReadCredentialFile(credentialSource());
    if (file.state == CredentialFile::Damaged) {
        damagedCredentials(file);
        txtPass->clear();
        txtnew->clear();
        txtPass->setFocus();
        return;
    }
    const StoredCredentials stored = file.credentials;
    if (txtPass->text() != stored.password) {
        m_main.dialogs().message(tr("Incorrect password.. Please Enter Correct Old Password"),
                                 QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        txtPass->setFocus();
    } else if (txtUser->text().contains(u'"') || txtnew->text().contains(u'"')) {
        // The file quotes each field without escaping: a quote would cut the
        // name or password short on the next read, to something else than typed.
        m_main.dialogs().message(tr("A user name or password cannot hold a double quote (\"). "
                                    "Nothing was changed."),
                                 QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        txtPass->setFocus();
    } else if (!WriteCredentials(path, {txtUser->text(), txtnew->text()})) {
        m_main.dialogs().message(
            tr("The new user name and password could not be saved in %1. The old ones are "
               "still valid.")
                .arg(path),
            QString::fromLatin1(kAppTitle), MsgIcon::Critical);
        txtPass->setFocus();
    } else {
        m_main.recordEvent(QStringLiteral("login"),
                           EventTexts::Text(EventTexts::PasswordChanged, {txtUser->text()}));
        m_main.dialogs().message(tr("New Password is set Successfully"), QString::fromLatin1(kAppTitle),
                                 MsgIcon::None, MsgButtons::Ok);
        txtUser->clear();
        loginMode();
    }
    txtPass->clear();
    txtnew->clear();
}

void frmLogin::damagedCredentials(const CredentialFile& file) {
    m_main.dialogs().message(tr("The stored user name and password in %1 cannot be used: %2. Until that file "
                                "is repaired or removed, only the built-in logins work and the user name "
                                "cannot be changed.")
                                 .arg(QDir::toNativeSeparators(credentialSource()), file.fault),
                             QString::fromLatin1(kAppTitle), MsgIcon::Warning);
}

void frmLogin::loginMode() {
    m_changeMode = false;
    Label2->setText(tr("Password"));
    Label3->setText(tr("CommPort"));
    txtnew->hide();
    cboPortnum->show();
    lblPortHint->show();
    cmdLogin->setText(tr("Login", "button"));
    nameBoxes();
    txtUser->setFocus();
}

void frmLogin::enterChangeMode() {
    txtUser->clear();
    txtPass->clear();
    Label2->setText(tr("Enter Old Passwd"));
    Label3->setText(tr("Enter New Passwd"));
    txtnew->show();
    cboPortnum->hide();
    lblPortHint->hide();
    cmdLogin->setText(tr("Set"));
    m_changeMode = true;
    nameBoxes();
    txtUser->setFocus();
}

void frmLogin::nameBoxes() {
    // The boxes are read by the captions beside them, which the change form rewords.
    QWidget* third = m_changeMode ? static_cast<QWidget*>(txtnew) : cboPortnum;
    Label1->setBuddy(txtUser);
    Label2->setBuddy(txtPass);
    Label3->setBuddy(third);
    txtUser->setAccessibleName(Label1->text());
    txtPass->setAccessibleName(Label2->text());
    txtnew->setAccessibleName(tr("Enter New Passwd"));
    cboPortnum->setAccessibleName(tr("CommPort"));
    cboPortnum->lineEdit()->setAccessibleName(tr("CommPort"));
    cboPortnum->view()->setAccessibleName(tr("CommPort"));
}

void frmLogin::cancel() {
    if (m_changeMode) {
        txtUser->clear();
        txtPass->clear();
        loginMode();
        return;
    }
    m_main.close();
}
