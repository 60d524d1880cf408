#pragma once
// The beam-separation optic's 10 stored positions: the twin of the crystal
// screen, with one timer (the hours are read on opening and after a reset).

#include "motion/frmDUVCrystal.h"

class frmBeamSep : public PositionScreen {
    Q_OBJECT
public:
    static constexpr int Positions = 10;

    explicit frmBeamSep(ScreenHost& host, QWidget* parent = nullptr);

    // Motor-screen mode off; the position and the hours only when that was
    // acknowledged. Timer1 runs in either case.
    void load() override;
    void BPosHist(int p) { PosHist(p); }

    QVector<QPushButton*> cmdbeam; // "cmdbeam(0)" .. "cmdbeam(9)"
    QComboBox* cboBeamSel;
    QLabel* Label1;
    QLabel* Label7;
    QLineEdit* txtBeamCurr;
    QLabel* Label6;
    QPushButton* cmdBeamSet;
    QPushButton* cmdBeamGet;
    QLabel* lblpno;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label8;
    QLabel* lblbeamhrs;
    QTextEdit* txtBeamHistory;
    QTableWidget* BeamPosition;
    QLabel* Label4;
    QPushButton* Reset;
    QLabel* Label3;
    QLabel* lblTime;
    QLabel* Label9;
    QPushButton* cmdRefresh;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;

protected:
    QCoro::Task<> zeroHours() override;

private:
    QCoro::Task<> loadAsync();
    void buildUi();
};
