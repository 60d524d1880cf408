#pragma once
// A one-line label for a status bar: it takes the room it is given and no
// more, ends its text in an ellipsis where the room runs out, and shows the
// whole text as its tooltip (wrapped, so it stays on the screen), so a long
// notice never widens the window.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    // The text as drawn at the present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void elide();

    QString m_full;
};
