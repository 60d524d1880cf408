// The real serial port over a pseudo-terminal: a reply that arrives in pieces
// is reported once it is whole, and what came of a reply cut short is still
// taken when the wait for it is given up.

#include "link/TracingPort.h"
#include "platform/QSerialPortAdapter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The far end of the line: the test writes the controller's characters here.
class FarEnd {
public:
    FarEnd() {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd >= 0 && (::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FarEnd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    QString path() const { return QString::fromLocal8Bit(::ptsname(m_fd)); }
    void send(int n) {
        const QByteArray chars(n, 'A');
        QCOMPARE(::write(m_fd, chars.constData(), size_t(n)), ssize_t(n));
    }

private:
    int m_fd = -1;
};

struct Line {
    FarEnd far;
    QTemporaryDir dir;
    // Straight on the adapter, or through the trace, which takes what the
    // adapter has into a buffer of its own.
    std::unique_ptr<SerialPort> owned;
    SerialPort& port;
    int news = 0;
    explicit Line(bool traced = false)
        : owned(traced ? std::unique_ptr<SerialPort>(std::make_unique<TracingPort>(
                             std::make_unique<QSerialPortAdapter>(far.path()), dir.filePath("trace.txt")))
                       : std::make_unique<QSerialPortAdapter>(far.path())),
          port(*owned) {
        port.setActivityCallback([this] { ++news; });
    }
    // Lets the event loop hear the line for a while.
    void listen(int ms = 60) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

} // namespace

class TstSerialLine : public QObject {
    Q_OBJECT
private slots:
    void aReplyInPiecesIsReportedWhole_data();
    void aReplyInPiecesIsReportedWhole();
    void aReplyCutShortIsTakenWhenTheWaitEnds_data();
    void aReplyCutShortIsTakenWhenTheWaitEnds();
};

void TstSerialLine::aReplyInPiecesIsReportedWhole_data() {
    QTest::addColumn<bool>("traced");
    QTest::addColumn<int>("held");     // characters the port already took
    QTest::addColumn<int>("expected"); // what the exchange waits for in all
    QTest::addColumn<int>("first");    // the pieces the far end sends
    QTest::addColumn<int>("last");
    QTest::newRow("acknowledgement") << false << 0 << 13 << 8 << 5;
    QTest::newRow("part already taken") << false << 5 << 13 << 7 << 1;
    QTest::newRow("traced, all but the last taken") << true << 12 << 13 << 0 << 1;
    // The terminal driver counts to 255 at most, and a read may take part
    // of what it holds: the rest is still reported.
    QTest::newRow("longer than the driver counts") << false << 0 << 300 << 200 << 100;
}

void TstSerialLine::aReplyInPiecesIsReportedWhole() {
    QFETCH(bool, traced);
    QFETCH(int, held);
    QFETCH(int, expected);
    QFETCH(int, first);
    QFETCH(int, last);
    Line line(traced);
    if (!line.far.ok()) QSKIP("no pseudo-terminal here");
    QVERIFY(line.port.open());
    if (held) {
        line.far.send(held);
        line.listen();
        QCOMPARE(line.port.bytesAvailable(), qint64(held));
    }
    line.news = 0;
    line.port.expectCharacters(expected);
    if (first) line.far.send(first);
    line.listen();
    QCOMPARE(line.port.bytesAvailable(), qint64(held));
    QCOMPARE(line.news, 0);
    line.far.send(last);
    QTRY_COMPARE(line.port.bytesAvailable(), qint64(held + first + last));
    if (expected <= 255) QCOMPARE(line.news, 1);

    // Waiting for nothing in particular, every character is news again.
    line.port.expectCharacters(0);
    line.far.send(1);
    QTRY_COMPARE(line.port.bytesAvailable(), qint64(held + first + last + 1));
}

void TstSerialLine::aReplyCutShortIsTakenWhenTheWaitEnds_data() {
    QTest::addColumn<bool>("traced");
    QTest::newRow("adapter") << false;
    QTest::newRow("traced") << true;
}

void TstSerialLine::aReplyCutShortIsTakenWhenTheWaitEnds() {
    QFETCH(bool, traced);
    Line line(traced);
    if (!line.far.ok()) QSKIP("no pseudo-terminal here");
    QVERIFY(line.port.open());
    line.port.expectCharacters(13);
    line.far.send(5);
    line.listen();
    QCOMPARE(line.port.bytesAvailable(), qint64(0));
    line.port.waitAbandoned();
    QCOMPARE(line.port.bytesAvailable(), qint64(5));
    // The line is heard character by character again.
    line.far.send(1);
    QTRY_COMPARE(line.port.bytesAvailable(), qint64(6));
}

QTEST_MAIN(TstSerialLine)
#include "tst_serialline.moc"
