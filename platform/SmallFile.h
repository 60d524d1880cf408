#pragma once
// The one way the program reads and writes its text files (credentials, the
// command list, programs, parameter files, burst tables, position histories,
// the editor's draft): a size limit, so that a huge or foreign file is refused
// at once instead of being read whole; line-by-line decoding, since files
// edited by this program and the older one may mix UTF-8 and the Windows code
// page; and atomic writes that keep a file's encoding and leave an unchanged
// file alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reads the whole file when it holds at most maxBytes. Otherwise false, with
// the reason in *fault, worded to follow "cannot be loaded: ".
bool ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* fault = nullptr);

enum class TextEncoding {
    Undecided,   // nothing but ASCII, both kinds of line, or no file yet
    Windows1252, // the code page the older program wrote in
    Utf8,
};

struct DecodedText {
    QString text; // line ends as stored
    TextEncoding encoding = TextEncoding::Undecided;
};

// Each line (cut at CR and LF) as UTF-8 when it is valid UTF-8, else as Windows-1252.
DecodedText DecodeTextLines(const QByteArray& bytes);
QString DecodeText(const QByteArray& bytes);

// The bytes of text in the given encoding. Undecided is the rule for a new
// file: Windows-1252 when every character fits (plain ASCII stays as it is),
// else UTF-8. A line is written as UTF-8 wherever the code page cannot hold it
// or its code-page bytes would read back as UTF-8, so what is written always
// decodes to the same text.
QByteArray EncodeText(const QString& text, TextEncoding encoding);

// Reads and decodes a text file of at most maxBytes, as ReadSmallFile.
bool ReadTextFile(const QString& path, qint64 maxBytes, DecodedText& out, QString* fault = nullptr);

// Writes text atomically (a crash or a full disk leaves the old file whole), in
// the encoding of the file already there (the new-file rule when there is none
// or it is undecided). A file that already holds this text is not touched.
// False, with the reason in *error, when it failed.
bool WriteTextFile(const QString& path, const QString& text, QString* error = nullptr);

// Removes what a killed save left of the named files in folder: the atomic
// writer's temporary files, named as it names them (the file's name, a dot and
// six random letters of both cases). A name a person would give (".backup",
// ".BACKUP", ".Backup") and a file written in the last minute (another copy of
// the program may be saving) are left alone. The number removed.
int RemoveStaleSaveFiles(const QString& folder, const QStringList& fileNames);

// Whether text holds a control character other than tab, carriage return and
// line feed (C1 controls U+0080 to U+009F included): the mark of a binary or
// damaged file.
bool HoldsControlCharacters(QStringView text);
bool IsControlCharacter(QChar c);
// Every kind of line end (CR LF, LF alone, CR alone) as one line feed.
QString UnifyLineEnds(QString text);
// An edit of original (its line ends unified or not) with the line ends of
// original put back: a line kept, or changed in its place, ends as it did (CR
// LF, LF or CR); a line added ends as most lines of original do (CR LF when
// none ends). A last line without an end stays without one.
QString RestoreLineEnds(const QString& original, const QString& edited);
