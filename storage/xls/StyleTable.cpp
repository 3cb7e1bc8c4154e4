/*
 * Turns the cell formats of a workbook being written into BIFF8 FONT, XF, STYLE and PALETTE
 * records. While the sheets are prepared, cells ask xfFor for an XF index. Each distinct format is
 * stored once, in first-use order, and that order fixes its index. write must come after all xfFor
 * calls: it derives the font list and the colours from the stored formats, builds one palette from
 * them, and uses that palette for the colour indexes in both the FONT and the XF records. The two
 * hash functors let Font and CellFormat key unordered maps.
 */
#include "storage/xls/StyleTable.h"

#include "storage/xls/Records.h"
#include "storage/xls/XlsFile.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace xls::biff {

namespace {

// Mixes value into seed so that both the content and the order of the combined fields change the
// result.
size_t combine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

size_t hashBorder(size_t seed, const Border& border)
{
    return combine(combine(seed, size_t(border.style)), border.color);
}

// Numbers HAlign the way the low three bits of the XF alignment byte store it; a value outside the
// named ones falls back to 0, general.
quint8 horizontalCode(HAlign align)
{
    switch (align) {
    case HAlign::General:
        return 0;
    case HAlign::Left:
        return 1;
    case HAlign::Center:
        return 2;
    case HAlign::Right:
        return 3;
    }
    return 0;
}

// Numbers VAlign for bits 4-6 of the alignment byte; a value outside the named ones falls back to
// 2, bottom, which is also the model's default.
quint8 verticalCode(VAlign align)
{
    switch (align) {
    case VAlign::Top:
        return 0;
    case VAlign::Center:
        return 1;
    case VAlign::Bottom:
        return 2;
    }
    return 2;
}

constexpr quint16 kNoFill = 0x20C0; // pattern colour 0x40, background 0x41, as Excel's built-in XFs

// Writes one complete XF record, header included, with the number format and rotation fixed; the
// caller packs the alignment, attribute, border and fill fields.
void writeXfRecord(ByteWriter& w, quint16 font, quint16 protection, quint8 alignment, quint8 attributes,
                   quint32 borders, quint32 bordersAndPattern, quint16 fillColours)
{
    const qsizetype lengthAt = w.beginRecord(kXf);
    w.u16(font);
    w.u16(0); // number format: General
    w.u16(protection);
    w.u8(alignment);
    w.u8(0); // rotation
    w.u8(0); // indent, shrink, reading order
    w.u8(attributes);
    w.u32(borders);
    w.u32(bordersAndPattern);
    w.u16(fillColours);
    w.endRecord(lengthAt);
}

constexpr quint16 kLockedUnderNormal = 0x0001;

} // namespace

// Builds only the body of a FONT record, with no record header, so that it can be passed to
// ByteWriter::record.
QByteArray FontRecordData(const Font& font, const Palette& palette)
{
    QByteArray data;
    ByteWriter w(data);
    // The height is in twentieths of a point, clamped to 20-8191: 10 pt gives 200, and 0.5 pt
    // would give 10, which is raised to 20.
    w.u16(quint16(std::clamp(std::lround(font.size * 20), 20L, 8191L)));
    // Bit 0 repeats the weight; several readers look only at it.
    w.u16(quint16((font.bold ? 0x01 : 0) | (font.italic ? 0x02 : 0)));
    // Black is written as the automatic font colour and needs no palette slot, which is why write
    // collects only non-black font colours.
    w.u16(font.color == 0x000000 ? quint16(Palette::kAutomaticFont) : quint16(palette.indexOf(font.color)));
    w.u16(font.bold ? 700 : 400);
    w.u16(0); // no super/subscript
    w.u8(0);  // no underline
    w.u8(0);  // family unknown
    w.u8(0);  // ANSI character set
    w.u8(0);
    writeShortUnicodeName(w, font.name);
    return data;
}

// Packs a format into the XF fields; the caller supplies the FONT index that write assigned to the
// format's font.
QByteArray CellXfRecordData(const CellFormat& f, quint16 font, const Palette& palette)
{
    auto borderColor = [&](const Border& border) -> quint32 {
        return border.style == BorderStyle::None ? 0 : quint32(palette.indexOf(border.color));
    };
    // Alignment byte: horizontal code in bits 0-2, wrap in bit 3, vertical code in bits 4-6, so
    // Center, Top and wrap give 2 | 8 | 0 = 0x0A.
    const quint8 alignment =
        quint8(horizontalCode(f.halign) | (f.wrap ? 0x08 : 0) | (verticalCode(f.valign) << 4));
    // Four bits of line style per side, then seven-bit palette indexes for the left colour from
    // bit 16 and the right colour from bit 23; a side without a line gets colour 0.
    const quint32 borders = quint32(f.left.style) | (quint32(f.right.style) << 4) | (quint32(f.top.style) << 8) |
                            (quint32(f.bottom.style) << 12) | (borderColor(f.left) << 16) |
                            (borderColor(f.right) << 23);
    const quint32 fillPattern = f.fill ? 1 : 0;
    // The top and bottom colours follow in the next word, and bit 26 selects the solid pattern
    // when a fill is set.
    const quint32 bordersAndPattern = borderColor(f.top) | (borderColor(f.bottom) << 7) | (fillPattern << 26);
    // A solid fill shows its pattern colour.
    const quint16 fill =
        f.fill ? quint16(palette.indexOf(*f.fill) | (Palette::kSystemBackground << 7)) : kNoFill;
    QByteArray record;
    ByteWriter w(record);
    // Every attribute group is the XF's own (0xFC), not inherited from the Normal style.
    writeXfRecord(w, font, kLockedUnderNormal, alignment, 0xFC, borders, bordersAndPattern, fill);
    // Keeps only the record body after the four-byte type and length header, so that writeXfs can
    // wrap it again with ByteWriter::record.
    return record.mid(4);
}

// Hashes exactly the fields that Font::operator== compares, so equal fonts always hash alike.
size_t FontHash::operator()(const Font& font) const noexcept
{
    size_t seed = qHash(font.name);
    seed = combine(seed, std::hash<double>()(font.size));
    seed = combine(seed, (font.bold ? 1u : 0u) | (font.italic ? 2u : 0u));
    return combine(seed, font.color);
}

size_t CellFormatHash::operator()(const CellFormat& format) const noexcept
{
    size_t seed = FontHash()(format.font);
    // Setting bit 32 when a fill is present keeps a black fill apart from no fill; without it,
    // both would add 0.
    seed = combine(seed, format.fill ? (size_t(*format.fill) | (size_t(1) << 32)) : 0);
    for (const Border* border : {&format.left, &format.right, &format.top, &format.bottom})
        seed = hashBorder(seed, *border);
    // Alignment and wrap sit in separate bit ranges, so no two combinations of the three give the
    // same value.
    seed = combine(seed, size_t(format.halign) | (size_t(format.valign) << 4) | (size_t(format.wrap) << 8));
    return seed;
}

quint16 StyleTable::xfFor(const CellFormat& format)
{
    // The default format is never stored: it maps to the built-in XF 15, so cells with no
    // formatting add nothing to the table.
    if (format == CellFormat{})
        return kDefaultCellXf;
    const auto it = m_index.find(format);
    if (it != m_index.end())
        return it->second;
    // Excel 97-2003 holds about 4000 cell formats per workbook; readers refuse more.
    if (m_formats.size() >= kMaxCellFormats)
        throw XlsError(
            QStringLiteral("The workbook uses more than %1 different cell formats.").arg(kMaxCellFormats));
    // New formats take the next index after the built-in XFs. The first gets 16 and the 4000th
    // gets 4015, matching the position writeXfs gives each one.
    const quint16 xf = quint16(kDefaultCellXf + 1 + m_formats.size());
    m_formats.push_back(format);
    m_index.emplace(format, xf);
    return xf;
}

// Only reads the stored formats, so every xfFor call must come before it.
void StyleTable::write(QByteArray& out) const
{
    // Fonts: records 0-3 are the default font (record 4 is never referenced); the others follow.
    std::vector<Font> fonts{Font{}};
    std::unordered_map<Font, quint16, FontHash> fontIndex{{Font{}, 0}};
    std::vector<quint16> xfFonts;
    xfFonts.reserve(m_formats.size());
    std::vector<Rgb> colors;
    for (const CellFormat& format : m_formats) {
        // A new font gets fonts.size() + 4 before it is appended. The first distinct font
        // therefore gets 5 and is the fifth FONT record written, so index 4 is never handed out;
        // formats using the default font get 0.
        auto [it, added] = fontIndex.try_emplace(format.font, quint16(fonts.size() + 4));
        if (added)
            fonts.push_back(format.font);
        xfFonts.push_back(it->second);
        // Colours are gathered in format order, repeats included. Black font colours are skipped
        // because FONT records write them as automatic.
        if (format.font.color != 0x000000)
            colors.push_back(format.font.color);
        if (format.fill)
            colors.push_back(*format.fill);
        for (const Border* border : {&format.left, &format.right, &format.top, &format.bottom}) {
            if (border->style != BorderStyle::None)
                colors.push_back(border->color);
        }
    }
    // The file format holds at most 510 FONT records, four of which are the default font.
    if (fonts.size() + 3 > kMaxFontRecords)
        throw XlsError(
            QStringLiteral("The workbook uses more than %1 different fonts.").arg(kMaxFontRecords - 3));
    // The palette must exist before any FONT or XF record is written, since both store palette
    // indexes into it.
    const Palette palette = Palette::forColors(colors);
    writeFonts(out, fonts, palette);
    writeXfs(out, xfFonts, palette);

    ByteWriter w(out);
    // The built-in "Normal" style, on XF 0.
    const qsizetype lengthAt = w.beginRecord(kStyle);
    w.u16(0x8000);
    w.u8(0);
    w.u8(0xFF);
    w.endRecord(lengthAt);

    // A PALETTE record appears only when the palette differs from the default; each slot is
    // written as red, green, blue and a zero byte.
    if (!palette.isDefault()) {
        const qsizetype paletteAt = w.beginRecord(kPalette);
        w.u16(Palette::kSlotCount);
        for (Rgb color : palette.colors()) {
            w.u8(quint8(color >> 16));
            w.u8(quint8(color >> 8));
            w.u8(quint8(color));
            w.u8(0);
        }
        w.endRecord(paletteAt);
    }
}

void StyleTable::writeFonts(QByteArray& out, const std::vector<Font>& fonts, const Palette& palette) const
{
    ByteWriter w(out);
    // Writes the default font four times to fill records 0-3; fonts.front() is always the default,
    // since write seeds the list with it.
    for (int i = 0; i < 4; ++i)
        w.record(kFont, FontRecordData(fonts.front(), palette));
    for (size_t i = 1; i < fonts.size(); ++i)
        w.record(kFont, FontRecordData(fonts[i], palette));
}

void StyleTable::writeXfs(QByteArray& out, const std::vector<quint16>& fontIndexes,
                          const Palette& palette) const
{
    ByteWriter w(out);
    constexpr quint16 kStyleXf = 0xFFF5;
    constexpr quint8 kBottomAligned = 0x20;
    // The 16 XFs every workbook starts with: Normal, the 14 outline styles, the default cell format.
    writeXfRecord(w, 0, kStyleXf, kBottomAligned, 0x00, 0, 0, kNoFill);
    constexpr quint16 kOutlineFonts[14] = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (quint16 font : kOutlineFonts)
        writeXfRecord(w, font, kStyleXf, kBottomAligned, 0xF4, 0, 0, kNoFill);
    writeXfRecord(w, 0, kLockedUnderNormal, kBottomAligned, 0x00, 0, 0, kNoFill);

    // fontIndexes runs parallel to m_formats, so XF 16 + i describes m_formats[i], which is the
    // index xfFor returned for it.
    for (size_t i = 0; i < m_formats.size(); ++i)
        w.record(kXf, CellXfRecordData(m_formats[i], fontIndexes[i], palette));
}

} // namespace xls::biff
