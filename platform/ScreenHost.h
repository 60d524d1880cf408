#pragma once
// What a screen may ask of the main window. Screens never include the main
// window's class; they get this interface when they are created.

#include "link/Dialogs.h"
#include "link/ModComm.h"
#include "platform/SharedState.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

// Layout values are in twips: 15 twips are one pixel at 96 dpi.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    virtual ModComm& comm() = 0;
    virtual Dialogs& dialogs() = 0;
    // The role of the logged-in user: "admin", "subadmin" or "user".
    virtual QString user() const = 0;
    // CloseScreens, then the home layout (the "HOME" buttons of the screens).
    virtual void goHome() = 0;
    // The home layout alone, other screens left open: a screen that hides itself
    // behind it stays loaded and its timers keep polling.
    virtual void ShowHome() { goHome(); }
    virtual void ShowStatusMonitor() = 0;
    // Keypad unlock / lock (command 3), awaited inside a handler; true when acknowledged.
    virtual QCoro::Task<bool> keypadon() = 0;
    virtual QCoro::Task<bool> remotemode() = 0;
    // An open screen by its class name ("frmDiode"), or nullptr.
    virtual QWidget* findScreen(const QString& name) const = 0;
    // The folder of the program's own files (credentials, lists, histories).
    virtual QString programFolder() const = 0;
    // State several screens share (the temperature table, the wavelength flag).
    virtual SharedState& shared() = 0;
    // An entry in the event log (kind such as "program", "memory", "login"),
    // stamped with the time and the logged-in user. Nothing when no log is kept.
    virtual void recordEvent(const QString& /*kind*/, const QString& /*text*/) {}
    // One refresh of the status monitor for a long operation that holds the link
    // (a motor wait), so its warnings keep showing meanwhile. Nothing when none is open.
    virtual QCoro::Task<> refreshStatusMonitor() { co_return; }
};

// Common ground of the working screens: the host, and timers that skip a tick
// while another exchange (or its message box) holds the link.
class ScreenBase : public QWidget {
public:
    explicit ScreenBase(ScreenHost& host, QWidget* parent = nullptr) : QWidget(parent), m_host(host) {}

    // Reads what the screen shows from the controller; called once, right
    // after the main window has placed the screen.
    virtual void load() {}

    ScreenHost& host() const { return m_host; }
    ModComm& comm() const { return m_host.comm(); }
    Dialogs& dialogs() const { return m_host.dialogs(); }

    // The "HOME" buttons: the screen is hidden, not closed; it stays loaded and
    // its timers keep polling until opening another screen closes it.
    void hideForHome() {
        QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
        frame->hide();
        m_host.ShowHome();
    }
    // The "Close" buttons: the screen goes with the sub-window that holds it.
    void closeScreen() {
        QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
        frame->close();
    }

    // Runs a handler of this screen through the link's queue: now when the
    // link is free, else after those before it. It ends at its next await
    // once the screen has closed.
    template <class S, class... P, class... A> void handle(QCoro::Task<> (S::*fn)(P...), A... args) {
        S* self = static_cast<S*>(this);
        comm().run(this, [self, fn, args...] { return (self->*fn)(args...); });
    }

protected:
    // True when a timer tick may exchange now: no exchange, no box of one, no
    // handler running or waiting, and no long operation (a motor wait)
    // holding the link.
    // A timer's tick that finds the link busy is not lost: it comes again,
    // once, when the link is free (while its timer still runs).
    bool linkFree() const {
        if (!comm().busy() && !comm().held() && !comm().closing() && !comm().operatorWaiting()) return true;
        if (auto* timer = qobject_cast<QTimer*>(sender()); timer && !comm().closing()) {
            QPointer<QTimer> t(timer);
            comm().whenFree(timer, [t] {
                if (t && t->isActive()) QMetaObject::invokeMethod(t, "timeout");
            });
        }
        return false;
    }

    bool event(QEvent* e) override {
        // Closed while its own long operation runs (a program, a burst table,
        // a copy): the operator is asked whether to stop it first.
        if (e->type() == QEvent::Close && runsLongOperation() && !property("lcForced").toBool()) {
            e->ignore();
            askToStopAndClose();
            return true;
        }
        const bool r = QWidget::event(e);
        // Marked once closed, so a handler of this screen still waiting ends there.
        if (e->type() == QEvent::Close && e->isAccepted()) setProperty("lcClosed", true);
        if (e->type() == QEvent::Show) setProperty("lcClosed", QVariant());
        return r;
    }

public:
    // True while a long operation of this screen runs: one of its handlers is
    // live and the link is stoppable.
    bool runsLongOperation() const { return comm().stoppable() && comm().ownerLive(this); }

private:
    void askToStopAndClose();
    ScreenHost& m_host;
};

// Words of the question asked when a window (or the program) is closed during
// a long operation.
QString StopAndCloseQuestion(bool program);
inline const char* const kStopCaption = QT_TRANSLATE_NOOP("ScreenBase", "Stop ?");
