// The real serial port over a pseudo-terminal: a reply that arrives in pieces
// is reported once it is whole, and what came of a reply cut short is still
// taken when the wait for it is given up. A lost adapter is opened again only
// by its identity in the port list, under whatever name it came back with.

#include "link/TracingPort.h"
#include "platform/QSerialPortAdapter.h"
#include "tests/fixture/FakePorts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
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

// Tells whether anything opened a device file: an open pulses a real
// adapter's modem lines, which resets many boards.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) {
        m_fd = ::inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0) ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool opened() const {
        char buf[512];
        return m_fd >= 0 && ::read(m_fd, buf, sizeof buf) > 0;
    }

private:
    int m_fd = -1;
};

// Points `link` at `target`, as udev does for an adapter's stable name.
bool relink(const QString& link, const QString& target) {
    QFile::remove(link);
    return QFile::link(target, link);
}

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
    void aLostAdapterIsOpenedByItsIdentity_data();
    void aLostAdapterIsOpenedByItsIdentity();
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

void TstSerialLine::aLostAdapterIsOpenedByItsIdentity_data() {
    // The laser's adapter (serial "LASER1") is opened on the name "lost"; it is
    // pulled, and a device comes back at "lost" and/or "other".
    QTest::addColumn<QString>("atLost");   // serial number listed at "lost" ("-": not listed)
    QTest::addColumn<QString>("atOther");  // the same at "other"
    QTest::addColumn<bool>("knownBefore"); // the lost adapter was in the list when opened
    QTest::addColumn<QString>("opens");    // the name opened again, or empty
    QTest::addColumn<int>("block");        // what stands in the way when nothing is
    QTest::newRow("back at its own name") << "LASER1"
                                          << "-" << true << "lost" << 0;
    QTest::newRow("another adapter at its name")
        << "SCOPE7"
        << "-" << true << "" << int(SerialPort::ReopenBlock::Foreign);
    QTest::newRow("another at its name, itself elsewhere") << "SCOPE7"
                                                           << "LASER1" << true << "other" << 0;
    QTest::newRow("back under another name") << "-"
                                             << "LASER1" << true << "other" << 0;
    QTest::newRow("a device without identity at its name")
        << ""
        << "-" << true << "" << int(SerialPort::ReopenBlock::Unidentified);
    QTest::newRow("nothing to know it by before: its name") << "-"
                                                            << "-" << false << "lost" << 0;
}

void TstSerialLine::aLostAdapterIsOpenedByItsIdentity() {
    QFETCH(QString, atLost);
    QFETCH(QString, atOther);
    QFETCH(bool, knownBefore);
    QFETCH(QString, opens);
    QFETCH(int, block);
    QTemporaryDir dir;
    const QString lost = dir.filePath(QStringLiteral("lost"));
    const QString other = dir.filePath(QStringLiteral("other"));
    auto laser = std::make_unique<FarEnd>();
    if (!laser->ok()) QSKIP("no pseudo-terminal here");
    QVERIFY(relink(lost, laser->path()));
    FakePorts ports;
    if (knownBefore) ports.set({{lost, QStringLiteral("LASER1")}});
    QSerialPortAdapter port(lost, &ports);
    QVERIFY(port.open());
    QCOMPARE(port.serialNumber(), knownBefore ? QStringLiteral("LASER1") : QString());

    laser.reset(); // pulled: the line hangs up
    QTRY_VERIFY(port.deviceGone());
    QVERIFY(!port.isOpen());
    // The devices now there: each a pseudo-terminal of its own.
    FarEnd atLostEnd, atOtherEnd;
    QList<QPair<QString, QString>> listed;
    if (atLost != QLatin1String("-")) listed.append({lost, atLost});
    if (atOther != QLatin1String("-")) listed.append({other, atOther});
    QVERIFY(relink(lost, atLostEnd.path()));
    QVERIFY(relink(other, atOtherEnd.path()));
    ports.set(listed);
    OpenWatch lostOpened(atLostEnd.path()), otherOpened(atOtherEnd.path());

    const bool reopened = port.reopen();
    QCOMPARE(reopened, !opens.isEmpty());
    QCOMPARE(port.isOpen(), reopened);
    QCOMPARE(int(port.reopenBlock().kind), block);
    // Nothing but the adapter itself is ever opened.
    QCOMPARE(lostOpened.opened(), opens == QLatin1String("lost"));
    QCOMPARE(otherOpened.opened(), opens == QLatin1String("other"));
    // The port is named where the adapter is now (the status bar, the log
    // and the remembered port take it from there).
    QCOMPARE(port.name(), opens == QLatin1String("other") ? other : lost);
    if (block == int(SerialPort::ReopenBlock::Foreign)) {
        QCOMPARE(port.reopenBlock().path, lost);
        QCOMPARE(port.reopenBlock().found, QStringLiteral("SCOPE7"));
        QCOMPARE(port.reopenBlock().wanted, QStringLiteral("LASER1"));
        QVERIFY(!port.reopen()); // and not the next time either
        QVERIFY(!lostOpened.opened());
    }
    if (block == int(SerialPort::ReopenBlock::Unidentified)) {
        // Once the operator says it is the laser's, it is opened.
        QVERIFY(port.reopenUnidentified());
        QVERIFY(port.isOpen());
        QVERIFY(lostOpened.opened());
    }
}

QTEST_MAIN(TstSerialLine)
#include "tst_serialline.moc"
