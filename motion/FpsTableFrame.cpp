/*
 * Builds the FPS Table panel and runs its exchanges with the controller. Eight exclusive frequency
 * buttons choose the active stored set. The checkboxes beside them mirror the low byte of the
 * offered-frequencies word. Ten boxes show a set's five words as high and low byte pairs. Each
 * button click becomes a coroutine handed to the screen's link through run() or Frequency_Click().
 * showWords() and boxWords() convert between words and boxes, so each set sent to the controller
 * is taken from the boxes. m_frequency records the frequency last selected, and m_offeredRead
 * records whether the checkboxes reflect a successful read.
 */
#include "motion/FpsTableFrame.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/ScreenHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FpsTableFrame::FpsTableFrame(ScreenBase& screen, QWidget* parent)
    : QGroupBox(tr("FPS Table"), parent), m_screen(screen) {
    setObjectName(QStringLiteral("FrameFPS"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 14, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    // Button ids run 1..8, one above the array index, so the id that reaches Frequency_Click() is
    // the frequency number the controller stores as its selection. Row i + 1 leaves row 0 for the
    // label.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(tr("Freq. %1").arg(i + 1), this);
        b->setObjectName(QStringLiteral("Frequency%1").arg(i + 1));
        b->setCheckable(true);
        b->setToolTip(tr("Frequency"));
        b->setMinimumSize(74, 26);
        m_group->addButton(b, i + 1);
        Frequency[i] = b;
        auto* c = new QCheckBox(this);
        c->setObjectName(QStringLiteral("CheckFreq_%1").arg(i));
        c->setToolTip(tr("Offered to operators"));
        c->setAccessibleName(tr("Freq. %1 offered to operators").arg(i + 1));
        CheckFreq[i] = c;
        grid->addWidget(b, i + 1, 0);
        grid->addWidget(c, i + 1, 1);
    }
    CmdFreqSet = named(new QPushButton(tr("Set Selection"), this), "CmdFreqSet");
    CmdFreqGet = named(new QPushButton(tr("Get Selection"), this), "CmdFreqGet");
    grid->addWidget(CmdFreqSet, 9, 0, 1, 2);
    grid->addWidget(CmdFreqGet, 10, 0, 1, 2);

    Label16 = named(new QLabel(tr("FPS Table"), this), "Label16");
    Label16->setAlignment(Qt::AlignCenter);
    grid->addWidget(Label16, 0, 3);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(3);
    for (int k = 0; k < 10; ++k) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text9_%1").arg(k));
        e->setFixedWidth(70);
        e->setAlignment(Qt::AlignRight);
        e->setAccessibleName(tr("FPS Table value %1").arg(k + 1));
        Text9[k] = e;
        boxes->addWidget(e);
    }
    // The boxes fill column 3 across rows 1 to 8, beside the buttons. Column 2 is only a 10-pixel
    // gap, and column 4 takes any spare width.
    grid->addLayout(boxes, 1, 3, 8, 1);
    cmdsend = named(new QPushButton(tr("Send FPSTable"), this), "cmdsend");
    cmdgetFPS = named(new QPushButton(tr("Get FPSTable"), this), "cmdgetFPS");
    grid->addWidget(cmdsend, 9, 3);
    grid->addWidget(cmdgetFPS, 10, 3);
    grid->setColumnMinimumWidth(2, 10);
    grid->setColumnStretch(4, 1);

    // An option's click runs when it becomes selected, by the operator or from
    // code; clicking the selected one again does nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) Frequency_Click(id);
    });
    connect(CmdFreqSet, &QPushButton::clicked, this, &FpsTableFrame::CmdFreqSet_Click);
    connect(CmdFreqGet, &QPushButton::clicked, this, &FpsTableFrame::CmdFreqGet_Click);
    connect(cmdsend, &QPushButton::clicked, this, &FpsTableFrame::cmdsend_Click);
    connect(cmdgetFPS, &QPushButton::clicked, this, &FpsTableFrame::cmdgetFPS_Click);
}

// Wraps a no-argument coroutine method in a lambda so the screen's link starts it as one of the
// screen's handlers. Frequency_Click() builds its own lambda because it must carry n.
void FpsTableFrame::run(QCoro::Task<> (FpsTableFrame::*fn)()) {
    m_screen.comm().run(&m_screen, [this, fn] { return (this->*fn)(); });
}

// Splits each of the first five words across adjacent boxes: word 1234 shows 4 in box 2k and 210
// in box 2k + 1. words must hold at least five entries.
void FpsTableFrame::showWords(const QVector<qint64>& words) {
    for (int k = 0; k < 5; ++k) {
        Text9[2 * k]->setText(QString::number(words.at(k) / 256));
        Text9[2 * k + 1]->setText(QString::number(words.at(k) % 256));
    }
}

std::optional<QVector<qint64>> FpsTableFrame::boxWords() {
    QVector<qint64> words;
    // All ten boxes are checked for a number run on into text before any range check, so such an
    // entry gets its own message even when an earlier pair is out of range.
    for (const QLineEdit* box : Text9)
        if (StrictNumberKind(box->text()) == LeadingKind::RunOn) {
            m_screen.dialogs().message(NotANumberMessage(tr("FPS Table value"), box->text()),
                                       QString::fromLatin1(kAppTitle), MsgIcon::Warning);
            return std::nullopt;
        }
    for (int k = 0; k < 5; ++k) {
        // The rounded value is what the range check sees and what gets joined, so a fraction never
        // reaches the controller.
        const qint64 hi = RoundHalfEven(LeadingNumber(Text9[2 * k]->text()));
        const qint64 lo = RoundHalfEven(LeadingNumber(Text9[2 * k + 1]->text()));
        // An empty or mistyped box is no byte 0.
        if (!HoldsNumber(Text9[2 * k]->text()) || !HoldsNumber(Text9[2 * k + 1]->text()) || hi < 0 ||
            hi > 255 || lo < 0 || lo > 255) {
            m_screen.dialogs().message(tr("Each FPS Table value must be from 0 to 255 "),
                                       QString::fromLatin1(kAppTitle), MsgIcon::Warning);
            return std::nullopt;
        }
        // The inverse of showWords(): 4 and 210 give 4 * 256 + 210 = 1234.
        words.append(hi * 256 + lo);
    }
    return words;
}

void FpsTableFrame::Frequency_Click(int n) {
    m_screen.comm().run(&m_screen, [this, n] { return frequencyAsync(n); });
}

void FpsTableFrame::cmdgetFPS_Click() {
    run(&FpsTableFrame::cmdgetFPSAsync);
}

void FpsTableFrame::cmdsend_Click() {
    run(&FpsTableFrame::cmdsendAsync);
}

void FpsTableFrame::CmdFreqGet_Click() {
    run(&FpsTableFrame::CmdFreqGetAsync);
}

void FpsTableFrame::CmdFreqSet_Click() {
    run(&FpsTableFrame::CmdFreqSetAsync);
}

QCoro::Task<> FpsTableFrame::frequencyAsync(int n) {
    // m_frequency changes only after the selection write has been awaited, so FrequencySelect()
    // then loads the set of the button just pressed.
    co_await m_screen.comm().writeMemory(Mem::FpsSelected, n);
    m_frequency = n;
    co_await FrequencySelect();
}

QCoro::Task<> FpsTableFrame::FrequencySelect() {
    // Also covers 0, the value before any frequency has been selected.
    if (m_frequency < 1 || m_frequency > 8) co_return;
    const std::optional<ReplyTable> set =
        co_await m_screen.comm().readMemoryAsync(Mem::FpsSetAddress(m_frequency), 5);
    if (!set) co_return;
    QVector<qint64> words5;
    for (int k = 0; k < 5; ++k)
        words5.append(qint64((*set)[k]));
    // The set makes a round trip through the boxes and boxWords(), so the working set loaded next
    // is exactly what the boxes show. A stored word above 65535 gives a high byte over 255, which
    // brings up the message and loads nothing.
    showWords(words5);
    const auto words = boxWords();
    if (!words) co_return;
    co_await m_screen.comm().setCommandAsync(Cmd::LoadFpsSet, *words);
}

QCoro::Task<> FpsTableFrame::cmdgetFPSAsync() {
    const std::optional<int> selected = co_await m_screen.comm().readMemoryWordAsync(Mem::FpsSelected);
    if (!selected) co_return;
    // Selecting another button loads its set, as the operator's click would.
    if (*selected >= 1 && *selected <= 8) Frequency[*selected - 1]->setChecked(true);
    // The boxes are then filled from the controller's working set, not from the stored set of the
    // selected frequency. A selection outside 1..8 checks no button.
    const std::optional<ReplyTable> working = co_await m_screen.comm().ask(Cmd::ReadFpsSet, 5);
    if (!working) co_return;
    showWords(QVector<qint64>{qint64((*working)[0]), qint64((*working)[1]), qint64((*working)[2]),
                              qint64((*working)[3]), qint64((*working)[4])});
}

QCoro::Task<> FpsTableFrame::cmdsendAsync() {
    // Refused before anything is sent.
    const auto words = boxWords();
    if (!words) co_return;
    // The target set is taken from the controller's selection, not from m_frequency.
    const std::optional<int> selected = co_await m_screen.comm().readMemoryWordAsync(Mem::FpsSelected);
    if (!selected) co_return;
    // Stored whatever the acknowledgement of the working set said.
    co_await m_screen.comm().setCommandAsync(Cmd::LoadFpsSet, *words);
    // A selection outside 1..8 has no set to store into.
    if (*selected >= 1 && *selected <= 8)
        co_await m_screen.comm().writeMemoryAsync(Mem::FpsSetAddress(*selected), *words);
}

QCoro::Task<> FpsTableFrame::CmdFreqGetAsync() {
    // Cleared before the read, so a failed read leaves CmdFreqSetAsync() reading again instead of
    // writing checkboxes that were never filled.
    m_offeredRead = false;
    const std::optional<int> offered = co_await m_screen.comm().readMemoryWordAsync(Mem::FpsOffered);
    if (!offered) co_return;
    for (int i = 0; i < 8; ++i)
        CheckFreq[i]->setChecked(BitOf(*offered % 256, i));
    m_offeredRead = true;
}

QCoro::Task<> FpsTableFrame::CmdFreqSetAsync() {
    // Boxes never read would offer operators no frequency at all: read them first.
    if (!m_offeredRead) {
        co_await CmdFreqGetAsync();
        // Only a successful read brings up the warning. Either way nothing is written on this
        // press, so the operator sees the controller's offer before pressing again.
        if (m_offeredRead)
            m_screen.dialogs().message(tr("The offered frequencies had not been read. They now show "
                                          "the controller's selection: change it and press Set "
                                          "Selection again."),
                                       QString::fromLatin1(kAppTitle), MsgIcon::Warning);
        co_return;
    }
    int byte = 0;
    for (int i = 0; i < 8; ++i)
        if (CheckFreq[i]->isChecked()) byte |= 1 << i;
    // The high byte of the word is not ours: it goes back as the controller has it.
    const std::optional<int> word = co_await m_screen.comm().readMemoryWordAsync(Mem::FpsOffered);
    if (!word) co_return;
    // Example: checkboxes 0 and 2 give byte 5. A controller word of 786 keeps 786 / 256 * 256 =
    // 768, so 773 is written.
    co_await m_screen.comm().writeMemory(Mem::FpsOffered, (*word / 256) * 256 + byte);
}
