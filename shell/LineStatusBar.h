#pragma once
// The main window's status bar: the port, the logged-in role, the keypad mode,
// a lamp for the line (green after a good reply, amber while replies fail, red
// after a time-out, dark red while the port's device is gone) with the age of
// the last good reply, and the number of
// active warnings. It watches the exchange through its observer tap and never
// exchanges itself, so it stays right while a set-up screen covers the others.

#include "link/LinkObserver.h"

#include <QElapsedTimer>
#include <QStatusBar>

class QLabel;
class QPushButton;
class QTimer;
class frm1Main;

class LineStatusBar : public QStatusBar, public LinkObserver {
    Q_OBJECT
public:
    enum class Line { Unknown, Good, Failing, TimedOut, Lost };

    explicit LineStatusBar(frm1Main& main);

    Line line() const { return m_line; }
    // The port's device has gone (its name), or is back (empty): while lost,
    // the lamp and text say so (`text` when there is more to say than that it
    // reconnects) and a button offers to reconnect at once.
    void setLost(const QString& port, const QString& text = QString());
    // Reads the port, role, keypad mode and warnings again; runs every second.
    void refresh();

    // LinkObserver
    void acknowledged(int code, const QVector<quint16>& sent) override;
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                  int replyWords) override;
    void failed(const ExchangeFailure& failure) override;

    // "4 s", "2 min 5 s", "1 h 3 min": how long ago, for the lamp's text.
    static QString ageText(qint64 ms);

signals:
    void reconnectRequested();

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
    QPushButton* m_reconnect = nullptr;
    QString m_lostPort;
    QString m_lostText;
    QTimer* m_clock = nullptr;
    Line m_line = Line::Unknown;
    QElapsedTimer m_sinceGood; // invalid until the first good reply
};
