/*
 * A screen that copies the controller's memory into a .Mem file, and a .Mem file back into memory.
 * Reading asks for blocks of at most Mem::MaxReadWords words, adds each reply as four hex digits
 * per word, and writes the file only after every block has arrived. Writing checks the file with
 * ParseImage first, then sends blocks of at most Mem::MaxWriteWords words and waits for each
 * acknowledgement. Both copies run as coroutines through handle. m_copying disables the buttons
 * and keeps the window open until a copy ends. Stop asks ModComm to end after the block in flight,
 * which the loops check between blocks.
 */
#include "shell/Memoryaccess.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/DesktopSettings.h"
#include "platform/EventTexts.h"
#include "platform/PanelParts.h"
#include "programs/RunProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

constexpr qint64 kPaintEveryMs = 80;
// Far more than any image; a bigger file is no memory image.
constexpr qint64 kMaxFileBytes = 1 << 20;

FileDialogOptions memDialog(const QString& title, bool overwritePrompt) {
    FileDialogOptions o;
    o.title = title;
    // Pairs of a translated description and its pattern, joined by '|' into one string.
    o.filter = QCoreApplication::translate("Memoryaccess", "Mem Files (*.Mem)") + QStringLiteral("|*.Mem|") +
               QCoreApplication::translate("Memoryaccess", "All Files (*.*)") + QStringLiteral("|*.*");
    o.filterIndex = 1;
    o.defaultExt = QStringLiteral("Mem");
    o.overwritePrompt = overwritePrompt;
    return o;
}

bool isHexDigit(QChar c) {
    // ASCII digits only, in either case; ParseImage uppercases the text once it passes.
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

Memoryaccess::Memoryaccess(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("Memoryaccess"));
    setWindowTitle(tr("Form1"));

    Command1 = named(new QPushButton(tr("Read from Memory"), this), "Command1");
    Command2 = named(new QPushButton(tr("Write to Memory"), this), "Command2");
    for (QPushButton* b : {Command1, Command2})
        b->setMinimumHeight(40);
    prgCopy = named(new QProgressBar(this), "prgCopy");
    // A starting range only; startCopy sets the range for each copy.
    prgCopy->setRange(0, ReadBlocks);
    prgCopy->setValue(0);
    prgCopy->setFormat(tr("%v / %m blocks"));
    prgCopy->setAccessibleName(tr("Blocks copied"));
    lblProgress = named(new QLabel(this), "lblProgress");
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setWordWrap(true);
    lblProgress->setText(tr("Copies the laser's 2 KB memory into a .Mem file, or a .Mem file into it."));
    accessible::setReadoutName(lblProgress, tr("Copy"));
    // Shown from the first copy on.
    prgCopy->hide();
    // Stop (or Escape) ends a copy after the block in flight.
    cmdStopCopy = named(new QPushButton(tr("Stop"), this), "cmdStopCopy");
    cmdStopCopy->setToolTip(tr("Stop after the block in progress (Esc)"));
    cmdStopCopy->setProperty("lcStop", true);
    cmdStopCopy->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(10);
    outer->addWidget(Command1);
    outer->addWidget(Command2);
    outer->addStretch(1);
    outer->addWidget(lblProgress);
    outer->addWidget(prgCopy);
    outer->addWidget(cmdStopCopy, 0, Qt::AlignRight);
    // No style sheet: the bar paints during the copy, and plain paints cost less.

    connect(Command1, &QPushButton::clicked, this, &Memoryaccess::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Memoryaccess::Command2_Click);
    // Only a request: readImage and writeImage read stopRequested after each whole block.
    connect(cmdStopCopy, &QPushButton::clicked, this, [this] { comm().requestStop(); });
}

void Memoryaccess::closeEvent(QCloseEvent* event) {
    // A copy cannot be left half done: the window stays until it has ended.
    if (m_copying) {
        // Ignoring the event keeps the window open; the close can be tried again once endCopy
        // clears m_copying.
        event->ignore();
        return;
    }
    ScreenBase::closeEvent(event);
}

void Memoryaccess::startCopy(int blocks, const QString& what) {
    m_copying = true;
    // Both buttons stay off until endCopy, and the m_copying checks in readToFile and
    // writeFromFile turn away a second start.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    prgCopy->setRange(0, blocks);
    prgCopy->show();
    cmdStopCopy->show();
    // Placed now: the layout's own pass would wait for the event loop.
    if (layout()) layout()->activate();
    lblProgress->setText(what);
    // repaint paints at once, before the first exchange is awaited.
    lblProgress->repaint();
    // Forgetting the last paint makes the showProgress(0) below paint, whatever time has passed.
    m_painted.invalidate();
    showProgress(0);
}

void Memoryaccess::showProgress(int done) {
    // A dozen paints a second are plenty; more would only cost processor time.
    if (m_painted.isValid() && m_painted.elapsed() < kPaintEveryMs && done != prgCopy->maximum()) return;
    m_painted.start();
    // A new count changes the bar's text, and the bar then repaints at once.
    const int before = prgCopy->value();
    prgCopy->setValue(done);
    // An unchanged value would not repaint, e.g. the first 0 on a bar already at 0, so it is
    // painted here.
    if (prgCopy->value() == before) prgCopy->repaint();
}

void Memoryaccess::endCopy() {
    m_copying = false;
    cmdStopCopy->hide();
    Command1->setEnabled(true);
    Command2->setEnabled(true);
}

QString Memoryaccess::GetmemValue(int n, const ReplyTable& t, const QString& text) {
    // A failed exchange gives an empty string, which readImage takes as failure.
    if (!comm().CommOk()) return QString();
    QString out = text;
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("%1").arg(int(t[i]), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

void Memoryaccess::showStop(int done) {
    // The bar stops where the copy did, whatever paint it skipped on the way.
    m_painted.invalidate();
    showProgress(done);
}

QCoro::Task<bool> Memoryaccess::readImage(QString& image, int& block) {
    ModComm& link = comm();
    int address = 0;
    int left = MemoryWords;
    block = 0;
    image.clear();
    ActivityNote note; // for a script asking what holds the line
    while (left > 0) {
        // The last block takes what is left: with 100 words left and a maximum of 64, the blocks
        // are 64 and 36.
        const int n = std::min(Mem::MaxReadWords, left);
        QVector<int> hi, lo;
        // The address is split into bytes, high in hi and low in lo, with the word count paired
        // with 0: address 300 gives 1 and 44.
        hi << address / 256 << n;
        lo << address % 256 << 0;
        // The first argument counts the hi/lo pairs, two here.
        co_await link.SendCommandAsync(2, Cmd::ReadMemory, hi, lo);
        note.set(QStringLiteral("memory copy block %1 of %2").arg(block + 1).arg(prgCopy->maximum()));
        // Shows the blocks already done, not this one.
        showProgress(block);
        const ReplyTable t = co_await link.ReadReplyAsync(n, Cmd::ReplyCode(Cmd::ReadMemory));
        const QString next = GetmemValue(n, t, image);
        // On failure, block holds the number of complete blocks, which the caller reports.
        if (next.isEmpty()) co_return false;
        image = next;
        left -= n;
        // The address moves two for each word read.
        address += 2 * n;
        ++block;
        // Stop is read only after a whole block and not after the last one, so a request during
        // the final block still ends with a full image.
        if (left > 0 && link.stopRequested()) co_return false;
    }
    co_return true;
}

void Memoryaccess::Command1_Click() {
    handle(&Memoryaccess::readToFile);
}

QCoro::Task<> Memoryaccess::readToFile() {
    if (m_copying) co_return;
    m_fileName = desktop::chooseFile(dialogs(), memDialog(tr("Save Memory into file .. "), true),
                                     desktop::kMemoryImages, true);
    if (m_fileName.isEmpty()) co_return;
    const QString title = QString::fromLatin1(kAppTitle);

    StopScope stoppable(comm());
    startCopy(ReadBlocks, tr("Reading the memory ..."));
    QString image;
    int done = 0;
    const bool ok = co_await readImage(image, done);
    showStop(done);
    endCopy();
    // A stop and a failure both return false, and stopRequested tells them apart. A stop reports
    // done, the blocks finished; a failure reports done + 1, the block that failed.
    if (!ok && comm().stopRequested()) {
        // The records keep the English words; the operator reads them in the program's language.
        host().recordEvent(QStringLiteral("memory"),
                           EventTexts::Text(EventTexts::MemoryReadStopped, {m_fileName, QString::number(done),
                                                                            QString::number(ReadBlocks)}));
        const QString where =
            tr("Stopped by the operator at block %1 of %2: no file was written.").arg(done).arg(ReadBlocks);
        lblProgress->setText(where);
        dialogs().message(where, title, MsgIcon::Information);
        co_return;
    }
    if (!ok) {
        host().recordEvent(QStringLiteral("memory"), EventTexts::Text(EventTexts::MemoryReadFailed,
                                                                      {m_fileName, QString::number(done + 1),
                                                                       QString::number(ReadBlocks)}));
        lblProgress->setText(
            tr("Reading stopped at block %1 of %2: no file was written.").arg(done + 1).arg(ReadBlocks));
        dialogs().message(tr("Memory Reading Failed.. Please Retry"), title, MsgIcon::Warning);
        co_return;
    }
    // Written only now, whole or not at all.
    QSaveFile file(m_fileName);
    // One line: the image in double quotes, ended by CR LF, which ParseImage reads back as its
    // last field.
    const QByteArray line = '"' + image.toLatin1() + "\"\r\n";
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
        lblProgress->setText(tr("The file could not be written."));
        dialogs().message(
            tr("The memory was read but could not be saved in %1: %2").arg(m_fileName, file.errorString()),
            title, MsgIcon::Critical);
        co_return;
    }
    host().recordEvent(QStringLiteral("memory"), EventTexts::Text(EventTexts::MemoryRead, {m_fileName}));
    lblProgress->setText(tr("Memory read into the file."));
    dialogs().message(tr("Memory is copied sucessfully in %1").arg(m_fileName), title, MsgIcon::Information);
}

Memoryaccess::Image Memoryaccess::ParseImage(const QByteArray& content) {
    // Fields as the file's writer quotes them: separated by commas or line
    // ends, a quoted field running to its closing quote.
    const QString s = QString::fromLatin1(content);
    QStringList fields;
    qsizetype i = 0;
    const qsizetype end = s.size();
    auto isBreak = [](QChar c) { return c == u',' || c == u'\r' || c == u'\n'; };
    // Each pass skips blanks and line ends, reads one quoted or bare field, then takes one comma.
    // Two commas in a row give an empty field, but a trailing comma adds none: a,, gives the
    // fields a and an empty one, while "AB", gives only AB.
    while (i < end) {
        while (i < end && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
        if (i >= end) break;
        if (s[i] == u'\r' || s[i] == u'\n') {
            ++i;
            continue;
        }
        QString field;
        if (s[i] == u'"') {
            const qsizetype close = s.indexOf(u'"', i + 1);
            // A quote with no closing quote fails the whole file.
            if (close < 0) return {QString(), tr("is damaged: its quoted image has no end")};
            // There is no escape for a quote inside a field: the next quote always closes it.
            field = s.mid(i + 1, close - i - 1);
            i = close + 1;
            // Anything after the closing quote up to the next separator is not part of the field.
            while (i < end && !isBreak(s[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < end && !isBreak(s[i]))
                ++i;
            field = s.mid(start, i - start).trimmed();
        }
        fields << field;
        if (i < end && s[i] == u',') ++i;
    }
    // Only the last field is the image: a file of "name","0A1B" gives 0A1B.
    const QString text = fields.isEmpty() ? QString() : fields.last();
    if (text.isEmpty()) return {text, tr("holds no memory image")};
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!isHexDigit(text[k]))
            return {text, tr("is damaged: character %1 of its image (\"%2\") is not a hex digit")
                              .arg(k + 1)
                              .arg(text[k].isPrint() ? QString(text[k]) : QStringLiteral("?"))};
    }
    // Shorter images pass and overwrite only the start of memory, since writeImage begins at
    // address 0.
    if (text.size() > ImageDigits)
        return {text, tr("holds %1 digits, more than the %2 of the controller's memory")
                          .arg(text.size())
                          .arg(ImageDigits)};
    // Checked after the length, so an over-long file is reported as too long whatever its
    // remainder.
    if (text.size() % 4 != 0)
        return {text,
                tr("holds %1 digits, which is not a whole number of words (4 digits each)").arg(text.size())};
    // Lower-case digits are accepted and stored in upper case.
    return {text.toUpper(), QString()};
}

// The image is taken by value, so the coroutine frame holds its own copy across each await.
QCoro::Task<bool> Memoryaccess::writeImage(QString image, int& block) {
    ModComm& link = comm();
    int address = 0;
    qsizetype r = image.size();
    qsizetype at = 0;
    block = 0;
    ActivityNote note; // for a script asking what holds the line
    while (r > 0) {
        // n counts the address pair plus the data words: full blocks carry Mem::MaxWriteWords
        // words, the last one r / 4. With 24 digits left and a larger maximum, n = 7: the address
        // and six words. A remainder of exactly 4 * MaxWriteWords digits also gives a full block.
        const int n = r > 4 * Mem::MaxWriteWords ? Mem::MaxWriteWords + 1 : int(r / 4) + 1;
        QVector<int> hi{address / 256}, lo{address % 256};
        for (int k = 1; k < n; ++k) {
            // Each four-digit word goes in two bytes: "1A2B" gives hi 26 and lo 43.
            hi << image.mid(at, 2).toInt(nullptr, 16);
            lo << image.mid(at + 2, 2).toInt(nullptr, 16);
            at += 4;
        }
        co_await link.SendCommandAsync(n, Cmd::WriteMemory, hi, lo);
        note.set(QStringLiteral("memory copy block %1 of %2").arg(block + 1).arg(prgCopy->maximum()));
        showProgress(block);
        co_await link.WaitAckAsync(Cmd::WriteMemory);
        // A refused or missing acknowledgement stops the write; blocks already sent stay in the
        // controller.
        if (!link.CommOk()) co_return false;
        // Only data words move the address and the count of digits left.
        address += 2 * (n - 1);
        r -= 4 * (n - 1);
        ++block;
        if (r > 0 && link.stopRequested()) co_return false;
    }
    co_return true;
}

void Memoryaccess::Command2_Click() {
    handle(&Memoryaccess::writeFromFile);
}

QCoro::Task<> Memoryaccess::writeFromFile() {
    if (m_copying) co_return;
    FileDialogOptions o = memDialog(tr("Open File to Write into Memory"), false);
    m_fileName = desktop::chooseFile(dialogs(), o, desktop::kMemoryImages, false);
    if (m_fileName.isEmpty()) co_return;
    const QString title = QString::fromLatin1(kAppTitle);
    if (dialogs().message(tr("Are you Sure to Write %1 into Memory").arg(m_fileName), tr("Write Memory ??"),
                          MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes) != MsgAnswer::Yes)
        co_return;

    QFile file(m_fileName);
    // The size is checked before anything is read; the message either calls the file too large or
    // gives the file's own error.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        dialogs().message(
            tr("%1 cannot be read as a memory image: %2. Nothing was written.")
                .arg(m_fileName, file.size() > kMaxFileBytes ? tr("it is too large") : file.errorString()),
            title, MsgIcon::Warning);
        co_return;
    }
    const QByteArray content = file.readAll();
    // An error while reading is caught separately from one while opening.
    if (file.error() != QFileDevice::NoError) {
        dialogs().message(tr("%1 cannot be read as a memory image: %2. Nothing was written.")
                              .arg(m_fileName, file.errorString()),
                          title, MsgIcon::Warning);
        co_return;
    }
    const Image image = ParseImage(content);
    if (!image.fault.isEmpty()) {
        dialogs().message(tr("%1 %2. Nothing was written.").arg(m_fileName, image.fault), title,
                          MsgIcon::Warning);
        co_return;
    }

    StopScope stoppable(comm());
    // Blocks are rounded up: with 4 * Mem::MaxWriteWords at 256 and 600 digits, (600 + 255) / 256
    // = 3, matching writeImage's blocks of 256, 256 and 88 digits.
    startCopy(int((image.text.size() + 4 * Mem::MaxWriteWords - 1) / (4 * Mem::MaxWriteWords)),
              tr("Writing the memory ..."));
    int done = 0;
    const bool ok = co_await writeImage(image.text, done);
    showStop(done);
    endCopy();
    // The operator is told how much of the image the controller now holds; the
    // records keep the English words, the operator reads the program's language.
    const char* heldWords =
        done == 0   ? QT_TRANSLATE_NOOP("Memoryaccess", "no block is in the controller")
        : done == 1 ? QT_TRANSLATE_NOOP("Memoryaccess", "the first block is in the controller")
                    : QT_TRANSLATE_NOOP("Memoryaccess", "the first %1 blocks are in the controller");
    // QT_TRANSLATE_NOOP only marks the texts above; they are translated here, with done filled in.
    const QString held = QCoreApplication::translate("Memoryaccess", heldWords).arg(done);
    if (!ok && comm().stopRequested()) {
        // Three record texts chosen by count, so the words fit none, one or several blocks.
        const EventTexts::Id stopped = done == 0   ? EventTexts::MemoryWriteStoppedNone
                                       : done == 1 ? EventTexts::MemoryWriteStoppedOne
                                                   : EventTexts::MemoryWriteStoppedSome;
        host().recordEvent(
            QStringLiteral("memory"),
            EventTexts::Text(stopped, {m_fileName, QString::number(done), QString::number(prgCopy->maximum()),
                                       QString::number(done)}));
        const QString where =
            tr("Stopped by the operator at block %1 of %2: %3").arg(done).arg(prgCopy->maximum()).arg(held);
        lblProgress->setText(where);
        dialogs().message(where, title, MsgIcon::Information);
        co_return;
    }
    if (!ok) {
        // Stops at the first refused block: what follows would land beside a gap.
        host().recordEvent(QStringLiteral("memory"), EventTexts::Text(EventTexts::MemoryWriteFailed,
                                                                      {m_fileName, QString::number(done + 1),
                                                                       QString::number(prgCopy->maximum())}));
        // done + 1 is the refused block, as done counts only acknowledged ones.
        lblProgress->setText(
            tr("Writing stopped at block %1 of %2: %3").arg(done + 1).arg(prgCopy->maximum()).arg(held));
        dialogs().message(tr("Memory Writing Failed.. Please Retry"), tr("Failed.."), MsgIcon::Warning);
        co_return;
    }
    host().recordEvent(QStringLiteral("memory"), EventTexts::Text(EventTexts::MemoryWritten, {m_fileName}));
    lblProgress->setText(tr("Memory written from the file."));
    dialogs().message(tr("Memory is written successfully from %1").arg(m_fileName), title,
                      MsgIcon::Information);
}
