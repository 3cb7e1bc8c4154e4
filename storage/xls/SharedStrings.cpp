/*
 * Reads and writes the BIFF8 shared string table. ContinuedData reads a byte sequence split over
 * the SST record and its CONTINUE records, one Piece per record, and throws XlsError when a read
 * runs past the last piece. forEachString drives it through the table's two counts and one
 * unicodeString per text. On the write side, WriteSharedStrings opens the SST record and
 * AppendSharedStrings fills it, splitting into CONTINUE records at kMaxRecordData and noting
 * bucket starts in an SstIndex that WriteExtSst then serializes.
 */
#include "storage/xls/SharedStrings.h"

#include "storage/xls/XlsFile.h"

#include <algorithm>
#include <tuple>

namespace xls::biff {

namespace {

[[noreturn]] void cutShort()
{
    throw XlsError(QStringLiteral("The file is damaged: a text runs past the end of its record."));
}

constexpr quint8 kHighByte = 0x01;
constexpr quint8 kExtSt = 0x04;
constexpr quint8 kRichSt = 0x08;

} // namespace

bool ContinuedData::atEnd() const
{
    // Pieces of zero size, and the consumed part of the current piece, count as nothing left.
    for (size_t i = m_piece; i < m_pieces.size(); ++i) {
        if (m_pieces[i].size > (i == m_piece ? m_pos : 0))
            return false;
    }
    return true;
}

void ContinuedData::need(qsizetype count)
{
    // Exhausted pieces are passed over first. After that, all `count` bytes must lie in the
    // current piece, so multi-byte reads that may straddle a boundary go through u8 one byte at a
    // time.
    while (m_piece < m_pieces.size() && m_pos == m_pieces[m_piece].size) {
        ++m_piece;
        m_pos = 0;
    }
    if (m_piece >= m_pieces.size() || m_pieces[m_piece].size - m_pos < count)
        cutShort();
}

quint8 ContinuedData::u8()
{
    need(1);
    return quint8(m_pieces[m_piece].data[m_pos++]);
}

quint16 ContinuedData::u16()
{
    const quint16 low = u8();
    return quint16(low | (u8() << 8));
}

quint32 ContinuedData::u32()
{
    const quint32 low = u16();
    return low | (quint32(u16()) << 16);
}

// Advances across pieces in steps no larger than what remains in the current one; need(1) throws
// if the data ends first.
void ContinuedData::skip(qint64 count)
{
    while (count > 0) {
        need(1);
        const qsizetype step = qsizetype(std::min<qint64>(count, m_pieces[m_piece].size - m_pos));
        m_pos += step;
        count -= step;
    }
}

QString ContinuedData::characters(qsizetype count, bool highByte)
{
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype done = 0;
    while (done < count) {
        if (m_piece < m_pieces.size() && m_pos == m_pieces[m_piece].size) {
            // The characters go on in the next CONTINUE record, which starts with its own width flag
            // (also when only the string's header fitted in the previous record).
            ++m_piece;
            m_pos = 0;
            highByte = (u8() & kHighByte) != 0;
        }
        need(highByte ? 2 : 1);
        const Piece& piece = m_pieces[m_piece];
        const qsizetype width = highByte ? 2 : 1;
        // n is bounded both by the characters still wanted and by the whole characters left in
        // this piece.
        const qsizetype n = std::min(count - done, (piece.size - m_pos) / width);
        const char* p = piece.data + m_pos;
        for (qsizetype i = 0; i < n; ++i) {
            out[done + i] = highByte ? QChar(u16At(p + 2 * i)) : QChar(quint8(p[i]));
        }
        m_pos += n * width;
        done += n;
        if (n == 0)
            cutShort(); // an odd byte left where a UTF-16 unit was expected
    }
    return text;
}

std::pair<size_t, qsizetype> ContinuedData::position()
{
    // Unlike need, this stops at the last piece, so the returned offset stays inside the pieces
    // even when everything has been read.
    while (m_piece + 1 < m_pieces.size() && m_pos == m_pieces[m_piece].size) {
        ++m_piece;
        m_pos = 0;
    }
    return {m_piece, m_pos};
}

QString ContinuedData::unicodeString(quint8* flagsOut)
{
    const quint16 count = u16();
    const quint8 flags = u8();
    if (flagsOut)
        *flagsOut = flags;
    quint16 runs = 0;
    quint32 phonetic = 0;
    // Field order is count, flags, the run count if bit 0x08 is set, the phonetic size if bit 0x04
    // is set, then the characters. The run and phonetic bytes follow the characters and are
    // skipped: 2 runs and a 10-byte phonetic block skip 4·2 + 10 = 18 bytes.
    if (flags & kRichSt)
        runs = u16();
    if (flags & kExtSt)
        phonetic = u32();
    QString text = characters(count, (flags & kHighByte) != 0);
    skip(qint64(runs) * 4 + phonetic);
    return text;
}

namespace {

// Walks the shared string table: reserve(n) with the number of texts to expect, then readText()
// once per text with the data at its start. Returns the total number of references the table
// records. The count of texts comes from the file: a table whose data ends before it is damaged,
// and no more is reserved than the data could hold.
template <typename Reserve, typename ReadText>
quint32 forEachString(ContinuedData& data, Reserve reserve, ReadText readText)
{
    const quint32 references = data.u32();
    const quint32 unique = data.u32();
    // The reservation is capped at 65536, so a huge count in a damaged file does not allocate up
    // front.
    reserve(std::min<quint32>(unique, 1u << 16));
    for (quint32 i = 0; i < unique; ++i) {
        // Checking before each text turns a table that stops early into a message with both
        // counts, instead of the generic cut-short error.
        if (data.atEnd()) {
            throw XlsError(
                QStringLiteral("The file is damaged: its shared string table holds %1 of %2 texts.")
                    .arg(i)
                    .arg(unique));
        }
        readText();
    }
    return references;
}

} // namespace

QList<QString> ReadSharedStrings(ContinuedData& data)
{
    QList<QString> strings;
    forEachString(
        data, [&](quint32 count) { strings.reserve(qsizetype(count)); },
        [&] { strings.append(data.unicodeString()); });
    return strings;
}

std::vector<KeptString> ReadKeptStrings(ContinuedData& data, quint32* references)
{
    std::vector<KeptString> strings;
    *references = forEachString(data, [&](quint32 count) { strings.reserve(count); }, [&] {
        KeptString string;
        // The position is taken before unicodeString moves past the string, so it marks the
        // string's header.
        std::tie(string.piece, string.offset) = data.position();
        quint8 flags = 0;
        string.text = data.unicodeString(&flags);
        string.plain = (flags & (kRichSt | kExtSt)) == 0;
        strings.push_back(std::move(string));
    });
    return strings;
}

SstIndex WriteSharedStrings(QByteArray& out, const QList<QString>& strings, quint32 references)
{
    ByteWriter w(out);
    SstIndex index;
    // EXTSST must fit in one record: at most (8224 - 2) / 8 buckets.
    constexpr qsizetype kMaxBuckets = (kMaxRecordData - 2) / 8;
    // kMaxBuckets is 1027. A bucket holds at least 8 strings, and more once 8 per bucket would
    // need over 1027 buckets: 20000 strings give ceil(20000/1027) = 20 per bucket, hence 1000
    // buckets.
    index.stringsPerBucket =
        quint16(std::max<qsizetype>(8, (strings.size() + kMaxBuckets - 1) / kMaxBuckets));

    // headerAt is taken before beginRecord, so recordOffsets count the record's 4-byte header.
    const qsizetype headerAt = w.position();
    const qsizetype lengthAt = w.beginRecord(kSst);
    w.u32(references);
    w.u32(quint32(strings.size()));
    AppendSharedStrings(out, headerAt, lengthAt, strings, 0, &index);
    return index;
}

void AppendSharedStrings(QByteArray& out, qsizetype headerAt, qsizetype lengthAt, const QList<QString>& strings,
                         qsizetype firstIndex, SstIndex* index)
{
    ByteWriter w(out);
    // Data bytes still free in the current record, whose data starts two bytes after its length
    // field.
    auto room = [&] { return kMaxRecordData - (w.position() - lengthAt - 2); };
    auto nextRecord = [&] {
        w.endRecord(lengthAt);
        headerAt = w.position();
        lengthAt = w.beginRecord(kContinue);
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString text = WithoutLoneSurrogates(strings[i]);
        const bool wide = needsWideCharacters(text);
        const int width = wide ? 2 : 1;
        // The string's header and its first character stay together in one record.
        if (room() < 3 + (text.isEmpty() ? 0 : width))
            nextRecord();
        // Numbering by firstIndex + i lets strings appended later continue the bucket sequence of
        // the earlier ones.
        if ((firstIndex + i) % index->stringsPerBucket == 0) {
            index->streamOffsets.push_back(quint32(w.position()));
            index->recordOffsets.push_back(quint16(w.position() - headerAt));
        }
        w.u16(quint16(text.size()));
        w.u8(wide ? kHighByte : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            // A string split midway resumes in the new CONTINUE record behind a repeated width
            // flag byte, as characters() expects when reading; after that byte the new record has
            // 8223 bytes free.
            if (room() < width) {
                nextRecord();
                w.u8(wide ? kHighByte : 0);
            }
            const qsizetype n = std::min<qsizetype>(text.size() - done, room() / width);
            const QChar* chars = text.constData() + done;
            if (wide) {
                for (qsizetype k = 0; k < n; ++k)
                    w.u16(chars[k].unicode());
            } else {
                for (qsizetype k = 0; k < n; ++k)
                    w.u8(quint8(chars[k].unicode()));
            }
            done += n;
        }
    }
    w.endRecord(lengthAt);
}

void WriteExtSst(QByteArray& out, const SstIndex& index)
{
    ByteWriter w(out);
    const qsizetype lengthAt = w.beginRecord(kExtSst);
    w.u16(index.stringsPerBucket);
    // Each bucket takes 8 bytes: the stream offset, the offset within its record and a zero u16.
    // The bucket cap keeps the record within kMaxRecordData.
    for (size_t i = 0; i < index.streamOffsets.size(); ++i) {
        w.u32(index.streamOffsets[i]);
        w.u16(index.recordOffsets[i]);
        w.u16(0);
    }
    w.endRecord(lengthAt);
}

} // namespace xls::biff
