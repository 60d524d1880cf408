#pragma once
// The texts the program writes into its event log, in one table. The log and
// every export keep them in English with their values filled in (files,
// scripts and the remote door read them); the Event Log window shows a row it
// finds here in the panel's language, with the values it captured.

#include <QString>
#include <QStringList>
#include <QVector>

namespace EventTexts {

enum Id {
    ProgramStarted,
    ProgramEnded,
    RunRefused,
    RunOfOneLine,
    RunOfLines,
    RunOfOneLineFrom,
    RunOfLinesFrom,
    RunStopped,
    RunEnded,
    BurstStarted,
    BurstStoppedCyclesSent,
    BurstStoppedCyclesNotTaken,
    BurstEntryRefused,
    BurstEndRefused,
    BurstSent,
    MemoryReadStopped,
    MemoryReadFailed,
    MemoryRead,
    MemoryWriteStoppedNone,
    MemoryWriteStoppedOne,
    MemoryWriteStoppedSome,
    MemoryWriteFailed,
    MemoryWritten,
    LoginRefused,
    LoggedIn,
    PasswordChanged,
    LineLostForeign,
    LineLostUnidentified,
    LineLost,
    LineBack,
    LineBackMoved,
    LinkTimeOut,
    LinkBadResponse,
    LinkRefused,
    LinkChecksum,
    LinkPortClosed,
    LinkNotSent,
    LinkTimeOutSaid,
    LinkBadResponseSaid,
    LinkRefusedSaid,
    LinkChecksumSaid,
    LinkPortClosedSaid,
    LinkNotSentSaid,
    WarningRaised,
    WarningCleared,
    PumpDiodesOn,
    PumpDiodesOff,
    ShutterOpen,
    ShutterClosed,
    QSwitchOn,
    QSwitchOff,
    KeypadLocked,
    KeypadUnlocked,
    RecordingTakenOver,
    CleanUpCannotShrink,
    CleanUpFreed,
    Compacted,
    CompactFailed,
    Compacting,
    DatabaseMovedAside,
    ClockSetBackSamples,
    ClockSetAhead,
    ClockSetBack,
    CarriedOver,
    CarriedOverLost,
    RemoteOn,
    RemoteOff,
    TokenReplaced,
    AbortNothing,
    PeerRefused,
    PeerIdle,
    PeerLineTooLong,
    PeerLeft,
    PeerAuthenticated,
    PeerWrongToken,
    PeerNamed,
    Count
};

struct Entry {
    Id id;
    const char* kind;         // the kind of event the text is written under
    const char* text;         // the English template, with %1, %2, ... for its values
    const char* valueContext; // where %1's value has its translation (a warning's name), or nullptr
    bool afterPeer;           // written after the remote client's name and ": ", when there is one
};

// Every text the program writes, in the order of Id.
const QVector<Entry>& All();

// The English template the log stores: the writer fills it with arg().
QString Source(Id id);

// The English text the log stores: the template with its values filled in, in
// one pass (a value that holds a "%1" stays as it is).
QString Text(Id id, const QStringList& values = {});

// The template in the panel's language.
QString Translated(Id id);

// A stored row as the Event Log window shows it: one of the texts above in
// the panel's language, its values as captured; any other row as stored.
QString Shown(const QString& kind, const QString& stored);

} // namespace EventTexts
