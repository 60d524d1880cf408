#pragma once
// Set-up screen 3: the texts of the controller's own display, the error enable
// word, the input and option switches, and three tables (PIV table, crystal
// position hours, beam separation position hours), all read and written
// directly in the controller's parameter memory.

#include "platform/ScreenHost.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

class CWButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class frmInfo : public ScreenBase {
    Q_OBJECT
public:
    explicit frmInfo(ScreenHost& host, QWidget* parent = nullptr);
    ~frmInfo() override;

    void load() override;

    // Reads n words of text from address; an empty text when a read fails.
    QCoro::Task<QString> getinfo(int address, int words);
    // Writes the text padded with spaces to bytes characters; false (with a
    // message) when it stopped.
    QCoro::Task<bool> sendinfo(QString text, int address, int bytes);
    // Reads the chosen table, through the link's queue.
    void GetTable();

    // Elements of the switch arrays CWButton, CWRise and CWOptions by bit;
    // nullptr where the array has none.
    CWButton* errSwitch(int bit) const { return m_err.value(bit); }
    CWButton* riseSwitch(int bit) const { return m_rise.value(bit); }
    CWButton* optionSwitch(int bit) const { return m_options.value(bit); }
    int CurrentRow() const { return m_currentRow; }

    QPlainTextEdit* Text1;
    QPlainTextEdit* Text2;
    QPlainTextEdit* Text3;
    QPlainTextEdit* Text4;
    QPushButton* cmdGetinfo;
    QPushButton* cmdSend;
    QGroupBox* fraErr;
    QPushButton* cmdGetErr;
    QPushButton* cmdSetErr;
    QGroupBox* fraRise;
    QPushButton* cmdRiseGet;
    QPushButton* cmdRiseSet;
    QTableWidget* MSFlexGrid1;
    QPushButton* Option1;
    QPushButton* Option2;
    QPushButton* Option3;
    QLineEdit* txtNumber;
    QLineEdit* txtPIV;
    QLabel* Label7;
    QPushButton* cmdNext;
    QPushButton* cmdPIVget;
    QPushButton* cmdPIVset;

private:
    void buildUi();
    void connectControls();
    // The bytes of a text, or nothing when a read failed.
    QCoro::Task<std::optional<QByteArray>> readText(int address, int words);
    QCoro::Task<bool> sendBytes(QByteArray bytes, int address);
    // Text i as Send would write it, before its padding: the one count of the
    // box, its limit and the Send check.
    QByteArray textBytes(int i) const;
    // Keeps text i within its field and shows how much of it is used.
    void limitText(int i);
    void chooseTable(int option);
    // The handlers: each awaits its exchanges in turn.
    QCoro::Task<> loadAsync();
    QCoro::Task<> getTexts();
    QCoro::Task<> sendTexts();
    QCoro::Task<> getErrors();
    QCoro::Task<> setErrors();
    QCoro::Task<> getSwitches();
    QCoro::Task<> setSwitches();
    QCoro::Task<> readTable();
    QCoro::Task<> writeTable();
    void cmdNext_Click();
    void txtPIV_Change();
    void grid_DblClick();

    QVector<CWButton*> m_err = QVector<CWButton*>(16, nullptr);
    QVector<CWButton*> m_rise = QVector<CWButton*>(8, nullptr);
    QVector<CWButton*> m_options = QVector<CWButton*>(8, nullptr);
    int m_currentRow = 1;
    int m_option = 0; // 0: no table chosen
    // Set writes every entry: only a table read whole may be written back.
    bool m_tableRead = false;
    // Each text as read (nothing until a read succeeded), and as its box showed it then.
    std::optional<QByteArray> m_textRead[4];
    QString m_textShown[4];
    QPlainTextEdit* m_boxes[4] = {};
    QLabel* m_counts[4] = {};
};
