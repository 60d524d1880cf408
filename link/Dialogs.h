#pragma once
// Every message box, input box, file dialog and print dialog of the program goes
// through this interface, so tests can answer them and read what they showed.

#include <QString>
#include <optional>

class QImage;
class QPrinter;

enum class MsgIcon { None, Critical, Warning, Question, Information };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct FileDialogOptions {
    QString title;
    // Filter pairs separated by "|": "Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*".
    QString filter;
    int filterIndex = 1; // 1-based, as the filter pairs are counted
    QString defaultExt;  // without the dot, added when the name has none
    bool overwritePrompt = false;
    QString directory;
    QString fileName;
};

// What the printer dialog offers besides the printer and the number of copies.
struct PrintDialogOptions {
    bool selection = false; // "Selection" offered and preselected (an editor with a selection)
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // True while a box's text goes to a script (a remote reply) rather than to
    // a person: its words then stay English, as scripts read them.
    virtual bool forScript() const { return false; }

    // A modal message box; returns the button pressed (closing counts as Cancel / No).
    virtual MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon = MsgIcon::None,
                              MsgButtons buttons = MsgButtons::Ok,
                              MsgAnswer defaultButton = MsgAnswer::Ok) = 0;
    // A modal input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = {}) = 0;
    // File dialogs; the chosen path, or an empty text when cancelled.
    virtual QString openFile(const FileDialogOptions& options) = 0;
    virtual QString saveFile(const FileDialogOptions& options) = 0;
    // The printer dialog followed by printing; false when cancelled or failed.
    virtual bool printText(const QString& text, const QString& title) = 0;
    virtual bool printImage(const QImage& image, const QString& title) = 0;
    // The printer dialog alone, for callers that draw their own pages: true when
    // the operator chose to print, with `printer` set up as chosen (copies included).
    virtual bool choosePrinter(QPrinter& printer, const PrintDialogOptions& options) {
        (void)printer;
        (void)options;
        return false;
    }

    // Closes the message box opened last, while it is still open, as its
    // `answer` button would: a box whose question the program has since
    // answered itself (the line is back) is not left for the operator.
    virtual void closeMessage(MsgAnswer answer) { (void)answer; }

    // True while one of these boxes or dialogs is open: whoever asked for it
    // is still waiting for the answer.
    bool anyOpen() const { return m_open > 0; }
    // How many are open, one inside the other.
    int openCount() const { return m_open; }

protected:
    // Held by each implementation for as long as a box is shown.
    class Showing {
    public:
        explicit Showing(Dialogs& d) : m_d(d) { ++m_d.m_open; }
        ~Showing() { --m_d.m_open; }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        Dialogs& m_d;
    };

private:
    int m_open = 0;
};
