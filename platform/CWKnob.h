#pragma once
// A rotary knob with a real-valued scale around it. valueChanged fires for every
// change of value, the program's own included.

#include <QWidget>

class CWKnob : public QWidget {
    Q_OBJECT
public:
    explicit CWKnob(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    void setRange(double minimum, double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setIncrement(double step) { m_step = step; }
    double increment() const { return m_step; }
    // A read-only knob shows its value but ignores the operator (a display knob).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // The unit shown after the value under the knob ("%", "W"); none by default.
    void setUnit(const QString& unit);
    QString unit() const { return m_unit; }

    // Where the knob writes its value, in its own coordinates (legibility checks).
    QRect valueTextArea() const;

    QSize sizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setFromPoint(const QPoint& p);
    void operatorSet(double value);
    bool operable() const { return isEnabled() && !m_readOnly; }
    bool m_readOnly = false;
    bool m_dragging = false;
    double m_value = 0;
    double m_min = 0;
    double m_max = 10;
    double m_step = 0;
    QString m_unit;
};
