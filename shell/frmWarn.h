#pragma once
// Status monitor: the measured temperatures with their fault lamps, and the
// water flow and coolant level lamps, polled every two seconds. It stays open at
// the right edge of the main window for the whole run.

#include "platform/ScreenHost.h"

#include <QPointer>
#include <array>

class CWButton;
class CWSlide;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

class frmWarn : public ScreenBase {
    Q_OBJECT
public:
    explicit frmWarn(ScreenHost& host, QWidget* parent = nullptr);
    ~frmWarn() override;

    // One refresh, then the channel mask (read once) decides which groups show.
    // The main window calls it right after creating the window; it starts Timer1.
    void load() override;
    // One refresh of every bar and lamp from the controller.
    void StatusUpdate();
    // The timer's refresh, awaiting its replies.
    QCoro::Task<> loadAsync();
    QCoro::Task<> statusTick();
    // The two reads of a refresh, shown on `monitor` if it is still open.
    static QCoro::Task<> ReadStatus(ModComm& comm, QPointer<frmWarn> monitor);
    void showStatus(const ReplyTable& temps, int faultWord);

    // Fault lamps lit in the groups this laser shows (the status bar's count).
    int activeWarnings() const;

    // The framed groups, Frame1(0)..Frame1(15); 8 to 11 do not exist.
    QGroupBox* Frame1(int index) const;

    // Temperature channels in the controller's order (diode, chiller, SHG, THG,
    // 4HG, 5HG, laser crystal, Q-switch): bar and fault lamp.
    CWSlide* CWDiode = nullptr;
    CWSlide* CWChiller = nullptr;
    CWSlide* CWSHG = nullptr;
    CWSlide* CWTHG = nullptr;
    CWSlide* CW4HG = nullptr;
    CWSlide* CW5HG = nullptr;
    CWSlide* CWCrysTemp = nullptr;
    CWSlide* CWQSW = nullptr;
    CWButton* cwbdiode = nullptr;
    CWButton* cwbchiller = nullptr;
    CWButton* cwbshg = nullptr;
    CWButton* cwbthg = nullptr;
    CWButton* cwb4hg = nullptr;
    CWButton* cwb5hg = nullptr;
    CWButton* cwbcrystemp = nullptr;
    CWButton* cwbqsw = nullptr;
    // Water flow and coolant level fault lamps.
    CWButton* cwbflow1 = nullptr;
    CWButton* cwbflow2 = nullptr;
    CWButton* cwblevel1 = nullptr;
    CWButton* cwblevel2 = nullptr;

    QPushButton* Command1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lblTime = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    // True when the refresh was handed to a long operation's pauses (or one is due already).
    bool watchDuringOperation();
    QGroupBox* makeGroup(int index, const QString& caption);

    std::array<QGroupBox*, 16> m_frames{};
    std::array<CWSlide*, 8> m_bars{};   // by temperature index
    std::array<CWButton*, 8> m_lamps{}; // by temperature index
};
