/*
 * Sets up recording in the main window and gives the operator access to it. The constructor
 * creates the store and recorder, opens the file, registers the recorder as an exchange observer,
 * attaches the status bar parts and logs the program's start. The destructor undoes this in
 * reverse order. addMenu adds the Records menu. Its entries open one trends window and one event
 * log window, each reused while it exists, and ask to compact the file. AttachRecordsStatus keeps
 * the status bar's warning, notice and compaction widgets in step with the signals of the recorder
 * and the store.
 */
#include "records/Records.h"

#include "link/AppInfo.h"
#include "link/Dialogs.h"
#include "link/ModComm.h"
#include "platform/Accessible.h"
#include "platform/ElidedLabel.h"
#include "platform/EventTexts.h"
#include "platform/PanelTheme.h"
#include "records/RecordStore.h"
#include "records/Recorder.h"
#include "records/SeriesTable.h"
#include "records/frmEventLog.h"
#include "records/frmTrends.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

// An empty path falls back to the store's default file.
Records::Records(QMainWindow& window, ModComm& comm, Dialogs& dialogs, const QString& path)
    : QObject(nullptr), m_window(window), m_comm(comm), m_dialogs(dialogs),
      m_path(path.isEmpty() ? RecordStore::DefaultPath() : path) {
    // The store comes first because the recorder keeps a reference to it. The recorder is attached
    // to the exchanges only after the file is opened.
    m_store = new RecordStore(this);
    m_recorder = new Recorder(*m_store, this);
    m_store->open(m_path);
    m_comm.addObserver(m_recorder);
    AttachRecordsStatus(window, *m_recorder, *m_store);
    m_recorder->recordEvent(QStringLiteral("program"), EventTexts::Text(EventTexts::ProgramStarted,
                                                                        {QString::fromLatin1(kMainCaption)}));
}

Records::~Records() {
    // Detached first, so that no exchange is recorded after the end event. That event is still
    // written before the store closes.
    m_comm.removeObserver(m_recorder);
    m_recorder->recordEvent(QStringLiteral("program"),
                            EventTexts::Text(EventTexts::ProgramEnded, {QString::fromLatin1(kMainCaption)}));
    m_store->close();
}

QAction* Records::addMenu(QMenuBar* bar, QMdiArea* area, QAction* before) {
    // Alt+R is the main menu's Program: this menu is Alt+E.
    auto* menu = new QMenu(tr("R&ecords"), bar);
    menu->setObjectName(QStringLiteral("mnuRecords_menu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuRecords"));
    QAction* trends = menu->addAction(tr("&Trends"));
    trends->setObjectName(QStringLiteral("mnuTrends"));
    connect(trends, &QAction::triggered, this, [this, area] { openTrends(area); });
    QAction* log = menu->addAction(tr("&Event Log"));
    log->setObjectName(QStringLiteral("mnuEventLog"));
    connect(log, &QAction::triggered, this, [this, area] { openEventLog(area); });
    menu->addSeparator();
    QAction* compact = menu->addAction(tr("&Compact Records..."));
    compact->setObjectName(QStringLiteral("mnuCompactRecords"));
    connect(compact, &QAction::triggered, this, &Records::askCompact);
    // Whether compaction is allowed is worked out again each time the menu opens: open, and not
    // already compacting.
    connect(menu, &QMenu::aboutToShow, compact,
            [this, compact] { compact->setEnabled(m_store->isOpen() && !m_store->compacting()); });
    // With no menu to go before, the menu is appended at the end of the bar.
    if (before)
        bar->insertMenu(before, menu);
    else
        bar->addMenu(menu);
    return menu->menuAction();
}

void Records::askCompact() {
    if (!m_store->isOpen() || m_store->compacting()) return;
    const qint64 size = QFileInfo(m_path).size();
    // Rounds to whole megabytes: 5242880 bytes shows as "5".
    auto mb = [](qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 0); };
    // A disk without the room is said at once, not after the operator agreed.
    QString refused;
    const qint64 free = m_store->freeSpace();
    // A negative free space means it is unknown, and that does not block the question. When the
    // room is short, compact is called so the store supplies the text shown in the warning.
    if (free >= 0 && free < RecordStore::CompactNeeds(size)) {
        m_store->compact(&refused);
        m_dialogs.message(refused, tr("Compact Records"), MsgIcon::Warning);
        return;
    }
    const QString why =
        m_store->cannotShrink()
            ? tr("The records file %1 (%2 MB) was made by an older version: it keeps the room of "
                 "deleted records instead of giving it back to the disk.\n\n")
            : tr("The records file %1 is %2 MB.\n\n");
    const QString text =
        why.arg(QDir::toNativeSeparators(m_path), mb(size)) +
        tr("Compacting writes it anew in the background (about a minute a gigabyte); while it runs it "
           "needs twice the file's size free on its disk, %1 MB (%2 MB are free). Recording goes on "
           "meanwhile. Compact it now?")
            .arg(mb(RecordStore::CompactNeeds(size)), free >= 0 ? mb(free) : tr("unknown"));
    // Any answer but Yes cancels.
    if (m_dialogs.message(text, tr("Compact Records"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    // A refusal with no text shows nothing here.
    if (!m_store->compact(&refused) && !refused.isEmpty())
        m_dialogs.message(refused, tr("Compact Records"), MsgIcon::Warning);
}

QWidget* Records::place(QPointer<QWidget>& open, QWidget* made, QMdiArea* area) {
    // The caller's QPointer turns null once the widget is deleted on close, so the next open
    // builds a new window.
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
    // Flushing first also writes out data already held when an open window is only brought
    // forward.
    m_store->flush(); // what is recorded so far shows at once
    if (m_trends) {
        // Only an MDI window has a subwindow to restore from minimised. A top-level one is just
        // raised.
        if (auto* w = qobject_cast<QMdiSubWindow*>(m_trends->parentWidget())) {
            w->showNormal();
            if (area) area->setActiveSubWindow(w);
        }
        m_trends->raise();
        return m_trends;
    }
    // The window gets the file's path, not the store.
    return place(m_trends, new frmTrends(m_path, m_dialogs), area);
}

QWidget* Records::openEventLog(QMdiArea* area) {
    // Same reuse as openTrends: one event log at a time.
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
    theme::setStyle(warning, QStringLiteral("QLabel { color: @alarmText; font-weight: bold; }"));
    accessible::setReadoutName(warning, QCoreApplication::translate("Records", "Warnings"));
    warning->hide();
    auto* notice = new ElidedLabel(bar);
    notice->setObjectName(QStringLiteral("lblRecordsNotice"));
    theme::setStyle(notice, QStringLiteral("QLabel { color: @noticeText; }"));
    accessible::setReadoutName(notice, QCoreApplication::translate("Records", "Recording"));
    notice->hide();
    bar->addPermanentWidget(warning);
    bar->addPermanentWidget(notice);
    // Active warnings are shown by their display texts. The label hides when none are left.
    QObject::connect(&recorder, &Recorder::warningsChanged, warning, [warning](const QStringList& active) {
        QStringList names;
        for (const QString& a : active)
            names << WatchedBitText(a);
        warning->setFullText(active.isEmpty() ? QString()
                                              : QCoreApplication::translate("Records", "Warning: ") +
                                                    names.join(QStringLiteral(", ")));
        warning->setVisible(!active.isEmpty());
    });
    // Noticed even while the program is behind other windows.
    QObject::connect(&recorder, &Recorder::warningRaised, &window, [&window] { QApplication::alert(&window); });
    auto showNotice = [notice](const QString& text) {
        notice->setFullText(text);
        notice->setVisible(!text.isEmpty());
    };
    QObject::connect(&store, &RecordStore::noticeChanged, notice, showNotice);
    // Shows whatever notice the store already has, since the signal only reports later changes.
    showNotice(store.notice());

    // A file that cannot shrink, and its compaction while it runs.
    auto* compact = new QLabel(bar);
    compact->setObjectName(QStringLiteral("lblRecordsCompact"));
    accessible::setReadoutName(compact, QCoreApplication::translate("Records", "Records file"));
    auto* busy = new QProgressBar(bar);
    busy->setObjectName(QStringLiteral("prgRecordsCompact"));
    busy->setRange(0, 0); // SQLite does not say how far it is
    busy->setMaximumWidth(80);
    busy->setMaximumHeight(14);
    busy->setTextVisible(false);
    busy->setAccessibleName(QCoreApplication::translate("Records", "Compacting records"));
    busy->hide();
    bar->addPermanentWidget(compact);
    bar->addPermanentWidget(busy);
    // The timer belongs to the label. The elapsed timer is not a QObject, so it is deleted when
    // the label is destroyed.
    auto* tick = new QTimer(compact);
    tick->setInterval(1000);
    auto* since = new QElapsedTimer;
    QObject::connect(compact, &QObject::destroyed, [since] { delete since; });
    // While compacting, the text counts whole seconds since the start; otherwise it warns about a
    // file that cannot shrink. The ticking stops as soon as compaction is over.
    auto show = [compact, busy, tick, since, &store] {
        if (store.compacting()) {
            compact->setText(QCoreApplication::translate("Records", "Compacting records: %1 s")
                                 .arg(since->elapsed() / 1000));
            compact->setToolTip(QString());
        } else if (store.cannotShrink()) {
            compact->setText(QCoreApplication::translate("Records", "Records file cannot shrink"));
            compact->setToolTip(
                QCoreApplication::translate("Records", "Made by an older version: Records > Compact "
                                                       "Records... converts it once, in the background."));
        }
        compact->setVisible(store.compacting() || store.cannotShrink());
        busy->setVisible(store.compacting());
        if (!store.compacting()) tick->stop();
    };
    QObject::connect(tick, &QTimer::timeout, compact, show);
    // The elapsed time is restarted at each start, before the text is first drawn.
    QObject::connect(&store, &RecordStore::compactingChanged, compact, [show, tick, since](bool running) {
        if (running) {
            since->start();
            tick->start();
        }
        show();
    });
    QObject::connect(&store, &RecordStore::cannotShrinkChanged, compact, show);
    // The store's report of the finished compaction stays in the status bar for 15 seconds.
    QObject::connect(&store, &RecordStore::compacted, bar,
                     [bar](const QString& text) { bar->showMessage(text, 15000); });
    show();
}
