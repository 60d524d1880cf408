#pragma once
// Opens a document or a web address with the desktop's default handler, as the
// shell's "Open" verb does.

#include <QString>

// `file` is a local path or a web address ("https://...", "www...", "mailto:...").
// A relative path is taken relative to `directory` when one is given. The desktop
// cannot pass `parameters` to the handler; they are accepted for the callers' sake
// and otherwise ignored. A local file that does not exist returns false without
// asking the desktop. Returns whether the desktop reported the document opened.
bool OpenDocument(const QString& file, const QString& parameters = {}, const QString& directory = {});
