#pragma once
// The remote control's access token: 32 random hex digits kept in the file
// "remote-token" of the user's data folder, readable by the user alone.

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr const char* kRemoteTokenFile = "remote-token";

// The folder the token lives in: the user's data folder, beside the event log.
QString RemoteDataFolder();

// The token file's path in `folder` (the user's data folder when empty): what
// `laser-controller --remote-token` prints for scripts.
QString RemoteTokenPath(const QString& folder = {});

// The token stored in `folder`, or a new one written there when there is none
// (or what is there is not a token: `replaced` then says what was wrong with it).
// nullopt, with the reason, when it cannot be written, or when the file's place
// holds something else than the user's own regular file (a link, a folder, a
// file of another user): nothing is touched then.
std::optional<QByteArray> LoadOrCreateRemoteToken(const QString& folder, QString* error = nullptr,
                                                  QString* replaced = nullptr);

// Compares in a time that depends on the lengths only, not on where they differ.
bool SameToken(const QByteArray& given, const QByteArray& expected);
