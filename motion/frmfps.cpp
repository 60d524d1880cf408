/*
 * Shows eight checkable frequency buttons in one exclusive button group and keeps them in step
 * with the controller. Loading reads the offered word and shows only the buttons that word's low
 * byte allows, then reads the stored selection and checks its button. Checking a button, whether
 * the operator clicks it or getAsync checks it, emits idToggled and runs frequencyAsync.
 * frequencyAsync stores the 1-based number and sends that frequency's five stored words with
 * LoadFpsSet. Every slot passes its coroutine to handle rather than awaiting it itself.
 */
#include "motion/frmfps.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/MotionParts.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These rules are appended after PanelStyleSheet; the frequency rules match the role property each
// button gets in the constructor, and the checked rule marks the selected frequency.
const char* kOwnStyle = R"(
#Label1 { color: @heading; font-size: 15pt; font-weight: bold; }
QPushButton[role="frequency"] { min-height: 44px; font-size: 12pt; }
QPushButton[role="frequency"]:checked { background: @accent; color: @accentText; font-weight: bold; }
)";
} // namespace

frmfps::frmfps(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmfps"));
    setWindowTitle(tr("FPS"));

    QFrame* box = panel(this, "Frame1");
    Label1 = named(new QLabel(tr("First Pulse Suppression"), box), "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    m_group = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // Buttons fill two columns of four: i % 4 is the row and i / 4 the column, so i = 5 (caption
    // Freq. 6, name Frequency_5) sits in row 1, column 1; its group id is also i, which idToggled
    // passes on as the index.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(tr("Freq. %1").arg(i + 1), box);
        b->setObjectName(QStringLiteral("Frequency_%1").arg(i));
        b->setCheckable(true);
        b->setToolTip(tr("Frequency"));
        b->setProperty("role", QStringLiteral("frequency"));
        b->setMinimumWidth(150);
        m_group->addButton(b, i);
        Frequency[i] = b;
        grid->addWidget(b, i % 4, i / 4);
    }
    CmdFreqGet = named(new QPushButton(tr("Get"), box), "CmdFreqGet");
    CmdFreqGet->setMinimumSize(100, 30);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(16);
    v->addWidget(Label1);
    v->addLayout(grid);
    v->addWidget(CmdFreqGet, 0, Qt::AlignCenter);

    cmdHome = named(new QPushButton(tr("HOME"), this), "cmdHome");
    cmdExit = named(new QPushButton(tr("Close"), this), "cmdExit");
    for (QPushButton* b : {cmdHome, cmdExit})
        b->setMinimumSize(100, 30);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdHome);
    bottom->addWidget(cmdExit);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(box);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
    outer->addLayout(bottom);
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));

    // A frequency's click runs when it becomes selected, by the operator or from code.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int i, bool on) {
        // idToggled also fires for the button being unchecked, so only the newly checked id starts
        // a write.
        if (on) Frequency_Click(i);
    });
    connect(CmdFreqGet, &QPushButton::clicked, this, &frmfps::CmdFreqGet_Click);
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });
}

void frmfps::load() {
    handle(&frmfps::loadAsync);
}

void frmfps::CmdFreqGet_Click() {
    handle(&frmfps::getAsync);
}

void frmfps::Frequency_Click(int index) {
    handle(&frmfps::frequencyAsync, index);
}

QCoro::Task<> frmfps::loadAsync() {
    const std::optional<int> offered = co_await comm().readMemoryWordAsync(Mem::FpsOffered);
    if (!offered) {
        // Unknown offers are none: no frequency is shown, selected or loaded.
        for (QPushButton* f : Frequency)
            f->setVisible(false);
        co_return;
    }
    // Only the low byte is tested: a word of 261 is tested as 5.
    for (int i = 0; i < 8; ++i)
        Frequency[i]->setVisible(BitOf(*offered % 256, i));
    // The selection is read only after visibility is set, and through getAsync, so a selection
    // that differs from the checked button also reloads its set.
    co_await getAsync();
}

QCoro::Task<> frmfps::getAsync() {
    const std::optional<int> selected = co_await comm().readMemoryWordAsync(Mem::FpsSelected);
    if (!selected) co_return;
    // The stored selection is 1-based and values outside 1 to 8 leave the buttons as they are;
    // checking an unchecked button fires idToggled and so re-sends that frequency's set, while an
    // already checked button emits nothing.
    if (*selected >= 1 && *selected <= 8) Frequency[*selected - 1]->setChecked(true);
}

QCoro::Task<> frmfps::frequencyAsync(int index) {
    // Button i is frequency i + 1, so index 2 stores 3 and reads the set at FpsSetAddress(3); the
    // selection is written before the set is read, so a failed read leaves the new selection
    // stored with no set sent.
    const int n = index + 1;
    co_await comm().writeMemory(Mem::FpsSelected, n);
    const std::optional<ReplyTable> set = co_await comm().readMemoryAsync(Mem::FpsSetAddress(n), 5);
    if (!set) co_return;
    // The stored set goes out unchanged as the working set.
    co_await comm().set(Cmd::LoadFpsSet, qint64((*set)[0]), qint64((*set)[1]), qint64((*set)[2]),
                        qint64((*set)[3]), qint64((*set)[4]));
}
