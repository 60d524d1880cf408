// Logging in: roles, the credential file, change mode and the port's failures.

#include "MainRig.h"
#include "platform/QSerialPortAdapter.h"
#include "tests/fixture/ScriptedPort.h"

#include <QLabel>
#include <QScopeGuard>
#include <QtTest>

class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void roles_data();
    void roles();
    void enterInThePasswordBoxLogsIn_data();
    void enterInThePasswordBoxLogsIn();
    void changeMode();
    void enterInTheChangeFormPressesSet_data();
    void enterInTheChangeFormPressesSet();
    void changeIsAtomicAndReportsAFailedWrite();
    void passwordBoxesShowAStarPerCharacter();
    void credentialFileBesideAReadOnlyProgram();
    void portThatCannotOpen_data();
    void portThatCannotOpen();
    void openErrorsOfTheSerialPort_data();
    void openErrorsOfTheSerialPort();
    void noControllerThenTheRightPortWithoutRestart();
    void loginPressedAgainWhileTheControllerAnswers();
    void cancelInTheTimeOutBoxEndsTheProgram();
    void cancelInLoginModeClosesTheProgram();
};

// Each row gives credentials, the credential file contents ("-" for none) and the role expected.
// The built-in name and password are accepted all lower case, all upper case or with a leading
// capital, but refused with other capitals. The subadmin password is the user name itself. File
// lines are a user and password pair ending in CRLF, quoted or not. A file holding the built-in
// pair still gives admin. Empty fields log in only when the file holds an empty pair.
void TstLogin::roles_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QByteArray>("file"); // "-" : no credential file
    QTest::addColumn<QString>("role");    // empty: refused
    QTest::newRow("admin") << "Vandermol" << "Kestrawn" << QByteArray("-") << "admin";
    QTest::newRow("admin, mixed spellings") << "VANDERMOL" << "kestrawn" << QByteArray("-") << "admin";
    QTest::newRow("admin, upper password") << "vandermol" << "KESTRAWN" << QByteArray("-") << "admin";
    QTest::newRow("subadmin") << "vandermol" << "Vandermol" << QByteArray("-") << "subadmin";
    QTest::newRow("subadmin, mixed") << "Vandermol" << "VANDERMOL" << QByteArray("-") << "subadmin";
    QTest::newRow("other capitals are not the built-in name") << "vAndermol" << "Kestrawn" << QByteArray("-") << "";
    QTest::newRow("password mixed capitals refused") << "Vandermol" << "KestRawn" << QByteArray("-") << "";
    QTest::newRow("file user") << "jo" << "pw1" << QByteArray("\"jo\",\"pw1\"\r\n") << "user";
    QTest::newRow("file user, wrong password") << "jo" << "pw2" << QByteArray("\"jo\",\"pw1\"\r\n") << "";
    QTest::newRow("file user accepts other capitals only from the file")
        << "vAndermol" << "x" << QByteArray("\"vAndermol\",\"x\"\r\n") << "user";
    QTest::newRow("file holding the admin pair gives admin")
        << "Vandermol" << "Kestrawn" << QByteArray("\"Vandermol\",\"Kestrawn\"\r\n") << "admin";
    QTest::newRow("empty fields in the file") << "" << "" << QByteArray("\"\",\"\"\r\n") << "user";
    QTest::newRow("empty fields, no file") << "" << "" << QByteArray("-") << "";
    QTest::newRow("unquoted fields") << "ann" << "secret" << QByteArray("ann,secret\r\n") << "user";
}

// A refusal shows one box with fixed text and caption, empties both boxes, keeps the login open,
// sends no frame and opens no port. A success shows no dialog, closes the login, opens the port,
// and makes command code 8 the first frame sent. value(0) gives 0 when nothing was sent, so a
// missing frame fails the compare.
void TstLogin::roles() {
    QFETCH(QString, user);
    QFETCH(QString, pass);
    QFETCH(QByteArray, file);
    QFETCH(QString, role);
    MainRig r;
    if (file != "-") r.writeCredentials(file);
    r.loginAs(user, pass);
    if (role.isEmpty()) {
        QCOMPARE(r.dialogs.texts(), QStringList{"Sorry...!  Your Login is Incorrect. Please try again. "});
        QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Sorry !"));
        QVERIFY(r.login());
        QVERIFY(r.child<QLineEdit>("txtUser")->text().isEmpty());
        QVERIFY(r.child<QLineEdit>("txtPass")->text().isEmpty());
        QVERIFY(r.sim().receivedFrames().isEmpty()); // nothing sent before a good login
        QVERIFY(!r.main.portOpen());
    } else {
        QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join('|')));
        QCOMPARE(r.main.user(), role);
        QVERIFY(r.login() == nullptr); // closed by the login
        QVERIFY(r.main.portOpen());
        QCOMPARE(r.sim().receivedCodes().value(0), 8);
    }
}

// Enter logs in from the password box and from the port combo; the combo is checked with both
// Return and keypad Enter.
void TstLogin::enterInThePasswordBoxLogsIn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("password, Return") << "txtPass" << int(Qt::Key_Return);
    QTest::newRow("port, Return") << "cboPortnum" << int(Qt::Key_Return);
    QTest::newRow("port, keypad Enter") << "cboPortnum" << int(Qt::Key_Enter);
}

void TstLogin::enterInThePasswordBoxLogsIn() {
    QFETCH(QString, box);
    QFETCH(int, key);
    MainRig r;
    QLineEdit* user = r.child<QLineEdit>("txtUser");
    QLineEdit* pass = r.child<QLineEdit>("txtPass");
    r.child<QComboBox>("cboPortnum")->setCurrentText(QStringLiteral("SIM"));
    user->setText(QStringLiteral("Vandermol"));
    pass->setText(QStringLiteral("Kestrawn"));
    QTest::keyClick(r.login()->findChild<QWidget*>(box), Qt::Key(key));
    QCOMPARE(r.main.user(), QStringLiteral("admin"));
    QVERIFY(!r.login());
}

// Change mode swaps the labels, retitles the login button to Set, shows the new-password box and
// hides the port combo. It returns to login mode after a successful change or after Cancel.
void TstLogin::changeMode() {
    MainRig r;
    r.writeCredentials("\"jo\",\"old\"\r\n");
    r.child<QPushButton>("cmdPass")->click();
    QVERIFY(r.login()->changeMode());
    QCOMPARE(r.child<QLabel>("Label2")->text(), QStringLiteral("Enter Old Passwd"));
    QCOMPARE(r.child<QLabel>("Label3")->text(), QStringLiteral("Enter New Passwd"));
    QCOMPARE(r.child<QPushButton>("cmdLogin")->text(), QStringLiteral("Set"));
    QVERIFY(r.child<QLineEdit>("txtnew")->isVisibleTo(r.login()));
    QVERIFY(!r.child<QComboBox>("cboPortnum")->isVisibleTo(r.login()));

    // A wrong old password changes nothing.
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("ann"));
    r.child<QLineEdit>("txtPass")->setText(QStringLiteral("wrong"));
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("new"));
    r.child<QPushButton>("cmdLogin")->click();
    QCOMPARE(r.dialogs.texts(), QStringList{"Incorrect password.. Please Enter Correct Old Password"});
    QCOMPARE(r.dialogs.shown().last().icon, MsgIcon::Critical);
    // The file is untouched; only the two password boxes are emptied, and change mode stays on.
    QCOMPARE(r.credentials(), QByteArray("\"jo\",\"old\"\r\n"));
    QVERIFY(r.child<QLineEdit>("txtPass")->text().isEmpty());
    QVERIFY(r.child<QLineEdit>("txtnew")->text().isEmpty());
    QVERIFY(r.login()->changeMode());

    // Enter in the password box performs the change, as "Set" does.
    r.child<QLineEdit>("txtPass")->setText(QStringLiteral("old"));
    // A new password containing a comma is written quoted, so it survives being read back; the
    // login with it below proves that.
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("p,w"));
    QTest::keyClick(r.child<QLineEdit>("txtPass"), Qt::Key_Return);
    QCOMPARE(r.dialogs.texts().last(), QStringLiteral("New Password is set Successfully"));
    QCOMPARE(r.credentials(), QByteArray("\"ann\",\"p,w\"\r\n"));
    QVERIFY(!r.login()->changeMode());
    QCOMPARE(r.child<QLabel>("Label2")->text(), QStringLiteral("Password"));
    QCOMPARE(r.child<QLabel>("Label3")->text(), QStringLiteral("CommPort"));
    QCOMPARE(r.child<QPushButton>("cmdLogin")->text(), QStringLiteral("Login"));
    QVERIFY(r.child<QLineEdit>("txtUser")->text().isEmpty());

    // The new pair logs in; Cancel in change mode returns to login mode.
    r.child<QPushButton>("cmdPass")->click();
    // The main window is shown so its visibility after Cancel proves that Cancel in change mode
    // does not close the program, unlike Cancel in login mode.
    r.main.show();
    r.child<QPushButton>("cmdCancel")->click();
    QVERIFY(r.main.isVisible()); // Cancel in change mode only leaves change mode
    QVERIFY(!r.login()->changeMode());
    r.dialogs.clear();
    r.loginAs(QStringLiteral("ann"), QStringLiteral("p,w"));
    QCOMPARE(r.main.user(), QStringLiteral("user"));
}

void TstLogin::enterInTheChangeFormPressesSet_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("new password") << "txtnew";
    QTest::newRow("user name") << "txtUser";
}

// In change mode Enter in either the user or new-password box does what Set does and writes the
// new pair.
void TstLogin::enterInTheChangeFormPressesSet() {
    QFETCH(QString, box);
    MainRig r;
    r.writeCredentials("\"jo\",\"old\"\r\n");
    // In login mode Enter in the name box is the box's own: nothing is checked yet.
    QTest::keyClick(r.child<QLineEdit>("txtUser"), Qt::Key_Return);
    QVERIFY(r.dialogs.shown().isEmpty());
    r.child<QPushButton>("cmdPass")->click();
    QVERIFY(r.child<QPushButton>("cmdLogin")->isDefault()); // drawn as the default: "Set"
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("ann"));
    r.child<QLineEdit>("txtPass")->setText(QStringLiteral("old"));
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("pw"));
    QTest::keyClick(r.login()->findChild<QLineEdit*>(box), Qt::Key_Return);
    QCOMPARE(r.dialogs.texts(), QStringList{"New Password is set Successfully"});
    QCOMPARE(r.credentials(), QByteArray("\"ann\",\"pw\"\r\n"));
    QVERIFY(!r.login()->changeMode());
}

// Each character shows as one star: three characters give three stars, in both password boxes.
void TstLogin::passwordBoxesShowAStarPerCharacter() {
    MainRig r;
    for (const char* name : {"txtPass", "txtnew"}) {
        QLineEdit* box = r.child<QLineEdit>(name);
        box->setText(QStringLiteral("pw1"));
        QCOMPARE(box->displayText(), QStringLiteral("***"));
    }
}

void TstLogin::credentialFileBesideAReadOnlyProgram() {
    // The program's folder cannot be written, so the program keeps its files in
    // the user's folder; the file installed beside the program is still read.
    MainRig r;
    QTemporaryDir installed;
    QFile f(installed.filePath(QStringLiteral("binary.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\"jo\",\"pw1\"\r\n");
    f.close();
    // The login looks for the installed credential file in this folder.
    r.login()->installFolder = installed.path();

    // A change reads the old password from there and writes the user's folder.
    r.child<QPushButton>("cmdPass")->click();
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("kim"));
    r.child<QLineEdit>("txtPass")->setText(QStringLiteral("pw1"));
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("pw2"));
    r.child<QPushButton>("cmdLogin")->click();
    QCOMPARE(r.dialogs.texts(), QStringList{"New Password is set Successfully"});
    QCOMPARE(r.credentials(), QByteArray("\"kim\",\"pw2\"\r\n"));
    // The installed file is left as it was; the new pair goes to the file that r.credentials()
    // reads.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\"jo\",\"pw1\"\r\n"));
    f.close();

    // From now on the changed pair is the one that logs in.
    r.dialogs.clear();
    // The installed pair no longer logs in: the login window stays open.
    r.loginAs(QStringLiteral("jo"), QStringLiteral("pw1"));
    QVERIFY(r.login());
    r.dialogs.clear();
    r.loginAs(QStringLiteral("kim"), QStringLiteral("pw2"));
    QCOMPARE(r.main.user(), QStringLiteral("user"));
}

void TstLogin::changeIsAtomicAndReportsAFailedWrite() {
    MainRig r;
    // With no file yet the first user is set up with an empty old password.
    r.child<QPushButton>("cmdPass")->click();
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("first"));
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("pw"));
    r.child<QPushButton>("cmdLogin")->click();
    QCOMPARE(r.credentials(), QByteArray("\"first\",\"pw\"\r\n"));

    // A program folder that is not a folder (not even root can write there):
    // the change is reported, not claimed as done.
    QFile plain(r.folder.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    r.main.setProgramFolder(plain.fileName());
    r.child<QPushButton>("cmdPass")->click();
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("second"));
    r.child<QLineEdit>("txtnew")->setText(QStringLiteral("x"));
    r.dialogs.clear();
    r.child<QPushButton>("cmdLogin")->click();
    // Exactly one Critical box reports the failure. Change mode stays on, and the file written
    // earlier is unchanged, so a failed save leaves no partial write.
    QCOMPARE(r.dialogs.shown().size(), 1);
    QVERIFY(r.dialogs.texts().first().startsWith("The new user name and password could not be saved"));
    QCOMPARE(r.dialogs.shown().first().icon, MsgIcon::Critical);
    QVERIFY(r.login()->changeMode()); // still in change mode to try again
    QCOMPARE(r.credentials(), QByteArray("\"first\",\"pw\"\r\n"));
}

namespace {
// A port that will not open, for the reason given.
class RefusingPort : public ScriptedPort {
public:
    // Every open fails. openFailure and errorString report the reason and text given at
    // construction, and the fixed name is the device the messages mention.
    RefusingPort(OpenFailure why, QString text) : m_why(why), m_text(std::move(text)) {}
    bool open() override { return false; }
    OpenFailure openFailure() const override { return m_why; }
    QString errorString() const override { return m_text; }
    QString name() const override { return QStringLiteral("/dev/ttyUSB3"); }

private:
    OpenFailure m_why;
    QString m_text;
};
} // namespace

// The expected message for each failure kind. Other appends the port's error text after a colon.
// The last row uses the real serial port on a path that does not exist and expects the
// no-such-port wording.
void TstLogin::portThatCannotOpen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("why"); // -1: the real serial port
    QTest::addColumn<QString>("text");
    using F = SerialPort::OpenFailure;
    const QString busy =
        "COM/dev/ttyUSB3 is already used by another application.\n"
        "Please Close the application using this Comm Port   or  Try another COM Port and Login. ";
    QTest::newRow("busy") << "/dev/ttyUSB3" << int(F::Busy) << busy;
    QTest::newRow("no such port") << "/dev/ttyUSB3" << int(F::NoSuchPort)
                                  << "There is no serial port /dev/ttyUSB3 on this computer. Check the port "
                                     "name and that the cable or USB "
                                     "adapter is plugged in, then Login again.";
    QTest::newRow("permission") << "/dev/ttyUSB3" << int(F::PermissionDenied)
                                << "Permission to use the serial port /dev/ttyUSB3 was denied. Ask the "
                                   "administrator to add your user to "
                                   "the serial-port group (dialout on most Linux systems: sudo adduser "
                                   "kestrel dialout), then log out and in "
                                   "again and start the program.";
    QTest::newRow("other") << "/dev/ttyUSB3" << int(F::Other)
                           << "The serial port /dev/ttyUSB3 could not be opened: Input/output error.";
    QTest::newRow("real port that does not exist") << "/dev/no-such-port" << -1
                                                   << "There is no serial port /dev/no-such-port on this "
                                                      "computer. Check the port name and that the cable or "
                                                      "USB adapter is plugged in, then Login again.";
}

// USER is set only for this test. The scope guard restores or unsets it on every exit, including
// an early return from a failed compare.
void TstLogin::portThatCannotOpen() {
    QFETCH(QString, typed);
    QFETCH(int, why);
    QFETCH(QString, text);
    // The hint names the account running the program.
    const QByteArray account = qgetenv("USER");
    const bool hadAccount = qEnvironmentVariableIsSet("USER");
    qputenv("USER", "kestrel");
    const auto restore = qScopeGuard([&] { hadAccount ? qputenv("USER", account) : qunsetenv("USER"); });
    MainRig r;
    // For why >= 0 every port the program builds is replaced by a RefusingPort and the wrapped
    // port is discarded; -1 keeps the real serial port.
    if (why >= 0)
        r.main.setPortWrapper([why](std::unique_ptr<SerialPort>) -> std::unique_ptr<SerialPort> {
            return std::make_unique<RefusingPort>(SerialPort::OpenFailure(why),
                                                  QStringLiteral("Input/output error"));
        });
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), typed);
    QCOMPARE(r.dialogs.texts(), QStringList{text});
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Could not open CommPort.."));
    QCOMPARE(r.dialogs.shown().first().icon, MsgIcon::Critical);
    QVERIFY(r.login());
    QVERIFY(!r.main.portOpen());
    QCOMPARE(r.login()->USER, QStringLiteral("admin")); // the role stays recorded
}

// ClassifyOpenError splits PermissionError by whether the device is accessible: accessible gives
// Busy, otherwise PermissionDenied. Any other error besides not-found gives Other.
void TstLogin::openErrorsOfTheSerialPort_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<int>("why");
    using F = SerialPort::OpenFailure;
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << true << int(F::NoSuchPort);
    QTest::newRow("held by another program") << int(QSerialPort::PermissionError) << true << int(F::Busy);
    QTest::newRow("not ours to use") << int(QSerialPort::PermissionError) << false
                                     << int(F::PermissionDenied);
    QTest::newRow("anything else") << int(QSerialPort::ResourceError) << true << int(F::Other);
}

void TstLogin::openErrorsOfTheSerialPort() {
    QFETCH(int, error);
    QFETCH(bool, accessible);
    QFETCH(int, why);
    QCOMPARE(int(QSerialPortAdapter::ClassifyOpenError(QSerialPort::SerialPortError(error), accessible)),
             why);
}

// The first login gets no reply; OK is answered, one box with OK and Cancel is shown, the login
// stays open and the port stays closed. A second login on the same rig gets its reply and succeeds
// with no box and no restart.
void TstLogin::noControllerThenTheRightPortWithoutRestart() {
    MainRig r;
    r.sim().injectFault({SimFault::NoReply, 0, 1});
    r.dialogs.answer(MsgAnswer::Ok);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QCOMPARE(r.dialogs.shown().size(), 1);
    QCOMPARE(r.dialogs.shown().first().buttons, MsgButtons::OkCancel);
    QVERIFY(r.login());
    QVERIFY(!r.main.portOpen());
    r.dialogs.clear();
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QVERIFY(!r.login());
    QVERIFY(r.main.portOpen());
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstLogin::loginPressedAgainWhileTheControllerAnswers() {
    MainRig r;
    r.child<QLineEdit>("txtUser")->setText(QStringLiteral("Vandermol"));
    r.child<QLineEdit>("txtPass")->setText(QStringLiteral("Kestrawn"));
    r.child<QComboBox>("cboPortnum")->setCurrentText(QStringLiteral("SIM"));
    // The window answers while the status probe waits for its (late) reply:
    // an impatient second press waits for that reply instead of opening the port again.
    r.sim().injectFault({SimFault::Late, 50, 1});
    r.child<QPushButton>("cmdLogin")->click();
    // The first press's status probe is still waiting for its late reply when the second press
    // arrives.
    QVERIFY(r.main.comm().handlerLive());
    r.child<QPushButton>("cmdLogin")->click();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
    QVERIFY(!r.login());
    QVERIFY(r.main.portOpen());
}

// Cancel in the time-out box hides the main window and leaves the port closed. Events are
// processed first so that a close posted by the Cancel has run.
void TstLogin::cancelInTheTimeOutBoxEndsTheProgram() {
    MainRig r;
    r.main.show();
    r.sim().injectFault({SimFault::NoReply, 0, 1});
    r.dialogs.answer(MsgAnswer::Cancel);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QCoreApplication::processEvents();
    QVERIFY(!r.main.isVisible());
    QVERIFY(!r.main.portOpen());
}

// In login mode, unlike change mode, Cancel closes the main window.
void TstLogin::cancelInLoginModeClosesTheProgram() {
    MainRig r;
    r.main.show();
    r.child<QPushButton>("cmdCancel")->click();
    QVERIFY(!r.main.isVisible());
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
