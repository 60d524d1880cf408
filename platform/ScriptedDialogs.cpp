/*
 * Each Dialogs call appends a ShownDialog record and calls onShow, if set. It then answers from
 * the front of the script queue. Message boxes may be held open in a nested event loop. In that
 * loop, closeMessage ends the innermost box with a given answer through the last entries of
 * m_closing and m_loops.
 */
#include "platform/ScriptedDialogs.h"

#include <QEventLoop>
#include <QTimer>

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownDialog& d : m_shown) out << d.text;
    return out;
}

// An empty script gives an invalid QVariant. This reads as Cancel: input returns nullopt, file
// dialogs return an empty string and print calls return false.
QVariant ScriptedDialogs::next() { return m_script.isEmpty() ? QVariant() : m_script.takeFirst(); }

MsgAnswer ScriptedDialogs::message(const QString& text, const QString& caption, MsgIcon icon,
                                   MsgButtons buttons, MsgAnswer defaultButton) {
    ShownDialog d{QStringLiteral("message"), text, caption, icon, buttons, defaultButton, {}};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    if (m_holdMs > 0) {
        Showing showing(*this);
        // The index is kept because onShow, timers or nested boxes may append records while the
        // loop runs.
        const qsizetype at = m_shown.size() - 1;
        // The two lists grow together, so their last entries always belong to the innermost held
        // box.
        m_closing.append(std::nullopt);
        // A modal box's own loop: timers and the line go on meanwhile.
        QEventLoop loop;
        QTimer::singleShot(m_holdMs, &loop, &QEventLoop::quit);
        m_loops.append(&loop);
        loop.exec();
        m_loops.removeLast();
        const std::optional<MsgAnswer> closed = m_closing.takeLast();
        // A box closed by the program marks its record and returns that answer without consuming a
        // script entry.
        if (closed) {
            // The index is checked in case clear() emptied the records while the box was open.
            if (at < m_shown.size()) m_shown[at].closedByProgram = true;
            return *closed;
        }
    }
    // A queued invalid entry (answerCancel) is consumed but falls through to the default. With an
    // empty script, YesNo with default No gives No, and Ok gives Ok whatever the default.
    const bool scripted = !m_script.isEmpty();
    const QVariant v = next();
    if (scripted && v.isValid()) return MsgAnswer(v.toInt());
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    return defaultButton;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    ShownDialog d{QStringLiteral("input"), prompt, title, MsgIcon::None, MsgButtons::OkCancel,
                  MsgAnswer::Ok, {}};
    // The default text is recorded in file.fileName, as ShownDialog has no field of its own for
    // it.
    d.file.fileName = defaultText;
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    const QVariant v = next();
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

QString ScriptedDialogs::openFile(const FileDialogOptions& options) {
    ShownDialog d{QStringLiteral("open"), options.title, options.title, MsgIcon::None, MsgButtons::OkCancel,
                  MsgAnswer::Ok, options};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    return next().toString();
}

QString ScriptedDialogs::saveFile(const FileDialogOptions& options) {
    ShownDialog d{QStringLiteral("save"), options.title, options.title, MsgIcon::None, MsgButtons::OkCancel,
                  MsgAnswer::Ok, options};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    return next().toString();
}

bool ScriptedDialogs::printText(const QString& text, const QString& title) {
    ShownDialog d{QStringLiteral("printText"), text, title, MsgIcon::None, MsgButtons::OkCancel,
                  MsgAnswer::Ok, {}};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    return next().toBool();
}

bool ScriptedDialogs::printImage(const QImage&, const QString& title) {
    ShownDialog d{QStringLiteral("printImage"), QString(), title, MsgIcon::None, MsgButtons::OkCancel,
                  MsgAnswer::Ok, {}};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    return next().toBool();
}

bool ScriptedDialogs::choosePrinter(QPrinter& printer, const PrintDialogOptions& options) {
    ShownDialog d{QStringLiteral("printer"), options.selection ? QStringLiteral("selection") : QString(), QString(),
                  MsgIcon::None, MsgButtons::OkCancel, MsgAnswer::Ok, {}};
    m_shown.append(d);
    if (onShow) {
        Showing showing(*this);
        onShow(d);
    }
    const bool chosen = next().toBool();
    // printerSetup runs only when the dialog is accepted, so a refused dialog leaves the printer
    // untouched.
    if (chosen && printerSetup) printerSetup(printer);
    return chosen;
}

void ScriptedDialogs::closeMessage(MsgAnswer answer) {
    // This does nothing when no box is held or the innermost one is already closed. Only the
    // innermost box is ended; an outer one waits for its own timer or another call.
    if (m_closing.isEmpty() || m_closing.last()) return;
    m_closing.last() = answer;
    m_loops.last()->quit();
}
