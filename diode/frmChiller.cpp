/*
 * Builds the chiller screen: a setting column, a measured column, an unused resistance column and
 * a side panel. It reads the shared temperature table and the measured temperatures through the
 * link, and writes the chiller setting back. load refreshes once and then starts the one-second
 * Timer1, whose ticks refresh only while the link is free; Get and Refresh Screen run the same
 * refresh. The EntryWatch and m_shownSetting keep a refresh from overwriting a setting the
 * operator is changing, and cmdSet sends nothing after a refusal. Closing or destroying the screen
 * clears m_live and stops the timer.
 */
#include "diode/frmChiller.h"

#include "diode/DiodeTasks.h"
#include "diode/EntryWatch.h"
#include "link/Commands.h"
#include "platform/Accessible.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/TimeFormat.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The tooltip is set only when one is given; every button gets the same 30 px minimum height.
QPushButton* button(const QString& text, QWidget* parent, const char* name, const QString& tip = {}) {
    auto* b = named(new QPushButton(text, parent), name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    b->setMinimumHeight(30);
    return b;
}

// A column of the screen: heading, slider, value with its unit, button.
QGridLayout* column(QFrame* frame, QLabel* head, CWSlide* slider, QWidget* value, QLabel* unitLabel,
                    QPushButton* action) {
    // Rows: the heading across both columns, then the slider centred across both, then value and
    // unit side by side, then the optional button. Row 1 stretches, so extra height goes to the
    // slider.
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(14, 10, 14, 12);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    head->setAlignment(Qt::AlignCenter);
    g->addWidget(head, 0, 0, 1, 2);
    g->addWidget(slider, 1, 0, 1, 2, Qt::AlignHCenter);
    g->addWidget(value, 2, 0);
    g->addWidget(unitLabel, 2, 1);
    // A null action leaves row 3 empty, as in the resistance column.
    if (action) g->addWidget(action, 3, 0, 1, 2);
    g->setRowStretch(1, 1);
    return g;
}

} // namespace

frmChiller::frmChiller(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmChiller"));
    setWindowTitle(tr("Chiller Screen"));
    buildUi();

    connect(Timer1, &QTimer::timeout, this, &frmChiller::Timer1_Timer);
    connect(cmdSet, &QPushButton::clicked, this, &frmChiller::cmdSet_Click);
    connect(cmdGet, &QPushButton::clicked, this, &frmChiller::ChillRefresh);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmChiller::ChillRefresh);
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });
    // The screen is the context of the pair's connections, so they end with it; the watch itself
    // is owned by the entry.
    m_watch = WireTemperaturePair(this, dialogs(), txtMeatemp, CWSlide2, cwnumSeTemp, CWSlide1);
    // Opening the screen does not put the keyboard in the setting.
    cmdRefresh->setFocus();
}

frmChiller::~frmChiller() {
    // Every child's connections to this screen are cut first, so a child emitting while it is
    // destroyed cannot call into members already gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // With m_live false, a loadAsync still waiting on its refresh will not start the timer when it
    // resumes.
    m_live = false;
    Timer1->stop();
}

void frmChiller::buildUi() {
    Shape1 = panel(this, "Shape1");
    Label4 = heading(tr("Temperature Setting"), Shape1, "Label4");
    CWSlide1 = named(new CWSlide(CWSlide::Style::Slider, Shape1), "CWSlide1");
    CWSlide1->setIncrement(0.1);
    cwnumSeTemp = named(new CWNumEdit(Shape1), "cwnumSeTemp");
    // The setting runs from 15 to 40 *C in steps of 0.1 and starts at 15.
    cwnumSeTemp->setRange(15, 40);
    cwnumSeTemp->setIncrement(0.1);
    cwnumSeTemp->setValue(15);
    Label1 = unit(QStringLiteral("*C"), Shape1, "Label1");
    cmdSet = button(tr("Set"), Shape1, "cmdSet");
    // Baseline for editingSetting(): the value the entry shows before any refresh.
    m_shownSetting = cwnumSeTemp->value();
    column(Shape1, Label4, CWSlide1, cwnumSeTemp, Label1, cmdSet);

    Shape2 = panel(this, "Shape2");
    Label5 = heading(tr("Measured Temperature"), Shape2, "Label5");
    CWSlide2 = named(new CWSlide(CWSlide::Style::Slider, Shape2), "CWSlide2");
    CWSlide2->setReadOnly(true);
    txtMeatemp = readout(Shape2, "txtMeatemp");
    txtMeatemp->setEnabled(false);
    Label2 = unit(QStringLiteral("*C"), Shape2, "Label2");
    cmdGet = button(tr("Get"), Shape2, "cmdGet");
    column(Shape2, Label5, CWSlide2, txtMeatemp, Label2, cmdGet);

    // A resistance column that this laser never fills.
    Shape3 = panel(this, "Shape3");
    Label6 = heading(tr("Measured Resistance"), Shape3, "Label6");
    Label6->setEnabled(false);
    CWSlide3 = named(new CWSlide(CWSlide::Style::Slider, Shape3), "CWSlide3");
    CWSlide3->setRange(0, 10);
    CWSlide3->setReadOnly(true);
    CWSlide3->setEnabled(false);
    Text3 = readout(Shape3, "Text3");
    Text3->setEnabled(false);
    Label3 = unit(QStringLiteral("ohm"), Shape3, "Label3");
    Label3->setMinimumWidth(36);
    Label3->setEnabled(false);
    column(Shape3, Label6, CWSlide3, Text3, Label3, nullptr);

    // Both temperature slides share the setting's 15 to 40 range; the resistance slide keeps its 0
    // to 10.
    for (CWSlide* s : {CWSlide1, CWSlide2})
        s->setRange(15, 40);
    for (CWSlide* s : {CWSlide1, CWSlide2, CWSlide3})
        s->setMinimumSize(80, 300);

    Shape4 = panel(this, "Shape4");
    Label8 = named(new QLabel(tr("Last Updated"), Shape4), "Label8");
    Label8->setProperty("role", QStringLiteral("banner"));
    Label8->setAlignment(Qt::AlignCenter);
    lblTime = named(new QLabel(Shape4), "lblTime");
    lblTime->setProperty("role", QStringLiteral("cell"));
    lblTime->setAlignment(Qt::AlignCenter);
    cmdRefresh = button(tr("Refresh Screen"), Shape4, "cmdRefresh");
    auto* timeBox = new QVBoxLayout(Shape4);
    timeBox->setContentsMargins(14, 10, 14, 12);
    timeBox->addWidget(Label8);
    timeBox->addWidget(lblTime);
    timeBox->addSpacing(8);
    timeBox->addWidget(cmdRefresh);

    Shape5 = panel(this, "Shape5");
    cmdHome = button(tr("HOME"), Shape5, "cmdHome", tr("Go To Home Screen"));
    cmdExit = button(tr("Close"), Shape5, "cmdExit", tr("Close Screen"));
    auto* navBox = new QVBoxLayout(Shape5);
    navBox->setContentsMargins(14, 10, 14, 12);
    navBox->addWidget(cmdHome);
    navBox->addWidget(cmdExit);

    auto* side = new QVBoxLayout;
    side->addWidget(Shape4);
    side->addStretch(1);
    side->addWidget(Shape5);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);
    outer->addWidget(Shape1, 1);
    outer->addWidget(Shape2, 1);
    outer->addWidget(Shape3, 1);
    outer->addLayout(side);

    // What a screen reader says for each control and readout: its caption.
    CWSlide1->setAccessibleName(Label4->text());
    cwnumSeTemp->setAccessibleName(Label4->text());
    for (QWidget* w : {static_cast<QWidget*>(CWSlide2), static_cast<QWidget*>(txtMeatemp)})
        accessible::setReadoutName(w, Label5->text());
    for (QWidget* w : {static_cast<QWidget*>(CWSlide3), static_cast<QWidget*>(Text3)})
        accessible::setReadoutName(w, Label6->text());
    accessible::setReadoutName(lblTime, Label8->text());

    // Created but not started; load() starts it only after the first refresh.
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);

    theme::setStyle(this, PanelStyleSheet() + QStringLiteral(R"(
QLabel[role="cell"] { background: @field; color: @fieldText; border: 1px solid @fieldBorder; padding: 3px 8px; }
QLabel[role="banner"] { background: @banner; color: @bannerText; font-weight: bold; padding: 3px 8px; }
)"));
}

void frmChiller::load() {
    // Set before the first await so loadAsync may start the timer; closeEvent and the destructor
    // clear it.
    m_live = true;
    handle(&frmChiller::loadAsync);
}

QCoro::Task<> frmChiller::loadAsync() {
    co_await refresh();
    // If the screen was closed while the refresh was awaited, m_live is false and the timer stays
    // stopped.
    if (m_live) Timer1->start();
}

bool frmChiller::editingSetting() const {
    // Text typed and not yet taken (also while a box holds the focus), or a value
    // taken but not yet sent while the operator is still at it. The focus alone
    // is not enough: the screen may open with it in the entry.
    if (cwnumSeTemp->lineEdit()->isModified()) return true;
    // Example: the screen opens showing 15 with the focus in the entry; 15 equals m_shownSetting,
    // so the refresh still overwrites it. Drag the slide to 20 and 20 differs, so it is kept.
    const bool focus = m_watch->editing() || CWSlide1->hasFocus();
    return focus && cwnumSeTemp->value() != m_shownSetting;
}

void frmChiller::ChillRefresh() {
    handle(&frmChiller::refresh);
}

QCoro::Task<> frmChiller::refresh() {
    // Stamped before any read, so the time shows even when a read fails.
    lblTime->setText(MediumTime(QTime::currentTime()));
    // A failed read keeps the table as it was; its chiller entry is shown all the same.
    TempTable& table = host().shared().TempSettings;
    co_await table.ReadTempSettings(comm());
    // A value the operator is typing or dragging stays until he sends or leaves it.
    if (!editingSetting()) {
        // The table holds tenths of a degree: 235 shows as 23.5.
        cwnumSeTemp->setValue(table[TempIndex::Chiller] / 10.0);
        CWSlide1->setValue(cwnumSeTemp->value());
        // New baseline, so only a later change by the operator differs from what the refresh
        // showed.
        m_shownSetting = cwnumSeTemp->value();
    }
    // On a failed read the measured readout keeps its previous text.
    const std::optional<ReplyTable> measured = co_await comm().ask(Cmd::ReadTemperatures, 8);
    if (!measured) co_return;
    txtMeatemp->setText(PlainDecimal((*measured)[TempIndex::Chiller] / 10.0));
}

void frmChiller::Timer1_Timer() {
    // A busy link skips the tick; no refresh is queued behind it.
    if (!linkFree()) return;
    handle(&frmChiller::refresh);
}

void frmChiller::cmdSet_Click() {
    // The text typed was refused on the way to this button: nothing to send.
    if (m_watch->takeRefusal()) return;
    handle(&frmChiller::setTemperature);
}

QCoro::Task<> frmChiller::setTemperature() {
    TempTable& table = host().shared().TempSettings;
    // Re-read so the other settings sent are the controller's own; if the read fails nothing is
    // sent.
    const bool read = co_await table.ReadTempSettings(comm());
    if (!read) co_return;
    // Back to tenths: 23.5 becomes 235.
    table[TempIndex::Chiller] = cwnumSeTemp->value() * 10;
    // Six settings: the laser crystal's and the Q-switch's are not sent from here.
    QVector<qint64> words;
    for (int i = 0; i < 6; ++i)
        words.append(RoundHalfEven(table[i]));
    co_await comm().setCommandAsync(Cmd::SetTemperatures, words);
}

void frmChiller::closeEvent(QCloseEvent* event) {
    // As in the destructor: polling stops, and a pending load cannot restart it.
    m_live = false;
    Timer1->stop();
    ScreenBase::closeEvent(event);
}
