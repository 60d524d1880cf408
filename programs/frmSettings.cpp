#include "programs/frmSettings.h"

#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/AppInfo.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "programs/ModValue.h"
#include "programs/ProgramToolbar.h"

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
    setWindowTitle(QStringLiteral("Settings"));
    buildUi();
}

FileDialogOptions frmSettings::ParameterFileDialog(bool save) {
    FileDialogOptions o;
    o.filter = QStringLiteral("Param Files (*.Par)|*.Par|All Files (*.*)|*.*");
    o.filterIndex = 1;
    // A name typed without an extension gets the one the Load dialog lists.
    o.defaultExt = QStringLiteral("Par");
    o.title = save ? QStringLiteral("Save File As .. ") : QStringLiteral("Open File");
    o.overwritePrompt = save;
    return o;
}

void frmSettings::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 10);
    RichTextBox1 = named(new QTextEdit(this), "RichTextBox1");
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    root->addWidget(RichTextBox1, 1);
    // Applying the file shows the line it carries out here, over no button.
    auto* progress = named(new QLabel(this), "lblRunProgress");
    progress->setMinimumHeight(progress->fontMetrics().height() + 8);
    progress->setStyleSheet(QStringLiteral("QLabel { color: #202020; font-weight: bold; }"));
    root->addWidget(progress);
    lblq = heading(QString(), this, "lblq");
    lblq->setAlignment(Qt::AlignCenter);
    root->addWidget(lblq);
    auto* row = new QHBoxLayout;
    cmdSet = named(new QPushButton(QStringLiteral("Proceed"), this), "cmdSet");
    cmdSave = named(new QPushButton(QStringLiteral("Save"), this), "cmdSave");
    cmdcancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdcancel");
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
    connect(cmdcancel, &QPushButton::clicked, this, &frmSettings::closeScreen);
    setStyleSheet(PanelStyleSheet());
}

void frmSettings::load() {
    if (mode == u"open") {
        QString text, fault;
        const bool read = ReadPlainText(fileName, text, &fault);
        RichTextBox1->setPlainText(text);
        cmdSet->show();
        cmdSave->hide();
        if (!read) {
            // Nothing of a refused file can be applied: Proceed stays off.
            dialogs().message(QStringLiteral("The file ") + QDir::toNativeSeparators(fileName) +
                                  QStringLiteral(" cannot be loaded: ") + fault +
                                  QStringLiteral(". No settings were loaded."),
                              QStringLiteral("Error !"), MsgIcon::Critical);
            cmdSet->setEnabled(false);
            lblq->setText(QStringLiteral("No settings were loaded from the file."));
            return;
        }
        cmdSet->setEnabled(true);
        lblq->setText(QStringLiteral("Set these values as current settings ?"));
    } else if (mode == u"save") {
        lblq->setText(QStringLiteral("Save these values in a file ?"));
        cmdSet->hide();
        cmdSave->show();
        LoadSetting();
    }
}

void frmSettings::LoadSetting() {
    auto line = [this](const QString& text) {
        QTextCursor c(RichTextBox1->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text + u'\n');
    };
    auto fail = [this](const QString& message) {
        dialogs().message(message, QString::fromLatin1(kAppTitle));
    };
    auto read = [this](int code, int words) { return comm().query(code, words); };
    auto onOff = [](double word, int bit, const char* on, const char* off) {
        return QString::fromLatin1(BitOf(qint64(word), bit) ? on : off);
    };

    const auto current = read(Cmd::ReadSetCurrent, 1);
    if (!current) return fail(QStringLiteral("Problem in getting Current setting.. Retry !"));
    line(QStringLiteral("Current = ") + PlainDecimal((*current)[0] / 100.0));
    const auto rate = read(Cmd::ReadRepRate, 2);
    if (!rate) return fail(QStringLiteral("Problem in getting Internal Frequency.. Retry !"));
    line(QStringLiteral("Internal Frequency = ") + PlainDecimal((*rate)[0] * 65536.0 + (*rate)[1]));
    const auto off = read(Cmd::ReadOffTime, 1);
    if (!off) return fail(QStringLiteral("Problem in getting QSW Offtime.. Retry !"));
    line(QStringLiteral("QSW Offtime = ") + PlainDecimal((*off)[0]));

    const auto option1 = comm().readMemoryWord(Mem::Option1);
    if (!option1) return fail(QStringLiteral("Problem in getting Diode Mode.. Retry !"));
    if ((*option1 % 256 & Opt1::MonitorMask) != 0) {
        const auto st = read(Cmd::ReadPulseStatus, 1);
        if (!st) return fail(QStringLiteral("Problem in getting Diode Mode.. Retry !"));
        line(QStringLiteral("Diode Mode = ") + onOff((*st)[0], PulseBit::ConstantPower, "P", "I"));
    }
    const auto fps = read(Cmd::ReadPulseStatus, 1);
    if (!fps) return fail(QStringLiteral("Problem in getting FPS status.. Retry !"));
    line(QStringLiteral("FPS = ") + onOff((*fps)[0], PulseBit::Fps, "ON", "OFF"));
    const auto src = read(Cmd::ReadPulseStatus, 1);
    if (!src) return fail(QStringLiteral("Problem in getting Frequency Source.. Retry !"));
    line(QStringLiteral("Frequency Source = ") + onOff((*src)[0], PulseBit::ExternalTrigger, "EXT", "INT"));

    const auto option2 = comm().readMemoryWord(Mem::Option2);
    if (!option2) return fail(QStringLiteral("Error Occured in Pulse Energy"));
    if (BitOf(*option2 % 256, Opt2::PulseEnergy)) {
        const auto energy = read(Cmd::ReadEnergy, 1);
        if (!energy) return fail(QStringLiteral("Problem in getting Pulse Energy.. Retry !"));
        line(QStringLiteral("Pulse Energy = ") + PlainDecimal((*energy)[0] / 10.0));
    }

    auto offered = [this](const char* menu) {
        return !menuOffered || menuOffered(QString::fromLatin1(menu));
    };
    if (offered("mnuTwinPulse")) {
        const auto piv = read(Cmd::ReadPulseStatus, 1);
        if (!piv) return fail(QStringLiteral("Problem in getting PIV status.. Retry !"));
        line(QStringLiteral("PIV = ") + onOff((*piv)[0], PulseBit::TwinPulse, "ON", "OFF"));
        const auto delays = read(Cmd::ReadTwinDelays, 2);
        if (!delays) return fail(QStringLiteral("Problem in getting PIV First Delay.. Retry !"));
        line(QStringLiteral("PIV First Delay = ") + PlainDecimal((*delays)[0] / 10.0));
        line(QStringLiteral("PIV Pulse Seperation = ") + PlainDecimal((*delays)[1] / 10.0));
        const auto offs = read(Cmd::ReadTwinOffTimes, 2);
        if (!offs) return fail(QStringLiteral("Problem in getting Second Offtime.. Retry !"));
        line(QStringLiteral("PIV Second Offtime = ") + PlainDecimal((*offs)[1]));
    }
    if (offered("mnuPowAtt")) {
        const auto att = read(Cmd::ReadAttenuation, 1);
        if (!att) return fail(QStringLiteral("Problem in getting Attenuation Percentage.. Retry !"));
        line(QStringLiteral("Att Power Percentage = ") + PlainDecimal((*att)[0] / 10.0));
    }
}

void frmSettings::cmdSave_Click() {
    FileDialogOptions o = ParameterFileDialog(true);
    o.fileName = fileName;
    const QString path = dialogs().saveFile(o);
    if (path.isEmpty()) return;
    fileName = path;
    if (!WritePlainText(path, RichTextBox1->toPlainText())) {
        dialogs().message(QStringLiteral("The Settings could not be saved in ") +
                              QDir::toNativeSeparators(path),
                          QStringLiteral("Error !"), MsgIcon::Critical);
        return;
    }
    dialogs().message(QStringLiteral("The Settings are Saved in ") + QDir::toNativeSeparators(path),
                      QString::fromLatin1(kAppTitle), MsgIcon::Information);
    closeScreen();
}

void frmSettings::cmdSet_Click() {
    handle(&frmSettings::runSettings);
}

QCoro::Task<> frmSettings::runSettings() {
    // Awaited into a variable: GCC 12 mishandles a task awaited inside a condition.
    const bool ok = co_await RunParameters(*this);
    if (!ok) co_return;
    dialogs().message(QStringLiteral("Values are Loaded Successfully"), QString::fromLatin1(kAppTitle),
                      MsgIcon::Information);
    closeScreen();
}
