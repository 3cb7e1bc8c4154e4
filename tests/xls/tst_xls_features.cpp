// Every feature that LibreOffice and gnumeric put into a workbook is still there after each kind of
// save Plandeck makes (xlsdump --rewrite, --set on another sheet, --set on the feature's own sheet
// outside the lesson block), as xlrd, gnumeric and LibreOffice read it; and deleting a week leaves
// formulas and names that refer to other sheets pointing at the same sheets.

#include "TestEnvironment.h"
#include "CraftedWorkbooks.h"
#include "XlsReadBack.h"
#include "XlsTestSupport.h"
#include "storage/xls/KeptFile.h"
#include "storage/xls/Ole2Container.h"
#include "storage/xls/Records.h"
#include "storage/xls/XlsFile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <tuple>

using namespace xls;
using namespace xlstest;

namespace {

const QString kLo = QStringLiteral("lo-features.xls");
const QString kGnumeric = QStringLiteral("gnumeric-features.xls");
const QString kMacro = QStringLiteral("lo-macro.xls"); // made by the test from lo-features.xls

// One file a save wrote, and the sheet it wrote a cell into (empty for a rewrite).
struct Saved
{
    QString fixture;
    QString what;
    QString sheet;
    QString cell;
    QString path;
};

// lo-features.xls with an Excel 4 macro sheet "Macro1" after its last sheet: a sheet entry of the
// macro kind and a substream holding the number 42 in A1. No program at hand writes one.
QByteArray WithMacroSheet(const QByteArray& file)
{
    QByteArray stream = ole2::ReadWorkbookStream(file);
    qsizetype afterLastEntry = -1;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const quint16 id = biff::u16At(stream.constData() + pos);
        pos += 4 + biff::u16At(stream.constData() + pos + 2);
        if (id == biff::kBoundSheet)
            afterLastEntry = pos;
        if (id == biff::kEof)
            break;
    }
    if (afterLastEntry < 0 || !stream.endsWith(QByteArray::fromHex("0a000000")))
        return {};
    QByteArray entry;
    biff::ByteWriter e(entry);
    qsizetype at = e.beginRecord(biff::kBoundSheet);
    e.u32(0); // placed below
    e.u8(0);  // visible
    e.u8(1);  // macro sheet
    e.u8(6);
    e.u8(0);
    e.bytes("Macro1", 6);
    e.endRecord(at);
    stream.insert(afterLastEntry, entry);
    // The sheets' data moved by the new entry; the macro sheet's follows the last of them.
    for (qsizetype pos = 0; pos + 4 <= afterLastEntry + entry.size();) {
        if (biff::u16At(stream.constData() + pos) == biff::kBoundSheet) {
            const bool added = pos == afterLastEntry;
            const quint32 offset = added ? quint32(stream.size())
                                         : quint32(biff::u32At(stream.constData() + pos + 4) + entry.size());
            biff::ByteWriter(stream).patchU32(pos + 4, offset);
        }
        pos += 4 + biff::u16At(stream.constData() + pos + 2);
    }
    biff::ByteWriter w(stream);
    at = w.beginRecord(biff::kBof);
    w.u16(biff::kBiff8Version);
    w.u16(0x0040); // macro sheet
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x06);
    w.endRecord(at);
    at = w.beginRecord(biff::kDimensions);
    w.u32(0);
    w.u32(1);
    w.u16(0);
    w.u16(1);
    w.u16(0);
    w.endRecord(at);
    at = w.beginRecord(biff::kNumber);
    w.u16(0);
    w.u16(0);
    w.u16(15);
    const double value = 42;
    w.bytes(reinterpret_cast<const char*>(&value), 8);
    w.endRecord(at);
    at = w.beginRecord(biff::kWindow2);
    w.u16(0x00B6);
    for (int i = 0; i < 6; ++i)
        w.u16(0);
    w.u32(0);
    w.endRecord(at);
    w.record(biff::kEof, QByteArray());
    KeptFile kept;
    ole2::ReadWorkbookStream(file, &kept);
    return ole2::WrapWorkbookStream(stream, &kept);
}

// One sheet as gnumeric computes it, every formula recalculated: the lines of its CSV, or the
// error ssconvert gave.
QStringList RecalculatedCsv(const QString& path, const QString& sheet)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    const ToolResult result = Run(QStringLiteral("ssconvert"),
                                  {QStringLiteral("--recalc"), QStringLiteral("--export-type=Gnumeric_stf:stf_csv"),
                                   QStringLiteral("--export-options=sheet=\"%1\"").arg(sheet), path, csv});
    return result.exitCode == 0 ? QString::fromUtf8(ReadWholeFile(csv)).split(u'\n') : QStringList{result.err};
}

bool AnyLineMatches(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return expression.match(line).hasMatch(); });
}

} // namespace

class TestXlsFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void featureSurvivesEverySave_data();
    void featureSurvivesEverySave();
    void untouchedSheetsKeepTheirRecords_data();
    void untouchedSheetsKeepTheirRecords();
    void libreOfficeSeesTheSameWorkbook_data();
    void libreOfficeSeesTheSameWorkbook();
    void deletingAWeekKeepsSheetReferences();
    void deletingASheetTakesItsNamesAlong_data();
    void deletingASheetTakesItsNamesAlong();
    void deletingAWeekWhoseNamesAFormulaUsesIsRefused();
    void aFormulaUsingAShiftedNameRefusesTheDelete_data();
    void aFormulaUsingAShiftedNameRefusesTheDelete();

private:
    QString input(const QString& fixture) const;
    QString save(const Saved& saved);
    QString deleteSheet(const QString& fixture, const QString& sheet, QString* error);
    QStringList xlrd(const QString& path);
    QString gnumeric(const QString& path);
    QStringList libreOffice(const QString& path) const;

    QTemporaryDir m_dir;
    QList<Saved> m_saved;
    QString m_weekDeleted; // lo-features.xls without the week "9-24-2001"
    QHash<QString, QStringList> m_xlrd;
    QHash<QString, QString> m_gnumeric;
    QJsonObject m_libreOffice;
};

QString TestXlsFeatures::input(const QString& fixture) const
{
    return fixture == kMacro ? m_dir.filePath(kMacro) : TestEnvironment::dataPath(QStringLiteral("xls/") + fixture);
}

QString TestXlsFeatures::save(const Saved& saved)
{
    const QString out = m_dir.filePath(QStringLiteral("%1-%2.xls").arg(QFileInfo(saved.fixture).baseName()).arg(m_saved.size()));
    const QStringList arguments = saved.sheet.isEmpty()
                                      ? QStringList{QStringLiteral("--rewrite"), input(saved.fixture), out}
                                      : QStringList{QStringLiteral("--set"), saved.sheet, saved.cell,
                                                    QStringLiteral("New\\nlesson"), input(saved.fixture), out};
    const ToolResult result = Run(XlsdumpPath(), arguments);
    return result.exitCode == 0 ? out : QStringLiteral("xlsdump failed: ") + result.err;
}

QString TestXlsFeatures::deleteSheet(const QString& fixture, const QString& sheet, QString* error)
{
    Workbook workbook = ReadWorkbook(input(fixture));
    workbook.sheets.removeAt(workbook.indexOf(sheet));
    const QString out = m_dir.filePath(QStringLiteral("deleted-%1-%2").arg(sheet, fixture));
    try {
        WriteWorkbook(workbook, out);
    } catch (const XlsError& e) {
        *error = e.message();
        return {};
    }
    return out;
}

QStringList TestXlsFeatures::xlrd(const QString& path)
{
    if (!m_xlrd.contains(path))
        m_xlrd.insert(path, XlsFeatures(path));
    return m_xlrd.value(path);
}

QString TestXlsFeatures::gnumeric(const QString& path)
{
    if (!m_gnumeric.contains(path))
        m_gnumeric.insert(path, GnumericView(path));
    return m_gnumeric.value(path);
}

QStringList TestXlsFeatures::libreOffice(const QString& path) const
{
    QStringList lines;
    for (const QJsonValue& line : m_libreOffice.value(path).toArray())
        lines << line.toString();
    return lines;
}

// Every save of every fixture is made once; LibreOffice then reads all of them in one run.
void TestXlsFeatures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray macro = WithMacroSheet(ReadWholeFile(input(kLo)));
    QVERIFY(!macro.isEmpty());
    QVERIFY(WriteWholeFile(m_dir.filePath(kMacro), macro));

    const QString week = QStringLiteral("9-17-2001");
    const QString other = QStringLiteral("9-24-2001");
    const QString lesson = QStringLiteral("B6");
    const QString outside = QStringLiteral("Z40");
    for (const QString& fixture : {kLo, kGnumeric, kMacro}) {
        const QList<Saved> saves{
            {fixture, QStringLiteral("rewrite"), {}, {}, {}},
            {fixture, QStringLiteral("lesson of the first week"), week, lesson, {}},
            {fixture, QStringLiteral("lesson of the second week"), other, lesson, {}},
            {fixture, QStringLiteral("beside the features"), QStringLiteral("Features"), outside, {}},
            {fixture, QStringLiteral("on the hidden sheet"), QStringLiteral("Hidden"), outside, {}},
        };
        for (Saved saved : saves) {
            saved.path = save(saved);
            QVERIFY2(!saved.path.startsWith(QStringLiteral("xlsdump failed")), qPrintable(saved.path));
            m_saved << saved;
        }
    }
    QString error;
    m_weekDeleted = deleteSheet(kLo, other, &error);
    QVERIFY2(!m_weekDeleted.isEmpty(), qPrintable(error));

    QStringList files{input(kLo), input(kGnumeric), input(kMacro), m_weekDeleted};
    for (const Saved& saved : m_saved)
        files << saved.path;
    const ToolResult lo = Run(TestEnvironment::systemPython(),
                              QStringList{TestEnvironment::supportPath(QStringLiteral("xlslo.py"))} + files);
    QVERIFY2(lo.exitCode == 0, qPrintable(lo.err));
    m_libreOffice = QJsonDocument::fromJson(lo.out.toUtf8()).object();
    QCOMPARE(m_libreOffice.size(), files.size());
}

// Each feature as each reader shows it: a pattern one line of xlrd's listing (xlskeep.py) must
// match, one gnumeric's XML of the sheet (or of the whole workbook when no sheet is named) must
// match, and one line of LibreOffice's listing (xlslo.py) must match. An empty pattern: that
// reader does not show the feature; the records digest still holds it byte for byte.
void TestXlsFeatures::featureSurvivesEverySave_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("xlrdPattern");
    QTest::addColumn<QString>("gnumericPattern");
    QTest::addColumn<QString>("libreOfficePattern");
    struct Feature
    {
        const char* name;
        const char* sheet;
        const char* xlrd;
        const char* gnumeric;
        const char* libreOffice;
    };
    static const Feature features[] = {
        {"date format", "Features", "^cell\tFeatures\tA1\t3\t37160\\.0\t",
         "startCol=\"0\" startRow=\"0\" endCol=\"0\" endRow=\"0\">\\s*<gnm:Style [^>]*Format=\"\\[\\$-409\\]m/d/yyyy\"",
         "^cell\tFeatures\tA1\tdate\t2001-09-26\t\t9/26/2001\t"},
        {"percent format", "Features", "^cell\tFeatures\tA2\t2\t0\\.25\t.*0%\t",
         "startCol=\"0\" startRow=\"1\" endCol=\"0\" endRow=\"1\">\\s*<gnm:Style [^>]*Format=\"\\[\\$-409\\]0%\"",
         "^cell\tFeatures\tA2\tpercentage\t0\\.25\t\t25%\t"},
        {"currency format", "Features", "^cell\tFeatures\tA3\t2\t12\\.5\t.*#,##0\\.00\t",
         "startCol=\"0\" startRow=\"2\" endCol=\"0\" endRow=\"2\">\\s*<gnm:Style [^>]*Format=\"\\[\\$\\$-409\\]#,##0\\.00\"",
         "^cell\tFeatures\tA3\tcurrency\t12\\.5\t\t\\$12\\.50\t"},
        {"formula", "Features", "^cell\tFeatures\tC1\t2\t2\\.5\t", "Row=\"0\" Col=\"2\">=average\\(B1:B2\\)<",
         "^cell\tFeatures\tC1\tfloat\t2\\.5\tof:=AVERAGE\\(\\[\\.B1:\\.B2\\]\\)\t"},
        {"formula filled down", "Features", "^cell\tFeatures\tD6\t2\t12\\.0\t",
         "Row=\"0\" Col=\"3\" ExprID=\"\\d+\">=\\$B\\$1\\*row\\(\\)<",
         "^cell\tFeatures\tD6\tfloat\t12\tof:=\\[\\.\\$B\\$1\\]\\*ROW\\(\\)\t"},
        {"array formula", "Features", "^cell\tFeatures\tE2\t2\t30\\.0\t", "Row=\"0\" Col=\"4\" Rows=\"2\" Cols=\"1\">=B1:B2\\*10<",
         "^cell\tFeatures\tE1\tfloat\t20\tof:=\\[\\.B1:\\.B2\\]\\*10\t.*matrix 1x2"},
        {"text result", "Features", "^cell\tFeatures\tF1\t1\t'abcd'\t",
         "Row=\"0\" Col=\"5\">=concatenate\\(&quot;ab&quot;,&quot;cd&quot;\\)<",
         "^cell\tFeatures\tF1\tstring\tabcd\tof:=CONCATENATE\\(\"ab\";\"cd\"\\)\t"},
        {"boolean result", "Features", "^cell\tFeatures\tF2\t4\t1\t", "Row=\"1\" Col=\"5\">=TRUE<",
         "^cell\tFeatures\tF2\t\\w+\t1\tof:=TRUE\\(\\)\t"},
        {"error result", "Features", "^cell\tFeatures\tF3\t5\t7\t", "Row=\"2\" Col=\"5\">=1/0<",
         "^cell\tFeatures\tF3\t\\w*\t\tof:=1/0\t#DIV/0!\t"},
        {"merged cells", "Features", "^merged\tFeatures\t\\(0, 2, 6, 8\\)$", "<gnm:Merge>G1:H2</gnm:Merge>",
         "^cell\tFeatures\tG1\tstring\t\t\tmerged\t2x2\t"},
        {"merged cells below the week", "9-17-2001", "^merged\t9-17-2001\t\\(11, 12, 0, 3\\)$",
         "<gnm:Merge>A12:C12</gnm:Merge>", "^cell\t9-17-2001\tA12\tstring\t\t\tmerged below the week\t3x1\t"},
        // LibreOffice's conversion without a window leaves notes out.
        {"note", "Features", "^note\tFeatures\tA10\ta note$", "<gnm:CellComment ObjectBound=\"A10\"[^>]*Text=\"a note\"", ""},
        {"note below the week", "9-17-2001", "^note\t9-17-2001\tE14\tnote below the week$",
         "<gnm:CellComment ObjectBound=\"E14\"[^>]*Text=\"note below the week\"", ""},
        {"hyperlink", "Features", "^link\tFeatures\tA9\thttps://example\\.org/plans$",
         "<gnm:HyperLink type=\"GnmHLinkURL\" target=\"https://example\\.org/plans\"/>",
         "^link\tFeatures\tA9\thttps://example\\.org/plans$"},
        {"rich text runs", "Features", "^runs\tFeatures\tA10\t\\[.+\\]$", "\\[bold=1:6:10\\]\\[underline=single:11:",
         "^cell\tFeatures\tA10\tstring\t\t\t.*<run:[^>]*font-weight=bold[^>]*>bold</run>"},
        {"rotated text", "Features", "^cell\tFeatures\tB10\t1\t'rotated'\t.*rotation=90$", "Rotation=\"90\"",
         "^cell\tFeatures\tB10\tstring\t\t\trotated\t.*rotation-angle=90"},
        {"underline", "Features", "^cell\tFeatures\tC10\t1\t'underlined'\t.*underline=1,", "Underline=\"1\"",
         "^cell\tFeatures\tC10\tstring\t\t\tunderlined\t.*text-underline-style=solid"},
        {"hidden column", "Features", "^hidden-column\tFeatures\t10$", "<gnm:ColInfo No=\"10\"[^>]*Hidden=\"1\"",
         "^hidden-column\tFeatures\tK$"},
        {"hidden sheet", "Hidden", "^sheet\tHidden\tvisibility=1$", "Visibility=\"GNM_SHEET_VISIBILITY_HIDDEN\"",
         "^sheet\tHidden\tfalse\t"},
        {"defined name", "", "^name\tscores\tworkbook\tFeatures!\\$B\\$1:\\$B\\$2$",
         "<gnm:name>scores</gnm:name>\\s*<gnm:value>Features!\\$B\\$1:\\$B\\$2</gnm:value>",
         "^name\tworkbook\tscores\t\\$Features\\.\\$B\\$1:\\.\\$B\\$2$"},
        {"name of one sheet", "Hidden", "^name\tlocal\tHidden\tHidden!\\$B\\$1$",
         "<gnm:name>local</gnm:name>\\s*<gnm:value>Hidden!\\$B\\$1</gnm:value>", "^name\tHidden\tlocal\t\\$Hidden\\.\\$B\\$1$"},
        {"formula on another sheet", "Features", "^cell\tFeatures\tC13\t2\t42\\.0\t", "Row=\"12\" Col=\"2\">=Hidden!B1\\*2<",
         "^cell\tFeatures\tC13\tfloat\t\\d+\tof:=\\[\\$Hidden\\.B1\\]\\*2\t"},
        {"data validation", "Features", "^records\tFeatures\t.*\\bDV=1\\b",
         "<gnm:Validation [^>]*Type=\"GNM_VALIDATION_TYPE_AS_INT\" Operator=\"GNM_VALIDATION_OP_BETWEEN\"",
         "^validation\t\\w+\tof:cell-content-is-whole-number\\(\\) and cell-content-is-between\\(1,10\\)$"},
        {"conditional format", "Features", "^records\tFeatures\t.*\\bCF=1\\b", "<gnm:Condition Operator=\"4\">\\s*<gnm:Expression0>2<",
         "^conditional\tFeatures\tFeatures\\.B1:Features\\.B2\t>2 "},
        {"autofilter", "Features", "^name\t_FilterDatabase\tFeatures\tFeatures!\\$A\\$15:\\$B\\$18$",
         "<gnm:Filter Area=\"A15:B18\"/>", "^filter\tFeatures\\.A15:Features\\.B18\ttrue$"},
        {"picture", "Features", "^records\tFeatures\t.*\\bMSODRAWING=", "<gnm:SheetObjectImage ", "^frame\tFeatures\tpicture$"},
        {"embedded chart", "Features", "^records\tFeatures\t.*\\bBOF=2\\b", "<gnm:SheetObjectGraph ",
         "^frame\tFeatures\tchart chart:bar Features\\.A16:Features\\.B18"},
        {"page set-up with header and footer", "Features", "^records\tFeatures\t.*\\bHEADER=.*\\bSETUP=",
         "<gnm:orientation>landscape</gnm:orientation>\\s*<gnm:Header [^>]*Lesson plans[^>]*/>\\s*<gnm:Footer [^>]*Room 12",
         "^page\tPageStyle_5f_Features\torientation=landscape\t.*Lesson plans.*\t.*Room 12"},
    };
    for (const QString& fixture : {kLo, kGnumeric}) {
        for (const Feature& f : features) {
            QTest::addRow("%s: %s", qPrintable(fixture), f.name)
                << fixture << QString::fromUtf8(f.sheet) << QString::fromUtf8(f.xlrd) << QString::fromUtf8(f.gnumeric)
                << QString::fromUtf8(f.libreOffice);
        }
    }
    // What LibreOffice cannot write into this format, gnumeric's file holds. LibreOffice's
    // conversion without a window writes no panes.
    QTest::addRow("%s: frozen panes", qPrintable(kGnumeric))
        << kGnumeric << QStringLiteral("Features") << QStringLiteral("^frozen\tFeatures\t1\t1\t1$")
        << QStringLiteral("<gnm:FreezePanes FrozenTopLeft=\"A1\" UnfrozenTopLeft=\"B2\"/>") << QString();
    QTest::addRow("%s: chart sheet", qPrintable(kGnumeric))
        << kGnumeric << QStringLiteral("Chart of scores") << QStringLiteral("^records\tChart of scores\t.*\\bBOF=")
        << QStringLiteral("<gnm:SheetObjectGraph ") << QStringLiteral("^frame\tChart of scores\tchart chart:bar ");
    QTest::addRow("%s: macro sheet", qPrintable(kMacro))
        << kMacro << QStringLiteral("Macro1") << QStringLiteral("^records\tMacro1\tBOF=1\t")
        << QStringLiteral("^<gnm:Sheet DisplayFormulas=\"1\"") << QStringLiteral("^cell\tMacro1\tA1\tfloat\t42\t");
}

void TestXlsFeatures::featureSurvivesEverySave()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(QString, xlrdPattern);
    QFETCH(QString, gnumericPattern);
    QFETCH(QString, libreOfficePattern);
    QList<QPair<QString, QString>> files{{QStringLiteral("as written by the other program"), input(fixture)}};
    for (const Saved& saved : m_saved) {
        if (saved.fixture == fixture)
            files << qMakePair(saved.what, saved.path);
    }
    const QRegularExpression gnumericExpression(gnumericPattern);
    for (const auto& [what, path] : files) {
        if (!xlrdPattern.isEmpty())
            QVERIFY2(AnyLineMatches(xlrd(path), xlrdPattern), qPrintable(QStringLiteral("xlrd, ") + what));
        if (!gnumericPattern.isEmpty()) {
            const QString view = sheet.isEmpty() ? gnumeric(path) : GnumericSheet(gnumeric(path), sheet);
            QVERIFY2(gnumericExpression.match(view).hasMatch(), qPrintable(QStringLiteral("gnumeric, ") + what));
        }
        if (!libreOfficePattern.isEmpty())
            QVERIFY2(AnyLineMatches(libreOffice(path), libreOfficePattern),
                     qPrintable(QStringLiteral("LibreOffice, ") + what));
    }
}

void TestXlsFeatures::untouchedSheetsKeepTheirRecords_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_saved.size(); ++i)
        QTest::addRow("%s: %s", qPrintable(m_saved[i].fixture), qPrintable(m_saved[i].what)) << i;
}

// Every sheet but the one a cell was written into keeps each of its records byte for byte, chart
// and macro sheets included; gnumeric sees those sheets exactly as before.
void TestXlsFeatures::untouchedSheetsKeepTheirRecords()
{
    QFETCH(int, index);
    const Saved& saved = m_saved[index];
    const auto untouched = [&](QStringList lines) {
        lines = lines.filter(QRegularExpression(QStringLiteral("^records\t")));
        if (!saved.sheet.isEmpty())
            lines.removeIf([&](const QString& line) { return line.startsWith(QStringLiteral("records\t%1\t").arg(saved.sheet)); });
        return lines;
    };
    const QStringList before = untouched(xlrd(input(saved.fixture)));
    QVERIFY(before.size() >= 4);
    QCOMPARE(untouched(xlrd(saved.path)), before);
    for (const QString& line : before) {
        const QString sheet = line.section(u'\t', 1, 1);
        QCOMPARE(GnumericSheet(gnumeric(saved.path), sheet), GnumericSheet(gnumeric(input(saved.fixture)), sheet));
    }
}

void TestXlsFeatures::libreOfficeSeesTheSameWorkbook_data()
{
    untouchedSheetsKeepTheirRecords_data();
}

// LibreOffice reads everything as before but the cell written: the same cells with the same
// formats, formulas, links, names, filters, validation, conditional formats, drawings and pages.
void TestXlsFeatures::libreOfficeSeesTheSameWorkbook()
{
    QFETCH(int, index);
    const Saved& saved = m_saved[index];
    QStringList before = libreOffice(input(saved.fixture));
    QStringList after = libreOffice(saved.path);
    QVERIFY(before.size() > 40);
    // LibreOffice reads no cells of the sheets after gnumeric's chart sheet (its chart substream
    // lacks an end-of-file record of its own); there only the rest is compared.
    const bool readsSheet =
        AnyLineMatches(before, QStringLiteral("^cell\t%1\t").arg(QRegularExpression::escape(saved.sheet)));
    if (!saved.sheet.isEmpty() && readsSheet) {
        const QString written = QStringLiteral("cell\t%1\t%2\t").arg(saved.sheet, saved.cell);
        const QStringList cell = after.filter(written);
        QCOMPARE(cell.size(), 1);
        QVERIFY2(cell.first().startsWith(written + QStringLiteral("string\t\t\tNew\\nlesson\t")), qPrintable(cell.first()));
        before.removeIf([&](const QString& line) { return line.startsWith(written); });
        after.removeIf([&](const QString& line) { return line.startsWith(written); });
    }
    QCOMPARE(after, before);
}

// Deleting the week between "Features" and the sheets after it: the formulas on "Features" that
// read later sheets, the formula on the last sheet that reads "Features", the names each of the
// two last sheets defines for itself and the workbook's autofilter and names stay with their
// sheets. The formula that read the deleted week shows a broken reference. LibreOffice reads the
// references, gnumeric recalculates every formula.
void TestXlsFeatures::deletingAWeekKeepsSheetReferences()
{
    const QStringList lo = libreOffice(m_weekDeleted);
    QVERIFY2(!AnyLineMatches(lo, QStringLiteral("9-24-2001")), qPrintable(lo.filter(QStringLiteral("9-24-2001")).join(u'\n')));
    for (const char* expected : {
             "^cell\tFeatures\tC13\tfloat\t42\tof:=\\[\\$Hidden\\.B1\\]\\*2\t",
             "^cell\tFeatures\tC14\tfloat\t6\tof:=\\[\\$'Notes of mine'\\.B1\\]\\+1\t",
             "^cell\tFeatures\tC15\t\\w*\t[^\t]*\tof:=\\[#REF!\\]\\*2\t",
             "^cell\tNotes of mine\tB2\tfloat\t103\tof:=\\[\\$Features\\.B2\\]\\+100\t",
             "^name\tHidden\tlocal\t\\$Hidden\\.\\$B\\$1$",
             "^name\tNotes of mine\tlocal\t\\$'Notes of mine'\\.\\$B\\$1$",
             "^cell\tHidden\tB2\tfloat\t42\tof:=local\\*2\t",
             "^cell\tNotes of mine\tB3\tfloat\t6\tof:=local\\+1\t",
             "^name\tworkbook\tscores\t\\$Features\\.\\$B\\$1:\\.\\$B\\$2$",
             "^filter\tFeatures\\.A15:Features\\.B18\ttrue$",
             "^sheet\tHidden\tfalse\t",
         })
        QVERIFY2(AnyLineMatches(lo, QString::fromUtf8(expected)), expected);

    const QStringList names = xlrd(m_weekDeleted).filter(QRegularExpression(QStringLiteral("^name\t")));
    QCOMPARE(names, (QStringList{QStringLiteral("name\t_FilterDatabase\tFeatures\tFeatures!$A$15:$B$18"),
                                 QStringLiteral("name\tscores\tworkbook\tFeatures!$B$1:$B$2"),
                                 QStringLiteral("name\tlocal\tHidden\tHidden!$B$1"),
                                 QStringLiteral("name\tlocal\tNotes of mine\t'Notes of mine'!$B$1")}));

    // gnumeric recalculates: the values come from the sheets the references name now.
    const auto recalculated = [&](const QString& sheet) { return RecalculatedCsv(m_weekDeleted, sheet); };
    const QStringList features = recalculated(QStringLiteral("Features"));
    QVERIFY(features.size() > 15);
    QCOMPARE(features[12].section(u',', 2, 2), QStringLiteral("42"));
    QCOMPARE(features[13].section(u',', 2, 2), QStringLiteral("6"));
    QCOMPARE(features[14].section(u',', 2, 2), QStringLiteral("#REF!"));
    QCOMPARE(recalculated(QStringLiteral("Hidden")).mid(0, 2),
             (QStringList{QStringLiteral("\"hidden data\",21"), QStringLiteral(",42")}));
    QCOMPARE(recalculated(QStringLiteral("Notes of mine")).mid(0, 3),
             (QStringList{QStringLiteral("\"a sheet named by another program\",5"), QStringLiteral(",103"),
                          QStringLiteral(",6")}));
}

// gnumeric gives every sheet names of its own (Print_Area, Sheet_Title); deleting a sheet takes its
// names along. The names of the other sheets stay on their sheets (each Sheet_Title still reads its
// own sheet's name), the sheets left untouched keep their records, and formulas on them still
// compute what they did, the one that read the deleted sheet showing a broken reference.
void TestXlsFeatures::deletingASheetTakesItsNamesAlong_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("recalculated"); // sheet, line of gnumeric's CSV, what it reads

    QTest::newRow("a week of a planner") << QStringLiteral("gnumeric-formatted.xls") << QStringLiteral("9-24-2001")
                                         << QStringList{QStringLiteral("name\tSheet_Title\tZahlen ü\t\"Zahlen ü\""),
                                                        QStringLiteral("name\tPrint_Area\tZahlen ü\t\"#REF!\"")}
                                         << QStringList{};
    // The names that move up refer to nothing a formula names by index.
    QTest::newRow("the last sheet, names after its own") << kGnumeric << QStringLiteral("Notes of mine")
        << QStringList{QStringLiteral("name\tscores\tworkbook\tFeatures!$B$1:$B$2"),
                       QStringLiteral("name\tSheet_Title\t9-17-2001\t\"9-17-2001\""),
                       QStringLiteral("name\tPrint_Area\t9-17-2001\t\"#REF!\""),
                       QStringLiteral("name\tSheet_Title\tFeatures\t\"Features\""),
                       QStringLiteral("name\tPrint_Area\tFeatures\t\"#REF!\""),
                       QStringLiteral("name\tSheet_Title\t9-24-2001\t\"9-24-2001\""),
                       QStringLiteral("name\tPrint_Area\t9-24-2001\t\"#REF!\""),
                       QStringLiteral("name\tSheet_Title\tHidden\t\"Hidden\""),
                       QStringLiteral("name\tPrint_Area\tHidden\t\"#REF!\""),
                       QStringLiteral("name\tlocal\tHidden\tHidden!$B$1"),
                       QStringLiteral("name\t_FilterDatabase\tFeatures\tFeatures!$A$15:$B$18")}
        << QStringList{QStringLiteral("Hidden\t1\t,42"), QStringLiteral("Features\t12\t,,42"),
                       QStringLiteral("Features\t13\t,,#REF!")};
}

void TestXlsFeatures::deletingASheetTakesItsNamesAlong()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(QStringList, names);
    QFETCH(QStringList, recalculated);

    QString error;
    const QString out = deleteSheet(fixture, sheet, &error);
    QVERIFY2(!out.isEmpty(), qPrintable(error));

    const QStringList after = xlrd(out);
    QCOMPARE(after.filter(QRegularExpression(QStringLiteral("^name\t"))), names);
    QStringList sheetsLeft;
    for (const QString& line : xlrd(input(fixture)).filter(QRegularExpression(QStringLiteral("^records\t")))) {
        if (line.section(u'\t', 1, 1) == sheet)
            continue;
        QVERIFY2(after.contains(line), qPrintable(line));
        sheetsLeft << line.section(u'\t', 1, 1);
    }
    QVERIFY(!AnyLineMatches(after, QStringLiteral("^records\t") + QRegularExpression::escape(sheet) + u'\t'));

    const QString view = gnumeric(out);
    QVERIFY(!view.contains(QStringLiteral("&quot;%1&quot;").arg(sheet.toHtmlEscaped())));
    for (const QString& left : sheetsLeft) {
        if (names.contains(QStringLiteral("name\tSheet_Title\t%1\t\"%1\"").arg(left))) {
            const QRegularExpression title(QStringLiteral("<gnm:name>Sheet_Title</gnm:name>\\s*<gnm:value>&quot;%1&quot;")
                                               .arg(QRegularExpression::escape(left.toHtmlEscaped())));
            QVERIFY2(title.match(GnumericSheet(view, left)).hasMatch(), qPrintable(left));
        }
    }

    for (const QString& expected : recalculated) {
        const QStringList parts = expected.split(u'\t');
        const QStringList lines = RecalculatedCsv(out, parts[0]);
        const int line = parts[1].toInt();
        QVERIFY2(line < lines.size() && lines[line].startsWith(parts[2]), qPrintable(expected));
    }
}

// Taking the names of a sheet out shifts the index of every later name, and formulas refer to names
// by that index: when a formula that stays uses a later name ("local" of "Hidden", used on that
// sheet), the delete is refused with a message that names the sheet, and nothing is written.
void TestXlsFeatures::deletingAWeekWhoseNamesAFormulaUsesIsRefused()
{
    QString error;
    const QString out = deleteSheet(kGnumeric, QStringLiteral("9-24-2001"), &error);
    QVERIFY(out.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("\"9-24-2001\"")) && error.contains(QStringLiteral("Nothing was written")),
             qPrintable(error));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("deleted-9-24-2001-") + kGnumeric)));
}

namespace {

// A formula that uses the name at 1-based `index`: ptgName of the given class, or ptgNameX
// (this workbook's own names through its first XTI).
QByteArray NameFormula(quint8 token, quint16 index)
{
    const bool external = (token & 0x1F) == 0x19;
    QByteArray rgce(1, char(token));
    if (external)
        rgce += Le16(0);
    rgce += Le16(index) + Le16(0);
    return rgce;
}

// Every kind of record that holds a formula, with `rgce` as that formula and everything around it
// in its place.
QList<QPair<QString, QByteArray>> RecordsUsing(const QByteArray& rgce)
{
    const QByteArray cce = Le16(quint16(rgce.size()));
    const QByteArray ref = Le16(50) + Le16(50) + QByteArray(1, 0) + QByteArray(1, 0); // RefU A51
    const QByteArray ref8 = Le16(50) + Le16(50) + Le16(0) + Le16(0);
    QByteArray dvStrings;
    for (int i = 0; i < 4; ++i)
        dvStrings += Le16(1) + QByteArray(1, 0) + QByteArray("x");
    const QByteArray objMacro = Le16(quint16(rgce.size() + 6)) + cce + Le32(0) + rgce;
    return {
        {QStringLiteral("FORMULA"), Le16(50) + Le16(0) + Le16(15) + QByteArray(8, 0) + Le16(0) + Le32(0) + cce + rgce},
        {QStringLiteral("SHRFMLA"), ref + QByteArray(1, 0) + QByteArray(1, 1) + cce + rgce},
        {QStringLiteral("ARRAY"), ref + Le16(0) + Le32(0) + cce + rgce},
        {QStringLiteral("CF"), QByteArray(1, 2) + QByteArray(1, 0) + cce + Le16(0) + QByteArray(6, 0) + rgce},
        {QStringLiteral("CF12"), Le16(0x087A) + Le16(0) + ref8 + QByteArray(1, 2) + QByteArray(1, 0) + cce + Le16(0) +
                                     Le32(0) + rgce + Le16(0) + QByteArray(8, 0)},
        {QStringLiteral("DV"), Le32(0) + dvStrings + cce + Le16(0) + rgce + Le16(0) + Le16(0) + Le16(1) + ref8},
        {QStringLiteral("OBJ"), Le16(0x15) + Le16(18) + Le16(25) + Le16(1) + QByteArray(14, 0) + Le16(0x04) +
                                    Le16(quint16(objMacro.size())) + objMacro + Le32(0)},
        {QStringLiteral("BRAI"), QByteArray(1, 1) + QByteArray(1, 2) + Le16(0) + Le16(0) + cce + rgce},
        // A table's calculated column, among fields the search does not take apart.
        {QStringLiteral("FEAT11"), Le16(0x0872) + Le16(0) + ref8 + QByteArray(8, 0) + cce + rgce},
    };
}

const QHash<QString, quint16> kRecordIds{{QStringLiteral("FORMULA"), 0x0006}, {QStringLiteral("SHRFMLA"), 0x04BC},
                                         {QStringLiteral("ARRAY"), 0x0221},   {QStringLiteral("CF"), 0x01B1},
                                         {QStringLiteral("CF12"), 0x087A},    {QStringLiteral("DV"), 0x01BE},
                                         {QStringLiteral("OBJ"), 0x005D},     {QStringLiteral("BRAI"), 0x1051},
                                         {QStringLiteral("FEAT11"), 0x0872},
                                         {QStringLiteral("NAME"), 0x0018}};

// A global NAME "extra" whose formula is `rgce`.
QByteArray NameRecordUsing(const QByteArray& rgce)
{
    return Le16(0) + QByteArray(1, 0) + QByteArray(1, 5) + Le16(quint16(rgce.size())) + Le16(0) + Le16(0) + Le32(0) +
           QByteArray(1, 0) + QByteArray("extra") + rgce;
}

} // namespace

// Deleting "Notes of mine" takes out names 11 to 13 of gnumeric-features.xls. A formula of any
// kind, on a sheet that stays or in a name, that uses name 11 or a later one refuses the delete;
// one that uses name 10 ("local" of "Hidden", which keeps its place) does not.
void TestXlsFeatures::aFormulaUsingAShiftedNameRefusesTheDelete_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("refused");

    for (const auto& [token, index, refused] : {std::tuple<quint8, quint16, bool>{0x23, 11, true},
                                                {0x43, 14, true},
                                                {0x63, 12, true},
                                                {0x39, 11, true},
                                                {0x59, 13, true},
                                                {0x23, 10, false},
                                                {0x79, 10, false}}) {
        const QByteArray rgce = NameFormula(token, index);
        QList<QPair<QString, QByteArray>> records = RecordsUsing(rgce);
        records.append({QStringLiteral("NAME"), NameRecordUsing(rgce)});
        for (const auto& [kind, data] : records) {
            QTest::addRow("%s, token %02x, name %d", qPrintable(kind), token, index) << kind << data << refused;
        }
    }
    // Bytes that look like a use of name 11: inside a text they are none; behind a token the walk
    // does not know they may be one.
    const QByteArray lookalike = NameFormula(0x23, 11).left(3);
    for (const auto& [what, rgce, refused] :
         {std::tuple<const char*, QByteArray, bool>{"inside a text", QByteArray::fromHex("170300") + lookalike, false},
          {"behind an unknown token", QByteArray::fromHex("18") + NameFormula(0x23, 11), true}}) {
        QTest::addRow("FORMULA, name 11 %s", what) << QStringLiteral("FORMULA") << RecordsUsing(rgce).first().second
                                                   << refused;
    }
}

void TestXlsFeatures::aFormulaUsingAShiftedNameRefusesTheDelete()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, data);
    QFETCH(bool, refused);

    Workbook workbook = ReadWorkbook(input(kGnumeric));
    auto kept = std::make_shared<KeptFile>(*workbook.kept);
    const QByteArray record = RecordBytes(kRecordIds.value(kind), data);
    if (kind == QStringLiteral("NAME")) {
        // After the last name: the names before it keep their indexes.
        auto last = std::find_if(kept->globals.rbegin(), kept->globals.rend(),
                                 [](const KeptRecord& r) { return r.id == kRecordIds.value(QStringLiteral("NAME")); });
        QVERIFY(last != kept->globals.rend());
        kept->globals.insert(last.base(), KeptRecord{kRecordIds.value(kind), data});
    } else {
        // Into "Hidden", just before its EOF.
        const int hidden = workbook.sheets[workbook.indexOf(QStringLiteral("Hidden"))].keptTab;
        QByteArray& substream = kept->tabs[size_t(hidden)].substream;
        QVERIFY(substream.endsWith(QByteArray::fromHex("0a000000")));
        substream.insert(substream.size() - 4, record);
    }
    workbook.kept = kept;
    workbook.sheets.removeAt(workbook.indexOf(QStringLiteral("Notes of mine")));

    QString error;
    try {
        WriteWorkbookToMemory(workbook);
    } catch (const XlsError& e) {
        error = e.message();
    }
    if (refused) {
        QVERIFY2(error.contains(QStringLiteral("\"Notes of mine\"")) && error.contains(QStringLiteral("Nothing was written")),
                 qPrintable(error));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

QTEST_GUILESS_MAIN(TestXlsFeatures)
#include "tst_xls_features.moc"
