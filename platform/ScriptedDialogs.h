#pragma once
// A Dialogs implementation for tests: records every box it is asked to show and
// answers from a script. With the script empty it answers as a user who presses
// the default button (message boxes) or Cancel (input and file dialogs).

#include "link/Dialogs.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QEventLoop;

struct ShownDialog {
    QString kind; // "message", "input", "open", "save", "printText", "printImage"
    QString text; // message text, input prompt, or text printed
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
    FileDialogOptions file;
    bool closedByProgram = false; // closed from code, not answered by the script
};

class ScriptedDialogs : public Dialogs {
public:
    // Queue answers: a MsgAnswer for a message box, a QString (or an invalid
    // QVariant for Cancel) for an input box or a file dialog, a bool for printing.
    void answer(MsgAnswer a) { m_script.append(QVariant::fromValue(int(a))); }
    void answerText(const QString& s) { m_script.append(s); }
    void answerCancel() { m_script.append(QVariant()); }
    void answerBool(bool b) { m_script.append(b); }

    // Called while a box is "open", before it is answered: a test can let timers
    // run or try an exchange from inside the box.
    std::function<void(const ShownDialog&)> onShow;
    // While set, a message box stays open (the event loop running) until the
    // program closes it or `ms` have passed, and is then answered as usual.
    void holdMessages(int ms) { m_holdMs = ms; }
    bool messageOpen() const { return !m_loops.isEmpty(); }
    // Sets up the printer of an accepted printer dialog (a PDF file, copies).
    std::function<void(QPrinter&)> printerSetup;

    const QList<ShownDialog>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() {
        m_shown.clear();
        m_script.clear();
    }
    int pending() const { return int(m_script.size()); }

    MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                      MsgAnswer defaultButton) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(const FileDialogOptions& options) override;
    QString saveFile(const FileDialogOptions& options) override;
    bool printText(const QString& text, const QString& title) override;
    bool printImage(const QImage& image, const QString& title) override;
    // Records kind "printer" (text "selection" when offered); answers a queued bool.
    bool choosePrinter(QPrinter& printer, const PrintDialogOptions& options) override;
    void closeMessage(MsgAnswer answer) override;

private:
    QVariant next();
    QList<ShownDialog> m_shown;
    QList<QVariant> m_script;
    int m_holdMs = 0;
    QList<std::optional<MsgAnswer>> m_closing; // per held box: how the program closed it
    QList<QEventLoop*> m_loops;                // their loops, the innermost last
};
