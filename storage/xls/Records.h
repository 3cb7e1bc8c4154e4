#pragma once

// BIFF8 record identifiers and the little-endian byte helpers the reader and writer share.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace xls::biff {

enum RecordId : quint16
{
    kFormula = 0x0006,
    kEof = 0x000A,
    kCalcCount = 0x000C,
    kCalcMode = 0x000D,
    kPrecision = 0x000E,
    kRefMode = 0x000F,
    kDelta = 0x0010,
    kIteration = 0x0011,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kWindowProtect = 0x0019,
    kSelection = 0x001D,
    kDateMode = 0x0022,
    kPrintHeaders = 0x002A,
    kPrintGridlines = 0x002B,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kWriteAccess = 0x005C,
    kSaveRecalc = 0x005F,
    kColInfo = 0x007D,
    kGuts = 0x0080,
    kWsBool = 0x0081,
    kGridSet = 0x0082,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kBoundSheet = 0x0085,
    kCountry = 0x008C,
    kHideObj = 0x008D,
    kPalette = 0x0092,
    kFnGroupCount = 0x009C,
    kSetup = 0x00A1,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kMms = 0x00C1,
    kRString = 0x00D6,
    kDbCell = 0x00D7,
    kBookBool = 0x00DA,
    kXf = 0x00E0,
    kInterfaceHdr = 0x00E1,
    kInterfaceEnd = 0x00E2,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kUsesElfs = 0x0160,
    kDsf = 0x0161,
    kExcel9File = 0x01C0,
    kProt4Rev = 0x01AF,
    kRefreshAll = 0x01B7,
    kProt4RevPass = 0x01BC,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kIndex = 0x020B,
    kArray = 0x0221,
    kTable = 0x0236,
    kDefaultRowHeight = 0x0225,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormulaAlt = 0x0406,
    kFormat = 0x041E,
    kShrFmla = 0x04BC,
    kBof = 0x0809,
};

// Largest data part of one record; longer data continues in CONTINUE records.
constexpr int kMaxRecordData = 8224;

constexpr quint16 kBiff8Version = 0x0600;
constexpr quint16 kBiff5Version = 0x0500;
constexpr quint16 kBofGlobals = 0x0005;
constexpr quint16 kBofWorksheet = 0x0010;
constexpr quint16 kBofChart = 0x0020;

inline quint16 u16At(const char* p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

inline quint32 u32At(const char* p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

inline double doubleAt(const char* p)
{
    const quint64 bits = quint64(u32At(p)) | (quint64(u32At(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends little-endian values to a growing byte buffer.
class ByteWriter
{
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        m_out.append(b, 2);
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        m_out.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
    }
    void bytes(const char* data, qsizetype size) { m_out.append(data, size); }
    void zeros(qsizetype count) { m_out.append(count, '\0'); }

    qsizetype position() const { return m_out.size(); }

    // Overwrites bytes already written (offsets patched once a layout is known).
    void patchU16(qsizetype at, quint16 v)
    {
        m_out[at] = char(v & 0xFF);
        m_out[at + 1] = char(v >> 8);
    }
    void patchU32(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_out[at + i] = char((v >> (8 * i)) & 0xFF);
    }

    // Starts a record and returns the position of its length field; endRecord() fills it in.
    qsizetype beginRecord(quint16 id)
    {
        u16(id);
        const qsizetype lengthAt = position();
        u16(0);
        return lengthAt;
    }
    void endRecord(qsizetype lengthAt) { patchU16(lengthAt, quint16(position() - lengthAt - 2)); }

    // A record holding one u16.
    void simple(quint16 id, quint16 value)
    {
        u16(id);
        u16(2);
        u16(value);
    }

    // A whole record whose data is given.
    void record(quint16 id, const QByteArray& data)
    {
        u16(id);
        u16(quint16(data.size()));
        m_out.append(data);
    }

private:
    QByteArray& m_out;
};

// The BOF record opening a substream (kBofGlobals or kBofWorksheet): BIFF8, with the build and
// year fields writers of this format put there.
inline void writeBof(ByteWriter& w, quint16 substreamType)
{
    const qsizetype at = w.beginRecord(kBof);
    w.u16(kBiff8Version);
    w.u16(substreamType);
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x00000006);
    w.endRecord(at);
}

// Whether a text needs two bytes per character: one byte holds Latin-1 only.
inline bool needsWideCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// The text with every UTF-16 surrogate that has no partner replaced by U+FFFD: a lone surrogate is
// no character, and other programs refuse or mangle a file that holds one.
inline QString WithoutLoneSurrogates(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c.isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar(QChar::ReplacementCharacter);
    }
    return result;
}

// A name of at most 255 characters with an 8-bit length (font and sheet names): one byte per
// character when all fit in Latin-1, UTF-16 otherwise.
inline void writeShortUnicodeName(ByteWriter& w, const QString& name)
{
    const QString clipped = WithoutLoneSurrogates(name.left(255));
    const bool wide = needsWideCharacters(clipped);
    w.u8(quint8(clipped.size()));
    w.u8(wide ? 1 : 0);
    for (QChar c : clipped) {
        if (wide)
            w.u16(c.unicode());
        else
            w.u8(quint8(c.unicode()));
    }
}

} // namespace xls::biff
