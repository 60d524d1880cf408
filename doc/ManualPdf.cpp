// Turns the software manual, written as Markdown, into the PDF the Help menu
// opens. Qt's own text engine lays it out, so the build needs nothing more.
//
//   lc_manualpdf <manual.md> <output.pdf> [image folder]
//
// Beside the PDF it writes <output>.sections: the page of every section, one
// "page<TAB>title" a line, so F1 can open the manual at a screen's section.
//
// Images are looked up in the image folder (the screenshots the build takes);
// each is scaled down to the width of the page where it is wider. The manual
// gets a contents page with page numbers before its first numbered section,
// every heading stays on the page of the picture or text it introduces, a table
// that fits a page is never split, and every section is a bookmark of the PDF.
// Qt's PDF writer writes no bookmarks, so they are added afterwards as an
// incremental update of the file (new objects appended, nothing rewritten).

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <cstdio>

namespace {

// The text is laid out at 96 dots per inch, in pages of this size.
struct Page {
    double width = 0, height = 0; // the text's room on a page, without the footer
    double footer = 28;
    // Half a unit of slack: the layout rounds positions to 1/64.
    int of(double y) const { return int((y + 0.5) / height); }
};

struct Section {
    QTextBlock block;
    int level = 2; // 2: a section, 3: a part of one
    QString title;
    int page = 0; // from 1
    double top = 0;
};

QList<Section> sections(QTextDocument& doc) {
    QList<Section> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if ((level == 2 || level == 3) && !b.text().trimmed().isEmpty())
            out.append({b, level, b.text().trimmed()});
    }
    return out;
}

bool holdsImage(const QTextBlock& b) {
    for (auto f = b.begin(); !f.atEnd(); ++f)
        if (f.fragment().charFormat().isImageFormat()) return true;
    return false;
}

// The layout is redone from the top: a change of format alone leaves the pages after it as they were.
void relayout(QTextDocument& doc) {
    doc.markContentsDirty(0, doc.characterCount());
}

void breakBefore(const QTextBlock& b) {
    QTextCursor c(b);
    QTextBlockFormat f = b.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
    relayout(*const_cast<QTextDocument*>(b.document()));
}

// The first thing that would be cut by a page end: a heading parted from what it
// introduces (up to its picture), or a table that would fit one page. It gets a
// page break before it; false when nothing is left to mend.
bool mendFirstCut(QTextDocument& doc, const Page& page) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (auto* table = qobject_cast<QTextTable*>(QTextCursor(b).currentFrame())) {
            if (b.position() != table->firstPosition()) continue;
            const QRectF r = layout->frameBoundingRect(table);
            if (page.of(r.top()) == page.of(r.bottom() - 1) || r.height() >= page.height) continue;
            // Its heading (and the heading's lead-in) goes with it; else the table alone moves on.
            QTextBlock heading = b.previous();
            for (int back = 0; heading.isValid() && back < 2 && heading.blockFormat().headingLevel() == 0; ++back)
                heading = heading.previous();
            const bool headed = heading.isValid() && heading.blockFormat().headingLevel() > 0 &&
                                r.bottom() - layout->blockBoundingRect(heading).top() < page.height;
            if (headed && !(heading.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                breakBefore(heading);
            } else if (!(table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                QTextTableFormat f = table->format();
                f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                table->setFormat(f);
                relayout(doc);
            } else {
                continue;
            }
            return true;
        }
        // A picture's lead-in paragraph goes with it (a heading before is mended below).
        const QTextBlock lead = b.previous();
        if (holdsImage(b) && lead.isValid() && lead.blockFormat().headingLevel() == 0 && !holdsImage(lead) &&
            !lead.text().trimmed().isEmpty() && !(lead.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
            !(lead.previous().isValid() && lead.previous().blockFormat().headingLevel() > 0)) {
            const double top = layout->blockBoundingRect(lead).top();
            const QRectF picture = layout->blockBoundingRect(b);
            if (page.of(top) != page.of(picture.bottom() - 1) && picture.bottom() - top < page.height) {
                breakBefore(lead);
                return true;
            }
        }
        const int level = b.blockFormat().headingLevel();
        if (level < 2 || b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
        // What the heading introduces: up to its picture, else its first paragraph.
        QTextBlock end = b.next();
        for (QTextBlock n = b.next(); n.isValid() && n.blockFormat().headingLevel() == 0; n = n.next()) {
            if (holdsImage(n)) {
                end = n;
                break;
            }
            if (n.blockNumber() - b.blockNumber() > 3) break;
        }
        if (!end.isValid()) continue;
        const double top = layout->blockBoundingRect(b).top();
        const QRectF last = layout->blockBoundingRect(end);
        if (page.of(top) != page.of(last.bottom() - 1) && last.bottom() - top < page.height) {
            breakBefore(b);
            return true;
        }
    }
    return false;
}

// The contents: one row a section, its title linked to it and its page number.
QTextTable* insertContents(const QList<Section>& list, const QTextBlock& before) {
    QTextCursor c(before);
    c.insertBlock();
    c.movePosition(QTextCursor::PreviousBlock);
    QTextBlockFormat headingFormat;
    headingFormat.setHeadingLevel(2);
    headingFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    headingFormat.setBottomMargin(8);
    c.setBlockFormat(headingFormat);
    QTextCharFormat title;
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    title.setForeground(QColor(0x1d, 0x3d, 0x5c));
    c.insertText(QStringLiteral("Contents"), title);

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(2);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The first section starts a page of its own after the contents.
    tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 88),
                                  QTextLength(QTextLength::PercentageLength, 12)});
    c.movePosition(QTextCursor::EndOfBlock);
    QTextTable* table = c.insertTable(int(list.size()), 2, tf);
    for (int i = 0; i < list.size(); ++i) {
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QStringLiteral("#section-%1").arg(i));
        if (list[i].level == 2) link.setFontWeight(QFont::Bold);
        QTextCursor cell = table->cellAt(i, 0).firstCursorPosition();
        QTextBlockFormat indent;
        indent.setLeftMargin(list[i].level == 3 ? 18 : 0);
        indent.setTopMargin(list[i].level == 2 ? 4 : 0);
        cell.setBlockFormat(indent);
        cell.insertText(list[i].title, link);
        QTextCursor number = table->cellAt(i, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setTopMargin(list[i].level == 2 ? 4 : 0);
        number.setBlockFormat(right);
        number.insertText(QStringLiteral("00"));
    }
    return table;
}

// A PDF string: the title in UTF-16 with its byte-order mark, as hex.
QByteArray pdfText(const QString& s) {
    QByteArray bytes("<FEFF");
    for (QChar ch : s)
        bytes += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

// Appends the outline (bookmarks) to the PDF Qt wrote: one entry a section, the
// parts of a section under it, each opening its page at the heading.
bool addBookmarks(const QString& path, const QList<Section>& list, double pageHeightPt, double marginTopPt,
                  double pointsPerUnit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const QByteArray pdf = f.readAll();
    const QRegularExpression trailer(QStringLiteral(R"(trailer\s*<<(.*?)>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const auto t = trailer.match(QString::fromLatin1(pdf));
    if (!t.hasMatch()) return false;
    const QString dict = t.captured(1);
    auto ref = [&](const QString& key) {
        const auto m = QRegularExpression(QStringLiteral("/%1\\s+(\\d+)").arg(key)).match(dict);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int size = ref(QStringLiteral("Size")), root = ref(QStringLiteral("Root")),
              info = ref(QStringLiteral("Info"));
    if (size < 1 || root < 1) return false;
    // The catalog's own entries, kept; the pages in their order.
    const auto catalog = QRegularExpression(QStringLiteral("\\n%1 0 obj\\s*<<(.*?)>>\\s*endobj").arg(root),
                                            QRegularExpression::DotMatchesEverythingOption)
                             .match(QString::fromLatin1(pdf));
    if (!catalog.hasMatch()) return false;
    const auto pagesRef = QRegularExpression(QStringLiteral(R"(/Pages\s+(\d+))")).match(catalog.captured(1));
    if (!pagesRef.hasMatch()) return false;
    const auto kids = QRegularExpression(QStringLiteral("\\n%1 0 obj\\s*<<.*?/Kids\\s*\\[(.*?)\\]")
                                             .arg(pagesRef.captured(1)),
                                         QRegularExpression::DotMatchesEverythingOption)
                          .match(QString::fromLatin1(pdf));
    if (!kids.hasMatch()) return false;
    QList<int> pages;
    for (auto it = QRegularExpression(QStringLiteral(R"((\d+)\s+0\s+R)")).globalMatch(kids.captured(1)); it.hasNext();)
        pages.append(it.next().captured(1).toInt());

    // Objects: the outline's root, one a section, the new catalog (same number).
    const int outline = size;
    auto item = [&](int i) { return size + 1 + i; };
    QList<int> parent(list.size(), outline), prev(list.size(), 0), next(list.size(), 0), first(list.size(), 0),
        last(list.size(), 0), count(list.size(), 0);
    int lastTop = -1, firstTop = -1, topCount = 0;
    int lastChild = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].level == 2 || lastTop < 0) {
            if (lastTop >= 0) {
                prev[i] = item(lastTop);
                next[lastTop] = item(i);
            } else {
                firstTop = i;
            }
            lastTop = i;
            lastChild = -1;
            ++topCount;
        } else {
            parent[i] = item(lastTop);
            if (lastChild >= 0) {
                prev[i] = item(lastChild);
                next[lastChild] = item(i);
            } else {
                first[lastTop] = item(i);
            }
            last[lastTop] = item(i);
            ++count[lastTop];
            lastChild = i;
        }
    }

    // A section's place: its page, its heading at the top of the window.
    auto destination = [&](int i) {
        const int page = qBound(0, list[i].page - 1, int(pages.size()) - 1);
        const double y = pageHeightPt - marginTopPt - list[i].top * pointsPerUnit + 4;
        return "[" + QByteArray::number(pages[page]) + " 0 R /XYZ null " + QByteArray::number(y, 'f', 1) + " null]";
    };
    QByteArray out;
    QList<QPair<int, qint64>> offsets;
    auto object = [&](int number, const QByteArray& body) {
        offsets.append({number, pdf.size() + out.size()});
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    out += '\n';
    object(outline, "<<\n/Type /Outlines\n/First " + QByteArray::number(item(firstTop)) + " 0 R\n/Last " +
                        QByteArray::number(item(lastTop)) + " 0 R\n/Count " + QByteArray::number(topCount) +
                        "\n>>");
    for (int i = 0; i < list.size(); ++i) {
        QByteArray body = "<<\n/Title " + pdfText(list[i].title) + "\n/Parent " + QByteArray::number(parent[i]) +
                          " 0 R\n/Dest " + destination(i) + "\n";
        if (prev[i]) body += "/Prev " + QByteArray::number(prev[i]) + " 0 R\n";
        if (next[i]) body += "/Next " + QByteArray::number(next[i]) + " 0 R\n";
        if (first[i])
            body += "/First " + QByteArray::number(first[i]) + " 0 R\n/Last " + QByteArray::number(last[i]) +
                    " 0 R\n/Count -" + QByteArray::number(count[i]) + "\n";
        object(item(i), body + ">>");
    }
    // Qt writes the contents' links as web addresses ("#section-N"): each is
    // written again as a jump to its section's place.
    const QRegularExpression link(
        QStringLiteral(R"(\n(\d+) 0 obj\s*<<(\s*/Type /Annot\s*/Subtype /Link.*?)/A\s*<<\s*/Type /Action\s*/S /URI\s*/URI \(#section-(\d+)\)\s*>>\s*>>\s*endobj)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = link.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        const int i = m.captured(3).toInt();
        if (i < 0 || i >= list.size()) continue;
        object(m.captured(1).toInt(), "<<" + m.captured(2).toLatin1() + "/Dest " + destination(i) + "\n>>");
    }
    object(root, "<<" + catalog.captured(1).toLatin1() + "/Outlines " + QByteArray::number(outline) +
                     " 0 R\n/PageMode /UseOutlines\n>>");

    // A cross-reference section of one-entry subsections, then the trailer that
    // points back at the old one.
    const qint64 xref = pdf.size() + out.size();
    out += "xref\n";
    for (const auto& [number, offset] : std::as_const(offsets))
        out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
               " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(item(int(list.size()))) + "\n/Root " +
           QByteArray::number(root) + " 0 R\n" +
           (info > 0 ? "/Info " + QByteArray::number(info) + " 0 R\n" : QByteArray()) + "/Prev " +
           t.captured(2).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return f.seek(pdf.size()) && f.write(out) == out.size();
}

} // namespace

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
    pdf.setPageMargins(QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter);

    const QRectF paintInch = pdf.pageLayout().paintRect(QPageLayout::Inch);
    Page page;
    page.width = paintInch.width() * 96.0;
    page.height = paintInch.height() * 96.0 - page.footer;
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(page.width, page.height));

    // Pictures wider than the page are scaled to its width.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            QTextImageFormat fmt = frag.charFormat().toImageFormat();
            const QImage picture =
                doc.resource(QTextDocument::ImageResource, QUrl(fmt.name())).value<QImage>();
            if (picture.isNull() || picture.width() <= page.width) continue;
            fmt.setWidth(page.width);
            fmt.setHeight(picture.height() * page.width / picture.width());
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(fmt);
        }
    }

    // The contents on a page of their own before the first numbered section; each
    // section a link target.
    QTextTable* contents = nullptr;
    const QList<Section> found = sections(doc);
    for (const Section& s : found)
        if (s.level == 2 && s.title.startsWith(QLatin1String("1."))) {
            contents = insertContents(found, s.block);
            break;
        }
    QList<Section> list = sections(doc);
    list.removeIf([](const Section& s) { return s.title == QLatin1String("Contents"); });
    if (list.size() != found.size()) {
        std::fprintf(stderr, "lc_manualpdf: the contents do not match the sections\n");
        return 1;
    }
    for (int i = 0; i < list.size(); ++i) {
        QTextCursor c(list[i].block);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat target;
        target.setAnchor(true);
        target.setAnchorNames({QStringLiteral("section-%1").arg(i)});
        c.mergeCharFormat(target);
    }

    for (int pass = 0; pass < 200 && mendFirstCut(doc, page); ++pass) {
    }
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (Section& s : list) {
        // Where its first line stands: a line that would cross a page end is moved down within its block.
        const QTextLayout* lines = s.block.layout();
        const double top = layout->blockBoundingRect(s.block).top() +
                           (lines && lines->lineCount() ? lines->lineAt(0).y() : 0);
        s.page = page.of(top) + 1;
        s.top = top - (s.page - 1) * page.height;
    }
    // The page of every section, beside the PDF: F1 opens the manual there.
    {
        const QFileInfo out(args[2]);
        QSaveFile index(out.absolutePath() + u'/' + out.completeBaseName() + QStringLiteral(".sections"));
        QByteArray lines;
        for (const Section& s : std::as_const(list))
            lines += QByteArray::number(s.page) + '\t' + s.title.toUtf8() + '\n';
        if (!index.open(QIODevice::WriteOnly) || index.write(lines) != lines.size() || !index.commit()) {
            std::fprintf(stderr, "lc_manualpdf: cannot write %s\n", qPrintable(index.fileName()));
            return 1;
        }
    }
    if (contents)
        for (int i = 0; i < list.size(); ++i) {
            QTextCursor c = contents->cellAt(i, 1).firstCursorPosition();
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            c.insertText(QString::number(list[i].page));
        }

    // Page by page: the text's slice of the page, then its number at the foot.
    const double scale = pdf.resolution() / 96.0;
    QPainter p(&pdf);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) pdf.newPage();
        p.save();
        p.scale(scale, scale);
        p.translate(0, -i * page.height);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height, page.width, page.height);
        // Lines of the next page start right under this one's: they are not drawn here.
        p.setClipRect(context.clip.adjusted(0, 0, 0, -2));
        layout->draw(&p, context);
        p.restore();
        p.save();
        p.scale(scale, scale);
        QFont small(QStringLiteral("DejaVu Sans"), 8);
        p.setFont(small);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(QRectF(0, page.height + 6, page.width, page.footer - 6), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(i + 1));
        p.restore();
    }
    p.end();

    const QPageLayout pl = pdf.pageLayout();
    if (!addBookmarks(args[2], list, pl.fullRect(QPageLayout::Point).height(), pl.margins(QPageLayout::Point).top(),
                      72.0 / 96.0)) {
        std::fprintf(stderr, "lc_manualpdf: cannot add the bookmarks to %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
