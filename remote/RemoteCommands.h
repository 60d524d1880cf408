#pragma once
// Carries out one remote line on the program's thread: the queries through the
// commands the screens use, the parameter lines through the program editor's
// interpreter. Refused while anything else holds the link; every line is
// recorded in the event log with the client's address.

#include "link/LinkObserver.h"

#include <QString>
#include <memory>

class RoutingDialogs;
class ScreenBase;
class ScreenHost;
struct RemoteLine;

class RemoteCommands : private LinkObserver {
public:
    RemoteCommands(ScreenHost& host, RoutingDialogs& dialogs);
    ~RemoteCommands() override;

    // The reply to an authenticated client's line ("OK", a value, "ERR ...");
    // numbers without their units when `units` is false.
    QString run(const QString& line, const QString& peer, bool units = true);
    // What holds the link now, or an empty text when a line may run.
    QString holder() const;
    bool running() const { return m_running; }

private:
    QString execute(const QString& line, bool units);
    QString query(const RemoteLine& parsed, bool units);
    QString aboveMaximum(const RemoteLine& parsed);
    QString setting(const RemoteLine& parsed);
    QString failure(const QStringList& messages, const QString& fallback) const;
    void failed(const ExchangeFailure& failure) override;

    ScreenHost& m_host;
    RoutingDialogs& m_dialogs;
    std::unique_ptr<ScreenBase> m_screen; // never shown: the interpreter's screen
    bool m_running = false;
    int m_failures = 0;
};
