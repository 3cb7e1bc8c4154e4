/*
 * Writes back the Workbook stream of a workbook that was read from a file. KeepingWriter::write
 * runs its planning steps in a fixed order, and each depends on the one before. planTabs orders
 * the tabs and maps kept positions to new ones. checkNames checks the sheet names.
 * planDefinedNames drops the NAMEs of deleted sheets. planSheets picks copy, patch or fresh for
 * each model sheet. writeGlobals then replays the kept globals records, rewriting those that refer
 * to sheets by position and inserting new fonts, XFs and shared strings from KeptTables. Last,
 * each tab's substream is appended and its offset is patched into its BOUNDSHEET. Every refusal
 * throws before a stream is returned.
 */
#include "storage/xls/KeepingWriter.h"

#include "storage/xls/BiffReader.h"
#include "storage/xls/KeptFile.h"
#include "storage/xls/KeptTables.h"
#include "storage/xls/NameReferences.h"
#include "storage/xls/RecordCursor.h"
#include "storage/xls/Records.h"
#include "storage/xls/SheetPatch.h"
#include "storage/xls/SheetWriter.h"
#include "storage/xls/XlsFile.h"

#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>

namespace xls::biff {

namespace {

constexpr quint16 kSupBook = 0x01AE;
constexpr quint16 kExternSheet = 0x0017;
constexpr quint16 kName = 0x0018;
constexpr quint16 kSelfReference = 0x0401;
constexpr quint16 kDeletedSheet = 0xFFFF;
constexpr quint16 kWindowSelected = 0x0200;
constexpr quint16 kWindowPaged = 0x0400;
// Streams below this size would land in the compound file's mini stream.
constexpr qsizetype kMinStreamSize = 4096;

// itab is 1-based: itab 3 names kept tab 2. An itab past the kept tabs is shown as its number.
XlsError NameWithoutSheet(const KeptFile& kept, int itab)
{
    return XlsError(QStringLiteral("A name defined on the sheet \"%1\" would be left without its sheet. "
                                   "Nothing was written.")
                        .arg(itab - 1 < int(kept.tabs.size()) ? kept.tabs[size_t(itab - 1)].name
                                                              : QString::number(itab)));
}

// One tab of the written workbook: a kept substream, a model sheet, or both.
struct Tab
{
    // -1 for a sheet added to the model.
    int kept = -1;  // index into KeptFile::tabs
    // -1 for a tab the model does not hold; such a tab is only ever copied.
    int sheet = -1; // index into Workbook::sheets
    QString name;
};

// Chosen per model sheet in planSheets. Tabs with no model sheet are always copied.
enum class SheetWrite
{
    Copy,  // kept substream as read
    Patch, // kept substream with changed cells
    Fresh, // written whole
};

// Sets or clears the selected flags of the WINDOW2 record of the substream at `start`.
void setSelected(QByteArray& out, qsizetype start, bool selected)
{
    // depth counts BOF/EOF nesting, so only the sheet's own WINDOW2 at depth 1 changes; those of
    // embedded charts stay as they are. The walk stops at the matching EOF.
    RecordCursor cursor(out, start);
    Record record;
    int depth = 0;
    while (cursor.next(&record)) {
        if (record.id == kBof) {
            ++depth;
        } else if (record.id == kEof) {
            if (--depth == 0)
                return;
        } else if (depth == 1 && record.id == kWindow2 && record.size >= 2) {
            // The cursor stands after the record's data, so subtracting the size gives where the
            // data starts.
            const qsizetype at = cursor.position() - record.size;
            quint16 flags = u16At(out.constData() + at);
            // The selected and paged flags are set or cleared together.
            flags = selected ? (flags | kWindowSelected | kWindowPaged)
                             : quint16(flags & ~(kWindowSelected | kWindowPaged));
            ByteWriter(out).patchU16(at, flags);
        }
    }
}

// Holds references to the workbook and its kept file, which must outlive it. m_tables, built from
// the kept file, hands out indexes for new fonts, XFs and strings and writes them into the
// globals.
class KeepingWriter
{
public:
    explicit KeepingWriter(const Workbook& workbook)
        : m_book(workbook), m_kept(*workbook.kept), m_tables(*workbook.kept)
    {
    }

    QByteArray write();

private:
    void planTabs();
    void checkNames() const;
    void planDefinedNames();
    void planSheets();
    void writeGlobals(std::vector<qsizetype>* positionFields);
    void writeBoundSheets(std::vector<qsizetype>* positionFields);
    QByteArray remappedExternSheet(const QByteArray& data, size_t index) const;
    QByteArray remappedName(const QByteArray& data) const;
    std::optional<quint16> newPosition(int keptTab) const;
    int activeTab() const;

    const Workbook& m_book;
    const KeptFile& m_kept;
    KeptTables m_tables;
    QByteArray m_out;
    std::vector<Tab> m_tabs;
    std::vector<int> m_keptToNew; // -1 for a tab that is gone
    std::vector<bool> m_droppedGlobals; // the NAME records (and their CONTINUEs) of deleted sheets
    std::vector<SheetWrite> m_writes;           // per model sheet
    std::vector<std::unique_ptr<SheetPatch>> m_patches; // per model sheet, for Patch
    std::vector<SheetPlan> m_plans;             // per model sheet, for Fresh
    // True when any kept tab changes index or the number of tabs differs. When false, records that
    // refer to sheets by position are written as read.
    bool m_positionsMoved = false;
};

// Example: kept tabs [Sheet1, Chart1, Sheet2] and model sheets [Sheet2 (kept 2), Sheet1 (kept 0)]
// give sheetOfKept [1, -1, 0]. Chart1 follows Sheet1, so it goes into followers[1]. The result is
// m_tabs kept [2, 0, 1] and m_keptToNew [1, 2, 0], so positions moved. A non-worksheet tab before
// any claimed worksheet goes into leading, at the front.
void KeepingWriter::planTabs()
{
    const int keptCount = int(m_kept.tabs.size());
    std::vector<int> sheetOfKept(size_t(keptCount), -1);
    for (int s = 0; s < m_book.sheets.size(); ++s) {
        // When two model sheets name the same kept tab, the first one claims it and the other is
        // written fresh.
        const int k = m_book.sheets[s].keptTab;
        // A sheet copied from another keeps no claim on the original's records.
        if (k >= 0 && k < keptCount && m_kept.tabs[size_t(k)].worksheet && sheetOfKept[size_t(k)] < 0)
            sheetOfKept[size_t(k)] = s;
    }
    // Tabs the model does not hold (charts, macro sheets) stay behind the worksheet they followed.
    std::vector<std::vector<int>> followers(size_t(m_book.sheets.size()));
    std::vector<int> leading;
    int anchor = -1;
    for (int k = 0; k < keptCount; ++k) {
        if (m_kept.tabs[size_t(k)].worksheet) {
            if (sheetOfKept[size_t(k)] >= 0)
                anchor = sheetOfKept[size_t(k)];
            continue;
        }
        (anchor >= 0 ? followers[size_t(anchor)] : leading).push_back(k);
    }
    for (int k : leading)
        m_tabs.push_back(Tab{k, -1, m_kept.tabs[size_t(k)].name});
    for (int s = 0; s < m_book.sheets.size(); ++s) {
        const int k = m_book.sheets[s].keptTab;
        const bool owns = k >= 0 && k < keptCount && sheetOfKept[size_t(k)] == s;
        m_tabs.push_back(Tab{owns ? k : -1, s, m_book.sheets[s].name});
        for (int f : followers[size_t(s)])
            m_tabs.push_back(Tab{f, -1, m_kept.tabs[size_t(f)].name});
    }
    m_keptToNew.assign(size_t(keptCount), -1);
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        if (m_tabs[t].kept >= 0)
            m_keptToNew[size_t(m_tabs[t].kept)] = int(t);
    }
    for (int k = 0; k < keptCount; ++k)
        m_positionsMoved = m_positionsMoved || m_keptToNew[size_t(k)] != k;
    // A sheet appended after all kept tabs leaves every kept index equal but still adds a tab.
    m_positionsMoved = m_positionsMoved || m_tabs.size() != size_t(keptCount);
    // TABID lists one u16 per sheet in one record.
    if (m_tabs.size() > size_t(kMaxRecordData / 2))
        throw XlsError(QStringLiteral("A workbook can hold at most %1 sheets.").arg(kMaxRecordData / 2));
}

// Names another program gave are kept as they are; names set here follow the rules of the format.
void KeepingWriter::checkNames() const
{
    // A tab whose kept name is unchanged skips SheetNameProblem. The duplicate check refuses only
    // a tab that is not kept by name when an earlier tab has the same folded name.
    QSet<QString> names;
    for (const Tab& tab : m_tabs) {
        const bool kept = tab.kept >= 0 && m_kept.tabs[size_t(tab.kept)].name == tab.name;
        if (!kept) {
            const QString problem = SheetNameProblem(tab.name);
            if (!problem.isEmpty())
                throw XlsError(problem);
        }
        const QString folded = tab.name.toCaseFolded();
        if (names.contains(folded) && !kept)
            throw XlsError(QStringLiteral("The workbook has two sheets named \"%1\".").arg(tab.name));
        names.insert(folded);
    }
}

// A name local to a deleted sheet goes with it. Taking a NAME record out shifts the index of every
// later one, and formulas refer to names by that index; rather than rewrite formulas, the names
// go only when no formula that stays may refer to a name at or after the first that goes.
void KeepingWriter::planDefinedNames()
{
    const auto& globals = m_kept.globals;
    m_droppedGlobals.assign(globals.size(), false);
    if (!m_positionsMoved)
        return;
    // NAMEs are counted from 1, the way formulas refer to them.
    int index = 0;
    int firstDropped = 0;
    int firstDroppedItab = 0;
    for (size_t i = 0; i < globals.size(); ++i) {
        if (globals[i].id != kName)
            continue;
        ++index;
        const QByteArray& data = globals[i].data;
        if (data.size() < 10)
            continue;
        const int itab = u16At(data.constData() + 8);
        // A name on a sheet the file does not have is refused when written, as before.
        if (itab == 0 || itab > int(m_kept.tabs.size()) || newPosition(itab - 1))
            continue;
        // Marks the NAME and the CONTINUE records right after it.
        for (size_t r = i; r < globals.size() && (r == i || globals[r].id == kContinue); ++r)
            m_droppedGlobals[r] = true;
        if (firstDropped == 0) {
            firstDropped = index;
            firstDroppedItab = itab;
        }
    }
    if (firstDropped == 0)
        return;
    // Any kept globals or written kept substream that may refer to a name at or after the first
    // dropped one stops the save. Example: with names 1 to 5 and name 3 dropped, a formula using
    // name 4 would shift to the wrong name, so the save is refused. References only to names 1 and
    // 2 let it go on.
    bool mayRefer = GlobalsMayReferToNames(globals, m_droppedGlobals, firstDropped);
    for (const Tab& tab : m_tabs) {
        if (!mayRefer && tab.kept >= 0)
            mayRefer = SubstreamMayReferToNames(m_kept.tabs[size_t(tab.kept)].substream, firstDropped);
    }
    if (mayRefer)
        throw NameWithoutSheet(m_kept, firstDroppedItab);
}

// The vectors are indexed by model sheet. New sheets get a plan against m_tables. Kept sheets that
// SheetUnchanged accepts are copied; the rest are patched against the model the reader made from
// their kept records.
void KeepingWriter::planSheets()
{
    const int count = int(m_book.sheets.size());
    m_writes.assign(size_t(count), SheetWrite::Fresh);
    m_patches.resize(size_t(count));
    m_plans.resize(size_t(count));
    for (const Tab& tab : m_tabs) {
        if (tab.sheet < 0)
            continue;
        const Sheet& sheet = m_book.sheets[tab.sheet];
        if (tab.kept < 0) {
            m_plans[size_t(tab.sheet)] = PlanSheet(sheet, m_tables);
            continue;
        }
        const KeptTab& kept = m_kept.tabs[size_t(tab.kept)];
        if (SheetUnchanged(sheet, kept)) {
            m_writes[size_t(tab.sheet)] = SheetWrite::Copy;
        } else {
            m_writes[size_t(tab.sheet)] = SheetWrite::Patch;
            m_patches[size_t(tab.sheet)] = std::make_unique<SheetPatch>(
                kept, ReadKeptWorksheet(m_kept, size_t(tab.kept)), sheet, m_tables);
        }
    }
}

// Gives the 0-based output index of a kept tab, or nothing when the index is out of range or the
// tab is deleted.
std::optional<quint16> KeepingWriter::newPosition(int keptTab) const
{
    if (keptTab < 0 || size_t(keptTab) >= m_keptToNew.size() || m_keptToNew[size_t(keptTab)] < 0)
        return std::nullopt;
    return quint16(m_keptToNew[size_t(keptTab)]);
}

// Example: the kept active tab 1 is a chart and the model still has activeSheet 0, so the chart's
// new position is returned. Otherwise the output index of the active model sheet is returned, and
// 0 if it is not found.
int KeepingWriter::activeTab() const
{
    const int active = std::clamp(m_book.activeSheet, 0, int(m_book.sheets.size()) - 1);
    // A chart sheet that was active stays so while the model's choice is the one the reader made.
    const int keptActive = m_kept.activeTab;
    if (keptActive >= 0 && size_t(keptActive) < m_kept.tabs.size() && !m_kept.tabs[size_t(keptActive)].worksheet &&
        active == 0 && newPosition(keptActive))
        return *newPosition(keptActive);
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        if (m_tabs[t].sheet == active)
            return int(t);
    }
    return 0;
}

// XTI entries: (SUPBOOK index, first sheet, last sheet). Entries of this workbook's own SUPBOOK
// follow the sheets; a range whose sheets are all gone refers to a deleted sheet.
QByteArray KeepingWriter::remappedExternSheet(const QByteArray& data, size_t selfSupBook) const
{
    QByteArray result = data;
    if (data.size() < 2)
        return result;
    // Bounded by the data actually present: a count of 10 in 30 bytes of data yields (30-2)/6 = 4
    // entries.
    const int count = std::min<int>(u16At(data.constData()), int((data.size() - 2) / 6));
    ByteWriter w(result);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 2 + qsizetype(i) * 6;
        // Only entries of this workbook's own SUPBOOK refer to its sheets.
        if (u16At(data.constData() + at) != selfSupBook)
            continue;
        const int first = u16At(data.constData() + at + 2);
        const int last = u16At(data.constData() + at + 4);
        // Values of 0xFFFE and above are left as they are.
        if (first >= 0xFFFE || last >= 0xFFFE)
            continue;
        int newFirst = -1;
        int newLast = -1;
        // The range becomes the lowest and highest surviving new positions. Example: kept 1..3
        // with new positions 4, gone and 2 becomes 2..4.
        for (int k = first; k <= last && k < int(m_keptToNew.size()); ++k) {
            if (const auto position = newPosition(k)) {
                newFirst = newFirst < 0 ? *position : std::min<int>(newFirst, *position);
                newLast = std::max<int>(newLast, *position);
            }
        }
        w.patchU16(at + 2, newFirst < 0 ? kDeletedSheet : quint16(newFirst));
        w.patchU16(at + 4, newLast < 0 ? kDeletedSheet : quint16(newLast));
    }
    return result;
}

// itab at offset 8 is 1-based, and 0 means a global name. Example: itab 2 is kept tab 1; if that
// tab moves to 2, itab becomes 3. A name whose sheet is gone throws.
QByteArray KeepingWriter::remappedName(const QByteArray& data) const
{
    if (data.size() < 10)
        return data;
    const quint16 itab = u16At(data.constData() + 8);
    if (itab == 0)
        return data;
    const auto position = newPosition(itab - 1);
    if (!position)
        throw NameWithoutSheet(m_kept, itab);
    QByteArray result = data;
    ByteWriter(result).patchU16(8, quint16(*position + 1));
    return result;
}

// Writes one BOUNDSHEET per output tab in order, recording each offset field for write to patch.
// An unrenamed kept tab copies its whole data, stale offset included. A renamed one keeps the
// first 6 bytes: the offset, visibility and kind.
void KeepingWriter::writeBoundSheets(std::vector<qsizetype>* positionFields)
{
    ByteWriter w(m_out);
    for (const Tab& tab : m_tabs) {
        const qsizetype at = w.beginRecord(kBoundSheet);
        positionFields->push_back(w.position());
        if (tab.kept >= 0 && m_kept.tabs[size_t(tab.kept)].name == tab.name) {
            w.bytes(m_kept.tabs[size_t(tab.kept)].boundSheet.constData(),
                    m_kept.tabs[size_t(tab.kept)].boundSheet.size());
        } else if (tab.kept >= 0) {
            w.bytes(m_kept.tabs[size_t(tab.kept)].boundSheet.constData(), 6); // visibility and kind stay
            writeShortUnicodeName(w, tab.name);
        } else {
            w.u32(0);
            w.u8(0); // visible
            w.u8(0); // worksheet
            writeShortUnicodeName(w, tab.name);
        }
        w.endRecord(at);
    }
}

// Replays the kept globals records in order, skipping dropped ones. The record ids in the switch
// are rewritten; all others are copied.
void KeepingWriter::writeGlobals(std::vector<qsizetype>* positionFields)
{
    ByteWriter w(m_out);
    const auto& globals = m_kept.globals;
    bool boundSheetsWritten = false;
    bool stringsWritten = false;
    size_t supBooks = 0;
    std::optional<size_t> selfSupBook;
    for (size_t i = 0; i < globals.size(); ++i) {
        if (m_droppedGlobals[i])
            continue;
        const KeptRecord& record = globals[i];
        // The next id finds the end of a FONT or XF run and detects a CONTINUE after EXTERNSHEET.
        const quint16 next = i + 1 < globals.size() ? globals[i + 1].id : 0;
        switch (record.id) {
        // Kept tabs keep their ids; other tabs get ids above the highest one read. With ids [1, 2,
        // 3], a new tab gets 4. The whole list is written as one record, so the old CONTINUEs are
        // skipped.
        case kTabId: {
            std::vector<quint16> ids;
            quint16 highest = 0;
            for (qsizetype at = 0; at + 1 < record.data.size(); at += 2)
                highest = std::max(highest, u16At(record.data.constData() + at));
            const int listed = int(record.data.size() / 2);
            for (const Tab& tab : m_tabs) {
                ids.push_back(tab.kept >= 0 && tab.kept < listed ? u16At(record.data.constData() + 2 * tab.kept)
                                                                 : ++highest);
            }
            const qsizetype at = w.beginRecord(kTabId);
            for (quint16 id : ids)
                w.u16(id);
            w.endRecord(at);
            while (i + 1 < globals.size() && globals[i + 1].id == kContinue)
                ++i;
            break;
        }
        case kWindow1: {
            QByteArray data = record.data;
            // The 14-byte check guards offset 10, the active tab, and offset 12, the first tab
            // shown. A first tab that was deleted becomes 0.
            if (data.size() >= 14) {
                const int first = u16At(data.constData() + 12);
                ByteWriter(data).patchU16(10, quint16(activeTab()));
                ByteWriter(data).patchU16(12, newPosition(first).value_or(0));
            }
            w.record(kWindow1, data);
            break;
        }
        // All BOUNDSHEETs are written at the first one, and the later kept ones are skipped.
        case kBoundSheet:
            if (!boundSheetsWritten)
                writeBoundSheets(positionFields);
            boundSheetsWritten = true;
            break;
        case kSupBook: {
            QByteArray data = record.data;
            // The self-referencing SUPBOOK gets the new tab count. Its index among SUPBOOKs is
            // recorded because XTI entries name a SUPBOOK by index.
            if (data.size() >= 4 && u16At(data.constData() + 2) == kSelfReference) {
                selfSupBook = supBooks;
                ByteWriter(data).patchU16(0, quint16(m_tabs.size()));
            }
            ++supBooks;
            w.record(kSupBook, data);
            break;
        }
        case kExternSheet:
            // Remapping needs the self SUPBOOK seen earlier. An EXTERNSHEET continued over a
            // CONTINUE is refused rather than remapped.
            if (m_positionsMoved && selfSupBook) {
                if (next == kContinue)
                    throw XlsError(QStringLiteral("The workbook refers to more sheets than Plandeck can "
                                                  "renumber. Nothing was written."));
                w.record(kExternSheet, remappedExternSheet(record.data, *selfSupBook));
            } else {
                w.record(record.id, record.data);
            }
            break;
        case kName:
            w.record(kName, m_positionsMoved ? remappedName(record.data) : record.data);
            break;
        case kSst: {
            // The SST and its CONTINUEs go to m_tables, which writes the shared strings in their
            // place.
            std::vector<const KeptRecord*> sst{&record};
            while (i + 1 < globals.size() && globals[i + 1].id == kContinue)
                sst.push_back(&globals[++i]);
            m_tables.writeSharedStrings(m_out, sst);
            stringsWritten = true;
            break;
        }
        case kExtSst:
            break; // written with the shared strings
        case kEof:
            // A file without an SST gets writeSharedStrings with no kept records, just before EOF.
            if (!stringsWritten)
                m_tables.writeSharedStrings(m_out, {});
            w.record(kEof, record.data);
            break;
        default:
            w.record(record.id, record.data);
            break;
        }
        // New fonts and formats go right after the last of their kind: indexes already used stay.
        if (record.id == kFont && next != kFont) {
            for (const QByteArray& font : m_tables.newFonts())
                w.record(kFont, font);
        }
        if (record.id == kXf && next != kXf) {
            for (const QByteArray& xf : m_tables.newXfs())
                w.record(kXf, xf);
        }
    }
    // Without a BOUNDSHEET, no offset field exists for any tab.
    if (!boundSheetsWritten)
        throw XlsError(QStringLiteral("The file is damaged: its sheets are not listed."));
}

// The planning calls must stay in this order: each uses what the one before it set.
QByteArray KeepingWriter::write()
{
    if (m_book.sheets.isEmpty())
        throw XlsError(QStringLiteral("A workbook needs at least one sheet."));
    planTabs();
    checkNames();
    planDefinedNames();
    planSheets();
    m_out.reserve(qsizetype(m_kept.globals.size()) * 32 + 8192);
    std::vector<qsizetype> positionFields;
    writeGlobals(&positionFields);

    const int active = activeTab();
    // -1 when the tab that was active is gone.
    const int wasActive = newPosition(m_kept.activeTab).value_or(-1);
    ByteWriter w(m_out);
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        const Tab& tab = m_tabs[t];
        const qsizetype start = w.position();
        // Patched to the substream's new start before it is written.
        w.patchU32(positionFields[t], quint32(start));
        const SheetWrite how = tab.sheet >= 0 ? m_writes[size_t(tab.sheet)] : SheetWrite::Copy;
        switch (how) {
        case SheetWrite::Copy: {
            // Given the new start, since INDEX offsets count from the start of the stream.
            const QByteArray bytes = MovedSubstream(m_kept.tabs[size_t(tab.kept)], start);
            w.bytes(bytes.constData(), bytes.size());
            break;
        }
        case SheetWrite::Patch:
            m_patches[size_t(tab.sheet)]->write(m_out);
            break;
        case SheetWrite::Fresh:
            WriteSheet(m_out, m_book.sheets[tab.sheet], m_plans[size_t(tab.sheet)], int(t) == active);
            break;
        }
        // Only the sheets whose selection changes get their window settings touched.
        if (active != wasActive && how != SheetWrite::Fresh && (int(t) == active || int(t) == wasActive))
            setSelected(m_out, start, int(t) == active);
    }
    if (m_out.size() < kMinStreamSize)
        w.zeros(kMinStreamSize - m_out.size());
    return m_out;
}

} // namespace

// A new writer is used for each call, since its state builds up over one write.
QByteArray WriteKeptWorkbookStream(const Workbook& workbook)
{
    return KeepingWriter(workbook).write();
}

} // namespace xls::biff
