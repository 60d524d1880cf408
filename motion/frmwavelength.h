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

    // Run as handlers of the screen.
    void PMRefresh();
    void UpdatePower();

    // Inside a handler of the screen: the motor family on the current motor.
    QCoro::Task<> CW(double steps);
    QCoro::Task<> CCW(double steps);
    QCoro::Task<double> Getindex();
    QCoro::Task<float> GetWavelength();
    // The stored calibration wavelength (nm), shown in lambda; 0 when the read failed.
    QCoro::Task<float> getcalwav();
    QCoro::Task<> Initialize(float lambdaC);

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
    // The handlers behind the buttons.
    QCoro::Task<> loadAsync();
    QCoro::Task<> refreshAsync();
    QCoro::Task<> updatePowerAsync();
    QCoro::Task<> step(int motor, QLineEdit* entry, bool clockwise, QString rangeMessage);
    QCoro::Task<> goTo(int motor, QLineEdit* entry);
    QCoro::Task<> get(int motor);
    QCoro::Task<> MovWav_Click();
    QCoro::Task<> StartCal_Click();
    QCoro::Task<> CalFinish_Click();
    void cmdstepangle_Click();
    void cmdHome_Click();
    QCoro::Task<> moveTo(qint64 target);
    bool accessGranted();
    void warn(const QString& text);

    StepperFamily m_family;
    int m_motor = 0;
    double m_k = 0.000158;
    WavelengthScale m_scale;
    bool m_open = false; // motor-screen mode was sent on loading
};
