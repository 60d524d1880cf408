/*
 * Turns what the exchange tap reports into store records, and never starts an exchange itself.
 * answered stores each decoded sample and remembers the last value read per series. It also passes
 * the first word of a fault or status reply to watchBits, which logs bit changes. acknowledged
 * stores the setting's samples, drops settings that only echo a fresh read, and holds settings of
 * one command given in quick succession in m_held as a single event. Any other event first flushes
 * the held setting, so the log stays in time order.
 */
#include "records/Recorder.h"

#include "link/CommandNames.h"
#include "link/Commands.h"
#include "platform/EventTexts.h"
#include "records/RecordStore.h"

#include <QDateTime>

namespace {
// Settings of one command closer together than this are one event.
constexpr qint64 SettingRunMs = 1000;
// A setting this soon after the same value was read is the value written back.
constexpr qint64 EchoMs = 5000;
} // namespace

Recorder::Recorder(RecordStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // A held run that has been quiet for more than SettingRunMs is written out before the store
    // flushes; a run still going stays held.
    connect(&m_store, &RecordStore::aboutToFlush, this, [this] { flushSetting(false); });
}

void Recorder::recordEvent(const QString& kind, const QString& text, int mark) {
    flushSetting(true); // keeps the log in time order
    m_store.addEvent(now(), kind, m_user, text, mark);
}

QStringList Recorder::activeWarnings() const {
    QStringList out;
    for (const WatchedBit& b : WatchedBits()) {
        const auto it = m_lastWords.constFind(b.reply);
        // The shift binds tighter than &, so this tests bit b.bit. A warning counts only once its
        // reply word has been read at least once.
        if (b.warning && it != m_lastWords.cend() && (it.value() >> b.bit & 1)) out << QString::fromLatin1(b.name);
    }
    return out;
}

void Recorder::acknowledged(int code, const QVector<quint16>& sent) {
    const qint64 t = now();
    const qint64 second = t / 1000;
    const QVector<DecodedSample> samples = DecodeSetting(code, sent);
    // With no decoded samples a setting is never an echo. Otherwise every sample must equal the
    // last read and come within EchoMs of it: a read of 120 at 10000 ms followed by a setting of
    // 120 at 14000 ms is an echo, but the same setting at 16000 ms is logged. The samples are
    // stored either way.
    bool echo = !samples.isEmpty();
    for (const DecodedSample& s : samples) {
        m_store.addSample(s.series, second, s.raw);
        const auto read = m_lastRead.constFind(s.series.key);
        echo = echo && read != m_lastRead.cend() && read->raw == s.raw && t - read->ms <= EchoMs;
        m_lastRead.remove(s.series.key); // a second one is the operator's
    }
    if (echo) return;
    const QString text = SettingText(code, sent);
    if (text.isEmpty()) return;
    // A different command, or a gap over SettingRunMs, closes the run. Settings at 0, 800 and 1500
    // ms are one run; the next one at 2600 ms starts another.
    if (m_held.count > 0 && (m_held.code != code || t - m_held.lastMs > SettingRunMs)) flushSetting(true);
    if (m_held.count == 0) {
        m_held.code = code;
        m_held.firstMs = t;
        m_held.firstText = text;
    }
    m_held.lastMs = t;
    m_held.lastText = text;
    ++m_held.count;
}

void Recorder::flushSetting(bool force) {
    if (m_held.count == 0) return;
    // Without force, the run is written only after more than SettingRunMs of quiet.
    if (!force && now() - m_held.lastMs <= SettingRunMs) return;
    QString text = m_held.lastText;
    // The first name.size() characters of both texts are cut off, taken as the command's name and
    // ': '. The event is stamped with the time of the run's first setting.
    if (m_held.count > 1) {
        const QString name = CommandName(m_held.code) + QStringLiteral(": ");
        QString first = m_held.firstText;
        first.remove(0, name.size());
        QString last = m_held.lastText;
        last.remove(0, name.size());
        text = name + QStringLiteral("%1 to %2 (%3 commands)").arg(first, last).arg(m_held.count);
    }
    m_store.addEvent(m_held.firstMs, QStringLiteral("setting"), m_user, text);
    m_held = HeldSetting{};
}

void Recorder::answered(int code, const QVector<quint16>& sent, const ObservedReply& reply, int replyWords) {
    const qint64 t = now();
    for (const DecodedSample& s : DecodeReply(code, sent, reply, replyWords)) {
        m_store.addSample(s.series, t / 1000, s.raw);
        m_lastRead.insert(s.series.key, {s.raw, t});
    }
    const int replyCode = Cmd::ReplyCode(code);
    // Only the first reply word is watched, and only when at least one word came back.
    if (replyWords >= 1 && (code == Cmd::ReadFaults || code == Cmd::ReadStatus))
        watchBits(replyCode, quint16(reply[0]));
}

void Recorder::watchBits(int replyCode, quint16 word) {
    const auto it = m_lastWords.constFind(replyCode);
    const bool first = it == m_lastWords.cend();
    // On the first sighting the old word counts as 0, so a bit already set reads as raised; an
    // unchanged word ends here.
    const quint16 before = first ? 0 : it.value();
    m_lastWords.insert(replyCode, word);
    if (!first && before == word) return;
    bool warningsMoved = false;
    for (const WatchedBit& b : WatchedBits()) {
        if (b.reply != replyCode) continue;
        const bool was = before >> b.bit & 1, is = word >> b.bit & 1;
        if (was == is) continue;
        const QString name = QString::fromLatin1(b.name);
        // Warnings are logged with mark 1 or -1 even on the first sighting. Status bits are logged
        // only from the second sighting on, so reading 0x0004 first logs no status change.
        if (b.warning) {
            // A warning already present when the program first looks is news too.
            recordEvent(QStringLiteral("warning"),
                        EventTexts::Text(is ? EventTexts::WarningRaised : EventTexts::WarningCleared, {name}),
                        is ? 1 : -1);
            if (is) emit warningRaised(name);
            warningsMoved = true;
        } else if (!first) {
            recordEvent(QStringLiteral("status"),
                        name + QChar(u' ') + QString::fromLatin1(is ? b.onText : b.offText));
        }
    }
    // Emitted once per word, after all of its bits have been logged.
    if (warningsMoved) emit warningsChanged(activeWarnings());
}

void Recorder::failed(const ExchangeFailure& f) {
    using namespace EventTexts;
    // A negative code means no command was involved, so the event names the exchange.
    QStringList values{f.code < 0 ? QStringLiteral("exchange") : CommandName(f.code)};
    // The defaults cover NotSent. Only Refused adds the device's status number to the values.
    Id plain = LinkNotSent, said = LinkNotSentSaid;
    switch (f.fault) {
    case LinkFault::TimeOut:
        plain = LinkTimeOut, said = LinkTimeOutSaid;
        break;
    case LinkFault::BadResponse:
        plain = LinkBadResponse, said = LinkBadResponseSaid;
        break;
    case LinkFault::Refused:
        plain = LinkRefused, said = LinkRefusedSaid;
        values << QString::number(f.status);
        break;
    case LinkFault::Checksum:
        plain = LinkChecksum, said = LinkChecksumSaid;
        break;
    case LinkFault::PortClosed:
        plain = LinkPortClosed, said = LinkPortClosedSaid;
        break;
    case LinkFault::NotSent:
        break;
    }
    if (!f.message.isEmpty()) values << f.message.trimmed();
    // The 'Said' variant of the text is used when a message exists, and that message is passed as
    // the last value.
    recordEvent(QStringLiteral("link"), Text(f.message.isEmpty() ? plain : said, values));
}
