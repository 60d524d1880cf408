/*
 * Keeps two fixed colour sets and the global record of which one is in use. apply stores the
 * choice in g_current and wraps the application's style once in PanelStyle. It then sets a palette
 * built from the colours, re-resolves the template each widget kept through setStyle, and emits
 * notifier().changed only on a real change. choose also writes the choice to the desktop settings,
 * and remembered reads it back, falling back to the lightness of the current palette. resolved
 * reads g_current at every call, so only sheets set through setStyle follow a later theme change.
 */
#include "platform/PanelTheme.h"

#include "platform/DesktopSettings.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace theme {
namespace {

// The light instrument panel: dark ink on light grey-blue panels, as the
// program has always looked.
Colours lightColours() {
    Colours c;
    c.window = QColor(0xef, 0xef, 0xef);
    c.text = QColor(0x10, 0x16, 0x1c);
    c.disabledText = QColor(0x9a, 0xa0, 0xa6);
    c.base = QColor(0xff, 0xff, 0xff);
    c.baseText = c.text;
    c.button = QColor(0xef, 0xef, 0xef);
    c.buttonText = c.text;
    c.highlight = QColor(0x30, 0x8c, 0xc6);
    c.highlightedText = QColor(0xff, 0xff, 0xff);
    c.panel = QColor(0xee, 0xf2, 0xf6);
    c.panelBorder = QColor(0x9f, 0xb0, 0xc2);
    c.heading = QColor(0x20, 0x36, 0x4d);
    c.muted = QColor(0x9a, 0xa4, 0xae);
    c.hint = QColor(0x4f, 0x59, 0x63);
    c.field = QColor(0xff, 0xff, 0xff);
    c.fieldText = QColor(0x10, 0x20, 0x2e);
    c.fieldMuted = QColor(0x5e, 0x5e, 0x5e);
    c.fieldBorder = QColor(0x7f, 0x8f, 0xa0);
    c.fieldOff = QColor(0xe4, 0xe8, 0xec);
    c.fieldOffText = QColor(0xa8, 0xb0, 0xb8);
    c.header = QColor(0xdd, 0xe4, 0xec);
    c.banner = QColor(0x14, 0x28, 0x6e);
    c.bannerText = QColor(0xff, 0xff, 0xff);
    c.readout = QColor(0x10, 0x20, 0x2e);
    c.readoutText = QColor(0x7f, 0xe0, 0xa0);
    c.readoutBorder = QColor(0x4a, 0x5a, 0x6a);
    c.accent = QColor(0x24, 0x5a, 0x94);
    c.accentText = QColor(0xff, 0xff, 0xff);
    c.danger = QColor(0xc6, 0x28, 0x28);
    c.dangerDown = QColor(0x8e, 0x1b, 0x1b);
    c.dangerBorder = QColor(0x7f, 0x16, 0x16);
    c.dangerText = QColor(0xff, 0xff, 0xff);
    c.alarmText = QColor(0xb8, 0x10, 0x10);
    c.noticeText = QColor(0x85, 0x52, 0x00);
    c.note = QColor(0xff, 0xf8, 0xd0);
    c.noteText = QColor(0x20, 0x20, 0x20);
    c.noteBorder = QColor(0xa0, 0x8a, 0x30);
    c.tick = QColor(0x3c, 0x43, 0x4a);
    c.drawing = QColor(0x20, 0x36, 0x4d);
    c.bar = QColor(0x2f, 0x8f, 0xd8);
    c.lampOff = QColor(0x9a, 0x9a, 0x9a);
    c.lampOk = QColor(0x1f, 0xa8, 0x3a);
    c.lampCaution = QColor(0xf0, 0xa0, 0x00);
    c.lampFault = QColor(0xd8, 0x20, 0x20);
    c.lampLost = QColor(0x7a, 0x00, 0x00);
    return c;
}

// The dark room: light ink on dark panels, lamps a step brighter so they
// read at a glance, nothing large and white.
Colours darkColours() {
    Colours c;
    c.window = QColor(0x26, 0x2a, 0x2e);
    c.text = QColor(0xe4, 0xe8, 0xec);
    c.disabledText = QColor(0x78, 0x80, 0x88);
    c.base = QColor(0x1a, 0x1e, 0x22);
    c.baseText = c.text;
    c.button = QColor(0x3a, 0x41, 0x48);
    c.buttonText = c.text;
    c.highlight = QColor(0x3d, 0x8f, 0xd6);
    c.highlightedText = QColor(0xff, 0xff, 0xff);
    c.panel = QColor(0x31, 0x38, 0x3f);
    c.panelBorder = QColor(0x5b, 0x68, 0x75);
    c.heading = QColor(0xa8, 0xcc, 0xee);
    c.muted = QColor(0x78, 0x80, 0x88);
    c.hint = QColor(0xb0, 0xba, 0xc4);
    c.field = QColor(0x1a, 0x1e, 0x22);
    c.fieldText = QColor(0xe4, 0xe8, 0xec);
    c.fieldMuted = QColor(0xc0, 0xc7, 0xce);
    c.fieldBorder = QColor(0x5b, 0x68, 0x75);
    c.fieldOff = QColor(0x2a, 0x2f, 0x34);
    c.fieldOffText = QColor(0x6d, 0x75, 0x7c);
    c.header = QColor(0x2c, 0x3a, 0x48);
    c.banner = QColor(0x1c, 0x36, 0x80);
    c.bannerText = QColor(0xff, 0xff, 0xff);
    c.readout = QColor(0x0a, 0x12, 0x1a);
    c.readoutText = QColor(0x7f, 0xe0, 0xa0);
    c.readoutBorder = QColor(0x4a, 0x5a, 0x6a);
    c.accent = QColor(0x24, 0x5a, 0x94);
    c.accentText = QColor(0xff, 0xff, 0xff);
    c.danger = QColor(0xc6, 0x28, 0x28);
    c.dangerDown = QColor(0x8e, 0x1b, 0x1b);
    c.dangerBorder = QColor(0xe0, 0x60, 0x60);
    c.dangerText = QColor(0xff, 0xff, 0xff);
    c.alarmText = QColor(0xff, 0x70, 0x70);
    c.noticeText = QColor(0xf0, 0xb8, 0x50);
    c.note = QColor(0x4a, 0x40, 0x1c);
    c.noteText = QColor(0xff, 0xf2, 0xc8);
    c.noteBorder = QColor(0xa0, 0x8a, 0x30);
    c.tick = QColor(0xb8, 0xc0, 0xc8);
    c.drawing = QColor(0xa8, 0xcc, 0xee);
    c.bar = QColor(0x3d, 0x9c, 0xe8);
    c.lampOff = QColor(0x8a, 0x92, 0x99);
    c.lampOk = QColor(0x3c, 0xe0, 0x5c);
    c.lampCaution = QColor(0xff, 0xb4, 0x20);
    c.lampFault = QColor(0xff, 0x44, 0x44);
    c.lampLost = QColor(0xa8, 0x14, 0x50);
    return c;
}

// g_applied makes the very first apply count as a change, so changed fires even when that first
// theme is Light, the value g_current already holds.
Panel g_current = Panel::Light;
bool g_applied = false;

// The desktop's style draws the boxes of check boxes and option buttons with
// an edge a shade darker than the window: on the dark panel that edge is lost
// and an unticked box cannot be seen. In the dark room they get a light edge.
class PanelStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // g_current is read at paint time, so a theme switch shows at the next repaint without
        // reinstalling the style; in Light the base style's drawing is left as it is.
        if (g_current != Panel::Dark || !option) return;
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const bool off = !(option->state & State_Enabled);
        // A 1-pixel edge in the dark set's tick colour, or in its muted colour for a disabled box,
        // drawn over what the base style has already painted.
        painter->setPen(QPen(off ? colours(Panel::Dark).muted : colours(Panel::Dark).tick, 1));
        if (element == PE_IndicatorRadioButton) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            // An antialiased circle inset by one pixel on every side, so the edge sits inside the
            // indicator's rectangle.
            painter->drawEllipse(QRectF(option->rect).adjusted(1, 1, -1, -1));
        } else {
            painter->setRenderHint(QPainter::Antialiasing, false);
            // drawRect with a 1-pixel pen covers one pixel beyond right and bottom, so the
            // rectangle is shrunk by one there to stay within option->rect.
            painter->drawRect(QRect(option->rect).adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

// The application's style wrapped once in the panel's, whatever style it is.
void usePanelStyle() {
    QStyle* style = QApplication::style();
    // The cast check keeps repeated apply calls from wrapping a PanelStyle in another PanelStyle.
    if (!style || dynamic_cast<PanelStyle*>(style)) return;
    // A fresh instance is made by name because QApplication::setStyle destroys the style it
    // replaces; when the factory does not know the name, nothing is wrapped and the dark edge is
    // not drawn.
    if (QStyle* base = QStyleFactory::create(style->name())) QApplication::setStyle(new PanelStyle(base));
}

// The dynamic property in which setStyle keeps a widget's unresolved template.
const char* const kTemplateProperty = "panelThemeStyle";

} // namespace

QColor Colours::lamp(Lamp l) const {
    switch (l) {
    case Lamp::Off:
        return lampOff;
    case Lamp::Ok:
        return lampOk;
    case Lamp::Caution:
        return lampCaution;
    case Lamp::Fault:
        return lampFault;
    case Lamp::Lost:
        return lampLost;
    }
    // Reached only for a value outside the enum, for example one cast from an integer.
    return lampOff;
}

const Colours& colours(Panel p) {
    // Built once on the first call; the returned references stay valid for the whole run.
    static const Colours light = lightColours();
    static const Colours dark = darkColours();
    return p == Panel::Dark ? dark : light;
}

Panel current() {
    return g_current;
}

const Colours& colours() {
    return colours(g_current);
}

QColor lamp(Lamp l) {
    return colours().lamp(l);
}

// All three colour groups are filled from the same set. The Disabled group swaps in disabledText
// for the text roles and uses the window colour as Base, so a disabled field blends into the
// window. In the dark set AlternateBase is Base about a quarter brighter, so alternate rows stay
// visible.
QPalette palette(Panel p) {
    const Colours& c = colours(p);
    QPalette pal;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        pal.setColor(g, QPalette::Window, c.window);
        pal.setColor(g, QPalette::WindowText, off ? c.disabledText : c.text);
        pal.setColor(g, QPalette::Base, off ? c.window : c.base);
        pal.setColor(g, QPalette::AlternateBase, p == Panel::Dark ? c.base.lighter(125) : c.window);
        pal.setColor(g, QPalette::Text, off ? c.disabledText : c.baseText);
        pal.setColor(g, QPalette::PlaceholderText, c.disabledText);
        pal.setColor(g, QPalette::Button, c.button);
        pal.setColor(g, QPalette::ButtonText, off ? c.disabledText : c.buttonText);
        pal.setColor(g, QPalette::BrightText,
                     p == Panel::Dark ? QColor(0xff, 0x70, 0x70) : QColor(Qt::white));
        pal.setColor(g, QPalette::Highlight, off ? c.disabledText : c.highlight);
        pal.setColor(g, QPalette::HighlightedText, c.highlightedText);
        pal.setColor(g, QPalette::ToolTipBase, p == Panel::Dark ? c.button : QColor(0xff, 0xff, 0xdc));
        pal.setColor(g, QPalette::ToolTipText, c.text);
        pal.setColor(g, QPalette::Link,
                     p == Panel::Dark ? QColor(0x7c, 0xbc, 0xff) : QColor(0x00, 0x50, 0xb0));
        pal.setColor(g, QPalette::LinkVisited,
                     p == Panel::Dark ? QColor(0xc0, 0x9c, 0xff) : QColor(0x6a, 0x2a, 0xa0));
        // The bevels Fusion draws with.
        pal.setColor(g, QPalette::Light, c.button.lighter(150));
        pal.setColor(g, QPalette::Midlight, c.button.lighter(120));
        pal.setColor(g, QPalette::Mid, c.button.darker(130));
        pal.setColor(g, QPalette::Dark, c.button.darker(160));
        pal.setColor(g, QPalette::Shadow, QColor(0, 0, 0));
    }
    return pal;
}

QString settingsValue(Panel p) {
    return p == Panel::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void apply(Panel p) {
    // Worked out before g_current is overwritten, since the comparison needs the old value.
    const bool changed = p != g_current || !g_applied;
    g_current = p;
    g_applied = true;
    // In an application without widgets, such as one built on QCoreApplication alone, only the
    // record and the signal happen.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        usePanelStyle();
        QApplication::setPalette(palette(p));
        // Every widget is repainted, not just the themed ones, so widgets that paint with
        // colours() pick up the new set; only widgets carrying the template property get a new
        // sheet.
        for (QWidget* w : QApplication::allWidgets()) {
            const QVariant css = w->property(kTemplateProperty);
            if (css.isValid()) w->setStyleSheet(resolved(css.toString()));
            w->update();
        }
    }
    // Sent after palette and sheets are renewed, so listeners already see the new colours.
    if (changed) emit notifier().changed(p);
}

Panel remembered() {
    // Lower-cased, so a stored "Dark" or "DARK" still matches "dark"; anything else, empty
    // included, falls through to the palette test.
    const QString stored = desktop::recalledText(QString::fromLatin1(kSettingsKey)).toLower();
    if (stored == settingsValue(Panel::Dark)) return Panel::Dark;
    if (stored == settingsValue(Panel::Light)) return Panel::Light;
    // Nothing chosen (or a damaged value): keep to the palette the application
    // has, which before the first theme is the desktop's own.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5)
        return Panel::Dark;
    return Panel::Light;
}

void choose(Panel p) {
    // Applied first and stored afterwards; the setting is written even when the theme did not
    // change.
    apply(p);
    desktop::remember(QString::fromLatin1(kSettingsKey), settingsValue(p));
}

QString resolved(const QString& css) {
    // Names are letters only and matched greedily, so "@panelBorder;" is read as panelBorder
    // rather than panel followed by "Border", and the match ends at ';'.
    static const QRegularExpression token(QStringLiteral("@([A-Za-z]+)"));
    const Colours& c = colours();
    // Rebuilt from the current set on each call, so the result depends on g_current at that
    // moment. Only these names are replaced; @tick, @drawing, @bar and @base stay as written.
    const QHash<QString, QColor> named = {
        {QStringLiteral("window"), c.window},
        {QStringLiteral("text"), c.text},
        {QStringLiteral("panel"), c.panel},
        {QStringLiteral("panelBorder"), c.panelBorder},
        {QStringLiteral("heading"), c.heading},
        {QStringLiteral("muted"), c.muted},
        {QStringLiteral("hint"), c.hint},
        {QStringLiteral("field"), c.field},
        {QStringLiteral("fieldText"), c.fieldText},
        {QStringLiteral("fieldMuted"), c.fieldMuted},
        {QStringLiteral("fieldBorder"), c.fieldBorder},
        {QStringLiteral("fieldOff"), c.fieldOff},
        {QStringLiteral("fieldOffText"), c.fieldOffText},
        {QStringLiteral("header"), c.header},
        {QStringLiteral("banner"), c.banner},
        {QStringLiteral("bannerText"), c.bannerText},
        {QStringLiteral("readout"), c.readout},
        {QStringLiteral("readoutText"), c.readoutText},
        {QStringLiteral("readoutBorder"), c.readoutBorder},
        {QStringLiteral("accent"), c.accent},
        {QStringLiteral("accentText"), c.accentText},
        {QStringLiteral("danger"), c.danger},
        {QStringLiteral("dangerDown"), c.dangerDown},
        {QStringLiteral("dangerBorder"), c.dangerBorder},
        {QStringLiteral("dangerText"), c.dangerText},
        {QStringLiteral("alarmText"), c.alarmText},
        {QStringLiteral("noticeText"), c.noticeText},
        {QStringLiteral("note"), c.note},
        {QStringLiteral("noteText"), c.noteText},
        {QStringLiteral("noteBorder"), c.noteBorder},
        {QStringLiteral("lampOff"), c.lampOff},
        {QStringLiteral("lampOk"), c.lampOk},
        {QStringLiteral("lampCaution"), c.lampCaution},
        {QStringLiteral("lampFault"), c.lampFault},
        {QStringLiteral("lampLost"), c.lampLost},
    };
    QString out;
    qsizetype from = 0;
    // Text between matches is copied as it is. In Light, "color: @heading;" becomes "color:
    // #20364d;", and the tail after the last match is appended after the loop.
    for (auto it = token.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(css).mid(from, m.capturedStart() - from);
        const auto found = named.constFind(m.captured(1));
        // An unknown name stays as written, so a typo shows in the style sheet's warning.
        out += found != named.constEnd() ? found->name() : m.captured(0);
        from = m.capturedEnd();
    }
    out += QStringView(css).mid(from);
    return out;
}

void setStyle(QWidget* widget, const QString& css) {
    // The template is stored before the resolved sheet is set, so a later apply re-resolves from
    // the @names and not from colours already filled in.
    widget->setProperty(kTemplateProperty, css);
    widget->setStyleSheet(resolved(css));
}

Notifier& notifier() {
    // A single instance, created on first use; connect to its changed signal to hear theme
    // changes.
    static Notifier n;
    return n;
}

} // namespace theme
