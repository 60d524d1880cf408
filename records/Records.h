#pragma once
// The records of a running program in one piece: the database, the recorder
// at the exchange's tap, the notices in the main window's status bar, and the
// menu that opens the Trends and Event Log windows.

#include <QObject>
#include <QPointer>
#include <QString>

class Dialogs;
class ModComm;
class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QWidget;
class RecordStore;
class Recorder;

class Records : public QObject {
    Q_OBJECT
public:
    // Opens the database at `path` ("" for the user's data folder) and starts
    // recording what `comm` carries. The window gets its status-bar notices.
    Records(QMainWindow& window, ModComm& comm, Dialogs& dialogs, const QString& path = QString());
    ~Records() override;

    RecordStore& store() const { return *m_store; }
    Recorder& recorder() const { return *m_recorder; }
    QString path() const { return m_path; }

    // "&Records" with "&Trends", "&Event Log" and "&Compact Records...", placed before `before` (or last).
    QAction* addMenu(QMenuBar* bar, QMdiArea* area, QAction* before = nullptr);
    // Opens (or brings forward) a window in the area, or as a window of its own
    // when there is no area.
    QWidget* openTrends(QMdiArea* area);
    QWidget* openEventLog(QMdiArea* area);

private:
    // "Compact Records...": asks, then compacts in the background.
    void askCompact();
    QWidget* place(QPointer<QWidget>& open, QWidget* made, QMdiArea* area);

    QMainWindow& m_window;
    ModComm& m_comm;
    Dialogs& m_dialogs;
    QString m_path;
    RecordStore* m_store = nullptr;
    Recorder* m_recorder = nullptr;
    QPointer<QWidget> m_trends;
    QPointer<QWidget> m_eventLog;
};

// The status bar's notices: the warnings raised and not yet cleared, named,
// with the desktop's attention request as each is raised; and why recording
// is paused or off. Permanent widgets, beside whatever else the bar shows.
void AttachRecordsStatus(QMainWindow& window, Recorder& recorder, RecordStore& store);
