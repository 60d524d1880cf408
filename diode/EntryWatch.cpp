#include "diode/EntryWatch.h"

#include "platform/CWNumEdit.h"

#include <QEvent>
#include <QLineEdit>

EntryWatch::EntryWatch(CWNumEdit* entry) : QObject(entry), m_entry(entry) {
    // Installed after the entry's own filter, so this one sees the focus leave
    // before the entry takes (or refuses) the typed text.
    entry->lineEdit()->installEventFilter(this);
    connect(entry, &CWNumEdit::inputRefused, this, [this] { m_refused = true; });
}

bool EntryWatch::editing() const {
    return m_entry->lineEdit()->hasFocus();
}

bool EntryWatch::takeRefusal() {
    const bool refused = m_refused;
    m_refused = false;
    return refused;
}

bool EntryWatch::eventFilter(QObject* watched, QEvent* event) {
    // A refusal made earlier (by Enter) is old news once the focus moves on.
    if (watched == m_entry->lineEdit() && event->type() == QEvent::FocusOut) m_refused = false;
    return QObject::eventFilter(watched, event);
}
