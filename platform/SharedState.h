#pragma once
// State that several screens share. The main window owns one instance and hands
// it out through the screen interface, so every screen sees the same values.

#include <array>
#include <qcoro/qcorotask.h>

class ModComm;

// The controller's eight temperature settings in tenths of a degree, in the
// controller's temperature order: 0 pump diode, 1 chiller, 2 SHG, 3 THG, 4 4HG,
// 5 5HG, 6 laser crystal, 7 Q-switch. A screen that changes one setting re-reads
// the table first and sends all of them back, so the others go back unchanged.
class TempTable {
public:
    static constexpr int Count = 8;

    double operator[](int i) const { return m_values.at(i); }
    double& operator[](int i) { return m_values.at(i); }
    const std::array<double, Count>& values() const { return m_values; }

    // Command 124 (reply 252, eight words), awaited inside a handler. Replaces
    // the whole table only when the read succeeded; gives CommOk. The table is
    // the program's own and outlives the handler.
    QCoro::Task<bool> ReadTempSettings(ModComm& comm);

private:
    std::array<double, Count> m_values{};
};

struct SharedState {
    TempTable TempSettings;
    // True while the wavelength screen is the last motion screen opened; it
    // only chooses the caption of the motor wait screen.
    bool MotorPassword = false;
};
