#pragma once
// Opens a document or a web address with the desktop's default handler, as the
// shell's "Open" verb does.

#include <QString>
#include <functional>

// Told, some time after OpenDocument returned true, that the desktop's opener
// could not open the document after all; `reason` is one sentence for the operator.
using OpenFailed = std::function<void(const QString& reason)>;

// `file` is a local path or a web address ("https://...", "www...", "mailto:...").
// A relative path is taken relative to `directory` when one is given. The desktop
// cannot pass `parameters` to the handler; they are accepted for the callers' sake
// and otherwise ignored. A local file that does not exist returns false without
// asking the desktop. Returns whether the desktop took the document. Where the
// opener is a program of its own (xdg-open) that starts and then finds no
// application, `onFailed` is called once it has ended.
bool OpenDocument(const QString& file, const QString& parameters = {}, const QString& directory = {},
                  OpenFailed onFailed = {});

// Hands `target` (a path or an address, a "#page=" kept) to the desktop's
// opener as it is; false when there is no opener. `onFailed` as above.
bool OpenWithDesktopOpener(const QString& target, OpenFailed onFailed = {});
