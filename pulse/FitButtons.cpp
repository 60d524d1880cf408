#include "pulse/FitButtons.h"

#include <QPushButton>

namespace {
// The frame and margins the style draws around a button's caption.
constexpr int kCaptionPadding = 16;
} // namespace

void WidenFixedButtons(QWidget* screen) {
    for (QPushButton* b : screen->findChildren<QPushButton*>()) {
        if (b->minimumWidth() != b->maximumWidth()) continue;
        b->ensurePolished();
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + kCaptionPadding;
        if (need > b->minimumWidth()) b->setFixedWidth(need);
    }
}
