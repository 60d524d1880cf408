#pragma once
// A small reference model of the remote door and a seeded generator of the
// lines a script sends: settings in every spelling and case the door takes,
// values in and out of range with more digits than the controller keeps,
// queries, *OPC?, SYST:ERR? and ABORT. The model says what each line answers,
// which command codes go on the wire for it and what lands in each
// connection's error queue. Any test may drive a door with it.

#include "tests/remote/LineGen.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <random>

namespace remote_model {

using line_gen::Decimal;
using line_gen::Setting;

// The settings the model follows: those whose frames are fixed and that read back.
inline const QList<Setting>& Settings() {
    static const QList<Setting> table = [] {
        QList<Setting> out;
        for (const Setting& s : line_gen::Settings())
            if ((s.kind == line_gen::Kind::Number || s.kind == line_gen::Kind::Switch) && s.readCode >= 0)
                out << s;
        return out;
    }();
    return table;
}

// One line a connection sends, and what the model expects of it.
struct Step {
    int connection = 0;
    QString line;
    QString reply;     // exact
    QList<int> frames; // the setting frames expected, in order (queries: none or their reading)
    int readCode = -1; // a query may read once when its value is not fresh
    QString error;     // what the connection's error queue gains, if anything
};

class Model {
public:
    explicit Model(quint32 seed) : m_random(seed) {}

    // The present value of a setting (scaled, or 1 / 0 for a switch).
    QMap<QString, qint64> values;
    QList<QStringList> errors{{}, {}}; // per connection, oldest first
    bool units[2] = {true, true};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // The spelling in a random case: as written, all lower, all upper, or mixed.
    QString anyCase(const QString& s) {
        return line_gen::AnyCase(s, [this](int n) { return pick(n); });
    }

    Step setting(int connection) {
        const Setting& s = Settings().at(pick(int(Settings().size())));
        const QString name = s.spellings.first();
        Step out;
        out.connection = connection;
        QString spelling = s.spellings.at(pick(int(s.spellings.size())));
        const QString keyword = anyCase(spelling);
        // Forms that differ only in case are one: the first is the one named.
        if (spelling == QLatin1String("Qsw Offtime")) spelling = QStringLiteral("QSW Offtime");
        if (s.unit.isEmpty()) {
            const bool on = pick(2);
            out.line = QStringLiteral("%1 = %2").arg(keyword, anyCase(on ? s.on : s.off));
            out.reply = QStringLiteral("OK");
            out.frames = s.codes;
            values[name] = on ? 1 : 0;
            return out;
        }
        // Two more digits than the controller keeps: the rounding is seen.
        const bool outside = pick(5) == 0;
        qint64 fine;
        if (outside)
            fine = (pick(2) && s.low > 0 ? pick(int(s.low)) : s.high + 1 + pick(1000)) * 100 + pick(100);
        else
            fine = (s.low + pick(int(s.high - s.low + 1))) * 100 + (pick(3) == 0 ? 50 : pick(100));
        line_gen::Number exact;
        exact.digits = QString::number(fine);
        exact.exponent = -(s.decimals + 2);
        const qint64 rounded = line_gen::ReadAt(exact, s.decimals).rounded;
        QString number = Decimal(fine, s.decimals + 2);
        if (pick(4) == 0) number += u' ' + (s.unit == QLatin1String("us") ? QStringLiteral("us") : s.unit);
        out.line = QStringLiteral("%1 = %2").arg(keyword, number);
        if (rounded < s.low || rounded > s.high) {
            const QString text =
                QStringLiteral("%1 lies between %2 and %3 %4; nothing has been sent")
                    .arg(spelling, Decimal(s.low, s.decimals), Decimal(s.high, s.decimals), s.unit);
            out.reply = QStringLiteral("ERR range ") + text;
            out.error = QStringLiteral("-222,\"Data out of range; %1\"").arg(text);
        } else {
            out.reply = QStringLiteral("OK");
            out.frames = s.codes;
            values[name] = rounded;
        }
        return out;
    }

    // A query of a value the model knows (set earlier), in any spelling and case.
    Step query(int connection) {
        QList<const Setting*> known;
        for (const Setting& s : Settings())
            if (values.contains(s.spellings.first())) known << &s;
        Step out;
        out.connection = connection;
        if (known.isEmpty()) {
            out.line = QStringLiteral("*OPC?");
            out.reply = QStringLiteral("1");
            return out;
        }
        const Setting& s = *known.at(pick(int(known.size())));
        const qint64 v = values.value(s.spellings.first());
        out.line = anyCase(s.spellings.at(pick(int(s.spellings.size())))) + u'?';
        out.readCode = s.readCode;
        if (s.unit.isEmpty())
            out.reply = v ? s.on : s.off;
        else
            out.reply = Decimal(v, s.decimals) + (units[connection] ? u' ' + s.unit : QString());
        return out;
    }

    Step errorQuery(int connection) {
        Step out;
        out.connection = connection;
        out.line = pick(2) ? QStringLiteral("SYST:ERR?") : QStringLiteral("syst:err?");
        QStringList& q = errors[connection];
        out.reply = q.isEmpty() ? QStringLiteral("0,\"No error\"") : q.takeFirst();
        return out;
    }

    Step units_(int connection) {
        Step out;
        out.connection = connection;
        units[connection] = pick(2);
        out.line = QStringLiteral("UNITS ") +
                   anyCase(units[connection] ? QStringLiteral("ON") : QStringLiteral("OFF"));
        out.reply = QStringLiteral("OK");
        return out;
    }

    // Records an error reply the connection got.
    void queued(int connection, const QString& error) {
        if (!error.isEmpty()) errors[connection] << error;
    }

private:
    std::mt19937 m_random;
};

} // namespace remote_model
