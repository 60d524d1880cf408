#pragma once
// A two-state instrument control: a toggle switch, a lamp (LED) or a latching
// push button. valueChanged fires for every change of state, the program's own
// included; clicked fires only for the operator's clicks (after the state changed).

#include "platform/PanelTheme.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QPainter;

class CWButton : public QWidget {
    Q_OBJECT
public:
    enum class Style { Toggle, Lamp, Latch };

    explicit CWButton(Style style = Style::Toggle, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool on); // emits valueChanged when the state changes

    Style style() const { return m_style; }
    void setStyle(Style style);
    // Texts drawn for the two states ("Power Mode" / "Current Mode").
    void setOnText(const QString& text);
    void setOffText(const QString& text);
    QString onText() const { return m_onText; }
    QString offText() const { return m_offText; }
    // What the lit lamp says (Ok, green, by default; Fault for a fault lamp):
    // its colour is the panel theme's.
    void setLamp(theme::Lamp lamp);
    theme::Lamp lamp() const { return m_lamp; }
    // A read-only control ignores the operator (lamps are read-only by default).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Held down by the operator's mouse, not yet released.
    bool isDown() const { return m_pressed; }
    // The word a lamp shows beside it for its state; empty when it shows none.
    QString lampText() const;

    // Where the control writes its words, in its own coordinates (legibility checks).
    QList<QRect> textAreas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(bool on);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void operatorToggle();
    bool operable() const { return isEnabled() && !m_readOnly; }
    struct ToggleLayout {
        qreal pillH = 0;
        QRectF offText, pill, onText;
    };
    ToggleLayout toggleLayout(const QRectF& r) const;
    QRectF lampCell(const QRectF& r) const;
    QRectF lampTextRect(const QRectF& r) const;
    QRectF latchStrip(const QRectF& r) const;
    QRectF latchTextRect(const QRectF& r) const;
    void paintToggle(QPainter& p, const QRectF& r);
    void paintLamp(QPainter& p, const QRectF& r);
    void paintLatch(QPainter& p, const QRectF& r);
    Style m_style;
    bool m_value = false;
    bool m_readOnly = false;
    bool m_pressed = false;
    QString m_onText, m_offText;
    theme::Lamp m_lamp = theme::Lamp::Ok;
};
