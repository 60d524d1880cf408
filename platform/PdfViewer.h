#pragma once
// Opens a PDF at a given page: the desktop's opener takes no page, so where one
// of the viewers that take a page on their command line is at hand, it is
// started directly.

#include "platform/OpenDocument.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ViewerCommand {
    QString program; // empty: none found
    QStringList arguments;
};

// How to show page `page` (from 1) of `pdf`. `defaultEntry` is the desktop's
// application for PDF files (a desktop entry such as "org.gnome.Evince.desktop",
// empty when unknown); `find` gives a program's path, empty when not installed.
// The desktop's choice is kept: its own viewer when it is evince, okular or
// mupdf, else the desktop's opener with the page in the address (browsers and
// some viewers honour it, the others open page 1). With no desktop choice, the
// first of those viewers installed.
ViewerCommand PdfViewerCommand(const QString& defaultEntry,
                               const std::function<QString(const QString&)>& find, const QString& pdf,
                               int page);

// The page of `section` in the index written beside the manual when it was
// built (lines "page<TAB>title"); 0 when the index or the section is not there.
int SectionPage(const QString& indexFile, const QString& section);

// Opens `pdf` (an existing local file) at `page`; page 1 where no way to give
// a page is found. False when nothing could be started; `onFailed` as for
// OpenDocument, and with an empty reason when it is found only later (the
// desktop's choice is asked first) that nothing can open the file at all.
bool OpenPdfAt(const QString& pdf, int page, OpenFailed onFailed = {});
