#pragma once
// The time format of the "Last Updated" fields.

#include <QString>
#include <QTime>

// Hours and minutes on the 12-hour clock with AM/PM: "03:07 PM", "12:00 AM".
// Built by hand rather than from the locale, so every machine shows the same text.
QString MediumTime(const QTime& t);
