// The instrument controls' contract with the screens: valueChanged for every
// change (the program's own included), clicked for the operator only, typed text
// taken or refused, stepping within the range, read-only controls left alone.

#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Drives the four instrument controls through QtTest and checks them. Each test either sets values
// as the program would or sends mouse, key, wheel and focus-out events as the operator would, and
// counts valueChanged, clicked and inputRefused with QSignalSpy. Functions ending in _data supply
// rows that their partner test runs once each, which is why the button Style enum is registered
// here as a metatype for use in a data column. The paint test builds each kind through
// makeControl, grabs the pixels where the value is drawn and compares grabs taken at two values.
Q_DECLARE_METATYPE(CWButton::Style)

namespace {

// Sends a FocusOut event straight to the widget rather than moving real focus, so no window has to
// be shown. The default Tab reason is one the entry treats as the operator moving on; ActiveWindow
// and Popup reasons are not (see numEditKeepsTypedTextWhileABoxPopsUp).
void loseFocus(QWidget* w, Qt::FocusReason why = Qt::TabFocusReason) {
    QFocusEvent out(QEvent::FocusOut, why);
    QApplication::sendEvent(w, &out);
}

// Selecting everything first makes the typed text replace the old text instead of being added to
// it.
void typeInto(CWNumEdit& n, const QString& text) {
    n.lineEdit()->selectAll();
    // keyClicks with an empty string would type nothing and leave the old "10" in place, so Delete
    // clears the selection to make the "empty" row really empty.
    if (text.isEmpty())
        QTest::keyClick(n.lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(n.lineEdit(), text);
}

} // namespace

// QtTest runs each private slot as a test, and runs a slot named X once per row that X_data adds.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void buttonProgramSetting_data();
    void buttonProgramSetting();
    void buttonOperator_data();
    void buttonOperator();
    void buttonIgnored_data();
    void buttonIgnored();
    void buttonPutBackFromClickHandler();

    void numEditProgramSetting();
    void numEditTyped_data();
    void numEditTyped();
    void numEditRefusesOnceWhenTheBoxTakesFocus();
    void numEditKeepsTypedTextWhileABoxPopsUp();
    void numEditStep_data();
    void numEditStep();
    void numEditStepTakesTypedTextFirst();

    void slideProgramSetting();
    void slideOperator();
    void slideBarAndDisabledIgnoreOperator();
    void knob();

    void paintedValue_data();
    void paintedValue();
};

// ---- CWButton ----

void TestControls::buttonProgramSetting_data() {
    // This column type needs the Q_DECLARE_METATYPE at the top of the file.
    QTest::addColumn<CWButton::Style>("style");
    QTest::newRow("toggle") << CWButton::Style::Toggle;
    QTest::newRow("lamp") << CWButton::Style::Lamp;
    QTest::newRow("latch") << CWButton::Style::Latch;
}

// The repeated setValue(true) is no change, so it emits nothing; clicked must stay at zero because
// every change here comes from the program.
void TestControls::buttonProgramSetting() {
    QFETCH(CWButton::Style, style);
    CWButton b(style);
    QSignalSpy changed(&b, &CWButton::valueChanged);
    QSignalSpy clicked(&b, &CWButton::clicked);
    b.setValue(true);
    b.setValue(true);
    b.setValue(false);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QCOMPARE(clicked.size(), 0);
}

void TestControls::buttonOperator_data() {
    QTest::addColumn<CWButton::Style>("style");
    QTest::addColumn<bool>("useKey");
    QTest::newRow("toggle, mouse") << CWButton::Style::Toggle << false;
    QTest::newRow("toggle, space") << CWButton::Style::Toggle << true;
    QTest::newRow("latch, mouse") << CWButton::Style::Latch << false;
    QTest::newRow("latch, space") << CWButton::Style::Latch << true;
    QTest::newRow("lamp made operable") << CWButton::Style::Lamp << false;
}

void TestControls::buttonOperator() {
    QFETCH(CWButton::Style, style);
    QFETCH(bool, useKey);
    CWButton b(style);
    // A lamp is read-only by default, so the lamp row has to be made operable before it can take a
    // click.
    b.setReadOnly(false);
    // The widget is never shown, so it gets a real size here; otherwise a mouse click at its
    // centre would hit an empty rectangle.
    b.resize(b.sizeHint());
    QStringList events;
    connect(&b, &CWButton::valueChanged, this,
            [&](bool on) { events << (on ? "changed on" : "changed off"); });
    connect(&b, &CWButton::clicked, this, [&] { events << QStringLiteral("clicked"); });
    for (int i = 0; i < 2; ++i) {
        if (useKey)
            QTest::keyClick(&b, Qt::Key_Space);
        else
            QTest::mouseClick(&b, Qt::LeftButton);
    }
    // The order is checked as well as the count: within each press valueChanged comes before
    // clicked, and the second press turns the button back off.
    QCOMPARE(events, (QStringList{"changed on", "clicked", "changed off", "clicked"}));
    QCOMPARE(b.value(), false);
}

void TestControls::buttonIgnored_data() {
    QTest::addColumn<CWButton::Style>("style");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("useKey");
    QTest::newRow("lamp is read-only by default") << CWButton::Style::Lamp << true << true << false;
    QTest::newRow("lamp, space") << CWButton::Style::Lamp << true << true << true;
    QTest::newRow("read-only toggle") << CWButton::Style::Toggle << true << true << false;
    QTest::newRow("read-only latch, space") << CWButton::Style::Latch << true << true << true;
    QTest::newRow("disabled toggle") << CWButton::Style::Toggle << false << false << false;
    QTest::newRow("disabled toggle, space") << CWButton::Style::Toggle << false << false << true;
}

void TestControls::buttonIgnored() {
    QFETCH(CWButton::Style, style);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    QFETCH(bool, useKey);
    CWButton b(style);
    // A lamp is left as constructed, so the check below tests its default read-only state; the
    // disabled rows pass readOnly false, so only disabled stops them.
    if (style != CWButton::Style::Lamp) b.setReadOnly(readOnly);
    QCOMPARE(b.isReadOnly(), readOnly);
    b.setEnabled(enabled);
    b.resize(b.sizeHint());
    QSignalSpy changed(&b, &CWButton::valueChanged);
    QSignalSpy clicked(&b, &CWButton::clicked);
    if (useKey)
        QTest::keyClick(&b, Qt::Key_Space);
    else
        QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(b.value(), false);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(clicked.size(), 0);
}

// The home panel puts a switch back when the controller refuses; that setting is
// the program's and must not be reported as another click.
void TestControls::buttonPutBackFromClickHandler() {
    CWButton b(CWButton::Style::Toggle);
    b.resize(b.sizeHint());
    QSignalSpy changed(&b, &CWButton::valueChanged);
    QSignalSpy clicked(&b, &CWButton::clicked);
    // The handler flips the value back from inside clicked, so the press yields two valueChanged
    // (on, then off) but only one clicked.
    connect(&b, &CWButton::clicked, &b, [&] { b.setValue(!b.value()); });
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(b.value(), false);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(clicked.size(), 1);

    // A press released outside the control is no click.
    QTest::mousePress(&b, Qt::LeftButton);
    // The release lands 20 pixels beyond the bottom-right corner, outside the widget.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(b.width() + 20, b.height() + 20));
    QCOMPARE(clicked.size(), 1);
}

// ---- CWNumEdit ----

void TestControls::numEditProgramSetting() {
    CWNumEdit n;
    n.setRange(0, 40);
    QSignalSpy changed(&n, &CWNumEdit::valueChanged);
    n.setValue(12.5);
    n.setValue(12.5);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(n.text(), QStringLiteral("12.5"));
    QCOMPARE(n.lineEdit()->objectName(), QStringLiteral("edit"));

    // The range limits the operator only: the program's value is kept and shown.
    n.setValue(55);
    QCOMPARE(n.value(), 55.0);
    QCOMPARE(n.text(), QStringLiteral("55"));
    QCOMPARE(changed.size(), 2);

    n.setDecimals(2);
    QCOMPARE(n.text(), QStringLiteral("55.00"));
    // With -1 the number of decimals is not fixed; 0.1 + 0.2 is 0.30000000000000004 in double
    // arithmetic, yet the text must read "0.3".
    n.setDecimals(-1);
    n.setValue(0.1 + 0.2);
    QCOMPARE(n.text(), QStringLiteral("0.3"));
    QCOMPARE(n.rangeText(), QStringLiteral("0 to 40"));
}

void TestControls::numEditTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter"); // otherwise by leaving the entry
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("shown");
    // Worked rows: "&H1F" is hexadecimal 31, inside 0..40, so it is taken. "41" parses but is out
    // of range, so it is refused with numeric true. "abc" and "12abc" are refused as not numeric.
    // "10.00" equals the current 10, so there is neither a change nor a refusal, and the text is
    // shown again as "10".
    QTest::newRow("number, enter") << "12.34" << true << 12.34 << 1 << 0 << false << "12.34";
    QTest::newRow("number, focus lost") << "12.34" << false << 12.34 << 1 << 0 << false << "12.34";
    QTest::newRow("upper limit with spaces") << " 40 " << true << 40.0 << 1 << 0 << false << "40";
    QTest::newRow("hex") << "&H1F" << true << 31.0 << 1 << 0 << false << "31";
    QTest::newRow("above the range") << "41" << true << 10.0 << 0 << 1 << true << "10";
    QTest::newRow("below the range, focus lost") << "-1" << false << 10.0 << 0 << 1 << true << "10";
    QTest::newRow("letters") << "abc" << true << 10.0 << 0 << 1 << false << "10";
    QTest::newRow("number then letters") << "12abc" << false << 10.0 << 0 << 1 << false << "10";
    QTest::newRow("empty") << "" << true << 10.0 << 0 << 1 << false << "10";
    QTest::newRow("same value, other spelling") << "10.00" << true << 10.0 << 0 << 0 << false << "10";
    QTest::newRow("unchanged") << "10" << false << 10.0 << 0 << 0 << false << "10";
}

void TestControls::numEditTyped() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(double, value);
    QFETCH(int, changes);
    QFETCH(int, refusals);
    QFETCH(bool, numeric);
    QFETCH(QString, shown);
    CWNumEdit n;
    n.setRange(0, 40);
    n.setIncrement(0.01);
    n.setValue(10);
    QSignalSpy changed(&n, &CWNumEdit::valueChanged);
    QSignalSpy refused(&n, &CWNumEdit::inputRefused);

    typeInto(n, typed);
    // Typing alone commits nothing: the text is only taken on Enter or on focus loss.
    QCOMPARE(n.text(), typed); // not taken yet
    QCOMPARE(n.value(), 10.0);
    if (byEnter)
        QTest::keyClick(n.lineEdit(), Qt::Key_Return);
    else
        loseFocus(n.lineEdit());

    QCOMPARE(n.value(), value);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(refused.size(), refusals);
    // inputRefused carries the refused text and whether it was a number at all, and the screen
    // builds its message from these.
    if (refusals) {
        QCOMPARE(refused.at(0).at(0).toString(), typed);
        QCOMPARE(refused.at(0).at(1).toBool(), numeric);
    }
    QCOMPARE(n.text(), shown);
    QCOMPARE(n.minimum(), 0.0);
    QCOMPARE(n.maximum(), 40.0);
}

// A screen answers a refusal with a message box, which takes the focus from the
// entry; that must not refuse the same text a second time.
void TestControls::numEditRefusesOnceWhenTheBoxTakesFocus() {
    CWNumEdit n;
    n.setRange(0, 40);
    QSignalSpy refused(&n, &CWNumEdit::inputRefused);
    // Losing focus from inside the refusal handler copies what a message box does. The extra focus
    // loss at the end must not produce a second refusal either.
    connect(&n, &CWNumEdit::inputRefused, &n, [&] { loseFocus(n.lineEdit()); });
    typeInto(n, QStringLiteral("99"));
    // The keypad Enter key commits just as Return does in numEditTyped.
    QTest::keyClick(n.lineEdit(), Qt::Key_Enter);
    loseFocus(n.lineEdit());
    QCOMPARE(refused.size(), 1);
    // Refused text never becomes the value, so it stays at its initial 0.
    QCOMPARE(n.value(), 0.0);
}

// A box opening over the screen (another exchange's error, say) takes the focus
// from an entry the operator is still typing in: that is no commit.
void TestControls::numEditKeepsTypedTextWhileABoxPopsUp() {
    CWNumEdit n;
    n.setRange(0, 40);
    QSignalSpy changed(&n, &CWNumEdit::valueChanged);
    typeInto(n, QStringLiteral("12.5"));
    // Neither a window switch nor a popup counts as leaving the entry, so the typed text stays in
    // place uncommitted.
    loseFocus(n.lineEdit(), Qt::ActiveWindowFocusReason);
    loseFocus(n.lineEdit(), Qt::PopupFocusReason);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(n.text(), QStringLiteral("12.5"));
    loseFocus(n.lineEdit(), Qt::MouseFocusReason); // the operator moves on
    QCOMPARE(changed.size(), 1);
    QCOMPARE(n.value(), 12.5);
}

void TestControls::numEditStep_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("how"); // "arrow", "key" or "wheel"
    QTest::addColumn<int>("steps");   // positive up, negative down
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("shown");
    // Worked rows: in "stops at the top", 39.99 + 0.02 goes past 40 and is held at 40, one change,
    // and the next two clicks change nothing. In "stops at the bottom", 0.05 - 0.1 is held at 0. A
    // value above the range cannot step further up, and stepping down from 55 lands on the maximum
    // 40, not on 54.
    QTest::newRow("tenths add up exactly") << 0.0 << 0.1 << "arrow" << 3 << 0.3 << 3 << "0.3";
    QTest::newRow("hundredths by key") << 12.34 << 0.01 << "key" << 1 << 12.35 << 1 << "12.35";
    QTest::newRow("down by key") << 12.34 << 0.01 << "key" << -2 << 12.32 << 2 << "12.32";
    QTest::newRow("wheel") << 5.0 << 1.0 << "wheel" << 2 << 7.0 << 2 << "7";
    QTest::newRow("stops at the top") << 39.99 << 0.02 << "arrow" << 3 << 40.0 << 1 << "40";
    QTest::newRow("stops at the bottom") << 0.05 << 0.1 << "arrow" << -2 << 0.0 << 1 << "0";
    QTest::newRow("above the range, up") << 55.0 << 1.0 << "arrow" << 1 << 55.0 << 0 << "55";
    QTest::newRow("above the range, down") << 55.0 << 1.0 << "key" << -1 << 40.0 << 1 << "40";
}

void TestControls::numEditStep() {
    QFETCH(double, start);
    QFETCH(double, step);
    QFETCH(QString, how);
    QFETCH(int, steps);
    QFETCH(double, expected);
    QFETCH(int, changes);
    QFETCH(QString, shown);
    // The entry is parented to a shown window so that its arrow buttons are laid out and can be
    // clicked, and so that the line edit can take real focus for the key rows.
    QWidget window;
    auto* n = new CWNumEdit(&window);
    n->setRange(0, 40);
    n->setIncrement(step);
    n->setValue(start);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    n->lineEdit()->setFocus();
    QSignalSpy changed(n, &CWNumEdit::valueChanged);
    auto* up = n->findChild<QToolButton*>(QStringLiteral("up"));
    auto* down = n->findChild<QToolButton*>(QStringLiteral("down"));
    QVERIFY(up && down);
    for (int i = 0; i < std::abs(steps); ++i) {
        if (how == u"arrow") {
            QTest::mouseClick(steps > 0 ? up : down, Qt::LeftButton);
        } else if (how == u"key") {
            QTest::keyClick(n->lineEdit(), steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            const QPoint at = n->lineEdit()->rect().center();
            // 120 units of angle delta is one standard wheel notch, and its sign selects up or
            // down.
            QWheelEvent wheel(at, n->lineEdit()->mapToGlobal(at), {}, QPoint(0, steps > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(n->lineEdit(), &wheel);
        }
    }
    QCOMPARE(n->value(), expected);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(n->text(), shown);
}

void TestControls::numEditStepTakesTypedTextFirst() {
    CWNumEdit n;
    n.setRange(0, 40);
    n.setIncrement(1);
    QSignalSpy changed(&n, &CWNumEdit::valueChanged);
    typeInto(n, QStringLiteral("20"));
    // Stepping first commits the pending "20" (one change) and then steps to 21 (a second change).
    n.stepUp();
    QCOMPARE(n.value(), 21.0);
    QCOMPARE(changed.size(), 2);

    // Refused text is not stepped from, and the value stays.
    QSignalSpy refused(&n, &CWNumEdit::inputRefused);
    typeInto(n, QStringLiteral("x"));
    // The text "x" is refused once at the step, and no step is made from the old value either.
    n.stepUp();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(n.value(), 21.0);
}

// ---- CWSlide ----

void TestControls::slideProgramSetting() {
    // Both styles share the rule that program values are kept unclamped. Changing the range
    // afterwards neither clamps the value nor emits anything.
    for (CWSlide::Style style : {CWSlide::Style::Slider, CWSlide::Style::Bar}) {
        CWSlide s(style);
        s.setRange(0, 40);
        QSignalSpy changed(&s, &CWSlide::valueChanged);
        s.setValue(25.3);
        s.setValue(25.3);
        // A fault drives a bar beyond its scale; the value is kept as given.
        s.setValue(100);
        QCOMPARE(s.value(), 100.0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(0).toDouble(), 100.0);
        s.setRange(45, 80);
        QCOMPARE(s.value(), 100.0);
        QCOMPARE(changed.size(), 2);
    }
}

void TestControls::slideOperator() {
    CWSlide s(CWSlide::Style::Slider);
    s.setRange(0, 40);
    s.setIncrement(0.5);
    s.resize(s.sizeHint());
    QSignalSpy changed(&s, &CWSlide::valueChanged);

    // Clicking 1 pixel from the top jumps to the maximum, and clicking at the bottom jumps to the
    // minimum, so the track runs upward.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(s.width() - 5, 1));
    QCOMPARE(s.value(), 40.0);
    QTest::keyClick(&s, Qt::Key_Up); // already at the top
    QCOMPARE(changed.size(), 1);
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(s.width() - 5, s.height() - 1));
    QCOMPARE(s.value(), 0.0);
    QTest::keyClick(&s, Qt::Key_Up);
    QTest::keyClick(&s, Qt::Key_Up);
    QCOMPARE(s.value(), 1.0);
    QTest::keyClick(&s, Qt::Key_End);
    QCOMPARE(s.value(), 40.0);
    // The five changes are 40, 0, 0.5, 1 and then 40 from End; the Up at the top added none.
    QCOMPARE(changed.size(), 5);

    // A drag lands on whole steps.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(s.width() - 5, s.height() / 2 + 3));
    const double v = s.value();
    QVERIFY2(v > 10 && v < 30, qPrintable(QString::number(v)));
    // The value must be a whole number of 0.5 steps, so twice the value is an integer.
    QCOMPARE(v * 2, std::round(v * 2));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(s.width() - 5, s.height() / 2 + 3));
}

void TestControls::slideBarAndDisabledIgnoreOperator() {
    // The bar gets neither setReadOnly nor setEnabled(false), so the check below needs it to
    // report read-only by its style alone.
    CWSlide bar(CWSlide::Style::Bar);
    CWSlide disabled(CWSlide::Style::Slider);
    disabled.setEnabled(false);
    CWSlide readOnly(CWSlide::Style::Slider);
    readOnly.setReadOnly(true);
    for (CWSlide* s : {&bar, &disabled, &readOnly}) {
        s->setRange(0, 40);
        s->setValue(10);
        s->resize(s->sizeHint());
        QVERIFY(s->isReadOnly() || !s->isEnabled());
        QSignalSpy changed(s, &CWSlide::valueChanged);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 5, 1));
        QTest::keyClick(s, Qt::Key_Up);
        QTest::keyClick(s, Qt::Key_Home);
        QCOMPARE(s->value(), 10.0);
        QCOMPARE(changed.size(), 0);
    }
}

// ---- CWKnob ----

void TestControls::knob() {
    CWKnob k;
    k.setRange(0, 1000);
    k.setIncrement(1);
    k.resize(k.sizeHint());
    QSignalSpy changed(&k, &CWKnob::valueChanged);
    k.setValue(100);
    k.setValue(100);
    QCOMPARE(changed.size(), 1);

    // Straight up is the middle of the 270-degree sweep.
    QTest::mouseClick(&k, Qt::LeftButton, {}, QPoint(k.width() / 2, 2));
    QCOMPARE(k.value(), 500.0);
    QTest::keyClick(&k, Qt::Key_Up);
    QCOMPARE(k.value(), 501.0);
    QTest::keyClick(&k, Qt::Key_Home);
    QCOMPARE(k.value(), 0.0);
    QTest::keyClick(&k, Qt::Key_Down); // already at the bottom
    // The four changes are 100, 500, 501 and 0. Down at the minimum adds none.
    QCOMPARE(changed.size(), 4);

    k.setReadOnly(true);
    QTest::mouseClick(&k, Qt::LeftButton, {}, QPoint(k.width() / 2, 2));
    QTest::keyClick(&k, Qt::Key_End);
    QCOMPARE(k.value(), 0.0);
    QCOMPARE(changed.size(), 4);
}

// ---- What is painted ----

namespace {
// A control of each kind set to a value, and where it draws that value.
struct Painted {
    // The unique_ptr owns the control, and set and where capture a plain pointer to it, so they
    // are only valid while this Painted still holds the widget.
    std::unique_ptr<QWidget> widget;
    std::function<void(double)> set;
    std::function<QRect()> where;
};

// Any kind not matched above builds a button, and any button name other than "toggle" or "lamp"
// gives a Latch.
Painted makeControl(const QString& kind) {
    Painted c;
    if (kind == u"knob") {
        auto* k = new CWKnob;
        k->setRange(0, 100);
        k->setUnit(QStringLiteral("%"));
        c.set = [k](double v) { k->setValue(v); };
        c.where = [k] { return k->valueTextArea(); };
        c.widget.reset(k);
    } else if (kind == u"slider" || kind == u"bar") {
        auto* s = new CWSlide(kind == u"bar" ? CWSlide::Style::Bar : CWSlide::Style::Slider);
        s->setRange(0, 100);
        s->setUnit(QStringLiteral("A"));
        c.set = [s](double v) { s->setValue(v); };
        // A bar writes its value under the track; a slider shows it by its thumb, right of the scale.
        c.where = [s, kind] {
            const QList<QRect> text = s->textAreas();
            // For a slider the area is the full-height strip to the right of the first text area's
            // right edge; for a bar it is the last text area.
            return kind == u"bar" ? text.last() : s->rect().adjusted(text.first().right() + 1, 0, 0, 0);
        };
        c.widget.reset(s);
    } else if (kind == u"entry") {
        auto* n = new CWNumEdit;
        n->setRange(0, 100);
        n->setDecimals(2);
        c.set = [n](double v) { n->setValue(v); };
        c.where = [n] { return n->lineEdit()->geometry(); };
        c.widget.reset(n);
    } else {
        const CWButton::Style style = kind == u"toggle" ? CWButton::Style::Toggle
                                      : kind == u"lamp" ? CWButton::Style::Lamp
                                                        : CWButton::Style::Latch;
        auto* b = new CWButton(style);
        // Any nonzero value switches the button on, so the rows use 0 and 1.
        c.set = [b](double v) { b->setValue(v != 0); };
        c.where = [b] { return b->rect(); };
        c.widget.reset(b);
    }
    // expandedTo keeps each dimension of the size hint but raises it to at least 120 by 40, so
    // there is room to draw the value.
    c.widget->resize(c.widget->sizeHint().expandedTo(QSize(120, 40)));
    return c;
}

QImage grabbed(QWidget* w, const QRect& area) {
    // Converting to one pixel format makes the QImage comparisons compare pixels only, whatever
    // format grab returns.
    return w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

void TestControls::paintedValue_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    // The "a digit apart" rows (41 and 47) differ only in the last digit, so the value area must
    // include that digit. The entry shows 12.50 and 12.75 with two decimals.
    QTest::newRow("knob") << "knob" << 12.0 << 87.0;
    QTest::newRow("knob, a digit apart") << "knob" << 41.0 << 47.0;
    QTest::newRow("slider") << "slider" << 12.0 << 87.0;
    QTest::newRow("bar") << "bar" << 12.0 << 87.0;
    QTest::newRow("bar, a digit apart") << "bar" << 41.0 << 47.0;
    QTest::newRow("numeric entry") << "entry" << 12.5 << 12.75;
    QTest::newRow("toggle") << "toggle" << 0.0 << 1.0;
    QTest::newRow("lamp") << "lamp" << 0.0 << 1.0;
    QTest::newRow("latch") << "latch" << 0.0 << 1.0;
}

void TestControls::paintedValue() {
    // The operator reads the value off the pixels: two values differ where it is
    // drawn, and coming back to a value paints it as before (nothing of the
    // other value is kept).
    QFETCH(QString, kind);
    QFETCH(double, first);
    QFETCH(double, second);
    Painted c = makeControl(kind);
    c.set(first);
    // Laid out as for the screen (a grab lays out what was never shown).
    const QImage wholeAtFirst = grabbed(c.widget.get(), c.widget->rect());
    const QRect area = c.where();
    QVERIFY(!area.isEmpty());
    const QImage atFirst = grabbed(c.widget.get(), area);
    c.set(second);
    // The value's area must not move when the value changes, or the grabs below would compare
    // different regions.
    QVERIFY(c.where() == area);
    QVERIFY2(grabbed(c.widget.get(), area) != atFirst, "the value's area looks the same for two values");
    c.set(first);
    // Returning to the first value must repaint the whole control exactly as before, with no trace
    // of the second value left over.
    QCOMPARE(grabbed(c.widget.get(), c.widget->rect()), wholeAtFirst);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
