#pragma once
// The main window: menus, toolbar, the area the screens open in, the serial
// port, and the rules for opening and closing screens.

#include "platform/ScreenHost.h"
#include "platform/SharedState.h"
#include "shell/ScreenCatalog.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTimer;
class LineKeeper;
class LineStatusBar;
class RemoteControl;
class RoutingDialogs;
class Records;
class SerialPort;
class StaleValues;
class SimController;
class frmLogin;

class frm1Main : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    explicit frm1Main(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frm1Main() override;

    // The load of the window: no menus, no toolbar, only the login window.
    void start();
    // Shows the window with the size, place and maximised state it had when it
    // was last closed (maximised on the primary screen the first time, or when
    // that place is on no screen now); from then on they are remembered when it closes.
    void showInPlace();

    // ScreenHost
    ModComm& comm() override { return *m_comm; }
    Dialogs& dialogs() override { return m_dialogs; }
    QString user() const override { return m_user; }
    void goHome() override;
    void ShowStatusMonitor() override;
    QCoro::Task<> refreshStatusMonitor() override;
    QCoro::Task<bool> keypadon() override;
    QCoro::Task<bool> remotemode() override;
    QWidget* findScreen(const QString& name) const override;
    QString programFolder() const override;
    SharedState& shared() override { return m_shared; }
    void recordEvent(const QString& kind, const QString& text) override;
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // Every frame on the line goes to this file as well (service trace); empty: none.
    void setTraceFile(const QString& file) { m_traceFile = file; }
    // Wraps every port the login opens (soak runs watch the line through it).
    using PortWrapper = std::function<std::unique_ptr<SerialPort>(std::unique_ptr<SerialPort>)>;
    void setPortWrapper(PortWrapper wrap) { m_portWrapper = std::move(wrap); }

    void HideMainMenus();
    void CloseScreens();
    void ShowHome();
    // Opens a working screen by class name as the menus and buttons do.
    void openScreen(const QString& name);
    void showAbout();
    void openSoftwareManual();
    // The manual at the page of `section` (a heading of the manual; empty: its start).
    void openManual(const QString& section);
    // The program is asked to end from outside (a signal): a long operation is
    // stopped without asking, then the window closes as Exit closes it.
    void endOnRequest();

    // Records what the line carries and what happens into the database at
    // `path` ("" for the user's data folder), with the Records menu.
    void startRecords(const QString& path = QString());
    Records* records() const { return m_records.get(); }

    // Used by the login window.
    void setUser(const QString& role) { m_user = role; }
    // The name the user logged in with, for the event log.
    void setUserName(const QString& name) { m_userName = name; }
    // Replaces the port by the one the operator named and opens it; false when
    // the line could not be opened (the caller reports it).
    bool openPort(const QString& typed);
    void closePort();
    bool portOpen() const;
    // After a good login: the feature configuration, the toolbar, the home layout.
    void finishLogin();
    QCoro::Task<> finishLoginAsync();
    frmLogin* loginWindow() const;
    // The built-in simulated controller behind the port name "SIM".
    SimController& simulator();

    // Menus and toolbar by their names (objectName of the action).
    QAction* action(const QString& name) const;
    // Toolbar buttons numbered 1 to 18 as laid out (separators included).
    QAction* toolbarButton(int index) const;
    // The "Harmonic" button's list entries, 1 to 5, and the "Manual" button's entry.
    QAction* harmonicEntry(int index) const;
    QToolBar* toolbar() const { return m_toolbar; }
    QMdiArea* area() const { return m_mdi; }
    LineStatusBar* lineStatus() const { return m_lineStatus; }
    // Reopens the port when its device comes back after being pulled out.
    LineKeeper* lineKeeper() const { return m_keeper; }
    // The loopback command server for lab automation (off until turned on).
    RemoteControl& remoteControl() { return *m_remote; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void registerScreens();
    QAction* screenAction(QMenu* menu, const QString& text, const QString& name, const QString& screen);
    QWidget* placeScreen(const QString& name);
    void fillWindowList();
    // The login window in the middle of the area, or at its top left with the
    // area scrolling where the area is smaller than it.
    void centreLogin();
    // Scrolls the area so a screen just opened shows its own top left.
    void showTopOf(QWidget* frame);
    void closeWhenUnwound();
    // Closes a screen without asking (opening another, Exit): its closing
    // work runs now, and it goes once its work has ended.
    void closeForced(QMdiSubWindow* w);
    void retireScreen(QMdiSubWindow* w, bool now);
    void reap(bool now);
    // Exit: once the handler in flight and every box are done, the screens
    // close and their closing frames go out; then the port is closed.
    void exitWhenUnwound();
    void beginLeaving();
    bool readyToExit();
    QCoro::Task<bool> setKeypadLock(bool locked);
    // The menu's Dual and Remote entries: the lock as a handler of its own.
    QCoro::Task<> keypadMenu(bool locked);

    // Boxes go through it, so a remote line's messages become its reply.
    std::unique_ptr<RoutingDialogs> m_routing;
    Dialogs& m_dialogs;
    std::unique_ptr<ModComm> m_comm;
    std::unique_ptr<SimController> m_sim;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    LineStatusBar* m_lineStatus = nullptr;
    StaleValues* m_stale = nullptr;
    LineKeeper* m_keeper = nullptr;
    QMenu* m_optionMenu = nullptr;
    QVector<QAction*> m_windowList;
    QVector<QAction*> m_toolbarButtons; // index 0 unused
    QVector<QAction*> m_harmonicEntries; // index 0 unused
    ScreenCatalog m_screens;
    SharedState m_shared;
    QPointer<QWidget> m_login; // the login window while it is open
    QString m_user;
    QString m_programFolder;
    QString m_traceFile;
    PortWrapper m_portWrapper;
    std::unique_ptr<RemoteControl> m_remote; // goes before the link it uses (reset first)
    QString m_userName;
    QAction* m_recordsMenu = nullptr;
    bool m_loggedIn = false;
    QVector<QPointer<QMdiSubWindow>> m_retiring; // closed, deleted once their work has ended
    QTimer* m_reaper = nullptr;
    bool m_exiting = false;     // the program is on its way out
    bool m_screensClosed = false;
    bool m_exitReady = false;   // every closing frame has gone out
    bool m_keepPlace = false;   // the window's place is remembered when it closes
    std::unique_ptr<Records> m_records; // last: it leaves the exchange before the exchange goes
};

// The order in which screens are closed when another one opens. The status
// monitor is not in it: it stays for the whole run.
extern const char* const kClosedScreens[21];
