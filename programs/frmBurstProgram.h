#pragma once
// The burst editor: a table of up to 20 entries (rate, off time, delay,
// pulses, energy) edited in a grid, read back from the controller, kept in
// ".Bst" files and sent with the number of cycles.

#include "platform/ScreenHost.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

class frmBurstProgram : public ScreenBase {
    Q_OBJECT
public:
    explicit frmBurstProgram(ScreenHost& host, QWidget* parent = nullptr);

    void load() override;

    int CurrentEntry = 1;
    QString BurstFileName;

    void toolbarClick(const QString& key);
    void cmdNext_Click();
    void cmdgetcurval_Click();
    void cmdSet_Click();
    void MSFlexGrid1_DblClick();
    // Sends the table and the cycle count; `fromToolbar` picks the failure text.
    QCoro::Task<> Startsend(bool fromToolbar);

    // Loads a ".Bst" file into the grid; false (with a message) when it is damaged.
    bool loadFile(const QString& path);
    // Open once the file is chosen (Open and the recent list): the table, its name, the list.
    bool openFile(const QString& path);
    bool saveFile(const QString& path);

    QTableWidget* MSFlexGrid1;
    QLineEdit* txtNumber;
    QLineEdit* txtfreq;
    QLineEdit* txtOff;
    QLineEdit* txtdelay;
    QLineEdit* txtPulse;
    QLineEdit* txtenergy;
    QPushButton* cmdNext;
    QPushButton* cmdgetcurval;
    QLineEdit* txtnocyc;
    QPushButton* cmdSet;
    QToolBar* Toolbar1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // Reads the controller's table back into the grid.
    QCoro::Task<> readTable();
    void newTable();
    void setCell(int row, int col, const QString& text);
    QString cell(int row, int col) const;
    void showEntry(int row);
    void print();

    QLineEdit* m_boxes[6] = {};
    QString m_dialogFile;
    bool m_filling = false;
};
