#pragma once
// The memory image screen: copies the controller's whole 2 KB parameter memory
// into a ".Mem" file and writes such a file back. A copy holds the program until
// it ends (no other exchange, timer or input meanwhile) while the window keeps
// painting its progress, and ends in a message saying what happened.

#include "platform/ScreenHost.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class Memoryaccess : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int MemoryWords = 1024;
    static constexpr int ImageDigits = 4 * MemoryWords;
    static constexpr int ReadBlocks = 69;  // 68 of 15 words, one of 4
    static constexpr int WriteBlocks = 74; // 73 of 14 words, one of 2

    explicit Memoryaccess(ScreenHost& host, QWidget* parent = nullptr);

    // "Read from Memory" and "Write to Memory".
    void Command1_Click();
    void Command2_Click();
    bool copying() const { return m_copying; }

    // The image text of a ".Mem" file (its last comma-separated field, quotes
    // dropped), or why the file cannot be written into the memory.
    struct Image {
        QString text;
        QString fault; // empty when the image can be written
    };
    static Image ParseImage(const QByteArray& content);

    QPushButton* Command1;
    QPushButton* Command2;
    QProgressBar* prgCopy;
    QPushButton* cmdStopCopy;
    QLabel* lblProgress;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads one data reply of n words and appends its digits to text; an empty
    // text on failure.
    QString GetmemValue(int n, const ReplyTable& t, const QString& text);
    void startCopy(int blocks, const QString& what);
    void showProgress(int done);
    void endCopy();
    // Both count the blocks done in `block`, so a stop can say where it was.
    QCoro::Task<> readToFile();
    QCoro::Task<> writeFromFile();
    QCoro::Task<bool> readImage(QString& image, int& block);
    QCoro::Task<bool> writeImage(QString image, int& block);
    void showStop(int done);

    bool m_copying = false;
    QElapsedTimer m_painted;
    QString m_fileName;
};
