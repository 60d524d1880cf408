#pragma once
// Watches a numeric entry for its screen: whether the operator is working in it
// (a refresh must leave its text alone), and whether the text he typed was just
// refused as he left it for a button (the button must then not send the value
// the entry fell back to, as if it were his).

#include <QObject>
#include <QPointer>

class CWNumEdit;
class CWSlide;
class Dialogs;
class QLineEdit;

class EntryWatch : public QObject {
    Q_OBJECT
public:
    explicit EntryWatch(CWNumEdit* entry);

    // The keyboard is in the entry.
    bool editing() const;
    // True once when the text typed was refused as the focus left the entry.
    bool takeRefusal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry's line edit, not the entry, and held as a plain object: the
    // line edit sends events through this filter from its own destructor,
    // after the entry has been destroyed and when it is no line edit any more.
    QPointer<QObject> m_edit;
    bool m_refused = false;
};

// The temperature pair of the chiller and crystal screens: the measured reading
// moves its slide, the setting and its slide follow each other, and a refused
// setting is told with its range. The connections belong to context (the
// screen), so that they go with it. Returns the setting's watch.
EntryWatch* WireTemperaturePair(QObject* context, Dialogs& dialogs, QLineEdit* measured, CWSlide* measuredSlide,
                                CWNumEdit* setting, CWSlide* settingSlide);
