#pragma once
// What the motion screen tests share: the frames the simulated controller
// received, as (code, words), and quick motors.

#include "link/FrameCodec.h"
#include "motion/frmMotorStat.h"
#include "platform/Numbers.h"
#include "tests/fixture/TestHost.h"

#include <QApplication>
#include <QPointer>
#include <QPair>
#include <QTest>
#include <QTimer>
#include <QVector>

using Words = QVector<quint16>;
using Frame = QPair<int, Words>;
using Frames = QList<Frame>;
using Codes = QList<int>;

inline Frames framesOf(const TestHost& host) {
    Frames out;
    for (const QByteArray& chars : host.sim.receivedFrames()) {
        const auto f = DecodeFrame(chars);
        out.append(f ? Frame{f->code, f->words} : Frame{-1, {}});
    }
    return out;
}

// The codes received, with the wait screen's repeated polls of 100 taken as one:
// how many there are depends on how long a move took.
inline Codes codesOnePoll(const TestHost& host) {
    Codes got = host.codes();
    for (int i = 1; i < got.size();) {
        if (got[i] == 100 && got[i - 1] == 100)
            got.removeAt(i);
        else
            ++i;
    }
    return got;
}

// The data words of the last frame with `code`, or {0xDEAD} when none came.
inline Words lastWords(const TestHost& host, int code) {
    const Frames frames = framesOf(host);
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (it->first == code) return it->second;
    return {0xDEAD};
}

inline QStringList messageTexts(const TestHost& host) {
    QStringList out;
    for (const ShownDialog& d : host.dialogsImpl.shown())
        if (d.kind == QLatin1String("message")) out << d.text;
    return out;
}

// Runs `check` once the wait screen is up and has had its first poll answered
// (its title then names the motor, or says "Wait"), from the event loop, as a
// click of the operator's would come. Told by the screen's own title change, so
// a loaded machine cannot make the watch miss a screen that comes and goes
// between two looks. `seen` tells whether it came within `withinMs`.
// The watch ends with the test function (and data row) that set it: `check`
// and `seen` usually live in that function.
class WaitScreenWatch : public QObject {
public:
    WaitScreenWatch(std::function<void(frmMotorStat*)> check, bool* seen)
        : m_check(std::move(check)), m_seen(seen),
          m_test(QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag()) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowTitleChange || m_fired) return false;
        auto* wait = qobject_cast<frmMotorStat*>(watched);
        if (!wait || !wait->isVisible() || wait->windowTitle() == QStringLiteral("Wait..")) return false;
        if (QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag() != m_test) {
            deleteLater();
            return false;
        }
        m_fired = true;
        QPointer<frmMotorStat> screen(wait);
        QTimer::singleShot(0, this, [this, screen] {
            if (screen && screen->isVisible()) {
                *m_seen = true;
                m_check(screen);
            }
            deleteLater();
        });
        return false;
    }

    bool fired() const { return m_fired; }

private:
    std::function<void(frmMotorStat*)> m_check;
    bool* m_seen;
    QByteArray m_test;
    bool m_fired = false;
};

inline void whenWaitScreenShows(std::function<void(frmMotorStat*)> check, bool* seen, int withinMs = 3000) {
    auto* watch = new WaitScreenWatch(std::move(check), seen);
    qApp->installEventFilter(watch);
    // Past the time it may come; a check under way finishes first.
    QTimer::singleShot(withinMs, watch, [watch] {
        if (!watch->fired()) watch->deleteLater();
    });
}
