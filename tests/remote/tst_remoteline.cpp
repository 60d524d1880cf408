// The door's line parser, generated from the names it knows: every query and
// command name, every spelling of every setting keyword, in any case and with
// blanks wherever a script may put them, and numbers around each keyword's
// bounds written every way a script might, against the door's rules as the
// manual states them (tests/remote/LineGen.h). A failing case prints the
// line, RapidCheck's seed and the shrunk case; RC_PARAMS="seed=N" repeats a run.

#include "programs/ModValue.h"
#include "remote/RemoteLine.h"
#include "tests/remote/LineGen.h"

#include <QtTest>
#include <rapidcheck.h>

namespace {

using line_gen::Kind;

// Uniform whatever RapidCheck's size, shrinking towards 0, the plainest choice.
int pick(int n) {
    return *rc::gen::resize(100, rc::gen::inRange(0, n));
}

QString describe(const RemoteLine& r) {
    static const char* const kinds[] = {"Auth", "Units", "Query", "Setting", "Command", "Client", "Invalid"};
    return QStringLiteral("%1 keyword \"%2\" value \"%3\" scaled %4 text \"%5\" %6 \"%7\"")
        .arg(QString::fromLatin1(kinds[r.kind]), r.keyword, r.value)
        .arg(r.scaled)
        .arg(r.text, r.errorCode, r.error);
}

void expect(bool ok, const QString& line, const RemoteLine& got, const QString& wanted) {
    if (!ok)
        RC_FAIL(QStringLiteral("\"%1\" gave %2; expected %3").arg(line, describe(got), wanted).toStdString());
}

// The spelling the door names a keyword by: the first of the manual's forms
// that is the same in any case.
QString named(const line_gen::Setting& s, const QString& spelling) {
    for (const QString& form : s.spellings)
        if (form.compare(spelling, Qt::CaseInsensitive) == 0) return form;
    return {};
}

// The switch forms a script may write in any case, every switch's.
QStringList switchForms() {
    QStringList forms;
    for (const line_gen::Setting& s : line_gen::Settings())
        if (!line_gen::TakesNumber(s)) forms << s.on << s.off;
    forms.removeDuplicates();
    return forms;
}

} // namespace

class TstRemoteLine : public QObject {
    Q_OBJECT
private slots:
    void tablesAgree();
    void namesInAnyCaseAndSpacing();
    void settingsAgainstTheRules();
};

// The door's keywords, the interpreter's and the manual's are one list: a
// spelling one of them lacks is a line one of them refuses.
void TstRemoteLine::tablesAgree() {
    QStringList door, faults;
    for (const SettingSpelling& k : SettingSpellings()) {
        const QString keyword = QString::fromLatin1(k.keyword);
        door << keyword;
        const line_gen::Setting* s = line_gen::FindSetting(keyword);
        if (!s || !s->spellings.contains(keyword)) {
            faults << keyword + QStringLiteral(": not in the manual");
            continue;
        }
        if (!IsParameterKeyword(keyword))
            faults << keyword + QStringLiteral(": the interpreter does not know it");
        if (k.decimals != s->decimals) faults << keyword + QStringLiteral(": decimals");
        if (s->kind != Kind::Ramp && line_gen::TakesNumber(*s) && (k.low != s->low || k.high != s->high))
            faults << keyword + QStringLiteral(": range %1 to %2").arg(k.low).arg(k.high);
    }
    for (const line_gen::Setting& s : line_gen::Settings())
        for (const QString& form : s.spellings)
            if (!door.contains(form)) faults << form + QStringLiteral(": the door does not know it");
    for (const ParameterKeyword& row : ParameterKeywords()) {
        for (const QString& form : row.forms) {
            const QString keyword = SettingKeyword(form);
            if (keyword.isEmpty()) {
                faults << form + QStringLiteral(": the interpreter's, not the door's");
                continue;
            }
            if (row.number != TakesNumber(keyword) || row.decimals != SettingDecimals(keyword))
                faults << form + QStringLiteral(": the door scales it otherwise");
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
}

// Every name the door knows, in any case, with blanks around it, inside it
// where it has a space, and before the "?": the query, command or reading it names.
void TstRemoteLine::namesInAnyCaseAndSpacing() {
    const bool ok = rc::check("every name in any case and spacing", [] {
        for (const RemoteQueryName& q : RemoteQueryNames()) {
            const QString line = line_gen::Blanks(0, pick) +
                                 line_gen::Spaced(QString::fromLatin1(q.name), pick) +
                                 line_gen::Blanks(0, pick) + u'?' + line_gen::Blanks(0, pick);
            const RemoteLine r = ParseRemoteLine(line);
            expect(r.kind == RemoteLine::Query && r.query == q.query, line, r,
                   QStringLiteral("the query %1").arg(QString::fromLatin1(q.name)));
        }
        for (const RemoteCommandName& c : RemoteCommandNames()) {
            const QString line = line_gen::Blanks(0, pick) +
                                 line_gen::AnyCase(QString::fromLatin1(c.name), pick) +
                                 line_gen::Blanks(0, pick);
            const RemoteLine r = ParseRemoteLine(line);
            expect(r.kind == RemoteLine::Command && r.command == c.command, line, r,
                   QStringLiteral("the command %1").arg(QString::fromLatin1(c.name)));
        }
        for (const char* word : {"UNITS", "QUIET"}) {
            const bool on = pick(2);
            const QString line = line_gen::AnyCase(QString::fromLatin1(word), pick) +
                                 line_gen::Blanks(1, pick) +
                                 line_gen::AnyCase(on ? QStringLiteral("ON") : QStringLiteral("OFF"), pick) +
                                 line_gen::Blanks(0, pick);
            const RemoteLine r = ParseRemoteLine(line);
            const bool units = qstrcmp(word, "UNITS") == 0;
            expect(units
                       ? r.kind == RemoteLine::Units && r.units == on
                       : r.kind == RemoteLine::Command && r.command == RemoteCommand::Quiet && r.quiet == on,
                   line, r, QString::fromLatin1(word) + (on ? " ON" : " OFF"));
        }
        // Every form of a keyword reads its value back, as its screen reads it.
        for (const SettingSpelling& k : SettingSpellings()) {
            const QString spelling = QString::fromLatin1(k.keyword);
            const line_gen::Setting* s = line_gen::FindSetting(spelling);
            RC_ASSERT(s != nullptr);
            const QString line = line_gen::Spaced(spelling, pick) + line_gen::Blanks(0, pick) + u'?';
            const RemoteLine r = ParseRemoteLine(line);
            const auto reading = std::find_if(
                RemoteQueryNames().begin(), RemoteQueryNames().end(), [&](const RemoteQueryName& q) {
                    return spelling.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0;
                });
            if (reading != RemoteQueryNames().end()) {
                // "Current?" is the query of old, which reads the same word.
                expect(r.kind == RemoteLine::Query && r.query == reading->query, line, r,
                       QStringLiteral("its query"));
                continue;
            }
            if (s->readCode < 0) {
                expect(r.kind == RemoteLine::Invalid && r.error.startsWith(QLatin1String("unknown query")),
                       line, r, QStringLiteral("no query: the controller has no reading of it"));
                continue;
            }
            const ReadBack* b = r.readBack;
            const bool number = line_gen::TakesNumber(*s);
            expect(r.kind == RemoteLine::Query && r.query == RemoteQuery::Setting && b &&
                       r.keyword.compare(spelling, Qt::CaseInsensitive) == 0 && b->code == s->readCode &&
                       (number ? b->bit < 0 && b->decimals == s->decimals && QLatin1String(b->unit) == s->unit
                               : b->bit >= 0 && QLatin1String(b->on) == s->on &&
                                     QLatin1String(b->off) == s->off),
                   line, r,
                   QStringLiteral("a reading with command %1%2")
                       .arg(s->readCode)
                       .arg(b ? QStringLiteral(", not %1 (%2 decimals, \"%3\")")
                                    .arg(b->code)
                                    .arg(b->decimals)
                                    .arg(QLatin1String(b->unit))
                              : QString()));
        }
    });
    QVERIFY2(ok, "a generated case failed: its seed and shrunk case are printed above");
}

// Each spelling of each setting with a value: a number is a plain decimal,
// with nothing after it but a blank and the keyword's own unit, else "ERR
// syntax"; below zero it goes on to the interpreter's refusal ("ERR value");
// rounded half to even at the keyword's decimals it lies within what the
// screens allow, else "ERR range" naming the keyword and the range; taken,
// the interpreter gets the rounded value in its own spelling. A switch's form
// is taken in any case.
void TstRemoteLine::settingsAgainstTheRules() {
    const QStringList forms = switchForms();
    const bool ok = rc::check("every setting spelling with generated values", [&forms] {
        for (const SettingSpelling& k : SettingSpellings()) {
            const QString spelling = QString::fromLatin1(k.keyword);
            const line_gen::Setting* s = line_gen::FindSetting(spelling);
            RC_ASSERT(s != nullptr);
            // Now and then a keyword with a letter too many, which names nothing.
            QString written = spelling;
            const bool misspelt = pick(12) == 11;
            if (misspelt) written.insert(pick(int(written.size()) + 1), u'x');
            QString value;
            line_gen::Number n;
            const bool number = line_gen::TakesNumber(*s);
            if (number) {
                if (pick(30) < 29) {
                    const bool ramp = s->kind == Kind::Ramp;
                    n = line_gen::GenNumber(s->decimals, ramp ? 0 : s->low, ramp ? 4000 : s->high,
                                            line_gen::Units(*s), pick);
                    value = n.text;
                }
            } else {
                static const char* const garbage[] = {"1", "0", "yes", "O N", "ONN", "-"};
                switch (pick(3)) {
                case 0:
                    value = line_gen::AnyCase(pick(2) ? s->on : s->off, pick);
                    break;
                case 1:
                    value = line_gen::AnyCase(forms.at(pick(int(forms.size()))), pick);
                    break;
                default:
                    value = QString::fromLatin1(garbage[pick(int(std::size(garbage)))]);
                    break;
                }
            }
            const QString line = line_gen::Blanks(0, pick) + line_gen::Spaced(written, pick) +
                                 line_gen::Blanks(0, pick) + u'=' + line_gen::Blanks(0, pick) + value +
                                 line_gen::Blanks(0, pick);
            const RemoteLine r = ParseRemoteLine(line);
            const bool syntax = r.kind == RemoteLine::Invalid && r.errorCode == QLatin1String("syntax");
            if (misspelt && !line_gen::FindSetting(written)) {
                expect(syntax && r.error.startsWith(QLatin1String("unknown keyword")), line, r,
                       QStringLiteral("ERR syntax: unknown keyword"));
                continue;
            }
            const QString keyword = named(*s, written);
            auto taken = [&](const QString& v) {
                return r.kind == RemoteLine::Setting && r.keyword == keyword && r.value == v &&
                       r.text == keyword + QStringLiteral(" = ") + v;
            };
            if (value.isEmpty()) {
                expect(syntax && r.error.contains(QLatin1String("has no value")), line, r,
                       QStringLiteral("ERR syntax: no value"));
                continue;
            }
            if (!number) {
                const QString v = forms.contains(value.toUpper()) ? value.toUpper() : value;
                expect(taken(v), line, r, QStringLiteral("the switch form \"%1\" handed on").arg(v));
                continue;
            }
            if (!n.plain || !n.unitOk) {
                expect(syntax && r.error.contains(QLatin1String("is not a number")), line, r,
                       QStringLiteral("ERR syntax: not a plain decimal and the keyword's unit"));
                continue;
            }
            const line_gen::Reading v = line_gen::ReadAt(n, s->decimals);
            if (v.negative) {
                expect(taken(n.written), line, r,
                       QStringLiteral("handed on as written, for the interpreter's refusal"));
                continue;
            }
            if (s->kind == Kind::Ramp) {
                // The laser's maximum is checked when the line has its turn.
                expect(v.huge ? taken(n.written)
                              : taken(line_gen::Decimal(v.rounded, s->decimals)) && r.scaled == v.rounded,
                       line, r, QStringLiteral("%1 hundredths").arg(v.rounded));
                continue;
            }
            if (v.huge || v.rounded < s->low || v.rounded > s->high) {
                const QString text = QStringLiteral("%1 lies between %2 and %3%4; nothing has been sent")
                                         .arg(keyword, line_gen::Decimal(s->low, s->decimals),
                                              line_gen::Decimal(s->high, s->decimals),
                                              s->unit.isEmpty() ? QString() : u' ' + s->unit);
                expect(r.kind == RemoteLine::Invalid && r.errorCode == QLatin1String("range") &&
                           r.error == text,
                       line, r, QStringLiteral("ERR range %1").arg(text));
                continue;
            }
            expect(taken(line_gen::Decimal(v.rounded, s->decimals)) && r.scaled == v.rounded, line, r,
                   QStringLiteral("%1 x 10^-%2 taken").arg(v.rounded).arg(s->decimals));
        }
    });
    QVERIFY2(ok, "a generated case failed: its seed and shrunk case are printed above");
}

int main(int argc, char** argv) {
    // A fixed number of cases and seed unless RC_PARAMS says otherwise.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) qputenv("RC_PARAMS", "max_success=300 seed=1");
    QCoreApplication app(argc, argv);
    TstRemoteLine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_remoteline.moc"
