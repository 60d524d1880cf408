// The remote control over laser-sim's paced pseudo-terminal: a client's
// "Current?" and "Rep Rate?" round trips against their exchanges' own time on
// the line, a 0 to 10 A ramp sent as one remote line against its wire time,
// "*OPC?" after a ramp sent without a reply against the ramp's last step, and the
// status monitor's polling and the longest stall of the program's thread
// while a client sends a burst of queries at once; "Current?" from a second
// client while a ramp runs (answered from the latest readings, not waiting for
// the ramp) and what "Snapshot?" adds on the line (nothing).
//   lc_bench_remote [--count N] [--amps A] [--burst N]

#include "bench/BenchHelp.h"
#include "bench/BenchHost.h"
#include "bench/BenchSupport.h"
#include "link/Commands.h"
#include "link/ModComm.h"
#include "platform/ScriptedDialogs.h"
#include "remote/RemoteCommands.h"
#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "remote/RoutingDialogs.h"
#include "shell/frmWarn.h"
#include "tests/fixture/Exchange.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {
// Runs `work` on a client thread with its own blocking socket while the
// program's event loop serves it; returns when the work is done.
void asClient(quint16 port, const QByteArray& token, const std::function<void(QTcpSocket&)>& work) {
    QThread* t = QThread::create([&] {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (s.waitForConnected(3000)) {
            s.write("AUTH " + token + "\n");
            if (s.waitForReadyRead(3000)) s.readLine();
            work(s);
        }
        s.disconnectFromHost();
    });
    QObject::connect(t, &QThread::finished, qApp, &QCoreApplication::quit);
    t->start();
    qApp->exec();
    t->wait();
    delete t;
}

// When the status monitor's refreshes read the temperatures.
class RefreshClock : public LinkObserver {
public:
    void answered(int code, const QVector<quint16>&, const ObservedReply&, int) override {
        if (code == Cmd::ReadTemperatures) at.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    QElapsedTimer clock;
    std::vector<double> at; // ms
};

// When each current step was acknowledged.
class StepClock : public LinkObserver {
public:
    explicit StepClock(const QElapsedTimer& clock) : m_clock(clock) {}
    void acknowledged(int code, const QVector<quint16>&) override {
        if (code == Cmd::SetCurrent) lastMs = double(m_clock.nsecsElapsed()) / 1e6, ++steps;
    }
    double lastMs = 0;
    int steps = 0;

private:
    const QElapsedTimer& m_clock;
};

QByteArray ask(QTcpSocket& s, const QByteArray& line) {
    s.write(line + "\n");
    s.flush();
    while (!s.canReadLine())
        if (!s.waitForReadyRead(120000)) return {};
    return s.readLine().trimmed();
}
} // namespace

int main(int argc, char** argv) {
    if (AnswerHelp(argc, argv,
                   "usage: lc_bench_remote [--count N] [--amps A] [--burst N]\n"
                   "Remote round trips and ramps on laser-sim's paced line, against their wire time.\n"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 200;
    double amps = 10;
    int burst = 1000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--count" && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == "--amps" && i + 1 < args.size())
            amps = args[++i].toDouble();
        else if (args[i] == "--burst" && i + 1 < args.size())
            burst = std::max(1, args[++i].toInt());
    }

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString pty = StartLaserSim(sim, {QStringLiteral("--pace")}, "lc_bench_remote");
    if (pty.isEmpty()) return 1;
    ScriptedDialogs dialogsImpl;
    RoutingDialogs routing(dialogsImpl);
    BenchHost host(routing);
    auto port = std::make_unique<CountingPort>(pty);
    CountingPort* counter = port.get();
    host.link.setPort(std::move(port));
    if (!host.link.port()->open()) {
        std::fprintf(stderr, "lc_bench_remote: cannot open %s\n", qPrintable(pty));
        return 1;
    }

    QTemporaryDir folder;
    RemoteControl remote(host, routing);
    remote.setTokenFolder(folder.path());
    QString why;
    if (!remote.enable(0, &why)) {
        std::fprintf(stderr, "lc_bench_remote: %s\n", qPrintable(why));
        return 1;
    }

    // The handler timed inside the program as well: what the line costs there,
    // apart from the sockets and the wake-ups of the threads on the machine.
    std::vector<double> handled;
    remote.server().setHandler(
        [&](const QString& line, const QString& peer, bool units, RemoteServer::Reply reply) {
            auto t = std::make_shared<QElapsedTimer>();
            t->start();
            remote.commands().run(line, peer, units, [&handled, t, line, reply](const QString& answer) {
                if (line == QLatin1String("Current?")) handled.push_back(double(t->nsecsElapsed()) / 1e6);
                reply(answer);
            });
        });

    // The exchange alone and the same query through the server, in turns, so
    // that both meet the same load on the machine; medians keep a scheduler's
    // hiccup out of the figures.
    fixture::Query(host.link, Cmd::ReadSetCurrent, 1);
    std::vector<double> bare, viaServer;
    QByteArray lastReply;
    long bareChars = 0;
    const int rounds = 10, perRound = std::max(1, count / rounds);
    for (int round = 0; round < rounds; ++round) {
        const long c0 = counter->chars;
        for (int i = 0; i < perRound; ++i) {
            QElapsedTimer t;
            t.start();
            fixture::Query(host.link, Cmd::ReadSetCurrent, 1);
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        bareChars += counter->chars - c0;
        asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) {
            ask(s, "Current?");
            for (int i = 0; i < perRound; ++i) {
                QElapsedTimer t;
                t.start();
                lastReply = ask(s, "Current?");
                viaServer.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        });
    }
    // The same for "Rep Rate?", a two-word reply.
    std::vector<double> bareRate, rateViaServer;
    long rateChars = 0;
    QByteArray lastRate;
    for (int round = 0; round < rounds; ++round) {
        const long c0 = counter->chars;
        for (int i = 0; i < perRound; ++i) {
            QElapsedTimer t;
            t.start();
            fixture::Query(host.link, Cmd::ReadRepRate, 2);
            bareRate.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        rateChars += counter->chars - c0;
        asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) {
            ask(s, "Rep Rate?");
            for (int i = 0; i < perRound; ++i) {
                QElapsedTimer t;
                t.start();
                lastRate = ask(s, "Rep Rate?");
                rateViaServer.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        });
    }
    const double rateWireMs = double(rateChars) / double(bareRate.size()) * CharSeconds * 1e3;
    const double wireMs = double(bareChars) / double(bare.size()) * CharSeconds * 1e3;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const double bareMs = median(bare), remoteMs = median(viaServer);
    const double rateBareMs = median(bareRate), rateRemoteMs = median(rateViaServer);

    // The same ramp handed to the line handler directly, without a socket:
    // what the interpreter costs on this line and this machine.
    fixture::Set(host.link, Cmd::SetCurrent, {0});
    long chars0 = counter->chars;
    QElapsedTimer wall;
    wall.start();
    QString directReply;
    // A remote line waits behind the operator's handlers without counting as one: wait for its reply.
    QEventLoop directDone;
    remote.commands().run(QStringLiteral("Current = %1").arg(amps), QStringLiteral("bench"), true,
                          [&directReply, &directDone](const QString& answer) {
                              directReply = answer;
                              directDone.quit();
                          });
    if (directReply.isEmpty()) directDone.exec();
    const double directMs = double(wall.nsecsElapsed()) / 1e6;
    const double directWireMs = double(counter->chars - chars0) * CharSeconds * 1e3;

    // A ramp as one remote line, from 0 A.
    fixture::Set(host.link, Cmd::SetCurrent, {0});
    QByteArray rampReply;
    double rampMs = 0;
    chars0 = counter->chars;
    const double cpu0 = cpuSeconds();
    StallProbe rampProbe;
    rampProbe.start();
    asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) {
        QElapsedTimer t;
        t.start();
        rampReply = ask(s, "Current = " + QByteArray::number(amps));
        rampMs = double(t.nsecsElapsed()) / 1e6;
    });
    rampProbe.stop();
    const double rampCpu = cpuSeconds() - cpu0;
    const double rampWireMs = double(counter->chars - chars0) * CharSeconds * 1e3;
    const auto t = fixture::Query(host.link, Cmd::ReadSetCurrent, 1);

    // The same ramp written without a reply (QUIET ON), then "*OPC?": its "1"
    // against the acknowledgement of the ramp's last step.
    fixture::Set(host.link, Cmd::SetCurrent, {0});
    QElapsedTimer shared;
    shared.start();
    StepClock steps(shared);
    host.link.addObserver(&steps);
    QByteArray opcReply;
    double opcAtMs = 0;
    asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) {
        s.write("QUIET ON\nCurrent = " + QByteArray::number(amps) + "\n");
        opcReply = ask(s, "*OPC?");
        opcAtMs = double(shared.nsecsElapsed()) / 1e6;
    });
    host.link.removeObserver(&steps);
    const double stepMs = rampMs / std::max(1.0, amps * 100 + 1);
    const double opcLagMs = opcAtMs - steps.lastMs;

    // A second client asks while a ramp runs: answered at once, the ramp's present step.
    fixture::Set(host.link, Cmd::SetCurrent, {0});
    std::vector<double> during;
    QByteArray duringBad;
    asClient(remote.server().port(), remote.token(), [&](QTcpSocket& ramp) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), remote.server().port());
        if (!s.waitForConnected(3000)) return;
        ask(s, "AUTH " + remote.token());
        ramp.write("Current = " + QByteArray::number(amps) + "\n");
        ramp.flush();
        while (!ramp.canReadLine()) {
            QElapsedTimer t;
            t.start();
            const QByteArray reply = ask(s, "Current?");
            during.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!reply.endsWith(" A")) duringBad = reply;
            ramp.waitForReadyRead(5);
        }
        ramp.readLine();
    });
    std::vector<double> duringSorted = during;
    std::sort(duringSorted.begin(), duringSorted.end());
    const double duringMedian = duringSorted.empty() ? 0 : duringSorted[duringSorted.size() / 2];
    const double duringMax = duringSorted.empty() ? 0 : duringSorted.back();
    // Snapshot? on an idle line: not a character goes out.
    const long snapChars0 = counter->chars;
    QByteArray snapshot;
    asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) { snapshot = ask(s, "Snapshot?"); });
    const long snapChars = counter->chars - snapChars0;

    // A burst of queries sent at once while the status monitor polls: its
    // refreshes keep their interval, and the thread never stalls for long.
    frmWarn monitor(host);
    RefreshClock refreshes;
    refreshes.clock.start();
    host.link.addObserver(&refreshes);
    monitor.load();
    QElapsedTimer sinceTick;
    double longestStallMs = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6 - 10.0);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    int burstReplies = 0, bursts = 0;
    double burstMs = 0;
    asClient(remote.server().port(), remote.token(), [&](QTcpSocket& s) {
        QElapsedTimer t;
        t.start();
        QByteArray lines;
        for (int i = 0; i < burst; ++i)
            lines += "Current?\n";
        // Queries answer from the readings, so one burst is soon over: bursts
        // follow each other for a few of the monitor's intervals.
        bool failed = false;
        while (!failed && (bursts == 0 || t.elapsed() < 6000)) {
            ++bursts;
            int replies = 0;
            s.write(lines);
            s.flush();
            while (replies < burst) {
                while (s.canReadLine()) {
                    if (s.readLine().endsWith(" A\n"))
                        ++replies;
                    else
                        failed = true, replies = burst; // a wrong reply ends the burst as failed
                }
                if (replies < burst && !s.waitForReadyRead(120000)) {
                    failed = true;
                    break;
                }
            }
        }
        burstReplies = failed ? burst + 1 : burst;
        burstMs = double(t.nsecsElapsed()) / 1e6 / bursts;
    });
    ticker.stop();
    host.link.removeObserver(&refreshes);
    std::vector<double> intervals;
    for (size_t i = 1; i < refreshes.at.size(); ++i)
        intervals.push_back(refreshes.at[i] - refreshes.at[i - 1]);
    const double specMs = 2000;
    const double worstInterval =
        intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    const double meanInterval = intervals.empty() ? 0
                                                  : std::accumulate(intervals.begin(), intervals.end(), 0.0) /
                                                        double(intervals.size());

    std::printf("laser-sim on %s, paced at 19200 baud\n", qPrintable(pty));
    std::printf(
        "Current? x %d each, in turns: wire %6.2f ms  exchange median %6.2f ms (mean %6.2f)  remote round "
        "trip median %6.2f ms (mean %6.2f)\n",
        int(bare.size()), wireMs, bareMs, mean(bare), remoteMs, mean(viaServer));
    std::printf(
        "  remote above the wire time %5.2f ms, above the bare exchange %5.2f ms; last reply \"%s\"\n",
        remoteMs - wireMs, remoteMs - bareMs, lastReply.constData());
    std::printf(
        "  the line inside the program: median %6.2f ms (mean %6.2f), %5.2f ms above the bare exchange\n",
        median(handled), mean(handled), median(handled) - bareMs);
    std::printf("ramp 0 to %g A as one remote line: wall %8.1f ms  wire %8.1f ms  ratio %5.3f  cpu %6.1f ms; "
                "reply \"%s\"\n",
                amps, rampMs, rampWireMs, rampMs / rampWireMs, rampCpu * 1e3, rampReply.constData());
    rampProbe.print("the remote ramp");
    std::printf("*OPC? after the same ramp written without a reply: \"%s\" %6.2f ms after the last step's "
                "acknowledgement (%d steps; one step of the ramp %5.2f ms)\n",
                opcReply.constData(), opcLagMs, steps.steps, stepMs);
    std::printf("Rep Rate? x %d each, in turns: wire %6.2f ms  exchange median %6.2f ms  remote round trip "
                "median %6.2f ms, %5.2f ms above the wire time; last reply \"%s\"\n",
                int(bareRate.size()), rateWireMs, rateBareMs, rateRemoteMs, rateRemoteMs - rateWireMs,
                lastRate.constData());
    std::printf(
        "the same ramp without the socket:  wall %8.1f ms  wire %8.1f ms  ratio %5.3f; reply \"%s\"\n",
        directMs, directWireMs, directMs / directWireMs, qPrintable(directReply));
    std::printf(
        "%d queries sent at once, %d times: each burst answered in %8.1f ms; status monitor refreshes %d, "
        "interval mean %7.1f ms, worst %7.1f ms (every %.0f ms); longest stall of the thread %6.1f ms\n",
        burst, bursts, burstMs, int(refreshes.at.size()), meanInterval, worstInterval, specMs,
        longestStallMs);
    std::printf(
        "Current? from a second client during a 0 to %g A ramp: %d asked, median %6.2f ms, max %6.2f ms "
        "(goal: median < 10 ms, max < 100 ms)%s%s\n",
        amps, int(during.size()), duringMedian, duringMax,
        duringBad.isEmpty() ? "" : "; a wrong reply: ", duringBad.constData());
    std::printf("Snapshot? adds %ld characters on the line (%d values)\n", snapChars,
                int(snapshot.count('|') + 1));
    int rc = 0;
    if (rampReply != "OK" || !t || int((*t)[0]) != qRound(amps * 100) || !lastReply.endsWith(" A") ||
        burstReplies != burst || opcReply != "1" || !lastRate.endsWith(" Hz") || during.empty() ||
        !duringBad.isEmpty() || !snapshot.startsWith("Current=")) {
        std::fprintf(stderr, "lc_bench_remote: the run failed: %s\n",
                     qPrintable(dialogsImpl.texts().join(" | ")));
        rc = 1;
    } else {
        const bool met = remoteMs - wireMs <= 1.0 && rateRemoteMs - rateWireMs <= 1.0 &&
                         rampMs <= 1.05 * rampWireMs && opcLagMs <= stepMs && !intervals.empty() &&
                         worstInterval <= 1.1 * specMs && longestStallMs < 200 && duringMedian < 10 &&
                         duringMax < 100 && snapChars == 0;
        std::printf(
            "target (round trips <= wire + 1 ms, ramp <= 1.05 x wire, *OPC? within one step of the "
            "ramp's end, status monitor within 10 %% of its interval, no stall of 200 ms, queries during "
            "a ramp median < 10 ms and max < 100 ms, Snapshot? no frame): %s\n",
            met ? "met" : "MISSED");
    }
    remote.disable();
    host.link.port()->close();
    sim.terminate();
    sim.waitForFinished(5000);
    return rc;
}
