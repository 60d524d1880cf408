/*
 * Keeps the remote-control token in a file. LoadOrCreateRemoteToken first refuses a path that is a
 * link, a non-regular file or, on Unix, another user's file. It then reuses a well-formed token
 * found there, narrowing the file's rights, or writes a fresh random one through a save file
 * created with owner-only rights. SameToken compares a given token with the stored one without
 * stopping at the first differing byte.
 */
#include "remote/RemoteToken.h"

#include "platform/EventTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Four 32-bit random words make these 16 bytes, and toHex turns them into the 32 lowercase digits
// that notToken demands.
constexpr int TokenBytes = 16; // 32 hex digits, 128 bits

// Why a file's content is no token; empty when it is one.
QString notToken(const QByteArray& t) {
    if (t.isEmpty()) return QStringLiteral("empty");
    // Characters are checked before the length, so uppercase hex of the right length is reported
    // as not hexadecimal rather than accepted.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return QStringLiteral("not hexadecimal");
    if (t.size() < 2 * TokenBytes) return QStringLiteral("too short");
    if (t.size() > 2 * TokenBytes) return QStringLiteral("too long");
    return {};
}

// The token's place must hold the user's own regular file, or nothing at all:
// a link would have the token written wherever it points.
QString unsafePlace(const QString& path) {
    const QFileInfo info(path);
    // This is checked before exists(), because a dangling link reports as not existing but would
    // still redirect the write.
    if (info.isSymLink() || info.isShortcut())
        return QCoreApplication::translate("RemoteToken",
                                           "%1 is a link; remove it and turn remote control on again.")
            .arg(path);
    if (!info.exists()) return {};
    if (!info.isFile())
        return QCoreApplication::translate(
                   "RemoteToken", "%1 is not a regular file; remove it and turn remote control on again.")
            .arg(path);
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid())
        return QCoreApplication::translate(
                   "RemoteToken", "%1 belongs to another user; remove it and turn remote control on again.")
            .arg(path);
#endif
    return {};
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

QString RemoteDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString RemoteTokenPath(const QString& folder) {
    return QDir(folder.isEmpty() ? RemoteDataFolder() : folder)
        .filePath(QString::fromLatin1(kRemoteTokenFile));
}

std::optional<QByteArray> LoadOrCreateRemoteToken(const QString& folder, QString* error, QString* replaced) {
    const QString path = RemoteTokenPath(folder);
    if (const QString why = unsafePlace(path); !why.isEmpty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    QString spoiled;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        // At most 64 bytes are read, twice the token's length, so a 40-digit file still reaches
        // the length test and reads as too long; trimmed() drops the trailing newline the writer
        // adds.
        const QByteArray t = existing.read(4 * TokenBytes).trimmed();
        existing.close();
        spoiled = notToken(t);
        if (spoiled.isEmpty()) {
            // Copied or restored with wider rights: narrow them again.
            if ((existing.permissions() & ~(OwnerOnly | QFile::ReadUser | QFile::WriteUser)) != 0)
                existing.setPermissions(OwnerOnly);
            return t;
        }
    }
    quint32 words[TokenBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token =
        QByteArray(reinterpret_cast<const char*>(words), int(sizeof words)).toHex();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QCoreApplication::translate("RemoteToken", "The folder %1 cannot be made.").arg(folder);
        return std::nullopt;
    }
    QSaveFile f(path);
    // The temporary file gets the narrow rights before the token is in it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(OwnerOnly) || f.write(token + '\n') < 0 ||
        !f.commit()) {
        if (error)
            *error = QCoreApplication::translate("RemoteToken", "%1 cannot be written: %2")
                         .arg(path, f.errorString());
        return std::nullopt;
    }
    // spoiled is set only when an existing file was opened and rejected; a missing or unreadable
    // file leaves it empty, so nothing is reported as replaced.
    if (replaced && !spoiled.isEmpty())
        *replaced = EventTexts::Text(EventTexts::TokenReplaced, {path, spoiled});
    return token;
}

bool SameToken(const QByteArray& given, const QByteArray& expected) {
    // Every byte of the longer one is looked at, whatever matched before.
    const qsizetype n = qMax(given.size(), expected.size());
    // A length mismatch already forces a false result, yet the loop still runs over the longer
    // length, padding the shorter with zeros; an empty expected token matches nothing.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char a = i < given.size() ? uchar(given.at(i)) : 0;
        const unsigned char b = i < expected.size() ? uchar(expected.at(i)) : 0;
        diff |= unsigned(a ^ b);
    }
    return diff == 0 && !expected.isEmpty();
}
