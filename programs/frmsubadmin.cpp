/*
 * Shows and writes two controller words from a reduced service screen: the error-enable word as
 * twelve toggles, and the low byte of the switch word as three input toggles, beside an FPS table
 * frame that does its own reads. Each Get clears its "read" flag, reads the word and sets the flag
 * again only when the read succeeds. Each Set first goes through switchesKnown, which turns a Set
 * on never-read switches into a read, and then through the access-code dialog. Only after both
 * does it compose the word and write it. Loading reads both words in turn and has the FPS frame
 * fetch its own values.
 */
#include "programs/frmsubadmin.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "motion/FpsTableFrame.h"
#include "platform/CWButton.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/frmpassword.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Ties one bit of the error-enable word to its label; the label is only marked for translation
// here and is translated when shown.
struct ErrorBit {
    int bit;
    const char* label;
};
// Twelve entries, bits 0-7 and 12-15, so CWButtons keeps null pointers for bits 8-11; every loop
// over the switches goes through this table and never through the whole array.
constexpr ErrorBit kErrorBits[12] = {{0, QT_TRANSLATE_NOOP("frmsubadmin", "Diode Temp Warning")},
                                     {1, QT_TRANSLATE_NOOP("frmsubadmin", "Chiller Temp Warning")},
                                     {2, QT_TRANSLATE_NOOP("frmsubadmin", "SHG Temp Warning")},
                                     {3, QT_TRANSLATE_NOOP("frmsubadmin", "THG Temp Warning")},
                                     {4, QT_TRANSLATE_NOOP("frmsubadmin", "4HG Temp Warning")},
                                     {5, QT_TRANSLATE_NOOP("frmsubadmin", "5HG Temp Warning")},
                                     {6, QT_TRANSLATE_NOOP("frmsubadmin", "QSW Temp Warning")},
                                     {7, QT_TRANSLATE_NOOP("frmsubadmin", "Laser Crys Temp Warning")},
                                     {12, QT_TRANSLATE_NOOP("frmsubadmin", "Wet # 2")},
                                     {13, QT_TRANSLATE_NOOP("frmsubadmin", "Flow # 2")},
                                     {14, QT_TRANSLATE_NOOP("frmsubadmin", "Wet # 1")},
                                     {15, QT_TRANSLATE_NOOP("frmsubadmin", "Flow # 1")}};
// On this screen the first two input labels are the other way round from the info screen.
constexpr const char* kRiseLabels[3] = {QT_TRANSLATE_NOOP("frmsubadmin", "External Gate"),
                                        QT_TRANSLATE_NOOP("frmsubadmin", "External Sync"),
                                        QT_TRANSLATE_NOOP("frmsubadmin", "External Frequency")};

// Uses the same "frmsubadmin" context as the QT_TRANSLATE_NOOP marks, so the marked texts find
// their translations.
QString shown(const char* text) {
    return QCoreApplication::translate("frmsubadmin", text);
}

// The label becomes the switch's accessible name, because the visible label is a separate QLabel
// beside it.
CWButton* toggle(QWidget* parent, const QString& name, const char* label) {
    auto* sw = new CWButton(CWButton::Style::Toggle, parent);
    sw->setObjectName(name);
    sw->setOnText(shown(QT_TRANSLATE_NOOP("frmsubadmin", "On")));
    sw->setOffText(shown(QT_TRANSLATE_NOOP("frmsubadmin", "Off")));
    sw->setAccessibleName(shown(label));
    sw->setMinimumWidth(112);
    return sw;
}

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setFixedSize(64, 28);
    return b;
}

const char* kOwnStyle = R"(
QGroupBox { font-weight: bold; color: @heading; border: 1px solid @panelBorder; border-radius: 5px;
            margin-top: 10px; background: @panel; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QGroupBox QLabel { font-weight: normal; }
#lblNote { color: @alarmText; font-size: 12pt; font-weight: bold; }
#FrameFPS QPushButton:checked { background: @accent; color: @accentText; font-weight: bold; }
)";
} // namespace

frmsubadmin::frmsubadmin(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmsubadmin"));
    setWindowTitle(tr("Sub Setting"));

    auto* errors = named(new QGroupBox(tr("Error Enable"), this), "Frame1");
    auto* eg = new QGridLayout(errors);
    eg->setContentsMargins(10, 8, 10, 8);
    eg->setVerticalSpacing(4);
    int row = 0;
    // Each switch is stored at its bit number, e.g. "Wet # 2" in CWButtons[12], in grid row 8.
    for (const ErrorBit& e : kErrorBits) {
        CWButtons[e.bit] = toggle(errors, QStringLiteral("CWButton_%1").arg(e.bit), e.label);
        eg->addWidget(CWButtons[e.bit], row, 0);
        eg->addWidget(new QLabel(shown(e.label), errors), row, 1);
        ++row;
    }
    cmdGetErr = button(tr("Get"), errors, "cmdGetErr");
    cmdSetErr = button(tr("Set"), errors, "cmdSetErr");
    // Two Get and two Set on one screen: a screen reader tells them apart by these.
    cmdGetErr->setAccessibleDescription(tr("Get the error enables"));
    cmdSetErr->setAccessibleDescription(tr("Set the error enables"));
    auto* errButtons = new QHBoxLayout;
    errButtons->setSpacing(8);
    errButtons->addWidget(cmdGetErr);
    errButtons->addWidget(cmdSetErr);
    errButtons->addStretch(1);
    // After the loop row is 12, so the Get/Set pair sits below the last switch and spans both
    // columns.
    eg->addLayout(errButtons, row, 0, 1, 2);
    eg->setColumnStretch(1, 1);

    auto* inputs = named(new QGroupBox(this), "Frame2");
    auto* ig = new QGridLayout(inputs);
    ig->setContentsMargins(10, 6, 10, 8);
    for (int i = 0; i < 3; ++i) {
        CWRise[i] = toggle(inputs, QStringLiteral("CWRise_%1").arg(i), kRiseLabels[i]);
        ig->addWidget(CWRise[i], i, 0);
        ig->addWidget(new QLabel(shown(kRiseLabels[i]), inputs), i, 1);
    }
    cmdRiseGet = button(tr("Get"), inputs, "cmdRiseGet");
    cmdRiseSet = button(tr("Set"), inputs, "cmdRiseSet");
    cmdRiseGet->setAccessibleDescription(tr("Get the inputs"));
    cmdRiseSet->setAccessibleDescription(tr("Set the inputs"));
    auto* riseButtons = new QHBoxLayout;
    riseButtons->setSpacing(8);
    riseButtons->addWidget(cmdRiseGet);
    riseButtons->addWidget(cmdRiseSet);
    riseButtons->addStretch(1);
    ig->addLayout(riseButtons, 3, 0, 1, 2);
    ig->setColumnStretch(1, 1);

    // The FPS table gets this screen, and loadAsync calls its own Get handlers.
    fps = new FpsTableFrame(*this, this);

    lblNote =
        named(new QLabel(tr("Important Note: please use the \"Get\" Command before any changes!"), this),
              "lblNote");
    lblNote->setAlignment(Qt::AlignCenter);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(errors);
    left->addStretch(1);
    // The inputs beside the warnings, so the screen fits a 1024 x 768 display.
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addWidget(inputs);
    right->addWidget(fps);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 8);
    outer->addLayout(columns);
    outer->addStretch(1);
    outer->addWidget(lblNote);
    theme::setStyle(this, PanelStyleSheet() + QLatin1String(kOwnStyle));

    connect(cmdGetErr, &QPushButton::clicked, this, &frmsubadmin::cmdGetErr_Click);
    connect(cmdSetErr, &QPushButton::clicked, this, &frmsubadmin::cmdSetErr_Click);
    connect(cmdRiseGet, &QPushButton::clicked, this, &frmsubadmin::cmdRiseGet_Click);
    connect(cmdRiseSet, &QPushButton::clicked, this, &frmsubadmin::cmdRiseSet_Click);
}

void frmsubadmin::load() {
    // handle runs loadAsync as the screen's coroutine task.
    handle(&frmsubadmin::loadAsync);
}

// The two FPS handlers are click slots and are not awaited; each Get of this screen is awaited
// before the next one starts.
QCoro::Task<> frmsubadmin::loadAsync() {
    co_await getErrors();
    fps->cmdgetFPS_Click();
    co_await getInputs();
    fps->CmdFreqGet_Click();
}

// A modal access-code dialog; Set continues only when ask() returns true.
bool frmsubadmin::accessGranted() {
    frmpassword1 dialog(dialogs(), this);
    return dialog.ask();
}

// Returns true only when the switches were already read. Otherwise it runs the getter and returns
// false, so the caller sends nothing this time. The message is shown only if that read succeeded;
// after a failed read the Set ends silently.
QCoro::Task<bool> frmsubadmin::switchesKnown(bool* known, QCoro::Task<> (frmsubadmin::*get)(),
                                             QString message) {
    if (*known) co_return true;
    co_await (this->*get)();
    if (*known) dialogs().message(message, QString::fromLatin1(kAppTitle), MsgIcon::Warning);
    co_return false;
}

void frmsubadmin::cmdGetErr_Click() {
    handle(&frmsubadmin::getErrors);
}

void frmsubadmin::cmdSetErr_Click() {
    handle(&frmsubadmin::setErrors);
}

void frmsubadmin::cmdRiseGet_Click() {
    handle(&frmsubadmin::getInputs);
}

void frmsubadmin::cmdRiseSet_Click() {
    handle(&frmsubadmin::setInputs);
}

QCoro::Task<> frmsubadmin::getErrors() {
    // Cleared before the read, so a failed read also makes the next Set read again first.
    m_errorsRead = false;
    const std::optional<int> word = co_await comm().readMemoryWordAsync(Mem::ErrorEnable);
    if (!word) co_return;
    for (const ErrorBit& e : kErrorBits)
        CWButtons[e.bit]->setValue(BitOf(*word, e.bit));
    m_errorsRead = true;
}

// Order: known switches, then the access code, then the write, so a Set on unread switches never
// asks for the code.
QCoro::Task<> frmsubadmin::setErrors() {
    const bool known =
        co_await switchesKnown(&m_errorsRead, &frmsubadmin::getErrors,
                               tr("The error enables had not been read. They now show the controller's "
                                  "settings: change them and press Set again."));
    if (!known) co_return;
    if (!accessGranted()) co_return;
    // The word starts at zero and gets only the table's bits; e.g. switches for bits 0 and 14 on
    // give 1 + 16384 = 16385.
    qint64 word = 0;
    for (const ErrorBit& e : kErrorBits)
        if (CWButtons[e.bit]->value()) word |= qint64(1) << e.bit;
    co_await comm().writeMemory(Mem::ErrorEnable, word);
}

QCoro::Task<> frmsubadmin::getInputs() {
    // Same rule as m_errorsRead: a failed read leaves the inputs unread.
    m_optionsRead = false;
    const std::optional<int> word = co_await comm().readMemoryWordAsync(Mem::SwitchWord);
    if (!word) co_return;
    // Word 773 (0x0305) gives OptionByte 3 and low byte 5: bits 0 and 2, so External Gate and
    // External Frequency are on and External Sync is off.
    OptionByte = *word / 256;
    for (int i = 0; i < 3; ++i)
        CWRise[i]->setValue(BitOf(*word % 256, i));
    m_optionsRead = true;
}

QCoro::Task<> frmsubadmin::setInputs() {
    const bool known =
        co_await switchesKnown(&m_optionsRead, &frmsubadmin::getInputs,
                               tr("The input switches had not been read. They now show the controller's "
                                  "settings: change them and press Set again."));
    if (!known) co_return;
    if (!accessGranted()) co_return;
    // The option switches share the word: take them fresh from the controller,
    // and send nothing if that read fails, rather than clearing them.
    const std::optional<int> word = co_await comm().readMemoryWordAsync(Mem::SwitchWord);
    if (!word) co_return;
    // Fresh high byte; e.g. OptionByte 3 with Gate and Frequency on sends 3 * 256 + 5 = 773.
    OptionByte = *word / 256;
    int low = 0;
    for (int i = 0; i < 3; ++i)
        if (CWRise[i]->value()) low |= 1 << i;
    co_await comm().writeMemory(Mem::SwitchWord, qint64(OptionByte) * 256 + low);
}
