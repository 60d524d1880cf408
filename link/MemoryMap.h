#pragma once
// Byte addresses of the controller's 2 KB parameter memory. A word's high byte
// lies at the lower address. At most 15 words are read and 14 written at once.

namespace Mem {
inline constexpr int Size = 2048;
inline constexpr int MaxReadWords = 15;
inline constexpr int MaxWriteWords = 14;

inline constexpr int MaxMeasCurrent = 0;     // A x 100
inline constexpr int VoltageLimit = 2;       // V x 100
inline constexpr int PowerValues = 4;        // 6 words: Diode1..4, Laser, SHG, W x 100
inline constexpr int MaxSetCurrent = 16;     // A x 100
inline constexpr int InfoText1 = 20;         // 60 bytes
inline constexpr int InfoText2 = 80;         // 80 bytes
inline constexpr int WelcomeLine3 = 160;     // 20 bytes
inline constexpr int WelcomeLine4 = 180;     // 10 bytes
inline constexpr int FpsDelay = 232;         // high byte
inline constexpr int ShutterCurrentLimit = 234; // A x 100
inline constexpr int SwitchWord = 238;       // low byte inputs, high byte options
inline constexpr int GateDelay = 240;        // high byte, ns
inline constexpr int TempCalibration = 242;  // 4 words, 8 bytes
inline constexpr int Availability1 = 250;    // low byte; a set bit: feature absent
inline constexpr int ErrorEnable = 252;      // a set bit: warning enabled, channel fitted
inline constexpr int Option1 = 254;
inline constexpr int Option2 = 768;
inline constexpr int Availability2 = 772;    // low byte; a set bit: feature absent
inline constexpr int CalWavelength = 776;    // 2 words, nm x 10000
inline constexpr int FpsSelected = 1028;     // 1..8
inline constexpr int FpsSetBase = 1032;      // set n at FpsSetBase + 12 (n - 1), 5 words
inline constexpr int FpsSetStride = 12;
inline constexpr int FpsOffered = 1144;      // low byte: bit i offers frequency i + 1
inline constexpr int PivTable = 1280;        // 100 words
inline constexpr int DiodeHours = 1552;      // 2 words, h x 10
inline constexpr int CrystalHours = 1600;    // + 2p, p = 0..35, h x 10
inline constexpr int BeamHours = 1764;       // + 2p, p = 0..9, h x 10
inline constexpr int StepRates = 1920;       // bytes 1920..1924: motors 0..4
inline constexpr int PhaseHighLimit = 1926;
inline constexpr int PhaseLowLimit = 1928;
inline constexpr int HighTempLimits = 1936;  // 8 words
inline constexpr int LowTempLimits = 1952;   // 8 words

inline constexpr int FpsSetAddress(int n) { return FpsSetBase + FpsSetStride * (n - 1); }
inline constexpr int CrystalHoursAddress(int position) { return CrystalHours + 2 * (position - 1); }
inline constexpr int BeamHoursAddress(int position) { return BeamHours + 2 * (position - 1); }
} // namespace Mem

// Option word 1 (address 254).
namespace Opt1 {
// bits of the high byte
inline constexpr int PulseScreen = 1;
inline constexpr int ChillerScreen = 2;
inline constexpr int HarmonicScreens = 3;
inline constexpr int TwinPulseScreen = 4;
inline constexpr int PowerAttenuator = 5;
// low byte: bits 0..2 the number of diode power monitors, bits 4..5 harmonic
// window version - 1, bit 7 chiller with pressure, flow and water monitoring
inline constexpr int MonitorMask = 0x07;
inline constexpr int HarmonicVersionShift = 4;
inline constexpr int ChillerMonitoring = 7;
} // namespace Opt1

// Availability byte 1 (low byte at 250): a set bit means absent.
namespace Avail1 {
inline constexpr int HarmonicPowerMonitor = 0;
inline constexpr int ShgPower = 1;
inline constexpr int CrystalPosition = 2;
inline constexpr int BeamSeparation = 3;
inline constexpr int PhaseMatching = 4;
inline constexpr int Pressure = 5;
inline constexpr int FlowRate = 6;
inline constexpr int Rdw = 7;
} // namespace Avail1

// Availability byte 2 (low byte at 772): a set bit means absent.
namespace Avail2 {
inline constexpr int Wavelength = 0;
inline constexpr int Fps = 1;
} // namespace Avail2

// Option word 2 (address 768), low byte.
namespace Opt2 {
inline constexpr int DiodeCountMask = 0x03; // number of pump diodes - 1
inline constexpr int Burst = 2;
inline constexpr int Program = 3;
inline constexpr int PulseEnergy = 4;
} // namespace Opt2

// Error-enable word (address 252): bits 0..5 diode..5HG, bit 6 Q-switch,
// bit 7 laser crystal, 12 level 2, 13 flow 2, 14 level 1, 15 flow 1.
namespace ErrEnable {
inline constexpr int QSwitchTemp = 6;
inline constexpr int CrystalTemp = 7;
inline constexpr int Level2 = 12;
inline constexpr int Flow2 = 13;
inline constexpr int Level1 = 14;
inline constexpr int Flow1 = 15;
} // namespace ErrEnable
