#pragma once
// Parameter files: the present settings read from the controller into an
// editor and saved as a ".Par" file, or a saved file shown and applied to the
// laser through the parameter-line interpreter.

#include "platform/ScreenHost.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;
struct FileDialogOptions;

class frmSettings : public ScreenBase {
    Q_OBJECT
public:
    explicit frmSettings(ScreenHost& host, QWidget* parent = nullptr);

    // "open" or "save", set before load(); any other mode does nothing.
    QString mode;
    // The file last chosen in the main window's parameter-file dialog.
    QString fileName;
    // Whether the main window offers a menu entry; all are offered when unset.
    std::function<bool(const QString& menu)> menuOffered;

    void load() override;
    // Reads the present settings into the editor, through the link's queue.
    void LoadSetting();
    void cmdSave_Click();
    void cmdSet_Click();
    QCoro::Task<> runSettings();

    // The main window's dialog for parameter files.
    static FileDialogOptions ParameterFileDialog(bool save);

    QTextEdit* RichTextBox1;
    QLabel* lblq;
    QPushButton* cmdSet;
    QPushButton* cmdSave;
    QPushButton* cmdcancel;

private:
    void buildUi();
    QCoro::Task<> readSettings();
};
