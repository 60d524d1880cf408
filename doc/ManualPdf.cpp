// Turns the software manual, written as Markdown, into the PDF the Help menu
// opens. Qt's own text engine lays it out, so the build needs nothing more.
//
//   lc_manualpdf <manual.md> <output.pdf> [image folder]
//
// Images are looked up in the image folder (the screenshots the build takes);
// each is scaled down to the width of the page where it is wider.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: lc_manualpdf <manual.md> <output.pdf> [image folder]\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lc_manualpdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());
    const QString images = args.size() > 3 ? args[3] : QFileInfo(args[1]).absolutePath();

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1d3d5c; } h2 { color: #1d3d5c; }"));
    doc.setMarkdown(markdown);
    // The clone that print() lays out finds the pictures through the base URL.
    doc.setBaseUrl(QUrl::fromLocalFile(images + QLatin1Char('/')));
    // Every picture the text names is loaded before the layout needs it; a
    // missing one stops the build rather than leaving a hole in the manual.
    const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    for (auto it = image.globalMatch(markdown); it.hasNext();) {
        const QString name = it.next().captured(1);
        const QImage picture(images + QLatin1Char('/') + name);
        if (picture.isNull()) {
            std::fprintf(stderr, "lc_manualpdf: missing picture %s in %s\n", qPrintable(name),
                         qPrintable(images));
            return 1;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }

    QPdfWriter pdf(args[2]);
    pdf.setTitle(QStringLiteral("LASER Controller: Software Manual"));
    pdf.setCreator(QStringLiteral("LASER Controller"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    // The text is laid out at 96 dots per inch; 2 cm of the printable width go to print()'s margins.
    const double pageWidth =
        pdf.pageLayout().paintRect(QPageLayout::Inch).width() * 96.0 - 2 * 96.0 / 2.54 * 2;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            QTextImageFormat fmt = frag.charFormat().toImageFormat();
            const QImage picture =
                doc.resource(QTextDocument::ImageResource, QUrl(fmt.name())).value<QImage>();
            if (picture.isNull() || picture.width() <= pageWidth) continue;
            fmt.setWidth(pageWidth);
            fmt.setHeight(picture.height() * pageWidth / picture.width());
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(fmt);
        }
    }
    doc.print(&pdf);
    return 0;
}
