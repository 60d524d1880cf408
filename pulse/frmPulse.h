#pragma once
// The pulse-timing panel of the home layout: trigger source, repetition rate,
// gate, first pulse suppression, Q-switch off time (behind an access code),
// pulse energy and the Q-switch/diode temperature. The status bits are re-read
// once a second; the values on opening and on their GET buttons.

#include "platform/ScreenHost.h"

#include <QSize>
#include <QVector>

class CWButton;
class CWNumEdit;
class CWSlide;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

class frmPulse : public ScreenBase {
    Q_OBJECT
public:
    explicit frmPulse(ScreenHost& host, QWidget* parent = nullptr);
    ~frmPulse() override;

    // Reads the option words, gates the optional controls, reads every value,
    // then starts Timer1. The main window calls it right after creating the screen.
    void load() override;

    // Reads every value once, through the link's queue.
    Q_INVOKABLE void PulseRefresh();
    void internal();
    void external();

    // Controls, named as the other screens and the tests find them.
    QLabel* Label1;
    QRadioButton* optExt;
    QRadioButton* optInt;
    QLabel* Label11;
    CWButton* OptGate;
    QLabel* Label6;
    CWSlide* CWSlide1;
    CWNumEdit* cwRepRate;
    QLabel* Label3;
    QPushButton* cmdRepSet;
    QPushButton* cmdRepGet;
    QLabel* Label8;
    CWNumEdit* cwEnergy;
    QLabel* Label7;
    QPushButton* cmdEnerSet;
    QPushButton* cmdEnerGet;
    QLabel* Label2;
    CWButton* CWFPS;
    QLabel* Label5;
    CWNumEdit* cwOffTime;
    QLabel* Label4;
    QPushButton* cmdOffSet;
    QPushButton* cmdOffGet;
    QLabel* Label9;
    QLabel* lblTemp;
    QLabel* Label10;
    QPushButton* cmdTempGet;
    QTimer* Timer1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QFrame* Shape6;
    QFrame* Shape7;

public slots:
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Reading { Rate, OffTime, Energy, Temperature };

    void buildUi();
    void connectControls();
    // The handlers: each awaits its exchanges in turn.
    QCoro::Task<> loadAsync();
    QCoro::Task<> refreshAll();
    QCoro::Task<> tick();
    QCoro::Task<> getValue(Reading which);
    QCoro::Task<> triggerSource(bool toExternal);
    QCoro::Task<> setRate();
    QCoro::Task<> setEnergy();
    QCoro::Task<> setOffTime();
    QCoro::Task<> fpsSwitch(bool on);
    QCoro::Task<> gateSwitch(bool on);
    // Steps 1 to 5 of the refresh: the status bits. False when the read failed.
    QCoro::Task<bool> statusRefresh();
    QCoro::Task<bool> readValue(Reading which);
    // The request words of the next command, as high and low bytes.
    QCoro::Task<bool> send(int code, QVector<qint64> words);
    // The reads, awaited.
    QCoro::Task<std::optional<ReplyTable>> ask(int code, int words);
    QCoro::Task<std::optional<int>> memoryWord(int address);

    void optExt_Click();
    void optInt_Click();
    void CWFPS_Click();
    void OptGate_Click();
    void refused(const QString& what, const QString& range, bool numeric);

    QVector<int> m_hi = QVector<int>(2);
    QVector<int> m_lo = QVector<int>(2);
};
