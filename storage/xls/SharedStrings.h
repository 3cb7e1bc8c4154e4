#pragma once

// The shared string table (SST): every text cell of a BIFF8 workbook points into it.

#include "storage/xls/Records.h"

#include <QList>
#include <QString>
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
    QString unicodeString();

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
void WriteExtSst(QByteArray& out, const SstIndex& index);

} // namespace xls::biff
