#pragma once
// One line of the remote control's language: AUTH, UNITS ON / OFF, a query
// ending in "?", or a parameter line as the program editor runs it
// ("Current = 12.5").

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class RemoteQuery { Idn, Current, Power, Temperatures, Status, Warnings, Busy };

struct RemoteLine {
    enum Kind { Auth, Units, Query, Setting, Invalid } kind = Invalid;
    QString token;                         // Auth
    bool units = true;                     // Units: ON (replies carry units) or OFF
    RemoteQuery query = RemoteQuery::Busy; // Query
    QString keyword;                       // Setting: as the interpreter knows it
    QString value;                         // Setting: the number without its unit, or the switch form
    QString text;                          // Setting: the line as the interpreter gets it
    QString error;                         // Invalid: why, for the reply
};

// A line without its end-of-line characters.
RemoteLine ParseRemoteLine(const QString& line);

// A value on a remote line is a plain decimal number: a sign, digits with at
// most one point, an optional exponent ("12.5", "-0.5", "1.25e1"), nothing else.
bool IsPlainDecimal(const QString& text);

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
