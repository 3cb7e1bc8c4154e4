// Workbooks written by other programs read exactly; damaged files refused with a clear XlsError.

#include "TestEnvironment.h"
#include "XlsTestSupport.h"
#include "storage/xls/BiffReader.h"
#include "storage/xls/KeptFile.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/WorkbookDump.h"
#include "storage/xls/XlsFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

using namespace xls;
using namespace xlstest;

namespace {

// The Workbook stream of a sample workbook without the padding after its last record.
QByteArray sampleStream()
{
    // The trimming and restoring below need a stream whose last record is EOF; every byte of the
    // result belongs to a record, so a cut before its end always loses part of one.
    QByteArray stream = ole2::ReadWorkbookStream(WriteWorkbookToMemory(SampleWorkbook()));
    // Padding zeros can't be told apart from a record's own zeros, so this strips them all. That
    // includes the three zero bytes that end the EOF record "0A 00 00 00" and leaves "...0A". The
    // next loop then appends exactly three zeros again.
    while (stream.endsWith('\0'))
        stream.chop(1);
    // The final EOF record is "0A 00 00 00": put back the zero bytes the loop took.
    while (!stream.endsWith(QByteArray::fromHex("0a000000")))
        stream.append('\0');
    return stream;
}

// Position of the n-th record with the given id in a stream, or -1.
qsizetype findRecord(const QByteArray& stream, quint16 id, int n = 0)
{
    // Walks the record chain: each record is a 2-byte id and a 2-byte length followed by that many
    // bytes. The bound makes sure a whole header fits before it is read.
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        // n is decremented only when the id matches, because && short-circuits, so n counts
        // matching records. For example, n = 1 skips the first BOUNDSHEET and returns the second.
        if (biff::u16At(stream.constData() + pos) == id && n-- == 0)
            return pos;
        // Jumps over the 4-byte header plus the payload length read from bytes 2-3 of the header.
        pos += 4 + biff::u16At(stream.constData() + pos + 2);
    }
    // Also returned when the chain runs off the end of the stream before a match.
    return -1;
}

// Overwrites four bytes in place, low byte first, so 0x7FFFFFF0 becomes F0 FF FF 7F. The stream
// never grows, so at + 3 must already be inside it.
void patchU32(QByteArray& stream, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        stream[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A compound file holding one stream of the given name.
QByteArray compoundFileWith(const char* streamName, const QByteArray& data)
{
    // libgsf memory sink that collects the compound file's bytes.
    GsfOutput* sink = gsf_output_memory_new();
    // The MS-OLE writer lays out a compound file on top of the sink.
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // FALSE makes the child a stream, not a storage directory, placed directly under the root.
    GsfOutput* child = gsf_outfile_new_child(root, streamName, FALSE);
    gsf_output_write(child, size_t(data.size()), reinterpret_cast<const guint8*>(data.constData()));
    // The child is closed before the root, and the root before the bytes are read. Only closing
    // the root writes the directory and allocation tables into the sink.
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    // The bytes are copied out of the sink's buffer before the sink is released on the next line,
    // since that buffer belongs to the sink.
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return bytes;
}

// Builds a Workbook stream record by record, for records our own writer never produces.
class StreamBuilder
{
public:
    // Appends one record at the end of the stream through biff::ByteWriter. Callers take
    // position() + 4 as the start of a record's payload, which relies on the 4-byte header this
    // writer puts first.
    void record(quint16 id, const QByteArray& data)
    {
        biff::ByteWriter w(m_stream);
        w.record(id, data);
    }
    // Offset at which the next record will start. It serves both as a substream start and, plus 4,
    // as the address of a BOUNDSHEET's offset field.
    qsizetype position() const { return m_stream.size(); }
    // Fills in bytes already written. Sheet offsets are known only once the sheet's BOF is about
    // to be appended, so they are patched afterwards.
    void patchU32(qsizetype at, quint32 value) { ::patchU32(m_stream, at, value); }
    const QByteArray& stream() const { return m_stream; }

private:
    // All records appended so far, in order, with no padding.
    QByteArray m_stream;
};

// Low byte first, so 0x0600 becomes 00 06.
QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

// Low 16 bits first, giving the four bytes of a little-endian 32-bit value.
QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16));
}

// Encodes the double with the same ByteWriter the record writer uses, so NUMBER payloads match its
// layout.
QByteArray f64(double v)
{
    QByteArray out;
    biff::ByteWriter(out).f64(v);
    return out;
}

// A 16-byte BOF payload whose first field is the version 0x0600. The unknown-version case later
// overwrites exactly this field of the stream's first BOF. The second field picks globals,
// worksheet or chart.
QByteArray bof(quint16 type)
{
    return le16(0x0600) + le16(type) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6);
}

// The row, column and XF index that begin every cell record. Rows and columns count from 0, so (0,
// 0) is dumped as A1.
QByteArray cellHeader(quint16 row, quint16 col, quint16 xf)
{
    return le16(row) + le16(col) + le16(xf);
}

// The count is the character count in 16 bits, so texts longer than 65535 bytes would wrap.
QByteArray latin1String(const QByteArray& text) // XLUnicodeString, one byte per character
{
    return le16(quint16(text.size())) + char(0) + text;
}

QByteArray utf16String(const QString& text)
{
    // Flag byte 1 marks two bytes per character. The count is text.size(), so it counts UTF-16
    // units.
    QByteArray out = le16(quint16(text.size())) + char(1);
    for (QChar c : text)
        out += le16(c.unicode());
    return out;
}

// Height in twips, so 200 is 10 points. Italic is option bit 2 and weight is 700 for bold or 400
// otherwise. The name is a short string with a one-byte length, so names are limited to 255 bytes.
QByteArray font(quint16 twips, bool bold, bool italic, quint16 colour, const QByteArray& name)
{
    return le16(twips) + le16(italic ? 2 : 0) + le16(colour) + le16(bold ? 700 : 400) + le16(0) + char(0) +
           char(0) + char(0) + char(0x7D) + char(name.size()) + char(0) + name;
}

// Used for both the default XFs and the formatted XFs 16 and 17. The borders, pattern and fill
// words go in unchanged, so callers pack their bit fields themselves.
QByteArray xf(quint16 font, quint8 alignment, quint32 borders, quint32 pattern, quint16 fill)
{
    return le16(font) + le16(0) + le16(1) + char(alignment) + char(0) + char(0) + char(0xFC) + le32(borders) +
           le32(pattern) + le16(fill);
}

// A workbook of records other writers use: LABEL, RSTRING, MULRK, BOOLERR, formula results of
// every kind with a STRING that continues, a PALETTE, a fifth font, a chart sheet, a chart
// embedded in a worksheet and a COLINFO ending at 256.
QByteArray otherWritersStream()
{
    // Sheet offsets in BOUNDSHEET are unknown until the sheets are written, so they go in as 0 and
    // are patched afterwards.
    StreamBuilder b;
    b.record(biff::kBof, bof(biff::kBofGlobals));
    // The sixth field, 2, is the active tab among Data, Chart and Second. The reader drops the
    // chart sheet, which is why the test expects activeSheet 1.
    b.record(biff::kWindow1, le16(0) + le16(0) + le16(9000) + le16(6000) + le16(0x38) + le16(2) + le16(0) +
                                 le16(1) + le16(600));
    // These fill font indexes 0 to 3. BIFF never uses index 4, so the next FONT record is font 5.
    for (int i = 0; i < 4; ++i)
        b.record(biff::kFont, font(200, false, false, 0x7FFF, "Arial"));
    b.record(biff::kFont, font(240, true, false, 0x7FFF, "Courier New")); // referenced as 5
    b.record(biff::kFont, font(180, false, true, 10, "Verdana"));         // 6, palette colour 10
    // XF indexes 0 to 15, with 15 serving as the plain cell format below, so the two formatted XFs
    // become 16 and 17.
    for (int i = 0; i < 16; ++i)
        b.record(biff::kXf, xf(0, 0x20, 0, 0, 0x20C0));
    // XF 16: font 5, solid fill of palette colour 12, thin left border; XF 17: font 6, centred, wrapped, top.
    b.record(biff::kXf, xf(5, 0x20, 0x1 | (8u << 16), 1u << 26, quint16(12 | (0x41 << 7))));
    // The border word 0x0600 is what the test reads back as a double top border.
    b.record(biff::kXf, xf(6, 0x02 | 0x08 | 0x00, 0x0600, 0, 0x20C0));
    // PALETTE entries stand for colour indexes 8 and up. Entry 2 (12 34 56) is therefore colour
    // 10, expected as the Verdana font colour 0x123456. Entry 4 (AB CD EF) is colour 12, expected
    // as XF 16's fill.
    QByteArray palette = le16(56);
    for (int i = 0; i < 56; ++i)
        palette += (i == 2)   ? QByteArray::fromHex("12345600")
                   : (i == 4) ? QByteArray::fromHex("abcdef00")
                              : QByteArray::fromHex("00000000");
    b.record(biff::kPalette, palette);
    // Where each BOUNDSHEET's 32-bit offset field lies, kept so it can be patched when its sheet
    // starts.
    qsizetype sheetOffsets[3];
    const char* names[] = {"Data", "Chart", "Second"};
    // Type 2 marks the chart sheet, the same value chartSheetsStream uses for 'C' tabs.
    const quint8 types[] = {0, 2, 0};
    for (int i = 0; i < 3; ++i) {
        sheetOffsets[i] = b.position() + 4;
        b.record(biff::kBoundSheet,
                 le32(0) + char(0) + char(types[i]) + char(qstrlen(names[i])) + char(0) + names[i]);
    }
    // Total and unique counts are both 2. The second string is stored as UTF-16, although one byte
    // per character would suffice, so both widths are read. LABELSST index 1 below refers to it.
    b.record(biff::kSst, le32(2) + le32(2) + latin1String("shared") + utf16String(QStringLiteral("Ünï ü")));
    b.record(biff::kEof, {});

    // Points Data's BOUNDSHEET at the worksheet BOF that is appended next.
    b.patchU32(sheetOffsets[0], quint32(b.position()));
    b.record(biff::kBof, bof(biff::kBofWorksheet));
    // Columns 3 (D) to 256, width 4096 in 1/256 of a character, which is 16. Only columns 3..255
    // exist, which gives the 253 widths the test expects.
    b.record(biff::kColInfo, le16(3) + le16(256) + le16(4096) + le16(15) + le16(2) + le16(0));
    // Row 0 with height 600 twips, read back as 30 points.
    b.record(biff::kRow,
             le16(0) + le16(0) + le16(2) + le16(600) + le16(0) + le16(0) + le16(0x140) + le16(15));
    b.record(biff::kLabel, cellHeader(0, 0, 16) + latin1String("label text"));
    b.record(biff::kLabel, cellHeader(0, 1, 17) + utf16String(QStringLiteral("Ωmega\nline")));
    // The text is followed by one formatting run (character 0, font 5). Only the text is expected
    // in the dump.
    b.record(biff::kRString, cellHeader(1, 0, 15) + latin1String("rich") + le16(1) + le16(0) + le16(5));
    // The header's XF 15 is the first RK pair's XF, and the trailing le16(2) is the last column.
    // RK bit 1 marks an integer in the upper 30 bits and bit 0 a division by 100: (7 << 2) | 2
    // gives 7, and (1234 << 2) | 3 gives 12.34.
    b.record(biff::kMulRk, cellHeader(2, 0, 15) + le32((7u << 2) | 2) + le16(16) +
                               le32(0x40040000) /* 2.5 */ + le16(15) + le32((1234u << 2) | 3) /* 12.34 */
                               + le16(2));
    // Value 0x07 with the error flag set, which the test expects as #DIV/0! in A4.
    b.record(biff::kBoolErr, cellHeader(3, 0, 15) + char(0x07) + char(1));
    // Value 1 with the flag clear is the boolean TRUE in B4.
    b.record(biff::kBoolErr, cellHeader(3, 1, 15) + char(1) + char(0));
    // Option flags, a 32-bit field and a formula length of 0, so no parsed expression follows the
    // cached result.
    const QByteArray formulaTail = le16(0) + le32(0) + le16(0);
    // The result's last two bytes FFFF mark a non-number and the first byte its type. Type 1 with
    // value 1 gives TRUE in A5; type 2 with 0x2A gives #N/A in B5; type 3, an empty string, leaves
    // C5 out of the dump; type 0 takes its text from the STRING record that follows, for D5.
    b.record(biff::kFormula, cellHeader(4, 0, 15) + QByteArray::fromHex("010001000000ffff") + formulaTail);
    b.record(biff::kFormula, cellHeader(4, 1, 15) + QByteArray::fromHex("02002a000000ffff") + formulaTail);
    b.record(biff::kFormula, cellHeader(4, 2, 15) + QByteArray::fromHex("030000000000ffff") + formulaTail);
    b.record(biff::kFormula, cellHeader(4, 3, 15) + QByteArray::fromHex("000000000000ffff") + formulaTail);
    // Declares 10 characters but holds only 5, one byte each. The rest has to come from the
    // CONTINUE.
    b.record(biff::kString, le16(10) + char(0) + "abcde");
    // The CONTINUE starts with its own flag byte 1, which switches the rest to UTF-16. mid(3)
    // drops utf16String's count and flag, leaving "fghij" as bare characters, so D5 reads
    // "abcdefghij".
    b.record(biff::kContinue, QByteArray(1, char(1)) + utf16String(QStringLiteral("fghij")).mid(3));
    b.record(biff::kLabelSst, cellHeader(5, 0, 15) + le32(1));
    // The chart's LABEL at (9, 9) and its own EOF must not end or fill the worksheet. The NUMBER
    // after that EOF checks that the sheet goes on to A7.
    b.record(biff::kBof, bof(0x0020)); // a chart inside the sheet: its records are not cells
    b.record(biff::kLabel, cellHeader(9, 9, 15) + latin1String("not a cell"));
    b.record(biff::kEof, {});
    b.record(biff::kNumber, cellHeader(6, 0, 15) + f64(3.25));
    b.record(biff::kEof, {});

    // The chart sheet substream holds no cells, so it produces no Sheet and the workbook has two.
    b.patchU32(sheetOffsets[1], quint32(b.position()));
    b.record(biff::kBof, bof(0x0020));
    b.record(biff::kEof, {});

    b.patchU32(sheetOffsets[2], quint32(b.position()));
    b.record(biff::kBof, bof(biff::kBofWorksheet));
    // Index 0 of the table, so A1 of Second reads "shared".
    b.record(biff::kLabelSst, cellHeader(0, 0, 15) + le32(0));
    b.record(biff::kEof, {});
    return b.stream();
}

// A workbook of worksheets ('W') and chart sheets as gnumeric writes them ('C': a chart substream
// inside a second chart BOF, one EOF for both), in the order `layout` gives, each tab's substream
// in `substreams`; `padding` zero bytes end the stream.
QByteArray chartSheetsStream(const QByteArray& layout, qsizetype padding, QList<QByteArray>* substreams)
{
    // The globals hold one font and the 16 default XFs, enough for the LABEL cells that use XF 15.
    StreamBuilder b;
    b.record(biff::kBof, bof(biff::kBofGlobals));
    b.record(biff::kFont, font(200, false, false, 0x7FFF, "Arial"));
    for (int i = 0; i < 16; ++i)
        b.record(biff::kXf, xf(0, 0x20, 0, 0, 0x20C0));
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        // Names join the tab's letter and its position, such as "W0" or "C1". The test builds its
        // expected dump from the same names.
        const QByteArray name = layout.at(i) + QByteArray::number(i);
        // Offset of this BOUNDSHEET's 32-bit sheet position, patched once the tab's substream
        // starts.
        offsets << b.position() + 4;
        b.record(biff::kBoundSheet, le32(0) + char(0) + char(layout.at(i) == 'C' ? 2 : 0) + char(name.size()) +
                                        char(0) + name);
    }
    b.record(biff::kEof, {});
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const qsizetype start = b.position();
        b.patchU32(offsets[i], quint32(start));
        // The outer chart BOF never gets an EOF of its own, so the one EOF closes both BOFs. A
        // reader that waited for a second EOF would run into the next tab or past the end.
        if (layout.at(i) == 'C') {
            b.record(biff::kBof, bof(biff::kBofChart));
            b.record(biff::kBof, bof(biff::kBofChart));
            b.record(0x1002, le32(0) + le32(0) + le32(0x01000000) + le32(0x00800000)); // CHART
            b.record(biff::kEof, {});
        } else {
            b.record(biff::kBof, bof(biff::kBofWorksheet));
            b.record(biff::kLabel, cellHeader(0, 0, 15) + latin1String("W" + QByteArray::number(i)));
            b.record(biff::kEof, {});
        }
        // Exactly the bytes of this tab, from its BOF up to the current end, which
        // kept->tabs[i].substream must reproduce.
        substreams->append(b.stream().mid(start));
    }
    // Padding is added after every substream has been recorded, so it belongs to no tab.
    return b.stream() + QByteArray(padding, '\0');
}

// A workbook whose shared string table is split across CONTINUE records at every awkward point:
// inside the characters (with a change of width), before a string's formatting runs and inside its
// phonetic data (no flag byte there), and right after a string's header.
QByteArray splitStringsStream()
{
    StreamBuilder b;
    b.record(biff::kBof, bof(biff::kBofGlobals));
    b.record(biff::kFont, font(200, false, false, 0x7FFF, "Arial"));
    for (int i = 0; i < 16; ++i)
        b.record(biff::kXf, xf(0, 0x20, 0, 0, 0x20C0));
    const qsizetype sheetOffset = b.position() + 4;
    b.record(biff::kBoundSheet, le32(0) + char(0) + char(0) + char(6) + char(0) + "Splits");
    // String 0: "abcdef", rich text with one run; "abc" one byte per character, "def" in UTF-16.
    b.record(biff::kSst, le32(3) + le32(3) + le16(6) + char(0x08) + le16(1) + "abc");
    // A CONTINUE inside characters starts with a fresh flag byte. Here it is 1, so "def" is read
    // as UTF-16.
    b.record(biff::kContinue, QByteArray(1, char(1)) + QByteArray::fromHex("640065006600"));
    // The run (runs are never cut in two), then string 1: "xyz" with four bytes of phonetic data,
    // split 2 + 2.
    b.record(biff::kContinue,
             le16(0) + le16(0) + le16(3) + char(0x04) + le32(4) + "xyz" + QByteArray(2, 'P'));
    // The rest of the phonetic data, then only the header of string 2.
    b.record(biff::kContinue, QByteArray(2, 'P') + le16(2) + char(0));
    b.record(biff::kContinue, QByteArray(1, char(1)) + QByteArray::fromHex("a903c903"));
    b.record(biff::kEof, {});
    b.patchU32(sheetOffset, quint32(b.position()));
    b.record(biff::kBof, bof(biff::kBofWorksheet));
    // One LABELSST per table entry, so A1, A2 and A3 show strings 0, 1 and 2 in order.
    for (quint32 i = 0; i < 3; ++i)
        b.record(biff::kLabelSst, cellHeader(quint16(i), 0, 15) + le32(i));
    b.record(biff::kEof, {});
    return b.stream();
}

} // namespace

// Each private slot is a QTest test function; a slot ending in _data supplies the rows for the
// slot of the same name without it.
class TestXlsRead : public QObject
{
    Q_OBJECT

private slots:
    void fixturesReadExactly_data();
    void fixturesReadExactly();
    void gnumericWorkbookDetails();
    void libreOfficeWorkbookDetails();
    void recordsOfOtherWritersAreRead();
    void gnumericChartSheetsEndAtTheirChart_data();
    void gnumericChartSheetsEndAtTheirChart();
    void sharedStringsSplitAnywhereAreJoined();
    void otherWorkbookStreamNamesAreRead_data();
    void otherWorkbookStreamNamesAreRead();
    void xlsdumpPrintsTheWorkbook();
    void xlsdumpRewriteKeepsWhatXlrdSees_data();
    void xlsdumpRewriteKeepsWhatXlrdSees();
    void damagedFixturesAreRefused_data();
    void damagedFixturesAreRefused();
    void streamCutAnywhereIsRefused();
    void damagedRecordsAreRefused_data();
    void damagedRecordsAreRefused();
    void flippedBytesNeverCrash();
    void fuzzFindingsReadCleanly();
};

// Each fixture has a matching ".txt" file next to it holding its expected dump.
void TestXlsRead::fixturesReadExactly_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char* name : {"gnumeric-formatted.xls", "gnumeric-plain.xls", "gnumeric-long-texts.xls",
                             "lo-formatted.xls", "lo-plain.xls", "lo-long-texts.xls"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestXlsRead::fixturesReadExactly()
{
    QFETCH(QString, fixture);
    const QString path = TestEnvironment::dataPath(QStringLiteral("xls/") + fixture);
    const QString expected = QString::fromUtf8(ReadWholeFile(path + QStringLiteral(".txt")));
    // Refusing an empty expectation stops an empty .txt from passing against an empty dump.
    QVERIFY(!expected.isEmpty());
    // true asks for the dump with formats, the same form the .txt files hold.
    QCOMPARE(DumpWorkbook(ReadWorkbook(path), true), expected);
}

void TestXlsRead::gnumericWorkbookDetails()
{
    const Workbook workbook =
        ReadWorkbook(TestEnvironment::dataPath(QStringLiteral("xls/gnumeric-formatted.xls")));
    QCOMPARE(workbook.sheets.size(), 2);
    // activeSheet counts from 0, so the second tab was saved as active.
    QCOMPARE(workbook.activeSheet, 1);
    const Sheet& week = workbook.sheets[0];
    QCOMPARE(week.name, QStringLiteral("9-24-2001"));
    // rowHeights is indexed by zero-based row, so index 4 is row 5.
    QCOMPARE(week.rowHeights.at(4), 30.0);
    QCOMPARE(week.rowHeights.at(5), 45.0);
    const Cell* header = week.cell(4, 1);
    QVERIFY(header);
    QCOMPARE(header->format.top.color, Rgb(0x000000));
    const Cell* lesson = week.cell(5, 1);
    QVERIFY(lesson);
    QCOMPARE(lesson->format.right.color, Rgb(0x000080));
    const Sheet& numbers = workbook.sheets[1];
    QCOMPARE(numbers.name, QStringLiteral("Zahlen ü"));
    // (5, 0) is A6. The formula's cached number is kept, not the formula.
    QCOMPARE(int(numbers.cell(5, 0)->kind), int(Cell::Kind::Number)); // =A1*2, its cached value
    QCOMPARE(numbers.cell(5, 0)->number, 84.0);
    QCOMPARE(int(numbers.cell(6, 0)->kind), int(Cell::Kind::Text)); // its text in a STRING record
    QCOMPARE(numbers.cell(6, 0)->text, QStringLiteral("Text 3.5"));
    QCOMPARE(numbers.cell(1, 1)->text, QStringLiteral("0.1")); // a text that looks like a number
    QCOMPARE(int(numbers.cell(1, 1)->kind), int(Cell::Kind::Text));
}

void TestXlsRead::libreOfficeWorkbookDetails()
{
    const Workbook workbook = ReadWorkbook(TestEnvironment::dataPath(QStringLiteral("xls/lo-formatted.xls")));
    QCOMPARE(workbook.sheets.size(), 2);
    const Sheet& week = workbook.sheets[0];
    QCOMPARE(week.rowHeights.at(4), 30.0);
    QCOMPARE(week.cell(4, 1)->format.fill, std::optional<Rgb>(0xFFFF99));
    QCOMPARE(week.cell(0, 0)->format.fill, std::optional<Rgb>(0xCCFFCC));
    QCOMPARE(week.cell(4, 2)->text, QStringLiteral("Ελληνικά\n9:15"));
}

void TestXlsRead::recordsOfOtherWritersAreRead()
{
    // Wraps the hand-built stream in a compound file so the whole file path of the reader is used.
    const QByteArray file = ole2::WrapWorkbookStream(otherWritersStream());
    const Workbook workbook = ReadWorkbookFromMemory(file);
    QCOMPARE(workbook.sheets.size(), 2); // the chart sheet has no cells to hold
    QCOMPARE(workbook.activeSheet, 1);   // WINDOW1 counts the chart sheet
    const Sheet& data = workbook.sheets[0];
    QCOMPARE(data.rowHeights.at(0), 30.0);
    QCOMPARE(data.columnWidths.size(), size_t(253)); // D..IV; the range's end at 256 is clipped
    QCOMPARE(data.columnWidths.at(3), 16.0);

    const Cell* label = data.cell(0, 0);
    QCOMPARE(label->format.font.name, QStringLiteral("Courier New"));
    QVERIFY(label->format.font.bold);
    QCOMPARE(label->format.fill, std::optional<Rgb>(0xABCDEF)); // redefined palette slot 12
    QCOMPARE(label->format.left.style, BorderStyle::Thin);
    const Cell* wide = data.cell(0, 1);
    QCOMPARE(wide->format.font.name, QStringLiteral("Verdana"));
    QCOMPARE(wide->format.font.color, Rgb(0x123456)); // redefined palette slot 10
    QVERIFY(wide->format.font.italic);
    QVERIFY(wide->format.wrap);
    QCOMPARE(wide->format.halign, HAlign::Center);
    QCOMPARE(wide->format.valign, VAlign::Top);
    QCOMPARE(wide->format.top.style, BorderStyle::Double);
    QCOMPARE(data.cell(2, 1)->format.font.name, QStringLiteral("Courier New")); // MULRK keeps each XF
    QVERIFY(!data.cell(9, 9)); // the embedded chart's records are skipped

    // Newlines in texts are dumped as the two characters "\n". C5 is missing because its formula
    // result is an empty string.
    const QString expected = QStringLiteral("sheet\tData\n"
                                            "A1\tlabel text\n"
                                            "B1\t\u03A9mega\\nline\n"
                                            "A2\trich\n"
                                            "A3\t7\n"
                                            "B3\t2.5\n"
                                            "C3\t12.34\n"
                                            "A4\t#DIV/0!\n"
                                            "B4\tTRUE\n"
                                            "A5\tTRUE\n"
                                            "B5\t#N/A\n"
                                            "D5\tabcdefghij\n"
                                            "A6\t\u00DCn\u00EF \u00FC\n"
                                            "A7\t3.25\n"
                                            "sheet\tSecond\n"
                                            "A1\tshared\n");
    QCOMPARE(DumpWorkbook(workbook, false), expected);

    // xlrd sees the same cells and formats in these records.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("others.xls"));
    QVERIFY(WriteWholeFile(path, file));
    // true makes xlrd's output include formats, so it is compared with the dump that has them.
    const ToolResult xlrd = XlrdDump(path, true);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, DumpWorkbook(workbook, true));
}

void TestXlsRead::gnumericChartSheetsEndAtTheirChart_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<qsizetype>("padding");
    // Padding is the number of zero bytes added after the last substream.
    QTest::newRow("chart sheet between worksheets") << QByteArray("WCW") << qsizetype(0);
    QTest::newRow("chart sheet last") << QByteArray("WC") << qsizetype(0);
    QTest::newRow("chart sheet last, stream padded") << QByteArray("WC") << qsizetype(64);
    QTest::newRow("two chart sheets in a row") << QByteArray("WCCW") << qsizetype(0);
    QTest::newRow("two chart sheets last") << QByteArray("CWCC") << qsizetype(8);
}

// Every tab keeps exactly its own substream: a chart sheet neither takes the next tab's records nor
// the padding, and one at the end of the stream is not taken for a file cut short.
void TestXlsRead::gnumericChartSheetsEndAtTheirChart()
{
    QFETCH(QByteArray, layout);
    QFETCH(qsizetype, padding);
    QList<QByteArray> substreams;
    const Workbook workbook =
        ReadWorkbookFromMemory(ole2::WrapWorkbookStream(chartSheetsStream(layout, padding, &substreams)));
    // Only worksheets produce dump lines: each 'W' tab's A1 holds its own name.
    QString expected;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        if (layout.at(i) == 'W')
            expected += QStringLiteral("sheet\tW%1\nA1\tW%1\n").arg(i);
    }
    QCOMPARE(DumpWorkbook(workbook, false), expected);
    QVERIFY(workbook.kept);
    // Chart tabs are kept too, so the count is every letter of the layout.
    QCOMPARE(workbook.kept->tabs.size(), size_t(layout.size()));
    for (qsizetype i = 0; i < layout.size(); ++i)
        QCOMPARE(workbook.kept->tabs[size_t(i)].substream.toHex(), substreams[i].toHex());
}

void TestXlsRead::sharedStringsSplitAnywhereAreJoined()
{
    const QByteArray file = ole2::WrapWorkbookStream(splitStringsStream());
    const Workbook workbook = ReadWorkbookFromMemory(file);
    const QString expected = QStringLiteral("sheet\tSplits\nA1\tabcdef\nA2\txyz\nA3\t\u03A9\u03C9\n");
    QCOMPARE(DumpWorkbook(workbook, false), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("splits.xls"));
    QVERIFY(WriteWholeFile(path, file));
    // false gives the dump without formats, the same form as expected.
    const ToolResult xlrd = XlrdDump(path, false);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, expected);
}

void TestXlsRead::otherWorkbookStreamNamesAreRead_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Workbook") << QByteArray("Workbook");
    QTest::newRow("WORKBOOK") << QByteArray("WORKBOOK");
    QTest::newRow("workbook") << QByteArray("workbook");
}

void TestXlsRead::otherWorkbookStreamNamesAreRead()
{
    QFETCH(QByteArray, name);
    // The sample's own Workbook stream, stored under each spelling of the name. The dumps must
    // match SampleWorkbook exactly.
    const Workbook workbook = ReadWorkbookFromMemory(compoundFileWith(name.constData(), sampleStream()));
    QCOMPARE(DumpWorkbook(workbook, true), DumpWorkbook(SampleWorkbook(), true));
}

void TestXlsRead::xlsdumpPrintsTheWorkbook()
{
    const QString path = TestEnvironment::dataPath(QStringLiteral("xls/gnumeric-formatted.xls"));
    // The --formats output must equal the fixture's .txt byte for byte, with nothing on stderr.
    const ToolResult withFormats = Run(XlsdumpPath(), {QStringLiteral("--formats"), path});
    QCOMPARE(withFormats.exitCode, 0);
    QCOMPARE(withFormats.out, QString::fromUtf8(ReadWholeFile(path + QStringLiteral(".txt"))));
    QVERIFY(withFormats.err.isEmpty());

    const ToolResult plain = Run(XlsdumpPath(), {path});
    QCOMPARE(plain.exitCode, 0);
    // Plain output escapes newline, tab and backslash as \n, \t and \\, and leaves out every
    // format line.
    const QStringList lines = plain.out.split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("sheet\t9-24-2001"));
    QVERIFY(lines.contains(QStringLiteral("B5\tMath\\n8:00")));
    QVERIFY(lines.contains(QStringLiteral("C6\ttab\\tand back\\\\slash")));
    QVERIFY(!plain.out.contains(QStringLiteral("colwidth")));
    QVERIFY(!plain.out.contains(QStringLiteral("font=")));

    const ToolResult broken =
        Run(XlsdumpPath(), {TestEnvironment::dataPath(QStringLiteral("xls/damaged/truncated-4000.xls"))});
    // A damaged file gives exit code 1, no output and exactly one line of error.
    QCOMPARE(broken.exitCode, 1);
    QVERIFY(broken.out.isEmpty());
    QCOMPARE(broken.err.count(u'\n'), 1);
    QVERIFY2(broken.err.contains(QStringLiteral("damaged")), qPrintable(broken.err));

    const ToolResult missing = Run(XlsdumpPath(), {QStringLiteral("/nonexistent/none.xls")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("does not exist")), qPrintable(missing.err));
}

void TestXlsRead::xlsdumpRewriteKeepsWhatXlrdSees_data()
{
    // The rewrite test runs over the same six fixtures.
    fixturesReadExactly_data();
}

void TestXlsRead::xlsdumpRewriteKeepsWhatXlrdSees()
{
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString in = TestEnvironment::dataPath(QStringLiteral("xls/") + fixture);
    const QString out = dir.filePath(QStringLiteral("rewritten.xls"));
    // xlsdump reads the fixture and writes it anew to out. xlrd must then see what the fixture's
    // .txt holds.
    const ToolResult rewrite = Run(XlsdumpPath(), {QStringLiteral("--rewrite"), in, out});
    QVERIFY2(rewrite.exitCode == 0, qPrintable(rewrite.err));
    const ToolResult xlrd = XlrdDump(out, true);
    QVERIFY2(xlrd.exitCode == 0, qPrintable(xlrd.err));
    QCOMPARE(xlrd.out, QString::fromUtf8(ReadWholeFile(in + QStringLiteral(".txt"))));
}

void TestXlsRead::damagedFixturesAreRefused_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("Excel 5.0") << "biff5.xls"
                               << "old Excel format";
    QTest::newRow("header only") << "truncated-header.xls"
                                 << "damaged";
    QTest::newRow("cut at 2048") << "truncated-2048.xls"
                                 << "damaged";
    QTest::newRow("cut at 4000") << "truncated-4000.xls"
                                 << "damaged";
    QTest::newRow("cut in the strings") << "truncated-60000.xls"
                                        << "damaged";
    QTest::newRow("random bytes") << "garbage.xls"
                                  << "not an Excel 97-2003 workbook";
    QTest::newRow("empty") << "empty.xls"
                           << "empty";
    QTest::newRow("stream sectors missing") << "stream-sectors-missing.xls"
                                            << "Workbook stream cannot be opened";
}

void TestXlsRead::damagedFixturesAreRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    try {
        ReadWorkbook(TestEnvironment::dataPath(QStringLiteral("xls/damaged/") + fixture));
        // ReadWorkbook is expected to throw. Reaching this line means the damaged file was
        // accepted.
        QFAIL("a damaged file was read");
    } catch (const XlsError& error) {
        // Only a part of the message is required, so texts may carry more detail.
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestXlsRead::streamCutAnywhereIsRefused()
{
    const QByteArray stream = sampleStream();
    // The uncut stream must read without error, so every error below comes from the cut.
    QVERIFY(ReadError(ole2::WrapWorkbookStream(stream)).isEmpty()); // the whole stream reads
    // Every cut before the last sheet's end-of-file record loses something: it must be refused.
    for (qsizetype cut = 0; cut < stream.size(); cut += (cut % 5) + 1) {
        const QString error = ReadError(ole2::WrapWorkbookStream(stream.left(cut)));
        QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("cut at %1 was read").arg(cut)));
        QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
    }
}

void TestXlsRead::damagedRecordsAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    const QByteArray stream = sampleStream();

    // A compound file whose only stream has another name.
    QTest::newRow("no Workbook stream") << compoundFileWith("Other", stream) << "no Workbook stream";
    QTest::newRow("Excel 5.0 stream name") << compoundFileWith("Book", stream) << "old Excel format";

    QByteArray encrypted = stream;
    // The first record's header plus its length from bytes 2-3, which is where the globals' second
    // record starts.
    const qsizetype afterBof = 4 + biff::u16At(stream.constData() + 2);
    // A record with id 0x002F and six zero bytes is inserted right after the globals BOF; the
    // reader must report the file as encrypted.
    encrypted.insert(afterBof, QByteArray::fromHex("2f000600"
                                                   "0000"
                                                   "0000"
                                                   "0000"));
    QTest::newRow("encrypted") << ole2::WrapWorkbookStream(encrypted) << "encrypted";

    QByteArray badString = stream;
    // The header (4) plus row, column and XF (6) puts this at the first LABELSST's string index.
    // 0xFFFF is past every entry of the table.
    patchU32(badString, findRecord(stream, biff::kLabelSst) + 4 + 6, 0xFFFF);
    QTest::newRow("text index past the table")
        << ole2::WrapWorkbookStream(badString) << "missing shared text";

    QByteArray shortTable = stream;
    // Payload offset 4 is the SST's second count. 100000 claims far more strings than the records
    // hold.
    patchU32(shortTable, findRecord(stream, biff::kSst) + 4 + 4, 100000);
    QTest::newRow("string count too high") << ole2::WrapWorkbookStream(shortTable) << "shared string table";

    QByteArray farSheet = stream;
    // Payload offset 4 of the second BOUNDSHEET is its sheet position, here set far past the
    // stream's end.
    patchU32(farSheet, findRecord(stream, biff::kBoundSheet, 1) + 4, 0x7FFFFFF0);
    QTest::newRow("sheet beyond the end") << ole2::WrapWorkbookStream(farSheet) << "beyond the end";

    QByteArray wrongSheet = stream;
    // The second sheet now points at the SST record, which is not a BOF.
    patchU32(wrongSheet, findRecord(stream, biff::kBoundSheet, 1) + 4,
             quint32(findRecord(stream, biff::kSst)));
    QTest::newRow("sheet offset not at a sheet")
        << ole2::WrapWorkbookStream(wrongSheet) << "beginning-of-file";

    // 6000 bytes from a fixed seed, so the row is the same on every run.
    QByteArray garbage(6000, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& c : garbage)
        c = char(random.bounded(256));
    QTest::newRow("garbage stream") << ole2::WrapWorkbookStream(garbage) << "damaged";

    QByteArray noSheetEnd = stream;
    // The first sheet's EOF becomes a BOF of another worksheet: the sheet never ends.
    const qsizetype secondBoundSheet = findRecord(stream, biff::kBoundSheet, 1);
    // The second sheet's BOF position as its BOUNDSHEET records it. The 4 bytes before it are the
    // first sheet's EOF.
    const qsizetype secondSheet = qsizetype(biff::u32At(stream.constData() + secondBoundSheet + 4));
    // The EOF is removed and the replacement is inserted at the same place.
    noSheetEnd.remove(secondSheet - 4, 4);
    noSheetEnd.insert(secondSheet - 4, QByteArray::fromHex("0908100000061000bb0dcc070000000006000000"));
    QTest::newRow("sheet without its end") << ole2::WrapWorkbookStream(noSheetEnd) << "no end-of-file record";

    QByteArray newer = stream;
    // Bytes 4 and 5 are the version field of the first BOF's payload, here set to 0x0700.
    newer[4] = char(0x00);
    newer[5] = char(0x07);
    QTest::newRow("unknown version") << ole2::WrapWorkbookStream(newer) << "unknown BIFF version";
}

void TestXlsRead::damagedRecordsAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString error = ReadError(file);
    // When reading succeeded the error is empty, so the failure message names that case instead.
    QVERIFY2(error.contains(message),
             qPrintable(error.isEmpty() ? QStringLiteral("read without error") : error));
}

void TestXlsRead::flippedBytesNeverCrash()
{
    // Damage that keeps every length intact may be read or refused; it must never crash or hang.
    const QByteArray stream = sampleStream();
    // A fixed seed makes every run flip the same bytes.
    QRandomGenerator random(20011);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray copy = stream;
        // Bytes are overwritten, not inserted, so the stream keeps its size. A write may still
        // land in a record header.
        for (int flips = 0; flips < 4; ++flips)
            copy[random.bounded(copy.size())] = char(random.bounded(256));
        // ReadError's result is only counted. A crash or hang would fail the test by itself.
        if (!ReadError(ole2::WrapWorkbookStream(copy)).isEmpty())
            ++refused;
    }
    QVERIFY(refused > 0); // some of the damage must have been noticed
}

void TestXlsRead::fuzzFindingsReadCleanly()
{
    const QDir dir(TestEnvironment::dataPath(QStringLiteral("xls/fuzz")));
    // Files only, without subdirectories.
    const QStringList inputs = dir.entryList(QDir::Files);
    if (inputs.isEmpty())
        QSKIP("no fuzz findings recorded");
    for (const QString& name : inputs) {
        // Notes beside the findings are skipped.
        if (name.endsWith(QLatin1String(".md")))
            continue;
        const QByteArray bytes = ReadWholeFile(dir.filePath(name));
        try {
            // Findings are compound files or bare Workbook streams, as the fuzz target feeds them.
            const Workbook workbook = ReadCompoundFileOrStream(bytes);
            QVERIFY2(!workbook.sheets.isEmpty(), qPrintable(name));
        } catch (const XlsError& error) {
            QVERIFY2(!error.message().isEmpty(), qPrintable(name));
        }
    }
}

// Builds main() with a non-GUI application and runs every test slot.
QTEST_GUILESS_MAIN(TestXlsRead)
#include "tst_xls_read.moc"
