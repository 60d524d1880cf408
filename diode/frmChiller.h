#pragma once
// The chiller screen: the chiller temperature setting and the measured chiller
// temperature, refreshed once a second.

#include "platform/ScreenHost.h"

class CWNumEdit;
class CWSlide;
class EntryWatch;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmChiller : public ScreenBase {
    Q_OBJECT
public:
    explicit frmChiller(ScreenHost& host, QWidget* parent = nullptr);
    ~frmChiller() override;

    // ChillRefresh, then Timer1.
    void load() override;
    void ChillRefresh();

    QLabel* Label4;
    CWSlide* CWSlide1;
    CWNumEdit* cwnumSeTemp;
    QLabel* Label1;
    QPushButton* cmdSet;
    QLabel* Label5;
    CWSlide* CWSlide2;
    QLineEdit* txtMeatemp;
    QLabel* Label2;
    QPushButton* cmdGet;
    QLabel* Label6;
    CWSlide* CWSlide3;
    QLineEdit* Text3;
    QLabel* Label3;
    QPushButton* cmdRefresh;
    QLabel* Label8;
    QLabel* lblTime;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QTimer* Timer1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;

public slots:
    void Timer1_Timer();
    void cmdSet_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    QCoro::Task<> loadAsync();
    QCoro::Task<> refresh();
    QCoro::Task<> setTemperature();
    // The operator is working on the setting: a refresh leaves it alone.
    bool editingSetting() const;

    EntryWatch* m_watch = nullptr;
    double m_shownSetting = 0; // the setting as the last refresh showed it
    bool m_live = false;
};
