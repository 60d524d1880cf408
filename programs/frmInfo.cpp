/*
 * Settings screen for values held in the controller's memory: four texts for its display, a word
 * of error enables, a switch word (inputs in the low byte, options in the high byte) and one of
 * three tables of words. Each group has Get and Set buttons, which read or write memory in pieces
 * through comm(). For each text, the bytes read and the text shown from them are kept. Sending
 * maps the characters left unchanged back to their original bytes (infoBytes), and limitText keeps
 * each text within its field as the operator types. load reads the texts, switches and errors in
 * turn. A table is read when it is chosen, and each text or table is written only after it has
 * been read.
 */
#include "programs/frmInfo.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/TextExcerpt.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// `bytes` is the field's length in the controller's memory. Each field is read as bytes / 2 words.
struct TextField {
    const char* name;
    const char* label;
    int address;
    int bytes;
};
// The index here is the same as in m_boxes, Text1 to Text4, m_counts, m_textRead and m_textShown.
// Every length is even, because fields are read and written as whole words.
const TextField kTexts[4] = {
    {"Text1", QT_TRANSLATE_NOOP("frmInfo", "Info for Screen1"), Mem::InfoText1, 60},
    {"Text2", QT_TRANSLATE_NOOP("frmInfo", "Info for Screen2"), Mem::InfoText2, 80},
    {"Text3", QT_TRANSLATE_NOOP("frmInfo", "Welcome Screen 3rd Line"), Mem::WelcomeLine3, 20},
    {"Text4", QT_TRANSLATE_NOOP("frmInfo", "Welcome Screen 4th Half line"), Mem::WelcomeLine4, 10}};

// `bit` is the position in the memory word, and also the index of the switch in the array it is
// stored in.
struct SwitchLabel {
    int bit;
    const char* label;
};
// Bits 8 to 11 have no switch here, so setErrors always writes them as 0.
const SwitchLabel kErrorSwitches[] = {{0, QT_TRANSLATE_NOOP("frmInfo", "Diode Temp Warning")},
                                      {1, QT_TRANSLATE_NOOP("frmInfo", "Chiller Temp Warning")},
                                      {2, QT_TRANSLATE_NOOP("frmInfo", "SHG Temp Warning")},
                                      {3, QT_TRANSLATE_NOOP("frmInfo", "THG Temp Warning")},
                                      {4, QT_TRANSLATE_NOOP("frmInfo", "4HG Temp Warning")},
                                      {5, QT_TRANSLATE_NOOP("frmInfo", "5HG Temp Warning")},
                                      {6, QT_TRANSLATE_NOOP("frmInfo", "QSW Temp Warning")},
                                      {7, QT_TRANSLATE_NOOP("frmInfo", "Laser Crys Temp Warning")},
                                      {12, QT_TRANSLATE_NOOP("frmInfo", "Wet # 2")},
                                      {13, QT_TRANSLATE_NOOP("frmInfo", "Flow # 2")},
                                      {14, QT_TRANSLATE_NOOP("frmInfo", "Wet # 1")},
                                      {15, QT_TRANSLATE_NOOP("frmInfo", "Flow # 1")}};
// These bits sit in the low byte of the switch word.
const SwitchLabel kRiseSwitches[] = {{0, QT_TRANSLATE_NOOP("frmInfo", "External Sync")},
                                     {1, QT_TRANSLATE_NOOP("frmInfo", "External Gate")},
                                     {2, QT_TRANSLATE_NOOP("frmInfo", "External Frequency")}};
// These bits sit in the high byte of the switch word. Bits 3 and 4 have no switch, so setSwitches
// writes them as 0.
const SwitchLabel kOptionSwitches[] = {{0, QT_TRANSLATE_NOOP("frmInfo", "Power Attenuator Table")},
                                       {1, QT_TRANSLATE_NOOP("frmInfo", "Error Alarm Volume")},
                                       {2, QT_TRANSLATE_NOOP("frmInfo", "Initial Q-SW Status")},
                                       {5, QT_TRANSLATE_NOOP("frmInfo", "Interlock Latching")},
                                       {6, QT_TRANSLATE_NOOP("frmInfo", "THG Temperature")},
                                       {7, QT_TRANSLATE_NOOP("frmInfo", "Diode Temperature")}};

// A table of `entries` words starting at `start`. A cell shows its word divided by `scale`, and a
// value written is multiplied by it.
struct TableChoice {
    int start, entries, scale;
    const char* entryLabel;
    const char* setText;
    const char* getText;
};
// Table option n (1 to 3) uses entry n - 1.
const TableChoice kTables[3] = {
    {Mem::PivTable, 100, 1, QT_TRANSLATE_NOOP("frmInfo", "PIV Entry"),
     QT_TRANSLATE_NOOP("frmInfo", "Set PIV Table"), QT_TRANSLATE_NOOP("frmInfo", "Get PIV Table")},
    {Mem::CrystalHours, 36, 10, QT_TRANSLATE_NOOP("frmInfo", "CrysPos Hr"),
     QT_TRANSLATE_NOOP("frmInfo", "Set CrysPos Hr"), QT_TRANSLATE_NOOP("frmInfo", "Get CrysPos Hr")},
    {Mem::BeamHours, 10, 10, QT_TRANSLATE_NOOP("frmInfo", "BeamSep Hr"),
     QT_TRANSLATE_NOOP("frmInfo", "Set BeamSep Hr"), QT_TRANSLATE_NOOP("frmInfo", "Get BeamSep Hr")}};

// Uses the "frmInfo" context, the same as the QT_TRANSLATE_NOOP markers.
QString shown(const char* text) {
    return QCoreApplication::translate("frmInfo", text);
}

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setMinimumSize(64, 28);
    return b;
}

// A text box for a field of the controller's display. Spaces show as dots: the
// padding that fills the field is seen, not taken for room.
QPlainTextEdit* textBox(QWidget* parent, const char* name, int limit) {
    // The box's height is fixed at one display line per 20 bytes, so a 60-byte field gets 3 lines
    // and a 10-byte field gets 1.
    auto* t = named(new QPlainTextEdit(parent), name);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The display shows no tab character: Tab moves on to the next control.
    t->setTabChangesFocus(true);
    QTextOption option = t->document()->defaultTextOption();
    option.setFlags(option.flags() | QTextOption::ShowTabsAndSpaces);
    t->document()->setDefaultTextOption(option);
    // The controller's display takes 20 characters a line: show every line of the text.
    const int lines = qMax(1, (limit + 19) / 20);
    // The height covers the lines plus the document margin and the frame on both sides, with 2 px
    // to spare.
    t->setFixedHeight(t->fontMetrics().lineSpacing() * lines + 2 * int(t->document()->documentMargin()) +
                      2 * t->frameWidth() + 2);
    return t;
}

// The name on two lines, broken at the space that leaves the longer line
// shortest, when on one line it is wider than room; as it is otherwise.
QString brokenWhenWide(const QString& name, const QFontMetrics& fm, int room) {
    // Each space is tried as the break, and the break whose wider half is narrowest is kept. If no
    // break is narrower than the whole name, or the name has no space, it comes back unchanged.
    if (fm.horizontalAdvance(name) <= room) return name;
    QString best = name;
    int bestWidth = fm.horizontalAdvance(name);
    for (int i = name.indexOf(u' '); i >= 0; i = name.indexOf(u' ', i + 1)) {
        const int w = qMax(fm.horizontalAdvance(name.left(i)), fm.horizontalAdvance(name.mid(i + 1)));
        if (w < bestWidth) {
            bestWidth = w;
            best = name.left(i) + u'\n' + name.mid(i + 1);
        }
    }
    return best;
}

// The line breaks a box's raw text can hold: a paragraph separator between blocks, a line
// separator, and a plain '\n'.
bool isBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
}

} // namespace

frmInfo::frmInfo(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(tr("Settings - 3 (info erren PIVtable)"));
    buildUi();
    connectControls();
}

// QWidget deletes the children only after this body has run, so their signals are cut first. A
// signal emitted while they are torn down then reaches none of this screen's slots.
frmInfo::~frmInfo() {
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void frmInfo::buildUi() {
    // Texts of the controller's display.
    auto* fraInfo = named(new QGroupBox(tr("Info Screens"), this), "fraInfo");
    auto* infoGrid = new QGridLayout(fraInfo);
    infoGrid->setContentsMargins(8, 3, 8, 4);
    // Pointers to the public members, so that each box is stored both there and in m_boxes.
    QPlainTextEdit** boxes[4] = {&Text1, &Text2, &Text3, &Text4};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = m_boxes[i] = textBox(fraInfo, kTexts[i].name, kTexts[i].bytes);
        auto* l = heading(shown(kTexts[i].label), fraInfo, "");
        l->setBuddy(*boxes[i]);
        l->setObjectName(QStringLiteral("lblText%1").arg(i + 1));
        // What the field holds as the laser will get it, padding included.
        m_counts[i] = named(new QLabel(fraInfo), "");
        m_counts[i]->setObjectName(QStringLiteral("lblCount%1").arg(i + 1));
        accessible::setReadoutName(m_counts[i], tr("Length of %1").arg(shown(kTexts[i].label)));
        infoGrid->addWidget(l, i, 0);
        infoGrid->addWidget(*boxes[i], i, 1);
        infoGrid->addWidget(m_counts[i], i, 2, Qt::AlignBottom);
        // Every edit passes through limitText, which also renews the count beside the box.
        connect(*boxes[i], &QPlainTextEdit::textChanged, this, [this, i] { limitText(i); });
        // Sets the count at once; before any read, a box counts "0 of" its field length.
        limitText(i);
    }
    cmdGetinfo = button(tr("Get"), fraInfo, "cmdGetinfo");
    cmdSend = button(tr("Send"), fraInfo, "cmdSend");
    // Four Get and three Set on one screen: a screen reader tells them apart by these.
    cmdGetinfo->setAccessibleDescription(tr("Get the display texts"));
    cmdSend->setAccessibleDescription(tr("Send the display texts"));
    auto* infoButtons = new QHBoxLayout;
    infoButtons->addStretch(1);
    infoButtons->addWidget(cmdGetinfo);
    infoButtons->addWidget(cmdSend);
    // The buttons sit in row 4, under the four text rows, across all three columns.
    infoGrid->addLayout(infoButtons, 4, 0, 1, 3);
    infoGrid->setColumnStretch(1, 1);

    // Builds one toggle and label per entry, `columns` pairs to a row. Each switch is stored in
    // `into` at its bit and named arrayName_bit. For example, entry 5 with 2 columns goes to row
    // 2, switch in column 2 and label in column 3.
    auto switchGroup = [this](QGroupBox* box, const SwitchLabel* labels, int count, QVector<CWButton*>& into,
                              const char* arrayName, int columns) {
        auto* g = new QGridLayout(box);
        g->setContentsMargins(8, 3, 8, 4);
        g->setHorizontalSpacing(12);
        // The names take no more room across than the English ones: a longer
        // translation goes on two lines, so the screen still fits 1024 x 768.
        const QFontMetrics fm(box->font());
        // The room is measured on the untranslated English labels, in the box's font.
        int room = 0;
        for (int i = 0; i < count; ++i)
            room = qMax(room, fm.horizontalAdvance(QString::fromLatin1(labels[i].label)));
        for (int i = 0; i < count; ++i) {
            auto* sw = new CWButton(CWButton::Style::Toggle, box);
            sw->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(labels[i].bit));
            sw->setOnText(tr("On"));
            sw->setOffText(tr("Off"));
            sw->setAccessibleName(shown(labels[i].label));
            into[labels[i].bit] = sw;
            auto* l = new QLabel(brokenWhenWide(shown(labels[i].label), fm, room), box);
            const int row = i / columns, col = (i % columns) * 2;
            g->addWidget(sw, row, col);
            g->addWidget(l, row, col + 1);
        }
        return g;
    };

    fraErr = named(new QGroupBox(tr("Error Enable"), this), "fraErr");
    // 12 is the size of kErrorSwitches; it fills 6 rows of 2 pairs.
    QGridLayout* errGrid = switchGroup(fraErr, kErrorSwitches, 12, m_err, "CWButton", 2);
    cmdGetErr = button(tr("Get"), fraErr, "cmdGetErr");
    cmdSetErr = button(tr("Set"), fraErr, "cmdSetErr");
    cmdGetErr->setAccessibleDescription(tr("Get the error enables"));
    cmdSetErr->setAccessibleDescription(tr("Set the error enables"));
    auto* errButtons = new QHBoxLayout;
    errButtons->addStretch(1);
    errButtons->addWidget(cmdGetErr);
    errButtons->addWidget(cmdSetErr);
    // Row 6 is the first row below the switches. It spans the 4 columns that two switch-and-label
    // pairs use.
    errGrid->addLayout(errButtons, 6, 0, 1, 4);

    fraRise = named(new QGroupBox(tr("Inputs and Options"), this), "fraRise");
    auto* riseGrid = new QGridLayout(fraRise);
    riseGrid->setContentsMargins(0, 4, 0, 2);
    auto* inputs = named(new QGroupBox(tr("Inputs"), fraRise), "fraInputs");
    switchGroup(inputs, kRiseSwitches, 3, m_rise, "CWRise", 1);
    auto* options = named(new QGroupBox(tr("Options"), fraRise), "fraOptions");
    switchGroup(options, kOptionSwitches, 6, m_options, "CWOptions", 1);
    cmdRiseGet = button(tr("Get"), fraRise, "cmdRiseGet");
    cmdRiseSet = button(tr("Set"), fraRise, "cmdRiseSet");
    cmdRiseGet->setAccessibleDescription(tr("Get the inputs and options"));
    cmdRiseSet->setAccessibleDescription(tr("Set the inputs and options"));
    riseGrid->addWidget(inputs, 0, 0);
    // The options box takes two rows, so the buttons sit under the inputs, beside the options.
    riseGrid->addWidget(options, 0, 1, 2, 1);
    auto* riseButtons = new QHBoxLayout;
    riseButtons->addStretch(1);
    riseButtons->addWidget(cmdRiseGet);
    riseButtons->addWidget(cmdRiseSet);
    riseGrid->addLayout(riseButtons, 1, 0, Qt::AlignBottom);

    // Table editor.
    auto* fraTable = named(new QGroupBox(tr("Tables"), this), "fraTable");
    // The table has no rows until one of the three table buttons is pressed.
    MSFlexGrid1 = named(new QTableWidget(0, 2, fraTable), "MSFlexGrid1");
    MSFlexGrid1->setAccessibleName(tr("Table"));
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    MSFlexGrid1->setMinimumWidth(220);
    Option1 = button(tr("PIV Table"), fraTable, "Option1");
    Option2 = button(tr("Crystal Position Hour"), fraTable, "Option2");
    Option3 = button(tr("BeamSep Position Hour"), fraTable, "Option3");
    // The exclusive group keeps exactly one table button checked once one has been pressed.
    auto* choice = new QButtonGroup(this);
    for (QPushButton* b : {Option1, Option2, Option3}) {
        b->setCheckable(true);
        choice->addButton(b);
    }
    choice->setExclusive(true);
    txtNumber = named(new QLineEdit(fraTable), "txtNumber");
    txtPIV = named(new QLineEdit(fraTable), "txtPIV");
    auto* lblNumber = named(new QLabel(tr("Number"), fraTable), "Label6");
    Label7 = named(new QLabel(tr("PIVEntry"), fraTable), "Label7");
    lblNumber->setBuddy(txtNumber);
    Label7->setBuddy(txtPIV);
    cmdNext = button(tr("Next"), fraTable, "cmdNext");
    // With autoDefault set, Enter on the focused Next button presses it.
    cmdNext->setAutoDefault(true);
    cmdPIVget = button(tr("Get"), fraTable, "cmdPIVget");
    cmdPIVset = button(tr("Set"), fraTable, "cmdPIVset");
    cmdPIVget->setAccessibleDescription(tr("Get the chosen table"));
    cmdPIVset->setAccessibleDescription(tr("Set the chosen table"));
    auto* side = new QVBoxLayout;
    side->addWidget(Option1);
    side->addWidget(Option2);
    side->addWidget(Option3);
    side->addSpacing(12);
    side->addWidget(lblNumber);
    side->addWidget(txtNumber);
    side->addWidget(Label7);
    side->addWidget(txtPIV);
    side->addWidget(cmdNext);
    side->addStretch(1);
    side->addWidget(cmdPIVget);
    side->addWidget(cmdPIVset);
    auto* tableRow = new QHBoxLayout(fraTable);
    tableRow->setContentsMargins(8, 3, 8, 4);
    tableRow->addWidget(MSFlexGrid1, 1);
    tableRow->addLayout(side);

    // Two columns that fit a 1024 x 768 display: texts and warnings; inputs and tables.
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(fraInfo);
    leftColumn->addWidget(fraErr);
    leftColumn->addStretch(1);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(fraRise);
    rightColumn->addWidget(fraTable, 1);
    auto* outer = new QHBoxLayout(this);
    // Compact, so the screen fits what a 1024 x 768 desktop leaves it.
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    outer->addLayout(leftColumn, 1);
    outer->addLayout(rightColumn, 1);

    theme::setStyle(this, PanelStyleSheet() + QStringLiteral(R"(
QGroupBox {
    background: @panel;
    border: 1px solid @panelBorder;
    border-radius: 6px;
    margin-top: 10px;
    font-weight: bold;
    color: @heading;
}
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
QGroupBox QLabel { font-weight: normal; color: @text; }
QPushButton:checked { background: @accent; color: @accentText; }
)"));
}

// The Get and Set buttons run their coroutines through handle. GetTable is a plain method that
// does the same for readTable.
void frmInfo::connectControls() {
    connect(cmdGetinfo, &QPushButton::clicked, this, [this] { handle(&frmInfo::getTexts); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { handle(&frmInfo::sendTexts); });
    connect(cmdGetErr, &QPushButton::clicked, this, [this] { handle(&frmInfo::getErrors); });
    connect(cmdSetErr, &QPushButton::clicked, this, [this] { handle(&frmInfo::setErrors); });
    connect(cmdRiseGet, &QPushButton::clicked, this, [this] { handle(&frmInfo::getSwitches); });
    connect(cmdRiseSet, &QPushButton::clicked, this, [this] { handle(&frmInfo::setSwitches); });
    connect(Option1, &QPushButton::clicked, this, [this] { chooseTable(1); });
    connect(Option2, &QPushButton::clicked, this, [this] { chooseTable(2); });
    connect(Option3, &QPushButton::clicked, this, [this] { chooseTable(3); });
    connect(cmdPIVget, &QPushButton::clicked, this, &frmInfo::GetTable);
    connect(cmdPIVset, &QPushButton::clicked, this, [this] { handle(&frmInfo::writeTable); });
    connect(cmdNext, &QPushButton::clicked, this, &frmInfo::cmdNext_Click);
    // Each edit of the value box goes straight into the grid row being edited.
    connect(txtPIV, &QLineEdit::textChanged, this, &frmInfo::txtPIV_Change);
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, &frmInfo::grid_DblClick);
}

// Only the texts, switches and errors are read here. The table stays empty until one is chosen.
void frmInfo::load() {
    MSFlexGrid1->setHorizontalHeaderLabels({tr("Number"), tr("PIVEntry")});
    m_currentRow = 1;
    txtNumber->setText(QStringLiteral("1"));
    handle(&frmInfo::loadAsync);
}

// The three reads run one after another. A read that fails leaves its controls as they were, and
// the next read still runs.
QCoro::Task<> frmInfo::loadAsync() {
    co_await getTexts();
    co_await getSwitches();
    co_await getErrors();
}

// Reads in pieces of at most Mem::MaxReadWords words. The address advances 2 per word, and each
// word gives two bytes, high byte first: 0x4142 gives 0x41 then 0x42. Any failed piece gives
// nullopt, never part of the text.
QCoro::Task<std::optional<QByteArray>> frmInfo::readText(int address, int words) {
    QByteArray bytes;
    while (words > 0) {
        const int k = std::min(Mem::MaxReadWords, words);
        const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(address, k);
        if (!r) co_return std::nullopt;
        for (int i = 0; i < k; ++i) {
            const int w = int((*r)[i]);
            bytes += char(w / 256);
            bytes += char(w % 256);
        }
        words -= k;
        address += 2 * k;
    }
    co_return bytes;
}

QCoro::Task<QString> frmInfo::getinfo(int address, int words) {
    const std::optional<QByteArray> read = co_await readText(address, words);
    // One character per byte, whatever the byte.
    co_return QString::fromLatin1(read.value_or(QByteArray()));
}

// Each word packs two bytes, the first as the high byte: the inverse of readText. A piece holds at
// most Mem::MaxWriteWords words, and the last piece takes what remains.
QCoro::Task<bool> frmInfo::sendBytes(QByteArray bytes, int address) {
    int left = int(bytes.size());
    int at = 0;
    while (left > 0) {
        const int k = left > 2 * Mem::MaxWriteWords ? Mem::MaxWriteWords : left / 2;
        QVector<qint64> words;
        for (int i = 0; i < k; ++i, at += 2)
            words << qint64(uchar(bytes.at(at))) * 256 + uchar(bytes.at(at + 1));
        // A refused piece would leave the controller's text half old, half new.
        const bool ok = co_await comm().writeMemoryAsync(address, words);
        if (!ok) co_return false;
        address += 2 * k;
        left -= 2 * k;
    }
    co_return true;
}

QCoro::Task<bool> frmInfo::sendinfo(QString text, int address, int bytes) {
    // The text is padded with spaces to the field's length before it is converted to Latin-1
    // bytes.
    const bool ok = co_await sendBytes(text.leftJustified(bytes, QLatin1Char(' ')).toLatin1(), address);
    co_return ok;
}

namespace {

// The text of a box as the operator sees it, no-break spaces and line breaks included.
QString boxText(const QPlainTextEdit* box) {
    return box->document()->toRawText();
}

// Where each character of the text shown after a read starts in the bytes read
// (one entry more for the end), or nothing when the two do not line up.
std::optional<QList<qsizetype>> byteStarts(const QString& shown, const QByteArray& read) {
    // For example, shown "AB", a break, "C" against read "AB\r\nC" gives starts 0, 1, 2, 4 and the
    // end 5: the break took two bytes.
    QList<qsizetype> starts;
    starts.reserve(shown.size() + 1);
    qsizetype b = 0;
    for (const QChar c : shown) {
        // A text shown longer than the bytes read cannot line up with them.
        if (b >= read.size()) return std::nullopt;
        starts << b;
        if (isBreak(c)) {
            if (read.at(b) != '\r' && read.at(b) != '\n') return std::nullopt;
            b += read.mid(b, 2) == "\r\n" ? 2 : 1;
        } else {
            if (c.unicode() != uchar(read.at(b))) return std::nullopt;
            ++b;
        }
    }
    // Bytes left over after the last character also mean the two do not line up.
    if (b != read.size()) return std::nullopt;
    starts << b;
    return starts;
}

// The box's text as the controller's bytes. Every character kept from the
// text read goes back as the bytes it was read from (a no-break space, each
// line break in its own style); what the operator typed goes as its code, a
// line break as the first break read (CR LF when there is none).
QByteArray infoBytes(const QString& now, const QString& shown, const QByteArray& read) {
    // The break used for typed text follows the first break in the bytes read: CR LF or a lone CR
    // when a CR comes first, otherwise LF. For example, "A\nB\r\n" gives LF.
    QByteArray lineBreak = "\r\n";
    if (const qsizetype k = read.indexOf('\n'), r = read.indexOf('\r'); k >= 0 || r >= 0)
        lineBreak = r >= 0 && (k < 0 || r < k) ? (read.mid(r, 2) == "\r\n" ? "\r\n" : "\r") : "\n";
    // A typed character goes as the low byte of its code, and a break as lineBreak.
    auto typed = [&](QChar c) { return isBreak(c) ? lineBreak : QByteArray(1, char(c.unicode())); };
    // Far more than any field holds (a long paste): nothing to keep, it is cut back anyway.
    const auto starts = now.size() > 4 * 1024 ? std::nullopt : byteStarts(shown, read);
    QByteArray out;
    // If the texts cannot be lined up, every character goes as typed.
    if (!starts) {
        for (const QChar c : now)
            out += typed(c);
        return out;
    }
    // The characters kept: the longest common subsequence of the two texts (a field is short).
    const qsizetype n = shown.size(), m = now.size();
    // at(i, j) is the length of the longest common subsequence of shown from i and now from j,
    // filled from the ends back. Memory grows with the product of the two lengths, which the 4 KiB
    // cut above keeps bounded.
    QList<int> len((n + 1) * (m + 1), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return len[i * (m + 1) + j]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = shown.at(i) == now.at(j) ? at(i + 1, j + 1) + 1 : qMax(at(i + 1, j), at(i, j + 1));
    // A match copies that character's original bytes. On a tie, a shown character is dropped
    // before a typed one is emitted. For example, "ABC" edited to "AXC" gives A's bytes, then 'X'
    // as typed, then C's bytes.
    qsizetype i = 0, j = 0;
    while (j < m) {
        if (i < n && shown.at(i) == now.at(j)) {
            out += read.mid((*starts)[i], (*starts)[i + 1] - (*starts)[i]);
            ++i, ++j;
        } else if (i < n && at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            out += typed(now.at(j++));
        }
    }
    return out;
}

} // namespace

// Before any read, every character counts as typed, and a break counts as CR LF.
QByteArray frmInfo::textBytes(int i) const {
    return m_textRead[i] ? infoBytes(boxText(m_boxes[i]), m_textShown[i], *m_textRead[i])
                         : infoBytes(boxText(m_boxes[i]), QString(), QByteArray());
}

// The count uses the bytes the text would be sent as, so a break may count 2.
void frmInfo::limitText(int i) {
    QPlainTextEdit* box = m_boxes[i];
    const int limit = kTexts[i].bytes;
    qsizetype n = textBytes(i).size();
    if (n > limit) {
        // Taken back in place, so that what stays keeps its characters and the cursor its place:
        // first the padding after the cursor, then what was just typed before it. A long paste
        // goes in one piece, the last few characters one by one (a line break may fill two bytes).
        const QSignalBlocker block(box);
        QTextDocument* doc = box->document();
        QTextCursor cursor = box->textCursor();
        while (n > limit) {
            const qsizetype excess = n - limit;
            // An excess over 16 is taken mostly in one step: 100 too many removes 84, then the
            // last 16 go one by one.
            const int take = int(excess > 16 ? excess - 16 : 1);
            QTextCursor end(doc);
            end.movePosition(QTextCursor::End);
            int spaces = 0;
            // Only spaces at the very end, after the cursor, count as padding that can go.
            while (spaces < take && end.position() - spaces > cursor.position() &&
                   doc->characterAt(end.position() - spaces - 1) == u' ')
                ++spaces;
            if (spaces > 0) {
                end.setPosition(end.position() - spaces, QTextCursor::KeepAnchor);
                end.removeSelectedText();
            } else if (cursor.position() > 0) {
                cursor.setPosition(cursor.position() - qMin(take, cursor.position()),
                                   QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else {
                break;
            }
            n = textBytes(i).size();
        }
        // Puts the cursor back at its place after the removals.
        box->setTextCursor(cursor);
    }
    // Shown as the bytes the text would be sent as, against the field's length.
    m_counts[i]->setText(tr("%1 of %2").arg(n).arg(limit));
}

QCoro::Task<> frmInfo::getTexts() {
    for (int i = 0; i < 4; ++i) {
        // A failed read stores nullopt and leaves the box empty; sendTexts then refuses this
        // field.
        m_textRead[i] = co_await readText(kTexts[i].address, kTexts[i].bytes / 2);
        {
            // Counted once it is known as shown, against the bytes it came from.
            const QSignalBlocker block(m_boxes[i]);
            // Signals are blocked here, so limitText does not count against the previous text.
            m_boxes[i]->setPlainText(QString::fromLatin1(m_textRead[i].value_or(QByteArray())));
        }
        // The text is recorded as the box holds it, with Qt's own line breaks, so an unchanged
        // text later compares equal and counts exactly the bytes read.
        m_textShown[i] = boxText(m_boxes[i]);
        limitText(i);
    }
}

// All four texts are checked and converted first; only then are they sent, one field after
// another.
QCoro::Task<> frmInfo::sendTexts() {
    QPlainTextEdit* boxes[4] = {Text1, Text2, Text3, Text4};
    QByteArray out[4];
    // Every text is checked before the first piece goes out.
    for (int i = 0; i < 4; ++i) {
        const QString label = shown(kTexts[i].label);
        // Sending a text never read would write spaces over the laser's own.
        if (!m_textRead[i]) {
            dialogs().message(tr("%1: the text has not been read from the laser. Press \"%2\" first. Nothing "
                                 "was sent.")
                                  .arg(label, cmdGetinfo->text()),
                              tr("Error !"), MsgIcon::Warning);
            co_return;
        }
        const QString t = boxText(boxes[i]);
        // An unchanged text goes back as the bytes read, line breaks and all.
        if (t == m_textShown[i]) {
            out[i] = *m_textRead[i];
            continue;
        }
        for (qsizetype k = 0; k < t.size(); ++k) {
            // Any code above 255 has no Latin-1 byte. The two separators are let through because
            // they go out as line breaks.
            if (t.at(k).unicode() > 255 && t.at(k) != QChar::ParagraphSeparator &&
                t.at(k) != QChar::LineSeparator) {
                dialogs().message(tr("%1: the character \"%2\" cannot be shown on the laser's display. "
                                     "Nothing was sent.")
                                      .arg(label, t.at(k)),
                                  tr("Error !"), MsgIcon::Warning);
                co_return;
            }
        }
        out[i] = textBytes(i);
        if (out[i].size() > kTexts[i].bytes) {
            dialogs().message(
                tr("%1: at most %2 characters. Nothing was sent.").arg(label).arg(kTexts[i].bytes),
                tr("Error !"), MsgIcon::Warning);
            co_return;
        }
        // Padded with spaces to the field's full length, so the old text leaves nothing behind it.
        out[i] = out[i].leftJustified(kTexts[i].bytes, ' ');
    }
    for (int i = 0; i < 4; ++i) {
        const bool sent = co_await sendBytes(out[i], kTexts[i].address);
        // A failure stops the send, and the fields before it have already been written.
        if (!sent) {
            dialogs().message(tr("Sending \"%1\" stopped at a failed piece; the laser's text may be "
                                 "incomplete. Please Retry")
                                  .arg(shown(kTexts[i].label)),
                              tr("Error !"), MsgIcon::Warning);
            co_return;
        }
    }
}

// Each switch takes its bit of the single word read. A failed read leaves every switch as it was.
QCoro::Task<> frmInfo::getErrors() {
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::ErrorEnable, 1);
    if (!r) co_return;
    const qint64 w = qint64((*r)[0]);
    for (const SwitchLabel& s : kErrorSwitches)
        m_err[s.bit]->setValue(BitOf(w, s.bit));
}

// The word is built from the switches alone; the bits without a switch are written as 0.
QCoro::Task<> frmInfo::setErrors() {
    qint64 w = 0;
    for (const SwitchLabel& s : kErrorSwitches)
        if (m_err[s.bit]->value()) w |= qint64(1) << s.bit;
    QVector<qint64> words;
    words << w;
    co_await comm().writeMemoryAsync(Mem::ErrorEnable, words);
}

// Inputs come from the low byte and options from the high byte. For example, 0x2105 turns on
// External Sync and External Frequency, then Power Attenuator Table and Interlock Latching.
QCoro::Task<> frmInfo::getSwitches() {
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::SwitchWord, 1);
    if (!r) co_return;
    const qint64 w = qint64((*r)[0]);
    for (const SwitchLabel& s : kRiseSwitches)
        m_rise[s.bit]->setValue(BitOf(w % 256, s.bit));
    for (const SwitchLabel& s : kOptionSwitches)
        m_options[s.bit]->setValue(BitOf(w / 256, s.bit));
}

// The inverse of getSwitches: the options go into the high byte and the inputs into the low byte.
QCoro::Task<> frmInfo::setSwitches() {
    qint64 high = 0, low = 0;
    for (const SwitchLabel& s : kRiseSwitches)
        if (m_rise[s.bit]->value()) low |= qint64(1) << s.bit;
    for (const SwitchLabel& s : kOptionSwitches)
        if (m_options[s.bit]->value()) high |= qint64(1) << s.bit;
    QVector<qint64> words;
    words << high * 256 + low;
    co_await comm().writeMemoryAsync(Mem::SwitchWord, words);
}

// `option` is 1 to 3, matching the three buttons. The grid gets one row per entry and is read at
// once.
void frmInfo::chooseTable(int option) {
    const TableChoice& t = kTables[option - 1];
    m_option = option;
    // The previous table's cells must not stand under the new name.
    m_tableRead = false;
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setRowCount(t.entries);
    Label7->setText(shown(t.entryLabel));
    cmdPIVset->setText(shown(t.setText));
    cmdPIVget->setText(shown(t.getText));
    GetTable();
}

void frmInfo::GetTable() {
    handle(&frmInfo::readTable);
}

QCoro::Task<> frmInfo::readTable() {
    // m_option is 0 until a table has been chosen.
    if (m_option == 0) co_return;
    const TableChoice& t = kTables[m_option - 1];
    int row = 0;
    int address = t.start;
    int left = t.entries;
    // Cleared first, so a read that stops partway leaves the table marked as unread; the rows
    // already filled stay in the grid.
    m_tableRead = false;
    while (left > 0) {
        const int k = std::min(Mem::MaxReadWords, left);
        const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(address, k);
        if (!r) co_return;
        for (int i = 0; i < k; ++i, ++row) {
            MSFlexGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
            MSFlexGrid1->setItem(row, 1, new QTableWidgetItem(PlainDecimal((*r)[i] / t.scale)));
        }
        // The address advances 2 per word.
        address += 2 * k;
        left -= k;
    }
    m_tableRead = true;
}

QCoro::Task<> frmInfo::writeTable() {
    if (m_option == 0) co_return;
    const TableChoice& t = kTables[m_option - 1];
    // A table that is not completely read cannot be written.
    if (!m_tableRead) {
        dialogs().message(
            tr("The table has not been read completely. Press \"%1\" first; nothing was written.")
                .arg(cmdPIVget->text()),
            tr("Error !"), MsgIcon::Warning);
        co_return;
    }
    // The whole table is checked before the first block goes out.
    QVector<qint64> words;
    for (int row = 0; row < t.entries; ++row) {
        const QTableWidgetItem* cell = MSFlexGrid1->item(row, 1);
        const QString text = cell ? cell->text() : QString();
        // The value is scaled back to the word and rounded half to even. With scale 10, the
        // largest entry that fits is 6553.5, as the message says.
        const qint64 w = RoundHalfEven(LeadingNumber(text) * t.scale);
        // An emptied cell is 0 (an hour counter cleared); a mistyped one is no value of 0.
        const bool typo = !text.trimmed().isEmpty() && !HoldsNumber(text);
        // A cell with text that holds no number is refused, and so is a word outside 0 to 65535.
        if (typo || w < 0 || w > 65535) {
            dialogs().message(tr("%1 %2 (%3) does not fit the table: it must lie between 0 and %4. Nothing "
                                 "was written.")
                                  .arg(Label7->text())
                                  .arg(row + 1)
                                  .arg(Excerpt(text), PlainDecimal(65535.0 / t.scale)),
                              tr("Error !"), MsgIcon::Warning);
            co_return;
        }
        words << w;
    }
    int address = t.start;
    // Written in pieces; the last piece takes what remains. A failed piece stops the write after
    // the pieces before it have been written.
    for (qsizetype at = 0; at < words.size();) {
        const qsizetype left = words.size() - at;
        const qsizetype k = left > 13 ? Mem::MaxWriteWords : left;
        const bool ok = co_await comm().writeMemoryAsync(address, words.mid(at, k));
        if (!ok) {
            dialogs().message(tr("Error Occured.. Please Retry"), QString::fromLatin1(kAppTitle),
                              MsgIcon::Warning);
            co_return;
        }
        address += 2 * int(k);
        at += k;
    }
}

void frmInfo::cmdNext_Click() {
    // There is no upper bound here. Past the last row, txtPIV_Change writes nothing.
    ++m_currentRow;
    txtNumber->setText(QString::number(m_currentRow));
    {
        // Emptied for the next entry, not written into the row: a row passed
        // over keeps its value.
        const QSignalBlocker block(txtPIV);
        txtPIV->clear();
    }
    txtPIV->setFocus();
}

void frmInfo::txtPIV_Change() {
    // Rows beyond the table are ignored, so edits there change nothing.
    if (m_currentRow < 1 || m_currentRow > MSFlexGrid1->rowCount()) return;
    // Both the row number and the value are written into row m_currentRow - 1.
    MSFlexGrid1->setItem(m_currentRow - 1, 0, new QTableWidgetItem(txtNumber->text()));
    MSFlexGrid1->setItem(m_currentRow - 1, 1, new QTableWidgetItem(txtPIV->text()));
}

void frmInfo::grid_DblClick() {
    const int row = MSFlexGrid1->currentRow();
    // -1 means no row is current.
    if (row < 0) return;
    m_currentRow = row + 1;
    const QTableWidgetItem* number = MSFlexGrid1->item(row, 0);
    const QTableWidgetItem* value = MSFlexGrid1->item(row, 1);
    txtNumber->setText(number ? number->text() : QString());
    // Setting the value box calls txtPIV_Change, which writes the same number and value back into
    // the row.
    txtPIV->setText(value ? value->text() : QString());
    txtPIV->setFocus();
}
