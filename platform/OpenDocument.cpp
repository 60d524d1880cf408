#include "platform/OpenDocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A scheme of two letters or more, so that a drive letter ("C:\...") stays a path.
bool hasUrlScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

} // namespace

bool OpenDocument(const QString& file, const QString& parameters, const QString& directory) {
    Q_UNUSED(parameters);
    const QString target = file.trimmed();
    if (target.isEmpty()) return false;

    if (hasUrlScheme(target) && !target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        const QUrl url(target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        const QUrl url(QStringLiteral("http://") + target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    QString path = target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)
                       ? QUrl(target).toLocalFile()
                       : QDir::fromNativeSeparators(target);
    if (!directory.isEmpty() && QFileInfo(path).isRelative())
        path = QDir(QDir::fromNativeSeparators(directory)).filePath(path);
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
