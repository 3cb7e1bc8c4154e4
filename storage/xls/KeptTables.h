#pragma once

// The global tables of a workbook read from a file that its cells point into — fonts, cell formats
// (XF), the palette and the shared strings — and what a save appends to them. Entries that were read
// never move, so every index that a kept record holds stays right.

#include "storage/xls/KeptFile.h"
#include "storage/xls/Palette.h"
#include "storage/xls/SharedStrings.h"
#include "storage/xls/SheetWriter.h"
#include "storage/xls/StyleTable.h"

#include <QHash>
#include <unordered_map>
#include <vector>

namespace xls::biff {

class KeptTables : public CellIndexer
{
public:
    explicit KeptTables(const KeptFile& kept);

    // An XF that looks exactly as the format, the kept one when the file has it, else a new one.
    quint16 xfFor(const CellFormat& format) override;
    // The index of a text in the shared string table; a text the table lacks goes at its end.
    quint32 stringFor(const QString& text) override;

    const std::vector<QByteArray>& newFonts() const { return m_newFonts; }
    const std::vector<QByteArray>& newXfs() const { return m_newXfs; }
    bool stringsGrew() const { return !m_newStrings.isEmpty(); }

    // Writes the shared string table: the kept records as they were with their counts brought up to
    // date and the new strings after them, or a new table when the file had none; then EXTSST.
    // `sst` holds the kept SST record and its CONTINUE records (empty when there was no table).
    void writeSharedStrings(QByteArray& out, const std::vector<const KeptRecord*>& sst) const;

private:
    quint16 fontFor(const Font& font);

    Palette m_palette;
    int m_fontRecords = 0;
    int m_xfRecords = 0;
    QHash<QByteArray, quint16> m_fontIndex; // FONT data -> font index
    QHash<QByteArray, quint16> m_xfIndex;   // cell XF data -> XF index
    std::unordered_map<CellFormat, quint16, CellFormatHash> m_formatIndex;
    std::vector<QByteArray> m_newFonts;
    std::vector<QByteArray> m_newXfs;

    std::vector<KeptString> m_keptStrings;
    quint32 m_keptReferences = 0;
    QHash<QString, quint32> m_stringIndex; // plain kept strings and new ones -> index
    QList<QString> m_newStrings;
    quint32 m_newReferences = 0;
};

} // namespace xls::biff
