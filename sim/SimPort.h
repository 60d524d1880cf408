#pragma once
// The simulated controller behind the serial seam, in the same process: each
// complete frame written is handed to the controller, and its reply becomes
// readable at once, later (a Late fault) or in part (a Partial fault).

#include "link/SerialPort.h"
#include "sim/SimController.h"

#include <QList>
#include <chrono>
#include <memory>

inline constexpr char kSimPortDisplayName[] = "SIM";

class SimPort : public SerialPort {
public:
    explicit SimPort(SimController& ctl);
    // A port with a controller of its own.
    explicit SimPort(SimPreset preset = SimPreset::Full);

    SimController& controller() { return m_ctl; }
    // Makes open() fail, as a port held by another program does.
    void setOpenRefused(bool refused) { m_openRefused = refused; }
    bool rts() const { return m_rts; }
    // The device goes away (an adapter pulled out) and comes back: while it is
    // away the open port fails and cannot be opened again.
    void setDeviceGone(bool gone);
    bool deviceGone() override { return m_gone && m_open; }

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString errorString() const override { return m_error; }
    OpenFailure openFailure() const override {
        return m_open          ? OpenFailure::Opened
               : m_gone        ? OpenFailure::NoSuchPort
               : m_openRefused ? OpenFailure::Busy
                               : OpenFailure::Other;
    }
    QString name() const override { return QString::fromLatin1(kSimPortDisplayName); }

    void discardInput() override;
    void discardOutput() override { m_partialFrame.clear(); }
    void setRts(bool on) override { m_rts = on; }
    bool write(const QByteArray& data) override;
    qint64 bytesAvailable() override;
    QByteArray read(qint64 maxBytes) override;
    // Replies on their way are not announced: the wait asks again when the first is due.
    int pollHintMs() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Delivery {
        Clock::time_point due;
        QByteArray chars;
    };
    // Moves replies whose time has come into the input buffer; true if any did.
    bool deliverDue();

    std::unique_ptr<SimController> m_owned;
    SimController& m_ctl;
    QByteArray m_partialFrame; // written characters not yet ended by a CR
    QByteArray m_in;
    QList<Delivery> m_inFlight;
    QString m_error;
    bool m_open = false;
    bool m_openRefused = false;
    bool m_rts = false;
    bool m_gone = false;
};
