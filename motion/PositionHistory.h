#pragma once
// The comment histories of the stored crystal and beam-separation positions:
// a text file in the program's folder with one record per position, in
// position order. A record is the comment between double quotes followed by
// CR LF; a comment may hold line breaks.

#include <QString>
#include <QStringList>

class PositionHistory {
public:
    // The file name (without folder) and the number of records it always has.
    PositionHistory(const QString& folder, const QString& fileName, int count);

    QString path() const { return m_path; }
    int count() const { return m_count; }

    // Always count() comments. A missing or short file gives empty comments for
    // what it lacks; a damaged record and everything after it read as empty.
    QStringList read() const;
    // One comment, empty when the file does not hold it.
    QString comment(int position) const;

    // Writes all count() records at once, atomically: a crash or a full disk
    // leaves the previous file whole. Missing entries are written empty, extra
    // ones dropped. False, with the reason in *error, when it failed.
    bool write(const QStringList& comments, QString* error = nullptr) const;

    // The record format. A double quote would end the record early on the next
    // read and shift every later comment, so it is stored as an apostrophe.
    static QByteArray encode(const QStringList& comments, int count);
    static QStringList decode(const QByteArray& bytes, int count);

private:
    QString m_path;
    int m_count;
};
