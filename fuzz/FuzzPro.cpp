// A ".Pro" program file: any bytes at all, opened in the program editor as the
// operator opens it. A file that is not text is refused and changes nothing;
// otherwise nothing but the text changes, no box is shown, and saving what was
// opened and opening it again gives the same text.

#include "fuzz/FuzzSupport.h"
#include "programs/frmProgram.h"
#include "tests/fixture/TestHost.h"

#include <QTextEdit>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    static TestHost host;
    static frmProgram* screen = new frmProgram(host);
    const QString path = FuzzFile(data, size, QStringLiteral("fuzz.Pro"));

    auto open = [&] {
        host.clearLog();
        host.dialogsImpl.answerText(path);
        screen->toolbarClick(QStringLiteral("open"));
    };
    auto opened = [&] {
        if (host.dialogsImpl.shown().size() != 1 || host.dialogsImpl.pending() != 0) std::abort();
        if (screen->ProgramFileName != QStringLiteral("fuzz.Pro")) std::abort();
        return screen->RichTextBox1->toPlainText();
    };
    const QString before = screen->RichTextBox1->toPlainText();
    open();
    const auto& shown = host.dialogsImpl.shown();
    if (shown.size() == 2 && shown[1].text.contains(QStringLiteral(" cannot be loaded: "))) {
        // A file that is not text is refused whole, and the editor keeps what it held.
        if (screen->RichTextBox1->toPlainText() != before || !host.codes().isEmpty()) std::abort();
        return -1;
    }
    const QString text = opened();
    // "save" writes back to the file last opened.
    host.clearLog();
    screen->toolbarClick(QStringLiteral("save"));
    if (!host.dialogsImpl.shown().isEmpty()) std::abort();
    open();
    if (opened() != text) std::abort();
    if (!host.codes().isEmpty()) std::abort();
    return 0;
}
