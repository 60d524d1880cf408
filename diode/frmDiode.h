#pragma once
// The small pump-diode panel of the home layout: regulation mode (constant
// current or constant power), the set value by slider or entry, and the
// measured value, refreshed once a second.

#include "platform/ScreenHost.h"

#include <QSize>

class CWButton;
class CWNumEdit;
class CWSlide;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmDiode : public ScreenBase {
    Q_OBJECT
public:
    explicit frmDiode(ScreenHost& host, QWidget* parent = nullptr);
    ~frmDiode() override;

    // Reads the option word, the mode and the values, then starts Timer1.
    // The main window calls it right after creating the screen.
    void load() override;

    void Show_Power();
    void Show_Current();
    void DiodeRefresh();

    // Controls, named as the other screens and the tests find them.
    CWButton* CWButton1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* txtMeaCur;
    QLineEdit* txtMeaPow;
    QPushButton* cmdDioGet;
    QPushButton* cmdDioSet;
    CWSlide* CWKnob1;
    CWSlide* CWKnob3;
    CWNumEdit* cwSetCur;
    CWNumEdit* cwSetPow;
    QTimer* Timer1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;

public slots:
    void Timer1_Timer();
    void cmdDioGet_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectControls();
    // The Show_ and refresh steps, telling whether every exchange succeeded,
    // so the caller stops at the first failure.
    QCoro::Task<> loadAsync();
    QCoro::Task<> refreshTick();
    void powerLayout();
    void currentLayout();
    void takeSetPower(const ReplyTable& set);
    void takeMaxCurrent(const ReplyTable& max);
    void takeSetCurrent(const ReplyTable& set);
    QCoro::Task<bool> showPower();
    QCoro::Task<bool> showCurrent();
    QCoro::Task<bool> diodeRefresh();
    QCoro::Task<bool> readModeAndShow();
    QCoro::Task<bool> readMeasuredCurrent();
    QCoro::Task<bool> readMeasuredPower();
    // Runs one of the steps above as a handler of its own.
    void runStep(QCoro::Task<bool> (frmDiode::*step)());

    void CWButton1_ValueChanged(bool on);
    void cwSetCur_ValueChanged(double value);
    void cwSetPow_ValueChanged(double value);
    void cwSetCur_Refused(const QString& typed, bool numeric);
    void cwSetPow_Refused(const QString& typed, bool numeric);
    QCoro::Task<> modeChanged(bool on);
    QCoro::Task<> setCurrentChanged(double value);
    QCoro::Task<> setPowerChanged(double value);
    QCoro::Task<> currentRefused(bool numeric);
    QCoro::Task<> powerRefused(bool numeric);
    // Sends a value in hundredths; false (with a message) when it cannot be a word.
    QCoro::Task<bool> sendHundredths(int code, double value, QString what);

    ReplyTable m_setReply{};
    ReplyTable m_measReply{};
    bool m_live = false; // loaded and not yet closed: Timer1 may run
};
