/*
 * The settings screen works in one of two modes. In "open" it shows the text of a parameter file
 * and applies it to the laser on Proceed. In "save" it reads the laser's current values one by one
 * into the text box, and Save writes them to a ".Par" file. load() chooses the mode from mode and
 * fileName, so both must be set before it runs. Proceed and Save close the screen only when they
 * succeed; a failure leaves the text in place for another try.
 */
#include "programs/frmSettings.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/DesktopSettings.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "programs/ModValue.h"
#include "programs/ProgramToolbar.h"
#include "programs/RunProgress.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>

frmSettings::frmSettings(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(tr("Settings"));
    setProperty(kEventTitle, QStringLiteral("Settings"));
    buildUi();
}

// Open and Save As share one set of options. Only the save form asks before overwriting an
// existing file.
FileDialogOptions frmSettings::ParameterFileDialog(bool save) {
    FileDialogOptions o;
    o.filter = tr("Param Files (*.Par)|*.Par|All Files (*.*)|*.*");
    o.filterIndex = 1;
    // A name typed without an extension gets the one the Load dialog lists.
    o.defaultExt = QStringLiteral("Par");
    o.title = save ? tr("Save File As .. ") : tr("Open File");
    o.overwritePrompt = save;
    return o;
}

void frmSettings::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 10);
    RichTextBox1 = named(new QTextEdit(this), "RichTextBox1");
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    // A parameter file holds no tabs: Tab moves on to the buttons.
    RichTextBox1->setTabChangesFocus(true);
    RichTextBox1->setAccessibleName(tr("Parameter File"));
    root->addWidget(RichTextBox1, 1);
    // Applying the file shows the line it carries out here, over no button.
    QLabel* progress = RunProgress::line(this);
    accessible::setReadoutName(progress, tr("Progress"));
    root->addWidget(progress);
    // The question in lblq is set per mode by load(), so it starts empty.
    lblq = heading(QString(), this, "lblq");
    lblq->setAlignment(Qt::AlignCenter);
    root->addWidget(lblq);
    auto* row = new QHBoxLayout;
    cmdSet = named(new QPushButton(tr("&Proceed"), this), "cmdSet");
    cmdSave = named(new QPushButton(tr("&Save"), this), "cmdSave");
    cmdcancel = named(new QPushButton(tr("&Cancel"), this), "cmdcancel");
    for (QPushButton* b : {cmdSet, cmdSave, cmdcancel})
        b->setMinimumSize(96, 30);
    row->addStretch();
    row->addWidget(cmdSet);
    row->addWidget(cmdSave);
    row->addSpacing(20);
    row->addWidget(cmdcancel);
    row->addStretch();
    root->addLayout(row);
    connect(cmdSet, &QPushButton::clicked, this, &frmSettings::cmdSet_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSettings::cmdSave_Click);
    // Cancel closes the screen without applying or saving anything.
    connect(cmdcancel, &QPushButton::clicked, this, &frmSettings::closeScreen);
    theme::setStyle(this, PanelStyleSheet());
}

void frmSettings::load() {
    // Any mode other than "open" or "save" changes nothing here: the text, the buttons and lblq
    // stay as they are.
    if (mode == u"open") {
        QString text, fault;
        const bool read = ReadPlainText(fileName, text, &fault);
        // The text is shown whatever the read returned, so the operator can see the file even when
        // Proceed is turned off below.
        RichTextBox1->setPlainText(text);
        cmdSet->show();
        cmdSave->hide();
        if (!read) {
            // Nothing of a refused file can be applied: Proceed stays off.
            dialogs().message(tr("The file %1 cannot be loaded: %2. No settings were loaded.")
                                  .arg(QDir::toNativeSeparators(fileName), fault),
                              tr("Error !"), MsgIcon::Critical);
            cmdSet->setEnabled(false);
            lblq->setText(tr("No settings were loaded from the file."));
            return;
        }
        // Re-enabled here because an earlier refused file may have left Proceed off.
        cmdSet->setEnabled(true);
        lblq->setText(tr("Set these values as current settings ?"));
    } else if (mode == u"save") {
        lblq->setText(tr("Save these values in a file ?"));
        cmdSet->hide();
        cmdSave->show();
        // The read values are appended after any text already in the box.
        LoadSetting();
    }
}

void frmSettings::LoadSetting() {
    handle(&frmSettings::readSettings);
}

QCoro::Task<> frmSettings::readSettings() {
    ModComm& link = comm();
    // Each value is added at the end of the document through its own cursor, so where the
    // operator's cursor sits does not matter.
    auto line = [this](const QString& text) {
        QTextCursor c(RichTextBox1->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text + u'\n');
    };
    auto fail = [this](const QString& message) {
        dialogs().message(message, QString::fromLatin1(kAppTitle));
    };
    // Gives the on text when bit number "bit" of the reply word is set, and the off text
    // otherwise.
    auto onOff = [](double word, int bit, const char* on, const char* off) {
        return QString::fromLatin1(BitOf(qint64(word), bit) ? on : off);
    };

    // Every step stops at the first reply that fails. The lines already written stay in the box,
    // and the values after the failure are never asked for.
    const std::optional<ReplyTable> current = co_await link.ask(Cmd::ReadSetCurrent, 1);
    if (!current) {
        fail(tr("Problem in getting Current setting.. Retry !"));
        co_return;
    }
    // The current comes back in hundredths: a reply of 1250 shows as "Current = 12.5".
    line(QStringLiteral("Current = ") + PlainDecimal((*current)[0] / 100.0));
    const std::optional<ReplyTable> rate = co_await link.ask(Cmd::ReadRepRate, 2);
    if (!rate) {
        fail(tr("Problem in getting Internal Frequency.. Retry !"));
        co_return;
    }
    // The frequency comes back as a high and a low 16-bit word: a reply of [1, 4464] gives 65536 +
    // 4464 = 70000.
    line(QStringLiteral("Internal Frequency = ") + PlainDecimal((*rate)[0] * 65536.0 + (*rate)[1]));
    const std::optional<ReplyTable> off = co_await link.ask(Cmd::ReadOffTime, 1);
    if (!off) {
        fail(tr("Problem in getting QSW Offtime.. Retry !"));
        co_return;
    }
    line(QStringLiteral("QSW Offtime = ") + PlainDecimal((*off)[0]));

    const std::optional<int> option1 = co_await link.readMemoryWordAsync(Mem::Option1);
    if (!option1) {
        fail(tr("Problem in getting Diode Mode.. Retry !"));
        co_return;
    }
    // Because % binds tighter than &, only the low byte of Option1 is tested. The diode mode line
    // appears only when a monitor bit is set there.
    if ((*option1 % 256 & Opt1::MonitorMask) != 0) {
        const std::optional<ReplyTable> st = co_await link.ask(Cmd::ReadPulseStatus, 1);
        if (!st) {
            fail(tr("Problem in getting Diode Mode.. Retry !"));
            co_return;
        }
        line(QStringLiteral("Diode Mode = ") + onOff((*st)[0], PulseBit::ConstantPower, "P", "I"));
    }
    // The pulse status is asked for again for each bit. This way a failed reply is reported under
    // the value it was meant for.
    const std::optional<ReplyTable> fps = co_await link.ask(Cmd::ReadPulseStatus, 1);
    if (!fps) {
        fail(tr("Problem in getting FPS status.. Retry !"));
        co_return;
    }
    line(QStringLiteral("FPS = ") + onOff((*fps)[0], PulseBit::Fps, "ON", "OFF"));
    const std::optional<ReplyTable> src = co_await link.ask(Cmd::ReadPulseStatus, 1);
    if (!src) {
        fail(tr("Problem in getting Frequency Source.. Retry !"));
        co_return;
    }
    line(QStringLiteral("Frequency Source = ") + onOff((*src)[0], PulseBit::ExternalTrigger, "EXT", "INT"));

    const std::optional<int> option2 = co_await link.readMemoryWordAsync(Mem::Option2);
    if (!option2) {
        fail(tr("Error Occured in Pulse Energy"));
        co_return;
    }
    // The low byte of Option2 decides whether the energy is shown. The energy comes back in
    // tenths: 235 shows as 23.5.
    if (BitOf(*option2 % 256, Opt2::PulseEnergy)) {
        const std::optional<ReplyTable> energy = co_await link.ask(Cmd::ReadEnergy, 1);
        if (!energy) {
            fail(tr("Problem in getting Pulse Energy.. Retry !"));
            co_return;
        }
        line(QStringLiteral("Pulse Energy = ") + PlainDecimal((*energy)[0] / 10.0));
    }

    // When menuOffered is unset, every menu counts as offered, so both optional groups below are
    // read.
    auto offered = [this](const char* menu) {
        return !menuOffered || menuOffered(QString::fromLatin1(menu));
    };
    if (offered("mnuTwinPulse")) {
        const std::optional<ReplyTable> piv = co_await link.ask(Cmd::ReadPulseStatus, 1);
        if (!piv) {
            fail(tr("Problem in getting PIV status.. Retry !"));
            co_return;
        }
        line(QStringLiteral("PIV = ") + onOff((*piv)[0], PulseBit::TwinPulse, "ON", "OFF"));
        const std::optional<ReplyTable> delays = co_await link.ask(Cmd::ReadTwinDelays, 2);
        if (!delays) {
            fail(tr("Problem in getting PIV First Delay.. Retry !"));
            co_return;
        }
        // Both delays come back in tenths in one two-value reply. For example, [50, 125] shows as
        // 5 and 12.5.
        line(QStringLiteral("PIV First Delay = ") + PlainDecimal((*delays)[0] / 10.0));
        line(QStringLiteral("PIV Pulse Seperation = ") + PlainDecimal((*delays)[1] / 10.0));
        const std::optional<ReplyTable> offs = co_await link.ask(Cmd::ReadTwinOffTimes, 2);
        if (!offs) {
            fail(tr("Problem in getting Second Offtime.. Retry !"));
            co_return;
        }
        // Only the second of the two off times goes into the text.
        line(QStringLiteral("PIV Second Offtime = ") + PlainDecimal((*offs)[1]));
    }
    if (offered("mnuPowAtt")) {
        const std::optional<ReplyTable> att = co_await link.ask(Cmd::ReadAttenuation, 1);
        if (!att) {
            fail(tr("Problem in getting Attenuation Percentage.. Retry !"));
            co_return;
        }
        // The attenuation comes back in tenths of a percent: 455 shows as 45.5.
        line(QStringLiteral("Att Power Percentage = ") + PlainDecimal((*att)[0] / 10.0));
    }
}

void frmSettings::cmdSave_Click() {
    FileDialogOptions o = ParameterFileDialog(true);
    o.fileName = fileName;
    const QString path = desktop::chooseFile(dialogs(), o, desktop::kParameters, true);
    // Cancelling the dialog leaves fileName and the text unchanged.
    if (path.isEmpty()) return;
    // fileName takes the chosen path before the write, so after a failed write the next dialog
    // starts from that path.
    fileName = path;
    if (!WritePlainText(path, RichTextBox1->toPlainText())) {
        dialogs().message(tr("The Settings could not be saved in %1").arg(QDir::toNativeSeparators(path)),
                          tr("Error !"), MsgIcon::Critical);
        return;
    }
    dialogs().message(tr("The Settings are Saved in %1").arg(QDir::toNativeSeparators(path)),
                      QString::fromLatin1(kAppTitle), MsgIcon::Information);
    closeScreen();
}

void frmSettings::cmdSet_Click() {
    handle(&frmSettings::runSettings);
}

QCoro::Task<> frmSettings::runSettings() {
    // Awaited into a variable: GCC 12 mishandles a task awaited inside a condition.
    const bool ok = co_await RunParameters(*this);
    // On failure the screen stays open with its text, and no success message is shown.
    if (!ok) co_return;
    dialogs().message(tr("Values are Loaded Successfully"), QString::fromLatin1(kAppTitle),
                      MsgIcon::Information);
    closeScreen();
}
