#pragma once
// Set-up screen 1, for the service engineer: the stored diode limits and hours,
// the temperature calibration and error limits, and the option words that say
// which features this laser has, all kept in the controller's parameter memory.
// Every group has its own Get and Set; opening the screen runs every Get.

#include "platform/ScreenHost.h"

#include <QVector>
#include <optional>

class CWButton;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetup : public ScreenBase {
    Q_OBJECT
public:
    explicit frmSetup(ScreenHost& host, QWidget* parent = nullptr);

    void load() override;

    QFrame* Frame1;
    QLineEdit* txtMaxMeaCur;
    QLineEdit* txtMaxSetCur;
    QLineEdit* txtMaxVolt;
    QLineEdit* txtPowDio1;
    QLineEdit* txtPowDio2;
    QLineEdit* txtPowDio3;
    QLineEdit* txtPowDio4;
    QLineEdit* txtPowLaser;
    QLineEdit* txtPowSHG;
    QPushButton* cmdDioSet;
    QPushButton* cmdDioGet;

    QFrame* Frame6;
    QLineEdit* txtDioHr;
    QPushButton* cmdDiohrSet;
    QPushButton* cmdDiohrGet;

    QFrame* Frame3;
    QVector<QLineEdit*> txtTempCal; // 0..7, in temperature-index order
    QPushButton* cmdtempcalset;
    QPushButton* cmdtempcalget;

    QFrame* Frame4;
    QVector<CWButton*> CWButton1; // 1..5; entry 0 unused
    // The control array CWButton (index 2 only); its member name cannot be the class's.
    QVector<CWButton*> CWButton_;
    QComboBox* cboNoDio;
    QComboBox* cboHVer;
    QPushButton* cmdenset;
    QPushButton* cmdenget;

    QFrame* Frame5;
    QComboBox* cboDiodes;
    QVector<CWButton*> CWButton2; // 2..4; entries 0 and 1 unused
    QPushButton* cmdpcset;
    QPushButton* cmdpcget;

    QFrame* Frame2;
    QVector<QLineEdit*> txtLoTemp; // 0..7, in temperature-index order
    QVector<QLineEdit*> txthiTemp;
    QPushButton* cmdsethitemp;
    QPushButton* cmdgethitemp;

public slots:
    void cmdDioGet_Click();
    void cmdDioSet_Click();
    void cmdDiohrGet_Click();
    void cmdDiohrSet_Click();
    void cmdtempcalget_Click();
    void cmdtempcalset_Click();
    void cmdenget_Click();
    void cmdenset_Click();
    void cmdpcget_Click();
    void cmdpcset_Click();
    void cmdgethitemp_Click();
    void cmdsethitemp_Click();

private:
    // A box the operator types into, with what its message calls it.
    struct Field {
        QLineEdit* box;
        QString name;
        QString unitText;
    };
    void buildUi();
    QFrame* buildDiode();
    QFrame* buildHours();
    QFrame* buildCalibration();
    QFrame* buildOptions1();
    QFrame* buildOptions2();
    QFrame* buildLimits();
    QLineEdit* box(QWidget* parent, const QString& name);

    QCoro::Task<> loadAsync();
    // The handlers of the Get and Set buttons.
    QCoro::Task<> diodeGet();
    QCoro::Task<> diodeSet();
    QCoro::Task<> hoursGet();
    QCoro::Task<> hoursSet();
    QCoro::Task<> calibrationGet();
    QCoro::Task<> calibrationSet();
    QCoro::Task<> optionsGet();
    QCoro::Task<> optionsSet();
    QCoro::Task<> programsGet();
    QCoro::Task<> programsSet();
    QCoro::Task<> limitsGet();
    QCoro::Task<> limitsSet();
    // A typed choice outside its list: a message naming it, and nothing is sent.
    void refuseChoice(QComboBox* box, const QString& name, const QString& rangeText);
    // The boxes' values scaled and rounded; nullopt, after a message naming the
    // first box that does not fit, when any of them does not.
    std::optional<QVector<qint64>> scaled(const QVector<Field>& fields, double scale, qint64 top,
                                          const QString& rangeText);

    QVector<Field> m_diodeFields; // in the order of their writes
    QVector<Field> m_calFields;
    QVector<Field> m_hiFields;
    QVector<Field> m_loFields;
};
