/*
 * Formats a time for the Last Updated fields: hand-built 12-hour text in English, the locale's
 * short time otherwise, and empty text for an invalid time.
 */
#include "platform/TimeFormat.h"

#include "platform/Language.h"

#include <QLocale>

QString MediumTime(const QTime& t, const QString& language) {
    if (!t.isValid()) return {};
    const QString code = language.isEmpty() ? language::current() : language;
    if (code != QLatin1String("en")) {
        // Hours with two digits, as the English text has them.
        QString format = QLocale(code).timeFormat(QLocale::ShortFormat);
        // A format with a single hour letter gets it doubled: "H:mm" becomes "HH:mm", so 9:05
        // shows as "09:05".
        if (!format.contains(QLatin1String("HH")) && !format.contains(QLatin1String("hh")))
            format.replace(QLatin1Char('H'), QLatin1String("HH"))
                .replace(QLatin1Char('h'), QLatin1String("hh"));
        return QLocale(code).toString(t, format);
    }
    // Hour 0 shows as 12 AM, and 13 as 01 PM.
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}
