#pragma once
// The main window's status bar: the port, the logged-in role, the keypad mode,
// a lamp for the line (green after a good reply, amber while replies fail, red
// after a time-out) with the age of the last good reply, and the number of
// active warnings. It watches the exchange through its observer tap and never
// exchanges itself, so it stays right while a set-up screen covers the others.

#include "link/LinkObserver.h"

#include <QElapsedTimer>
#include <QStatusBar>

class QLabel;
class QTimer;
class frm1Main;

class LineStatusBar : public QStatusBar, public LinkObserver {
    Q_OBJECT
public:
    enum class Line { Unknown, Good, Failing, TimedOut };

    explicit LineStatusBar(frm1Main& main);

    Line line() const { return m_line; }
    // Reads the port, role, keypad mode and warnings again; runs every second.
    void refresh();

    // LinkObserver
    void acknowledged(int code, const QVector<quint16>& sent) override;
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                  int replyWords) override;
    void failed(const ExchangeFailure& failure) override;

    // "4 s", "2 min 5 s", "1 h 3 min": how long ago, for the lamp's text.
    static QString ageText(qint64 ms);

private:
    void goodReply();
    void showLine();

    frm1Main& m_main;
    QLabel* m_lamp = nullptr;
    QLabel* m_lineText = nullptr;
    QLabel* m_port = nullptr;
    QLabel* m_role = nullptr;
    QLabel* m_keypad = nullptr;
    QLabel* m_warnings = nullptr;
    QTimer* m_clock = nullptr;
    Line m_line = Line::Unknown;
    QElapsedTimer m_sinceGood; // invalid until the first good reply
};
