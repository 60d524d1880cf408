/*
 * Tracks, for one numeric entry, whether its line edit holds the keyboard focus and whether the
 * entry has just refused typed text. It also wires a screen's temperature widgets into pairs. The
 * constructor filters the line edit's events and raises a flag on each inputRefused. eventFilter
 * lowers that flag when the focus leaves, and takeRefusal reads and lowers it in one step.
 * WireTemperaturePair links the readout to its slide and the setting to its slide both ways,
 * reports refusals through Dialogs, and returns a watch owned by the entry.
 */
#include "diode/EntryWatch.h"

#include "link/Dialogs.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/Numbers.h"

#include <QEvent>
#include <QLineEdit>

// The watch is a child of the entry, so it is deleted with it; m_edit, being a QPointer, reads
// null once the line edit is gone.
EntryWatch::EntryWatch(CWNumEdit* entry) : QObject(entry), m_edit(entry->lineEdit()) {
    // Installed after the entry's own filter, so this one sees the focus leave
    // before the entry takes (or refuses) the typed text.
    entry->lineEdit()->installEventFilter(this);
    connect(entry, &CWNumEdit::inputRefused, this, [this] { m_refused = true; });
}

bool EntryWatch::editing() const {
    // qobject_cast gives null when the object is no longer a QWidget, so editing() then answers
    // false instead of asking a dying widget.
    const auto* edit = qobject_cast<const QWidget*>(m_edit.data());
    return edit && edit->hasFocus();
}

bool EntryWatch::takeRefusal() {
    // Read and lower together: one refusal stops exactly one Set click, and a second call without
    // a new refusal returns false.
    const bool refused = m_refused;
    m_refused = false;
    return refused;
}

bool EntryWatch::eventFilter(QObject* watched, QEvent* event) {
    // A refusal made earlier (by Enter) is old news once the focus moves on.
    if (watched == m_edit.data() && event->type() == QEvent::FocusOut) m_refused = false;
    // The filter only observes; every event still reaches the line edit.
    return QObject::eventFilter(watched, event);
}

EntryWatch* WireTemperaturePair(QObject* context, Dialogs& dialogs, QLineEdit* measured, CWSlide* measuredSlide,
                                CWNumEdit* setting, CWSlide* settingSlide) {
    QObject::connect(measured, &QLineEdit::textChanged, context,
                     [measuredSlide](const QString& text) { measuredSlide->setValue(LeadingNumber(text)); });
    QObject::connect(setting, &CWNumEdit::valueChanged, context, [settingSlide](double v) { settingSlide->setValue(v); });
    QObject::connect(settingSlide, &CWSlide::valueChanged, context, [setting](double v) { setting->setValue(v); });
    QObject::connect(
        setting, &CWNumEdit::inputRefused, context, [&dialogs, setting](const QString&, bool numeric) {
            // numeric true means the text was a number outside the range, so the range is quoted;
            // false means it was no number, shown without an icon.
            dialogs.message(numeric ? EntryWatch::tr("Temperature out of range. Enter a value from %1 *C")
                                          .arg(setting->rangeText())
                                    : EntryWatch::tr("Invalid Input. Enter numerical value for Temperature"),
                            EntryWatch::tr("Error !"), numeric ? MsgIcon::Warning : MsgIcon::None);
        });
    // The watch belongs to the entry, not to context.
    return new EntryWatch(setting);
}
