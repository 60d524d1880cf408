#pragma once
// The login window: decides the role, opens the port and proves a controller
// answers; in change mode it replaces the ordinary user's name and password.

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frm1Main;

// The ordinary user's stored name and password.
struct StoredCredentials {
    QString user;
    QString password;
};
// What a credential file holds. A missing file means no ordinary user yet; a
// damaged one (unreadable, too large, not text, a field cut short) gives no
// ordinary user either, and `fault` says why.
struct CredentialFile {
    enum State { Missing, Read, Damaged } state = Missing;
    StoredCredentials credentials;
    QString fault;
};
CredentialFile ReadCredentialFile(const QString& path);
// The stored credentials; nullopt when the file is missing, unreadable or damaged.
std::optional<StoredCredentials> ReadCredentials(const QString& path);
// Writes it whole and atomically; false when it could not be written.
bool WriteCredentials(const QString& path, const StoredCredentials& credentials);

// The port of the last good login, kept in the user's settings; empty when
// there is none (or the settings file is missing or damaged). An adapter with
// a serial number is remembered by it too, and found by it under whatever
// name it has now; its old name is not offered while another device holds it.
QString LastPort();
void RememberPort(const QString& typed);
// The port in use and the serial number of its adapter (empty: none).
void RememberAdapter(const QString& port, const QString& serialNumber);
// The ports of the last good logins, newest first, those that may still be there.
QStringList RecentPorts();

class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(frm1Main& main, QWidget* parent = nullptr);

    // The role of a successful login: "admin", "subadmin" or "user".
    QString USER;

    void Login();
    // Opens the port typed; the controller's answer is proved by the login's probe.
    bool opencom();
    // The message for a port that did not open: busyText for a port another
    // program holds, else what happened, with the port's name.
    QString openFailureText(const QString& busyText) const;
    bool changeMode() const { return m_changeMode; }
    // Where a changed user name and password are written.
    QString credentialFile() const;
    // Where they are read: the file written by a change when there is one, else
    // the one installed beside the program (also when that folder is read-only).
    QString credentialSource() const;
    // The program's own folder, where an installed credential file lies.
    QString installFolder;
    // Puts the focus in the user name box (when the window is shown).
    void activate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loginMode();
    void enterChangeMode();
    void cancel();
    // Accessible names and label buddies of the entry boxes for the form shown.
    void nameBoxes();
    void doLogin();
    void doChange();
    void damagedCredentials(const CredentialFile& file);
    // The status read that proves a controller answers, then the login's end.
    static QCoro::Task<> probe(frmLogin* self, QString user, QString role, QString port);

    frm1Main& m_main;
    bool m_changeMode = false;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblPortHint;
    QLineEdit* txtUser;
    QLineEdit* txtPass;
    QLineEdit* txtnew;
    QComboBox* cboPortnum;
    QPushButton* cmdLogin;
    QPushButton* cmdCancel;
    QPushButton* cmdPass;
};
