#pragma once
// Wavelength tuning: four stepper motors (phase match, horizontal, the
// wavelength element, vertical) with a one-point calibration that ties the
// wavelength motor's index to nanometres, a go-to-wavelength within the
// calibrated limits, and two laser-power readings.

#include "motion/StepperFamily.h"
#include "platform/ScreenHost.h"

#include <QVector>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Index <-> wavelength for a tuning element whose angle grows by K degrees per
// step, calibrated at index 32767. Single precision where the controller
// program rounds to it, with its own value of pi, so the digits match.
class WavelengthScale {
public:
    static constexpr float Pi = 3.1415926f; // the controller program's value, in single precision
    static constexpr qint32 CalibrationIndex = 32767;

    // Arcsine in degrees as arctan(x / sqrt(1 - x^2)); undefined at |x| >= 1.
    static double AsinDegrees(double x);

    // Calibration at wavelength lambdaC (nm) with step angle k: the angle offset and the limits.
    void Initialize(float lambdaC, double k);
    // The wavelength (nm) at index n with step angle k (which may differ from the calibration's).
    float wavelengthAt(double n, double k) const;
    // The index of a wavelength, or nullopt where the arcsine is undefined (|x| >= 1) or k is 0.
    std::optional<qint64> indexOf(float lambda, double k) const;

    bool calibrated() const { return m_calibrated; }
    float theta0() const { return m_theta0; }
    qint16 lower() const { return m_lower; }
    qint16 upper() const { return m_upper; }

private:
    float m_theta0 = 0;
    qint16 m_lower = 0;
    qint16 m_upper = 0;
    bool m_calibrated = false;
};

class frmwavelength : public ScreenBase {
    Q_OBJECT
public:
    explicit frmwavelength(ScreenHost& host, QWidget* parent = nullptr);
    ~frmwavelength() override;

    // MotorPassword on, the powers, motor-screen mode on, the four indices and
    // the stored calibration (written back as read).
    void load() override;

    // The motor family on the current motor.
    void CW(double steps);
    void CCW(double steps);
    double Getindex();

    void PMRefresh();
    void UpdatePower();
    float GetWavelength();
    // The stored calibration wavelength (nm), shown in lambda; 0 when the read failed.
    float getcalwav();
    void Initialize(float lambdaC);

    int currentMotor() const { return m_motor; }
    double stepAngle() const { return m_k; }
    const WavelengthScale& scale() const { return m_scale; }

    // Motor 0, "Phase Match"
    QLineEdit* txtindex;
    QLineEdit* txtMovPos;
    QPushButton* cmdGo;
    QLineEdit* txtStePos;
    QPushButton* cmdCW;
    QPushButton* cmdCCW;
    QPushButton* cmdGet;
    // Motor 1, "Horizontal"
    QLineEdit* txthorizontal;
    QLineEdit* txtmovhor;
    QPushButton* cmdgohor;
    QLineEdit* bsstep;
    QPushButton* cmdcwh;
    QPushButton* cmdccwh;
    QPushButton* cmdgethor;
    // Motor 2, "Wavelength Ti:S Tuning"
    QLineEdit* txtCurrentIndex;
    QLineEdit* txtCurrentWav;
    QLineEdit* txtMovWav;
    QPushButton* MovWav;
    QLineEdit* Xstep;
    QPushButton* cmdcwx;
    QPushButton* cmdccwx;
    QPushButton* GetCurrentIndex;
    QPushButton* GetWav;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* lowWav;
    QLabel* highWav;
    QLabel* Label11;
    QLabel* Label12;
    QPushButton* StartCal;
    QLineEdit* lambda;
    QPushButton* CalFinish;
    // Motor 3, "Vertical"
    QLineEdit* txtvertical;
    QLineEdit* txtmovver;
    QPushButton* cmdgover;
    QLineEdit* ystep;
    QPushButton* cmdcwv;
    QPushButton* cmdccwv;
    QPushButton* cmdgetver;
    // Powers, step angle, navigation
    QLabel* Label9;
    QLineEdit* txtlaserpower1;
    QPushButton* cmdpower1;
    QLabel* Label22;
    QLineEdit* txtlaserpower2;
    QPushButton* cmdpower2;
    QLineEdit* txtconstant;
    QPushButton* cmdstepangle;
    QPushButton* cmdRefresh;
    QPushButton* cmdHome;
    QPushButton* cmdExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void leaveMotorScreenMode();
    void connectControls();
    // The step buttons: range against the index, empty, negative, then the move.
    void step(int motor, QLineEdit* entry, bool clockwise, const QString& rangeMessage);
    // The go-to buttons of motors 0, 1 and 3.
    void goTo(int motor, QLineEdit* entry);
    void get(int motor);
    void MovWav_Click();
    void StartCal_Click();
    void CalFinish_Click();
    void cmdstepangle_Click();
    void cmdHome_Click();
    void moveTo(qint64 target);
    void warn(const QString& text);

    StepperFamily m_family;
    int m_motor = 0;
    double m_k = 0.000158;
    WavelengthScale m_scale;
    bool m_open = false; // motor-screen mode was sent on loading
};
