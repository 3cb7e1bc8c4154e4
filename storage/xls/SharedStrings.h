#pragma once

// The shared string table (SST): every text cell of a BIFF8 workbook points into it.

#include "storage/xls/Records.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace xls::biff {

// Record data that may run on through CONTINUE records: one piece per record. Strings read across
// a piece boundary pick up the new character-width flag byte the way BIFF8 stores it.
class ContinuedData
{
public:
    struct Piece
    {
        const char* data;
        qsizetype size;
    };

    void append(const char* data, qsizetype size) { m_pieces.push_back(Piece{data, size}); }
    bool atEnd() const;

    quint8 u8();
    quint16 u16();
    quint32 u32();
    void skip(qint64 count);
    // XLUnicodeString / XLUnicodeRichExtendedString: u16 count, flags, [runs], [phonetic], characters.
    // `flags`, when given, receives the string's flag byte.
    QString unicodeString(quint8* flags = nullptr);

    // Where the next byte is read: the piece and the offset in it.
    std::pair<size_t, qsizetype> position();

private:
    void need(qsizetype count); // moves to the next piece when the current one is used up
    QString characters(qsizetype count, bool highByte);

    std::vector<Piece> m_pieces;
    size_t m_piece = 0;
    qsizetype m_pos = 0;
};

// Parses the SST record (and its CONTINUE records) into its strings. Throws XlsError when the
// table is cut short.
QList<QString> ReadSharedStrings(ContinuedData& data);

// One string of a table that is kept as it was read.
struct KeptString
{
    QString text;
    bool plain = true;  // no formatting runs, no phonetic data
    size_t piece = 0;   // where it starts: 0 the SST record, n the n-th CONTINUE after it
    qsizetype offset = 0;
};

// The strings of an SST record and its CONTINUE records, with where each starts.
std::vector<KeptString> ReadKeptStrings(ContinuedData& data, quint32* references);

// Where EXTSST finds the first string of each bucket.
struct SstIndex
{
    quint16 stringsPerBucket = 8;
    std::vector<quint32> streamOffsets; // absolute position of the string in the Workbook stream
    std::vector<quint16> recordOffsets; // position within its record, counting the record header
};

// Writes SST + CONTINUE records for the strings. `out` must be the Workbook stream from its first
// byte so that positions are stream offsets.
SstIndex WriteSharedStrings(QByteArray& out, const QList<QString>& strings, quint32 references);

// Appends strings to a table whose last record is still open: its header is at `headerAt` in `out`
// and its length field at `lengthAt`. String number `firstIndex` is the first appended; every
// string that starts a bucket of `index` gets its place there. Closes the last record.
void AppendSharedStrings(QByteArray& out, qsizetype headerAt, qsizetype lengthAt, const QList<QString>& strings,
                         qsizetype firstIndex, SstIndex* index);
void WriteExtSst(QByteArray& out, const SstIndex& index);

} // namespace xls::biff
