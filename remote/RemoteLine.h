#pragma once
// One line of the remote control's language: AUTH, CLIENT <name>, UNITS ON /
// OFF, a query ending in "?", or a parameter line as the program editor runs
// it ("Current = 12.5"). Keywords are taken in any case; a setting's number is
// rounded half to even at the controller's resolution and checked against what
// the operator's screens allow before anything is sent.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

enum class RemoteQuery {
    Idn,
    Current,
    Power,
    Temperatures,
    Status,
    Warnings,
    Busy,
    Setting,
    Opc,
    Error,
    MaxCurrent,
    MeasuredCurrent,
    Gate,
    Activity,
    Snapshot
};

// What a client's line asks of the connection or the server rather than of the
// laser: *WAI, *CLS, *RST (refused), ABORT, QUIET ON / OFF.
enum class RemoteCommand { None, Wait, Clear, Reset, Abort, Quiet };

// How the value of a settable keyword is read back: the reading command its
// screen uses for its display, the reply word (or a status bit of it), and how
// the value is shown.
struct ReadBack {
    const char* keyword; // the keyword's first form, as the interpreter knows it
    int code;            // the reading command
    int words;           // reply words
    int word;            // the word the value is in
    int bit;             // >= 0: a status bit, shown as `on` / `off`
    int decimals;        // the word is the value x 10^decimals
    const char* unit;    // after the number while units are on; empty for a count
    const char* on;
    const char* off;
};
// The read-back of a keyword in any of its forms, or nullptr (WAIT, burst cycles).
const ReadBack* FindReadBack(const QString& keyword);
// Every read-back, in the interpreter's order.
const std::vector<ReadBack>& ReadBacks();

// The names the door knows, read-only: every spelling of a setting keyword
// with the decimals its number is sent with and the range the operator's
// screens allow (in units of 10^-decimals); the queries' names without "?"
// (the readings' own names, then the SCPI ones in short and long forms); the
// commands of the connection.
struct SettingSpelling {
    const char* keyword;
    int decimals;
    qint64 low, high;
};
std::span<const SettingSpelling> SettingSpellings();
struct RemoteQueryName {
    const char* name;
    RemoteQuery query;
};
const std::vector<RemoteQueryName>& RemoteQueryNames();
struct RemoteCommandName {
    const char* name;
    RemoteCommand command;
};
std::span<const RemoteCommandName> RemoteCommandNames();

struct RemoteLine {
    enum Kind { Auth, Units, Query, Setting, Command, Client, Invalid } kind = Invalid;
    QString token;                               // Auth; Client: the name given
    bool units = true;                           // Units: ON (replies carry units) or OFF
    RemoteQuery query = RemoteQuery::Busy;       // Query
    RemoteCommand command = RemoteCommand::None; // Command
    bool quiet = false;                          // Command Quiet: ON
    const ReadBack* readBack = nullptr;          // Query Setting
    QString keyword;                             // Setting: as the interpreter knows it
    QString value;     // Setting: the number without its unit (rounded), or the switch form
    qint64 scaled = 0; // Setting: the number x 10^decimals, as sent
    QString text;      // Setting: the line as the interpreter gets it
    QString error;     // Invalid: why, for the reply
    QString errorCode = QStringLiteral("syntax"); // Invalid: "syntax", or "range" for a value out of range
};

// A line without its end-of-line characters.
RemoteLine ParseRemoteLine(const QString& line);

// A value on a remote line is a plain decimal number: a sign, digits with at
// most one point, an optional exponent ("12.5", "-0.5", "1.25e1"), nothing else.
bool IsPlainDecimal(const QString& text);

// A setting keyword in the spelling the interpreter knows ("rep rate" gives
// "Rep Rate"), or an empty text.
QString SettingKeyword(const QString& keyword);

// The decimals a keyword's number is sent with (2 for "Current": hundredths).
int SettingDecimals(const QString& keyword);

// What the operator's screens allow for a keyword, in units of 10^-decimals;
// for "Current" the laser's maximum narrows it further.
struct SettingRange {
    qint64 low = 0, high = 0;
};
SettingRange RangeOf(const QString& keyword);

// `scaled` x 10^-decimals as an exact decimal text ("12.40").
QString ScaledText(qint64 scaled, int decimals);

// A client's name (CLIENT <name>): 1 to MaxClientName printable characters.
inline constexpr int MaxClientName = 32;
bool IsClientName(const QString& name);

// The units a keyword's value may carry after a space ("A" for "Current"); none
// for a count.
QStringList RemoteUnits(const QString& keyword);

// The line as the event log and the status bar show it: a token never appears.
QString ShownLine(const QString& line);

// A reply as it goes on the socket: one line, ended by a line feed, with no
// other control characters (a message text with a line break stays one line).
QByteArray ReplyBytes(const QString& reply);

// "ERR <code> <text>"; the texts of a message box joined into one.
QString ErrorReply(const QString& code, const QString& text);
