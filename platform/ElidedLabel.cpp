#include "platform/ElidedLabel.h"

#include <QResizeEvent>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

namespace {
// As rich text the tooltip wraps to a readable width, so a long notice stays on
// the screen; a path may break after each of its separators.
QString wrappingTip(const QString& text) {
    if (text.isEmpty()) return {};
    QString html = text.toHtmlEscaped();
    html.replace(u'/', QStringLiteral("/&#8203;"));
    html.replace(u'\\', QStringLiteral("\\&#8203;"));
    return QStringLiteral("<p>") + html + QStringLiteral("</p>");
}
} // namespace

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(wrappingTip(text));
    elide();
    updateGeometry();
}

QString ElidedLabel::shownText() const {
    return text();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for the first letters and the ellipsis, whatever the text.
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Www…")) + m.left() + m.right(),
                 QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_full) + m.left() + m.right() + 2,
                 QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* e) {
    QLabel::showEvent(e);
    elide();
}

void ElidedLabel::elide() {
    // Not laid out yet (the window not shown): nothing to cut it to.
    if (!isVisible()) {
        if (text() != m_full) QLabel::setText(m_full);
        return;
    }
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width());
    if (shown != text()) QLabel::setText(shown);
}
