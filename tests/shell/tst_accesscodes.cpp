// The access-code dialogs: which code each accepts, what a wrong code does, and
// what Cancel and the close box leave as the result.

#include "platform/ScriptedDialogs.h"
#include "platform/frmPass.h"
#include "platform/frmpassword.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// Any name other than "frmPass" or "frmpassword1" yields a frmpassword, so a misspelt row name
// still builds a dialog; dialogShape catches that by comparing the class name with the row name.
std::unique_ptr<AccessCodeDialog> makeDialog(const QString& name, Dialogs& dialogs) {
    if (name == QLatin1String("frmPass")) return std::make_unique<frmPass>(dialogs);
    if (name == QLatin1String("frmpassword1")) return std::make_unique<frmpassword1>(dialogs);
    return std::make_unique<frmpassword>(dialogs);
}

// frmPass reports its HistSet flag; every other dialog, frmpassword1 included, is read through the
// frmpassword cast and its password member.
bool resultOf(AccessCodeDialog& dlg) {
    if (auto* pass = qobject_cast<frmPass*>(&dlg)) return pass->HistSet;
    return qobject_cast<frmpassword*>(&dlg)->password;
}

} // namespace

// Each *_data slot fills a table of rows, and QtTest runs the slot of the same name once per row,
// fetching its columns with QFETCH.
class TestAccessCodes : public QObject {
    Q_OBJECT
private slots:
    void dialogShape_data();
    void dialogShape();
    void codesAndOutcomes_data();
    void codesAndOutcomes();
};

// frmpassword and frmpassword1 share the title "Password", so only the class name check in
// dialogShape tells those two rows apart.
void TestAccessCodes::dialogShape_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("frmPass") << "frmPass"
                             << "Enter Password";
    QTest::newRow("frmpassword") << "frmpassword"
                                 << "Password";
    QTest::newRow("frmpassword1") << "frmpassword1"
                                  << "Password";
}

void TestAccessCodes::dialogShape() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    ScriptedDialogs boxes;
    auto dlg = makeDialog(name, boxes);
    QCOMPARE(QString::fromLatin1(dlg->metaObject()->className()), name);
    QCOMPARE(dlg->windowTitle(), title);
    QVERIFY(dlg->isModal());
    // Equal minimum and maximum sizes mean the operator cannot resize the dialog.
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
    QCOMPARE(dlg->findChild<QLineEdit*>("txtPassword")->echoMode(), QLineEdit::Password);

    // The frame geometry is only meaningful once the dialog is shown.
    dlg->show();
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Two pixels of slack allow for halving odd sizes: a frame centred at (961,540) against a
    // screen centre of (960,540) gives a length of 1 and passes.
    QVERIFY((dlg->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
}

// "refusals" counts the "Invalid Password" boxes shown, "stillOpen" is whether the dialog is
// visible at the end, and "histtxt" is the comment frmPass is expected to keep.
void TestAccessCodes::codesAndOutcomes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("comment"); // typed into frmPass's comment box
    // "=code": type the code and press OK; "~code": type only; "cancel", "close", "show".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("histtxt");

    QTest::newRow("frmpassword: zeb") << "frmpassword"
                                      << "" << QStringList{"=zeb"} << true << 0 << false << "";
    QTest::newRow("frmpassword: upper case refused") << "frmpassword"
                                                     << "" << QStringList{"=ZEB"} << false << 1 << true << "";
    QTest::newRow("frmpassword: empty refused") << "frmpassword"
                                                << "" << QStringList{"="} << false << 1 << true << "";
    QTest::newRow("frmpassword: the other code refused")
        << "frmpassword"
        << "" << QStringList{"=brisk"} << false << 1 << true << "";
    QTest::newRow("frmpassword: trailing space refused")
        << "frmpassword"
        << "" << QStringList{"=zeb "} << false << 1 << true << "";
    QTest::newRow("frmpassword1: brisk") << "frmpassword1"
                                         << "" << QStringList{"=brisk"} << true << 0 << false << "";
    QTest::newRow("frmpassword1: zeb refused") << "frmpassword1"
                                               << "" << QStringList{"=zeb"} << false << 1 << true << "";
    // The first OK is refused with one box and leaves the dialog open, so the second OK on the
    // same dialog accepts and closes it.
    QTest::newRow("wrong, then right") << "frmpassword"
                                       << "" << QStringList{"=zebra", "=zeb"} << true << 1 << false << "";
    QTest::newRow("cancel with the code typed")
        << "frmpassword"
        << "" << QStringList{"~zeb", "cancel"} << false << 0 << false << "";
    // The success from the first step does not survive: reopening and then closing with the close
    // box leaves the result false.
    QTest::newRow("close box after an earlier success")
        << "frmpassword"
        << "" << QStringList{"=zeb", "show", "close"} << false << 0 << false << "";
    QTest::newRow("close box after a refusal")
        << "frmpassword1"
        << "" << QStringList{"=brisc", "close"} << false << 1 << false << "";
    // A comment is carried into histtxt only when the code is accepted; the wrong-code and cancel
    // rows below expect it to stay empty.
    QTest::newRow("frmPass: code and comment") << "frmPass"
                                               << "lens cleaned\nangle checked" << QStringList{"=zeb"} << true
                                               << 0 << false << "lens cleaned\nangle checked";
    QTest::newRow("frmPass: empty comment") << "frmPass"
                                            << "" << QStringList{"=zeb"} << true << 0 << false << "";
    QTest::newRow("frmPass: wrong code takes no comment")
        << "frmPass"
        << "moved" << QStringList{"=Zeb"} << false << 1 << true << "";
    QTest::newRow("frmPass: cancel takes no comment")
        << "frmPass"
        << "moved" << QStringList{"~zeb", "cancel"} << false << 0 << false << "";
}

void TestAccessCodes::codesAndOutcomes() {
    QFETCH(QString, name);
    QFETCH(QString, comment);
    QFETCH(QStringList, steps);
    QFETCH(bool, result);
    QFETCH(int, refusals);
    QFETCH(bool, stillOpen);
    QFETCH(QString, histtxt);

    ScriptedDialogs boxes;
    auto dlg = makeDialog(name, boxes);
    auto* txtPassword = dlg->findChild<QLineEdit*>("txtPassword");
    auto* cmdOK = dlg->findChild<QPushButton*>("cmdOK");
    // The comment is put in place before any step, so it is already there when OK is pressed.
    if (auto* pass = qobject_cast<frmPass*>(dlg.get())) pass->txtComment->setPlainText(comment);
    dlg->show();

    for (const QString& step : steps) {
        if (step.startsWith('=') || step.startsWith('~')) {
            // Clearing first makes each step type into an empty entry, whatever an earlier step or
            // the dialog left behind.
            txtPassword->clear();
            QTest::keyClicks(txtPassword, step.mid(1));
            // A "~" step leaves the code typed but unsubmitted, so a following cancel is tested
            // with a valid code in the entry.
            if (step.startsWith('~')) continue;
            // Focus is moved off the entry first, so the later check that focus is back on
            // txtPassword shows the dialog put it there.
            cmdOK->setFocus();
            QTest::mouseClick(cmdOK, Qt::LeftButton);
            // Still visible after OK means the code was refused; the entry must then be empty and
            // focused for another try.
            if (dlg->isVisible()) {
                // Refused: ready for another try.
                QVERIFY(txtPassword->text().isEmpty());
                QCOMPARE(dlg->focusWidget(), txtPassword);
            }
        } else if (step == QLatin1String("cancel")) {
            QTest::mouseClick(dlg->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        } else if (step == QLatin1String("close")) {
            // close() takes the same path as the window's close box, not the Cancel button.
            dlg->close();
        } else if (step == QLatin1String("show")) {
            dlg->show();
        }
    }

    QCOMPARE(resultOf(*dlg), result);
    QCOMPARE(dlg->isVisible(), stillOpen);
    // Each refused OK is expected to raise exactly one message box.
    QCOMPARE(boxes.shown().size(), refusals);
    for (const ShownDialog& box : boxes.shown()) {
        QCOMPARE(box.text, QStringLiteral("Invalid Password"));
        QCOMPARE(box.caption, QStringLiteral("Invalid Password"));
        QCOMPARE(box.icon, MsgIcon::Warning);
    }
    // Only frmPass keeps a comment, so histtxt is checked for that dialog alone.
    if (auto* pass = qobject_cast<frmPass*>(dlg.get())) QCOMPARE(pass->histtxt, histtxt);
}

QTEST_MAIN(TestAccessCodes)
#include "tst_accesscodes.moc"
