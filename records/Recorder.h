#pragma once
// Listens at the exchange's tap and turns what the line carries anyway into
// records: every good reply into samples of named series (at most one per
// series a second), the fault and status bits into events when they are
// raised and cleared, every failed exchange and every acknowledged setting
// into events. It never starts an exchange.

#include "link/LinkObserver.h"
#include "records/SeriesTable.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

class RecordStore;

class Recorder : public QObject, public LinkObserver {
    Q_OBJECT
public:
    explicit Recorder(RecordStore& store, QObject* parent = nullptr);

    RecordStore& store() const { return m_store; }
    // Who is logged in: stamped on every event from now on.
    void setUser(const QString& user) { m_user = user; }
    QString user() const { return m_user; }
    // Tests move time without waiting.
    void setClock(std::function<qint64()> msNow) { m_clock = std::move(msNow); }

    // An event of the program's own (login, program run, memory image ...).
    // mark: 1 a warning raised, -1 cleared, 0 anything else.
    void recordEvent(const QString& kind, const QString& text, int mark = 0);

    // The warnings raised and not yet cleared, by name.
    QStringList activeWarnings() const;

    // LinkObserver
    void acknowledged(int code, const QVector<quint16>& sent) override;
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply, int replyWords) override;
    void failed(const ExchangeFailure& failure) override;

signals:
    void warningRaised(const QString& name);
    void warningsChanged(const QStringList& active);

private:
    qint64 now() const { return m_clock(); }
    void watchBits(int replyCode, quint16 word);
    void flushSetting(bool force);

    RecordStore& m_store;
    QString m_user;
    std::function<qint64()> m_clock;
    QHash<int, quint16> m_lastWords; // by reply code, once seen
    // The last value read of each series, and when: a setting that only
    // writes back what was just read (a panel's echo) is no operator's setting.
    struct Read {
        qint32 raw;
        qint64 ms;
    };
    QHash<QString, Read> m_lastRead;
    // Acknowledged settings of one command in quick succession (a current
    // ramp) make one event: the first and last value and how many.
    struct HeldSetting {
        int code = -1;
        qint64 firstMs = 0, lastMs = 0;
        QString firstText, lastText;
        int count = 0;
    } m_held;
};
