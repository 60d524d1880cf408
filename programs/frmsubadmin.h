#pragma once
// "Sub Setting": the sub-administrator's reduced service settings. The warning
// enables (word 252), the external input switches (low byte of word 238) and
// the FPS table. Writes of the enables and the inputs ask for an access code.

#include "platform/ScreenHost.h"

#include <array>

class CWButton;
class FpsTableFrame;
class QLabel;
class QPushButton;

class frmsubadmin : public ScreenBase {
    Q_OBJECT
public:
    explicit frmsubadmin(ScreenHost& host, QWidget* parent = nullptr);

    void load() override;

    void cmdGetErr_Click();
    void cmdSetErr_Click();
    void cmdRiseGet_Click();
    void cmdRiseSet_Click();

    // Error enable switches by bit: 0-7 and 12-15 (none for bits 8-11).
    std::array<CWButton*, 16> CWButtons{};
    std::array<CWButton*, 3> CWRise{};
    QPushButton* cmdGetErr;
    QPushButton* cmdSetErr;
    QPushButton* cmdRiseGet;
    QPushButton* cmdRiseSet;
    FpsTableFrame* fps;
    QLabel* lblNote;

    // The high byte of the word at 238 (option switches this screen does not
    // show), as last read.
    int OptionByte = 0;

private:
    QCoro::Task<> loadAsync();
    QCoro::Task<> getErrors();
    QCoro::Task<> setErrors();
    QCoro::Task<> getInputs();
    QCoro::Task<> setInputs();
    bool accessGranted();
    // Switches never read show no setting of the laser: Set reads them first and
    // sends nothing that time. False when nothing may be sent.
    QCoro::Task<bool> switchesKnown(bool* known, QCoro::Task<> (frmsubadmin::*get)(), QString message);

    bool m_errorsRead = false;
    bool m_optionsRead = false;
};
