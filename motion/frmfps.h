#pragma once
// "FPS": the operator's choice among the first-pulse-suppression frequencies
// the controller offers. Clicking a frequency stores it as the selection and
// makes its stored set the controller's working set.

#include "platform/ScreenHost.h"

#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;

class frmfps : public ScreenBase {
    Q_OBJECT
public:
    explicit frmfps(ScreenHost& host, QWidget* parent = nullptr);

    void load() override;

    void CmdFreqGet_Click();
    void Frequency_Click(int index); // 0..7: frequency index + 1

    QLabel* Label1;
    std::array<QPushButton*, 8> Frequency{}; // Frequency_0 .. Frequency_7
    QPushButton* CmdFreqGet;
    QPushButton* cmdHome;
    QPushButton* cmdExit;

private:
    QCoro::Task<> loadAsync();
    QCoro::Task<> getAsync();
    QCoro::Task<> frequencyAsync(int index);

    QButtonGroup* m_group;
};
