/*
 * Builds the access-code dialogs. AccessCodeDialog lays out the code field, an area for a
 * subclass's own controls, and the OK and Cancel buttons, and it checks the entered text against
 * the code it was given. Every outcome goes through the subclass's setGranted, so frmpassword, and
 * frmpassword1, which differs only in its code, end with their password field set when the dialog
 * closes; ask runs the dialog modally and returns that field.
 */
#include "platform/frmpassword.h"

#include "link/Dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

AccessCodeDialog::AccessCodeDialog(Dialogs& dialogs, const QString& code, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_code(code) {
    setModal(true);
    // A title bar with only the close box: no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(tr("Enter Password"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    Label1->setBuddy(txtPassword);
    txtPassword->setAccessibleName(tr("Password"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever the platform's own mask character is.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(6);
    v->addWidget(Label1);
    v->addWidget(txtPassword);
    // Left empty here; subclasses fill it through extraArea, and its stretch factor of 1 gives it
    // whatever room the fixed size leaves.
    m_extra = new QVBoxLayout;
    m_extra->setSpacing(6);
    v->addLayout(m_extra, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &AccessCodeDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &AccessCodeDialog::reject);
    txtPassword->setFocus();
}

void AccessCodeDialog::cmdOK_Click() {
    // The comparison is exact, case included. A wrong code is recorded as refused, warned of, and
    // cleared for another try while the dialog stays open.
    if (txtPassword->text() != m_code) {
        setGranted(false);
        m_dialogs.message(tr("Invalid Password"), tr("Invalid Password"), MsgIcon::Warning);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // Recorded before accept, so the result is already set when exec returns.
    setGranted(true);
    accept();
}

// Cancel, Escape and the close box all land here.
void AccessCodeDialog::reject() {
    // Every way of closing without the right code records a refusal.
    setGranted(false);
    QDialog::reject();
}

void AccessCodeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog, once it has its frame size, on its parent's screen, or on the primary
    // screen when there is no parent.
    QScreen* scr = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (scr) {
        QRect frame = frameGeometry();
        frame.moveCenter(scr->availableGeometry().center());
        move(frame.topLeft());
    }
    txtPassword->setFocus();
}

frmpassword::frmpassword(Dialogs& dialogs, QWidget* parent)
    : frmpassword(dialogs, QStringLiteral("zeb"), "frmpassword", parent) {}

// Sets the object name from name, which frmpassword1 uses to tell itself apart. The fixed size
// fits only the code field and buttons, and the stretch fills the empty extra area.
frmpassword::frmpassword(Dialogs& dialogs, const QString& code, const char* name, QWidget* parent)
    : AccessCodeDialog(dialogs, code, parent) {
    setObjectName(QLatin1String(name));
    setWindowTitle(tr("Password"));
    extraArea()->addStretch(1);
    setFixedSize(260, 112);
}

// Shows the dialog modally; password holds the result after exec returns, false after Cancel or a
// close.
bool frmpassword::ask() {
    exec();
    return password;
}

frmpassword1::frmpassword1(Dialogs& dialogs, QWidget* parent)
    : frmpassword(dialogs, QStringLiteral("brisk"), "frmpassword1", parent) {}
