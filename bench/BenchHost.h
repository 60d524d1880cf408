#pragma once
// The screen host of a benchmark that runs a screen's work without the main
// window: an administrator, no other screens, the exchange on the given dialogs.

#include "platform/ScreenHost.h"

class BenchHost : public ScreenHost {
public:
    explicit BenchHost(Dialogs& dialogs) : link(dialogs), m_dialogs(dialogs) {}
    ModComm& comm() override { return link; }
    Dialogs& dialogs() override { return m_dialogs; }
    QString user() const override { return QStringLiteral("admin"); }
    void goHome() override {}
    void ShowStatusMonitor() override {}
    QCoro::Task<bool> keypadon() override { co_return true; }
    QCoro::Task<bool> remotemode() override { co_return true; }
    QWidget* findScreen(const QString&) const override { return nullptr; }
    QString programFolder() const override { return QString(); }
    SharedState& shared() override { return state; }

    ModComm link;
    SharedState state;

private:
    Dialogs& m_dialogs;
};
