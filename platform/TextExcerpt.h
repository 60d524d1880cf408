#pragma once
// A value quoted in a message or a progress line: at most a short excerpt, so
// that a damaged file's huge field is never laid out whole in a box.

#include <QString>

inline constexpr int kExcerptChars = 40;

// The value itself when it is short; else its first characters and an
// ellipsis with the full length ("1234567... (900000 characters)").
QString Excerpt(const QString& value, int maxChars = kExcerptChars);
