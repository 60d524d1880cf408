#pragma once
// The time format of the "Last Updated" fields.

#include <QString>
#include <QTime>

// Hours and minutes as the panel's language writes them. In English on the
// 12-hour clock with AM/PM: "03:07 PM", "12:00 AM", built by hand rather than
// from the locale, so every machine shows the same text. Other languages take
// their own short time ("15:07" in German), which is the 24-hour clock there.
// `language` is a code as language::current() gives it; empty: the panel's.
QString MediumTime(const QTime& t, const QString& language = {});
