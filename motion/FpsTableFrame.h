#pragma once
// The frame "FPS Table" of the motor set-up and sub-administrator screens: the
// eight first-pulse-suppression frequencies, which of them operators are
// offered, and the ten parameter bytes of the selected frequency's set. The
// controller keeps everything: the selection at 1028, set n at
// 1032 + 12 (n - 1), the offered frequencies in the low byte at 1144 and the
// working set behind commands 88 and 89.

#include <QGroupBox>
#include <QVector>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ScreenBase;

class FpsTableFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit FpsTableFrame(ScreenBase& screen, QWidget* parent = nullptr);

    // Loads the stored set of the frequency last clicked into the boxes and
    // into the controller's working set.
    QCoro::Task<> FrequencySelect();

    // The handlers, by control: each runs through the link's queue, owned by
    // the screen the frame sits on.
    void Frequency_Click(int n); // n = 1..8
    void cmdgetFPS_Click();
    void cmdsend_Click();
    void CmdFreqGet_Click();
    void CmdFreqSet_Click();
    // The same, awaited inside a handler of the screen (its loading).
    QCoro::Task<> cmdgetFPSAsync();
    QCoro::Task<> CmdFreqGetAsync();

    int lastClicked() const { return m_frequency; }

    std::array<QPushButton*, 8> Frequency{}; // Frequency1 .. Frequency8
    std::array<QCheckBox*, 8> CheckFreq{};   // CheckFreq_0 .. CheckFreq_7
    QPushButton* CmdFreqSet;
    QPushButton* CmdFreqGet;
    QLabel* Label16;
    std::array<QLineEdit*, 10> Text9{}; // Text9_0 .. Text9_9
    QPushButton* cmdsend;
    QPushButton* cmdgetFPS;

private:
    void showWords(const QVector<qint64>& words);
    // The five words of the boxes; empty, after a message, when a box does not hold a byte.
    std::optional<QVector<qint64>> boxWords();
    QCoro::Task<> frequencyAsync(int n);
    QCoro::Task<> cmdsendAsync();
    QCoro::Task<> CmdFreqSetAsync();
    // Runs fn as a handler of the screen.
    void run(QCoro::Task<> (FpsTableFrame::*fn)());

    ScreenBase& m_screen;
    QButtonGroup* m_group;
    int m_frequency = 0;
    // The offer boxes show the controller's byte (its read succeeded).
    bool m_offeredRead = false;
};
