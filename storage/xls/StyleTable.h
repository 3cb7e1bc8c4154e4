#pragma once

// The formats of a workbook being written, deduplicated into FONT and XF records.

#include "storage/xls/Palette.h"
#include "storage/xls/Workbook.h"

#include <QByteArray>
#include <unordered_map>
#include <vector>

namespace xls::biff {

struct FontHash
{
    size_t operator()(const Font& font) const noexcept;
};
struct CellFormatHash
{
    size_t operator()(const CellFormat& format) const noexcept;
};

// The data of the FONT record for a font, and of the cell XF record for a format that uses the
// font record `font`, colours looked up in `palette` (nearest slot where none matches).
QByteArray FontRecordData(const Font& font, const Palette& palette);
QByteArray CellXfRecordData(const CellFormat& format, quint16 font, const Palette& palette);

class StyleTable
{
public:
    // XF index of the workbook's default cell format (the 16th built-in XF).
    static constexpr quint16 kDefaultCellXf = 15;
    static constexpr size_t kMaxCellFormats = 4000;
    static constexpr size_t kMaxFontRecords = 510;

    // The XF index a cell with this format refers to; adds the format on first use. Throws
    // XlsError when the workbook has more formats than the file format allows.
    quint16 xfFor(const CellFormat& format);

    // FONT, XF, STYLE and (when colours need it) PALETTE records, in that order. Throws XlsError
    // when the formats use more fonts than the file format holds.
    void write(QByteArray& out) const;

private:
    void writeFonts(QByteArray& out, const std::vector<Font>& fonts, const Palette& palette) const;
    void writeXfs(QByteArray& out, const std::vector<quint16>& fontIndexes, const Palette& palette) const;

    std::unordered_map<CellFormat, quint16, CellFormatHash> m_index;
    std::vector<CellFormat> m_formats; // cell XFs after the built-in ones, in XF order
};

} // namespace xls::biff
