#pragma once
// Watches a numeric entry for its screen: whether the operator is working in it
// (a refresh must leave its text alone), and whether the text he typed was just
// refused as he left it for a button (the button must then not send the value
// the entry fell back to, as if it were his).

#include <QObject>

class CWNumEdit;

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
    CWNumEdit* m_entry;
    bool m_refused = false;
};
