// A ".Bst" burst table file: any bytes at all, loaded into the burst editor.
// A refused file says why in one box and leaves the grid as it was; an
// accepted one, saved and loaded again, gives the same grid.

#include "fuzz/FuzzSupport.h"
#include "programs/frmBurstProgram.h"
#include "tests/fixture/TestHost.h"

#include <QTableWidget>

namespace {

QStringList cells(const QTableWidget* grid) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            const auto* item = grid->item(r, c);
            out << (item ? item->text() : QString());
        }
    out << QString::number(grid->rowCount());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    static TestHost host;
    static frmBurstProgram* screen = [] {
        auto* s = new frmBurstProgram(host);
        s->load();
        return s;
    }();
    const QString path = FuzzFile(data, size, QStringLiteral("fuzz.Bst"));
    host.clearLog();
    const QStringList before = cells(screen->MSFlexGrid1);
    if (!screen->loadFile(path)) {
        const auto& shown = host.dialogsImpl.shown();
        if (shown.size() != 1 || !shown[0].text.contains(QStringLiteral(" cannot be loaded: "))) std::abort();
        if (cells(screen->MSFlexGrid1) != before) std::abort();
        return 0;
    }
    if (!host.dialogsImpl.shown().isEmpty()) std::abort();
    const QStringList loaded = cells(screen->MSFlexGrid1);
    const QString again = path + QStringLiteral(".again.Bst");
    if (!screen->saveFile(again) || !screen->loadFile(again)) std::abort();
    if (cells(screen->MSFlexGrid1) != loaded) std::abort();
    if (!host.codes().isEmpty()) std::abort();
    return 0;
}
