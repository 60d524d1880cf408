#pragma once
// A numeric entry with up/down arrows: minimum, maximum, arrow step, value and
// the text the operator typed. valueChanged fires for every change of value, the
// program's own included (setValue). The operator's typed text is taken when he
// presses Enter or leaves the entry: a number within range becomes the value; any
// other text is refused (inputRefused), the entry shows its value again and
// nothing else changes.

#include <QWidget>

class QLineEdit;
class QToolButton;

class CWNumEdit : public QWidget {
    Q_OBJECT
public:
    explicit CWNumEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    // The program's own setting; shown as given, emits valueChanged when it differs.
    void setValue(double value);
    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setIncrement(double step) { m_step = step; }
    double increment() const { return m_step; }
    // Digits after the point shown; -1 shows the plain value without trailing zeros.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The text in the entry as it stands (what the operator typed, before it is taken).
    QString text() const;
    // "0 to 40": the accepted range, for the callers' messages.
    QString rangeText() const;
    // The unit of the value ("A"): not drawn (the screen writes it beside the
    // entry), said by a screen reader after the value.
    void setUnit(const QString& unit) { m_unit = unit; }
    QString unit() const { return m_unit; }
    bool isReadOnly() const;
    // Gives the entry (what takes the focus) the control's name and range for a
    // screen reader; done by itself when the control shows or takes the focus.
    void nameEntry();

    QLineEdit* lineEdit() const { return m_edit; }

    QSize sizeHint() const override;

signals:
    void valueChanged(double value);
    // The operator's text was not taken: not a number, or outside the range.
    void inputRefused(const QString& typed, bool numeric);

public slots:
    void stepUp();
    void stepDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool commitTyped(); // false when the typed text was refused
    void showValue();
    void stepBy(int steps);
    QString format(double v) const;
    bool m_committing = false;
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    double m_value = 0;
    double m_min = 0;
    double m_max = 100;
    double m_step = 1;
    int m_decimals = -1;
    QString m_unit;
};
