#include "storage/xls/NameReferences.h"

#include "storage/xls/RecordCursor.h"
#include "storage/xls/Records.h"

#include <algorithm>
#include <optional>

namespace xls::biff {

namespace {

constexpr quint16 kName = 0x0018;
constexpr quint16 kObj = 0x005D;
constexpr quint16 kCf = 0x01B1;
constexpr quint16 kDv = 0x01BE;
constexpr quint16 kCf12 = 0x087A;
constexpr quint16 kBrai = 0x1051;
// Records whose formulas sit among fields read here only byte by byte: pivot table formulas,
// and the calculated columns and filters of tables.
constexpr quint16 kSxFmla = 0x00F9;
constexpr quint16 kSxFormula = 0x0103;
constexpr quint16 kFeat11 = 0x0872;
constexpr quint16 kList12 = 0x0877;
constexpr quint16 kFeat12 = 0x0878;

// A byte range of a record's data.
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// Every position of [from, to) read as the start of a token: ptgName (any class) carries the
// index right after it, ptgNameX after the u16 ixti.
bool BytesMayRefer(const char* data, Span span, int first)
{
    for (qsizetype p = std::max<qsizetype>(span.from, 0); p < span.to; ++p) {
        const quint8 token = quint8(data[p]);
        if ((token == 0x23 || token == 0x43 || token == 0x63) && p + 3 <= span.to &&
            u16At(data + p + 1) >= first)
            return true;
        if ((token == 0x39 || token == 0x59 || token == 0x79) && p + 5 <= span.to &&
            u16At(data + p + 3) >= first)
            return true;
    }
    return false;
}

// Bytes after the token byte of a parsed-formula token of fixed size (base token, class bits
// cleared), or -1 for one of variable size or one not known here.
int FixedTokenSize(quint8 token)
{
    if (token >= 0x80)
        return -1;
    const quint8 base = token >= 0x20 ? quint8((token & 0x1F) | 0x20) : token;
    switch (base) {
    case 0x01:
    case 0x02: // ptgExp, ptgTbl
        return 4;
    case 0x1C:
    case 0x1D: // ptgErr, ptgBool
        return 1;
    case 0x1E: // ptgInt
        return 2;
    case 0x1F: // ptgNum
        return 8;
    case 0x20: // ptgArray
        return 7;
    case 0x21:
    case 0x29: // ptgFunc, ptgMemFunc
        return 2;
    case 0x22: // ptgFuncVar
        return 3;
    case 0x23:
    case 0x24:
    case 0x2A:
    case 0x2C: // ptgName, ptgRef, ptgRefErr, ptgRefN
        return 4;
    case 0x25:
    case 0x2B:
    case 0x2D: // ptgArea, ptgAreaErr, ptgAreaN
        return 8;
    case 0x26:
    case 0x27:
    case 0x28: // ptgMemArea, ptgMemErr, ptgMemNoMem
        return 6;
    case 0x39:
    case 0x3A:
    case 0x3C: // ptgNameX, ptgRef3d, ptgRefErr3d
        return 6;
    case 0x3B:
    case 0x3D: // ptgArea3d, ptgAreaErr3d
        return 10;
    default:
        return base >= 0x03 && base <= 0x16 ? 0 : -1; // operators, parentheses, missing argument
    }
}

// Walks the tokens of a formula. Returns whether one of them names a name at `first` or later,
// or nothing when the bytes are not a formula the walk can follow to its exact end.
std::optional<bool> TokensMayRefer(const char* data, Span span, int first)
{
    qsizetype p = span.from;
    while (p < span.to) {
        const quint8 token = quint8(data[p]);
        const quint8 base = token >= 0x20 ? quint8((token & 0x1F) | 0x20) : token;
        qsizetype size = FixedTokenSize(token);
        if (token == 0x17 && p + 3 <= span.to) { // ptgStr: cch, flags, characters
            size = 2 + qsizetype(quint8(data[p + 1])) * ((quint8(data[p + 2]) & 0x01) ? 2 : 1);
        } else if (token == 0x19 && p + 4 <= span.to) { // ptgAttr; tAttrChoose carries its jump table
            size = 3 + ((quint8(data[p + 1]) & 0x04) ? (qsizetype(u16At(data + p + 2)) + 1) * 2 : 0);
        }
        if (size < 0 || p + 1 + size > span.to)
            return std::nullopt;
        if (base == 0x23 && u16At(data + p + 1) >= first)
            return true;
        if (base == 0x39 && u16At(data + p + 3) >= first)
            return true;
        p += 1 + size;
    }
    return false;
}

// The tokens of a formula; the bytes of one the walk cannot follow.
bool FormulaMayRefer(const char* data, Span span, int first)
{
    if (const auto walked = TokensMayRefer(data, span, first))
        return *walked;
    return BytesMayRefer(data, span, first);
}

// A formula that follows its u16 length at `cceAt`; one that runs past the record is taken to
// its end.
bool FormulaAtMayRefer(const char* data, qsizetype size, qsizetype cceAt, int first)
{
    if (cceAt + 2 > size)
        return false; // too short to hold a formula
    const qsizetype from = cceAt + 2;
    return FormulaMayRefer(data, {from, std::min<qsizetype>(from + u16At(data + cceAt), size)}, first);
}

// NAME: 14 fixed bytes (cch at 3, cce at 4), the name (a flags byte, then cch characters of one
// or two bytes), rgce.
bool NameMayRefer(const char* data, qsizetype size, int first)
{
    if (size < 15)
        return BytesMayRefer(data, {0, size}, first);
    const qsizetype cch = quint8(data[3]);
    const bool wide = (quint8(data[14]) & 0x01) != 0;
    const qsizetype start = 15 + cch * (wide ? 2 : 1);
    if (start > size)
        return BytesMayRefer(data, {0, size}, first);
    return FormulaMayRefer(data, {start, std::min<qsizetype>(start + u16At(data + 4), size)}, first);
}

// CF: ct, cp, cce1, cce2, the formatting, then the two formulas at the end of the record.
bool CfMayRefer(const char* data, qsizetype size, int first)
{
    if (size < 6)
        return false;
    const qsizetype cce1 = u16At(data + 2);
    const qsizetype cce2 = u16At(data + 4);
    if (6 + cce1 + cce2 > size)
        return BytesMayRefer(data, {6, size}, first);
    return FormulaMayRefer(data, {size - cce1 - cce2, size - cce2}, first) ||
           FormulaMayRefer(data, {size - cce2, size}, first);
}

// CF12: FrtRefHeader, ct, cp, cce1, cce2, cbdxf and that many bytes of formatting, the two
// formulas, then the active formula among fields that are read byte by byte.
bool Cf12MayRefer(const char* data, qsizetype size, int first)
{
    if (size < 22)
        return BytesMayRefer(data, {0, size}, first);
    const qsizetype start = 22 + qsizetype(u32At(data + 18));
    const qsizetype cce1 = u16At(data + 14);
    const qsizetype cce2 = u16At(data + 16);
    if (start + cce1 + cce2 > size)
        return BytesMayRefer(data, {12, size}, first);
    return FormulaMayRefer(data, {start, start + cce1}, first) ||
           FormulaMayRefer(data, {start + cce1, start + cce1 + cce2}, first) ||
           BytesMayRefer(data, {start + cce1 + cce2, size}, first);
}

// DV: flags, four XLUnicodeStrings, then two formulas (cce, unused, rgce) and the ranges. Scans
// the two formulas; when the strings do not fit the record, everything after the flags.
bool DvMayRefer(const char* data, qsizetype size, int first)
{
    qsizetype p = 4;
    for (int s = 0; s < 4; ++s) {
        if (p + 3 > size)
            return BytesMayRefer(data, {4, size}, first);
        const qsizetype cch = u16At(data + p);
        const bool wide = (quint8(data[p + 2]) & 0x01) != 0;
        p += 3 + cch * (wide ? 2 : 1);
    }
    for (int f = 0; f < 2; ++f) {
        if (p + 4 > size)
            return BytesMayRefer(data, {4, size}, first);
        const qsizetype cce = u16At(data + p);
        if (p + 4 + cce > size)
            return BytesMayRefer(data, {4, size}, first);
        if (FormulaMayRefer(data, {p + 4, p + 4 + cce}, first))
            return true;
        p += 4 + cce;
    }
    return false;
}

// OBJ: subrecords (ft, cb, data). Those that never hold a formula are skipped; ftLbsData runs to
// the end of the record whatever its cb says, and so does a subrecord whose cb does.
bool ObjMayRefer(const char* data, qsizetype size, int first)
{
    qsizetype p = 0;
    while (p + 4 <= size) {
        const quint16 ft = u16At(data + p);
        const qsizetype cb = u16At(data + p + 2);
        if (ft == 0x0000)
            return false; // ftEnd
        const qsizetype end = ft == 0x0013 || p + 4 + cb > size ? size : p + 4 + cb;
        const bool formulaFree = ft == 0x0006 || ft == 0x0007 || ft == 0x0008 || ft == 0x000D || ft == 0x0015;
        if (!formulaFree && BytesMayRefer(data, {p + 4, end}, first))
            return true;
        p = end;
    }
    return BytesMayRefer(data, {p, size}, first);
}

bool HasFormulaParts(quint16 id)
{
    switch (id) {
    case kFormula:
    case kShrFmla:
    case kArray:
    case kName:
    case kCf:
    case kCf12:
    case kDv:
    case kObj:
    case kBrai:
    case kSxFmla:
    case kSxFormula:
    case kFeat11:
    case kList12:
    case kFeat12:
        return true;
    default:
        return false;
    }
}

} // namespace

bool RecordMayReferToNames(quint16 id, const char* data, qsizetype size, int first)
{
    switch (id) {
    case kFormula:
        return FormulaAtMayRefer(data, size, 20, first);
    case kShrFmla:
        return FormulaAtMayRefer(data, size, 8, first);
    case kArray:
        return FormulaAtMayRefer(data, size, 12, first);
    case kName:
        return NameMayRefer(data, size, first);
    case kCf:
        return CfMayRefer(data, size, first);
    case kCf12:
        return Cf12MayRefer(data, size, first);
    case kDv:
        return DvMayRefer(data, size, first);
    case kObj:
        return ObjMayRefer(data, size, first);
    case kBrai:
        return FormulaAtMayRefer(data, size, 6, first);
    case kSxFmla:
    case kSxFormula:
    case kFeat11:
    case kList12:
    case kFeat12:
        return BytesMayRefer(data, {0, size}, first);
    default:
        return false;
    }
}

namespace {

// Records in stream order; a CONTINUE counts as part of the record before it.
class ReferenceScan
{
public:
    explicit ReferenceScan(int first) : m_first(first) {}

    bool mayRefer(quint16 id, const char* data, qsizetype size)
    {
        if (id == kContinue)
            return m_continuesFormula && BytesMayRefer(data, {0, size}, m_first);
        m_continuesFormula = HasFormulaParts(id);
        return RecordMayReferToNames(id, data, size, m_first);
    }

    // A record left out of the stream takes its CONTINUE records with it.
    void skip() { m_continuesFormula = false; }

private:
    int m_first;
    bool m_continuesFormula = false;
};

} // namespace

bool SubstreamMayReferToNames(const QByteArray& substream, int first)
{
    RecordCursor cursor(substream, 0);
    Record record;
    ReferenceScan scan(first);
    while (cursor.next(&record)) {
        if (scan.mayRefer(record.id, record.data, record.size))
            return true;
    }
    return false;
}

bool GlobalsMayReferToNames(const std::vector<KeptRecord>& globals, const std::vector<bool>& dropped,
                            int first)
{
    ReferenceScan scan(first);
    for (size_t i = 0; i < globals.size(); ++i) {
        if (i < dropped.size() && dropped[i]) {
            scan.skip();
            continue;
        }
        if (scan.mayRefer(globals[i].id, globals[i].data.constData(), globals[i].data.size()))
            return true;
    }
    return false;
}

} // namespace xls::biff
