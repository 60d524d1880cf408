#pragma once
// The observers' tap on the exchange: every good reply and every failure is
// handed to each observer after the exchange has checked it.

#include "link/LinkObserver.h"

#include <QVector>

class LinkTap {
public:
    // Not owned; remove before deleting.
    void add(LinkObserver* observer) {
        if (observer && !m_observers.contains(observer)) m_observers.append(observer);
    }
    void remove(LinkObserver* observer) { m_observers.removeAll(observer); }

    // Each over a copy of the list (shared, not copied), so an observer may remove itself while told.
    void acknowledged(int code, const QVector<quint16>& sent) const {
        const QVector<LinkObserver*> all = m_observers;
        for (LinkObserver* o : all)
            o->acknowledged(code, sent);
    }
    void answered(int code, const QVector<quint16>& sent, const ObservedReply& reply, int replyWords) const {
        const QVector<LinkObserver*> all = m_observers;
        for (LinkObserver* o : all)
            o->answered(code, sent, reply, replyWords);
    }
    void failed(const ExchangeFailure& failure) const {
        const QVector<LinkObserver*> all = m_observers;
        for (LinkObserver* o : all)
            o->failed(failure);
    }

private:
    QVector<LinkObserver*> m_observers;
};
