// Random line trouble for soak runs: every kind shows up, spoiled replies are
// really spoiled, silences last, and a seed repeats its run.
#include "link/FrameCodec.h"
#include "sim/LineFaults.h"

#include <QtTest>

class TstLineFaults : public QObject {
    Q_OBJECT
private slots:
    void everyReplySpoiledAtRateOne();
    void lowRateSpoilsAFewAndSilencesLast();
    void sameSeedSameRun();
    void malformedRequestsAreCounted();
};

namespace {
const QByteArray kRequest = EncodeFrame(10, {}).chopped(1);
const QByteArray kReply = EncodeFrame(138, {1234});

bool acceptable(const QByteArray& chars) {
    if (!chars.endsWith('\r')) return false;
    const auto f = DecodeFrame(chars.chopped(1));
    return f && f->digitsOk && f->lengthOk && f->checksumOk && f->code == 138 &&
           f->words == QVector<quint16>{1234};
}
} // namespace

void TstLineFaults::everyReplySpoiledAtRateOne() {
    LineFaults faults(1.0, 7);
    qint64 now = 0;
    for (int i = 0; i < 600; ++i) {
        const QByteArray out = faults.apply(kRequest, kReply, now);
        QVERIFY2(!acceptable(out), out.toHex());
        now += LineFaults::MaxSilenceMs + 1; // past any silence, so each reply meets a fault of its own
    }
    QCOMPARE(faults.injected(), 600);
    for (int k = 0; k < LineFaults::KindCount; ++k)
        QVERIFY(faults.injected(LineFaults::Kind(k)) > 50);
    QCOMPARE(faults.malformedRequests(), 0);
}

void TstLineFaults::lowRateSpoilsAFewAndSilencesLast() {
    LineFaults faults(0.05, 3);
    int spoiled = 0;
    qint64 now = 0;
    for (int i = 0; i < 2000; ++i, now += 100)
        if (faults.apply(kRequest, kReply, now) != kReply) ++spoiled;
    QVERIFY(faults.injected() > 50 && faults.injected() < 160);
    // A silence drops every reply for a while, so more replies are lost than faults drawn.
    QVERIFY(spoiled >= faults.injected());
    if (faults.injected(LineFaults::Silence) > 0) QVERIFY(spoiled >= faults.injected() + 9);
}

void TstLineFaults::sameSeedSameRun() {
    LineFaults a(0.3, 42), b(0.3, 42);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(a.apply(kRequest, kReply, i * 50), b.apply(kRequest, kReply, i * 50));
    QCOMPARE(a.report(), b.report());
}

void TstLineFaults::malformedRequestsAreCounted() {
    LineFaults faults(0.0001, 1);
    faults.apply(kRequest, kReply, 0);
    faults.apply("000A000B", kReply, 0); // checksum off
    faults.apply("000a000A", kReply, 0); // lower case
    faults.apply("010A", kReply, 0);     // cut short
    QCOMPARE(faults.requests(), 4);
    QCOMPARE(faults.malformedRequests(), 3);
}

QTEST_GUILESS_MAIN(TstLineFaults)
#include "tst_LineFaults.moc"
