#pragma once
// The small modal dialogs that ask for an access code before a setting an
// operator should not change casually. They only answer whether the right code
// was given; the calling screen decides what follows.

#include <QDialog>
#include <QString>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Common ground of the three dialogs: the code field, OK and Cancel. A wrong code
// keeps the dialog open for another try; Cancel and the close box count as a refusal.
class AccessCodeDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void reject() override;

protected:
    AccessCodeDialog(Dialogs& dialogs, const QString& code, QWidget* parent);
    // Where a dialog adds its own controls, between the code field and the buttons.
    QVBoxLayout* extraArea() const { return m_extra; }
    // Records the outcome in the dialog's public result.
    virtual void setGranted(bool granted) = 0;
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();

    Dialogs& m_dialogs;
    const QString m_code;
    QVBoxLayout* m_extra = nullptr;
};

class frmpassword : public AccessCodeDialog {
    Q_OBJECT
public:
    explicit frmpassword(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog modally; the result, as in password.
    bool ask();

    bool password = false; // true when the right code was given

protected:
    frmpassword(Dialogs& dialogs, const QString& code, const char* name, QWidget* parent);
    void setGranted(bool granted) override { password = granted; }
};

// The same dialog with a code of its own, for resets and the sub-administrator's settings.
class frmpassword1 : public frmpassword {
    Q_OBJECT
public:
    explicit frmpassword1(Dialogs& dialogs, QWidget* parent = nullptr);
};
