#pragma once
// The dialogs the main window hands to the exchange and the screens: boxes go
// to the real dialogs, except while a remote line runs. Then nothing is shown:
// each message is kept for the line's reply and answered with its default
// button, and input or file dialogs count as cancelled.

#include "link/Dialogs.h"

#include <QStringList>
#include <functional>

class RoutingDialogs : public Dialogs {
public:
    explicit RoutingDialogs(Dialogs& real) : m_real(real) {}

    Dialogs& real() const { return m_real; }
    // Messages are kept from beginCapture() to endCapture().
    void beginCapture();
    void endCapture() { m_capturing = false; }
    const QStringList& captured() const { return m_captured; }
    bool capturing() const { return m_capturing; }
    bool forScript() const override { return m_capturing; }
    // The innermost box shown now, as a busy reply names it: "\"Error !\": Communication Error...".
    QString openBox() const { return m_open.isEmpty() ? QString() : m_open.last(); }
    // Its caption alone.
    QString openCaption() const { return m_captions.isEmpty() ? QString() : m_captions.last(); }
    // Told as a box opens (not while capturing): lines waiting their turn are
    // answered busy at once rather than after the operator has answered.
    std::function<void()> opened;

    MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                      MsgAnswer defaultButton) override;
    // A question of the operator's own (closing the program while a line
    // runs): shown even while the line's boxes are kept for its reply.
    MsgAnswer askOperator(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                          MsgAnswer defaultButton);
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(const FileDialogOptions& options) override;
    QString saveFile(const FileDialogOptions& options) override;
    bool printText(const QString& text, const QString& title) override;
    bool printImage(const QImage& image, const QString& title) override;
    bool choosePrinter(QPrinter& printer, const PrintDialogOptions& options) override;
    void closeMessage(MsgAnswer answer) override { m_real.closeMessage(answer); }

private:
    Dialogs& m_real;
    bool m_capturing = false;
    QStringList m_captured;
    QStringList m_open;
    QStringList m_captions;
};
