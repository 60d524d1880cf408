/*
 * Gives the words of the stop-and-close question, and closes a screen whose long operation is
 * running. It asks the operator, requests a stop, then polls until the operation has ended before
 * closing.
 */
#include "platform/ScreenHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

QString StopAndCloseQuestion(bool program) {
    return program
               ? QCoreApplication::translate("ScreenBase",
                                             "An operation is still running. Stop it after the exchange in "
                                             "flight and close the program ?")
               : QCoreApplication::translate(
                     "ScreenBase", "An operation of this window is still running. Stop it after the "
                                   "exchange in flight and close the window ?");
}

void ScreenBase::askToStopAndClose() {
    if (property("lcStopping").toBool()) return; // asked already: it closes once stopped
    const MsgAnswer a = dialogs().message(StopAndCloseQuestion(false),
                                          QCoreApplication::translate("ScreenBase", kStopCaption),
                                          MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
    if (a != MsgAnswer::Yes) return;
    // The flag makes further close attempts return at once while the stop is pending.
    setProperty("lcStopping", true);
    comm().requestStop();
    // The operation ends as Stop ends it (its message, its record); then the
    // window closes, as asked.
    QPointer<ScreenBase> self(this);
    // The timer is a child of the screen and polls every 25 ms. It waits until no handler of this
    // screen is live and no dialog is open.
    auto* watch = new QTimer(this);
    watch->setInterval(25);
    QObject::connect(watch, &QTimer::timeout, this, [self, watch] {
        if (!self || self->comm().ownerLive(self) || self->dialogs().anyOpen()) return;
        watch->stop();
        watch->deleteLater();
        // The flag is cleared before closing, so a later close asks again. By then
        // runsLongOperation is false, so the close event is accepted.
        self->setProperty("lcStopping", QVariant());
        self->closeScreen();
    });
    watch->start();
}
