// The two programs' command lines, run as an operator or a script would.

#include <QProcess>
#include <QtTest>

// Runs the built programs as child processes and checks their exit codes and output.
// LASER_CONTROLLER, LASER_SIM, LC_VERSION and LC_MAN_PAGES must be string-literal macros, since
// QStringLiteral wraps them.
class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void remoteTokenPath();
    void manPagesNameEveryOption_data();
    void manPagesNameEveryOption();
};

// Each row gives substrings that standard output and standard error must contain. An empty QString
// accepts any output, because contains("") is always true.
void TstCommandLine::options_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // what standard output holds
    QTest::addColumn<QString>("err"); // what standard error holds
    const QString controller = QStringLiteral(LASER_CONTROLLER);
    const QString sim = QStringLiteral(LASER_SIM);
    // Only the start of the output is fixed: the program name, LC_VERSION and a line beginning "Qt
    // ". The Qt version that follows may vary.
    QTest::newRow("version") << controller << QStringList{"--version"} << 0
                             << QStringLiteral("laser-controller ") + QStringLiteral(LC_VERSION) + "\nQt "
                             << QString();
    // Qt's options are Qt's: ours does not refuse them before Qt reads them.
    QTest::newRow("qt options with help")
        << controller << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "--help"} << 0
        << "--trace <file>" << QString();
    // Every refusing row expects exit code 2, in both programs.
    QTest::newRow("unknown option") << controller << QStringList{"--no-such"} << 2 << QString()
                                    << "Unknown option 'no-such'";
    QTest::newRow("sim help") << sim << QStringList{"--help"} << 0 << "usage: laser-sim" << QString();
    QTest::newRow("sim stuck motor not a number")
        << sim << QStringList{"--stuck-motor", "abc"} << 2 << QString() << "--stuck-motor takes 0 to 4";
    // A trailing character must be refused like a non-number, so "2x" is not read as 2.
    QTest::newRow("sim stuck motor with a tail")
        << sim << QStringList{"--stuck-motor", "2x"} << 2 << QString() << "--stuck-motor takes 0 to 4";
    QTest::newRow("sim seed not a number")
        << sim << QStringList{"--seed", "abc"} << 2 << QString() << "--seed takes a whole number";
    QTest::newRow("sim negative seed")
        << sim << QStringList{"--seed", "-1"} << 2 << QString() << "--seed takes a whole number";
    QTest::newRow("sim faults not a number")
        << sim << QStringList{"--faults", "abc"} << 2 << QString() << "--faults takes a rate";
    QTest::newRow("sim value missing")
        << sim << QStringList{"--seed"} << 2 << QString() << "--seed needs a value";
}

void TstCommandLine::options() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    p.start(program, arguments);
    // A hung program fails after 20 seconds instead of blocking the test run.
    QVERIFY(p.waitForFinished(20000));
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash fails even if its code
    // happens to match.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // Rows that succeed must leave standard error empty.
    if (exitCode == 0)
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr)); // help and version go to standard output
}

// XDG_DATA_HOME points at a temporary folder, so the expected path lies inside it. The note "no
// token there yet" must appear only while the file is missing.
void TstCommandLine::remoteTokenPath() {
    // The path follows the user's data folder, as the running program's does.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString expected = data.filePath(QStringLiteral("LaserController/LASER Controller/remote-token"));
    // The false pass must come first, because the file created in the true pass stays in place.
    for (bool exists : {false, true}) {
        if (exists) {
            QVERIFY(QDir().mkpath(QFileInfo(expected).path()));
            QFile f(expected);
            // Opening for writing creates an empty file, which is all that is needed. f closes
            // when the if block ends.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LASER_CONTROLLER), {QStringLiteral("--remote-token")});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        // Standard output must be exactly the path followed by one newline.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), expected + u'\n');
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("no token there yet")) != exists, qPrintable(err));
    }
}

void TstCommandLine::manPagesNameEveryOption_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::newRow("laser-controller")
        << QStringLiteral(LASER_CONTROLLER) << QStringLiteral(LC_MAN_PAGES "/laser-controller.1");
    QTest::newRow("laser-sim") << QStringLiteral(LASER_SIM) << QStringLiteral(LC_MAN_PAGES "/laser-sim.1");
}

void TstCommandLine::manPagesNameEveryOption() {
    // Every long option --help lists is in the manual page too.
    QFETCH(QString, program);
    QFETCH(QString, page);
    QProcess p;
    p.start(program, {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(20000));
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    QFile f(page);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(page));
    // Roff writes a hyphen as \-, so these are turned back into plain hyphens before matching.
    const QString man = QString::fromUtf8(f.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // The lookbehind stops a match from starting inside a word or a longer run of dashes, so
    // "x--y" and "---z" yield nothing.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QStringList options, missing;
    for (auto it = option.globalMatch(help); it.hasNext();)
        options << it.next().captured();
    options.removeDuplicates();
    // The option must not be followed by a letter or hyphen, so --seed does not count as present
    // just because --seeds or --seed-file appears.
    for (const QString& o : std::as_const(options))
        if (!QRegularExpression(QRegularExpression::escape(o) + QStringLiteral("(?![a-z-])"))
                 .match(man)
                 .hasMatch())
            missing << o;
    // This catches a --help that printed little or nothing. Such a run would otherwise pass with
    // an empty missing list.
    QVERIFY2(options.size() >= 3, qPrintable(help));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
