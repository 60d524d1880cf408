/*
 * Forwards each dialog call to the real dialogs unless capture is on. Then messages are recorded
 * and answered with their default button, while every other dialog returns its empty or false
 * result without being shown. A forwarded call pushes a label onto m_open and m_captions for as
 * long as the real dialog runs, then tells opened, so nested boxes stack and openBox names the
 * innermost.
 */
#include "remote/RoutingDialogs.h"

#include "platform/TextExcerpt.h"

namespace {

// Names a box for as long as it is shown.
class Named {
public:
    // The label quotes the caption and adds an excerpt of the simplified text when there is one;
    // file and print dialogs pass no text and get the quoted caption alone.
    Named(QStringList& open, QStringList& captions, const QString& caption, const QString& text)
        : m_open(open), m_captions(captions) {
        const QString t = Excerpt(text.simplified(), 80);
        m_open << (t.isEmpty() ? QStringLiteral("\"%1\"").arg(caption)
                               : QStringLiteral("\"%1\": %2").arg(caption, t));
        m_captions << caption;
    }
    // Pops in reverse order of pushing, which matches nested calls; copying is deleted so that one
    // push is never popped twice.
    ~Named() {
        m_open.removeLast();
        m_captions.removeLast();
    }
    Named(const Named&) = delete;
    Named& operator=(const Named&) = delete;

private:
    QStringList& m_open;
    QStringList& m_captions;
};

} // namespace

void RoutingDialogs::beginCapture() {
    m_capturing = true;
    // Only beginCapture clears the kept messages; endCapture leaves them readable through
    // captured().
    m_captured.clear();
}

MsgAnswer RoutingDialogs::message(const QString& text, const QString& caption, MsgIcon icon,
                                  MsgButtons buttons, MsgAnswer defaultButton) {
    if (m_capturing) {
        m_captured << text.simplified();
        return defaultButton;
    }
    return askOperator(text, caption, icon, buttons, defaultButton);
}

MsgAnswer RoutingDialogs::askOperator(const QString& text, const QString& caption, MsgIcon icon,
                                      MsgButtons buttons, MsgAnswer defaultButton) {
    Showing showing(*this);
    Named named(m_open, m_captions, caption, text);
    // Called after the label is pushed, so whoever is told sees this box through openBox.
    if (opened) opened();
    return m_real.message(text, caption, icon, buttons, defaultButton);
}

std::optional<QString> RoutingDialogs::input(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
    if (m_capturing) {
        m_captured << prompt.simplified();
        // Capture answers an input as cancelled, keeping its prompt among the messages.
        return std::nullopt;
    }
    Showing showing(*this);
    Named named(m_open, m_captions, title, prompt);
    if (opened) opened();
    return m_real.input(prompt, title, defaultText);
}

QString RoutingDialogs::openFile(const FileDialogOptions& options) {
    if (m_capturing) return {};
    Showing showing(*this);
    Named named(m_open, m_captions, options.title, {});
    if (opened) opened();
    return m_real.openFile(options);
}

QString RoutingDialogs::saveFile(const FileDialogOptions& options) {
    if (m_capturing) return {};
    Showing showing(*this);
    Named named(m_open, m_captions, options.title, {});
    if (opened) opened();
    return m_real.saveFile(options);
}

bool RoutingDialogs::printText(const QString& text, const QString& title) {
    if (m_capturing) return false;
    Showing showing(*this);
    Named named(m_open, m_captions, title, {});
    if (opened) opened();
    return m_real.printText(text, title);
}

bool RoutingDialogs::printImage(const QImage& image, const QString& title) {
    if (m_capturing) return false;
    Showing showing(*this);
    Named named(m_open, m_captions, title, {});
    if (opened) opened();
    return m_real.printImage(image, title);
}

bool RoutingDialogs::choosePrinter(QPrinter& printer, const PrintDialogOptions& options) {
    if (m_capturing) return false;
    Showing showing(*this);
    Named named(m_open, m_captions, QStringLiteral("Print"), {});
    if (opened) opened();
    return m_real.choosePrinter(printer, options);
}
