/*
 * Builds the crystal temperature screen: a row of exclusive choice buttons over a setting column,
 * a measured column and a side panel naming the chosen crystal. load reads the option word at
 * Mem::ErrorEnable and shows only the choices whose bit is set in its low byte. It then hides Set
 * and Get and reads once. A choice shows Set and Get, blanks the columns if the crystal changed,
 * and reads its values. m_selection gives the table index, and m_settingRead guards Set so that no
 * crystal is written with a value read for another. The laser crystal and Q-switch settings need
 * the password dialog before they are sent.
 */
#include "diode/frmCrysTemp.h"

#include "diode/DiodeTasks.h"
#include "diode/EntryWatch.h"
#include "link/Commands.h"
#include "link/MemoryMap.h"
#include "platform/Accessible.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/PanelParts.h"
#include "platform/PanelTheme.h"
#include "platform/frmpassword.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A translated caption in this screen's context, for code outside a tr() member.
QString errorCaption() {
    return QCoreApplication::translate("frmCrysTemp", "Error !");
}

QPushButton* button(const QString& text, QWidget* parent, const char* name, const QString& tip = {}) {
    auto* b = named(new QPushButton(text, parent), name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    b->setMinimumHeight(32);
    return b;
}

// Turns a selection into words for messages. The two internal names become translated phrases; any
// other text, such as the harmonic names, is returned as it stands.
QString crystalName(const QString& selection) {
    return selection == QLatin1String("laser crystal")
               ? QCoreApplication::translate("frmCrysTemp", "the laser crystal")
           : selection == QLatin1String("QSW") ? QCoreApplication::translate("frmCrysTemp", "the Q-switch")
                                               : selection;
}

} // namespace

frmCrysTemp::frmCrysTemp(ScreenHost& host, QWidget* parent) : ScreenBase(host, parent) {
    setObjectName(QStringLiteral("frmCrysTemp"));
    setWindowTitle(tr("Temperature Settings"));
    buildUi();

    // Each button runs choose with its own position in m_choices, captured by value.
    for (int i = 0; i < m_choices.size(); ++i)
        connect(m_choices[i].option, &QPushButton::clicked, this,
                [this, i] { handle(&frmCrysTemp::choose, i); });
    connect(cmdSet, &QPushButton::clicked, this, &frmCrysTemp::cmdSet_Click);
    connect(cmdGet, &QPushButton::clicked, this, &frmCrysTemp::tempGet);
    connect(cmdHome, &QPushButton::clicked, this, [this] { hideForHome(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeScreen(); });
    m_watch = WireTemperaturePair(this, dialogs(), txtMeatemp, CWSlide2, cwnumSeTemp, CWSlide1);
    // Nothing is read until a crystal is chosen: its setting stands empty, not at 0.
    showUnread();
}

frmCrysTemp::~frmCrysTemp() {
    // An entry losing the focus as the controls go must not reach a half-destroyed screen.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void frmCrysTemp::buildUi() {
    // The choices, drawn as push buttons that stay down.
    Shape1 = panel(this, "Shape1");
    optCrysTemp = button(tr("LC/Diode"), Shape1, "optCrysTemp", tr("Laser Cyrstal Temperature"));
    optSHG = button(QStringLiteral("SHG"), Shape1, "optSHG", tr("Second Harmonic Cyrstal Temperature"));
    optTHG = button(QStringLiteral("THG"), Shape1, "optTHG", tr("Third Harmonic Cyrstal Temperature"));
    opt4HG = button(QStringLiteral("4HG"), Shape1, "opt4HG", tr("4th Harmonic Cyrstal Temperature"));
    opt5HG = button(QStringLiteral("5HG"), Shape1, "opt5HG", tr("5th Harmonic Cyrstal Temperature"));
    optQSW = button(tr("QSW/Diode"), Shape1, "optQSW");
    // Each entry holds its button, the string kept in m_selection, its index in the temperature
    // table and its bit of the option word. Its position here is the number passed to choose.
    m_choices = {
        {optCrysTemp, QStringLiteral("laser crystal"), TempIndex::LaserCrystal, ErrEnable::CrystalTemp},
        {optSHG, QStringLiteral("SHG"), TempIndex::SHG, 2},
        {optTHG, QStringLiteral("THG"), TempIndex::THG, 3},
        {opt4HG, QStringLiteral("4HG"), TempIndex::FourHG, 4},
        {opt5HG, QStringLiteral("5HG"), TempIndex::FiveHG, 5},
        {optQSW, QStringLiteral("QSW"), TempIndex::QSwitch, ErrEnable::QSwitchTemp}};
    // The exclusive group keeps at most one choice down.
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto* options = new QHBoxLayout(Shape1);
    options->setContentsMargins(10, 8, 10, 8);
    options->setSpacing(8);
    for (const Choice& c : std::as_const(m_choices)) {
        c.option->setCheckable(true);
        c.option->setMinimumWidth(100);
        m_group->addButton(c.option);
        options->addWidget(c.option);
    }
    options->addStretch(1);
    // The Q-switch starts hidden; loadAsync sets every choice's visibility from its bit, so it
    // appears only when enabled.
    optQSW->hide();

    // Setting of the chosen crystal.
    Shape2 = panel(this, "Shape2");
    Label10 = heading(tr("Set Temperature"), Shape2, "Label10");
    Label10->setAlignment(Qt::AlignCenter);
    CWSlide1 = named(new CWSlide(CWSlide::Style::Slider, Shape2), "CWSlide1");
    CWSlide1->setIncrement(0.1);
    cwnumSeTemp = named(new CWNumEdit(Shape2), "cwnumSeTemp");
    // The setting runs from 0 to 80 *C in steps of 0.1.
    cwnumSeTemp->setRange(0, 80);
    cwnumSeTemp->setIncrement(0.1);
    cwnumSeTemp->setValue(0);
    Label1 = unit(QStringLiteral("*C"), Shape2, "Label1");
    cmdSet = button(tr("SET"), Shape2, "cmdSet", tr("Set Temperature"));
    auto* setGrid = new QGridLayout(Shape2);
    setGrid->setContentsMargins(14, 10, 14, 12);
    setGrid->setVerticalSpacing(10);
    setGrid->addWidget(Label10, 0, 0, 1, 2);
    setGrid->addWidget(CWSlide1, 1, 0, 1, 2, Qt::AlignHCenter);
    setGrid->addWidget(cwnumSeTemp, 2, 0);
    setGrid->addWidget(Label1, 2, 1);
    setGrid->addWidget(cmdSet, 3, 0, 1, 2);
    setGrid->setRowStretch(1, 1);

    // Measured temperature of the chosen crystal.
    Shape7 = panel(this, "Shape7");
    Label11 = heading(tr("Measured Temperature"), Shape7, "Label11");
    Label11->setAlignment(Qt::AlignCenter);
    CWSlide2 = named(new CWSlide(CWSlide::Style::Slider, Shape7), "CWSlide2");
    CWSlide2->setReadOnly(true);
    txtMeatemp = readout(Shape7, "txtMeatemp");
    txtMeatemp->setEnabled(false);
    Label3 = unit(QStringLiteral("*C"), Shape7, "Label3");
    cmdGet = button(tr("GET"), Shape7, "cmdGet", tr("Get Current Temperature Value"));
    auto* measGrid = new QGridLayout(Shape7);
    measGrid->setContentsMargins(14, 10, 14, 12);
    measGrid->setVerticalSpacing(10);
    measGrid->addWidget(Label11, 0, 0, 1, 2);
    measGrid->addWidget(CWSlide2, 1, 0, 1, 2, Qt::AlignHCenter);
    measGrid->addWidget(txtMeatemp, 2, 0);
    measGrid->addWidget(Label3, 2, 1);
    measGrid->addWidget(cmdGet, 3, 0, 1, 2);
    measGrid->setRowStretch(1, 1);

    for (CWSlide* s : {CWSlide1, CWSlide2}) {
        s->setRange(0, 80);
        s->setMinimumSize(80, 320);
    }

    Shape11 = panel(this, "Shape11");
    cmdHome = button(tr("HOME"), Shape11, "cmdHome", tr("Go To Hmoe Screen"));
    cmdExit = button(tr("Close"), Shape11, "cmdExit", tr("Close Screen"));
    // Which crystal the two columns belong to, in large print.
    m_choiceLabel = new QLabel(tr("Choose a crystal above"), Shape11);
    m_choiceLabel->setObjectName(QStringLiteral("lblChoice"));
    m_choiceLabel->setAlignment(Qt::AlignCenter);
    m_choiceLabel->setWordWrap(true);
    m_choiceLabel->setProperty("role", QStringLiteral("heading"));
    auto* nav = new QVBoxLayout(Shape11);
    nav->setContentsMargins(14, 10, 14, 12);
    nav->addWidget(m_choiceLabel);
    nav->addStretch(1);
    nav->addWidget(cmdHome);
    nav->addWidget(cmdExit);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    columns->addWidget(Shape2, 2);
    columns->addWidget(Shape7, 2);
    columns->addWidget(Shape11, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);
    outer->addWidget(Shape1);
    outer->addLayout(columns, 1);

    // What a screen reader says for each control and readout: its caption.
    CWSlide1->setAccessibleName(Label10->text());
    cwnumSeTemp->setAccessibleName(Label10->text());
    for (QWidget* w : {static_cast<QWidget*>(CWSlide2), static_cast<QWidget*>(txtMeatemp)})
        accessible::setReadoutName(w, Label11->text());
    accessible::setReadoutName(m_choiceLabel, tr("Crystal"));

    theme::setStyle(this, PanelStyleSheet() + QStringLiteral(R"(
QFrame#Shape1 QPushButton:checked { background: #2e8b57; color: white; font-weight: bold; }
QLabel#lblChoice { font-size: 15pt; }
)"));
}

int frmCrysTemp::selectedIndex() const {
    // A linear search that returns the table index, not the position in m_choices. It gives -1
    // while m_selection is empty or matches no entry.
    for (const Choice& c : m_choices)
        if (c.selection == m_selection) return c.index;
    return -1;
}

void frmCrysTemp::load() {
    handle(&frmCrysTemp::loadAsync);
}

QCoro::Task<> frmCrysTemp::loadAsync() {
    // With no selection, the read below fills neither column until a crystal is chosen.
    m_selection.clear();
    const std::optional<int> option = co_await comm().readMemoryWordAsync(Mem::ErrorEnable);
    if (!option) co_return;
    // Only the low byte counts: a word of 300 gives 300 % 256 = 44.
    const int low = *option % 256;
    for (const Choice& c : std::as_const(m_choices))
        c.option->setVisible(BitOf(low, c.bit));
    // Set and Get come back only through visibleicon(), on a choice.
    cmdSet->hide();
    cmdGet->hide();
    // If the option word cannot be read, the choices keep their visibility and nothing is read.
    co_await readTemperatures();
}

void frmCrysTemp::visibleicon() {
    cmdSet->show();
    cmdGet->show();
}

void frmCrysTemp::showUnread() {
    // Nothing of the previous crystal may stand under the new one's name.
    m_settingRead = false;
    // Clears the text only: the entry shows nothing while its value stays as it was.
    cwnumSeTemp->lineEdit()->clear();
    cwnumSeTemp->setEnabled(false);
    CWSlide1->setEnabled(false);
    txtMeatemp->clear();
}

QCoro::Task<> frmCrysTemp::choose(int choice) {
    // at() checks the position; the entry is copied before the awaits below.
    const Choice c = m_choices.at(choice);
    visibleicon();
    // Choosing the same crystal again keeps the entry and m_settingRead; a different one blanks
    // both columns until the read refills them.
    if (c.selection != m_selection) showUnread();
    m_selection = c.selection;
    m_choiceLabel->setText(c.option->text());
    co_await readTemperatures();
}

void frmCrysTemp::tempGet() {
    handle(&frmCrysTemp::readTemperatures);
}

QCoro::Task<> frmCrysTemp::readTemperatures() {
    TempTable& table = host().shared().TempSettings;
    // On a failed read nothing changes: the setting stays blank and, after a new choice,
    // m_settingRead stays false, so Set refuses.
    const bool read = co_await table.ReadTempSettings(comm());
    if (!read) co_return;
    const int index = selectedIndex();
    if (index >= 0) {
        cwnumSeTemp->setEnabled(true);
        CWSlide1->setEnabled(true);
        // Tenths of a degree: 452 shows as 45.2.
        cwnumSeTemp->setValue(table[index] / 10.0);
        // Set only here, once the chosen crystal's value is in the entry.
        m_settingRead = true;
    }
    // With nothing chosen, the slide just follows the entry's unchanged value.
    CWSlide1->setValue(cwnumSeTemp->value());
    const std::optional<ReplyTable> measured = co_await comm().ask(Cmd::ReadTemperatures, 8);
    if (!measured) co_return;
    // The measured reply is indexed like the settings table.
    if (index >= 0) txtMeatemp->setText(PlainDecimal((*measured)[index] / 10.0));
}

void frmCrysTemp::cmdSet_Click() {
    // The text typed was refused on the way to this button: nothing to send.
    if (m_watch->takeRefusal()) return;
    handle(&frmCrysTemp::setTemperature);
}

QCoro::Task<> frmCrysTemp::setTemperature() {
    const int index = selectedIndex();
    // With no choice (-1) this check is skipped, no entry is changed below, and the table goes
    // back as read.
    if (index >= 0 && !m_settingRead) {
        // The entry does not hold this crystal's setting: sending it would
        // write another crystal's value into this one's.
        dialogs().message(tr("The temperature setting of %1 has not been read. Press GET to read it, "
                             "then set it.")
                              .arg(crystalName(m_selection)),
                          errorCaption(), MsgIcon::Warning);
        co_return;
    }
    TempTable& table = host().shared().TempSettings;
    // Re-read so every other setting sent is the controller's current one.
    const bool read = co_await table.ReadTempSettings(comm());
    if (!read) co_return;
    // Only these two choices ask for the password; a cancel sends nothing.
    if (m_selection == QLatin1String("QSW") || m_selection == QLatin1String("laser crystal")) {
        // Gone before the next await: a child of the screen must not outlive it there.
        frmpassword dlg(dialogs(), this);
        if (!dlg.ask()) co_return;
    }
    // Tenths again: 45.2 becomes 452.
    if (index >= 0) table[index] = cwnumSeTemp->value() * 10;
    QVector<qint64> words;
    // Every value in the table is sent, each rounded half to even into a word.
    for (double v : table.values())
        words.append(RoundHalfEven(v));
    co_await comm().setCommandAsync(Cmd::SetTemperatures, words);
}
