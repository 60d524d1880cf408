#include "platform/PdfViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

ViewerCommand PdfViewerCommand(const QString& defaultEntry,
                               const std::function<QString(const QString&)>& find, const QString& pdf,
                               int page) {
    const QString n = QString::number(qMax(1, page));
    // Each viewer's way of taking a page; a viewer without page labels takes the number as its label.
    auto command = [&](const QString& viewer) -> ViewerCommand {
        const QString path = find(viewer);
        if (path.isEmpty()) return {};
        if (viewer == u"evince") return {path, {QStringLiteral("--page-label=") + n, pdf}};
        if (viewer == u"okular") return {path, {QStringLiteral("--page"), n, pdf}};
        return {path, {pdf, n}}; // mupdf
    };
    const QStringList viewers = {QStringLiteral("evince"), QStringLiteral("okular"), QStringLiteral("mupdf")};
    const QString entry = defaultEntry.trimmed().toLower();
    bool desktopChose = !entry.isEmpty();
    for (const QString& v : viewers)
        if (entry.contains(v)) {
            if (ViewerCommand c = command(v); !c.program.isEmpty()) return c;
            desktopChose = false; // its viewer is gone: any other will do
        }
    if (!desktopChose)
        for (const QString& v : viewers)
            if (ViewerCommand c = command(v); !c.program.isEmpty()) return c;
    const QString opener = find(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return {};
    QUrl url = QUrl::fromLocalFile(pdf);
    url.setFragment(QStringLiteral("page=") + n);
    return {opener, {url.toString(QUrl::FullyEncoded)}};
}

int SectionPage(const QString& indexFile, const QString& section) {
    QFile f(indexFile);
    // A few hundred bytes; anything much bigger is not our index.
    if (section.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 1 << 20) return 0;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 1 || line.mid(tab + 1).trimmed() != section) continue;
        bool ok = false;
        const int page = line.left(tab).toInt(&ok);
        return ok && page > 0 ? page : 0;
    }
    return 0;
}

bool OpenPdfAt(const QString& pdf, int page, OpenFailed onFailed) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (page > 1 && QFileInfo(pdf).isFile()) {
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        auto launch = [pdf, page, onFailed](const QString& entry) {
            const ViewerCommand c = PdfViewerCommand(
                entry, [](const QString& name) { return QStandardPaths::findExecutable(name); },
                QFileInfo(pdf).absoluteFilePath(), page);
            // Nothing at all to open it with is told as such (an empty reason), as a
            // call without a page tells it by returning false.
            if (QFileInfo(c.program).fileName() == u"xdg-open") {
                if (!OpenWithDesktopOpener(c.arguments.value(0), onFailed) && onFailed) onFailed(QString());
                return;
            }
            if (c.program.isEmpty() || !QProcess::startDetached(c.program, c.arguments))
                // At its first page, with the opener's complaints.
                if (!OpenDocument(pdf, {}, {}, onFailed) && onFailed) onFailed(QString());
        };
        if (mime.isEmpty()) {
            launch(QString());
            return true;
        }
        // Asked beside the window's thread: a desktop's query takes a moment.
        auto* query = new QProcess;
        query->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(query, &QProcess::finished, query, [query, launch](int, QProcess::ExitStatus) {
            launch(QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed());
            query->deleteLater();
        });
        QObject::connect(query, &QProcess::errorOccurred, query, [query, launch](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart) return;
            launch(QString());
            query->deleteLater();
        });
        query->start(mime,
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
        return true;
    }
#else
    Q_UNUSED(page);
#endif
    return OpenDocument(pdf, {}, {}, onFailed);
}
