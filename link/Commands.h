#pragma once
// Command codes of the controller and the bits of its status words.
// A reading command is answered with its code + 128.

namespace Cmd {
inline constexpr int Diode = 0;             // 256 on, 0 off
inline constexpr int Shutter = 1;           // 256 open, 0 close
inline constexpr int QSwitch = 2;           // 256 on, 0 off
inline constexpr int KeypadLock = 3;        // 256 lock (remote), 0 unlock (dual)
inline constexpr int MotorScreen = 4;       // 256 a motor screen is open, 0 closed
inline constexpr int Reset = 7;             // word 0; nothing is answered
inline constexpr int ReadStatus = 8;        // 1 word: control status
inline constexpr int SetCurrent = 9;        // current x 100
inline constexpr int ReadSetCurrent = 10;   // 1 word
inline constexpr int ReadMeasCurrent = 11;  // 1 word
inline constexpr int SetMaxCurrent = 12;    // maximum current x 100
inline constexpr int ReadMaxCurrent = 13;   // 1 word
inline constexpr int ReadVoltage = 14;      // 1 word
inline constexpr int SetPower = 16;         // power x 100
inline constexpr int ReadSetPower = 17;     // 1 word
inline constexpr int ReadMeasPower = 18;    // 1 word
inline constexpr int ReadPowerMonitors = 19; // 6 words
inline constexpr int SetRepRate = 24;       // 2 words: high 16 bits, low 16 bits
inline constexpr int ReadRepRate = 25;      // 2 words
inline constexpr int SetOffTime = 26;       // ns
inline constexpr int ReadOffTime = 27;      // 1 word
inline constexpr int SetDiodeMode = 32;     // 256 constant power, 0 constant current
inline constexpr int Fps = 35;              // 256 on, 0 off
inline constexpr int TwinPulse = 37;        // 256 on, 0 off
inline constexpr int TriggerSource = 38;    // 256 external, 0 internal
inline constexpr int Gate = 39;             // 256 on, 0 off
inline constexpr int ReadPulseStatus = 40;  // 1 word: pulse status
inline constexpr int SetEnergy = 86;        // energy x 10
inline constexpr int ReadEnergy = 87;       // 1 word
inline constexpr int LoadFpsSet = 88;       // 5 words
inline constexpr int ReadFpsSet = 89;       // 5 words
inline constexpr int SetBurstCycles = 93;   // 1 word
inline constexpr int WriteBurstEntry = 94;  // 6 words
inline constexpr int ReadBurstEntry = 95;   // request: index x 256; reply 6 words
inline constexpr int MotorClockwise = 96;   // 2 words: motor x 256 + steps 16..23, steps 0..15
inline constexpr int MotorCounterClockwise = 97;
inline constexpr int ReadMotorIndex = 98;   // request: motor x 256; reply 2 words
inline constexpr int SetMotorIndex = 99;    // 2 words: motor x 256, new index
inline constexpr int ReadMotorBusy = 100;   // 1 word: 256 << motor while moving
inline constexpr int StoreXPosition = 101;  // 2 words: position x 256 + index 16..23, index 0..15
inline constexpr int StoreYPosition = 102;
inline constexpr int StoreBeamPosition = 103;
inline constexpr int ReadXPosition = 104;   // request: position x 256; reply 2 words
inline constexpr int ReadYPosition = 105;
inline constexpr int ReadBeamPosition = 106;
inline constexpr int MoveCrystal = 107;     // (position - 1) x 256, positions 1..36
inline constexpr int MoveBeam = 108;        // (position - 1) x 256, positions 1..10
inline constexpr int ReadCrystalPos = 109;  // 1 word: position in the high byte
inline constexpr int ReadBeamPos = 110;     // 1 word
inline constexpr int SetAttenuation = 112;  // attenuation x 10
inline constexpr int ReadAttenuation = 113; // 1 word
inline constexpr int SetEnergyShare = 115;  // share x 10
inline constexpr int ReadEnergyShare = 116; // 1 word
inline constexpr int SetTwinDelays = 117;   // 2 words: delay x 10, separation x 10
inline constexpr int SetTwinOffTimes = 118; // 2 words: off time 1, off time 2
inline constexpr int ReadTwinDelays = 119;  // 2 words
inline constexpr int ReadTwinOffTimes = 120; // 2 words
inline constexpr int ReadFaults = 121;      // 1 word: fault word
inline constexpr int SetTemperatures = 123; // 8 words (6 from the chiller screen)
inline constexpr int ReadTempSettings = 124; // 8 words
inline constexpr int ReadTemperatures = 125; // 8 words
inline constexpr int WriteMemory = 126;     // address, then 1..14 words
inline constexpr int ReadMemory = 127;      // address, count x 256; reply count words

inline constexpr int ReplyCode(int command) { return command + 128; }
inline constexpr int OnWord = 256; // switch words carry the state in the high byte
} // namespace Cmd

// Bits of the control status word (reply to command 8).
namespace StatusBit {
inline constexpr int DiodesOn = 8;
inline constexpr int ShutterOpen = 9;
inline constexpr int QSwitchOn = 10;
inline constexpr int RemoteMode = 11;
inline constexpr int LaserEnableRefresh = 14;
inline constexpr int LaserEnableLoad = 15;
} // namespace StatusBit

// Bits of the pulse status word (reply to command 40).
namespace PulseBit {
inline constexpr int ConstantPower = 8;
inline constexpr int Fps = 11;
inline constexpr int TwinPulse = 13;
inline constexpr int ExternalTrigger = 14;
inline constexpr int Gate = 15;
} // namespace PulseBit

// Bits of the fault word (reply to command 121); bits 0..7 follow the temperature index.
namespace FaultBit {
inline constexpr int Level2 = 12;
inline constexpr int Flow2 = 13;
inline constexpr int Level1 = 14;
inline constexpr int Flow1 = 15;
} // namespace FaultBit

// The order of the eight temperature words, faults and settings.
namespace TempIndex {
inline constexpr int Diode = 0;
inline constexpr int Chiller = 1;
inline constexpr int SHG = 2;
inline constexpr int THG = 3;
inline constexpr int FourHG = 4;
inline constexpr int FiveHG = 5;
inline constexpr int LaserCrystal = 6;
inline constexpr int QSwitch = 7;
inline constexpr int Count = 8;
} // namespace TempIndex
