/*
 * Indexes the global tables of a kept workbook so that a save can reuse their entries and append
 * new ones after them. The constructor walks the kept globals once. It keys each FONT and cell XF
 * record by its raw bytes, loads the palette, and reads the SST with its CONTINUE records into
 * kept strings. xfFor and stringFor serve the sheet writer: each looks up what exists first and
 * only then appends to m_newFonts, m_newXfs or m_newStrings. writeSharedStrings must run after
 * every stringFor call, because it writes the reference count and the new strings those calls
 * produced.
 */
#include "storage/xls/KeptTables.h"

#include "storage/xls/Records.h"
#include "storage/xls/XlsFile.h"

namespace xls::biff {

namespace {

// The file format holds this many FONT records and XF records at most.
constexpr int kMaxFontRecords = 510;
// When the counts reach these limits, fontFor and xfFor throw instead of appending.
constexpr int kMaxXfRecords = 4050;
// This bit is read from the u16 at offset 4 of XF data; XFs with it set are counted but never
// indexed, so new cells are never given one of them.
constexpr quint16 kStyleXfFlag = 0x0004;

// The font index of the n-th FONT record: index 4 does not exist.
quint16 fontIndexOfRecord(int n)
{
    // Records 0 to 3 keep their number and later ones skip index 4, so record 4 gets index 5 and
    // record 9 gets 10.
    return quint16(n < 4 ? n : n + 1);
}

} // namespace

KeptTables::KeptTables(const KeptFile& kept)
{
    std::vector<const KeptRecord*> sst;
    for (size_t i = 0; i < kept.globals.size(); ++i) {
        const KeptRecord& record = kept.globals[i];
        switch (record.id) {
        case kFont:
            // QHash::insert replaces an existing key, so when two FONT records have identical
            // bytes, the later record's index wins.
            m_fontIndex.insert(record.data, fontIndexOfRecord(m_fontRecords));
            ++m_fontRecords;
            break;
        case kXf:
            // XF data too short to test is still counted, so the indices of later XF records stay
            // in step with their positions.
            if (record.data.size() >= 6 && !(u16At(record.data.constData() + 4) & kStyleXfFlag))
                m_xfIndex.insert(record.data, quint16(m_xfRecords));
            ++m_xfRecords;
            break;
        case kPalette: {
            // The count field is capped by the 4-byte entries actually present: 226 bytes of data
            // hold (226 - 2) / 4 = 56 entries, so a field of 60 yields 56.
            const int count = record.data.size() >= 2
                                  ? std::min<int>(u16At(record.data.constData()), int((record.data.size() - 2) / 4))
                                  : 0;
            for (int c = 0; c < count && c < Palette::kSlotCount; ++c) {
                const char* p = record.data.constData() + 2 + 4 * c;
                // The first three bytes of each entry are packed with the first byte highest; the
                // fourth byte is ignored.
                m_palette.setSlot(Palette::kFirstSlot + c,
                                  (Rgb(quint8(p[0])) << 16) | (Rgb(quint8(p[1])) << 8) | Rgb(quint8(p[2])));
            }
            break;
        }
        case kSst:
            sst.push_back(&record);
            // The CONTINUE records right after the SST carry the rest of the table; the outer loop
            // still visits them but does nothing with them.
            for (size_t k = i + 1; k < kept.globals.size() && kept.globals[k].id == kContinue; ++k)
                sst.push_back(&kept.globals[k]);
            break;
        default:
            break;
        }
    }
    if (!sst.empty()) {
        ContinuedData data;
        // The pieces are joined into one stream so that a string split across records reads whole.
        for (const KeptRecord* record : sst)
            data.append(record->data.constData(), record->data.size());
        m_keptStrings = ReadKeptStrings(data, &m_keptReferences);
        for (size_t i = 0; i < m_keptStrings.size(); ++i) {
            // A string with formatting runs would lend them to the new cell: new cells get plain ones.
            if (m_keptStrings[i].plain && !m_stringIndex.contains(m_keptStrings[i].text))
                m_stringIndex.insert(m_keptStrings[i].text, quint32(i));
        }
    }
}

quint16 KeptTables::fontFor(const Font& font)
{
    // The lookup is by the bytes FontRecordData builds, so a font equal to a kept record byte for
    // byte reuses that record's index.
    const QByteArray data = FontRecordData(font, m_palette);
    const auto it = m_fontIndex.constFind(data);
    if (it != m_fontIndex.constEnd())
        return it.value();
    if (m_fontRecords >= kMaxFontRecords)
        throw XlsError(QStringLiteral("The workbook already uses as many fonts as the file format holds."));
    // The post-increment numbers the new font by its record position, and m_newFonts keeps the
    // same order as those indices.
    const quint16 index = fontIndexOfRecord(m_fontRecords++);
    m_newFonts.push_back(data);
    m_fontIndex.insert(data, index);
    return index;
}

quint16 KeptTables::xfFor(const CellFormat& format)
{
    // The cache is keyed by format, so a repeated format skips building record bytes and the font
    // lookup.
    const auto known = m_formatIndex.find(format);
    if (known != m_formatIndex.end())
        return known->second;
    // The XF bytes embed the font index, which fontFor may have just appended.
    const QByteArray data = CellXfRecordData(format, fontFor(format.font), m_palette);
    quint16 xf;
    const auto it = m_xfIndex.constFind(data);
    if (it != m_xfIndex.constEnd()) {
        xf = it.value();
    } else {
        if (m_xfRecords >= kMaxXfRecords)
            throw XlsError(
                QStringLiteral("The workbook already uses as many cell formats as the file format holds."));
        // New XFs are numbered after all kept ones, in the order of m_newXfs.
        xf = quint16(m_xfRecords++);
        m_newXfs.push_back(data);
        m_xfIndex.insert(data, xf);
    }
    m_formatIndex.emplace(format, xf);
    return xf;
}

quint32 KeptTables::stringFor(const QString& text)
{
    // Every call counts as a reference, repeats included, because each call stands for one cell
    // pointing at a string.
    ++m_newReferences;
    // With 10 kept strings and 2 new ones, the next new text gets index 12.
    const quint32 next = quint32(m_keptStrings.size()) + quint32(m_newStrings.size());
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return it.value();
    m_stringIndex.insert(text, next);
    m_newStrings.append(text);
    return next;
}

void KeptTables::writeSharedStrings(QByteArray& out, const std::vector<const KeptRecord*>& sst) const
{
    if (sst.empty() && m_newStrings.isEmpty())
        return;
    if (sst.empty()) {
        // With no kept table, a fresh one is built from the new strings alone, and its bucket
        // index feeds EXTSST.
        WriteExtSst(out, WriteSharedStrings(out, m_newStrings, m_newReferences));
        return;
    }
    ByteWriter w(out);
    const qsizetype total = qsizetype(m_keptStrings.size()) + m_newStrings.size();
    // EXTSST holds a u16 bucket size plus 8 bytes per bucket, so one record fits at most this many
    // buckets.
    constexpr qsizetype kMaxBuckets = (kMaxRecordData - 2) / 8;
    SstIndex index;
    // A bucket holds at least 8 strings, and more when the buckets would not fit: a total of 20
    // times kMaxBuckets gives 20 strings per bucket.
    index.stringsPerBucket = quint16(std::max<qsizetype>(8, (total + kMaxBuckets - 1) / kMaxBuckets));

    // The kept records, each remembered by where its data lands, the last one left open.
    std::vector<qsizetype> dataAt;
    qsizetype headerAt = 0;
    qsizetype lengthAt = 0;
    for (size_t i = 0; i < sst.size(); ++i) {
        headerAt = w.position();
        lengthAt = w.beginRecord(sst[i]->id);
        dataAt.push_back(w.position());
        if (i == 0) {
            // The first 8 bytes of the first record are its two counts, rewritten for kept plus
            // new strings at the same size, so every kept string keeps its offset.
            w.u32(m_keptReferences + m_newReferences);
            w.u32(quint32(total));
            w.bytes(sst[i]->data.constData() + 8, sst[i]->data.size() - 8);
        } else {
            w.bytes(sst[i]->data.constData(), sst[i]->data.size());
        }
        // The last record stays open so that the new strings can go on filling it.
        if (i + 1 < sst.size())
            w.endRecord(lengthAt);
    }
    // One bucket per stringsPerBucket kept strings, anchored at the first string of each.
    for (size_t i = 0; i < m_keptStrings.size(); i += index.stringsPerBucket) {
        const KeptString& string = m_keptStrings[i];
        // The stream position is where the string's record data landed plus the string's offset
        // within that data.
        index.streamOffsets.push_back(quint32(dataAt[string.piece] + string.offset));
        index.recordOffsets.push_back(quint16(4 + string.offset));
    }
    // The new strings continue in the record left open at headerAt and lengthAt, numbered from the
    // kept count, with the index already holding the kept buckets.
    AppendSharedStrings(out, headerAt, lengthAt, m_newStrings, qsizetype(m_keptStrings.size()), &index);
    WriteExtSst(out, index);
}

} // namespace xls::biff
