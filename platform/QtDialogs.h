#pragma once
// The program's dialogs on the desktop: Qt message boxes, input box, file dialogs
// and the printer dialog.

#include "link/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QMessageBox;
class QWidget;

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr);

    // The parent the boxes are centred on (the main window once it exists).
    void setParent(QWidget* parent);

    MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultButton = MsgAnswer::Ok) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText = {}) override;
    QString openFile(const FileDialogOptions& options) override;
    QString saveFile(const FileDialogOptions& options) override;
    bool printText(const QString& text, const QString& title) override;
    bool printImage(const QImage& image, const QString& title) override;
    bool choosePrinter(QPrinter& printer, const PrintDialogOptions& options) override;
    void closeMessage(MsgAnswer answer) override;

    // "Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*" as Qt name filters, one per pair.
    static QStringList nameFilters(const QString& pairs);

private:
    QString fileDialog(const FileDialogOptions& options, bool save);
    QPointer<QWidget> m_parent;
    QList<QPointer<QMessageBox>> m_boxes; // the message boxes open, the last on top
};
