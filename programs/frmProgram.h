#pragma once
// The program editor: a text of parameter lines built from the entry panel,
// typed, or taken from the command list; saved to ".Pro" files and run on the
// laser line by line.

#include "platform/ScreenHost.h"

#include <QString>
#include <QStringList>
#include <functional>

class CWButton;
class CWNumEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolBar;

class frmProgram : public ScreenBase {
    Q_OBJECT
public:
    explicit frmProgram(ScreenHost& host, QWidget* parent = nullptr);
    // Writes the command list back to templst.txt.
    ~frmProgram() override;

    void load() override;

    // The command list file: one quoted item per line. Reading refuses a damaged
    // file (false, with why); writing stores a double quote as an apostrophe, as
    // it would end the record.
    static bool ParseCommandList(const QByteArray& bytes, QStringList& items, QString* fault = nullptr);
    static QByteArray CommandListBytes(const QStringList& items);

    // Whether the main window offers a menu entry ("mnuTwinPulse"); all are
    // offered when unset.
    std::function<bool(const QString& menu)> menuOffered;
    // Opens the burst editor in this screen's place; set by the main window.
    std::function<void()> openBurstEditor;

    QString ProgramFileName;

    // The toolbar's keys: "new", "open", "save", "saveas", "go", "stop", "print".
    void toolbarClick(const QString& key);
    // Opens a program as Open does once its file is chosen (Open and the recent list).
    bool openFile(const QString& path);
    void cmdRun_Click();
    QCoro::Task<> runProgram();
    void cmdGet_Click();
    void cmdSave_Click();
    void cmddelete_Click();
    void lstCode_DblClick();
    void cmdburstpro_Click();

    QTextEdit* RichTextBox1;
    QLabel* Label3;
    // The one-line note shown when the editor opens with an unsaved draft.
    QLabel* lblDraft;
    QListWidget* lstCode;
    QLabel* Label4;
    QPushButton* cmdRun;
    QPushButton* cmdGet;
    QPushButton* cmdSave;
    QPushButton* cmddelete;
    QPushButton* cmdburstpro;
    QToolBar* Toolbar1;

    CWButton* CWQsw;
    CWButton* CWFreqSrc;
    CWButton* CWDioMode;
    CWButton* CWShut;
    CWButton* CWFPS;
    CWButton* CWDiode;
    CWButton* CWPIV;
    CWNumEdit* CWDioCur;
    CWNumEdit* CWDioPow;
    CWNumEdit* CWRepRate;
    CWNumEdit* CWQOff;
    CWNumEdit* CWEner;
    CWNumEdit* CWAttPow;
    CWNumEdit* CWPIVdel;
    CWNumEdit* CWPIVsep;
    CWNumEdit* CWPIVoff2;
    CWNumEdit* CWWait;
    CWNumEdit* CWPIV1ener;
    CWNumEdit* CWBurstCycle;
    QPushButton* cmdDioCur;
    QPushButton* cmdDioPow;
    QGroupBox* fraDioCur; // "Diode Current" / "Diode Power"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void append(const QString& text);
    QString commandListPath() const;
    void writeCommandList();
    void saveTo(const QString& path);
    // The unsaved text survives the editor: kept for the run and in a draft
    // file, dropped once it equals the text last opened, saved or made new.
    QString draftPath() const;
    void restoreDraft();
    void keepDraft();
    void textSaved();
    void print();
    bool offered(const char* menu) const;
    void disableFrame(const char* frame);
    QCoro::Task<> readOptions();

    QString m_dialogFile; // the file last chosen in this screen's dialogs
    bool m_listRead = false;
    // False while the list file on disk was refused and the operator has not changed the list.
    bool m_listKept = true;
    QString m_savedText;
    bool m_draftKept = false; // set once load() has restored any draft
    QTimer* m_draftTimer = nullptr;
};
