#pragma once
// The deep-UV crystal's 36 stored spots: which one is in use, the hours spent
// at each, a comment history per spot, a move to another spot behind an
// access code, and a reset of the hour counters. The beam-separation screen
// (frmBeamSep.h) is its twin with 10 positions; both share PositionScreen.

#include "platform/ScreenHost.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QVector>
#include <optional>
#include <utility>

class PositionHistory;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;

// What a position screen with history does, for any number of positions.
class PositionScreen : public ScreenBase {
    Q_OBJECT
public:
    // The button colours; a colour is the only record of a button's state.
    static const QColor Normal;   // not marked
    static const QColor Selected; // picked by the operator
    static const QColor LastSet;  // last position set from this screen
    static const QColor Current;  // where the controller says it is
    static QColor colourOf(const QPushButton* button);

    ~PositionScreen() override;

    int count() const { return m_count; }
    // Each runs as a handler of the screen.
    // Reads and marks the current position.
    void DUVRefresh();
    // Fills the detail panel for a 0-based position.
    void PosHist(int p);
    // Fills the hours grid.
    void HoursRefresh();
    // The history file of this screen.
    PositionHistory history() const;

public slots:
    // Timer1: the current position, unless the link is busy.
    void Timer1_Timer() { timerTick(&PositionScreen::DUVRefresh); }

protected:
    // A motor a position change drives: its busy value, and the command that
    // reads the index stored for an entry of its axis' table, the entry of a
    // position being floor(position / divisor) mod entries.
    struct Axis {
        int busy;
        int readIndexCode;
        int divisor;
        int entries;
        int entryOf(int position) const { return position / divisor % entries; }
    };
    struct Setup {
        int count;
        int readCode;  // current position
        int moveCode;  // go to a stored position
        int hoursBase; // memory address of position 1's hour word
        const char* historyFile;
        QList<Axis> axes; // the motors whose busy values mean this screen's move goes on
    };
    PositionScreen(ScreenHost& host, const Setup& setup, QWidget* parent);

    // The controls a position screen is made of, named by each screen its own way.
    struct Controls {
        QVector<QPushButton*> buttons;
        QWidget* spots;       // the frame that holds the buttons
        QLabel* heading;      // over the buttons
        QLabel* buttonsLabel; // "Select position" over the buttons, or nullptr
        QLabel* selLabel;
        QComboBox* sel;
        QLabel* currLabel;
        QLineEdit* curr;
        QPushButton *set, *get;
        QLabel *posLabel, *pno, *histLabel, *hoursLabel, *hours;
        QTextEdit* hist;
        QLabel* gridLabel;
        QTableWidget* grid;
        QPushButton* reset;
        QLabel *updatedLabel, *time;
        QPushButton *refresh, *home, *exit;
        QTimer* timer1;
    };
    // Called by the screen once its controls exist: connects and lays them out.
    void wire(const Controls& c);
    void addTimer(QTimer* timer, void (PositionScreen::*refresh)());

    // Pieces both screens are built from.
    QVector<QPushButton*> makeButtons(const char* name, QSize size);
    QComboBox* makeSelection(const char* name);
    QTableWidget* makeGrid(const char* name);
    QTextEdit* makeHistoryBox(const char* name);
    QLabel* makeHoursLabel(const char* name);
    // Draws framed groups of buttons behind them, each in its own colour.
    static QWidget* makeSpots(QWidget* parent, const QList<QPair<QVector<QPushButton*>, QColor>>& groups);

    // Command 4 with word 0; true when acknowledged.
    QCoro::Task<bool> motorScreenOff();
    // The memory writes that zero every hour word.
    virtual QCoro::Task<> zeroHours() = 0;
    QCoro::Task<> refreshAsync();
    QCoro::Task<> posHistAsync(int p);
    QCoro::Task<> hoursAsync();
    void timerTick(void (PositionScreen::*refresh)());
    void closeEvent(QCloseEvent* event) override;
    static void paint(QPushButton* button, const QColor& colour);

private:
    void position_Click(int k);
    void sel_Click();
    void sel_Change();
    QCoro::Task<> cmdSet_Click();
    QCoro::Task<> Reset_Click();
    void cmdHome_Click();
    void markSelected(int k);
    // The typed selection as a 0-based position, or -1.
    int selection() const;
    // The motor wait for the axis reported busy, bounded by the distance of
    // the move from the first to the second position when it is known.
    QCoro::Task<> waitForMotor(Axis axis, std::optional<std::pair<int, int>> moved);
    QCoro::Task<std::optional<qint64>> storedIndex(Axis axis, int position);
    // The history file cannot be read: nothing is changed, and the operator is told what to do.
    void historyUnusable(const QString& fault);

    const Setup m_setup;
    const int m_count;
    QVector<QPushButton*> m_buttons;
    QComboBox* m_sel = nullptr;
    QLineEdit* m_curr = nullptr;
    QLabel* m_pno = nullptr;
    QLabel* m_hours = nullptr;
    QTextEdit* m_hist = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_time = nullptr;
    QList<QTimer*> m_timers;
    // The position whose hours and comment the detail panel shows as read, or
    // -1; and why the last one could not be read.
    int m_panelRead = -1;
    QString m_panelFault;
    bool m_panelFileFault = false; // the history file, not the controller, failed
};

class frmDUVCrystal : public PositionScreen {
    Q_OBJECT
public:
    static constexpr int Positions = 36;

    explicit frmDUVCrystal(ScreenHost& host, QWidget* parent = nullptr);

    // MotorPassword off, motor-screen mode off, the position and the hours, then the timers.
    void load() override;
    void CPosHist(int p) { PosHist(p); }
    // Timer2: the hours grid, unless the link is busy.
    void Timer2_Timer() { timerTick(&PositionScreen::HoursRefresh); }

    QVector<QPushButton*> cmdcrys; // "cmdcrys(0)" .. "cmdcrys(35)"
    QComboBox* cboCrysSel;
    QLabel* Label2;
    QLineEdit* txtCrysCurr;
    QLabel* Label1;
    QPushButton* cmdCrysSet;
    QPushButton* cmdCrysGet;
    QLabel* lblpno;
    QLabel* Label7;
    QLabel* Label6;
    QLabel* Label4;
    QLabel* lblcryhrs;
    QTextEdit* txtCrysHistory;
    QTableWidget* CrystalPosition;
    QLabel* Label3;
    QPushButton* Reset;
    QLabel* Label5;
    QLabel* lblTime;
    QLabel* Label9;
    QPushButton* cmdRefresh;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;
    QTimer* Timer2;

protected:
    QCoro::Task<> zeroHours() override;

private:
    QCoro::Task<> loadAsync();
    void buildUi();
};
