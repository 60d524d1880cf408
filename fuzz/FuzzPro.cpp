// A ".Pro" program file: any bytes at all, opened in the program editor as the
// operator opens it. Nothing but the text changes, no box is shown, and saving
// what was opened and opening it again gives the same text.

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
        if (host.dialogsImpl.shown().size() != 1 || host.dialogsImpl.pending() != 0) std::abort();
        if (screen->ProgramFileName != QStringLiteral("fuzz.Pro")) std::abort();
        return screen->RichTextBox1->toPlainText();
    };
    const QString opened = open();
    // "save" writes back to the file last opened.
    host.clearLog();
    screen->toolbarClick(QStringLiteral("save"));
    if (!host.dialogsImpl.shown().isEmpty()) std::abort();
    if (open() != opened) std::abort();
    if (!host.codes().isEmpty()) std::abort();
    return 0;
}
