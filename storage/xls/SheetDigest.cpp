#include "storage/xls/SheetDigest.h"

#include <QHashFunctions>
#include <array>
#include <cstring>

namespace xls::biff {

namespace {

// Collects values and texts in a buffer that feeds two chained 64-bit hashes of different seeds: a
// save takes the digest of every kept sheet, so it must cost little beside copying the sheet; the
// digest is never stored, so it need not be the same from one run to the next.
class DigestWriter
{
public:
    template <typename T> void value(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                      "padding bytes would make equal values digest differently");
        append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void number(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        value(bits);
    }
    void text(const QString& s)
    {
        value(qint64(s.size()));
        // constData(), not utf16(): that one copies a literal (a font name) to end it with a zero.
        append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    QByteArray result()
    {
        flush();
        QByteArray digest;
        digest.append(reinterpret_cast<const char*>(&m_first), sizeof m_first);
        digest.append(reinterpret_cast<const char*>(&m_second), sizeof m_second);
        return digest;
    }

private:
    void append(const char* data, qsizetype size)
    {
        while (size > 0) {
            const qsizetype n = std::min<qsizetype>(size, qsizetype(m_buffer.size()) - m_used);
            std::memcpy(m_buffer.data() + m_used, data, size_t(n));
            m_used += n;
            data += n;
            size -= n;
            if (m_used == qsizetype(m_buffer.size()))
                flush();
        }
    }
    void flush()
    {
        m_first = qHashBits(m_buffer.data(), size_t(m_used), m_first);
        m_second = qHashBits(m_buffer.data(), size_t(m_used), m_second);
        m_used = 0;
    }

    std::array<char, 16384> m_buffer;
    qsizetype m_used = 0;
    size_t m_first = 0x243F6A8885A308D3u;
    size_t m_second = 0x13198A2E03707344u;
};

// The fixed fields of a cell, packed without padding.
struct CellFields
{
    qint32 row;
    qint32 col;
    quint32 fontColor;
    quint32 fill;
    quint32 borderColors[4];
    quint8 borderStyles[4];
    quint8 kind;
    quint8 flags; // bold, italic, fill set, wrap
    quint8 halign;
    quint8 valign;
};

CellFields fieldsOf(const CellPos& pos, const Cell& cell)
{
    const CellFormat& f = cell.format;
    const Border* borders[4] = {&f.left, &f.right, &f.top, &f.bottom};
    CellFields fields{};
    fields.row = pos.row;
    fields.col = pos.col;
    fields.fontColor = f.font.color;
    fields.fill = f.fill.value_or(0);
    for (int i = 0; i < 4; ++i) {
        fields.borderColors[i] = borders[i]->color;
        fields.borderStyles[i] = quint8(borders[i]->style);
    }
    fields.kind = quint8(cell.kind);
    fields.flags =
        quint8((f.font.bold ? 1 : 0) | (f.font.italic ? 2 : 0) | (f.fill ? 4 : 0) | (f.wrap ? 8 : 0));
    fields.halign = quint8(f.halign);
    fields.valign = quint8(f.valign);
    return fields;
}

} // namespace

QByteArray SheetDigest(const Sheet& sheet)
{
    DigestWriter w;
    w.value(quint64(sheet.cells.size()));
    for (const auto& [pos, cell] : sheet.cells) {
        w.value(fieldsOf(pos, cell));
        w.number(cell.number);
        w.number(cell.format.font.size);
        w.text(cell.text);
        w.text(cell.format.font.name);
    }
    w.value(quint64(sheet.columnWidths.size()));
    for (const auto& [col, width] : sheet.columnWidths) {
        w.value(qint32(col));
        w.number(width);
    }
    w.value(quint64(sheet.rowHeights.size()));
    for (const auto& [row, height] : sheet.rowHeights) {
        w.value(qint32(row));
        w.number(height);
    }
    return w.result();
}

} // namespace xls::biff
