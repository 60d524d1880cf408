/*
 * Holds the source text of each logged event, one entry per Id, with its kind, and turns a stored
 * row back into the operator's language. Text fills a template's %1 to %9 in one pass to make the
 * stored form. Shown matches a stored row against the templates of its kind, pulls the values back
 * out and fills them into the translated template. The patterns are built on the first call of
 * Shown and sorted so the template with the most fixed characters is tried first. An afterPeer
 * entry may carry a peer name and ": " before its text, and Shown keeps that name in front of the
 * translation.
 */
#include "platform/EventTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace EventTexts {
namespace {

// T marks each text for the translation tools while leaving it a plain literal in the table.
#define T(text) QT_TRANSLATE_NOOP("EventTexts", text)

// In the order of Id; a test holds them to it.
const Entry kEntries[] = {
    {ProgramStarted, "program", T("%1 started"), nullptr, false},
    {ProgramEnded, "program", T("%1 ended"), nullptr, false},
    {RunRefused, "program", T("Run refused before sending at the line \"%1\": %2"), nullptr, false},
    {RunOfOneLine, "program", T("Run of 1 line started"), nullptr, false},
    {RunOfLines, "program", T("Run of %1 lines started"), nullptr, false},
    {RunOfOneLineFrom, "program", T("Run of 1 line started from %1"), nullptr, false},
    {RunOfLinesFrom, "program", T("Run of %1 lines started from %2"), nullptr, false},
    {RunStopped, "program", T("Run stopped at the line \"%1\": %2"), nullptr, false},
    {RunEnded, "program", T("Run ended"), nullptr, false},
    {BurstStarted, "burst", T("Burst table of %1 entries and %2 cycles: sending started"), nullptr, false},
    {BurstStoppedCyclesSent, "burst",
     T("Burst table: Stopped by the operator at entry %1 of %2; the number of cycles was sent"), nullptr,
     false},
    {BurstStoppedCyclesNotTaken, "burst",
     T("Burst table: Stopped by the operator at entry %1 of %2; the number of cycles was not taken"), nullptr,
     false},
    {BurstEntryRefused, "burst",
     T("Burst table stopped after %1 of %2 entries: the controller did not take entry %3"), nullptr, false},
    {BurstEndRefused, "burst",
     T("Burst table stopped after %1 of %2 entries: the controller did not take the end mark or the cycles"),
     nullptr, false},
    {BurstSent, "burst", T("Burst table sent"), nullptr, false},
    {MemoryReadStopped, "memory",
     T("Memory read into %1: Stopped by the operator at block %2 of %3; no file was written"), nullptr,
     false},
    {MemoryReadFailed, "memory", T("Memory read into %1 stopped at block %2 of %3"), nullptr, false},
    {MemoryRead, "memory", T("Memory read into %1"), nullptr, false},
    {MemoryWriteStoppedNone, "memory",
     T("Memory write from %1: Stopped by the operator at block %2 of %3: no block is in the controller"),
     nullptr, false},
    {MemoryWriteStoppedOne, "memory",
     T("Memory write from %1: Stopped by the operator at block %2 of %3: the first block is in the "
       "controller"),
     nullptr, false},
    {MemoryWriteStoppedSome, "memory",
     T("Memory write from %1: Stopped by the operator at block %2 of %3: the first %4 blocks are in the "
       "controller"),
     nullptr, false},
    {MemoryWriteFailed, "memory", T("Memory write from %1 stopped at block %2 of %3"), nullptr, false},
    {MemoryWritten, "memory", T("Memory written from %1"), nullptr, false},
    {LoginRefused, "login", T("Login refused for the user name \"%1\""), nullptr, false},
    {LoggedIn, "login", T("\"%1\" logged in as %2 on port %3"), nullptr, false},
    {PasswordChanged, "login", T("The user's name and password were changed; the user name is now \"%1\""),
     nullptr, false},
    {LineLostForeign, "link",
     T("line lost: another device (%1) is at port %2; not opened, waiting for the adapter with %3"), nullptr,
     false},
    {LineLostUnidentified, "link",
     T("line lost: a device without identity is at port %1; not opened, waiting for the adapter with %2"),
     nullptr, false},
    {LineLost, "link", T("line lost: the device of port %1 has gone; reconnecting"), nullptr, false},
    {LineBack, "link", T("line back: port %1 open again after %2 s"), nullptr, false},
    {LineBackMoved, "link", T("line back: port %1 open again after %2 s (the adapter was at port %3)"),
     nullptr, false},
    {LinkTimeOut, "link", T("%1: no reply in time"), nullptr, false},
    {LinkBadResponse, "link", T("%1: bad response"), nullptr, false},
    {LinkRefused, "link", T("%1: refused with status %2"), nullptr, false},
    {LinkChecksum, "link", T("%1: damaged reply"), nullptr, false},
    {LinkPortClosed, "link", T("%1: port not open"), nullptr, false},
    {LinkNotSent, "link", T("%1: not sent"), nullptr, false},
    {LinkTimeOutSaid, "link", T("%1: no reply in time (\"%2\")"), nullptr, false},
    {LinkBadResponseSaid, "link", T("%1: bad response (\"%2\")"), nullptr, false},
    {LinkRefusedSaid, "link", T("%1: refused with status %2 (\"%3\")"), nullptr, false},
    {LinkChecksumSaid, "link", T("%1: damaged reply (\"%2\")"), nullptr, false},
    {LinkPortClosedSaid, "link", T("%1: port not open (\"%2\")"), nullptr, false},
    {LinkNotSentSaid, "link", T("%1: not sent (\"%2\")"), nullptr, false},
    {WarningRaised, "warning", T("%1 warning raised"), "SeriesTable", false},
    {WarningCleared, "warning", T("%1 warning cleared"), "SeriesTable", false},
    {PumpDiodesOn, "status", T("Pump diodes on"), nullptr, false},
    {PumpDiodesOff, "status", T("Pump diodes off"), nullptr, false},
    {ShutterOpen, "status", T("Shutter open"), nullptr, false},
    {ShutterClosed, "status", T("Shutter closed"), nullptr, false},
    {QSwitchOn, "status", T("Q-switch on"), nullptr, false},
    {QSwitchOff, "status", T("Q-switch off"), nullptr, false},
    {KeypadLocked, "status", T("Keypad locked"), nullptr, false},
    {KeypadUnlocked, "status", T("Keypad unlocked"), nullptr, false},
    {RecordingTakenOver, "records", T("Recording taken over: the copy that recorded (%1) has ended."),
     nullptr, false},
    {CleanUpCannotShrink, "records",
     T("The clean-up deleted %1 old rows, but this records file was made by an older version and does "
       "not give room back to the disk (%2 unused). Records > Compact Records... converts it once."),
     nullptr, false},
    {CleanUpFreed, "records", T("The clean-up deleted %1 old rows and gave %2 back to the disk."), nullptr,
     false},
    {Compacted, "records",
     T("Records compacted in %1: the file went from %2 to %3 and now gives the room of deleted records "
       "back to the disk."),
     nullptr, false},
    {CompactFailed, "records", T("The records could not be compacted: %1."), nullptr, false},
    {Compacting, "records", T("Compacting the records file %1 (%2): recording goes on meanwhile."), nullptr,
     false},
    {DatabaseMovedAside, "records",
     T("The records database was damaged; it was moved aside as %1 and a new one started."), nullptr, false},
    {ClockSetBackSamples, "records",
     T("The clock was set back by %1 (from %2 to %3); samples of the times recorded twice are kept in the "
       "order they were recorded."),
     nullptr, false},
    {ClockSetAhead, "records", T("The clock was set ahead by %1: old records are not cleaned up this time."),
     nullptr, false},
    {ClockSetBack, "records", T("The clock was set back by %1: old records are not cleaned up this time."),
     nullptr, false},
    {CarriedOver, "records",
     T("Carried over from the damaged file: %1 packed rows of samples, %2 further samples and %3 events; "
       "%4 rows could not be read."),
     nullptr, false},
    {CarriedOverLost, "records",
     T("Carried over from the damaged file: %1 packed rows of samples, %2 further samples and %3 events; "
       "%4 rows could not be read, nor the end of the table(s) %5."),
     nullptr, false},
    {RemoteOn, "remote", T("remote control on, port %1 on the loopback addresses"), nullptr, false},
    {RemoteOff, "remote", T("remote control off"), nullptr, false},
    {TokenReplaced, "remote", T("The token in %1 was %2; a new token has replaced it."), nullptr, false},
    {AbortNothing, "remote", T("%1: ABORT -> nothing to stop"), nullptr, false},
    {PeerRefused, "remote", T("connection refused: not a loopback address"), nullptr, true},
    {PeerIdle, "remote", T("closed: no line for %1 s"), nullptr, true},
    {PeerLineTooLong, "remote", T("closed: a line longer than %1 characters"), nullptr, true},
    {PeerLeft, "remote", T("left before the reply to \"%1\"; the line ran to its end"), nullptr, true},
    {PeerAuthenticated, "remote", T("authenticated"), nullptr, true},
    {PeerWrongToken, "remote", T("AUTH refused: wrong token; the session goes on"), nullptr, true},
    {PeerNamed, "remote", T("named \"%1\""), nullptr, true},
};
#undef T
// This checks only the count; Source and Translated index the table by Id, so the entries must
// also stay in Id order.
static_assert(std::size(kEntries) == Count, "one entry for each Id");

// %1 to %9 replaced by their values in one pass, so a value that holds a "%1"
// (a file name) is kept as it is.
QString fill(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only % followed by a digit from 1 to 9 is a placeholder, so "%10" is %1 followed by "0",
        // and a lone % is copied as it is.
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const int n = text[i + 1].unicode() - u'1';
            // A placeholder with no value, such as %3 when two values are given, is copied as it
            // stands.
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A template as a pattern that captures its values, and which value each capture is.
struct Pattern {
    const Entry* entry;
    QRegularExpression re;
    QVector<int> values; // capture i + 1 holds value values[i]
    int literal = 0;     // characters of the template that are not values
    // The words before the first value and after the last: most rows differ
    // there, and are turned away without the pattern.
    QString head, tail;
};

// The patterns of each kind.
QHash<QString, QVector<Pattern>> buildPatterns() {
    QVector<Pattern> out;
    for (const Entry& e : kEntries) {
        const QString text = QString::fromUtf8(e.text);
        // head and tail start empty; values and literal are filled in as the template is walked.
        Pattern p{&e, {}, {}, 0, {}, {}};
        // An afterPeer row may begin with a peer name and ": ". The optional group makes the peer
        // capture 1, so the values follow from capture 2.
        QString re = e.afterPeer ? QStringLiteral("(?:(.*?): )?") : QString();
        QString literal;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
                // head is the text before the first placeholder, taken when that placeholder is
                // reached.
                if (p.values.isEmpty()) p.head = literal;
                // Each placeholder becomes a lazy capture. The fixed text is escaped, so brackets,
                // dots or quotes in it match only themselves.
                re += QRegularExpression::escape(literal) + QStringLiteral("(.*?)");
                p.literal += int(literal.size());
                literal.clear();
                // values records which of %1 to %9 each capture fills, so a template that uses
                // them out of order is read back right.
                p.values.append(text[i + 1].unicode() - u'1');
                ++i;
            } else {
                literal += text[i];
            }
        }
        re += QRegularExpression::escape(literal);
        p.literal += int(literal.size());
        // A template without placeholders has its whole text as both head and tail.
        if (p.values.isEmpty()) p.head = literal;
        p.tail = literal;
        // A row of this entry may begin with a peer name, so no head can be required.
        if (e.afterPeer) p.head.clear();
        // The pattern is anchored, so the whole row must match rather than a part of it.
        // DotMatchesEverythingOption lets a value hold a line break.
        p.re = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                  QRegularExpression::DotMatchesEverythingOption);
        out.append(p);
    }
    // The template with the most words of its own first: "Memory read into %1"
    // would also take a row of a stopped read.
    std::stable_sort(out.begin(), out.end(),
                     [](const Pattern& a, const Pattern& b) { return a.literal > b.literal; });
    // stable_sort keeps table order among templates with equal fixed text, and grouping by kind
    // keeps the sorted order within each group. Example: "Memory read into %1 stopped at block %2
    // of %3" has 39 fixed characters against 17, so it is tried first.
    QHash<QString, QVector<Pattern>> byKind;
    for (const Pattern& p : std::as_const(out))
        byKind[QString::fromLatin1(p.entry->kind)].append(p);
    return byKind;
}

} // namespace

const QVector<Entry>& All() {
    // The list is built once on first use from the table, in Id order.
    static const QVector<Entry> all(std::begin(kEntries), std::end(kEntries));
    return all;
}

QString Source(Id id) {
    // The table is indexed directly by id, so id must lie from 0 to Count − 1.
    return QString::fromUtf8(kEntries[id].text);
}

QString Text(Id id, const QStringList& values) {
    // The source template with its values filled in, the form Shown reads back.
    return fill(Source(id), values);
}

QString Translated(Id id) {
    // The text is looked up under the "EventTexts" context it was marked in. Without a
    // translation, QCoreApplication::translate returns the source text.
    return QCoreApplication::translate("EventTexts", kEntries[id].text);
}

QString Shown(const QString& kind, const QString& stored) {
    // The patterns are built on the first call and kept for every later call.
    static const QHash<QString, QVector<Pattern>> patterns = buildPatterns();
    const auto ofKind = patterns.constFind(kind);
    // A kind with no templates is shown as stored.
    if (ofKind == patterns.cend()) return stored;
    for (const Pattern& p : *ofKind) {
        // The quick head and tail test turns most rows away before the regular expression runs.
        if (!stored.startsWith(p.head) || !stored.endsWith(p.tail)) continue;
        const QRegularExpressionMatch m = p.re.match(stored);
        if (!m.hasMatch()) continue;
        // With afterPeer, capture 1 is the peer, so the values start at capture 2.
        const int first = p.entry->afterPeer ? 2 : 1;
        QStringList values;
        for (int i = 0; i < p.values.size(); ++i) {
            const int n = p.values[i];
            // values is sized to the highest placeholder used; any gap stays empty.
            if (values.size() <= n) values.resize(n + 1);
            values[n] = m.captured(first + i);
        }
        // When the entry names a context, the first value is itself translated in it, as the
        // warning name of WarningRaised is in "SeriesTable".
        if (p.entry->valueContext && !values.isEmpty())
            values[0] = QCoreApplication::translate(p.entry->valueContext, values[0].toUtf8().constData());
        // Example: kind "memory", stored "Memory read into a.bin stopped at block 3 of 9". The
        // stopped-read pattern matches first with values a.bin, 3 and 9, and these fill the
        // translated template.
        const QString body = fill(Translated(p.entry->id), values);
        const QString peer = p.entry->afterPeer ? m.captured(1) : QString();
        // A captured peer name is put back in front; a row without one gives the translated text
        // alone.
        return peer.isEmpty() ? body : peer + QStringLiteral(": ") + body;
    }
    // When no template matches, the row is shown as stored.
    return stored;
}

} // namespace EventTexts
