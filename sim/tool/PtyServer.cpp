#include "sim/tool/PtyServer.h"

#include "link/FrameCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
// 19,200 baud, a start bit, 8 data bits and a stop bit per character.
constexpr auto CharTime = std::chrono::nanoseconds(1'000'000'000LL * 10 / 19200);
// Paced output is written in groups of up to this many characters, each group
// when its last character is due, so the reader wakes a few times per reply
// instead of once per character; the end of a reply is exactly on time.
constexpr int OutputGroup = 8;

QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

PtyServer::PtyServer(SimController& ctl, Options options) : m_ctl(ctl), m_opt(std::move(options)) {}

PtyServer::~PtyServer() {
    removeLink();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

bool PtyServer::open(QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) return fail(errnoText("posix_openpt"));
    if (::grantpt(m_master) != 0) return fail(errnoText("grantpt"));
    if (::unlockpt(m_master) != 0) return fail(errnoText("unlockpt"));
    const char* name = ::ptsname(m_master);
    if (!name) return fail(errnoText("ptsname"));
    m_slavePath = QString::fromLocal8Bit(name);

    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) return fail(errnoText("open slave"));
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B19200);
        ::cfsetospeed(&tio, B19200);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }

    if (!m_opt.link.isEmpty()) {
        const QByteArray link = m_opt.link.toLocal8Bit();
        struct stat st {};
        if (::lstat(link.constData(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) return fail(m_opt.link + QStringLiteral(" exists and is not a link"));
            ::unlink(link.constData());
        }
        if (::symlink(name, link.constData()) != 0) return fail(errnoText("symlink"));
        m_linked = true;
    }
    return true;
}

void PtyServer::drop() {
    if (dropped()) return;
    removeLink();
    if (m_slave >= 0) ::close(m_slave);
    ::close(m_master);
    m_slave = m_master = -1;
    // What was on the line goes with the device.
    m_partial.clear();
    m_frames.clear();
    m_out.clear();
}

bool PtyServer::restore(QString* error) {
    if (!dropped()) return true;
    if (open(error)) return true;
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = m_master = -1;
    return false;
}

void PtyServer::removeLink() {
    if (!m_linked) return;
    m_linked = false;
    const QByteArray link = m_opt.link.toLocal8Bit();
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    // Only our own link: another server may have replaced it meanwhile.
    if (n > 0 && QByteArray(target, int(n)) == m_slavePath.toLocal8Bit()) ::unlink(link.constData());
}

void PtyServer::readInput(Clock::time_point now) {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) return; // EAGAIN: all read; EIO cannot happen while we hold the slave
        for (ssize_t i = 0; i < n; ++i) {
            // A paced character arrives one character time after the line is free.
            m_inLine = m_opt.pace ? std::max(m_inLine, now) + CharTime : now;
            if (buf[i] == FrameEnd) {
                m_frames.push_back({m_inLine, m_partial});
                m_partial.clear();
            } else if (m_partial.size() < 4096) {
                m_partial.append(buf[i]);
            }
        }
    }
}

void PtyServer::answerDueFrames(Clock::time_point now) {
    while (!m_frames.empty() && m_frames.front().complete <= now) {
        const Frame f = m_frames.front();
        m_frames.pop_front();
        if (m_opt.log) {
            std::fprintf(stdout, "<< %s\n", f.chars.constData());
            std::fflush(stdout);
        }
        const SimReply reply = m_ctl.respond(f.chars);
        const auto ready = f.complete + std::chrono::milliseconds(reply.delayMs);
        const QByteArray chars =
            m_opt.faults
                ? m_opt.faults->apply(
                      f.chars, reply.chars,
                      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count())
                : reply.chars;
        if (m_opt.faults) {
            // Soak runs time the program's recovery from the end of each silence.
            if (const int ms = m_opt.faults->takeNewSilence()) {
                // The start on the monotonic clock, which the soak run shares.
                std::fprintf(stdout, "silence %d ms at %lld\n", ms,
                             static_cast<long long>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch())
                                     .count()));
                std::fflush(stdout);
            }
        }
        for (char c : chars) {
            m_outLine = m_opt.pace ? std::max(m_outLine, ready) + CharTime : ready;
            m_out.push_back({m_outLine, c});
        }
    }
}

void PtyServer::writeDueOutput(Clock::time_point now) {
    QByteArray chunk;
    while (!m_out.empty() && m_out.front().due <= now) {
        chunk.append(m_out.front().c);
        m_out.pop_front();
    }
    if (chunk.isEmpty()) return;
    // With nobody reading, the PTY fills up and the rest is lost, as on a wire.
    const ssize_t n = ::write(m_master, chunk.constData(), size_t(chunk.size()));
    (void)n;
}

bool PtyServer::nextWake(Clock::time_point& at) const {
    bool any = false;
    if (!m_frames.empty()) {
        at = m_frames.front().complete;
        any = true;
    }
    if (!m_out.empty()) {
        const std::size_t i = std::min<std::size_t>(OutputGroup, m_out.size()) - 1;
        // Never hold back the last character of a reply.
        std::size_t j = 0;
        while (j < i && m_out[j].c != FrameEnd)
            ++j;
        const auto due = m_out[j].due;
        if (!any || due < at) at = due;
        any = true;
    }
    return any;
}

void PtyServer::run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask,
                    volatile std::sig_atomic_t* device) {
    // A UART puts each character out on time. The kernel's default timer slack
    // (50 us) would let every paced wake-up run late, and a short exchange has
    // several of them.
    if (m_opt.pace) ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!stop) {
        if (device && *device != NoRequest) {
            const int request = *device;
            *device = NoRequest;
            if (request == DropDevice && !dropped()) {
                drop();
                std::fprintf(stdout, "device gone\n");
            } else if (request == RestoreDevice && dropped()) {
                QString error;
                if (restore(&error))
                    std::fprintf(stdout, "device back at %s\n", m_slavePath.toLocal8Bit().constData());
                else
                    std::fprintf(stderr, "laser-sim: the device did not come back: %s\n",
                                 error.toLocal8Bit().constData());
            }
            std::fflush(stdout);
        }
        auto now = Clock::now();
        answerDueFrames(now);
        writeDueOutput(now);

        Clock::time_point wake;
        timespec ts{};
        timespec* timeout = nullptr;
        if (nextWake(wake)) {
            const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            ts.tv_sec = time_t(ns / 1'000'000'000);
            ts.tv_nsec = long(ns % 1'000'000'000);
            timeout = &ts;
        }
        // While the device is away there is nothing to watch but the signals
        // (a negative descriptor is left out by ppoll).
        pollfd pfd{m_master, POLLIN, 0};
        const int r = ::ppoll(&pfd, 1, timeout, &waitMask);
        if (r < 0) {
            if (errno == EINTR) continue;
            std::perror("laser-sim: ppoll");
            return;
        }
        if (r > 0 && (pfd.revents & POLLIN)) readInput(Clock::now());
        if (r > 0 && !(pfd.revents & POLLIN) && (pfd.revents & (POLLHUP | POLLERR))) {
            // Should not happen while the slave is held open; avoid a hot loop if it does.
            ::usleep(10000);
        }
    }
}
