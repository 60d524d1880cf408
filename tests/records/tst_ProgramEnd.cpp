// The program ended by a signal, as a service manager or Ctrl+C in its
// terminal ends it: it closes as its window would, and its records say so.

#include "records/RecordReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

class TestProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void signalEndsWithTheEndedEvent_data();
    void signalEndsWithTheEndedEvent();
};

namespace {
// Opens a new reader on each call, so each poll sees what the program has written by then. The
// events arrive newest first, and walking them in reverse gives the texts oldest first, the order
// the final comparison expects.
QStringList programEvents(const QString& path) {
    QStringList out;
    RecordReader reader(path);
    const auto events = reader.events(0, qint64(1) << 50, QStringLiteral("program"));
    for (auto it = events.crbegin(); it != events.crend(); ++it) out << it->text;
    return out;
}
} // namespace

void TestProgramEnd::signalEndsWithTheEndedEvent_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestProgramEnd::signalEndsWithTheEndedEvent() {
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    // A throwaway HOME and XDG data and config folders keep the launched program away from the
    // user's real records and settings.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // The offscreen platform lets the windowed program start where there is no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString path = home.filePath(QStringLiteral("data/LaserController/LASER Controller/records.sqlite"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(LASER_CONTROLLER), {});
    QVERIFY(program.waitForStarted(5000));
    // Signals only once the "started" event is stored, so the signal is sure to reach a program
    // that is already recording.
    QTRY_VERIFY_WITH_TIMEOUT(programEvents(path).size() == 1, 10000);
    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(10000));
    // A process ended by an unhandled signal reports CrashExit. A normal exit with code 0 shows
    // that the program caught the signal and closed itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(programEvents(path),
             (QStringList{"LASER Controller V1.6 started", "LASER Controller V1.6 ended"}));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock"))); // free for the next start
#else
    QSKIP("signals of this kind are Unix's");
#endif
}

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_ProgramEnd.moc"
