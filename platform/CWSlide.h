#pragma once
// A vertical slider, or a read-only bar, with a real-valued scale drawn beside
// it. valueChanged fires for every change of value, the program's own included.
// A bar may be driven beyond its scale (a fault drives it full).

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class CWSlide : public QWidget {
    Q_OBJECT
public:
    enum class Style { Slider, Bar };

    explicit CWSlide(Style style = Style::Slider, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value); // kept as given; emits valueChanged when it differs
    void setRange(double minimum, double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setMaximum(double maximum) { setRange(m_min, maximum); }
    // The operator's drag moves in whole multiples of this step.
    void setIncrement(double step) { m_step = step; }
    double increment() const { return m_step; }
    // A bar in fault fills in the theme's fault colour, else in its level colour.
    void setFault(bool fault);
    bool fault() const { return m_fault; }
    void setUnit(const QString& unit); // drawn after the value of a bar ("°C")
    QString unit() const { return m_unit; }
    // A text a bar shows instead of its value ("FAULT"); empty shows the value again.
    void setValueText(const QString& text);
    QString valueText() const { return m_valueText; }
    Style style() const { return m_style; }
    // A read-only slider shows its value but ignores the operator (a bar always does).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly || m_style == Style::Bar; }

    // Where the control writes its words (scale numbers; a bar's value), in its
    // own coordinates (legibility checks).
    QList<QRect> textAreas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect trackRect() const;
    void setFromY(int y);
    void operatorSet(double value);
    double valueAtY(double y) const;
    double yOfValue(double value) const;
    int labelWidth() const;
    QRectF thumbRect() const;
    // The scale (ticks and labels) changes seldom: drawn once into a picture
    // and copied while only the level moves.
    void paintScale(QPainter& p, const QRect& track);
    QPixmap m_scalePicture;
    QString m_scaleKey;
    bool m_readOnly = false;
    bool m_dragging = false;
    double m_dragOffset = 0;
    Style m_style;
    double m_value = 0;
    double m_min = 0;
    double m_max = 10;
    double m_step = 0;
    bool m_fault = false;
    QString m_unit;
    QString m_valueText;
};
