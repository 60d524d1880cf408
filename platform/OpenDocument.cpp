#include "platform/OpenDocument.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A scheme of two letters or more, so that a drive letter ("C:\...") stays a path.
bool hasUrlScheme(const QString& text) {
    // The name must be a letter followed by at least one more scheme character before the colon,
    // so "mailto:" and "https:" match while "C:" does not; "file:" also matches and is told apart
    // by the caller.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// What xdg-open's exit status means, in the operator's words.
QString openerFailure(int exitCode) {
    switch (exitCode) {
    case 3:
        return QCoreApplication::translate("OpenDocument",
                                           "No program to open this kind of file is installed.");
    case 2:
        return QCoreApplication::translate("OpenDocument",
                                           "The desktop's opener (xdg-open) could not find the file.");
    default:
        return QCoreApplication::translate("OpenDocument",
                                           "The desktop's opener (xdg-open) failed with exit code %1.")
            .arg(exitCode);
    }
}

// QDesktopServices reports success as soon as xdg-open has started, even when it
// then finds no application: run it here, so its exit status can be heard.
bool openWithXdgOpen(const QString& path, const OpenFailed& onFailed) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    // The process has no parent: exactly one of the two handlers below deletes it, finished for a
    // run that started and errorOccurred for one that never did.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({path});
    // Never read: a chatty viewer must not fill a pipe and stall.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, onFailed](int code, QProcess::ExitStatus status) {
                         // A non-zero exit or a crash counts as failure, and exit 0 as success;
                         // with an empty `onFailed` the outcome is dropped silently.
                         if (onFailed && (status != QProcess::NormalExit || code != 0))
                             onFailed(status == QProcess::NormalExit
                                          ? openerFailure(code)
                                          : QCoreApplication::translate(
                                                "OpenDocument", "The desktop's opener (xdg-open) crashed."));
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, onFailed](QProcess::ProcessError error) {
            // Only FailedToStart is handled here, because after a start failure Qt emits no
            // finished; for crashes and other errors finished still follows and reports and
            // deletes.
            if (error != QProcess::FailedToStart) return;
            if (onFailed)
                onFailed(QCoreApplication::translate(
                    "OpenDocument", "The desktop's opener (xdg-open) could not be started."));
            process->deleteLater();
        });
    // start returns at once, so true means only that xdg-open was found, not that the document
    // opened.
    process->start();
    return true;
}
#endif

} // namespace

bool OpenWithDesktopOpener(const QString& target, OpenFailed onFailed) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (openWithXdgOpen(target, onFailed)) return true;
#else
    Q_UNUSED(onFailed);
#endif
    // Reached when xdg-open is missing or on other platforms; fromUserInput builds a URL from
    // either a path or an address, and nothing is reported later.
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

bool OpenDocument(const QString& file, const QString& parameters, const QString& directory,
                  OpenFailed onFailed) {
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
    // "a.pdf" with directory "/manuals" becomes "/manuals/a.pdf"; with no directory it stays
    // relative to the working directory.
    if (!directory.isEmpty() && QFileInfo(path).isRelative())
        path = QDir(QDir::fromNativeSeparators(directory)).filePath(path);
    const QFileInfo info(path);
    if (!info.exists()) return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (openWithXdgOpen(info.absoluteFilePath(), onFailed)) return true;
#else
    Q_UNUSED(onFailed);
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
