// laser-sim: the simulated laser controller on a pseudo-terminal.
//   laser-sim [--link PATH] [--pace] [--memory FILE.Mem] [--preset full|minimal] [--log]
//             [--stuck-motor N] [--faults RATE] [--seed N]
// The first line printed is the PTY's path; open it as the controller's port.
// --log then prints every frame received, one a line, after "<< ".
// --faults RATE [--seed N] spoils that share of the replies at random (dropped,
// bad checksum, garbage, cut short, another code, silences of 1-3 s) and prints
// the figures when it stops; each silence is announced on standard output as
// "silence N ms at T" (T: the start, in ms of the monotonic clock) when it begins.
// --stuck-motor N jams motor N (0..4): its moves never end, it stays busy.
// --warning-every SECONDS raises the water flow 1 warning once every SECONDS,
// for a third of that (or --warning-for SECONDS), so warnings come and go.
// SIGUSR1 takes the device away as a pulled USB adapter goes ("device gone" is
// printed), SIGUSR2 brings a new one back on the same link ("device back at PATH").

#include "link/Commands.h"
#include "sim/SimController.h"
#include "sim/tool/PtyServer.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_device = PtyServer::NoRequest;
void onSignal(int) {
    g_stop = 1;
}
void onDeviceSignal(int signal) {
    g_device = signal == SIGUSR1 ? PtyServer::DropDevice : PtyServer::RestoreDevice;
}

const char kUsage[] =
    "usage: laser-sim [--link PATH] [--pace] [--memory FILE.Mem] [--preset full|minimal] [--log]"
    " [--stuck-motor N] [--faults RATE] [--seed N] [--warning-every S [--warning-for S]]\n";

int usage(const char* why) {
    if (why) std::fprintf(stderr, "laser-sim: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

int help() {
    std::fputs(kUsage, stdout);
    std::fputs("\nThe simulated laser controller on a pseudo-terminal. The first line printed is the\n"
               "pseudo-terminal's path: open it as the controller's port.\n\n"
               "  --link PATH        also reach the pseudo-terminal by the symbolic link PATH\n"
               "  --pace             deliver replies at the pace of 19,200 baud\n"
               "  --memory FILE.Mem  start with this memory image\n"
               "  --preset P         full (every option fitted, the default) or minimal\n"
               "  --log              print every frame received, after \"<< \"\n"
               "  --stuck-motor N    jam motor N (0 to 4): its moves never end\n"
               "  --faults RATE      spoil this share of the replies (above 0, up to 1) at random\n"
               "  --seed N           the seed of those faults (0 to 4294967295; default 1)\n"
               "  --warning-every S  raise the water flow 1 warning once every S seconds (2 to 86400)\n"
               "  --warning-for S    hold it S seconds (1 to 86400; default a third of --warning-every)\n"
               "  -h, --help         print this help\n\n"
               "Signals: SIGUSR1 takes the device away as a pulled USB adapter goes (the reader\n"
               "sees a hang-up, the node and the link vanish); SIGUSR2 brings a new one back on\n"
               "the same link. \"device gone\" and \"device back at PATH\" are printed.\n",
               stdout);
    return 0;
}

// Whole numbers and rates are read in full: "abc" or "3x" is refused, not taken as 0 or 3.
bool wholeNumber(const char* text, long long min, long long max, long long& out) {
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

bool seconds(const char* text, double min, double max, double& out) {
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (errno || *end || !(v >= min && v <= max)) return false;
    out = v;
    return true;
}

bool rate(const char* text, double& out) {
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (errno || *end || !(v > 0 && v <= 1)) return false;
    out = v;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    PtyServer::Options options;
    QString memoryFile;
    SimPreset preset = SimPreset::Full;
    double faultRate = 0;
    unsigned seed = 1;
    int stuckMotor = -1;
    double warningEvery = 0, warningFor = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--pace")) {
            options.pace = true;
        } else if (!std::strcmp(a, "--log")) {
            options.log = true;
        } else if (!std::strcmp(a, "--link") && hasValue) {
            options.link = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(a, "--memory") && hasValue) {
            memoryFile = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(a, "--preset") && hasValue) {
            const char* p = argv[++i];
            if (!std::strcmp(p, "minimal"))
                preset = SimPreset::Minimal;
            else if (std::strcmp(p, "full") != 0)
                return usage("--preset takes full or minimal");
        } else if (!std::strcmp(a, "--faults") && hasValue) {
            if (!rate(argv[++i], faultRate)) return usage("--faults takes a rate above 0, up to 1");
        } else if (!std::strcmp(a, "--seed") && hasValue) {
            long long v = 0;
            if (!wholeNumber(argv[++i], 0, 4294967295LL, v))
                return usage("--seed takes a whole number from 0 to 4294967295");
            seed = unsigned(v);
        } else if (!std::strcmp(a, "--stuck-motor") && hasValue) {
            long long v = 0;
            if (!wholeNumber(argv[++i], 0, SimMotorCount - 1, v)) return usage("--stuck-motor takes 0 to 4");
            stuckMotor = int(v);
        } else if (!std::strcmp(a, "--warning-every") && hasValue) {
            if (!seconds(argv[++i], 2, 86400, warningEvery)) return usage("--warning-every takes 2 to 86400 seconds");
        } else if (!std::strcmp(a, "--warning-for") && hasValue) {
            if (!seconds(argv[++i], 1, 86400, warningFor)) return usage("--warning-for takes 1 to 86400 seconds");
        } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            return help();
        } else if (!hasValue && (!std::strcmp(a, "--link") || !std::strcmp(a, "--memory") ||
                                 !std::strcmp(a, "--preset") || !std::strcmp(a, "--faults") ||
                                 !std::strcmp(a, "--seed") || !std::strcmp(a, "--stuck-motor") ||
                                 !std::strcmp(a, "--warning-every") || !std::strcmp(a, "--warning-for"))) {
            return usage((QByteArray(a) + " needs a value").constData());
        } else {
            return usage((QByteArray("unknown argument ") + a).constData());
        }
    }

    SimController ctl(preset);
    ctl.setLogging(false);
    if (stuckMotor >= 0) ctl.setMotorStuck(stuckMotor, true);
    if (warningEvery > 0) {
        if (warningFor <= 0) warningFor = warningEvery / 3;
        if (warningFor >= warningEvery) return usage("--warning-for must be shorter than --warning-every");
        ctl.setWarningCycle(FaultBit::Flow1, qint64(warningEvery * 1000), qint64(warningFor * 1000));
    }
    if (!memoryFile.isEmpty()) {
        QString error;
        if (!ctl.loadMemoryImage(memoryFile, &error)) {
            std::fprintf(stderr, "laser-sim: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }

    // The stop signals stay blocked except inside the server's wait, so none is missed.
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGHUP);
    sigdelset(&waitMask, SIGUSR1);
    sigdelset(&waitMask, SIGUSR2);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    struct sigaction device {};
    device.sa_handler = onDeviceSignal;
    sigemptyset(&device.sa_mask);
    sigaction(SIGUSR1, &device, nullptr);
    sigaction(SIGUSR2, &device, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<LineFaults> faults;
    if (faultRate > 0) {
        faults = std::make_unique<LineFaults>(faultRate, seed);
        options.faults = faults.get();
    }
    PtyServer server(ctl, options);
    QString error;
    if (!server.open(&error)) {
        std::fprintf(stderr, "laser-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", server.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);
    if (!options.link.isEmpty())
        std::fprintf(stderr, "laser-sim: linked as %s%s\n", options.link.toLocal8Bit().constData(),
                     options.pace ? ", paced at 19200 baud" : "");

    server.run(g_stop, waitMask, &g_device);
    if (faults) std::fprintf(stderr, "laser-sim: %s\n", faults->report().toLocal8Bit().constData());
    std::fprintf(stderr, "laser-sim: stopped\n");
    return 0;
}
