/*
 * Cuts a long value for messages, stepping back one place so that a surrogate pair is never split.
 */
#include "platform/TextExcerpt.h"

QString Excerpt(const QString& value, int maxChars) {
    if (value.size() <= maxChars) return value;
    qsizetype cut = qMax(1, maxChars);
    // Never split a surrogate pair.
    if (value.at(cut - 1).isHighSurrogate()) --cut;
    return value.left(cut) + QStringLiteral("... (%1 characters)").arg(value.size());
}
