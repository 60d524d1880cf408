#pragma once
// A long run (a program with a current ramp, a wait, a burst table) shows how
// far it got, with a Stop button beside the text (Escape does the same). The
// run is a handler of the link's queue: other handlers, the operator's clicks
// and keys wait their turn meanwhile, timers skip their ticks.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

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
    RunProgress(QWidget* screen, Dialogs& dialogs, std::function<void()> stop = {});
    // The label a screen keeps in its layout for a run's progress, named
    // "lblRunProgress": bold, in the panel's text colour, as tall as its lines,
    // and cheap to renew while the run goes on.
    static QLabel* line(QWidget* parent);
    ~RunProgress() override;
    // The run is over: its text goes, so no final message sits over it.
    void finish();

    // What the run does now; shown at once when `force`, else at most every PaintEveryMs.
    void show(const QString& text, bool force = false);
    // True when a text given to show() now would be painted (callers skip building it otherwise).
    bool due() const { return !m_lastPaint.isValid() || m_lastPaint.elapsed() >= PaintEveryMs; }
    // The text last shown (tests read it).
    QString text() const { return m_text; }
    // True while a run is in progress.
    static bool active() { return s_active > 0; }

private:
    void paint();
    QPointer<QLabel> m_label;
    QPointer<QWidget> m_stop;
    bool m_ownLabel = false;
    Dialogs& m_dialogs;
    QString m_text;
    QElapsedTimer m_lastPaint;
    static inline int s_active = 0;
};

// What a long operation holding the line does now, in plain English a script
// reads ("program line 3 of 10", "burst", "memory copy block 18 of 69"). The
// innermost note open answers; none means no such operation runs.
class ActivityNote {
public:
    explicit ActivityNote(QString text = {}) : m_text(std::move(text)) { s_open.push_back(this); }
    ~ActivityNote() { std::erase(s_open, this); }
    ActivityNote(const ActivityNote&) = delete;
    ActivityNote& operator=(const ActivityNote&) = delete;

    void set(const QString& text) { m_text = text; }
    static QString current() { return s_open.empty() ? QString() : s_open.back()->m_text; }

private:
    QString m_text;
    static inline std::vector<ActivityNote*> s_open;
};
