#pragma once
// The crystal temperature screen: the setting and the measured temperature of
// one crystal at a time (laser crystal, the harmonic crystals, the Q-switch),
// among those this laser has. No timer: it reads on load, on a choice and on GET.

#include "platform/ScreenHost.h"

#include <QVector>

class CWNumEdit;
class CWSlide;
class EntryWatch;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCrysTemp : public ScreenBase {
    Q_OBJECT
public:
    explicit frmCrysTemp(ScreenHost& host, QWidget* parent = nullptr);
    ~frmCrysTemp() override;

    void load() override;
    void tempGet();
    void visibleicon();

    // The current choice: "" before the first, then "laser crystal", "SHG",
    // "THG", "4HG", "5HG" or "QSW".
    QString selection() const { return m_selection; }
    // Table index of the choice, -1 when nothing is chosen.
    int selectedIndex() const;

    QPushButton* optCrysTemp;
    QPushButton* optSHG;
    QPushButton* optTHG;
    QPushButton* opt4HG;
    QPushButton* opt5HG;
    QPushButton* optQSW;
    QLabel* Label10;
    CWSlide* CWSlide1;
    CWNumEdit* cwnumSeTemp;
    QLabel* Label1;
    QPushButton* cmdSet;
    QLabel* Label11;
    CWSlide* CWSlide2;
    QLineEdit* txtMeatemp;
    QLabel* Label3;
    QPushButton* cmdGet;
    QPushButton* cmdHome;
    QPushButton* cmdExit;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape7;
    QFrame* Shape11;

public slots:
    void cmdSet_Click();

private:
    struct Choice {
        QPushButton* option;
        QString selection;
        int index;
        int bit; // of the option word at 252
    };
    void buildUi();
    QCoro::Task<> loadAsync();
    QCoro::Task<> choose(int choice);
    QCoro::Task<> readTemperatures();
    QCoro::Task<> setTemperature();
    // Shows the chosen crystal's setting as unknown until it has been read.
    void showUnread();

    QVector<Choice> m_choices;
    QButtonGroup* m_group = nullptr;
    EntryWatch* m_watch = nullptr;
    QLabel* m_choiceLabel = nullptr;
    QString m_selection;
    bool m_settingRead = false; // the chosen crystal's setting is what the entry shows
};
