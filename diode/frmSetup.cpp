/*
 * Reads and writes controller memory for the setup screen: diode current, voltage and power
 * limits, the diode hours, the temperature calibration bytes, the temperature error limits and two
 * option words. buildUi makes three columns of frames, and each frame has a Get and a Set button.
 * Each build step also fills a field list, which gives both the accessible names and the order in
 * which Set checks and writes its values. A Get reads memory and fills the boxes. A Set checks
 * every box through scaled or listed first, and sends nothing if any box is refused. load runs
 * every Get in turn.
 */
#include "diode/frmSetup.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption is translated on each call, so it follows whichever translator is installed when the
// message is shown.
QString errorCaption() {
    return QCoreApplication::translate("frmSetup", "Error !");
}
// Names of the eight temperatures, in temperature-index order.
const char* const kCalNames[8] = {
    QT_TRANSLATE_NOOP("frmSetup", "Diode Temperature"), QT_TRANSLATE_NOOP("frmSetup", "Chiller Temperature"),
    QT_TRANSLATE_NOOP("frmSetup", "SHG Temperature"),   QT_TRANSLATE_NOOP("frmSetup", "THG Temperature"),
    QT_TRANSLATE_NOOP("frmSetup", "4HG Temperature"),   QT_TRANSLATE_NOOP("frmSetup", "5HG Temperature"),
    QT_TRANSLATE_NOOP("frmSetup", "LCrys Temperature"), QT_TRANSLATE_NOOP("frmSetup", "QSW Temperature"),
};
// Rows of the limit table: caption and temperature index.
const struct {
    const char* caption;
    // This is an index into txtLoTemp, txthiTemp and kCalNames, not the row number: the second
    // row, for example, holds index 6, the LC temperature.
    int index;
} kLimitRows[8] = {
    {QT_TRANSLATE_NOOP("frmSetup", "Diode Temperature"), 0},
    {QT_TRANSLATE_NOOP("frmSetup", "LC Temperature"), 6},
    {QT_TRANSLATE_NOOP("frmSetup", "QSW Temperature"), 7},
    {QT_TRANSLATE_NOOP("frmSetup", "Chiller Temperature"), 1},
    {QT_TRANSLATE_NOOP("frmSetup", "SHG Temperature"), 2},
    {QT_TRANSLATE_NOOP("frmSetup", "THG Temperature"), 3},
    {QT_TRANSLATE_NOOP("frmSetup", "4HG Temperature"), 4},
    {QT_TRANSLATE_NOOP("frmSetup", "5HG Temperature"), 5},
};

QFrame* group(QWidget* parent, const char* name, const QString& title) {
    // The title is kept as a property on the frame; framed adds the heading that is actually
    // visible.
    QFrame* f = panel(parent, name);
    f->setProperty("title", title);
    return f;
}

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = named(new QPushButton(text, parent), name);
    // This minimum size is shared by every Get and Set button on the screen.
    b->setMinimumSize(90, 30);
    return b;
}

// The frame's caption at its top and its Get and Set at its foot.
QVBoxLayout* framed(QFrame* f, const QString& title, QLayout* body, QPushButton* set, QPushButton* get) {
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(10, 2, 10, 4);
    v->setSpacing(5);
    // An empty title adds no heading row; the diode-hours frame relies on this.
    if (!title.isEmpty()) v->addWidget(heading(title, f, "title"));
    v->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(set);
    buttons->addWidget(get);
    v->addLayout(buttons);
    return v;
}

CWButton* toggle(QWidget* parent, const QString& name, const QString& on, const QString& off) {
    // The same toggle style is used for every on/off switch in the option frames.
    auto* b = new CWButton(CWButton::Style::Toggle, parent);
    b->setObjectName(name);
    b->setOnText(on);
    b->setOffText(off);
    return b;
}

// A choice's number when the text is exactly one of first..last; nullopt otherwise.
std::optional<int> listed(const QString& text, int first, int last) {
    bool ok = false;
    // Surrounding spaces are trimmed away, but toInt rejects "1.0", "" and any other text that is
    // not a plain integer. With a range of 0 to 4, "5" also gives nullopt.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < first || n > last) return std::nullopt;
    return n;
}

} // namespace

frmSetup::frmSetup(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(tr("SetUp"));
    // buildUi must run before the connect calls, because it creates the buttons; connecting
    // earlier would use pointers that have not been set.
    buildUi();

    connect(cmdDioGet, &QPushButton::clicked, this, &frmSetup::cmdDioGet_Click);
    connect(cmdDioSet, &QPushButton::clicked, this, &frmSetup::cmdDioSet_Click);
    connect(cmdDiohrGet, &QPushButton::clicked, this, &frmSetup::cmdDiohrGet_Click);
    connect(cmdDiohrSet, &QPushButton::clicked, this, &frmSetup::cmdDiohrSet_Click);
    connect(cmdtempcalget, &QPushButton::clicked, this, &frmSetup::cmdtempcalget_Click);
    connect(cmdtempcalset, &QPushButton::clicked, this, &frmSetup::cmdtempcalset_Click);
    connect(cmdenget, &QPushButton::clicked, this, &frmSetup::cmdenget_Click);
    connect(cmdenset, &QPushButton::clicked, this, &frmSetup::cmdenset_Click);
    connect(cmdpcget, &QPushButton::clicked, this, &frmSetup::cmdpcget_Click);
    connect(cmdpcset, &QPushButton::clicked, this, &frmSetup::cmdpcset_Click);
    connect(cmdgethitemp, &QPushButton::clicked, this, &frmSetup::cmdgethitemp_Click);
    connect(cmdsethitemp, &QPushButton::clicked, this, &frmSetup::cmdsethitemp_Click);
}

QLineEdit* frmSetup::box(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // All value boxes are right-aligned with a shared width; some callers widen or narrow them
    // afterwards.
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(96);
    return e;
}

void frmSetup::buildUi() {
    // Three columns, so the whole screen fits a 1024 x 768 desktop: the diode,
    // the temperatures, the availability switches.
    auto column = [](std::initializer_list<QWidget*> frames) {
        // Each column stacks its frames, and the trailing stretch keeps them packed at the top.
        auto* v = new QVBoxLayout;
        v->setSpacing(4);
        for (QWidget* f : frames)
            v->addWidget(f);
        v->addStretch(1);
        return v;
    };
    QFrame* diode = buildDiode();
    QFrame* hours = buildHours();
    QFrame* calibration = buildCalibration();
    QFrame* options1 = buildOptions1();
    QFrame* options2 = buildOptions2();
    QFrame* limits = buildLimits();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(8);
    outer->addLayout(column({diode, hours}));
    outer->addLayout(column({calibration, limits}));
    // Only the third column takes spare width, so the first two stay at their natural size.
    outer->addLayout(column({options1, options2}), 1); // the switches show their words

    // Labels whose role is "column" pick up the heading style; the Power heading and the
    // limit-table heads use it.
    theme::setStyle(this, PanelStyleSheet() + QStringLiteral(R"(
QLabel#title { font-size: 12pt; }
QLabel[role="column"] { color: @heading; font-weight: bold; }
)"));
}

QFrame* frmSetup::buildDiode() {
    Frame1 = group(this, "Frame1", tr("Diode"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    int row = 0;
    // The lambda captures row by reference, so each call takes the next grid row: the three limits
    // go in rows 0 to 2.
    auto add = [&](const QString& caption, const QString& name, const QString& unitText) {
        QLineEdit* e = box(Frame1, name);
        g->addWidget(new QLabel(caption, Frame1), row, 0);
        g->addWidget(e, row, 1);
        g->addWidget(new QLabel(unitText, Frame1), row, 2);
        ++row;
        return e;
    };
    txtMaxMeaCur = add(tr("MaxMea Curr"), QStringLiteral("txtMaxMeaCur"), QStringLiteral("A"));
    txtMaxSetCur = add(tr("MaxSet Curr"), QStringLiteral("txtMaxSetCur"), QStringLiteral("A"));
    txtMaxVolt = add(tr("Voltage"), QStringLiteral("txtMaxVolt"), QStringLiteral("V"));
    auto* power = new QLabel(tr("Power"), Frame1);
    power->setProperty("role", QStringLiteral("column"));
    // The Power heading spans all three columns of row 3; row++ makes the six power boxes start at
    // row 4.
    g->addWidget(power, row++, 0, 1, 3);
    txtPowDio1 = add(tr("Diode1"), QStringLiteral("txtPowDio1"), QStringLiteral("W"));
    txtPowDio2 = add(tr("Diode2"), QStringLiteral("txtPowDio2"), QStringLiteral("W"));
    txtPowDio3 = add(tr("Diode3"), QStringLiteral("txtPowDio3"), QStringLiteral("W"));
    txtPowDio4 = add(tr("Diode4"), QStringLiteral("txtPowDio4"), QStringLiteral("W"));
    txtPowLaser = add(tr("Laser"), QStringLiteral("txtPowLaser"), QStringLiteral("W"));
    txtPowSHG = add(QStringLiteral("SHG"), QStringLiteral("txtPowSHG"), QStringLiteral("W"));
    // The empty fourth column absorbs extra width, so the boxes stay beside their captions.
    g->setColumnStretch(3, 1);
    cmdDioSet = button(tr("Set"), Frame1, "cmdDioSet");
    cmdDioGet = button(tr("Get"), Frame1, "cmdDioGet");
    // Every group has its Get and Set: a screen reader tells them apart by these.
    cmdDioSet->setAccessibleDescription(tr("Set the diode limits"));
    cmdDioGet->setAccessibleDescription(tr("Get the diode limits"));
    framed(Frame1, tr("Diode"), g, cmdDioSet, cmdDioGet);

    const QString a = QStringLiteral("A"), v = QStringLiteral("V"), w = QStringLiteral("W");
    // The order here is the order of the words diodeSet sends: entries 0 to 2 are the single
    // limits and entries 3 to 8 are the six power values.
    m_diodeFields = {{txtMaxMeaCur, tr("MaxMea Curr"), a}, {txtMaxSetCur, tr("MaxSet Curr"), a},
                     {txtMaxVolt, tr("Voltage"), v},       {txtPowDio1, tr("Diode1 power"), w},
                     {txtPowDio2, tr("Diode2 power"), w},  {txtPowDio3, tr("Diode3 power"), w},
                     {txtPowDio4, tr("Diode4 power"), w},  {txtPowLaser, tr("Laser power"), w},
                     {txtPowSHG, tr("SHG power"), w}};
    for (const Field& f : std::as_const(m_diodeFields))
        f.box->setAccessibleName(f.name);
    return Frame1;
}

QFrame* frmSetup::buildHours() {
    Frame6 = group(this, "Frame6", QString());
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    txtDioHr = box(Frame6, QStringLiteral("txtDioHr"));
    // The box is wider because the diode hours can run up to 429496729.5.
    txtDioHr->setFixedWidth(140);
    g->addWidget(new QLabel(tr("Diode Hours"), Frame6), 0, 0);
    g->addWidget(txtDioHr, 0, 1);
    txtDioHr->setAccessibleName(tr("Diode Hours"));
    g->setColumnStretch(2, 1);
    cmdDiohrSet = button(tr("Set"), Frame6, "cmdDiohrSet");
    cmdDiohrGet = button(tr("Get"), Frame6, "cmdDiohrGet");
    cmdDiohrSet->setAccessibleDescription(tr("Set the diode hours"));
    cmdDiohrGet->setAccessibleDescription(tr("Get the diode hours"));
    framed(Frame6, QString(), g, cmdDiohrSet, cmdDiohrGet);
    return Frame6;
}

QFrame* frmSetup::buildCalibration() {
    Frame3 = group(this, "Frame3", tr("Actual Temp Calibration"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(4);
    // The vector is sized first, so the loop can assign by index.
    txtTempCal.resize(8);
    for (int i = 0; i < 8; ++i) {
        txtTempCal[i] = box(Frame3, QStringLiteral("txtTempCal_%1").arg(i));
        g->addWidget(new QLabel(QCoreApplication::translate("frmSetup", kCalNames[i]), Frame3), i, 0);
        g->addWidget(txtTempCal[i], i, 1);
        g->addWidget(new QLabel(QStringLiteral("%"), Frame3), i, 2);
        // Field i belongs to box i. calibrationSet then pairs fields 2i and 2i+1 into a single
        // word.
        m_calFields.append({txtTempCal[i],
                            tr("%1 calibration").arg(QCoreApplication::translate("frmSetup", kCalNames[i])),
                            QStringLiteral("%")});
        txtTempCal[i]->setAccessibleName(m_calFields.last().name);
    }
    g->setColumnStretch(3, 1);
    cmdtempcalset = button(tr("Set"), Frame3, "cmdtempcalset");
    cmdtempcalget = button(tr("Get"), Frame3, "cmdtempcalget");
    cmdtempcalset->setAccessibleDescription(tr("Set the temperature calibration"));
    cmdtempcalget->setAccessibleDescription(tr("Get the temperature calibration"));
    framed(Frame3, tr("Actual Temp Calibration"), g, cmdtempcalset, cmdtempcalget);
    return Frame3;
}

QFrame* frmSetup::buildOptions1() {
    Frame4 = group(this, "Frame4", tr("Availability"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    // Entry 0 is empty and never used; entries 1 to 5 match bits 1 to 5 of the option word's high
    // byte.
    const QString captions[6] = {QString(),
                                 tr("Pulse Setting "),
                                 tr("Chiller Setting"),
                                 tr("Harmonic Setting"),
                                 tr("Twin Pulse Setting"),
                                 tr("Power Attenuator")};
    // Slot 0 stays null. Only indices 1 to 5 are created and read.
    CWButton1.resize(6);
    for (int k = 1; k <= 5; ++k) {
        CWButton1[k] = toggle(Frame4, QStringLiteral("CWButton1_%1").arg(k), tr("Enable"), tr("Disable"));
        // trimmed drops the trailing space in "Pulse Setting " from the accessible name.
        CWButton1[k]->setAccessibleName(captions[k].trimmed());
        g->addWidget(new QLabel(captions[k], Frame4), k - 1, 0);
        g->addWidget(CWButton1[k], k - 1, 1);
    }
    cboNoDio = named(new QComboBox(Frame4), "cboNoDio");
    cboNoDio->setEditable(true);
    // The combo is editable but never adds typed text as an item. currentText still returns the
    // typed text, which is why optionsSet checks it with listed.
    cboNoDio->setInsertPolicy(QComboBox::NoInsert);
    cboNoDio->addItems({"0", "1", "2", "3", "4", "5"});
    cboHVer = named(new QComboBox(Frame4), "cboHVer");
    cboHVer->addItems({"1", "2", "3"});
    for (QComboBox* c : {cboNoDio, cboHVer})
        c->setFixedWidth(80);
    cboNoDio->setAccessibleName(tr("# DioPowMonitors"));
    cboHVer->setAccessibleName(tr("Harmonic Window Version"));
    // On Linux a screen reader names a combo box by its label: the buddy.
    auto* monitors = new QLabel(tr("# DioPowMonitors"), Frame4);
    monitors->setBuddy(cboNoDio);
    g->addWidget(monitors, 5, 0);
    g->addWidget(cboNoDio, 5, 1);
    auto* version = new QLabel(tr("Harmonic Window Version"), Frame4);
    version->setBuddy(cboHVer);
    g->addWidget(version, 6, 0);
    g->addWidget(cboHVer, 6, 1);
    // Only slot 2 is created; slots 0 and 1 stay null.
    CWButton_.resize(3);
    CWButton_[2] = toggle(Frame4, QStringLiteral("CWButton_2"), tr("Yes"), tr("No"));
    // With a buddy, "&&" shows as one "&".
    auto* chiller = new QLabel(tr("Chiller with press. flow && water imp. ?"), Frame4);
    chiller->setWordWrap(true); // on two lines, leaving the switches room for their words
    chiller->setBuddy(CWButton_[2]);
    // Here the label's "&&" is turned back into a single "&", so the switch's spoken name matches
    // the text shown.
    CWButton_[2]->setAccessibleName(chiller->text().replace(QLatin1String("&&"), QLatin1String("&")));
    g->addWidget(chiller, 7, 0);
    g->addWidget(CWButton_[2], 7, 1);
    g->setColumnStretch(2, 1);
    cmdenset = button(tr("Set"), Frame4, "cmdenset");
    cmdenget = button(tr("Get"), Frame4, "cmdenget");
    cmdenset->setAccessibleDescription(tr("Set the screens' availability"));
    cmdenget->setAccessibleDescription(tr("Get the screens' availability"));
    framed(Frame4, tr("Availability"), g, cmdenset, cmdenget);
    return Frame4;
}

QFrame* frmSetup::buildOptions2() {
    Frame5 = group(this, "Frame5", tr("Availability"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    cboDiodes = named(new QComboBox(Frame5), "cboDiodes");
    cboDiodes->setEditable(true);
    // As with cboNoDio, typed text is never added to the list; programsSet checks it instead.
    cboDiodes->setInsertPolicy(QComboBox::NoInsert);
    cboDiodes->addItems({"1", "2", "3", "4"});
    cboDiodes->setFixedWidth(80);
    cboDiodes->setAccessibleName(tr("No. of Diodes"));
    auto* diodes = new QLabel(tr("No. of Diodes"), Frame5);
    diodes->setBuddy(cboDiodes);
    g->addWidget(diodes, 0, 0);
    g->addWidget(cboDiodes, 0, 1);
    const QString captions[5] = {QString(), QString(), tr("Burst Program"), tr("Program"),
                                 tr("Pulse Energy")};
    CWButton2.resize(5);
    // Indices 2 to 4 match bits 2 to 4 of the low byte of Option2. The switches fill grid rows 1
    // to 3, below the combo in row 0.
    for (int k = 2; k <= 4; ++k) {
        CWButton2[k] = toggle(Frame5, QStringLiteral("CWButton2_%1").arg(k), tr("Enable"), tr("Disable"));
        CWButton2[k]->setAccessibleName(captions[k]);
        g->addWidget(new QLabel(captions[k], Frame5), k - 1, 0);
        g->addWidget(CWButton2[k], k - 1, 1);
    }
    g->setColumnStretch(2, 1);
    cmdpcset = button(tr("Set"), Frame5, "cmdpcset");
    cmdpcget = button(tr("Get"), Frame5, "cmdpcget");
    cmdpcset->setAccessibleDescription(tr("Set the diodes and the programs' availability"));
    cmdpcget->setAccessibleDescription(tr("Get the diodes and the programs' availability"));
    framed(Frame5, tr("Availability"), g, cmdpcset, cmdpcget);
    return Frame5;
}

QFrame* frmSetup::buildLimits() {
    Frame2 = group(this, "Frame2", tr("Temp Error Limits"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    for (int c = 0; c < 2; ++c) {
        auto* head = new QLabel(c == 0 ? tr("Low limit (minus Tset)") : tr("High limit (plus Tset)"), Frame2);
        head->setProperty("role", QStringLiteral("column"));
        head->setWordWrap(true);
        head->setAlignment(Qt::AlignCenter);
        // Each head spans two columns, its box and its unit label; the column headed 'Low limit'
        // holds the low-limit boxes (column 1).
        g->addWidget(head, 0, 1 + 2 * c, 1, 2);
    }
    txtLoTemp.resize(8);
    txthiTemp.resize(8);
    // Rows are filled in table order, but each box is stored at its temperature index, so
    // txtLoTemp[i] and txthiTemp[i] always match memory word i.
    for (int r = 0; r < 8; ++r) {
        const int i = kLimitRows[r].index;
        const QString caption = QCoreApplication::translate("frmSetup", kLimitRows[r].caption);
        txtLoTemp[i] = box(Frame2, QStringLiteral("txtLoTemp_%1").arg(i));
        txthiTemp[i] = box(Frame2, QStringLiteral("txthiTemp_%1").arg(i));
        txtLoTemp[i]->setFixedWidth(64);
        txthiTemp[i]->setFixedWidth(64);
        g->addWidget(new QLabel(caption, Frame2), r + 1, 0);
        g->addWidget(txtLoTemp[i], r + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("*C"), Frame2), r + 1, 2);
        g->addWidget(txthiTemp[i], r + 1, 3);
        g->addWidget(new QLabel(QStringLiteral("*C"), Frame2), r + 1, 4);
    }
    g->setColumnStretch(5, 1);
    // This second loop runs in index order, so m_hiFields and m_loFields line up with the words of
    // HighTempLimits and LowTempLimits.
    for (int i = 0; i < 8; ++i) {
        const QString name = QCoreApplication::translate("frmSetup", kCalNames[i]);
        m_hiFields.append({txthiTemp[i], tr("%1 high limit").arg(name), QStringLiteral("*C")});
        m_loFields.append({txtLoTemp[i], tr("%1 low limit").arg(name), QStringLiteral("*C")});
        txthiTemp[i]->setAccessibleName(m_hiFields.last().name);
        txtLoTemp[i]->setAccessibleName(m_loFields.last().name);
    }
    cmdsethitemp = button(tr("Set"), Frame2, "cmdsethitemp");
    cmdgethitemp = button(tr("Get"), Frame2, "cmdgethitemp");
    cmdsethitemp->setAccessibleDescription(tr("Set the temperature error limits"));
    cmdgethitemp->setAccessibleDescription(tr("Get the temperature error limits"));
    framed(Frame2, tr("Temp Error Limits"), g, cmdsethitemp, cmdgethitemp);
    return Frame2;
}

void frmSetup::load() {
    // The coroutine is handed to handle rather than awaited here.
    handle(&frmSetup::loadAsync);
}

// Each step is awaited before the next one starts, so the exchanges never overlap. A step that
// fails only ends itself, and the steps after it still run.
QCoro::Task<> frmSetup::loadAsync() {
    co_await optionsGet();
    co_await diodeGet();
    co_await calibrationGet();
    co_await hoursGet();
    co_await programsGet();
    co_await limitsGet();
}

std::optional<QVector<qint64>> frmSetup::scaled(const QVector<Field>& fields, double scale, qint64 top,
                                                const QString& rangeText) {
    // Boxes are checked in field order, and the first refused box ends the check.
    QVector<qint64> out;
    for (const Field& f : fields) {
        const double v = LeadingNumber(f.box->text());
        // The value is scaled and rounded half to even. For example, "2.25" with scale 10 gives
        // 22.5, which rounds to 22, and "0.125" with scale 100 gives 12.5, which rounds to 12.
        const qint64 x = RoundHalfEven(v * scale);
        const LeadingKind kind = StrictNumberKind(f.box->text());
        // An empty or mistyped box, or digits too large to read, is no value of 0.
        if (kind != LeadingKind::Number || !(v * scale > -1e18 && v * scale < 1e18) || x < 0 || x > top) {
            const QString unit = f.unitText.isEmpty() ? QString() : QStringLiteral(" ") + f.unitText;
            // Text with characters after the number (RunOn) gets a not-a-number message; other
            // failures are reported as out of range.
            const QString what = kind == LeadingKind::RunOn
                                     ? NotANumberMessage(f.name, f.box->text()).trimmed()
                                     : tr("%1 out of range").arg(f.name);
            dialogs().message(tr("%1. Enter a value from %2%3. Nothing was sent.").arg(what, rangeText, unit),
                              errorCaption(), MsgIcon::Warning);
            // Focus and selection go to the refused box so the user can type a new value straight
            // away.
            f.box->setFocus();
            f.box->selectAll();
            // No vector is returned, so the caller sends nothing, even for the boxes that passed.
            return std::nullopt;
        }
        out.append(x);
    }
    return out;
}

void frmSetup::refuseChoice(QComboBox* box, const QString& name, const QString& rangeText) {
    // This is only for combo boxes: listed has already refused the text, and this reports it and
    // moves focus there.
    dialogs().message(tr("%1 out of range. Enter a value from %2. Nothing was sent.").arg(name, rangeText),
                      errorCaption(), MsgIcon::Warning);
    box->setFocus();
}

void frmSetup::cmdDioGet_Click() {
    handle(&frmSetup::diodeGet);
}

// Three single-word reads are followed by a block read of the six power words.
QCoro::Task<> frmSetup::diodeGet() {
    const struct {
        int address;
        QLineEdit* box;
    } singles[] = {{Mem::MaxMeasCurrent, txtMaxMeaCur},
                   {Mem::MaxSetCurrent, txtMaxSetCur},
                   {Mem::VoltageLimit, txtMaxVolt}};
    for (const auto& s : singles) {
        const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(s.address, 1);
        // A failed read stops here. Boxes filled by earlier reads keep their new values; the
        // others keep the old ones.
        if (!r) co_return;
        // Memory holds hundredths: a word of 12345 is shown as 123.45.
        s.box->setText(PlainDecimal((*r)[0] / 100.0));
    }
    const std::optional<ReplyTable> powers = co_await comm().readMemoryAsync(Mem::PowerValues, 6);
    if (!powers) co_return;
    QLineEdit* boxes[6] = {txtPowDio1, txtPowDio2, txtPowDio3, txtPowDio4, txtPowLaser, txtPowSHG};
    for (int i = 0; i < 6; ++i)
        boxes[i]->setText(PlainDecimal((*powers)[i] / 100.0));
}

void frmSetup::cmdDioSet_Click() {
    handle(&frmSetup::diodeSet);
}

QCoro::Task<> frmSetup::diodeSet() {
    // A top of 65535 in hundredths gives the 0 to 655.35 range named in the message.
    const std::optional<QVector<qint64>> w = scaled(m_diodeFields, 100, 65535, tr("0 to 655.35"));
    if (!w) co_return;
    // Each write goes out even when the one before failed.
    co_await comm().writeMemoryAsync(Mem::MaxMeasCurrent, w->mid(0, 1));
    co_await comm().writeMemoryAsync(Mem::MaxSetCurrent, w->mid(1, 1));
    co_await comm().writeMemoryAsync(Mem::VoltageLimit, w->mid(2, 1));
    // Entries 3 to 8 of the checked values are the six power words.
    co_await comm().writeMemoryAsync(Mem::PowerValues, w->mid(3, 6));
}

void frmSetup::cmdDiohrGet_Click() {
    handle(&frmSetup::hoursGet);
}

QCoro::Task<> frmSetup::hoursGet() {
    // The hours occupy two words, the high word first.
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::DiodeHours, 2);
    if (!r) co_return;
    // Tenths shown, so that Set writes back exactly what was read.
    const qint64 tenths = qint64((*r)[0]) * 65536 + qint64((*r)[1]);
    txtDioHr->setText(PlainDecimal(double(tenths) / 10.0));
}

void frmSetup::cmdDiohrSet_Click() {
    handle(&frmSetup::hoursSet);
}

QCoro::Task<> frmSetup::hoursSet() {
    const QVector<Field> fields{{txtDioHr, tr("Diode Hours"), QString()}};
    // 4294967295 is the largest value two words can carry; in tenths, that is 429496729.5 hours.
    const std::optional<QVector<qint64>> h = scaled(fields, 10, 4294967295LL, tr("0 to 429496729.5"));
    if (!h) co_return;
    // This splits the value back the way hoursGet joins it: 65546 becomes 1 and 10.
    const QVector<qint64> words{(*h)[0] / 65536, (*h)[0] % 65536};
    co_await comm().writeMemoryAsync(Mem::DiodeHours, words);
}

void frmSetup::cmdtempcalget_Click() {
    handle(&frmSetup::calibrationGet);
}

QCoro::Task<> frmSetup::calibrationGet() {
    // Four words hold the eight calibration bytes, two temperatures per word.
    const std::optional<ReplyTable> r = co_await comm().readMemoryAsync(Mem::TempCalibration, 4);
    if (!r) co_return;
    for (int i = 0; i < 4; ++i) {
        // The high byte goes to the even box and the low byte to the odd one. For example, the
        // word 6430 (25 × 256 + 30) shows 25 and 30.
        const WordBytes b = SplitWord(qint64((*r)[i]));
        txtTempCal[2 * i]->setText(QString::number(b.hi));
        txtTempCal[2 * i + 1]->setText(QString::number(b.lo));
    }
}

void frmSetup::cmdtempcalset_Click() {
    handle(&frmSetup::calibrationSet);
}

QCoro::Task<> frmSetup::calibrationSet() {
    const std::optional<QVector<qint64>> bytes = scaled(m_calFields, 1, 255, tr("0 to 255"));
    if (!bytes) co_return;
    QVector<qint64> words;
    for (int i = 0; i < 4; ++i)
        words.append((*bytes)[2 * i] * 256 + (*bytes)[2 * i + 1]);
    co_await comm().writeMemoryAsync(Mem::TempCalibration, words);
}

void frmSetup::cmdgethitemp_Click() {
    handle(&frmSetup::limitsGet);
}

QCoro::Task<> frmSetup::limitsGet() {
    // The high limits are read first; if that read fails, the low limits are not read either.
    const std::optional<ReplyTable> hi = co_await comm().readMemoryAsync(Mem::HighTempLimits, 8);
    if (!hi) co_return;
    for (int i = 0; i < 8; ++i)
        txthiTemp[i]->setText(PlainDecimal((*hi)[i] / 10.0));
    const std::optional<ReplyTable> lo = co_await comm().readMemoryAsync(Mem::LowTempLimits, 8);
    if (!lo) co_return;
    for (int i = 0; i < 8; ++i)
        txtLoTemp[i]->setText(PlainDecimal((*lo)[i] / 10.0));
}

void frmSetup::cmdsethitemp_Click() {
    handle(&frmSetup::limitsSet);
}

QCoro::Task<> frmSetup::limitsSet() {
    const QString range = tr("0 to 6553.5");
    // Both sets of boxes are checked before anything is written, so a bad low limit stops the high
    // limits from being sent too.
    const std::optional<QVector<qint64>> hi = scaled(m_hiFields, 10, 65535, range);
    if (!hi) co_return;
    const std::optional<QVector<qint64>> lo = scaled(m_loFields, 10, 65535, range);
    if (!lo) co_return;
    const bool highSet = co_await comm().writeMemoryAsync(Mem::HighTempLimits, *hi);
    // If the high-limit write fails, the low limits are not written.
    if (!highSet) {
        dialogs().message(tr("Error in High Limit Setting"), QString::fromLatin1(kAppTitle));
        co_return;
    }
    const bool lowSet = co_await comm().writeMemoryAsync(Mem::LowTempLimits, *lo);
    if (!lowSet) dialogs().message(tr("Error in Low Limit Setting"), QString::fromLatin1(kAppTitle));
}

void frmSetup::cmdenget_Click() {
    handle(&frmSetup::optionsGet);
}

QCoro::Task<> frmSetup::optionsGet() {
    // The high byte holds the screen switches; the low byte holds the monitor count, the harmonic
    // version and the chiller flag.
    const std::optional<int> word = co_await comm().readMemoryWordAsync(Mem::Option1);
    if (!word) co_return;
    const int high = *word / 256;
    const int low = *word % 256;
    for (int k = 1; k <= 5; ++k)
        CWButton1[k]->setValue(BitOf(high, k));
    const int monitors = low & Opt1::MonitorMask;
    // A count above 4 leaves the combo showing what it had before.
    if (monitors <= 4) cboNoDio->setCurrentText(QString::number(monitors));
    const int version = (low >> Opt1::HarmonicVersionShift) & 3;
    // The two-bit field is shown plus one, so 0 to 2 appear as versions 1 to 3; a field of 3
    // leaves the combo unchanged.
    if (version <= 2) cboHVer->setCurrentText(QString::number(version + 1));
    CWButton_[2]->setValue(BitOf(low, Opt1::ChillerMonitoring));
}

void frmSetup::cmdenset_Click() {
    handle(&frmSetup::optionsSet);
}

QCoro::Task<> frmSetup::optionsSet() {
    // Bits 0, 6 and 7 of the high byte are set on every write, whatever the switches show.
    int high = 1 | 0xC0;
    for (int k = 1; k <= 5; ++k)
        if (CWButton1[k]->value()) high |= 1 << k;
    // "5" is offered but three bits hold at most 4: refused, never stored as none.
    const std::optional<int> monitors = listed(cboNoDio->currentText(), 0, 4);
    if (!monitors) {
        refuseChoice(cboNoDio, tr("# DioPowMonitors"), tr("0 to 4"));
        co_return;
    }
    int low = *monitors;
    // If the version text is not one of 1 to 3, nothing is refused: its bits stay zero, the same
    // as version 1.
    if (const auto version = listed(cboHVer->currentText(), 1, 3))
        low |= (*version - 1) << Opt1::HarmonicVersionShift;
    if (CWButton_[2]->value()) low |= 1 << Opt1::ChillerMonitoring;
    // For example, only switch 1 on (1 | 0xC0 | 2 = 195) with two monitors gives the word 195 ×
    // 256 + 2 = 49922.
    const QVector<qint64> words{qint64(high) * 256 + low};
    co_await comm().writeMemoryAsync(Mem::Option1, words);
}

void frmSetup::cmdpcget_Click() {
    handle(&frmSetup::programsGet);
}

QCoro::Task<> frmSetup::programsGet() {
    const std::optional<int> word = co_await comm().readMemoryWordAsync(Mem::Option2);
    if (!word) co_return;
    // Only the low byte is read; the high byte of Option2 is ignored here.
    const int low = *word % 256;
    // The diode count is stored minus one: a field of 3 shows as 4 diodes.
    cboDiodes->setCurrentText(QString::number((low & Opt2::DiodeCountMask) + 1));
    for (int k = 2; k <= 4; ++k)
        CWButton2[k]->setValue(BitOf(low, k));
}

void frmSetup::cmdpcset_Click() {
    handle(&frmSetup::programsSet);
}

QCoro::Task<> frmSetup::programsSet() {
    const std::optional<int> diodes = listed(cboDiodes->currentText(), 1, 4);
    if (!diodes) {
        refuseChoice(cboDiodes, tr("No. of Diodes"), tr("1 to 4"));
        co_return;
    }
    // The count is written minus one, mirroring programsGet.
    int low = *diodes - 1;
    for (int k = 2; k <= 4; ++k)
        if (CWButton2[k]->value()) low |= 1 << k;
    // The high byte is written as zero. For example, three diodes with Program on (bit 3) give 2 |
    // 8 = 10.
    const QVector<qint64> words{low};
    co_await comm().writeMemoryAsync(Mem::Option2, words);
}
