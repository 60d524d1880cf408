#pragma once
// Power attenuator: sets the output attenuation in percent and shows the laser
// output power computed from the power monitor, re-read every five seconds.

#include "platform/ScreenHost.h"

class CWKnob;
class CWNumEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmPow : public ScreenBase {
    Q_OBJECT
public:
    explicit frmPow(ScreenHost& host, QWidget* parent = nullptr);
    ~frmPow() override;

    void load() override;
    // Reads the attenuation, the option word and the monitor, through the link's queue.
    Q_INVOKABLE void UpdatePowerPow();

    // Output power in W from the monitor reading x, rounded to two decimals
    // (halves to even).
    static double OutputPower(double x);

    QLabel* Label3;
    CWKnob* CWPowSet;
    CWNumEdit* cwnumPowSet;
    QLabel* Label1;
    QPushButton* cmdSet;
    QLabel* Label4;
    CWKnob* CWKnob2;
    QLineEdit* txtPowMea;
    QLabel* Label2;
    QPushButton* cmdGet;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Frame6;

public slots:
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectControls();
    QCoro::Task<> updatePower();
    QCoro::Task<> tick();
    QCoro::Task<> setAttenuation();
    QCoro::Task<bool> readMonitor();
    // A read of `words` reply words, awaited.
    QCoro::Task<std::optional<ReplyTable>> ask(int code, int words);
    void showNotAvailable();

    bool m_monitorKnown = false;
    bool m_noMonitor = false;
    double m_x = 0;
};
