/*
 * Shows the program's message boxes, text prompts, file choosers and print dialogs as Qt widgets
 * over the window given by setParent. Each public call holds a Showing object for the whole time
 * its dialog is up. Open message boxes are stacked in m_boxes, so closeMessage can answer the
 * innermost one for the operator. The standard buttons carry the program's own translated words.
 */
#include "platform/QtDialogs.h"

#include "link/AppInfo.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

// Later dialogs take the new parent; ones already open keep the one they were built with.
void QtDialogs::setParent(QWidget* parent) {
    m_parent = parent;
}

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        // MsgIcon::None, and any value outside the enumeration, give no icon.
        break;
    }
    return QMessageBox::NoIcon;
}

// Our own words on the standard buttons, so that a box speaks the program's
// language whether or not Qt's own translation is installed.
QString buttonText(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return QCoreApplication::translate("QtDialogs", "OK");
    case QMessageBox::Cancel:
        return QCoreApplication::translate("QtDialogs", "Cancel");
    case QMessageBox::Yes:
        return QCoreApplication::translate("QtDialogs", "&Yes");
    case QMessageBox::No:
        return QCoreApplication::translate("QtDialogs", "&No");
    // Other buttons get an empty text; only the four used here are asked for.
    default:
        return {};
    }
}

QMessageBox::StandardButton qtButton(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    // A value outside the enumeration gives NoButton, which no box here holds, so closeMessage
    // then presses nothing.
    return QMessageBox::NoButton;
}

QString captionOrTitle(const QString& caption) {
    // An empty caption or title falls back to the program's title.
    return caption.isEmpty() ? QString::fromLatin1(kAppTitle) : caption;
}

} // namespace

void QtDialogs::closeMessage(MsgAnswer answer) {
    // The box shown last and still open; the entry may already be null, and then nothing is
    // pressed.
    QMessageBox* box = m_boxes.isEmpty() ? nullptr : m_boxes.last().data();
    if (!box) return;
    // Pressed for the operator: the box's answer is the button's.
    for (QAbstractButton* b : box->buttons())
        if (box->standardButton(b) == qtButton(answer)) {
            // The click ends the box's exec in message(), which maps the button back to this
            // answer.
            b->click();
            return;
        }
}

MsgAnswer QtDialogs::message(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                             MsgAnswer defaultButton) {
    Showing showing(*this);
    // Built with no buttons, so only the ones chosen below, with their own texts, appear.
    QMessageBox box(qtIcon(icon), captionOrTitle(caption), text, QMessageBox::NoButton, m_parent);
    struct Choice {
        QMessageBox::StandardButton button;
        MsgAnswer answer;
    };
    QList<Choice> choices;
    MsgAnswer dismissed = MsgAnswer::Ok; // what closing the box without a button means
    switch (buttons) {
    case MsgButtons::Ok:
        choices = {{QMessageBox::Ok, MsgAnswer::Ok}};
        break;
    case MsgButtons::OkCancel:
        choices = {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        dismissed = MsgAnswer::Cancel;
        break;
    case MsgButtons::YesNo:
        choices = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
        dismissed = MsgAnswer::No;
        break;
    }
    QAbstractButton* escape = nullptr;
    for (const Choice& c : choices) {
        QPushButton* b = box.addButton(c.button);
        b->setText(buttonText(c.button));
        // When defaultButton is not among the choices, no default is set and Qt picks one.
        if (c.answer == defaultButton) box.setDefaultButton(b);
        // The button standing for dismissal also answers Escape and the window's close, so closing
        // a Yes/No box answers No.
        if (c.answer == dismissed) escape = b;
    }
    box.setEscapeButton(escape);
    // Listed only while exec runs: the box lives on this call's stack and is taken out again
    // before it is destroyed.
    m_boxes.append(&box);
    box.exec();
    m_boxes.removeAll(&box);

    QAbstractButton* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (clicked && box.standardButton(clicked) == c.button) return c.answer;
    return dismissed;
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    Showing showing(*this);
    QInputDialog dlg(m_parent);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(captionOrTitle(title));
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(buttonText(QMessageBox::Ok));
    dlg.setCancelButtonText(buttonText(QMessageBox::Cancel));
    // Cancel gives no value at all, so an empty text confirmed with OK stays distinct from a
    // cancel.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

// Turns "description|patterns|description|patterns", patterns split by ';', into Qt's "description
// (patterns)" filters; a last part without a partner is dropped. Example: "Text
// (*.txt)|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
QStringList QtDialogs::nameFilters(const QString& pairs) {
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList out;
    const QStringList parts = pairs.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        QStringList patterns;
        for (QString p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // "*.*" means every file; on most desktops Qt would take it for names with a dot.
            if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
            if (!p.isEmpty()) patterns << p;
        }
        // A pair with no usable pattern shows every file.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // Qt reads the patterns from the trailing parentheses, so the pair's own pattern goes there.
        desc.remove(trailingPatterns);
        // A description that held only patterns is replaced by the pattern list itself.
        if (desc.isEmpty()) desc = patterns.join(QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(QLatin1Char(' ')));
    }
    return out;
}

// Holds no Showing of its own: openFile and saveFile hold one around it.
QString QtDialogs::fileDialog(const FileDialogOptions& options, bool save) {
    QFileDialog dlg(m_parent, options.title);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwriting is confirmed only when saving and the options ask for it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(save && options.overwritePrompt));
    const QStringList filters = nameFilters(options.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1; out of range, as 0 or 3 with two filters, the first filter is
        // selected.
        const int index =
            options.filterIndex >= 1 && options.filterIndex <= filters.size() ? options.filterIndex : 1;
        dlg.selectNameFilter(filters.at(index - 1));
    }
    if (!options.defaultExt.isEmpty()) {
        QString ext = options.defaultExt;
        // Qt's default suffix is given without the dot: ".txt" becomes "txt".
        if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
        dlg.setDefaultSuffix(ext);
    }
    if (!options.directory.isEmpty()) dlg.setDirectory(options.directory);
    if (!options.fileName.isEmpty()) dlg.selectFile(options.fileName);
    // Cancel gives an empty name; so does an accepted dialog with no file selected.
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.selectedFiles().value(0);
}

QString QtDialogs::openFile(const FileDialogOptions& options) {
    Showing showing(*this);
    return fileDialog(options, false);
}

QString QtDialogs::saveFile(const FileDialogOptions& options) {
    Showing showing(*this);
    return fileDialog(options, true);
}

bool QtDialogs::printText(const QString& text, const QString& title) {
    Showing showing(*this);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dlg(&printer, m_parent);
    // Cancelling the printer choice is a failure, with nothing printed.
    if (dlg.exec() != QDialog::Accepted) return false;
    QTextDocument doc;
    doc.setPlainText(text);
    doc.print(&printer);
    // Success is read from the printer's state after the document was printed.
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool QtDialogs::choosePrinter(QPrinter& printer, const PrintDialogOptions& options) {
    Showing showing(*this);
    QPrintDialog dlg(&printer, m_parent);
    // Page ranges are never offered; a selection is offered, and chosen beforehand, only when the
    // options ask for it.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, options.selection);
    if (options.selection) dlg.setPrintRange(QAbstractPrintDialog::Selection);
    // The settings chosen stay in the caller's printer, which the caller then prints with.
    return dlg.exec() == QDialog::Accepted;
}

bool QtDialogs::printImage(const QImage& image, const QString& title) {
    Showing showing(*this);
    // A null image fails before any dialog is shown.
    if (image.isNull()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dlg(&printer, m_parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The whole picture on the page, as large as fits, its proportions kept.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Example: a 1000 × 500 image on a 4800 × 6600 printable area becomes 4800 × 2400, drawn from
    // the top left rather than centred.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(QPoint(0, 0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    // Both the painter's end and the printer's state must be good for success.
    const bool ok = painter.end();
    return ok && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}
