#pragma once
// The comment histories of the stored crystal and beam-separation positions:
// a text file in the program's folder with one record per position, in
// position order. A record is the comment between double quotes followed by
// CR LF; a comment may hold line breaks.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class PositionHistory {
public:
    // Larger than any history an operator could type; a bigger file is not ours.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    // The file name (without folder) and the number of records it always has.
    PositionHistory(const QString& folder, const QString& fileName, int count);

    QString path() const { return m_path; }
    int count() const { return m_count; }

    // Always count() comments. A missing or short file gives empty comments for
    // what it lacks. False, with why in *fault, when the file is there but
    // cannot be read (comments are then all empty).
    bool load(QStringList& comments, QString* fault = nullptr) const;
    // As load(), empty comments when the file cannot be read.
    QStringList read() const;
    // One comment, empty when the file does not hold it.
    QString comment(int position) const;

    // Writes all count() records at once, atomically: a crash or a full disk
    // leaves the previous file whole. Missing entries are written empty, extra
    // ones dropped. False, with the reason in *error, when it failed.
    bool write(const QStringList& comments, QString* error = nullptr) const;

    // Stores one comment, atomically: the other records stay byte for byte as
    // they are (quotes inside them included), records the file lacks are added
    // empty, and anything after the last record is dropped. False, with why in
    // *error, when the file cannot be read or written.
    bool setComment(int position, const QString& comment, QString* error = nullptr) const;

    // A comment as the file can hold it: a double quote would end its record
    // early on the next read, so it becomes an apostrophe; a control character
    // other than a line break or tab is no text and becomes a space.
    static QString storable(const QString& comment);

    // The record format. A record ends at a quote that ends its line (or is
    // followed by a comma) when the next record's opening quote or the end of
    // the file follows, so a quote inside an older comment does not shift the
    // records after it. Where no quote closes a record so (junk after the last
    // one, or a file cut short), it ends at the last quote that ends a line, or
    // at the end of the file. A stray control byte is read as a space, keeping
    // its record and those around it.
    static QByteArray encode(const QStringList& comments, int count);
    static QStringList decode(const QByteArray& bytes, int count);

private:
    QString m_path;
    int m_count;
};
