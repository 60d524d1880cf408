#pragma once
// The panel theme: every colour the screens and the instrument controls draw
// with, for the light instrument panel and for the dark room. The program sets
// its own palette on the whole application, so text never takes the desktop's
// light colour while a panel keeps its light background (or the reverse).
// Screens and controls ask here; no colour is decided anywhere else.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

namespace theme {

enum class Panel { Light, Dark };

// What a lamp or a status indicator says.
enum class Lamp { Off, Ok, Caution, Fault, Lost };

struct Colours {
    QColor window, text, disabledText, base, baseText, button, buttonText, highlight, highlightedText;
    QColor panel, panelBorder; // the framed panels and groups
    QColor heading, muted;     // headings and units; the same when disabled
    QColor hint;               // small explanations beside a control
    QColor field, fieldText;   // white cells and tables on the light panel
    QColor fieldMuted, fieldBorder, fieldOff, fieldOffText;
    QColor header;             // a table's own header row
    QColor banner, bannerText; // the dark blue title strips
    QColor readout, readoutText, readoutBorder;
    QColor accent, accentText; // a chosen button of a group
    QColor danger, dangerDown, dangerBorder, dangerText;
    QColor alarmText, noticeText;
    QColor note, noteText, noteBorder; // a running operation's notice
    QColor tick, drawing;              // scale ticks; lines of the diagrams
    QColor bar;                        // the level of a bar that is not in fault
    QColor lampOff, lampOk, lampCaution, lampFault, lampLost;

    QColor lamp(Lamp l) const;
};

const Colours& colours(Panel p);
// The theme in use.
Panel current();
const Colours& colours();
QColor lamp(Lamp l);
QPalette palette(Panel p);

// Sets the theme's palette on the application (and, once, the panel's touch to
// its style: boxes and option buttons that show on the dark panel), renews
// every themed style sheet and repaints; tells changed() when the theme differs.
void apply(Panel p);
// The theme remembered in the desktop settings; with none, dark when the
// application's palette (at start, the desktop's) is dark, else light.
Panel remembered();
// What the operator chose in the Options menu: applied at once and remembered.
void choose(Panel p);

// `css` with every @name (@panel, @heading, ...) replaced by the current theme's colour.
QString resolved(const QString& css);
// A widget's style sheet from a themed template, renewed when the theme changes.
void setStyle(QWidget* widget, const QString& css);

// The settings key and its two values.
inline constexpr const char* kSettingsKey = "display/theme";
QString settingsValue(Panel p);

class Notifier : public QObject {
    Q_OBJECT
signals:
    void changed(theme::Panel now);
};
Notifier& notifier();

} // namespace theme
