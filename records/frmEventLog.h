#pragma once
// The event log: what happened and who was logged in, newest first, with a
// filter by kind, a search box and export as CSV. It reads the records
// database only, so it works while the screens poll.

#include "records/RecordReader.h"

#include <QWidget>
#include <memory>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// A kind of event as the operator reads it; the stored word when it has no translation.
QString EventKindText(const QString& kind);

class frmEventLog : public QWidget {
    Q_OBJECT
public:
    frmEventLog(const QString& databasePath, Dialogs& dialogs, QWidget* parent = nullptr);

    // Reads the log again with the present filter.
    void refresh();
    // Writes the rows shown to a file; false (with a message) when it cannot.
    bool exportCsv(const QString& path);
    const QVector<StoredEvent>& shown() const { return m_events; }

    QComboBox* cboKind = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdEvents = nullptr;
    QPushButton* cmdExport = nullptr;
    QLabel* lblCount = nullptr;

private:
    void chooseExport();
    void fillKinds();

    Dialogs& m_dialogs;
    std::unique_ptr<RecordReader> m_reader;
    QString m_path;
    QVector<StoredEvent> m_events;
    QTimer* m_timer = nullptr;
    qint64 m_lastId = -1;
};
