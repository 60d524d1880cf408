#include "records/Records.h"

#include "link/ModComm.h"
#include "platform/AppInfo.h"
#include "platform/ElidedLabel.h"
#include "records/RecordStore.h"
#include "records/Recorder.h"
#include "records/frmEventLog.h"
#include "records/frmTrends.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

Records::Records(QMainWindow& window, ModComm& comm, Dialogs& dialogs, const QString& path)
    : QObject(nullptr), m_window(window), m_comm(comm), m_dialogs(dialogs),
      m_path(path.isEmpty() ? RecordStore::DefaultPath() : path) {
    m_store = new RecordStore(this);
    m_recorder = new Recorder(*m_store, this);
    m_store->open(m_path);
    m_comm.addObserver(m_recorder);
    AttachRecordsStatus(window, *m_recorder, *m_store);
    m_recorder->recordEvent(QStringLiteral("program"), QString::fromLatin1(kMainCaption) + QStringLiteral(" started"));
}

Records::~Records() {
    m_comm.removeObserver(m_recorder);
    m_recorder->recordEvent(QStringLiteral("program"), QString::fromLatin1(kMainCaption) + QStringLiteral(" ended"));
    m_store->close();
}

QAction* Records::addMenu(QMenuBar* bar, QMdiArea* area, QAction* before) {
    auto* menu = new QMenu(QStringLiteral("&Records"), bar);
    menu->setObjectName(QStringLiteral("mnuRecords_menu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuRecords"));
    QAction* trends = menu->addAction(QStringLiteral("&Trends"));
    trends->setObjectName(QStringLiteral("mnuTrends"));
    connect(trends, &QAction::triggered, this, [this, area] { openTrends(area); });
    QAction* log = menu->addAction(QStringLiteral("&Event Log"));
    log->setObjectName(QStringLiteral("mnuEventLog"));
    connect(log, &QAction::triggered, this, [this, area] { openEventLog(area); });
    if (before)
        bar->insertMenu(before, menu);
    else
        bar->addMenu(menu);
    return menu->menuAction();
}

QWidget* Records::place(QPointer<QWidget>& open, QWidget* made, QMdiArea* area) {
    open = made;
    if (!area) {
        made->setAttribute(Qt::WA_DeleteOnClose);
        made->show();
        return made;
    }
    // Movable and sizeable, unlike the screens: they are for looking at.
    const QSize wanted = made->size(); // the window's own size, before the frame takes it
    QMdiSubWindow* w = area->addSubWindow(made);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Its own size with the frame around it, as much of it as the area shows.
    const QMargins frame(4, 30, 4, 4);
    const QSize view = area->viewport()->size();
    w->resize(wanted.grownBy(frame).boundedTo(view));
    w->show();
    // Where the area placed it, moved in so that all of it shows.
    w->move(qBound(0, w->x(), qMax(0, view.width() - w->width())),
            qBound(0, w->y(), qMax(0, view.height() - w->height())));
    area->setActiveSubWindow(w);
    return made;
}

QWidget* Records::openTrends(QMdiArea* area) {
    m_store->flush(); // what is recorded so far shows at once
    if (m_trends) {
        if (auto* w = qobject_cast<QMdiSubWindow*>(m_trends->parentWidget())) {
            w->showNormal();
            if (area) area->setActiveSubWindow(w);
        }
        m_trends->raise();
        return m_trends;
    }
    return place(m_trends, new frmTrends(m_path, m_dialogs), area);
}

QWidget* Records::openEventLog(QMdiArea* area) {
    m_store->flush();
    if (m_eventLog) {
        if (auto* w = qobject_cast<QMdiSubWindow*>(m_eventLog->parentWidget())) {
            w->showNormal();
            if (area) area->setActiveSubWindow(w);
        }
        m_eventLog->raise();
        return m_eventLog;
    }
    return place(m_eventLog, new frmEventLog(m_path, m_dialogs), area);
}

void AttachRecordsStatus(QMainWindow& window, Recorder& recorder, RecordStore& store) {
    QStatusBar* bar = window.statusBar();
    // Elided, with the whole text as tooltip: a long notice never widens the window.
    auto* warning = new ElidedLabel(bar);
    warning->setObjectName(QStringLiteral("lblWarningNotice"));
    warning->setStyleSheet(QStringLiteral("QLabel { color: #c81e1e; font-weight: bold; }"));
    warning->hide();
    auto* notice = new ElidedLabel(bar);
    notice->setObjectName(QStringLiteral("lblRecordsNotice"));
    notice->setStyleSheet(QStringLiteral("QLabel { color: #a05a00; }"));
    notice->hide();
    bar->addPermanentWidget(warning);
    bar->addPermanentWidget(notice);
    QObject::connect(&recorder, &Recorder::warningsChanged, warning, [warning](const QStringList& active) {
        warning->setFullText(
            active.isEmpty() ? QString() : QStringLiteral("Warning: ") + active.join(QStringLiteral(", ")));
        warning->setVisible(!active.isEmpty());
    });
    // Noticed even while the program is behind other windows.
    QObject::connect(&recorder, &Recorder::warningRaised, &window, [&window] { QApplication::alert(&window); });
    auto showNotice = [notice](const QString& text) {
        notice->setFullText(text);
        notice->setVisible(!text.isEmpty());
    };
    QObject::connect(&store, &RecordStore::noticeChanged, notice, showNotice);
    showNotice(store.notice());
}
