#pragma once
// Access code plus a comment for the position history, asked before a crystal or
// beam-separation position is stored.

#include "platform/frmpassword.h"

class QTextEdit;

class frmPass : public AccessCodeDialog {
    Q_OBJECT
public:
    explicit frmPass(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the dialog modally; the result, as in HistSet.
    bool ask();

    QLabel* Label2 = nullptr; // set by the caller: "Enter Comments for Current Position " + position
    QTextEdit* txtComment = nullptr;

    bool HistSet = false; // true when the right code was given
    QString histtxt;      // the comment, taken when the right code was given

protected:
    void setGranted(bool granted) override;
};
