#pragma once
// A long run (a program with a current ramp, a wait, a burst table) holds the
// user-interface thread, yet the screen keeps painting and shows how far it
// got. While it lasts no timer fires and no click, key or close reaches any
// window, except in the message boxes the run itself shows.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class Dialogs;
class QLabel;
class QWidget;

class RunProgress : public QObject {
public:
    // Often enough to follow a ramp by eye, seldom enough to cost the line nothing.
    static constexpr int PaintEveryMs = 300;

    // A screen that keeps a place for the progress in its layout names a label
    // "lblRunProgress": the text goes there and is cleared at the end. Otherwise
    // a label floats over the screen's foot for the run.
    RunProgress(QWidget* screen, Dialogs& dialogs);
    ~RunProgress() override;
    // The run is over: its text goes, so no final message sits over it.
    void finish();

    // What the run does now; shown at once when `force`, else at most every 40 ms.
    void show(const QString& text, bool force = false);
    // True when a text given to show() now would be painted (callers skip building it otherwise).
    bool due() const { return !m_lastPaint.isValid() || m_lastPaint.elapsed() >= PaintEveryMs; }
    // Lets time pass while painting; nothing else acts meanwhile.
    void sleep(int ms);
    // The text last shown (tests read it).
    QString text() const { return m_text; }
    // True while a run holds the user-interface thread (socket events still arrive).
    static bool active() { return s_active > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint();
    QPointer<QLabel> m_label;
    bool m_ownLabel = false;
    Dialogs& m_dialogs;
    QString m_text;
    QElapsedTimer m_lastPaint;
    static inline int s_active = 0;
};
