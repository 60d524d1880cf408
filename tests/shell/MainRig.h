#pragma once
// The real main window with scripted dialogs, a private program folder and the
// built-in simulated controller, plus the login window's controls by name.

#include "platform/ScriptedDialogs.h"
#include "shell/frm1Main.h"
#include "shell/frmLogin.h"
#include "sim/SimController.h"
#include "tests/fixture/RunHandler.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

struct MainRig {
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    frm1Main main{dialogs};

    MainRig() {
        main.setProgramFolder(folder.path());
        main.comm().setTimeoutMs(100);
        main.resize(1024, 768);
        main.start();
    }
    frmLogin* login() const { return main.loginWindow(); }
    template <typename T> T* child(const char* name) const {
        return login() ? login()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void writeCredentials(const QByteArray& content) {
        QFile f(folder.filePath(QStringLiteral("binary.txt")));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QByteArray credentials() const {
        QFile f(folder.filePath(QStringLiteral("binary.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Types into the login window and presses "Login".
    void loginAs(const QString& user, const QString& pass, const QString& port = QStringLiteral("SIM")) {
        child<QLineEdit>("txtUser")->setText(user);
        child<QLineEdit>("txtPass")->setText(pass);
        child<QComboBox>("cboPortnum")->setCurrentText(port);
        child<QPushButton>("cmdLogin")->click();
        // The features are read and the home layout loads as a handler: over a
        // real line the test waits for it, as the operator's clicks do.
        fixture::WaitIdle(main.comm());
    }
    bool menuVisible(const char* name) const { return main.action(QString::fromLatin1(name))->isVisible(); }
    SimController& sim() { return main.simulator(); }
};
