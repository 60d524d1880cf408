#pragma once
// Shows which values on the open screens are out of date while the line fails.
// When an exchange fails, every screen that polls (has a running timer) has its
// values greyed, with the tooltip "not refreshed since HH:MM:SS" (the last good
// reply); the next good reply of that screen's own refresh brings them back.
// Which screen an exchange belongs to is told by the timer tick or the
// operator's input that started it; no screen changes and no exchange is added.

#include "link/LinkObserver.h"

#include <QObject>
#include <QPointer>
#include <QTime>

class ModComm;
class QMdiArea;
class QWidget;

class StaleValues : public QObject, public LinkObserver {
    Q_OBJECT
public:
    StaleValues(ModComm& comm, QMdiArea* area, QObject* parent = nullptr);
    ~StaleValues() override;

    // True when the widget is shown as stale (for a screen: some of its values are).
    static bool isStale(const QWidget* w);

    // LinkObserver
    void acknowledged(int code, const QVector<quint16>& sent) override;
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply,
                  int replyWords) override;
    void failed(const ExchangeFailure& failure) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* screenOf(QObject* o) const;
    void goodReply();
    void mark(QWidget* screen);
    static void clear(QWidget* screen);

    ModComm& m_comm;
    QPointer<QMdiArea> m_area;
    QPointer<QWidget> m_current; // the screen whose tick or input started the running exchange
    QTime m_lastGood;
};
