#include "shell/frmWarn.h"

#include "link/Commands.h"
#include "link/HandlerQueue.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelTheme.h"
#include "platform/TimeFormat.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// A fault drives its bar beyond the top of every scale, so it reads as full.
constexpr double kFaultBar = 100;

struct TempChannel {
    int frame; // group index, also the bit of the channel mask at 252
    const char* caption;
    const char* lamp;
    const char* bar;
    double low, high; // bar scale, degrees Celsius
};

// In the controller's temperature order; the mask word swaps the last two.
constexpr TempChannel kTempChannels[TempIndex::Count] = {
    {0, QT_TRANSLATE_NOOP("frmWarn", "DioTemp"), "cwbdiode", "CWDiode", 0, 40},
    {1, QT_TRANSLATE_NOOP("frmWarn", "ChillTemp"), "cwbchiller", "CWChiller", 0, 40},
    {2, QT_TRANSLATE_NOOP("frmWarn", "SHGtemp"), "cwbshg", "CWSHG", 45, 80},
    {3, QT_TRANSLATE_NOOP("frmWarn", "THGtemp"), "cwbthg", "CWTHG", 45, 80},
    {4, QT_TRANSLATE_NOOP("frmWarn", "4HGtemp"), "cwb4hg", "CW4HG", 45, 80},
    {5, QT_TRANSLATE_NOOP("frmWarn", "5HGtemp"), "cwb5hg", "CW5HG", 45, 80},
    {7, QT_TRANSLATE_NOOP("frmWarn", "Crystemp"), "cwbcrystemp", "CWCrysTemp", 0, 40},
    {6, QT_TRANSLATE_NOOP("frmWarn", "QswTemp"), "cwbqsw", "CWQSW", 0, 40},
};

struct LampChannel {
    int bit; // fault-word bit, also the group index and its mask bit
    const char* caption;
    const char* lamp;
};

constexpr LampChannel kLampChannels[] = {
    {FaultBit::Flow1, QT_TRANSLATE_NOOP("frmWarn", "WaterFlow"), "cwbflow1"},
    {FaultBit::Flow2, QT_TRANSLATE_NOOP("frmWarn", "Waterflow2"), "cwbflow2"},
    {FaultBit::Level1, QT_TRANSLATE_NOOP("frmWarn", "Level"), "cwblevel1"},
    {FaultBit::Level2, QT_TRANSLATE_NOOP("frmWarn", "Level2"), "cwblevel2"},
};

CWButton* makeFaultLamp(const char* name, QWidget* parent) {
    auto* lamp = new CWButton(CWButton::Style::Lamp, parent);
    lamp->setObjectName(QLatin1String(name));
    lamp->setLamp(theme::Lamp::Fault);
    lamp->setReadOnly(true);
    lamp->setFixedSize(22, 22);
    return lamp;
}

} // namespace

frmWarn::frmWarn(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmWarn"));
    setWindowTitle(tr("Status Monitor"));
    // The main window pins the outer frame at 3270 x 8850 twips; the contents
    // fit its client area.

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 3, 4, 3);
    outer->setSpacing(3);

    auto* heading = new QLabel(tr("Warning Indicators"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.1);
    heading->setFont(headingFont);
    outer->addWidget(heading);

    auto* temps = new QGridLayout;
    temps->setSpacing(4);
    CWSlide** barMembers[TempIndex::Count] = {&CWDiode, &CWChiller, &CWSHG,      &CWTHG,
                                              &CW4HG,   &CW5HG,     &CWCrysTemp, &CWQSW};
    CWButton** lampMembers[TempIndex::Count] = {&cwbdiode, &cwbchiller, &cwbshg,      &cwbthg,
                                                &cwb4hg,   &cwb5hg,     &cwbcrystemp, &cwbqsw};
    for (int k = 0; k < TempIndex::Count; ++k) {
        const TempChannel& ch = kTempChannels[k];
        const QString caption = QCoreApplication::translate("frmWarn", ch.caption);
        QGroupBox* box = makeGroup(ch.frame, caption);

        auto* bar = new CWSlide(CWSlide::Style::Bar, box);
        bar->setObjectName(QLatin1String(ch.bar));
        bar->setRange(ch.low, ch.high);
        bar->setUnit(QStringLiteral("°C"));
        bar->setValue(ch.low);
        CWButton* lamp = makeFaultLamp(ch.lamp, box);
        accessible::setReadoutName(bar, caption);
        lamp->setAccessibleName(tr("%1 fault").arg(caption));

        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(3, 2, 3, 3);
        row->setSpacing(4);
        row->addWidget(bar, 1);
        row->addWidget(lamp, 0, Qt::AlignTop | Qt::AlignHCenter);

        *barMembers[k] = bar;
        *lampMembers[k] = lamp;
        m_bars[k] = bar;
        m_lamps[k] = lamp;
        temps->addWidget(box, k / 2, k % 2);
    }
    outer->addLayout(temps, 1);

    auto* lamps = new QGridLayout;
    lamps->setSpacing(4);
    CWButton** flowMembers[] = {&cwbflow1, &cwbflow2, &cwblevel1, &cwblevel2};
    for (int i = 0; i < 4; ++i) {
        const LampChannel& ch = kLampChannels[i];
        const QString caption = QCoreApplication::translate("frmWarn", ch.caption);
        QGroupBox* box = makeGroup(ch.bit, caption);
        CWButton* lamp = makeFaultLamp(ch.lamp, box);
        lamp->setAccessibleName(tr("%1 fault").arg(caption));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(3, 2, 3, 3);
        row->addWidget(lamp, 0, Qt::AlignCenter);
        *flowMembers[i] = lamp;
        lamps->addWidget(box, i / 2, i % 2);
    }
    outer->addLayout(lamps);

    Command1 = new QPushButton(tr("Update Status"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    outer->addWidget(Command1);

    Label8 = new QLabel(tr("Last Updated"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setAlignment(Qt::AlignCenter);
    outer->addWidget(Label8);

    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
    lblTime->setFrameShape(QFrame::StyledPanel);
    lblTime->setFrameShadow(QFrame::Sunken);
    lblTime->setMinimumHeight(22);
    accessible::setReadoutName(lblTime, Label8->text());
    outer->addWidget(lblTime);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);

    connect(Timer1, &QTimer::timeout, this, &frmWarn::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &frmWarn::StatusUpdate);
}

frmWarn::~frmWarn() {
    Timer1->stop();
}

QGroupBox* frmWarn::makeGroup(int index, const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QStringLiteral("Frame1_%1").arg(index));
    box->setAlignment(Qt::AlignHCenter);
    m_frames[index] = box;
    return box;
}

QGroupBox* frmWarn::Frame1(int index) const {
    return index >= 0 && index < int(m_frames.size()) ? m_frames[index] : nullptr;
}

int frmWarn::activeWarnings() const {
    int n = 0;
    for (const CWButton* lamp : {cwbdiode, cwbchiller, cwbshg, cwbthg, cwb4hg, cwb5hg, cwbcrystemp, cwbqsw,
                                 cwbflow1, cwbflow2, cwblevel1, cwblevel2})
        if (lamp->value() && !lamp->parentWidget()->isHidden()) ++n;
    return n;
}

void frmWarn::load() {
    handle(&frmWarn::loadAsync);
}

QCoro::Task<> frmWarn::loadAsync() {
    // The timer runs from the moment the window loads, whatever the first reads give.
    Timer1->start();
    co_await statusTick();

    const std::optional<int> mask = co_await comm().readMemoryWordAsync(Mem::ErrorEnable);
    if (!mask) co_return; // every group stays visible
    for (int bit = 12; bit <= 15; ++bit)
        m_frames[bit]->setVisible(BitOf(*mask, bit));
    for (int bit = 0; bit <= 7; ++bit)
        m_frames[bit]->setVisible(BitOf(*mask, bit));
}

void frmWarn::StatusUpdate() {
    if (watchDuringOperation()) return;
    handle(&frmWarn::statusTick);
}

bool frmWarn::watchDuringOperation() {
    // A long operation (a ramp, a run, a memory copy) holds the line for
    // minutes: the reads go in between two of its exchanges, so a fault the
    // laser raises meanwhile shows, and is recorded, at once.
    QPointer<frmWarn> self(this);
    return comm().queue().slipIn(this, [self] { return ReadStatus(self->comm(), self); });
}

QCoro::Task<> frmWarn::statusTick() {
    co_await ReadStatus(comm(), this);
}

QCoro::Task<> frmWarn::ReadStatus(ModComm& comm, QPointer<frmWarn> monitor) {
    const std::optional<ReplyTable> temps = co_await comm.ask(Cmd::ReadTemperatures, TempIndex::Count);
    if (!temps) co_return;
    const std::optional<ReplyTable> faults = co_await comm.ask(Cmd::ReadFaults, 1);
    if (!faults) co_return;
    // Read for another screen's handler: the monitor may have closed meanwhile.
    if (monitor && !monitor->property("lcClosed").toBool()) monitor->showStatus(*temps, int((*faults)[0]));
}

void frmWarn::showStatus(const ReplyTable& temps, int faultWord) {
    for (int k = 0; k < TempIndex::Count; ++k) {
        const bool fault = BitOf(faultWord, k);
        // A full red bar reads as a fault, not as a temperature.
        m_bars[k]->setFault(fault);
        m_bars[k]->setValue(fault ? kFaultBar : temps[k] / 10.0);
        // A full bar is not a reading: say what it means.
        m_bars[k]->setValueText(fault ? tr("FAULT") : QString());
        m_lamps[k]->setValue(fault);
    }
    cwblevel2->setValue(BitOf(faultWord, FaultBit::Level2));
    cwbflow2->setValue(BitOf(faultWord, FaultBit::Flow2));
    cwblevel1->setValue(BitOf(faultWord, FaultBit::Level1));
    cwbflow1->setValue(BitOf(faultWord, FaultBit::Flow1));

    // Stamped only once the readings are in: a refresh that failed must not
    // make stale values look current.
    lblTime->setText(MediumTime(QTime::currentTime()));
}

void frmWarn::Timer1_Timer() {
    if (watchDuringOperation()) return;
    if (!linkFree()) return;
    handle(&frmWarn::statusTick);
}

void frmWarn::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
