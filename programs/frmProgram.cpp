/*
 * A program editor screen: a panel of switch and number frames each append one command line to a
 * plain-text editor, a command list kept as quoted records in a file in the program folder gives
 * stored lines back, and the toolbar opens, saves, prints and runs the editor's text. Load reads
 * the list and restores any unsaved draft; the destructor writes the list back only when load ran
 * and the list was read cleanly or has changed since. Drafts live in a process-wide map and in a
 * file, rewritten one second after the last edit. Opening, saving or starting a new program marks
 * the text as saved and drops the draft.
 */
#include "programs/frmProgram.h"

#include "link/AppInfo.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWNumEdit.h"
#include "platform/DesktopSettings.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/SmallFile.h"
#include "programs/ModValue.h"
#include "programs/ProgramToolbar.h"
#include "programs/RunProgress.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// While ProgramFileName equals this, the toolbar's save asks for a path like save-as.
const QString kUntitled = QStringLiteral("Untitled.txt");
// Joined to the host's program folder by commandListPath.
const QString kListFile = QStringLiteral("templst.txt");
// 101 commands of a line each; a bigger file is not our list.
constexpr qint64 kMaxListBytes = 1024 * 1024;
// The editor's unsaved text, kept beside the program's other files.
const QString kDraftFile = QStringLiteral("programdraft.txt");
// The size limit handed to ReadTextFile when a draft is restored from its file.
constexpr qint64 kMaxDraftBytes = 1024 * 1024;
// A draft is written this long after the last keystroke, so a crash loses little.
constexpr int kDraftDelayMs = 1000;

// Unsaved drafts by draft file, kept for the run: a draft outlives its editor
// even where the file cannot be written.
QHash<QString, QString>& draftsInMemory() {
    // A function-local static: one map for the whole process, built on first use and keyed by the
    // full draft path, so screens with different program folders keep separate drafts.
    static QHash<QString, QString> drafts;
    return drafts;
}

// Appended to PanelStyleSheet at the end of buildUi; the role="set" rule matches the property each
// arrow button gets in setButton.
const char* kOwnStyle = R"(
QGroupBox { font-weight: bold; color: @heading; border: 1px solid @panelBorder; border-radius: 5px;
            margin-top: 8px; background: @panel; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QGroupBox:disabled { color: @muted; }
QPushButton[role="set"] { font-weight: bold; }
)";

// One quoted record of the command list, its quotes removed.
QString unquote(const QString& record) {
    // The record is trimmed first, so spaces inside the quotes survive but spaces outside do not.
    // Text after the closing quote is dropped: `"Rep Rate = 5 " x` gives `Rep Rate = 5 `. With no
    // closing quote, everything after the opening quote is kept; a record without quotes comes
    // back trimmed.
    QString r = record.trimmed();
    if (r.startsWith(u'"')) {
        const qsizetype end = r.indexOf(u'"', 1);
        return end < 0 ? r.mid(1) : r.mid(1, end - 1);
    }
    return r;
}

// A double quote would end the record early on the next read.
QString storable(const QString& item) {
    QString s = item;
    // Example: `say "hi"` is stored as `say 'hi'`, so commandListText can wrap it in quotes and
    // unquote gets back the whole item.
    s.replace(u'"', u'\'');
    return s;
}

// The command list file's records, or why the file is refused.
bool readCommandList(const QString& path, QStringList& items, QString& fault) {
    QByteArray bytes;
    // Both steps report through fault; a file over the size limit is refused before any parsing.
    if (!ReadSmallFile(path, kMaxListBytes, bytes, &fault)) return false;
    return frmProgram::ParseCommandList(bytes, items, &fault);
}

// The unit after an entry, shown and hidden with it (the diode frame swaps its
// current and power entries).
QLabel* unitBeside(QWidget* entry, const QString& text) {
    // The label goes into the entry's parent. The filter object is a child of the entry, so it is
    // deleted with the entry. It returns false, so the show and hide events still reach the entry
    // itself.
    QLabel* label = unit(text, entry->parentWidget(), nullptr);
    struct Follow : QObject {
        QLabel* label;
        Follow(QWidget* entry, QLabel* l) : QObject(entry), label(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ShowToParent) label->show();
            if (e->type() == QEvent::HideToParent) label->hide();
            return false;
        }
    };
    entry->installEventFilter(new Follow(entry, label));
    return label;
}

} // namespace

// Only the widgets are built here; the command list, the draft and the option words are read in
// load.
frmProgram::frmProgram(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmProgram"));
    setWindowTitle(tr("Program Window"));
    setProperty(kEventTitle, QStringLiteral("Program Window"));
    buildUi();
}

frmProgram::~frmProgram() {
    // m_listRead is set only by load, so a screen that never loaded never touches the file.
    // m_listKept stops a list that failed to read from overwriting the file with an empty one,
    // unless the list was changed after that.
    if (m_listRead && m_listKept) writeCommandList();
    keepDraft();
}

void frmProgram::closeEvent(QCloseEvent* event) {
    // A closed window goes later, when the event loop gets to it: the text typed
    // since the last draft is kept as the editor closes, not then.
    keepDraft();
    ScreenBase::closeEvent(event);
}

void frmProgram::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 2, 6, 6);
    root->setSpacing(4);
    // Toolbar keys go to toolbarClick; a path picked from the recent-files list goes to openFile.
    Toolbar1 = SetupToolbar(this, [this](const QString& key) { toolbarClick(key); });
    AttachRecentFiles(Toolbar1, desktop::kPrograms, [this](const QString& path) { openFile(path); });
    root->addWidget(Toolbar1);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Entry panel: a value control and its button per frame.
    auto* panelBox = new QWidget(this);
    auto* grid = new QGridLayout(panelBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // place fills the grid column by column, nine rows each. The 18 frames below fill slots 0 to
    // 17: slot 8 (Rep. Rate) is row 8 of column 0, and slot 9 (Qsw Offtime) is row 0 of column 1.
    int slot = 0;
    auto place = [&](QGroupBox* frame) {
        grid->addWidget(frame, slot % 9, slot / 9);
        ++slot;
    };
    // The arrow says nothing to a screen reader: the button is named after its frame.
    auto setButton = [this](const char* name, const QString& caption) {
        // The caption only reaches the accessible name; the visible text is the arrow in every
        // case.
        auto* b = named(new QPushButton(QStringLiteral("»"), this), name);
        b->setToolTip(tr("Set"));
        b->setAccessibleName(tr("Set %1").arg(caption));
        b->setProperty("role", QStringLiteral("set"));
        b->setFixedSize(30, 24);
        return b;
    };
    // Callers add their widgets through g->layout(), which is this horizontal layout.
    auto frame = [this](const QString& caption, const char* name) {
        auto* g = named(new QGroupBox(caption, this), name);
        auto* h = new QHBoxLayout(g);
        h->setContentsMargins(6, 4, 6, 4);
        h->setSpacing(4);
        return g;
    };
    // The switch shows the operator's words; the line added to the program
    // carries the file's words, whatever the language.
    auto switchFrame = [&](const QString& caption, const char* frameName, CWButton*& sw, const char* swName,
                           const char* btnName, const QString& onWord, const QString& offWord,
                           const QString& keyword, const QString& onShown, const QString& offShown) {
        QGroupBox* g = frame(caption, frameName);
        // sw is a reference to the caller's member pointer, so the member is set here; the click
        // handler captures the plain pointer s instead.
        sw = named(new CWButton(CWButton::Style::Toggle, g), swName);
        sw->setOnText(onShown);
        sw->setOffText(offShown);
        sw->setAccessibleName(caption);
        QPushButton* b = setButton(btnName, caption);
        g->layout()->addWidget(sw);
        g->layout()->addWidget(b);
        CWButton* s = sw;
        connect(b, &QPushButton::clicked, this, [this, s, keyword, onWord, offWord, btnName] {
            // Example: with the Q-SW switch on, a click appends "Qsw = ON \n". The file word is
            // used, not the translated caption shown on the switch.
            const QString value = s->value() ? onWord : offWord;
            append(keyword + value + QStringLiteral(" \n"));
            // Only the diode mode's Set button swaps the current and power entries; flipping the
            // switch alone changes nothing until the button is pressed.
            if (QByteArray(btnName) == "cmdDioMode") {
                const bool current = value == u"I";
                CWDioCur->setVisible(current);
                cmdDioCur->setVisible(current);
                CWDioPow->setVisible(!current);
                cmdDioPow->setVisible(!current);
                fraDioCur->setTitle(current ? tr("Diode Current") : tr("Diode Power"));
            }
        });
        place(g);
    };
    auto entry = [&](QGroupBox* g, CWNumEdit*& e, const char* name, double max, double step, QPushButton*& b,
                     const char* btnName, const QString& keyword, const QString& unitText) {
        // Each entry starts at 0, with a range from 0 to max and the given step.
        e = named(new CWNumEdit(g), name);
        e->setAccessibleName(g->title());
        e->setRange(0, max);
        e->setIncrement(step);
        e->setValue(0);
        b = setButton(btnName, g->title());
        g->layout()->addWidget(e);
        // The unit label is left out when unitText is empty, as it is for the burst cycle count.
        if (!unitText.isEmpty()) g->layout()->addWidget(unitBeside(e, unitText));
        g->layout()->addWidget(b);
        CWNumEdit* edit = e;
        QPushButton* button = b;
        // A value the entry does not take is refused in words, never replaced by the
        // value shown before.
        auto refuse = [this, edit, g] {
            dialogs().message(tr("%1 must be a number from %2. Nothing was added to the program.")
                                  .arg(g->title(), edit->rangeText()),
                              QString::fromLatin1(kAppTitle), MsgIcon::Warning);
        };
        // When focus moves to the entry's own button, the refused text is put back so the click
        // sees it and refuses it once. Otherwise the message is shown now, and the operator does
        // not get two warnings for the same text.
        connect(edit, &CWNumEdit::inputRefused, this, [edit, button, refuse](const QString& typed, bool) {
            // Leaving the entry for its own button: the text stays for the click to refuse.
            if (QApplication::focusWidget() == button)
                edit->lineEdit()->setText(typed);
            else
                refuse();
        });
        connect(b, &QPushButton::clicked, this, [this, edit, keyword, refuse] {
            const QString text = edit->text();
            const double v = LeadingNumber(text);
            // The range check uses the leading number, but only text that IsNumeric accepts gets
            // this far. Example: Rep. Rate with "150000" is above 100000, so nothing is appended.
            // With "5000", "Rep Rate = 5000 \n" is appended, using the text exactly as typed.
            if (!IsNumeric(text) || v < edit->minimum() || v > edit->maximum()) {
                edit->setValue(edit->value());
                refuse();
                return;
            }
            append(keyword + text + QStringLiteral(" \n"));
        });
    };
    auto entryFrame = [&](const QString& caption, const char* frameName, CWNumEdit*& e, const char* name,
                          double max, double step, const char* btnName, const QString& keyword,
                          const QString& unitText) {
        QGroupBox* g = frame(caption, frameName);
        QPushButton* b = nullptr;
        // b is only a slot for entry to fill; entryFrame does not keep the button.
        entry(g, e, name, max, step, b, btnName, keyword, unitText);
        place(g);
    };

    // These are the words written into the program; each switch's displayed words are passed
    // separately through tr.
    const QString on = QStringLiteral("ON"), off = QStringLiteral("OFF");
    switchFrame(tr("Q-SW"), "fraQsw", CWQsw, "CWQsw", "cmdQsw", on, off, QStringLiteral("Qsw = "), tr("ON"),
                tr("OFF"));
    switchFrame(tr("FreqSource"), "fraFreqSrc", CWFreqSrc, "CWFreqSrc", "cmdfreqSrc", QStringLiteral("INT"),
                QStringLiteral("EXT"), QStringLiteral("Frequency Source = "), tr("INT"), tr("EXT"));
    switchFrame(tr("DiodeMode"), "fraDioMode", CWDioMode, "CWDioMode", "cmdDioMode", QStringLiteral("I"),
                QStringLiteral("P"), QStringLiteral("Diode Mode = "), tr("I", "diode mode: current"),
                tr("P", "diode mode: power"));
    switchFrame(tr("Shutter"), "fraShut", CWShut, "CWShut", "cmdShut", on, off, QStringLiteral("Shutter = "),
                tr("ON"), tr("OFF"));
    switchFrame(tr("FPS"), "fraFPS", CWFPS, "CWFPS", "cmdFPS", on, off, QStringLiteral("FPS = "), tr("ON"),
                tr("OFF"));
    switchFrame(tr("Diode"), "fraDiode", CWDiode, "CWDiode", "cmdDiode", on, off, QStringLiteral("Diode = "),
                tr("ON"), tr("OFF"));
    switchFrame(tr("PIV"), "fraPIV", CWPIV, "CWPIV", "cmdPIV", on, off, QStringLiteral("PIV = "), tr("ON"),
                tr("OFF"));
    // Both entries of the current frame share one place; the mode button picks one.
    fraDioCur = frame(tr("Diode Current"), "fraDioCur");
    // Both entries go into the same group box, so setButton names both buttons after the frame's
    // title, "Diode Current". The power pair is renamed just below.
    entry(fraDioCur, CWDioCur, "CWDioCur", 40, 0.01, cmdDioCur, "cmdDioCur", QStringLiteral("Current = "),
          QStringLiteral("A"));
    entry(fraDioCur, CWDioPow, "CWDioPow", 40, 0.01, cmdDioPow, "cmdDioPow",
          QStringLiteral("Average Power= "), QStringLiteral("W"));
    CWDioPow->setAccessibleName(tr("Diode Power"));
    cmdDioPow->setAccessibleName(tr("Set %1").arg(tr("Diode Power")));
    // Before the mode is first chosen the current entry is the one seen.
    CWDioPow->hide();
    cmdDioPow->hide();
    place(fraDioCur);
    // From here on each entryFrame fills the next grid slot in order.
    entryFrame(tr("Rep. Rate"), "fraRepRate", CWRepRate, "CWRepRate", 100000, 1, "cmdRepRate",
               QStringLiteral("Rep Rate = "), QStringLiteral("Hz"));
    entryFrame(tr("Qsw Offtime"), "fraQOff", CWQOff, "CWQOff", 3000, 1, "cmdQswOff",
               QStringLiteral("Qsw Offtime = "), QStringLiteral("ns"));
    entryFrame(tr("Pulse Energy"), "fraEner", CWEner, "CWEner", 100, 1, "cmdEner",
               QStringLiteral("Pulse Energy = "), QStringLiteral("%"));
    entryFrame(tr("Atten. Power"), "fraAttPow", CWAttPow, "CWAttPow", 100, 1, "cmdAttPow",
               QStringLiteral("Att Power % = "), QStringLiteral("%"));
    entryFrame(tr("PIV first delay"), "fraPIVdel", CWPIVdel, "CWPIVdel", 1000, 0.1, "cmdPIVdel",
               QStringLiteral("PIV First Delay = "), QStringLiteral("µs"));
    entryFrame(tr("PIV Pulse Sep"), "fraPIVsep", CWPIVsep, "CWPIVsep", 1000, 0.1, "cmdPIVSep",
               QStringLiteral("PIV Pulse Seperation = "), QStringLiteral("µs"));
    entryFrame(tr("PIV Offtime 2"), "fraPIVoff2", CWPIVoff2, "CWPIVoff2", 3000, 1, "cmdPIVOff2",
               QStringLiteral("PIV Offtime2 = "), QStringLiteral("ns"));
    entryFrame(tr("WAIT"), "fraWait", CWWait, "CWWait", 100, 1, "cmdWait", QStringLiteral("WAIT = "),
               QStringLiteral("s"));
    entryFrame(tr("PIVFirstEnergy"), "fraPIV1ener", CWPIV1ener, "CWPIV1ener", 100, 0.1, "cmdPIV1ener",
               QStringLiteral("PIV First Energy = "), QStringLiteral("%"));
    // The count has no unit, so no label is added.
    entryFrame(tr("No.BurstCycle"), "fraBurstCycle", CWBurstCycle, "CWBurstCycle", 20, 1, "cmdBurstCycle",
               QStringLiteral("Fire Burst No. of Cycle = "), QString());
    body->addWidget(panelBox, 0);

    auto* editorCol = new QVBoxLayout;
    Label3 = heading(tr("Editor"), this, "Label3");
    RichTextBox1 = named(new QTextEdit(this), "RichTextBox1");
    RichTextBox1->setAccessibleName(tr("Editor"));
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    // Shown by restoreDraft when a draft was put into the editor; hidden by textSaved.
    lblDraft = named(new QLabel(tr("An unsaved draft was restored."), this), "lblDraft");
    theme::setStyle(lblDraft, QStringLiteral("color: @noticeText; font-style: italic;"));
    lblDraft->hide();
    // Single-shot and restarted on every text change, so keepDraft runs 1000 ms after the last
    // edit instead of on every keystroke.
    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(kDraftDelayMs);
    connect(m_draftTimer, &QTimer::timeout, this, &frmProgram::keepDraft);
    connect(RichTextBox1, &QTextEdit::textChanged, m_draftTimer, qOverload<>(&QTimer::start));
    editorCol->addWidget(Label3);
    editorCol->addWidget(lblDraft);
    editorCol->addWidget(RichTextBox1, 1);
    // A running program's line shows here, between the editor and its buttons.
    QLabel* progress = RunProgress::line(this);
    accessible::setReadoutName(progress, tr("Program Progress"));
    editorCol->addWidget(progress);
    auto* runRow = new QHBoxLayout;
    cmdRun = named(new QPushButton(tr("Run Program"), this), "cmdRun");
    cmdburstpro = named(new QPushButton(tr("Load Burst Editor"), this), "cmdburstpro");
    cmdRun->setMinimumHeight(30);
    cmdburstpro->setMinimumHeight(30);
    runRow->addWidget(cmdRun);
    runRow->addWidget(cmdburstpro);
    editorCol->addLayout(runRow);
    body->addLayout(editorCol, 3);

    auto* listCol = new QVBoxLayout;
    Label4 = heading(tr("Command List"), this, "Label4");
    lstCode = named(new QListWidget(this), "lstCode");
    lstCode->setAccessibleName(tr("Command List"));
    cmdGet = named(new QPushButton(tr("Get from List"), this), "cmdGet");
    cmdSave = named(new QPushButton(tr("Put in List"), this), "cmdSave");
    cmddelete = named(new QPushButton(tr("Delete"), this), "cmddelete");
    listCol->addWidget(Label4);
    listCol->addWidget(lstCode, 1);
    listCol->addWidget(cmdGet);
    listCol->addWidget(cmdSave);
    listCol->addWidget(cmddelete);
    body->addLayout(listCol, 2);

    connect(cmdRun, &QPushButton::clicked, this, &frmProgram::cmdRun_Click);
    connect(cmdGet, &QPushButton::clicked, this, &frmProgram::cmdGet_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmProgram::cmdSave_Click);
    connect(cmddelete, &QPushButton::clicked, this, &frmProgram::cmddelete_Click);
    connect(cmdburstpro, &QPushButton::clicked, this, &frmProgram::cmdburstpro_Click);
    // A double-click appends the item with a trailing space, like the panel buttons do.
    connect(lstCode, &QListWidget::itemDoubleClicked, this, [this] { lstCode_DblClick(); });

    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));
}

// With no menuOffered callback set, every menu counts as offered and no frame is disabled.
bool frmProgram::offered(const char* menu) const {
    return !menuOffered || menuOffered(QString::fromLatin1(menu));
}

QString frmProgram::commandListPath() const {
    return QDir(host().programFolder()).filePath(kListFile);
}

// When the file does not exist, the list starts empty and m_listKept is true, so closing the
// screen creates the file.
void frmProgram::load() {
    lstCode->clear();
    QStringList items;
    QString fault;
    // The path is built twice, and readCommandList is only called when the file exists.
    if (!QFileInfo::exists(commandListPath()) || readCommandList(commandListPath(), items, fault)) {
        lstCode->addItems(items);
        m_listKept = true;
    } else {
        // Left as it is on disk: closing the screen must not replace it with an empty list.
        m_listKept = false;
        dialogs().message(
            tr("The command list %1 cannot be loaded: %2. The list starts empty; the file is kept "
               "as it is unless the list is changed.")
                .arg(QDir::toNativeSeparators(commandListPath()), fault),
            QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    }
    // Set on both branches; the destructor needs this and m_listKept together before it writes the
    // file.
    m_listRead = true;
    ProgramFileName = kUntitled;
    restoreDraft();

    // Only the user named "admin" sees Put in List and Delete, the two buttons that change the
    // stored list.
    const bool admin = host().user() == u"admin";
    cmddelete->setVisible(admin);
    cmdSave->setVisible(admin);

    // Frames for features whose menus are not offered stay visible but are disabled, so their
    // buttons add nothing.
    if (!offered("mnuTwinPulse"))
        for (const char* f : {"fraPIV", "fraPIVdel", "fraPIVsep", "fraPIVoff2", "fraPIV1ener"})
            disableFrame(f);
    if (!offered("mnuPowAtt")) disableFrame("fraAttPow");
    if (!offered("mnuBurst")) disableFrame("fraBurstCycle");
    // The option words are read last, after the frames have been disabled by menu.
    handle(&frmProgram::readOptions);
}

void frmProgram::disableFrame(const char* frame) {
    if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(frame))) g->setEnabled(false);
}

// The option words gate what the laser does not have.
QCoro::Task<> frmProgram::readOptions() {
    ModComm& link = comm();
    // Each read that fails ends the task, so the frames it would gate stay as they are. Only the
    // low byte of each word is tested.
    const std::optional<int> option2 = co_await link.readMemoryWordAsync(Mem::Option2);
    if (!option2) co_return;
    if (!BitOf(*option2 % 256, Opt2::PulseEnergy)) disableFrame("fraEner");
    const std::optional<int> option1 = co_await link.readMemoryWordAsync(Mem::Option1);
    if (!option1) co_return;
    // With none of the monitor bits set, diode mode is fixed on, which is the current ("I") side,
    // and the switch is disabled.
    if ((*option1 % 256 & Opt1::MonitorMask) == 0) {
        CWDioMode->setValue(true);
        CWDioMode->setEnabled(false);
    }
}

// All or nothing: items is replaced only when every record parses, so a refused file leaves the
// caller's list untouched.
bool frmProgram::ParseCommandList(const QByteArray& bytes, QStringList& items, QString* fault) {
    auto refuse = [fault](const QString& why) {
        if (fault) *fault = why;
        return false;
    };
    const QString text = DecodeText(bytes);
    if (HoldsControlCharacters(text)) return refuse(tr("it holds characters that are not text"));
    QStringList read;
    const QStringList records = UnifyLineEnds(text).split(u'\n');
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString r = records.at(i).trimmed();
        if (r.isEmpty()) continue;
        // A record cut short loses its closing quote; taking it would keep a half command.
        if (r.startsWith(u'"') && r.indexOf(u'"', 1) < 0)
            return refuse(tr("line %1 has no closing quote").arg(i + 1));
        read << unquote(r);
    }
    items = read;
    return true;
}

namespace {
// Example: the item `Qsw = ON ` becomes `"Qsw = ON "\r\n`, which unquote turns back into the same
// item.
QString commandListText(const QStringList& items) {
    QString out;
    for (const QString& item : items)
        out += u'"' + storable(item) + QStringLiteral("\"\r\n");
    return out;
}
} // namespace

// The same record text that writeCommandList writes, encoded to bytes instead of written to a
// file.
QByteArray frmProgram::CommandListBytes(const QStringList& items) {
    return EncodeText(commandListText(items), TextEncoding::Undecided);
}

void frmProgram::writeCommandList() {
    // Items are taken in the order the list shows them, which is the order they are read back.
    QStringList items;
    for (int i = 0; i < lstCode->count(); ++i)
        items << lstCode->item(i)->text();
    // Left alone when the list did not change, and in the encoding it was read in.
    WriteTextFile(commandListPath(), commandListText(items));
}

QString frmProgram::draftPath() const {
    return QDir(host().programFolder()).filePath(kDraftFile);
}

void frmProgram::restoreDraft() {
    // A draft held in memory wins; the file is read only when memory has none for this path.
    const QString path = draftPath();
    QString draft = draftsInMemory().value(path);
    DecodedText file;
    if (draft.isEmpty() && QFileInfo::exists(path) && ReadTextFile(path, kMaxDraftBytes, file))
        draft = UnifyLineEnds(file.text);
    // The saved baseline is cleared, so any restored text counts as unsaved and keeps its draft
    // until it is saved. m_draftKept is what lets keepDraft act at all.
    m_savedText.clear();
    m_draftKept = true;
    // With no draft, the editor keeps whatever it holds.
    if (draft.isEmpty()) return;
    RichTextBox1->setPlainText(draft);
    lblDraft->show();
}

void frmProgram::textSaved() {
    // The current text becomes the baseline; keepDraft then finds nothing unsaved and deletes the
    // draft from memory and from disk.
    m_savedText = RichTextBox1->toPlainText();
    lblDraft->hide();
    keepDraft();
}

void frmProgram::keepDraft() {
    // A screen that never restored a draft has none of its own to keep or drop.
    if (!m_draftKept) return;
    // Stopping the timer keeps a pending timeout from writing the same draft a second time.
    m_draftTimer->stop();
    const QString path = draftPath();
    const QString text = RichTextBox1->toPlainText();
    // Text back to the saved baseline means there is nothing to keep, so both copies of the draft
    // are removed.
    if (text == m_savedText) {
        draftsInMemory().remove(path);
        if (QFileInfo::exists(path)) QFile::remove(path);
        return;
    }
    // The draft is stored in memory before the file is written, and WriteTextFile's result is
    // ignored. The file gets CRLF line ends, and restoreDraft unifies them again when it reads the
    // file.
    draftsInMemory().insert(path, text);
    QString stored = text;
    stored.replace(u'\n', QStringLiteral("\r\n"));
    WriteTextFile(path, stored);
}

void frmProgram::append(const QString& text) {
    // A separate cursor on the document adds the text at the end without moving the operator's
    // cursor or selection.
    QTextCursor c(RichTextBox1->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}

void frmProgram::cmdRun_Click() {
    handle(&frmProgram::runProgram);
}

QCoro::Task<> frmProgram::runProgram() {
    // Awaited into a variable: GCC 12 mishandles a task awaited inside a condition.
    const bool ok = co_await RunParameters(*this);
    // A run that reports failure shows no completion message.
    if (!ok) co_return;
    dialogs().message(tr("The Program has been successfully completed"), tr("Program completed !"),
                      MsgIcon::Information);
}

void frmProgram::cmdGet_Click() {
    QListWidgetItem* item = lstCode->currentItem();
    // A current item that is not selected counts as no choice; each add and delete clears the
    // selection afterward.
    if (!item || !item->isSelected()) {
        dialogs().message(tr("Please Select an item from the Right side COMMAND LIST"),
                          QString::fromLatin1(kAppTitle), MsgIcon::Information);
        return;
    }
    // This adds only a line end, while a double-click adds " \n".
    append(item->text() + u'\n');
    lstCode->clearSelection();
}

void frmProgram::lstCode_DblClick() {
    QListWidgetItem* item = lstCode->currentItem();
    if (!item) return;
    append(item->text() + QStringLiteral(" \n"));
    lstCode->clearSelection();
}

void frmProgram::cmdSave_Click() {
    QTextCursor c = RichTextBox1->textCursor();
    QString selected = c.selectedText();
    // selectedText marks line breaks with Unicode separators; they become '\n' before
    // ParameterLines splits the text.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    selected.replace(QChar::LineSeparator, u'\n');
    if (selected.trimmed().isEmpty()) {
        dialogs().message(tr("Please select items from the EDITOR to put be in the COMMAND LIST"),
                          QString::fromLatin1(kAppTitle), MsgIcon::Information);
    } else {
        for (const QString& line : ParameterLines(selected)) {
            const QString item = storable(line);
            // Duplicates are checked after storable, so `a "b"` matches an existing `a 'b'`.
            if (!lstCode->findItems(item, Qt::MatchExactly).isEmpty()) {
                dialogs().message(tr("Code is already present in the reserve"),
                                  QString::fromLatin1(kAppTitle));
                continue;
            }
            lstCode->addItem(item);
            m_listKept = true;
        }
    }
    // The selection leaves the editor whether or not its lines were added, including lines refused
    // as duplicates.
    c.removeSelectedText();
    RichTextBox1->setTextCursor(c);
}

void frmProgram::cmddelete_Click() {
    QListWidgetItem* item = lstCode->currentItem();
    if (!item || !item->isSelected()) {
        dialogs().message(tr("Select an item from the Rightside COMMAND LIST to delete"),
                          QString::fromLatin1(kAppTitle), MsgIcon::Information);
    } else if (dialogs().message(tr("Do you want to remove the current item"), tr("DELETE ?"),
                                 MsgIcon::Critical, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes) {
        // Deleting a QListWidgetItem removes it from its list.
        delete item;
        m_listKept = true;
    }
    lstCode->clearSelection();
}

void frmProgram::cmdburstpro_Click() {
    // With no burst editor callback set, the button does nothing.
    if (openBurstEditor) openBurstEditor();
}

bool frmProgram::openFile(const QString& path) {
    QString text, fault;
    // On failure the editor, file name and draft stay untouched.
    if (!ReadPlainText(path, text, &fault)) {
        dialogs().message(tr("The file %1 cannot be loaded: %2. Nothing was changed.")
                              .arg(QDir::toNativeSeparators(path), fault),
                          tr("Error !"), MsgIcon::Critical);
        return false;
    }
    // m_dialogFile holds the full path used by a later save; ProgramFileName holds only the file
    // name.
    m_dialogFile = path;
    RichTextBox1->setPlainText(text);
    ProgramFileName = QFileInfo(path).fileName();
    // The loaded text becomes the baseline, which drops any draft.
    textSaved();
    desktop::addRecentFile(desktop::kPrograms, path);
    return true;
}

void frmProgram::saveTo(const QString& path) {
    // On failure the baseline is not moved, so the unsaved draft survives.
    if (WritePlainText(path, RichTextBox1->toPlainText())) {
        textSaved();
        desktop::addRecentFile(desktop::kPrograms, path);
    } else
        dialogs().message(tr("The program could not be saved in %1").arg(QDir::toNativeSeparators(path)),
                          tr("Error !"), MsgIcon::Critical);
}

void frmProgram::print() {
    QTextCursor c = RichTextBox1->textCursor();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(tr("Program"));
    // The dialog is told whether a selection exists, so it can offer to print only the selection.
    if (!dialogs().choosePrinter(printer, {c.hasSelection()})) return;
    QString text = c.hasSelection() ? c.selectedText() : RichTextBox1->toPlainText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    // One print per copy asked for, each on pages of its own, whatever the
    // printer could do itself.
    const int copies = qMax(1, printer.copyCount());
    printer.setCopyCount(1);
    QTextDocument doc;
    doc.setDefaultFont(RichTextBox1->font());
    QTextCursor out(&doc);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < copies; ++i) {
        for (qsizetype j = 0; j < lines.size(); ++j) {
            // Only a copy's first line breaks the page; a block made by a line
            // end would inherit the break, so every line gets its own format.
            if (i > 0 || j > 0) {
                QTextBlockFormat f;
                // Blocks are inserted before every line except the document's first, which uses
                // the block the document already has.
                if (j == 0) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                out.insertBlock(f);
            }
            out.insertText(lines.at(j));
        }
    }
    doc.print(&printer);
}

void frmProgram::toolbarClick(const QString& key) {
    FileDialogOptions o;
    // The filter is written as pairs of description and pattern separated by '|'; filterIndex 1
    // picks the Pro files.
    o.filter = tr("Pro Files (*.Pro)|*.Pro|All Files (*.*)|*.*");
    o.filterIndex = 1;
    o.defaultExt = QStringLiteral("Pro");
    o.fileName = m_dialogFile;
    // New clears the path and the text and marks the empty editor as saved, which deletes the
    // draft.
    if (key == u"new") {
        RichTextBox1->setFocus();
        ProgramFileName = kUntitled;
        m_dialogFile.clear();
        RichTextBox1->clear();
        textSaved();
    } else if (key == u"open") {
        o.title = tr("Open File");
        const QString path = desktop::chooseFile(dialogs(), o, desktop::kPrograms, false);
        if (path.isEmpty()) return;
        openFile(path);
    } else if (key == u"save" || key == u"saveas") {
        // A program that has a name is saved straight to m_dialogFile; save-as always asks for a
        // path.
        if (key == u"save" && ProgramFileName != kUntitled) {
            saveTo(m_dialogFile);
            return;
        }
        o.title = key == u"save" ? tr("Save File") : tr("Save File As .. ");
        o.overwritePrompt = true;
        const QString path = desktop::chooseFile(dialogs(), o, desktop::kPrograms, true);
        if (path.isEmpty()) return;
        m_dialogFile = path;
        saveTo(path);
    } else if (key == u"go") {
        cmdRun_Click();
    } else if (key == u"print") {
        print();
    }
}
