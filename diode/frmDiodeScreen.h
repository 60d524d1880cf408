#pragma once
// The full pump-diode screen: diodes on and off, regulation mode, set and
// measured current or power, the maximum current behind an access code, the
// diode temperature, the diode hours and a table with a row per fitted diode.
// It refreshes itself once a second.

#include "platform/ScreenHost.h"

#include <QVector>

class CWButton;
class CWNumEdit;
class CWSlide;
class EntryWatch;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmDiodeScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit frmDiodeScreen(ScreenHost& host, QWidget* parent = nullptr);
    ~frmDiodeScreen() override;

    // Option words, the temperature setting, the table and a full refresh; then Timer1.
    void load() override;

    void Show_PowerS();
    void Show_CurrentS();
    void DiodeTable();
    void GetDioTemp();
    void DioRefresh();

    // The largest set current one signed word in hundredths can carry.
    static constexpr double MaxEncodableCurrent = 327.67;

    QLabel* Label9;
    CWButton* CWDiode;
    QLabel* Label4;
    CWButton* CWButton1;
    QLabel* lblSet;
    CWSlide* CWSetCur;
    CWSlide* CWSetPow;
    CWNumEdit* cwnumSetCur;
    CWNumEdit* cwnumSetPow;
    QLabel* lbl2;
    QLabel* lblMea;
    QLineEdit* txtMeaCur;
    QLineEdit* txtMeaPow;
    QLabel* lbl3;
    QPushButton* cmdMeaGet;
    QFrame* shpSetMax;
    QLabel* lblSetMax;
    QLabel* Picture2;
    CWNumEdit* cwnumSetMaxCur;
    QLabel* lbl1;
    QPushButton* cmdMaxSet;
    QLabel* Label10;
    CWSlide* CWSlide1;
    CWNumEdit* cwnumSeTemp;
    QLabel* Label2;
    QPushButton* cmdsetemp;
    QPushButton* cmdSetTemGet;
    QLabel* Label11;
    QLineEdit* txtMeaTemp;
    QLabel* Label7;
    QPushButton* cmdTempget;
    QLabel* Label5;
    QLabel* lblDioHrs;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label6;
    QLabel* Label12;
    QLabel* Label13;
    QVector<QLabel*> lbltable; // cell of row r, column c: r + 4 c
    QPushButton* cmdRefresh;
    QLabel* Label8;
    QLabel* lblTime;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;

public slots:
    void Timer1_Timer();
    void cmdMeaGet_Click();
    void cmdRefresh_Click();
    void CWDiode_Click();
    void cmdMaxSet_Click();
    void cmdSetTemGet_Click();
    void cmdsetemp_Click();
    void cmdTempget_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectControls();
    // The steps, telling whether every exchange succeeded so callers stop.
    QCoro::Task<> loadAsync();
    QCoro::Task<bool> showPowerS();
    QCoro::Task<bool> showCurrentS();
    QCoro::Task<bool> dioRefresh();
    QCoro::Task<bool> diodeTable();
    QCoro::Task<bool> readMeasuredCurrent();
    QCoro::Task<bool> readMeasuredPower();
    QCoro::Task<bool> readDiodeState();
    QCoro::Task<bool> getDioTemp();
    QCoro::Task<bool> readModeAndShow();
    QCoro::Task<bool> readSetTemperature();
    // Runs one of the steps above as a handler of its own.
    void runStep(QCoro::Task<bool> (frmDiodeScreen::*step)());
    void setDiodeControls(bool on);
    void showModeControls(bool power);

    // The handlers of the slots.
    QCoro::Task<> tick();
    QCoro::Task<> diodeSwitched(bool on);
    QCoro::Task<> modeChanged(bool on);
    QCoro::Task<> setCurrentChanged(double value);
    QCoro::Task<> setPowerChanged(double value);
    QCoro::Task<> setRefused(bool power, bool numeric);
    QCoro::Task<> setMaximum();
    QCoro::Task<> setTemperature();

    void CWButton1_ValueChanged(bool on);
    void cwnumSetCur_ValueChanged(double value);
    void cwnumSetPow_ValueChanged(double value);
    void refused(CWNumEdit* entry, bool numeric, const QString& quantity, const QString& unitText);
    // Sends a value in hundredths as one signed word; false (with a message) when it cannot be one.
    QCoro::Task<bool> sendHundredths(int code, double value, QString what);
    // Starts Timer1 unless the screen is closed, an entry holds the keyboard or a box is open.
    void resumeTimer();

    EntryWatch* m_maxWatch = nullptr;
    EntryWatch* m_tempWatch = nullptr;
    bool m_live = false;
    // No diode power monitor fitted: the screen never asks for power regulation.
    bool m_noMonitor = false;
    bool m_inMaxDialog = false;
};
