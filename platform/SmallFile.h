#pragma once
// Reading the program's own small text files with care: a size limit, so that
// a huge or foreign file is refused at once instead of being read whole, and a
// test for the characters no text file of ours holds.

#include <QByteArray>
#include <QString>
#include <QStringView>

// Reads the whole file when it holds at most maxBytes. Otherwise false, with
// the reason in *fault, worded to follow "cannot be loaded: ".
bool ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* fault = nullptr);
// The text of one of our files: UTF-8, as the program writes them, or, when the
// bytes are not UTF-8, the Windows code page (1252) the older program wrote in.
QString DecodeText(const QByteArray& bytes);
// Whether text holds a control character other than tab, carriage return and
// line feed: the mark of a binary or damaged file.
bool HoldsControlCharacters(QStringView text);
// Every kind of line end (CR LF, LF alone, CR alone) as one line feed.
QString UnifyLineEnds(QString text);
