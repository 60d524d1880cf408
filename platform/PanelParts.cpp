/*
 * Builds the screens' common widgets. Each factory creates the widget under its parent, names it
 * through named, and tags it with a dynamic "role" property. The attribute selectors in
 * PanelStyleSheet match that tag, so all of their styling lives in one sheet. The sheet's @names
 * only become colours once they pass through theme::resolved, for example through theme::setStyle.
 */
#include "platform/PanelParts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    // The role is set at creation, before any style sheet is polished onto the widget; changing it
    // later would not restyle the widget until it is polished again.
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
    // Raw text with @panel and similar placeholders, which Qt cannot parse as colours: hand it to
    // theme::setStyle or theme::resolved, never straight to setStyleSheet.
    return QStringLiteral(R"(
QFrame[role="panel"] {
    background: @panel;
    border: 1px solid @panelBorder;
    border-radius: 6px;
}
QLabel[role="heading"] { color: @heading; font-weight: bold; }
QLabel[role="unit"] { color: @heading; font-weight: bold; }
QLabel[role="heading"]:disabled, QLabel[role="unit"]:disabled { color: @muted; }
QLineEdit[role="readout"] {
    background: @readout;
    color: @readoutText;
    border: 1px solid @readoutBorder;
    border-radius: 3px;
    font-size: 15pt;
    font-weight: bold;
    padding: 2px 4px;
}
)");
}
