// A ".Par" parameter file: any bytes at all, opened in the settings screen and
// run with Proceed against the simulated controller. A file that is not text is
// refused at once with Proceed off; a refused line shows why and nothing is
// sent; success is reported only when no failure was shown.
//
// A run is kept short: the wait unit is 0 ms, at most 20 wait units and two
// current lines of at most 2.00 A a run (the simulator starts each run at
// 0 A), so no ramp is longer than the 10.00 A of a switch-off. Inputs over
// those limits are not run (and not kept in the corpus). Values that are
// refused anyway (negative, too large) are still run.

#include "fuzz/FuzzSupport.h"
#include "programs/ModValue.h"
#include "programs/frmSettings.h"
#include "tests/fixture/TestHost.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr qint64 MaxRampTarget = 200; // A x 100
constexpr int MaxCurrentLines = 2;
constexpr qint64 MaxWaitUnits = 20;

bool withinLimits(const QString& text) {
    const QVector<ParamToken> tokens = ParameterTokens(text);
    int currents = 0;
    for (int k = 0; k + 1 < tokens.size(); k += 2) {
        const QString& key = tokens[k].text;
        const bool current = key == u"Current";
        const bool wait = key == u"WAIT" || key == u"Wait" || key == u"wait";
        if (!current && !wait) continue;
        const ExactScaled v = ScaleExact(tokens[k + 1].text, current ? 2 : 0);
        if (v.tooLarge || v.negative) continue;
        if (current && (++currents > MaxCurrentLines || v.whole > MaxRampTarget) && v.whole <= 65535)
            return false;
        if (wait && v.whole > MaxWaitUnits && v.whole <= 3600) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    static TestHost host;
    static frmSettings* screen = [] {
        host.link.setTimeoutMs(20);
        SetWaitUnitMs(0);
        auto* s = new frmSettings(host);
        s->mode = QStringLiteral("open");
        return s;
    }();
    screen->fileName = FuzzFile(data, size, QStringLiteral("fuzz.Par"));
    host.clearLog();
    screen->load();
    if (!host.dialogsImpl.shown().isEmpty()) {
        // A file that is not text is refused whole: one box, nothing shown, Proceed off.
        const auto& shown = host.dialogsImpl.shown();
        if (shown.size() != 1 || !shown[0].text.contains(QStringLiteral(" cannot be loaded: ")) ||
            !screen->RichTextBox1->toPlainText().isEmpty() || screen->cmdSet->isEnabled() ||
            !host.codes().isEmpty())
            std::abort();
        return -1;
    }
    if (!withinLimits(screen->RichTextBox1->toPlainText())) return -1;

    host.sim.state().setCurrent = 0;
    host.clearLog();
    host.dialogsImpl.answer(MsgAnswer::Yes);
    screen->cmdSet_Click();
    const auto& shown = host.dialogsImpl.shown();
    if (shown.isEmpty() || shown[0].text != QStringLiteral("Are You Sure You Want to Proceed ?"))
        std::abort();
    bool refused = false, success = false, failure = false;
    for (int i = 1; i < shown.size(); ++i) {
        const QString& t = shown[i].text;
        if (t.contains(QStringLiteral("cannot be carried out: ")))
            refused = true;
        else if (t == QStringLiteral("Values are Loaded Successfully"))
            success = true;
        else
            failure = true;
    }
    if (refused && !host.codes().isEmpty()) std::abort();
    if (success && (refused || failure || shown.size() != 2)) std::abort();
    return 0;
}
