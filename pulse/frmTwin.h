#pragma once
// Twin pulse: the mode switch, first-pulse delay, pulse separation, the two
// Q-switch off times and how the pulse energy is shared between the pulses.
// Everything is re-read on opening, every 20 s and on "Refresh Screen".

#include "platform/ScreenHost.h"

class CWButton;
class CWKnob;
class CWNumEdit;
class CWSlide;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

class frmTwin : public ScreenBase {
    Q_OBJECT
public:
    explicit frmTwin(ScreenHost& host, QWidget* parent = nullptr);
    ~frmTwin() override;

    // Shows off time 1 to the administrator, refreshes, starts Timer1.
    void load() override;
    // Re-reads everything, through the link's queue.
    Q_INVOKABLE void PIVRefresh();

    QGroupBox* Frame8;
    CWButton* CWPIV;
    QGroupBox* Frame1;
    QLabel* Label5;
    CWSlide* CWSlide1;
    CWNumEdit* CWNumEdit1;
    QLabel* Label4;
    CWSlide* CWSlide2;
    CWNumEdit* CWNumEdit2;
    QPushButton* cmdenerset;
    QPushButton* cmdenerget;
    QLabel* Label2;
    CWKnob* CWdelay;
    CWNumEdit* cwnumDelay;
    QLabel* Label12;
    QLabel* Label3;
    CWKnob* CWPulsep;
    CWNumEdit* cwnumSep;
    QLabel* Label13;
    QLabel* Label6;
    CWKnob* CWOff2;
    CWNumEdit* cwnumOff2;
    QLabel* Label14;
    QGroupBox* FraOff1;
    CWNumEdit* cwnumOff1;
    QPushButton* cmdPIVSet;
    QPushButton* cmdGet;
    QPushButton* cmdRefresh;
    QLabel* Label8;
    QLabel* lblTime;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Frame2;
    QFrame* Frame6;

public slots:
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectControls();
    QCoro::Task<> loadAsync();
    QCoro::Task<> refresh();
    QCoro::Task<> twinSwitch(bool on);
    QCoro::Task<> setTimes();
    QCoro::Task<> setShare();
    QCoro::Task<> getTimes();
    QCoro::Task<> getShare();
    QCoro::Task<bool> readDelays();
    QCoro::Task<bool> readOffTimes();
    QCoro::Task<bool> readShare();
    QCoro::Task<bool> send(int code, QVector<qint64> words);
    // A read of `words` reply words, awaited.
    QCoro::Task<std::optional<ReplyTable>> ask(int code, int words);
    void CWPIV_ValueChanged(bool on);
    // Both shares at once, so the four controls never chase each other.
    void setShares(double first, double second);

    bool m_reverting = false;
    bool m_coupling = false;
    // The off times have been read from the controller at least once.
    bool m_offRead = false;
    // The operator changed off time 1 / 2 since they were last read.
    bool m_offEdited[2] = {false, false};
    bool m_showingRead = false;
};
