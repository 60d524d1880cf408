// What a screen reader finds on the main window's own screens: every control
// an operator can use and every readout has a name, and the login's boxes are
// named by the captions of the form on show.

#include "MainRig.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWSlide.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

namespace {

QString nameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

bool interactive(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w)) return false; // the area's own chrome
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<CWButton*>(w) || qobject_cast<CWSlide*>(w) ||
           qobject_cast<QProgressBar*>(w);
}

// The controls on `top` (shown ones, and those a copy or a mode brings out) without a name.
QStringList unnamed(QWidget* top) {
    QStringList out;
    const auto all = top->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (interactive(w) && nameOf(w).isEmpty())
            out << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                 QString::fromLatin1(w->metaObject()->className()));
    return out;
}

} // namespace

class TstShellAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyControlHasAName_data();
    void everyControlHasAName();
    void loginBoxesFollowTheForm();
    void monitorReadoutsSayTheirChannel();
};

void TstShellAccess::everyControlHasAName_data() {
    QTest::addColumn<QString>("screen");
    for (const char* s : {"frmLogin", "frmControl", "frmWarn", "Memoryaccess", "statusbar", "about"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TstShellAccess::everyControlHasAName() {
    QFETCH(QString, screen);
    MainRig r;
    r.main.show();
    QWidget* top = nullptr;
    if (screen == u"frmLogin") {
        top = r.login();
    } else {
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        if (screen == u"statusbar") {
            top = r.main.statusBar();
        } else if (screen == u"about") {
            // The box is modal: it is read while it is open, then closed.
            QStringList missing;
            QTimer::singleShot(0, &r.main, [&missing] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    missing = unnamed(box);
                    box->accept();
                }
            });
            r.main.showAbout();
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
            return;
        } else {
            if (screen != u"frmControl" && screen != u"frmWarn") r.main.openScreen(screen);
            top = r.main.findScreen(screen);
        }
    }
    QVERIFY(top);
    const QStringList missing = unnamed(top);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
}

void TstShellAccess::loginBoxesFollowTheForm() {
    // The change form rewords the captions: the second box then asks for the
    // old password, and the third box shown is the new password's.
    MainRig r;
    auto* pass = r.child<QLineEdit>("txtPass");
    auto* fresh = r.child<QLineEdit>("txtnew");
    QCOMPARE(nameOf(r.child<QLineEdit>("txtUser")), QStringLiteral("User Name"));
    QCOMPARE(nameOf(pass), QStringLiteral("Password"));
    // Qt reads a combo box by its text and its label by the buddy relation.
    QCOMPARE(r.child<QComboBox>("cboPortnum")->accessibleName(), QStringLiteral("CommPort"));
    QCOMPARE(r.child<QLabel>("Label3")->buddy(), r.child<QComboBox>("cboPortnum"));
    r.child<QPushButton>("cmdPass")->click();
    QCOMPARE(nameOf(pass), QStringLiteral("Enter Old Passwd"));
    QCOMPARE(nameOf(fresh), QStringLiteral("Enter New Passwd"));
    QCOMPARE(r.child<QLabel>("Label3")->buddy(), fresh);
    r.child<QPushButton>("cmdCancel")->click();
    QCOMPARE(nameOf(pass), QStringLiteral("Password"));
    QCOMPARE(r.child<QLabel>("Label3")->buddy(), r.child<QComboBox>("cboPortnum"));
}

void TstShellAccess::monitorReadoutsSayTheirChannel() {
    // Each bar is read as its group's caption and each lamp as that caption's
    // fault: the lamps sit side by side, so a name taken from the wrong row
    // would send the operator to the wrong part of the laser.
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QWidget* monitor = r.main.findScreen(QStringLiteral("frmWarn"));
    QVERIFY(monitor);
    const struct {
        const char *bar, *lamp, *caption;
    } rows[] = {{"CWDiode", "cwbdiode", "DioTemp"},
                {"CWChiller", "cwbchiller", "ChillTemp"},
                {"CWSHG", "cwbshg", "SHGtemp"},
                {"CWTHG", "cwbthg", "THGtemp"},
                {"CW4HG", "cwb4hg", "4HGtemp"},
                {"CW5HG", "cwb5hg", "5HGtemp"},
                {"CWCrysTemp", "cwbcrystemp", "Crystemp"},
                {"CWQSW", "cwbqsw", "QswTemp"},
                {nullptr, "cwbflow1", "WaterFlow"},
                {nullptr, "cwbflow2", "Waterflow2"},
                {nullptr, "cwblevel1", "Level"},
                {nullptr, "cwblevel2", "Level2"}};
    for (const auto& row : rows) {
        const QString caption = QString::fromLatin1(row.caption);
        if (row.bar)
            QCOMPARE(accessible::readoutCaption(monitor->findChild<QWidget*>(QLatin1String(row.bar))),
                     caption);
        QCOMPARE(monitor->findChild<QWidget*>(QLatin1String(row.lamp))->accessibleName(),
                 caption + QStringLiteral(" fault"));
    }
    QCOMPARE(accessible::readoutCaption(monitor->findChild<QLabel*>(QStringLiteral("lblTime"))),
             QStringLiteral("Last Updated"));
}

QTEST_MAIN(TstShellAccess)
#include "tst_shellaccess.moc"
