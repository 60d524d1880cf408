#pragma once
// Phase matching: motor 0 turns the harmonic crystal while the operator watches
// the harmonic power. Shows the motor's index and the power, steps and moves
// the motor with the stepper family, and re-reads both after every move. The
// controller stays in motor-screen mode while the screen is open.

#include "motion/StepperFamily.h"
#include "platform/ScreenHost.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmPhase : public ScreenBase {
    Q_OBJECT
public:
    explicit frmPhase(ScreenHost& host, QWidget* parent = nullptr);
    ~frmPhase() override;

    void load() override;

    // Run as handlers of the screen.
    void PMRefresh();
    void UpdatePower();
    StepperFamily& family() { return m_family; }

    QLabel* Label1;
    QLineEdit* txtPower;
    QPushButton* cmdUpdPow;
    QLabel* Label2;
    QLineEdit* txtindex;
    QPushButton* cmdGet;
    QLabel* Label3;
    QLineEdit* txtMovPos;
    QPushButton* cmdGo;
    QLabel* Label4;
    QLineEdit* txtStePos;
    QLabel* Label10;
    QPushButton* cmdCW;
    QPushButton* cmdCCW;
    QLabel* Label8;
    QLabel* lblTime;
    QPushButton* cmdRefresh;
    QPushButton* cmdHome;
    QPushButton* cmdExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Once, on closing or when the main window deletes the screen.
    void leaveMotorScreenMode();
    void buildUi();
    QCoro::Task<> loadAsync();
    QCoro::Task<> refreshAsync();
    QCoro::Task<> updatePowerAsync();
    QCoro::Task<> showIndexAsync();
    QCoro::Task<> stepAsync(StepperFamily::Turn turn);
    QCoro::Task<> goAsync();

    StepperFamily m_family;
    bool m_loaded = false;
};
