#pragma once
// Home control panel: the laser's main states from the control status word, the
// operator's switches for pump diodes, Q-switch and shutter, the keypad lock and
// the controller reset. Refreshes once a second while open.

#include "platform/ScreenHost.h"

#include <optional>

class CWButton;
class QLabel;
class QPushButton;
class QTimer;

class frmControl : public ScreenBase {
    Q_OBJECT
public:
    explicit frmControl(ScreenHost& host, QWidget* parent = nullptr);
    ~frmControl() override;

    // Reads the status word into the switches and starts Timer1. The main window
    // calls it right after creating the window.
    void load() override;
    // Gives the diode screen's current controls the state of the diode switch
    // (for a diode screen opened after this panel).
    void syncDiodeControls();
    // One refresh from the status word (the access switch is left alone).
    void ControlRefresh();
    // The timer's refresh, awaiting its reply.
    QCoro::Task<> loadAsync();
    QCoro::Task<> refreshTick();
    QCoro::Task<> diodeClicked();
    QCoro::Task<> qswitchClicked();
    QCoro::Task<> shutterClicked();
    void showStatus(int status);

    CWButton* CWPower = nullptr;  // laser enable lamp
    CWButton* CWDiode = nullptr;  // pump diodes
    CWButton* CWQsw = nullptr;    // Q-switch
    CWButton* CWShut = nullptr;   // shutter: on = open
    CWButton* CWAccess = nullptr; // on = remote mode (keypad locked)
    QPushButton* commandreset = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    void CWDiode_Click();
    void CWQsw_Click();
    void CWShut_Click();
    void CWAccess_Click();
    void commandreset_Click();
    QCoro::Task<> accessClicked();
    QCoro::Task<> resetAsync();
    // The current slider and set-current entry of the diode panel follow the diodes.
    void setDiodeControlsEnabled(bool enabled);

    // True while an operator's action runs (confirmation box included), so a
    // refresh tick cannot move the switch the operator is answering about.
    bool m_acting = false;
};
