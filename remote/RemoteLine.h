#pragma once
// One line of the remote control's language: AUTH, a query ending in "?", or a
// parameter line as the program editor runs it ("Current = 12.5").

#include <QByteArray>
#include <QString>

enum class RemoteQuery { Idn, Current, Power, Temperatures, Status, Warnings, Busy };

struct RemoteLine {
    enum Kind { Auth, Query, Setting, Invalid } kind = Invalid;
    QString token;                        // Auth
    RemoteQuery query = RemoteQuery::Busy; // Query
    QString text;                         // Setting: the line as the interpreter gets it
    QString error;                        // Invalid: why, for the reply
};

// A line without its end-of-line characters.
RemoteLine ParseRemoteLine(const QString& line);

// The line as the event log and the status bar show it: a token never appears.
QString ShownLine(const QString& line);

// A reply as it goes on the socket: one line, ended by a line feed, with no
// other control characters (a message text with a line break stays one line).
QByteArray ReplyBytes(const QString& reply);

// "ERR <code> <text>"; the texts of a message box joined into one.
QString ErrorReply(const QString& code, const QString& text);
