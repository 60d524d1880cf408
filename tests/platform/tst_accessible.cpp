// What a screen reader hears from the instrument controls and readouts: role,
// name, value with unit, range, state; told again when they change.

#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>
#include <functional>

namespace {

using Make = std::function<QWidget*(QWidget* panel)>;

// Sets range and unit before the value, so the value is taken against the final range. The "bar in
// fault" case expects a value above the range (41.25 over a top of 35) to be read out as given.
// The caller then names the slide or makes it a readout.
CWSlide* slide(QWidget* panel, CWSlide::Style style, double lo, double hi, double v, const QString& unit) {
    auto* s = new CWSlide(style, panel);
    s->setRange(lo, hi);
    s->setUnit(unit);
    s->setValue(v);
    return s;
}

// The name may be empty: the unnamed cases expect the name to come from the on and off words
// instead. The lamp colour defaults to Ok, which reads "on"/"off", and the value is set last,
// after name and lamp.
CWButton* button(QWidget* panel, CWButton::Style style, const QString& name, bool on,
                 theme::Lamp lamp = theme::Lamp::Ok) {
    auto* b = new CWButton(style, panel);
    b->setAccessibleName(name);
    b->setLamp(lamp);
    b->setValue(on);
    return b;
}

// One expected reading of a widget. make builds it under the given panel; role, name, value and
// description are compared with the interface's texts, and checked and readOnly with its state.
// Both flags default to false, so a case that lists only four texts expects an unchecked, operable
// control.
struct Case {
    Make make;
    QAccessible::Role role;
    QString name, value, description;
    bool checked = false, readOnly = false;
};

// The case table is keyed by row name. initTestCase fills it once per run, and describes_data and
// describes read it. Being a function-local static, it outlives every test function.
QMap<QString, Case>& cases() {
    static QMap<QString, Case> table;
    return table;
}

// Events a screen reader would be sent, as (type, object, value text at that moment).
struct Heard {
    // The kind of event; heard() matches on it together with the object.
    QAccessible::Event type;
    // Compared by pointer only in heard() and changesAreTold; it is never dereferenced here.
    QObject* object;
    // Stays empty unless the event is ValueChanged.
    QVariant value;
    // Set only for StateChanged: which state flags changed, so a test can ask for checked in
    // particular.
    QAccessible::State changed;
};
// Every event heard since the last clear. init empties it before each test function, and
// changesAreTold empties it again between its phases.
QList<Heard> g_heard;

// Hooked in through accessible::setListener. It always copies type and object. The cast is made
// only after the type check, because only ValueChanged and StateChanged events carry the value or
// changed states kept here.
void listen(QAccessibleEvent* e) {
    Heard h{e->type(), e->object(), {}, {}};
    if (e->type() == QAccessible::ValueChanged)
        h.value = static_cast<QAccessibleValueChangeEvent*>(e)->value();
    if (e->type() == QAccessible::StateChanged)
        h.changed = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
    g_heard << h;
}

// True if any recorded event matches both type and object; order and repeats are ignored, so one
// matching event is enough.
bool heard(QAccessible::Event type, QObject* object) {
    for (const Heard& h : std::as_const(g_heard))
        if (h.type == type && h.object == object) return true;
    return false;
}

// A German of our own, so the test shows the words go through the translation.
class Words : public QTranslator {
public:
    // Answers only in the "Accessible" context. Any other context, or a source not in the table,
    // gets an empty string, which QTranslator treats as "no translation", so the English source
    // stays. The disambiguation and count arguments are ignored.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "Accessible") != 0) return {};
        // The three source strings the test expects the accessible texts to pass through
        // translation: the range pattern with its two placeholders, and the fault and ok lamp
        // words.
        static const QHash<QByteArray, QString> de{{"%1 to %2", QStringLiteral("%1 bis %2")},
                                                   {"fault", QStringLiteral("Fehler")},
                                                   {"ok", QStringLiteral("in Ordnung")}};
        return de.value(source);
    }
    // A QTranslator with no loaded file reports itself empty; this override makes it report
    // non-empty instead.
    bool isEmpty() const override { return false; }
};

} // namespace

// Registers the role enum as a metatype so it can be held in a QVariant.
Q_DECLARE_METATYPE(QAccessible::Role)

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Each test function starts with an empty log, so heard() sees only the events that function
    // caused.
    void init() { g_heard.clear(); }
    void describes_data();
    void describes();
    void numEditEntryGoesByItsName();
    void readoutLabel_data();
    void readoutLabel();
    void valueInterfaceMovesWithinRange();
    void actionsActOnlyOnOperableButtons();
    void changesAreTold();
    void wordsAreTranslated();
};

// Installs the accessibility support and the listener before any widget is queried, then fills the
// table. describes_data runs after initTestCase, so the rows exist when it lists the keys.
void TestAccessible::initTestCase() {
    accessible::install();
    accessible::setListener(listen);

    using S = CWSlide::Style;
    using B = CWButton::Style;
    using L = theme::Lamp;
    auto& t = cases();
    // A named slider's value is number, space and unit ("25 A"), and its description is the range
    // alone ("0 to 40").
    t[QStringLiteral("slider with unit")] = {[](QWidget* p) {
                                                 auto* s =
                                                     slide(p, S::Slider, 0, 40, 25, QStringLiteral("A"));
                                                 s->setAccessibleName(QStringLiteral("Set Current"));
                                                 return s;
                                             },
                                             QAccessible::Slider, QStringLiteral("Set Current"),
                                             QStringLiteral("25 A"), QStringLiteral("0 to 40")};
    // With an empty unit, the value is the bare number "0.125" with no trailing space. setReadOnly
    // shows in the state while the role stays Slider.
    t[QStringLiteral("read-only slider")] = {[](QWidget* p) {
                                                 auto* s = slide(p, S::Slider, -5, 5, 0.125, QString());
                                                 s->setAccessibleName(QStringLiteral("Offset"));
                                                 s->setReadOnly(true);
                                                 return s;
                                             },
                                             QAccessible::Slider,
                                             QStringLiteral("Offset"),
                                             QStringLiteral("0.125"),
                                             QStringLiteral("-5 to 5"),
                                             false,
                                             true};
    // The Bar style is expected to read as a ProgressBar and as read-only without any setReadOnly
    // call. Its name comes from setReadoutName, not setAccessibleName.
    t[QStringLiteral("bar readout")] = {[](QWidget* p) {
                                            auto* s = slide(p, S::Bar, 15, 35, 23.5, QStringLiteral("*C"));
                                            accessible::setReadoutName(
                                                s, QStringLiteral("Measured Temperature"));
                                            return s;
                                        },
                                        QAccessible::ProgressBar,
                                        QStringLiteral("Measured Temperature"),
                                        QStringLiteral("23.5 *C"),
                                        QStringLiteral("15 to 35"),
                                        false,
                                        true};
    // A fault adds ", fault" after number and unit: "41.25 *C, fault".
    t[QStringLiteral("bar in fault")] = {[](QWidget* p) {
                                             auto* s = slide(p, S::Bar, 15, 35, 41.25, QStringLiteral("*C"));
                                             accessible::setReadoutName(s, QStringLiteral("Chiller"));
                                             s->setFault(true);
                                             return s;
                                         },
                                         QAccessible::ProgressBar,
                                         QStringLiteral("Chiller"),
                                         QStringLiteral("41.25 *C, fault"),
                                         QStringLiteral("15 to 35"),
                                         false,
                                         true};
    // setValueText replaces the whole value, number and unit included: the value 3 with unit W
    // reads only "FAULT".
    t[QStringLiteral("bar with a word")] = {[](QWidget* p) {
                                                auto* s = slide(p, S::Bar, 0, 10, 3, QStringLiteral("W"));
                                                accessible::setReadoutName(s, QStringLiteral("Power"));
                                                s->setValueText(QStringLiteral("FAULT"));
                                                return s;
                                            },
                                            QAccessible::ProgressBar,
                                            QStringLiteral("Power"),
                                            QStringLiteral("FAULT"),
                                            QStringLiteral("0 to 10"),
                                            false,
                                            true};
    // The tooltip follows the range after a comma, with its trailing space dropped: "0 to 100,
    // Share of the beam held back".
    t[QStringLiteral("knob")] = {[](QWidget* p) {
                                     auto* k = new CWKnob(p);
                                     k->setRange(0, 100);
                                     k->setUnit(QStringLiteral("%"));
                                     k->setValue(12.5);
                                     k->setAccessibleName(QStringLiteral("Attenuation"));
                                     k->setToolTip(QStringLiteral("Share of the beam held back "));
                                     return k;
                                 },
                                 QAccessible::Slider, QStringLiteral("Attenuation"), QStringLiteral("12.5 %"),
                                 QStringLiteral("0 to 100, Share of the beam held back")};
    // No accessible name is set. The name is expected from the buddy label with its '&' removed,
    // so "Set &Current" reads "Set Current". Two decimals make the value "25.00 A".
    t[QStringLiteral("num edit named by its label")] = {
        [](QWidget* p) {
            auto* n = new CWNumEdit(p);
            n->setRange(0, 40);
            n->setDecimals(2);
            n->setUnit(QStringLiteral("A"));
            n->setValue(25);
            (new QLabel(QStringLiteral("Set &Current"), p))->setBuddy(n);
            return n;
        },
        QAccessible::SpinBox, QStringLiteral("Set Current"), QStringLiteral("25.00 A"),
        QStringLiteral("0 to 40")};
    // With no name, the name joins off and on words as "Power Mode / Current Mode". The value is
    // the word for the present state, here on, so "Current Mode", and checked is true.
    t[QStringLiteral("toggle without a name")] = {[](QWidget* p) {
                                                      auto* b = button(p, B::Toggle, QString(), true);
                                                      b->setOffText(QStringLiteral("Power Mode"));
                                                      b->setOnText(QStringLiteral("Current Mode"));
                                                      return b;
                                                  },
                                                  QAccessible::CheckBox,
                                                  QStringLiteral("Power Mode / Current Mode"),
                                                  QStringLiteral("Current Mode"),
                                                  QString(),
                                                  true};
    // With only an on word, the name is that word alone, and while off the value is empty, since
    // there is no off word to say.
    t[QStringLiteral("toggle with one word")] = {[](QWidget* p) {
                                                     auto* b = button(p, B::Toggle, QString(), false);
                                                     b->setOnText(QStringLiteral("Remote"));
                                                     return b;
                                                 },
                                                 QAccessible::CheckBox, QStringLiteral("Remote"), QString(),
                                                 QString()};
    // A named toggle without words: value and description are both empty and it is not checked.
    t[QStringLiteral("toggle off")] = {
        [](QWidget* p) { return button(p, B::Toggle, QStringLiteral("Diode"), false); },
        QAccessible::CheckBox, QStringLiteral("Diode"), QString(), QString()};
    // The Latch style reads as a Button rather than a CheckBox, yet still reports checked when on.
    // Its on word serves as both name and value.
    t[QStringLiteral("latch on its word")] = {[](QWidget* p) {
                                                  auto* b = button(p, B::Latch, QString(), true);
                                                  b->setOnText(QStringLiteral("Shutter"));
                                                  return b;
                                              },
                                              QAccessible::Button,
                                              QStringLiteral("Shutter"),
                                              QStringLiteral("Shutter"),
                                              QString(),
                                              true};
    // Lamps read as read-only Indicators by default, named as name, comma and state word. A Fault
    // lamp says "fault" lit and "ok" dark, a Caution lamp says "caution" lit, and an Ok lamp says
    // "on" or "off".
    t[QStringLiteral("fault lamp lit")] = {
        [](QWidget* p) { return button(p, B::Lamp, QStringLiteral("Water Flow"), true, L::Fault); },
        QAccessible::Indicator,
        QStringLiteral("Water Flow, fault"),
        QStringLiteral("fault"),
        QString(),
        true,
        true};
    t[QStringLiteral("fault lamp dark")] = {
        [](QWidget* p) { return button(p, B::Lamp, QStringLiteral("Water Flow"), false, L::Fault); },
        QAccessible::Indicator,
        QStringLiteral("Water Flow, ok"),
        QStringLiteral("ok"),
        QString(),
        false,
        true};
    t[QStringLiteral("caution lamp lit")] = {
        [](QWidget* p) { return button(p, B::Lamp, QStringLiteral("Line"), true, L::Caution); },
        QAccessible::Indicator,
        QStringLiteral("Line, caution"),
        QStringLiteral("caution"),
        QString(),
        true,
        true};
    t[QStringLiteral("green lamp lit")] = {
        [](QWidget* p) { return button(p, B::Lamp, QStringLiteral("Laser Enable"), true); },
        QAccessible::Indicator,
        QStringLiteral("Laser Enable, on"),
        QStringLiteral("on"),
        QString(),
        true,
        true};
    t[QStringLiteral("green lamp dark")] = {
        [](QWidget* p) { return button(p, B::Lamp, QStringLiteral("Laser Enable"), false); },
        QAccessible::Indicator,
        QStringLiteral("Laser Enable, off"),
        QStringLiteral("off"),
        QString(),
        false,
        true};
    // The lamp's own on and off words replace the default state words in both name and value;
    // dark, it reads "Diode, OFF".
    t[QStringLiteral("lamp with its own words")] = {[](QWidget* p) {
                                                        auto* b = button(p, B::Lamp, QStringLiteral("Diode"),
                                                                         false);
                                                        b->setOnText(QStringLiteral("ON"));
                                                        b->setOffText(QStringLiteral("OFF"));
                                                        return b;
                                                    },
                                                    QAccessible::Indicator,
                                                    QStringLiteral("Diode, OFF"),
                                                    QStringLiteral("OFF"),
                                                    QString(),
                                                    false,
                                                    true};
    // Once setReadOnly(false) makes the lamp operable, it reads as a CheckBox that is not
    // read-only. Its name still carries the state word, as the other lamps' names do.
    t[QStringLiteral("lamp the operator clicks")] = {[](QWidget* p) {
                                                         auto* b = button(p, B::Lamp, QStringLiteral("Diode"),
                                                                          true);
                                                         b->setReadOnly(false);
                                                         return b;
                                                     },
                                                     QAccessible::CheckBox,
                                                     QStringLiteral("Diode, on"),
                                                     QStringLiteral("on"),
                                                     QString(),
                                                     true,
                                                     false};
}

// One row per key. A QMap yields its keys sorted, so rows run in alphabetical order, not in the
// order the table was filled.
void TestAccessible::describes_data() {
    QTest::addColumn<QString>("key");
    for (const QString& k : cases().keys())
        QTest::newRow(qPrintable(k)) << k;
}

void TestAccessible::describes() {
    QFETCH(QString, key);
    // Every key fetched here came from the table's own keys, so the lookup always finds an entry.
    const Case& c = cases()[key];
    QWidget panel;
    // The widget is parented to the local panel and destroyed with it when the row ends.
    QWidget* w = c.make(&panel);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    QVERIFY(i);
    QCOMPARE(i->role(), c.role);
    QCOMPARE(i->text(QAccessible::Name), c.name);
    QCOMPARE(i->text(QAccessible::Value), c.value);
    QCOMPARE(i->text(QAccessible::Description), c.description);
    QCOMPARE(bool(i->state().checked), c.checked);
    QCOMPARE(bool(i->state().readOnly), c.readOnly);
    // A ranged control gives its numbers too, for the screen reader's own wording.
    if (QAccessibleValueInterface* v = i->valueInterface()) {
        QVERIFY(c.description.startsWith(
            accessible::rangeText(v->minimumValue().toDouble(), v->maximumValue().toDouble())));
    } else {
        QVERIFY(c.description.isEmpty());
    }
    // Disabling only the parent must still show as disabled on the child, so the state is read at
    // query time, not fixed when the interface was made.
    panel.setEnabled(false);
    QVERIFY(i->state().disabled);
}

void TestAccessible::numEditEntryGoesByItsName() {
    // The entry takes the focus: it must say the control's name, even when the name comes later.
    QWidget panel;
    auto* n = new CWNumEdit(&panel);
    n->setRange(1, 20);
    n->setAccessibleName(QStringLiteral("Repetition Rate"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The inner line edit gets its own interface; it is expected to repeat the outer control's
    // name and range.
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(n->lineEdit());
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Repetition Rate"));
    QCOMPARE(entry->text(QAccessible::Description), QStringLiteral("1 to 20"));
    // Both changes come after the first reading. After a focus-in, the entry must report the new
    // name and "1 to 30".
    n->setAccessibleName(QStringLiteral("Pulse Rate"));
    n->setMaximum(30);
    // Named again when the operator comes back to it.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent directly with sendEvent, so no real focus change or active window is needed.
    QApplication::sendEvent(n->lineEdit(), &in);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Pulse Rate"));
    QCOMPARE(entry->text(QAccessible::Description), QStringLiteral("1 to 30"));
}

void TestAccessible::readoutLabel_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    // Rich text is expected to be read without its tags, and an empty label gives the caption
    // alone with no trailing comma.
    QTest::newRow("plain") << QStringLiteral("23.5 *C") << QStringLiteral("Measured Temperature, 23.5 *C");
    QTest::newRow("rich") << QStringLiteral("<b>23.5</b> *C")
                          << QStringLiteral("Measured Temperature, 23.5 *C");
    QTest::newRow("nothing yet") << QString() << QStringLiteral("Measured Temperature");
}

void TestAccessible::readoutLabel() {
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QWidget panel;
    auto* label = new QLabel(shown, &panel);
    // Asked about before it became a readout: what was made then must not stay.
    QVERIFY(QAccessible::queryAccessibleInterface(label));
    accessible::setReadoutName(label, QStringLiteral("Measured Temperature"));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(i->role(), QAccessible::StaticText);
    QCOMPARE(i->text(QAccessible::Name), name);
    // readoutCaption returns only the caption, without the shown text that the name appends.
    QCOMPARE(accessible::readoutCaption(label), QStringLiteral("Measured Temperature"));
    // Other labels keep Qt's own reading.
    auto* caption = new QLabel(QStringLiteral("Chiller"), &panel);
    QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name),
             QStringLiteral("Chiller"));
}

void TestAccessible::valueInterfaceMovesWithinRange() {
    QWidget panel;
    auto* s = slide(&panel, CWSlide::Style::Slider, 0, 40, 10, QStringLiteral("A"));
    // The 0.5 increment is expected back as the minimum step size.
    s->setIncrement(0.5);
    auto* bar = slide(&panel, CWSlide::Style::Bar, 0, 40, 10, QStringLiteral("A"));
    auto* knob = new CWKnob(&panel);
    knob->setRange(0, 100);
    knob->setReadOnly(true);
    auto* n = new CWNumEdit(&panel);
    n->setRange(0, 40);
    QAccessibleValueInterface* v = QAccessible::queryAccessibleInterface(s)->valueInterface();
    QCOMPARE(v->minimumStepSize().toDouble(), 0.5);
    // Out-of-range requests are pulled to the ends: 50 becomes the maximum 40, and -1 becomes the
    // minimum 0.
    v->setCurrentValue(50.0);
    QCOMPARE(s->value(), 40.0);
    v->setCurrentValue(-1.0);
    QCOMPARE(s->value(), 0.0);
    v->setCurrentValue(12.5);
    QCOMPARE(v->currentValue().toDouble(), 12.5);
    // The num edit accepts a value through its interface as the slider does.
    QAccessible::queryAccessibleInterface(n)->valueInterface()->setCurrentValue(7.0);
    QCOMPARE(n->value(), 7.0);
    // Read-only or disabled: the screen reader cannot move them either.
    QAccessible::queryAccessibleInterface(bar)->valueInterface()->setCurrentValue(20.0);
    // The bar is read-only by style, so it keeps 10. The read-only knob keeps 0, the value it had
    // after setRange.
    QCOMPARE(bar->value(), 10.0);
    QAccessible::queryAccessibleInterface(knob)->valueInterface()->setCurrentValue(20.0);
    QCOMPARE(knob->value(), 0.0);
    // After disabling, a request for 30 leaves the 12.5 set before.
    s->setEnabled(false);
    v->setCurrentValue(30.0);
    QCOMPARE(s->value(), 12.5);
}

// The toggle offers the toggle action, and doing it sets the value and emits clicked once, as a
// click would. The lamp, read-only by default, neither lists the action nor changes when it is
// done.
void TestAccessible::actionsActOnlyOnOperableButtons() {
    QWidget panel;
    auto* toggle = button(&panel, CWButton::Style::Toggle, QStringLiteral("Diode"), false);
    auto* lamp = button(&panel, CWButton::Style::Lamp, QStringLiteral("Flow"), false);
    QSignalSpy clicked(toggle, &CWButton::clicked);
    QAccessibleActionInterface* a = QAccessible::queryAccessibleInterface(toggle)->actionInterface();
    QVERIFY(a->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    a->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(toggle->value());
    QCOMPARE(clicked.size(), 1);
    QAccessibleActionInterface* l = QAccessible::queryAccessibleInterface(lamp)->actionInterface();
    QVERIFY(!l->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    l->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!lamp->value());
}

// All widgets are built and shown, and the log cleared, before any change, so events from
// construction and showing are not counted.
void TestAccessible::changesAreTold() {
    QWidget panel;
    auto* s = slide(&panel, CWSlide::Style::Slider, 0, 40, 10, QStringLiteral("A"));
    auto* bar = slide(&panel, CWSlide::Style::Bar, 0, 40, 10, QStringLiteral("A"));
    auto* knob = new CWKnob(&panel);
    knob->setRange(0, 100);
    auto* n = new CWNumEdit(&panel);
    n->setRange(0, 40);
    auto* lamp =
        button(&panel, CWButton::Style::Lamp, QStringLiteral("Water Flow"), false, theme::Lamp::Fault);
    auto* latch = button(&panel, CWButton::Style::Latch, QStringLiteral("Shutter"), false);
    auto* label = new QLabel(QStringLiteral("20.0 *C"), &panel);
    accessible::setReadoutName(label, QStringLiteral("Measured Temperature"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    g_heard.clear();

    s->setValue(30);
    knob->setValue(55);
    n->setValue(12);
    // On a bar, a fault change must count as a value change, since its value text gains ", fault"
    // while the number stays 10.
    bar->setFault(true);
    for (QWidget* w : {static_cast<QWidget*>(s), static_cast<QWidget*>(knob), static_cast<QWidget*>(n),
                       static_cast<QWidget*>(bar)})
        QVERIFY2(heard(QAccessible::ValueChanged, w), w->metaObject()->className());
    QCOMPARE(QAccessible::queryAccessibleInterface(s)->text(QAccessible::Value), QStringLiteral("30 A"));
    // The num edit has no unit and its decimals were never set, so 12 reads as the bare "12".
    QCOMPARE(QAccessible::queryAccessibleInterface(n)->text(QAccessible::Value), QStringLiteral("12"));
    QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Value),
             QStringLiteral("10 A, fault"));

    // Lighting a lamp is told as a name change, because the state word is part of the name.
    lamp->setValue(true);
    QVERIFY(heard(QAccessible::NameChanged, lamp));
    QCOMPARE(QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Name),
             QStringLiteral("Water Flow, fault"));
    latch->setValue(true);
    // Any StateChanged for the latch is not enough: checked must be among the flags it reports as
    // changed.
    bool checkedTold = false;
    for (const Heard& h : std::as_const(g_heard))
        checkedTold |= h.type == QAccessible::StateChanged && h.object == latch && h.changed.checked;
    QVERIFY(checkedTold);
    QVERIFY(QAccessible::queryAccessibleInterface(latch)->state().checked);
    // Turning read-only is told as a state change too.
    knob->setReadOnly(true);
    QVERIFY(heard(QAccessible::StateChanged, knob));

    // Nothing said for a value set again unchanged.
    g_heard.clear();
    // The same slider value and lamp state set again must produce no events at all.
    s->setValue(30);
    lamp->setValue(true);
    QVERIFY(g_heard.isEmpty());

    // The label's new text must be told as a name change. QTRY_VERIFY keeps running the event loop
    // until the notice is heard or the wait times out, so it may arrive after setText returns.
    label->setText(QStringLiteral("21.5 *C"));
    QTRY_VERIFY(heard(QAccessible::NameChanged, label));
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
             QStringLiteral("Measured Temperature, 21.5 *C"));
}

void TestAccessible::wordsAreTranslated() {
    // Installed only while the texts are read. It is removed before any comparison, because a
    // failing QCOMPARE returns at once and would leave this stack object installed for later
    // tests.
    Words de;
    QCoreApplication::installTranslator(&de);
    QWidget panel;
    auto* lamp =
        button(&panel, CWButton::Style::Lamp, QStringLiteral("Durchfluss"), true, theme::Lamp::Fault);
    auto* n = new CWNumEdit(&panel);
    n->setRange(0, 40);
    const QString lit = QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Name);
    // Both readings are taken under the translator: "fault" lit and "ok" dark, each looked up in
    // Words.
    lamp->setValue(false);
    const QString dark = QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Name);
    // The range description goes through the "%1 to %2" pattern, so 0 and 40 read "0 bis 40".
    const QString range = QAccessible::queryAccessibleInterface(n)->text(QAccessible::Description);
    QCoreApplication::removeTranslator(&de);
    QCOMPARE(lit, QStringLiteral("Durchfluss, Fehler"));
    QCOMPARE(dark, QStringLiteral("Durchfluss, in Ordnung"));
    QCOMPARE(range, QStringLiteral("0 bis 40"));
    // Asked after the translator is removed, the widget's own rangeText gives the English form
    // again.
    QCOMPARE(n->rangeText(), QStringLiteral("0 to 40"));
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
