#include "platform/PanelParts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setProperty("role", QStringLiteral("panel"));
    return f;
}

QLabel* heading(const QString& text, QWidget* parent, const char* name) {
    auto* l = named(new QLabel(text, parent), name);
    l->setProperty("role", QStringLiteral("heading"));
    return l;
}

QLabel* unit(const QString& text, QWidget* parent, const char* name) {
    auto* l = named(new QLabel(text, parent), name);
    l->setProperty("role", QStringLiteral("unit"));
    l->setMinimumWidth(22);
    return l;
}

QLineEdit* readout(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(90);
    e->setProperty("role", QStringLiteral("readout"));
    return e;
}

QString PanelStyleSheet() {
    return QStringLiteral(R"(
QFrame[role="panel"] {
    background: #eef2f6;
    border: 1px solid #9fb0c2;
    border-radius: 6px;
}
QLabel[role="heading"] { color: #20364d; font-weight: bold; }
QLabel[role="unit"] { color: #20364d; font-weight: bold; }
QLabel[role="heading"]:disabled, QLabel[role="unit"]:disabled { color: #9aa4ae; }
QLineEdit[role="readout"] {
    background: #10202e;
    color: #7fe0a0;
    border: 1px solid #4a5a6a;
    border-radius: 3px;
    font-size: 15pt;
    font-weight: bold;
    padding: 2px 4px;
}
)");
}
