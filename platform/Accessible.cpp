/*
 * Gives Qt's accessibility layer its descriptions of the panel's own controls and of labels marked
 * as readouts. A factory, registered once by install, maps each CWButton, CWSlide, CWKnob and
 * CWNumEdit to an interface that reports name, value, range, state and actions. It turns a QLabel
 * with a readout caption into static text named by the caption joined to its current text. Names
 * come from nameOf: the accessible name, else a buddy label's text. Change announcements all pass
 * through tell, which feeds the optional listener and then Qt; they are skipped when neither
 * listens, and a shared event filter turns readout repaints into name changes.
 */
#include "platform/Accessible.h"

#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"
#include "platform/ScaleTicks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <cmath>

namespace {

// Dynamic property names kept on readout labels: the caption given by setReadoutName, and the text
// the watcher last announced for that label.
constexpr const char* kReadoutCaption = "lcReadoutCaption";
constexpr const char* kReadoutSaid = "lcReadoutSaid";

// g_installed makes install register the factory once, and tells setReadoutName whether Qt may
// already hold an interface for a label.
accessible::Listener g_listener = nullptr;
bool g_installed = false;

// The announcing functions return early when this is false, so no event is built while neither a
// listener nor an assistive client is present.
bool listened() {
    return g_listener || QAccessible::isActive();
}

void tell(QAccessibleEvent* event) {
    // The listener hears the event first; Qt is updated in every case, whether or not a client is
    // active.
    if (g_listener) g_listener(event);
    QAccessible::updateAccessibility(event);
}

// As the controls draw a value: four decimals at most, no trailing zeros.
QString number(double v) {
    // NaN or infinity gives empty text, which withUnit passes through, so a unit is never spoken
    // alone. Example: 23.45678 becomes round(234567.8) / 1e4 = 23.4568.
    if (!std::isfinite(v)) return {};
    return PlainDecimal(scale::tidy(std::round(v * 1e4) / 1e4));
}

QString withUnit(const QString& number, const QString& unit) {
    // An empty number or unit leaves the number unchanged, so "25" without a unit carries no
    // trailing space.
    if (number.isEmpty() || unit.isEmpty()) return number;
    return number + QLatin1Char(' ') + unit;
}

QString joined(const QString& a, const QString& b) {
    // Empty sides are dropped so no dangling ", " is spoken.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + QStringLiteral(", ") + b;
}

QString plainText(const QLabel* label) {
    const QString text = label->text();
    // Auto format counts as plain only when Qt does not take the text for rich text; anything else
    // is stripped of markup.
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// The word for a lamp's state when it draws none: a fault lamp is "ok" while dark.
QString lampWord(const CWButton* lamp) {
    // A lamp's own word wins over the generic one; otherwise a dark lamp reads "ok" or "off" by
    // kind, and a lit one by the switch below, where a lit Off lamp falls through to "off".
    if (!lamp->lampText().isEmpty()) return lamp->lampText();
    const theme::Lamp kind = lamp->lamp();
    if (!lamp->value())
        return kind == theme::Lamp::Fault || kind == theme::Lamp::Caution
                   ? QCoreApplication::translate("Accessible", "ok")
                   : QCoreApplication::translate("Accessible", "off");
    switch (kind) {
    case theme::Lamp::Fault:
        return QCoreApplication::translate("Accessible", "fault");
    case theme::Lamp::Caution:
        return QCoreApplication::translate("Accessible", "caution");
    case theme::Lamp::Lost:
        return QCoreApplication::translate("Accessible", "lost");
    case theme::Lamp::Ok:
        return QCoreApplication::translate("Accessible", "on");
    case theme::Lamp::Off:
        break;
    }
    return QCoreApplication::translate("Accessible", "off");
}

// The part common to the instrument controls: the name from the accessible name
// or a buddy label; the rest as Qt says it (the tooltip as the description).
class ControlInterface : public QAccessibleWidget {
public:
    ControlInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        // Only the name is replaced; role, description (the tooltip) and the rest come from Qt's
        // widget handling.
        if (t == QAccessible::Name) return accessible::nameOf(widget());
        return QAccessibleWidget::text(t);
    }
};

// Slider, bar, knob and numeric entry: a value within a range.
template <typename Control> class ValueInterface : public ControlInterface, public QAccessibleValueInterface {
public:
    ValueInterface(Control* c, QAccessible::Role role) : ControlInterface(c, role) {}

    // The static cast holds because the factory only builds each interface with a control of the
    // matching type.
    Control* control() const { return static_cast<Control*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Value:
            return valueText();
        case QAccessible::Description: {
            // The range first, then what the tooltip explains.
            const QString own = widget()->accessibleDescription();
            if (!own.isEmpty()) return own;
            return joined(accessible::rangeText(control()->minimum(), control()->maximum()),
                          widget()->toolTip().trimmed());
        }
        default:
            return ControlInterface::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = ControlInterface::state();
        s.readOnly = control()->isReadOnly();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return ControlInterface::interface_cast(t);
    }

    QVariant currentValue() const override { return control()->value(); }
    void setCurrentValue(const QVariant& value) override {
        // A screen reader moves the control as the operator's hand would: within range.
        if (control()->isReadOnly() || !control()->isEnabled()) return;
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok && std::isfinite(v))
            control()->setValue(qBound(control()->minimum(), v, control()->maximum()));
    }
    QVariant maximumValue() const override { return control()->maximum(); }
    QVariant minimumValue() const override { return control()->minimum(); }
    // Clients step the value by the control's own increment.
    QVariant minimumStepSize() const override { return control()->increment(); }

private:
    QString valueText() const;
};

template <> QString ValueInterface<CWSlide>::valueText() const {
    const CWSlide* s = control();
    // The slide's own value text, when set, is read as drawn; only otherwise is the number
    // formatted with its unit.
    QString shown = s->valueText();
    if (shown.isEmpty()) shown = withUnit(number(s->value()), s->unit());
    // A fault is shown by colour alone: said in words.
    if (s->fault() && s->style() == CWSlide::Style::Bar)
        shown = joined(shown, QCoreApplication::translate("Accessible", "fault"));
    return shown;
}

template <> QString ValueInterface<CWKnob>::valueText() const {
    return withUnit(number(control()->value()), control()->unit());
}

template <> QString ValueInterface<CWNumEdit>::valueText() const {
    // The entry is read as its text stands, not as its numeric value, so a half-typed entry is
    // spoken as typed.
    return withUnit(control()->text(), control()->unit());
}

class ButtonInterface : public ControlInterface {
public:
    // The role at construction comes from the style; role() below recomputes it on every query, so
    // a later style or read-only change is reflected.
    explicit ButtonInterface(CWButton* b) : ControlInterface(b, roleOf(b)) {}

    CWButton* button() const { return static_cast<CWButton*>(widget()); }

    static QAccessible::Role roleOf(const CWButton* b) {
        switch (b->style()) {
        case CWButton::Style::Toggle:
            return QAccessible::CheckBox;
        case CWButton::Style::Latch:
            return QAccessible::Button;
        case CWButton::Style::Lamp:
            break;
        }
        // Toggle reads as a check box, Latch as a button, Lamp as an indicator.
        return QAccessible::Indicator;
    }

    QAccessible::Role role() const override {
        // A lamp the operator may click is read as what it is to him: a switch.
        const CWButton* b = button();
        if (b->style() == CWButton::Style::Lamp && !b->isReadOnly()) return QAccessible::CheckBox;
        return roleOf(b);
    }

    QString text(QAccessible::Text t) const override {
        const CWButton* b = button();
        switch (t) {
        case QAccessible::Name: {
            const QString name = accessible::nameOf(b);
            if (b->style() == CWButton::Style::Lamp) {
                // Without a caption a lamp's own word is all it has to say.
                if (name.isEmpty()) return b->lampText();
                return joined(name, lampWord(b));
            }
            if (!name.isEmpty()) return name;
            return ownCaption(b);
        }
        case QAccessible::Value:
            if (b->style() == CWButton::Style::Lamp) return lampWord(b);
            return b->value() ? b->onText() : b->offText();
        default:
            return ControlInterface::text(t);
        }
    }

    // What a button without a name says: a toggle its two positions, a latch its word.
    static QString ownCaption(const CWButton* b) {
        if (b->style() == CWButton::Style::Toggle) {
            // With both words set, a toggle reads "Off / On"; with one empty, only the other word
            // is read.
            if (b->offText().isEmpty() || b->onText().isEmpty()) return b->offText() + b->onText();
            return b->offText() + QStringLiteral(" / ") + b->onText();
        }
        // A latch says its on word while latched, when it has one; otherwise its off word, falling
        // back to the on word.
        if (b->value() && !b->onText().isEmpty()) return b->onText();
        return b->offText().isEmpty() ? b->onText() : b->offText();
    }

    QAccessible::State state() const override {
        const CWButton* b = button();
        QAccessible::State s = ControlInterface::state();
        // Every style is reported as checkable, with checked following the value and pressed
        // following the button's down state.
        s.checkable = true;
        s.checked = b->value();
        s.pressed = b->isDown();
        s.readOnly = b->isReadOnly();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = ControlInterface::actionNames();
        // Toggle and press are offered only while the button is enabled and not read-only,
        // matching the test in doAction.
        if (operable())
            names << QAccessibleActionInterface::toggleAction() << QAccessibleActionInterface::pressAction();
        return names;
    }

    void doAction(const QString& action) override {
        if ((action == QAccessibleActionInterface::toggleAction() ||
             action == QAccessibleActionInterface::pressAction()) &&
            operable()) {
            // The same path as the operator's space bar, so the screen hears of it as of a click.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            // The pair mirrors a real key stroke; the press reaches the button's key handling,
            // which toggles it and emits clicked.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(widget(), &press);
            QCoreApplication::sendEvent(widget(), &release);
            return;
        }
        ControlInterface::doAction(action);
    }

private:
    bool operable() const { return button()->isEnabled() && !button()->isReadOnly(); }
};

// A label showing a value from the controller: "Measured Temperature, 23.5 *C".
class ReadoutInterface : public QAccessibleWidget {
public:
    explicit ReadoutInterface(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        // The factory builds this interface only for labels.
        const auto* label = static_cast<const QLabel*>(widget());
        switch (t) {
        case QAccessible::Name:
            // The name carries the current text so a reader moving onto it hears caption and value
            // together; the value is the text alone.
            return joined(accessible::readoutCaption(label), plainText(label));
        case QAccessible::Value:
            return plainText(label);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// A label says nothing when its text changes while it carries a name: its
// readout's name changes with the text, so the change is told when it shows.
class ReadoutWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Repaints are the only hook watched; a text set but never shown is never announced. The
        // first paint after setReadoutName announces once, since no text is stored yet.
        if (event->type() == QEvent::Paint && listened()) {
            auto* label = static_cast<QLabel*>(watched);
            const QString now = label->text();
            if (label->property(kReadoutSaid).toString() != now) {
                label->setProperty(kReadoutSaid, now);
                QAccessibleEvent changed(label, QAccessible::NameChanged);
                tell(&changed);
            }
        }
        // Returning false lets the label paint as usual.
        return false;
    }
};

ReadoutWatcher* readoutWatcher() {
    // One watcher serves every readout and lives for the rest of the program.
    static auto* watcher = new ReadoutWatcher;
    return watcher;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // The class name is not used; types are told apart by qobject_cast.
    Q_UNUSED(className);
    // Returning nullptr leaves the object to Qt's own interfaces; labels without a readout caption
    // get them too.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* b = qobject_cast<CWButton*>(w)) return new ButtonInterface(b);
    if (auto* s = qobject_cast<CWSlide*>(w))
        return new ValueInterface<CWSlide>(s, s->style() == CWSlide::Style::Bar ? QAccessible::ProgressBar
                                                                                : QAccessible::Slider);
    if (auto* k = qobject_cast<CWKnob*>(w)) return new ValueInterface<CWKnob>(k, QAccessible::Slider);
    if (auto* n = qobject_cast<CWNumEdit*>(w)) {
        n->nameEntry();
        return new ValueInterface<CWNumEdit>(n, QAccessible::SpinBox);
    }
    if (auto* l = qobject_cast<QLabel*>(w); l && !accessible::readoutCaption(l).isEmpty())
        return new ReadoutInterface(l);
    return nullptr;
}

} // namespace

namespace accessible {

void install() {
    // Calling install again does nothing.
    if (g_installed) return;
    g_installed = true;
    QAccessible::installFactory(factory);
}

void setReadoutName(QWidget* readout, const QString& caption) {
    // The caption is also the accessible name, so a reader without this factory still hears it.
    readout->setProperty(kReadoutCaption, caption);
    readout->setAccessibleName(caption);
    // Only labels get the repaint watcher; other widgets just carry the caption and name.
    if (qobject_cast<QLabel*>(readout)) {
        readout->installEventFilter(readoutWatcher());
        // An interface made before the label became a readout would go on saying its text alone.
        if (g_installed) {
            // Deleting the cached interface makes Qt's next query go through the factory again and
            // produce a ReadoutInterface; an interface already of that type is kept.
            QAccessibleInterface* made = QAccessible::queryAccessibleInterface(readout);
            if (made && !dynamic_cast<ReadoutInterface*>(made))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }
}

QString readoutCaption(const QWidget* widget) {
    return widget->property(kReadoutCaption).toString();
}

QString nameOf(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
    const QWidget* parent = widget->parentWidget();
    if (!parent) return {};
    // The first sibling label whose buddy is this widget wins; labels elsewhere in the tree are
    // not looked at.
    for (const QObject* o : parent->children()) {
        const auto* label = qobject_cast<const QLabel*>(o);
        if (label && label->buddy() == widget) {
            QString text = plainText(label);
            // "&&" is parked as a control character while single mnemonic '&'s are removed, then
            // restored as a literal '&': "Save && &Quit" reads "Save & Quit".
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.remove(QLatin1Char('&'));
            text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            return text.trimmed();
        }
    }
    return {};
}

QString rangeText(double minimum, double maximum) {
    // The pattern goes through translation so a language may reorder or reword "%1 to %2".
    return QCoreApplication::translate("Accessible", "%1 to %2")
        .arg(PlainDecimal(minimum), PlainDecimal(maximum));
}

void announceValue(QWidget* control, double value) {
    if (!listened()) return;
    // The new value travels with the event, so a client can read it without asking back.
    QAccessibleValueChangeEvent changed(control, value);
    tell(&changed);
}

void announceState(QWidget* control, bool checkedChanged, bool readOnlyChanged, bool nameChanged) {
    if (!listened()) return;
    // One state-change event carries both changed flags; a name change is told as a separate event
    // after it.
    QAccessible::State which;
    which.checked = checkedChanged;
    which.readOnly = readOnlyChanged;
    if (checkedChanged || readOnlyChanged) {
        QAccessibleStateChangeEvent changed(control, which);
        tell(&changed);
    }
    if (nameChanged) {
        QAccessibleEvent named(control, QAccessible::NameChanged);
        tell(&named);
    }
}

void setListener(Listener listener) {
    // Passing nullptr stops it; a new listener replaces the previous one.
    g_listener = listener;
}

} // namespace accessible
