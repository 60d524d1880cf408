#pragma once
// Carries out one remote line on the program's thread: the queries through the
// commands the screens use, the parameter lines through the program editor's
// interpreter. A line is a handler of the link's queue: it takes its turn
// behind the operator's and the timers' handlers, and behind the operator's
// held clicks and keys. It is refused (busy) while a box waits for the
// operator (a line already waiting is answered as the box opens), a motor
// wait holds the link or the program closes. Settings, runs, stops and errors
// are recorded in the event log with the client's address; queries are not.

#include "link/LinkObserver.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <qcoro/qcorotask.h>

class RoutingDialogs;
class ScreenBase;
class ScreenHost;
struct RemoteLine;

class RemoteCommands : private LinkObserver {
public:
    RemoteCommands(ScreenHost& host, RoutingDialogs& dialogs);
    ~RemoteCommands() override;

    // Answers an authenticated client's line ("OK", a value, "ERR ...")
    // through `reply`, at once or when the line has had its turn; numbers
    // without their units when `units` is false.
    using Reply = std::function<void(const QString& answer)>;
    void run(const QString& line, const QString& peer, bool units, Reply reply);
    // What holds the link now, or an empty text when it is free.
    QString holder() const;
    bool running() const { return m_running; }
    // ABORT from `peer`: the running remote line ends after the exchange in
    // flight, and `peer`'s lines still waiting for their turn are not run.
    void abort(const QString& peer);

private:
    // A box waiting for the operator, a motor wait, the program closing; or empty.
    QString waitsForSomeone() const;
    // The answer that needs no turn (syntax, Busy?, refusals), or a null text.
    QString atOnce(const RemoteLine& parsed) const;
    struct Waiting;
    QCoro::Task<> carryOut(RemoteLine parsed, QString line, QString peer, bool units,
                           std::shared_ptr<Waiting> waiting);
    // A box opened: every line still waiting for its turn is answered busy.
    void boxOpened();
    void record(const RemoteLine& parsed, const QString& line, const QString& peer, const QString& answer);
    // The open screens that show what the line set read it again.
    void refreshScreens(const RemoteLine& parsed);
    QCoro::Task<QString> query(RemoteLine parsed, bool units);
    QCoro::Task<QString> aboveMaximum(RemoteLine parsed);
    QCoro::Task<QString> setting(RemoteLine parsed);
    QString failure(const QStringList& messages, const QString& fallback) const;
    void failed(const ExchangeFailure& failure) override;

    ScreenHost& m_host;
    RoutingDialogs& m_dialogs;
    std::unique_ptr<ScreenBase> m_screen; // never shown: the interpreter's screen
    bool m_running = false;
    QString m_abortedBy; // who asked the running line to stop
    int m_failures = 0;
    std::vector<std::shared_ptr<Waiting>> m_waiting; // lines queued, not yet started
};
