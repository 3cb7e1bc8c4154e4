// Writes a Workbook as a BIFF8 Workbook stream inside an OLE2 compound file.

#include "platform/AtomicFile.h"
#include "storage/xls/KeepingWriter.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/SharedStrings.h"
#include "storage/xls/SheetWriter.h"
#include "storage/xls/StyleTable.h"
#include "storage/xls/XlsFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace xls {

namespace {

using namespace biff;

// Streams below this size would land in the compound file's mini stream; padding keeps the
// Workbook in ordinary sectors, where every reader expects it.
constexpr qsizetype kMinStreamSize = 4096;

void validate(const Workbook& workbook)
{
    if (workbook.sheets.isEmpty())
        throw XlsError(QStringLiteral("A workbook needs at least one sheet."));
    QSet<QString> names;
    for (const Sheet& sheet : workbook.sheets) {
        if (sheet.name.isEmpty() || sheet.name.size() > 31)
            throw XlsError(
                QStringLiteral("The sheet name \"%1\" must have 1 to 31 characters.").arg(sheet.name));
        static const QString kForbidden = QStringLiteral("[]:*?/\\");
        for (QChar c : sheet.name) {
            if (kForbidden.contains(c) || c.unicode() < 0x20)
                throw XlsError(
                    QStringLiteral("The sheet name \"%1\" holds a character a sheet name cannot hold.")
                        .arg(sheet.name));
        }
        // Case folding makes names that differ only in case collide, so "Plan" and "PLAN" are
        // refused as a duplicate pair.
        const QString folded = sheet.name.toCaseFolded();
        if (names.contains(folded))
            throw XlsError(QStringLiteral("The workbook has two sheets named \"%1\".").arg(sheet.name));
        names.insert(folded);
    }
}

// Builds a whole Workbook stream from the model alone. As a CellIndexer it gives sheet planning
// the XF and shared-string index of each cell. planSheets must therefore run before writeGlobals:
// the style table and string list that the globals write out are complete only once every sheet
// has been planned. Its state builds up over one write, so each instance serves one workbook.
class StreamWriter : public CellIndexer
{
public:
    QByteArray write(const Workbook& workbook);

    quint16 xfFor(const CellFormat& format) override { return m_styles.xfFor(format); }
    quint32 stringFor(const QString& text) override;

private:
    void planSheets(const Workbook& workbook);
    void writeGlobals(const Workbook& workbook, std::vector<qsizetype>* sheetOffsetFields);

    QByteArray m_out;
    // Constructed from m_out, so m_out must stay declared above it.
    ByteWriter m_w{m_out};
    StyleTable m_styles;
    // Distinct texts in order of first use; a text's position here is its SST index.
    QList<QString> m_strings;
    QHash<QString, quint32> m_stringIndex;
    // Counts every reference, repeats included; it goes into the shared string table as its total.
    quint32 m_stringReferences = 0;
    // UTF-16 bytes of the distinct texts, used only to size the output reserve.
    qsizetype m_textBytes = 0;
    qsizetype m_cellCount = 0;
    std::vector<SheetPlan> m_plans;
};

// Counts cells first so that the string hash is reserved for the worst case of one distinct text
// per cell. It then plans the sheets in order, which fills the string and style tables through
// stringFor and xfFor.
void StreamWriter::planSheets(const Workbook& workbook)
{
    for (const Sheet& sheet : workbook.sheets)
        m_cellCount += qsizetype(sheet.cells.size());
    m_stringIndex.reserve(m_cellCount);
    m_plans.reserve(size_t(workbook.sheets.size()));
    for (const Sheet& sheet : workbook.sheets)
        m_plans.push_back(PlanSheet(sheet, *this));
}

// Example: "a" gets slot 0, is appended, the slot becomes 1 and 0 is returned. "b" then returns 1.
// "a" again returns 0, with three references counted.
quint32 StreamWriter::stringFor(const QString& text)
{
    ++m_stringReferences;
    // One lookup per text: the slot holds the string's index + 1, 0 for a new text.
    quint32& slot = m_stringIndex[text];
    if (slot == 0) {
        m_strings.append(text);
        m_textBytes += text.size() * 2;
        slot = quint32(m_strings.size());
    }
    return slot - 1;
}

// Writes the globals substream. BOUNDSHEET offsets are not yet known, so the position of each
// offset field is pushed into sheetOffsetFields for write to patch. The SST goes last before EOF,
// after every string has been collected.
void StreamWriter::writeGlobals(const Workbook& workbook, std::vector<qsizetype>* sheetOffsetFields)
{
    ByteWriter& w = m_w;
    writeBof(w, kBofGlobals);

    m_w.simple(kInterfaceHdr, 0x04B0);
    m_w.simple(kMms, 0);
    w.u16(kInterfaceEnd);
    w.u16(0);

    qsizetype at = w.beginRecord(kWriteAccess);
    const QByteArray user("Plandeck");
    w.u16(quint16(user.size()));
    w.u8(0);
    w.bytes(user.constData(), user.size());
    // Pads the WRITEACCESS data to 112 bytes: 2 length bytes, 1 flag byte and the name. An 8-byte
    // name leaves 101 spaces.
    w.bytes(QByteArray(112 - 3 - user.size(), ' ').constData(), 112 - 3 - user.size());
    w.endRecord(at);

    m_w.simple(kCodePage, 1200);
    m_w.simple(kDsf, 0);
    at = w.beginRecord(kTabId);
    // Sheets get TABID ids 1 to n in their order.
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i)
        w.u16(quint16(i + 1));
    w.endRecord(at);
    m_w.simple(kFnGroupCount, 14);
    m_w.simple(kWindowProtect, 0);
    m_w.simple(kProtect, 0);
    m_w.simple(kPassword, 0);
    m_w.simple(kProt4Rev, 0);
    m_w.simple(kProt4RevPass, 0);

    // validate guarantees at least one sheet, so the bounds are ordered. An activeSheet of 5 with
    // 3 sheets becomes 2, and a negative one becomes 0.
    const int active = std::clamp(workbook.activeSheet, 0, int(workbook.sheets.size()) - 1);
    at = w.beginRecord(kWindow1);
    w.u16(360);
    w.u16(270);
    w.u16(14940);
    w.u16(9150);
    w.u16(0x0038); // scroll bars and sheet tabs shown
    w.u16(quint16(active));
    w.u16(0);
    w.u16(1);
    w.u16(600);
    w.endRecord(at);

    m_w.simple(kBackup, 0);
    m_w.simple(kHideObj, 0);
    m_w.simple(kDateMode, 0);
    m_w.simple(kPrecision, 1);
    m_w.simple(kRefreshAll, 0);
    m_w.simple(kBookBool, 0);

    // Written after planning, so it holds every XF the sheets asked for.
    m_styles.write(m_out);
    m_w.simple(kUsesElfs, 0);

    for (const Sheet& sheet : workbook.sheets) {
        at = w.beginRecord(kBoundSheet);
        sheetOffsetFields->push_back(w.position());
        w.u32(0); // the sheet's BOF position, patched once known
        w.u8(0);  // visible
        w.u8(0);  // worksheet
        writeShortUnicodeName(w, sheet.name);
        w.endRecord(at);
    }

    at = w.beginRecord(kCountry);
    w.u16(1);
    w.u16(1);
    w.endRecord(at);

    // The index WriteSharedStrings returns feeds the EXTSST record.
    const SstIndex sstIndex = WriteSharedStrings(m_out, m_strings, m_stringReferences);
    WriteExtSst(m_out, sstIndex);
    w.u16(kEof);
    w.u16(0);
}

QByteArray StreamWriter::write(const Workbook& workbook)
{
    validate(workbook);
    planSheets(workbook);
    // About 24 bytes of records per cell besides the shared strings.
    m_out.reserve(8192 + m_textBytes + 24 * m_cellCount);
    std::vector<qsizetype> sheetOffsetFields;
    writeGlobals(workbook, &sheetOffsetFields);
    const int active = std::clamp(workbook.activeSheet, 0, int(workbook.sheets.size()) - 1);
    for (qsizetype s = 0; s < workbook.sheets.size(); ++s) {
        // Patched just before the sheet is written, so the offset is the position of the sheet's
        // BOF.
        m_w.patchU32(sheetOffsetFields[size_t(s)], quint32(m_w.position()));
        // Only the clamped active sheet is written as selected.
        WriteSheet(m_out, workbook.sheets[s], m_plans[size_t(s)], s == active);
    }
    // Pads with zero bytes up to 4096.
    if (m_out.size() < kMinStreamSize)
        m_w.zeros(kMinStreamSize - m_out.size());
    return m_out;
}

} // namespace

// The kept file is handed to the wrapper as well as the stream.
QByteArray WriteWorkbookToMemory(const Workbook& workbook)
{
    // A workbook read from a file is written back from that file's records; a new one from its model.
    if (workbook.kept)
        return ole2::WrapWorkbookStream(WriteKeptWorkbookStream(workbook), workbook.kept.get());
    StreamWriter writer;
    return ole2::WrapWorkbookStream(writer.write(workbook));
}

void WriteWorkbook(const Workbook& workbook, const QString& path)
{
    SaveWorkbookBytes(WriteWorkbookToMemory(workbook), path);
}

// A folder path is refused with its own message, before the atomic write is tried, which would
// otherwise report its own reason.
void SaveWorkbookBytes(const QByteArray& bytes, const QString& path)
{
    if (QFileInfo(path).isDir())
        throw XlsError(QStringLiteral("The workbook cannot be saved as \"%1\": that is a folder.").arg(path));
    QString reason;
    if (!platform::WriteFileAtomically(path, bytes, &reason))
        throw XlsError(QStringLiteral("The workbook cannot be saved as \"%1\": %2").arg(path, reason));
}

} // namespace xls
