#pragma once
// What the motion screen tests share: the frames the simulated controller
// received, as (code, words), and quick motors.

#include "link/FrameCodec.h"
#include "motion/frmMotorStat.h"
#include "platform/Numbers.h"
#include "tests/fixture/TestHost.h"

#include <QApplication>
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

// Runs `check` once the wait screen is up (polled every 10 ms, for at most
// `withinMs`); `seen` tells whether it ever came.
// The watch ends with the test function (and data row) that set it: `check`
// and `seen` usually live in that function.
inline void whenWaitScreenShows(std::function<void(frmMotorStat*)> check, bool* seen, int withinMs = 3000) {
    auto* timer = new QTimer;
    auto* left = new int(withinMs / 10);
    const QByteArray test = QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag() != test) {
            timer->stop();
            timer->deleteLater();
            delete left;
            return;
        }
        auto* wait = qobject_cast<frmMotorStat*>(QApplication::activeModalWidget());
        if (wait && wait->isVisible()) {
            *seen = true;
            timer->stop();
            check(wait);
        }
        if (--*left <= 0 || *seen) {
            timer->stop();
            timer->deleteLater();
            delete left;
        }
    });
    timer->start(10);
}
