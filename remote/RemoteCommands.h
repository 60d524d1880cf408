#pragma once
// Carries out one remote line on the program's thread: the queries through the
// commands the screens use, the parameter lines through the program editor's
// interpreter. A line is a handler of the link's queue: it takes its turn
// behind the operator's and the timers' handlers, and behind the operator's
// held clicks and keys. It is refused (busy) while a box waits for the
// operator (a line already waiting is answered as the box opens), a motor
// wait holds the link or the program closes. Settings, runs, stops and errors
// are recorded in the event log with the client's address; queries are not.
// Queries do not wait for the line: they answer from the latest readings
// (remote/Readings.h) while those are fresh; a value not read within the
// freshness limit is read with one exchange when nothing long holds the line,
// and is refused at once ("ERR stale") while something does.

#include "link/LinkObserver.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;
class Readings;
class RoutingDialogs;
class RunProgress;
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
    // The peer whose remote line runs now, or an empty text.
    QString runningPeer() const { return m_running ? m_runningPeer : QString(); }
    // ABORT from `from`: `target`'s running remote line ends after the exchange
    // in flight, and `target`'s lines still waiting here are not run;
    // `waiting` more of them were answered by the server.
    void abort(const QString& from, const QString& target, int waiting = 0);
    // What holds the line, in a script's words: "idle", "ramp 12.40 A to
    // 20.00 A by labscript", "program line 3 of 10", "box \"Error !\"" ...
    QString activity() const;
    // Every readable value with its age, one line: Snapshot?'s reply.
    QString snapshot() const;
    Readings& readings() { return *m_readings; }
    // The name a client gave with CLIENT (an empty one forgets it).
    void setName(const QString& peer, const QString& name);
    // Where a remote ramp shows its progress and Stop: the operator's window.
    void setProgressParent(QWidget* parent) { m_progressParent = parent; }

private:
    // A box waiting for the operator, a motor wait, the program closing; or empty.
    QString waitsForSomeone() const;
    // The answer that needs no turn (syntax, Busy?, refusals), or a null text.
    QString atOnce(const RemoteLine& parsed, bool units) const;
    static QString aboveMaximumText(qint64 max);
    struct Waiting;
    QCoro::Task<> carryOut(RemoteLine parsed, QString line, QString peer, bool units,
                           std::shared_ptr<Waiting> waiting);
    // A box opened: every line still waiting for its turn is answered busy.
    void boxOpened();
    void record(const RemoteLine& parsed, const QString& line, const QString& peer, const QString& answer);
    // The open screens that show what the line set read it again.
    void refreshScreens(const RemoteLine& parsed);
    QCoro::Task<QString> query(RemoteLine parsed, bool units);
    // The answer from the readings; a null text (and why in `missing`) when a
    // value it needs is not fresh (`anyAge`: just read, any reading will do).
    QString fromTable(const RemoteLine& parsed, bool units, bool anyAge, QString* missing = nullptr) const;
    static QStringList litLamps(int faults, int fitted, QStringList* parts);
    // The client in a reply or Activity?: its name, or its address.
    QString who(const QString& peer) const;
    // The client in an event-log row: "labscript (127.0.0.1:50312)".
    QString shown(const QString& peer) const;
    void acknowledged(int code, const QVector<quint16>& sent) override;
    QString rampText(qint64 present) const;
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
    std::unique_ptr<Readings> m_readings;
    QString m_runningPeer, m_runningText;
    qint64 m_rampTarget = -1; // the running line's current in hundredths, when it is a ramp
    QHash<QString, QString> m_names;
    QPointer<QWidget> m_progressParent;
    std::unique_ptr<RunProgress> m_rampProgress;
    QString m_idn; // *IDN?'s answer once read: the laser's name does not change
};
