// Every file the program reads, damaged the ways disks, editors and crashes
// damage files: each is refused with a message that says why (or read as its
// format defines a short file), and nothing of a refused file is applied.
// Then every writer is killed with SIGKILL in the middle of its saves: the file
// it leaves is always the old or the new one, never a torn one.

#include "link/AppInfo.h"
#include "motion/PositionHistory.h"
#include "platform/DesktopSettings.h"
#include "platform/SmallFile.h"
#include "programs/frmBurstProgram.h"
#include "programs/frmProgram.h"
#include "programs/frmSettings.h"
#include "shell/Memoryaccess.h"
#include "shell/frmLogin.h"
#include "tests/fixture/TestHost.h"
#include "tests/shell/MainRig.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QtTest>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#endif

namespace {

constexpr qint64 kHugeBytes = 100 * 1024 * 1024;
constexpr int kRounds = 12;
// Content markers of the table: a 100 MB file, and a folder where the file should be.
const QByteArray kHuge = "<huge>";
const QByteArray kFolder = "<folder>";
// A state that is text of any kind, without control characters.
const QString kSomeText = QStringLiteral("<some text>");

// Bytes no editor makes: control bytes, quotes and line ends among them.
QByteArray garbage() {
    QByteArray b;
    quint32 x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        b.append(char(x >> 16));
    }
    return b;
}

// Makes the damaged file: content, a sparse 100 MB file starting with a good
// record, or a folder (which stops reading even for root, unlike permissions).
void make(const QString& path, const QByteArray& content, const QByteArray& hugeStart) {
    if (content == kFolder) {
        QVERIFY(QDir().mkpath(path));
        return;
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (content == kHuge) {
        f.write(hugeStart);
        QVERIFY(f.resize(kHugeBytes));
    } else {
        f.write(content);
    }
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The boxes that reported something wrong.
QStringList faults(const ScriptedDialogs& d) {
    QStringList out;
    for (const ShownDialog& s : d.shown())
        if (s.kind == u"message" && (s.icon == MsgIcon::Warning || s.icon == MsgIcon::Critical))
            out << s.text;
    return out;
}

qint64 peakMemoryBytes() {
#ifdef Q_OS_UNIX
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) * 1024;
#else
    return 0;
#endif
}

// What reading the file applied, and the faults it reported.
struct Outcome {
    QString state;
    QStringList faults;
    QList<int> codesAfterRefusal; // frames sent by a refused load and the operator then applying it
};

// The good records each reader starts from, so a refusal can be seen to leave them.
const QByteArray kGoodBurst = "\"1\"\r\n\"1000\"\r\n\"100\"\r\n\"2\"\r\n\"3\"\r\n\"50\"\r\n";
const QString kKeptEditor = QStringLiteral("Current = 7\n");

QString gridState(const frmBurstProgram& s) {
    QStringList rows;
    for (int r = 1; r < s.MSFlexGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << (s.MSFlexGrid1->item(r, c) ? s.MSFlexGrid1->item(r, c)->text() : QString());
        rows << cells.join(u',');
    }
    return rows.join(u';');
}

Outcome readCredentials(const QByteArray& content) {
    MainRig r;
    const QString path = r.folder.filePath(QStringLiteral("binary.txt"));
    make(path, content, "\"jo\",\"pw1\"\r\n");
    r.loginAs(QStringLiteral("jo"), QStringLiteral("pw1"));
    const auto stored = ReadCredentials(path);
    Outcome o;
    o.state = (r.main.user().isEmpty() ? QStringLiteral("refused") : r.main.user()) + u'/' +
              (stored ? stored->user + u'|' + stored->password : QStringLiteral("none"));
    o.faults = faults(r.dialogs);
    if (!stored) {
        // Nor may a damaged file be taken for "no user yet", which would let anyone set one.
        r.dialogs.clear();
        if (r.login()) {
            r.child<QPushButton>("cmdPass")->click();
            r.child<QLineEdit>("txtUser")->setText(QStringLiteral("intruder"));
            r.child<QLineEdit>("txtPass")->setText(QString());
            r.child<QLineEdit>("txtnew")->setText(QStringLiteral("x"));
            r.child<QPushButton>("cmdLogin")->click();
        }
        if (ReadCredentials(path)) o.state += QStringLiteral(" (replaced without the old password)");
    }
    return o;
}

Outcome readMemoryImage(const QByteArray& content) {
    TestHost host;
    Memoryaccess screen(host);
    const QString path = host.folder.filePath(QStringLiteral("image.Mem"));
    make(path, content, "\"0001000200030004\"\r\n");
    host.boxes().answerText(path);
    host.boxes().answer(MsgAnswer::Yes);
    screen.Command2->click();
    Outcome o;
    o.state = QStringLiteral("frames %1").arg(host.codes().size());
    o.faults = faults(host.boxes());
    return o;
}

Outcome readHistory(const QByteArray& content) {
    QTemporaryDir dir;
    make(dir.filePath(QStringLiteral("tempcryshist.txt")), content, "\"a\"\r\n");
    QStringList comments = PositionHistory(dir.path(), QStringLiteral("tempcryshist.txt"), 36).read();
    Outcome o;
    if (comments.size() != 36) o.state = QStringLiteral("%1 records").arg(comments.size());
    while (!comments.isEmpty() && comments.last().isEmpty())
        comments.removeLast();
    o.state += comments.join(u'|');
    return o;
}

Outcome readCommandList(const QByteArray& content) {
    TestHost host;
    const QString path = host.folder.filePath(QStringLiteral("templst.txt"));
    make(path, content, "\"Current = 5\"\r\n");
    // The file as it was: its size, its start and its time (a 100 MB file is not read whole here either).
    auto fingerprint = [&path] {
        QFile f(path);
        const QByteArray start = f.open(QIODevice::ReadOnly) ? f.read(65536) : QByteArray("<unreadable>");
        const QFileInfo i(path);
        return start + QByteArray::number(i.size()) + i.lastModified().toString(Qt::ISODateWithMs).toLatin1();
    };
    const QByteArray before = fingerprint();
    Outcome o;
    {
        frmProgram screen(host);
        screen.load();
        QStringList items;
        for (int i = 0; i < screen.lstCode->count(); ++i)
            items << screen.lstCode->item(i)->text();
        o.state = items.join(u'|');
        o.faults = faults(host.boxes());
    }
    // A refused list is not written back over the file when the screen closes.
    if (!o.faults.isEmpty() && fingerprint() != before)
        o.state += QStringLiteral(" (file replaced on close)");
    return o;
}

Outcome readProgram(const QByteArray& content) {
    TestHost host;
    frmProgram screen(host);
    screen.RichTextBox1->setPlainText(kKeptEditor);
    const QString name = screen.ProgramFileName;
    const QString path = host.folder.filePath(QStringLiteral("p.Pro"));
    make(path, content, "Current = 5\r\n");
    host.boxes().answerText(path);
    screen.Toolbar1->findChild<QAction*>(QStringLiteral("open"))->trigger();
    Outcome o;
    o.state = screen.RichTextBox1->toPlainText();
    if (!faults(host.boxes()).isEmpty() && screen.ProgramFileName != name)
        o.state += QStringLiteral(" (named ") + screen.ProgramFileName + u')';
    o.faults = faults(host.boxes());
    return o;
}

Outcome readBurst(const QByteArray& content) {
    TestHost host;
    frmBurstProgram screen(host);
    screen.load();
    const QString good = host.folder.filePath(QStringLiteral("good.Bst"));
    make(good, kGoodBurst, {});
    if (!screen.loadFile(good)) return {QStringLiteral("the good table did not load"), {}, {}};
    const QString path = host.folder.filePath(QStringLiteral("b.Bst"));
    make(path, content, kGoodBurst);
    host.clearLog();
    screen.loadFile(path);
    Outcome o;
    o.state = gridState(screen);
    o.faults = faults(host.boxes());
    o.codesAfterRefusal = host.codes();
    return o;
}

Outcome readSettings(const QByteArray& content) {
    TestHost host;
    host.sim.setNoise(false);
    frmSettings screen(host);
    const QString path = host.folder.filePath(QStringLiteral("s.Par"));
    make(path, content, "Current = 5\r\n");
    screen.mode = QStringLiteral("open");
    screen.fileName = path;
    screen.load();
    Outcome o;
    o.state = screen.RichTextBox1->toPlainText();
    o.faults = faults(host.boxes());
    if (!o.faults.isEmpty()) {
        // The operator presses Proceed on what is shown and says Yes to everything.
        host.clearLog();
        for (int i = 0; i < 8; ++i)
            host.boxes().answer(MsgAnswer::Yes);
        screen.cmdSet->click();
        o.codesAfterRefusal = host.codes();
    }
    return o;
}

Outcome readAs(const QString& kind, const QByteArray& content) {
    if (kind == u"binary.txt") return readCredentials(content);
    if (kind == u".Mem") return readMemoryImage(content);
    if (kind == u"history") return readHistory(content);
    if (kind == u"templst.txt") return readCommandList(content);
    if (kind == u".Pro") return readProgram(content);
    if (kind == u".Bst") return readBurst(content);
    return readSettings(content);
}

// ---- The writers, each saving one of two versions of a large content. ----

QString bigText(char fill, int lines, int width) {
    QString line(width, QChar::fromLatin1(fill));
    QString out;
    out.reserve(lines * (width + 1));
    for (int i = 0; i < lines; ++i)
        out += line + u'\n';
    return out;
}

// A host whose program folder is a given one, so a killed child's files are found.
struct FolderHost : TestHost {
    QString dir;
    QString programFolder() const override { return dir; }
};

struct WriterRig {
    explicit WriterRig(const QString& folder) {
        host.dir = folder;
        host.sim.setNoise(false);
    }
    FolderHost host;
    std::unique_ptr<Memoryaccess> memory;
    std::unique_ptr<frmBurstProgram> burst;
    std::unique_ptr<frmProgram> program;

    // The file a writer saves to.
    static QString fileName(const QString& kind) {
        if (kind == u"history") return QStringLiteral("tempcryshist.txt");
        if (kind.startsWith(u'.')) return QStringLiteral("saved") + kind;
        return kind;
    }
    QString path(const QString& kind) const { return QDir(host.dir).filePath(fileName(kind)); }

    bool save(const QString& kind, int version) {
        const char fill = version ? 'b' : 'a';
        const int lines = version ? 30000 : 45000; // the two versions differ in length too
        if (kind == u"binary.txt")
            return WriteCredentials(path(kind),
                                    {QString(lines * 60, QChar::fromLatin1(fill)), QStringLiteral("pw")});
        if (kind == u"history") {
            QStringList comments;
            for (int i = 0; i < 36; ++i)
                comments << QString(lines * 2, QChar::fromLatin1(fill));
            return PositionHistory(host.dir, fileName(kind), 36).write(comments);
        }
        if (kind == u"plain") {
            // The control: the same kind of content written in place, as a writer must not.
            QFile f(path(kind));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            const QByteArray line = QByteArray(60, fill) + "\r\n";
            for (int i = 0; i < lines; ++i)
                f.write(line);
            return true;
        }
        if (kind == u"templst.txt") {
            // Written by the screen as it closes; under the list's size limit so it reads back.
            frmProgram screen(host);
            screen.load();
            screen.lstCode->clear();
            for (int i = 0; i < 100; ++i)
                screen.lstCode->addItem(QString(version ? 9000 : 6000, QChar::fromLatin1(fill)));
            return true;
        }
        if (kind == u".Mem") {
            if (!memory) memory = std::make_unique<Memoryaccess>(host);
            for (int a = 0; a < 2048; a += 2)
                host.sim.setMemoryWord(a, quint16(version ? 0xA5A5 ^ a : 0x1234 + a));
            host.boxes().answerText(path(kind));
            memory->Command1->click();
            return true;
        }
        if (kind == u".Bst") {
            if (!burst) burst = std::make_unique<frmBurstProgram>(host);
            const int rows = lines / 10;
            burst->MSFlexGrid1->setRowCount(rows + 1);
            for (int r = 1; r <= rows; ++r)
                for (int c = 0; c < 6; ++c)
                    burst->MSFlexGrid1->setItem(r, c,
                                                new QTableWidgetItem(QString(40, QChar::fromLatin1(fill))));
            return burst->saveFile(path(kind));
        }
        if (kind == u".Par") {
            auto* screen = new frmSettings(host);
            screen->RichTextBox1->setPlainText(bigText(fill, lines / 4, 40));
            host.boxes().answerText(path(kind));
            screen->cmdSave_Click();
            screen->deleteLater();
            return true;
        }
        if (kind == u".Pro") {
            if (!program) program = std::make_unique<frmProgram>(host);
            program->RichTextBox1->setPlainText(bigText(fill, lines / 4, 40));
            host.boxes().answerText(path(kind));
            program->Toolbar1->findChild<QAction*>(QStringLiteral("saveas"))->trigger();
            return true;
        }
        return false;
    }
};

const QStringList kWriters = {QStringLiteral("binary.txt"),  QStringLiteral("history"),
                              QStringLiteral("templst.txt"), QStringLiteral(".Mem"),
                              QStringLiteral(".Bst"),        QStringLiteral(".Par"),
                              QStringLiteral(".Pro")};

// The child process: saves the two versions by turns until it is killed, and
// says on its output when each save begins and ends.
int saveForever(const QString& kind, const QString& folder) {
    WriterRig rig(folder);
    for (int version = 0, n = 0;; version ^= 1, ++n) {
        std::printf("begin %d\n", n);
        std::fflush(stdout);
        if (!rig.save(kind, version)) return 2;
        std::printf("end %d\n", n);
        std::fflush(stdout);
    }
}

#ifdef Q_OS_UNIX
struct KillRounds {
    QString error;    // the harness itself failed
    QStringList torn; // rounds that left neither version
    int insideWriter = 0;
};

// Runs the writer in a child that saves the two versions by turns, kills it
// with SIGKILL at a random moment, and compares the file with both versions.
KillRounds killWhileSaving(const QString& kind) {
    KillRounds out;
    // The two versions as the writer itself makes them.
    QTemporaryDir refDir;
    QByteArray versions[2];
    {
        WriterRig ref(refDir.path());
        for (int v = 0; v < 2; ++v) {
            ref.save(kind, v);
            versions[v] = readBytes(ref.path(kind));
        }
    }
    if (versions[0].size() < 100 || versions[0] == versions[1]) {
        out.error = QStringLiteral("the writer made no two versions");
        return out;
    }
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        // The desktop settings of each child apart: a kill inside their own
        // lock is no part of the file under test.
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-forever"), kind, folder});
        if (!child.waitForStarted(10000)) {
            out.error = child.errorString();
            return out;
        }
        // Killed only once one whole version is on disk.
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains("end 0\n")) {
            const bool more = child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
            if (more || said.contains("end 0\n")) continue;
            if (child.state() == QProcess::NotRunning || clock.elapsed() > 60000) {
                out.error =
                    QStringLiteral("round %1: the writer never finished a save (%2, exit code %3) after "
                                   "%4 ms; it said \"%5\", and on its error output \"%6\"")
                        .arg(round)
                        .arg(child.state() == QProcess::NotRunning ? QStringLiteral("ended")
                                                                   : QStringLiteral("still running"))
                        .arg(child.exitCode())
                        .arg(clock.elapsed())
                        .arg(QString::fromLocal8Bit(said.trimmed()),
                             QString::fromLocal8Bit(child.readAllStandardError().trimmed()));
                return out;
            }
        }
        QThread::msleep(QRandomGenerator::global()->bounded(1, 80));
        ::kill(pid_t(child.processId()), SIGKILL);
        if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::CrashExit) {
            out.error = QStringLiteral("the writer did not die by the kill");
            return out;
        }
        said += child.readAllStandardOutput();
        if (said.trimmed().split('\n').constLast().startsWith("begin")) ++out.insideWriter;
        const QByteArray saved = readBytes(WriterRig(folder).path(kind));
        if (saved != versions[0] && saved != versions[1])
            out.torn << QStringLiteral("round %1: %2 bytes, neither version").arg(round).arg(saved.size());
    }
    return out;
}
#endif

} // namespace

class tst_damagedfiles : public QObject {
    Q_OBJECT
private slots:
    void damagedFile_data();
    void damagedFile();
    void credentialsTheFileCannotHoldAreRefused();
    void credentialsInTheOlderCodePageLogIn();
    void killedSaveLeavesOldOrNew_data();
    void killedSaveLeavesOldOrNew();
    void theSameKillsTearAPlainWrite();
    void leftoverSaveFilesGoAtStart();
    void aSettingsLockLeftEmptyHoldsNoWrite();
};

void tst_damagedfiles::damagedFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("state"); // what was applied
    QTest::addColumn<QString>("fault"); // part of the message; empty: none shown

    const QByteArray junk = garbage();
    auto row = [](const char* kind, const char* what, const QByteArray& content, const QString& state,
                  const char* fault) {
        QTest::addRow("%s, %s", kind, what)
            << QString::fromLatin1(kind) << content << state << QString::fromLatin1(fault);
    };

    // The credential file: read as the user's name and password, or no ordinary user at all.
    const QString good = QStringLiteral("user/jo|pw1");
    const QString none = QStringLiteral("refused/none");
    row("binary.txt", "empty", "", none, "it is empty");
    row("binary.txt", "cut in the password", "\"jo\",\"pw", none, "no closing quote");
    row("binary.txt", "cut after the name", "\"jo\"\r\n", none, "holds no password");
    row("binary.txt", "binary garbage", junk, none, "not text");
    row("binary.txt", "CR line ends", "\"jo\"\r\"pw1\"\r", good, "");
    row("binary.txt", "LF line ends", "\"jo\",\"pw1\"\n", good, "");
    row("binary.txt", "no quotes", "jo,pw1\r\n", good, "");
    row("binary.txt", "100 MB", kHuge, none, "too large");
    row("binary.txt", "a folder in its place", kFolder, none, "cannot be read");

    // A memory image: written whole into the controller, or not at all.
    const QString wrote = QStringLiteral("frames 1"), sent0 = QStringLiteral("frames 0");
    row(".Mem", "empty", "", sent0, "holds no memory image");
    row(".Mem", "cut in the image", "\"00010002000", sent0, "has no end");
    row(".Mem", "binary garbage", junk, sent0, "is damaged");
    row(".Mem", "CR line ends", "\"0001000200030004\"\r", wrote, "");
    row(".Mem", "LF line ends", "\"0001000200030004\"\n", wrote, "");
    row(".Mem", "no quotes", "0001000200030004\r\n", wrote, "");
    row(".Mem", "100 MB", kHuge, sent0, "too large");
    row(".Mem", "a folder in its place", kFolder, sent0, "cannot be read");

    // A history: what it lacks reads as empty comments; odd bytes as spaces, the records kept in place.
    row("history", "empty", "", "", "");
    // A record cut short keeps what it holds.
    row("history", "cut in a record", "\"a\"\r\n\"b", "a|b", "");
    row("history", "binary garbage", junk, kSomeText, "");
    row("history", "a form feed",
        "\"a\"\r\n\"b\x0C"
        "c\"\r\n\"d\"\r\n",
        "a|b c|d", "");
    row("history", "CR line ends", "\"a\"\r\"b\"\r", "a|b", "");
    row("history", "LF line ends", "\"a\"\n\"b\"\n", "a|b", "");
    row("history", "no quotes", "a\r\nb\r\n", "a|b", "");
    row("history", "Windows code page", "\"caf\xE9 \x96 ok\"\r\n", QStringLiteral("caf\u00E9 \u2013 ok"), "");
    row("history", "100 MB", kHuge, "", "");
    row("history", "a folder in its place", kFolder, "", "");

    // The command list: every record, or an empty list and the file kept.
    const QString two = QStringLiteral("Current = 5|Shutter = ON");
    row("templst.txt", "empty", "", "", "");
    row("templst.txt", "cut in a record", "\"Current = 5\"\r\n\"Shutter = O", "", "no closing quote");
    row("templst.txt", "binary garbage", junk, "", "not text");
    row("templst.txt", "CR line ends", "\"Current = 5\"\r\"Shutter = ON\"\r", two, "");
    row("templst.txt", "LF line ends", "\"Current = 5\"\n\"Shutter = ON\"\n", two, "");
    row("templst.txt", "no quotes", "Current = 5\r\nShutter = ON\r\n", two, "");
    row("templst.txt", "Windows code page", "\"Current = 5 \x96 a\xB5\"\r\n", QStringLiteral("Current = 5 \u2013 a\u00B5"), "");
    row("templst.txt", "100 MB", kHuge, "", "too large");
    row("templst.txt", "a folder in its place", kFolder, "", "cannot be read");

    // A program: loaded as it is written, or the editor left as it was.
    row(".Pro", "empty", "", "", "");
    row(".Pro", "cut in a line", "Current = 5\r\nRep Ra", "Current = 5\nRep Ra", "");
    row(".Pro", "binary garbage", junk, kKeptEditor, "not text");
    row(".Pro", "CR line ends", "Current = 5\rShutter = ON\r", "Current = 5\nShutter = ON\n", "");
    row(".Pro", "LF line ends", "Current = 5\nShutter = ON\n", "Current = 5\nShutter = ON\n", "");
    row(".Pro", "an unclosed quote", "Current = 5 \"x\r\n", "Current = 5 \"x\n", "");
    row(".Pro", "Windows code page", "Current = 5 \xB0\x80\r\n", QStringLiteral("Current = 5 \u00B0\u20AC\n"), "");
    row(".Pro", "100 MB", kHuge, kKeptEditor, "too large");
    row(".Pro", "a folder in its place", kFolder, kKeptEditor, "cannot be read");

    // A burst table: every entry, or the grid left as it was.
    const QString kept = QStringLiteral("1,1000,100,2,3,50");
    const QString other = QStringLiteral("1,2000,10,1,1,20");
    row(".Bst", "empty", "", ",,,,,", "");
    row(".Bst", "cut in a record", "\"1\"\r\n\"2000\"\r\n\"10\"\r\n\"1\"\r\n\"1\"\r\n\"2", kept,
        "no closing quote");
    row(".Bst", "binary garbage", junk, kept, "not text");
    row(".Bst", "CR line ends", "\"1\"\r\"2000\"\r\"10\"\r\"1\"\r\"1\"\r\"20\"\r", other, "");
    row(".Bst", "LF line ends", "\"1\"\n\"2000\"\n\"10\"\n\"1\"\n\"1\"\n\"20\"\n", other, "");
    row(".Bst", "no quotes", "1\r\n2000\r\n10\r\n1\r\n1\r\n20\r\n", other, "");
    row(".Bst", "100 MB", kHuge, kept, "too large");
    row(".Bst", "a folder in its place", kFolder, kept, "cannot be read");

    // A parameter file: shown as it is written, or nothing shown and nothing sent.
    row(".Par", "empty", "", "", "");
    row(".Par", "cut in a line", "Current = 5\r\nQSW Off", "Current = 5\nQSW Off", "");
    row(".Par", "binary garbage", junk, "", "not text");
    row(".Par", "CR line ends", "Current = 5\rFPS = ON\r", "Current = 5\nFPS = ON\n", "");
    row(".Par", "LF line ends", "Current = 5\nFPS = ON\n", "Current = 5\nFPS = ON\n", "");
    row(".Par", "an unclosed quote", "FPS = ON \"x\r\n", "FPS = ON \"x\n", "");
    row(".Par", "Windows code page", "FPS = ON \x93x\x94\r\n", QStringLiteral("FPS = ON \u201Cx\u201D\n"), "");
    row(".Par", "100 MB", kHuge, "", "too large");
    row(".Par", "a folder in its place", kFolder, "", "cannot be read");
}

void tst_damagedfiles::damagedFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, state);
    QFETCH(QString, fault);

    const qint64 memoryBefore = peakMemoryBytes();
    QElapsedTimer clock;
    clock.start();
    const Outcome o = readAs(kind, content);
    // A refused 100 MB file is refused at a glance, not read whole.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    if (memoryBefore > 0)
        QVERIFY2(peakMemoryBytes() - memoryBefore < 48 * 1024 * 1024,
                 qPrintable(QStringLiteral("peak memory grew by %1 MB")
                                .arg((peakMemoryBytes() - memoryBefore) / (1024 * 1024))));

    if (state == kSomeText)
        QVERIFY2(!o.state.isEmpty() && !HoldsControlCharacters(o.state) && !o.state.contains(u'\0') &&
                     !o.state.contains(QStringLiteral(" records")),
                 qPrintable(o.state));
    else
        QCOMPARE(o.state, state);
    if (fault.isEmpty()) {
        QVERIFY2(o.faults.isEmpty(), qPrintable(o.faults.join(u'|')));
    } else {
        QVERIFY2(!o.faults.isEmpty() && o.faults.first().contains(fault), qPrintable(o.faults.join(u'|')));
        QVERIFY2(o.codesAfterRefusal.isEmpty(),
                 qPrintable(QStringLiteral("sent %1 frames").arg(o.codesAfterRefusal.size())));
    }
}

void tst_damagedfiles::credentialsTheFileCannotHoldAreRefused() {
    // Saved unescaped, "p"w" would read back as the password "p".
    for (const auto& [user, pass] : {std::pair{"jo", "p\"w"}, std::pair{"j\"o", "pw"}}) {
        MainRig r;
        r.writeCredentials("\"jo\",\"old\"\r\n");
        r.child<QPushButton>("cmdPass")->click();
        r.child<QLineEdit>("txtUser")->setText(QString::fromLatin1(user));
        r.child<QLineEdit>("txtPass")->setText(QStringLiteral("old"));
        r.child<QLineEdit>("txtnew")->setText(QString::fromLatin1(pass));
        r.child<QPushButton>("cmdLogin")->click();
        QCOMPARE(
            faults(r.dialogs),
            QStringList{"A user name or password cannot hold a double quote (\"). Nothing was changed."});
        QCOMPARE(r.credentials(), QByteArray("\"jo\",\"old\"\r\n"));
    }
}

void tst_damagedfiles::credentialsInTheOlderCodePageLogIn() {
    // Written by the older program in the Windows code page: read as UTF-8, the
    // accented letters would be lost and the user locked out.
    MainRig r;
    r.writeCredentials("\"J\xF6rg\",\"pa\xDF\x80\"\r\n");
    r.loginAs(QStringLiteral("J\u00F6rg"), QStringLiteral("pa\u00DF\u20AC"));
    QCOMPARE(r.main.user(), QStringLiteral("user"));
    QVERIFY2(faults(r.dialogs).isEmpty(), qPrintable(faults(r.dialogs).join(u'|')));
}

void tst_damagedfiles::killedSaveLeavesOldOrNew_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& k : kWriters)
        QTest::newRow(qPrintable(k)) << k;
}

void tst_damagedfiles::killedSaveLeavesOldOrNew() {
#ifndef Q_OS_UNIX
    QSKIP("needs SIGKILL");
#else
    QFETCH(QString, kind);
    const KillRounds r = killWhileSaving(kind);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    qInfo("%s: %d of %d kills landed inside the writer", qPrintable(kind), r.insideWriter, kRounds);
    QVERIFY2(r.torn.isEmpty(), qPrintable(r.torn.join(u'\n')));
#endif
}

void tst_damagedfiles::theSameKillsTearAPlainWrite() {
#ifndef Q_OS_UNIX
    QSKIP("needs SIGKILL");
#else
    // The same content written in place, without QSaveFile: the kills above must
    // be able to tear a file, or their passing would prove nothing.
    const KillRounds r = killWhileSaving(QStringLiteral("plain"));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    qInfo("written in place: %d of %d kills tore the file", int(r.torn.size()), kRounds);
    QVERIFY2(!r.torn.isEmpty(), "no kill tore the file written in place");
#endif
}

void tst_damagedfiles::leftoverSaveFilesGoAtStart() {
    // What a save killed half-way leaves where the system has no unnamed files.
    QTemporaryDir dir;
    const QStringList files = {"binary.txt.qWeRtY",       "templst.txt.AbCdEf",
                               "tempcryshist.txt.zzTopQ", "tempbeamhist.txt.kLmNoP",
                               "programdraft.txt.RsTuVw", "binary.txt.backup"};
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half");
        f.flush();
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    ScriptedDialogs dialogs;
    frm1Main main(dialogs);
    main.setProgramFolder(dir.path());
    main.start();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"binary.txt.backup"});
}

void tst_damagedfiles::aSettingsLockLeftEmptyHoldsNoWrite() {
    // A copy killed as it took the desktop settings' lock leaves it empty, with
    // no owner named: the next write must not wait for it to go stale.
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const auto restore = qScopeGuard([before] { qputenv("XDG_CONFIG_HOME", before); });
    desktop::remember(QStringLiteral("test/first"), 1);
    QFile lock(desktop::settingsFile() + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    lock.close();
    QElapsedTimer clock;
    clock.start();
    desktop::remember(QStringLiteral("test/second"), 2);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(desktop::recalled(QStringLiteral("test/second")).toInt(), 2);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--save-forever") == 0) {
        QApplication app(argc, argv);
        return saveForever(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    tst_damagedfiles t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_damagedfiles.moc"
