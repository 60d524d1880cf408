#pragma once
// "Set Table": the service screen of the motion hardware and of a few settings
// kept in controller memory. Manual stepping through the stepper family; step
// rates and directions, phase-matching limits, the X, Y and beam-separation
// position tables, the availability switches, the FPS and gate delays, the
// shutter current limit, the harmonic power and the FPS table. Every value is
// read on request; a byte this screen does not own goes back as read.

#include "motion/StepperFamily.h"
#include "platform/ScreenHost.h"

#include <array>
#include <optional>

class CWButton;
class FpsTableFrame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmmotor : public ScreenBase {
    Q_OBJECT
public:
    explicit frmmotor(ScreenHost& host, QWidget* parent = nullptr);
    ~frmmotor() override;

    void load() override;
    StepperFamily& family() { return m_family; }

    // Stepper Motor
    std::array<QRadioButton*, 5> Option{}; // Option0 .. Option4
    std::array<QCheckBox*, 5> Check{};     // Check0 .. Check4
    std::array<QLineEdit*, 5> rate{};      // txtPMrate, txtBeamrate, txtXrate, txtYrate, txtPArate
    QLabel* Label11;
    QLabel* Label17;
    QPushButton* cmdsetrate;
    QPushButton* cmdgetrate;
    QLineEdit* txtindex;
    QPushButton* cmdGetindx;
    QLineEdit* txtCPindex;
    QPushButton* cmdsetindx;
    QLineEdit* txtMovPos;
    QPushButton* cmdgo;
    QLineEdit* txtStePos;
    QPushButton* cmdCW;
    QPushButton* cmdCCW;
    // Ph. Match
    QLineEdit* txtPMhi;
    QLineEdit* txtPMlo;
    QPushButton* cmdPMsetlmt;
    QPushButton* cmdPMgetlmt;
    // Position tables: X, Y, beam separation
    QComboBox* txtXpos;
    QComboBox* txtYpos;
    QComboBox* txtBeampos;
    QLineEdit* txtXind;
    QLineEdit* txtYind;
    QLineEdit* txtBeamind;
    QPushButton* cmdXset;
    QPushButton* cmdYset;
    QPushButton* cmdBeamset;
    QPushButton* cmdXget;
    QPushButton* cmdYget;
    QPushButton* cmdBeamget;
    // Power
    QLabel* Label15;
    QLineEdit* txtPower;
    QPushButton* cmdUpdPow;
    // Availability
    std::array<CWButton*, 10> CWButtons{}; // CWButton_0 .. CWButton_9
    QPushButton* cmdSeten;
    QPushButton* cmdGeten;
    // Delays and the shutter current limit
    QLabel* Label27;
    QLineEdit* txtFPSdel;
    QPushButton* cmdFPSdelset;
    QPushButton* cmdFPSdelget;
    QLabel* Label26;
    QLineEdit* txtdelcomp;
    QPushButton* cmddelcompset;
    QPushButton* cmddelcompget;
    QLabel* Label3;
    QLineEdit* txtshutON;
    QPushButton* cmdShutcurset;
    QPushButton* cmdShutcurget;
    // FPS Table
    FpsTableFrame* fps;

    // Handlers, by control: each runs through the link's queue.
    void Option_Click(int motor);
    void cmdgetrate_Click();
    void cmdsetrate_Click();
    void cmdPMgetlmt_Click();
    void cmdPMsetlmt_Click();
    void tableGet(int table); // 0 X, 1 Y, 2 beam separation
    void tableSet(int table);
    void cmdUpdPow_Click();
    void cmdGeten_Click();
    void cmdSeten_Click();
    void cmdFPSdelget_Click();
    void cmdFPSdelset_Click();
    void cmddelcompget_Click();
    void cmddelcompset_Click();
    void cmdShutcurget_Click();
    void cmdShutcurset_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Once, on closing or when the main window deletes the screen.
    void leaveMotorScreenMode();
    void buildUi();
    void connectControls();
    void warn(const QString& text);
    // Reads the word, then writes it back with its high byte replaced by the typed value.
    QCoro::Task<> writeHighByte(int address, QString text, QString subject, QString refusal);
    // The handlers behind the slots above.
    QCoro::Task<> loadAsync();
    QCoro::Task<> optionAsync(int motor);
    QCoro::Task<> showIndexAsync();
    QCoro::Task<> setIndexAsync();
    QCoro::Task<> goAsync();
    QCoro::Task<> stepAsync(StepperFamily::Turn turn);
    QCoro::Task<> cmdgetrateAsync();
    QCoro::Task<> cmdsetrateAsync();
    QCoro::Task<> cmdPMgetlmtAsync();
    QCoro::Task<> cmdPMsetlmtAsync();
    QCoro::Task<> tableGetAsync(int table);
    QCoro::Task<> tableSetAsync(int table);
    QCoro::Task<> cmdUpdPowAsync();
    QCoro::Task<> cmdGetenAsync();
    QCoro::Task<> cmdSetenAsync();
    QCoro::Task<> cmdFPSdelgetAsync();
    QCoro::Task<> cmddelcompgetAsync();
    QCoro::Task<> cmdShutcurgetAsync();
    QCoro::Task<> cmdShutcursetAsync();

    StepperFamily m_family;
    QButtonGroup* m_options;
    bool m_loaded = false;
    // The availability switches show the controller's bytes (both reads succeeded).
    bool m_availabilityRead = false;
};
