#include "remote/RemoteToken.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int TokenBytes = 16; // 32 hex digits, 128 bits

bool isToken(const QByteArray& t) {
    if (t.size() != 2 * TokenBytes) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

QString RemoteDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::optional<QByteArray> LoadOrCreateRemoteToken(const QString& folder, QString* error) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kRemoteTokenFile));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray t = existing.read(4 * TokenBytes).trimmed();
        existing.close();
        if (isToken(t)) {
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
        if (error) *error = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return std::nullopt;
    }
    QSaveFile f(path);
    // The temporary file gets the narrow rights before the token is in it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(OwnerOnly) || f.write(token + '\n') < 0 ||
        !f.commit()) {
        if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return token;
}

bool SameToken(const QByteArray& given, const QByteArray& expected) {
    // Every byte of the longer one is looked at, whatever matched before.
    const qsizetype n = qMax(given.size(), expected.size());
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char a = i < given.size() ? uchar(given.at(i)) : 0;
        const unsigned char b = i < expected.size() ? uchar(expected.at(i)) : 0;
        diff |= unsigned(a ^ b);
    }
    return diff == 0 && !expected.isEmpty();
}
