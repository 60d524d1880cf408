/*
 * Extends the access-code dialog with a plain-text comment box under the code field; the comment
 * is taken into histtxt only when the right code is given, and ask reports the outcome.
 */
#include "platform/frmPass.h"

#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

frmPass::frmPass(Dialogs& dialogs, QWidget* parent)
    : AccessCodeDialog(dialogs, QStringLiteral("zeb"), parent) {
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(tr("Enter Password"));

    Label2 = new QLabel(tr("Enter Comments for Current Position"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    txtComment = new QTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setAcceptRichText(false);
    txtComment->setAccessibleName(tr("Comments"));
    txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab into the comment.
    txtComment->setTabChangesFocus(true);

    extraArea()->addSpacing(4);
    extraArea()->addWidget(Label2);
    extraArea()->addWidget(txtComment, 1);
    setFixedSize(340, 260);
}

bool frmPass::ask() {
    exec();
    return HistSet;
}

// On a refusal histtxt keeps whatever it held before.
void frmPass::setGranted(bool granted) {
    HistSet = granted;
    if (granted) histtxt = txtComment->toPlainText();
}
