// The week on paper: the PDF read back with poppler's tools (text, page size, fonts, word boxes,
// rendered pixels), and the File menu's Print Week and Save Week as PDF driven in the main window.
#include "PdfReadBack.h"
#include "TestEnvironment.h"
#include "WordFixtures.h"
#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "export/WeekLayout.h"
#include "export/WeekPrint.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using WeekPrint::PrintedWeek;

namespace {

// The week every printed week here carries; its title line is checked in the text read back.
const QString kWeek = QStringLiteral("9-10-2001");
// Feeds the three lines under the title; FullWeek(false) passes no record, and those lines are
// then left out.
const WordFunctions::TeacherDetails kTeacher{QStringLiteral("Ann Smith"), QStringLiteral("Hill School"),
                                             QStringLiteral("Grade 3")};
// Wraps over several lines in a narrow cell, and holds a word longer than any cell is wide.
const QString kLongLesson =
    QStringLiteral("Read chapter four aloud, then discuss the characters' choices in small groups; "
                   "Photosynthesisandchlorophyllexperiments follow after lunch.");
// FullWeek writes this into one cell; fullWeekReadsBackWhole finds it again in the raw text like
// every other cell.
const QString kOtherScripts = QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0420\u0443\u0441\u0441\u043a\u0438\u0439 Stra\u00dfe");

// Ten classes, every cell filled but one, with the fixtures' two-line and non-ASCII lessons and
// a long one in another script.
PrintedWeek FullWeek(bool withTeacher = true)
{
    WordFunctions::WeekTable week = WordFunctions::WeekTable::FromGrid(Week(10));
    // Two cells are overwritten, row 4 column 5 with the wrapping lesson and row 5 column 10 with
    // the other-script text; every other cell keeps the fixtures' text.
    week.cells[4][5] = kLongLesson;
    week.cells[5][10] = kOtherScripts;
    // Whether the teacher lines are printed rests only on this optional being set.
    return {kWeek, week, withTeacher ? std::optional(kTeacher) : std::nullopt};
}

// Numbered words, so that a line printed twice or left out shows in the text read back.
QString NumberedWords(int from, int count)
{
    QStringList words;
    for (int i = from; i < from + count; ++i)
        words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return words.join(u' ');
}

// Three classes whose lessons run to several pages; one lesson alone is taller than a page.
PrintedWeek LongWeek()
{
    WordFunctions::WeekTable week = WordFunctions::WeekTable::FromGrid(Week(3));
    // Class column 2 gets 120 words in each row from 1 on, numbered from row × 1000, so each
    // cell's words fall in their own thousand.
    for (int row = 1; row < week.rows; ++row)
        week.cells[row][2] = NumberedWords(row * 1000, 120);
    // Row 3 of column 1 gets 700 words numbered 9000 to 9699, the cell taller than a page.
    week.cells[3][1] = NumberedWords(9000, 700);
    return {kWeek, week, kTeacher};
}

QString SavedPdf(const QTemporaryDir& dir, const PrintedWeek& week, const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    const QString path = dir.filePath(QStringLiteral("week.pdf"));
    QString failure;
    // The QVERIFY2 sits in a lambda because it returns void from where it fails; the path is still
    // returned, and the test's own read-back then fails.
    [&] { QVERIFY2(WeekPrint::SavePdf(path, week, locale, &failure), qPrintable(failure)); }();
    return path;
}

// Every word lies within the page's margins: nothing runs off the paper or into the edge.
void VerifyWordsInsideMargins(const QString& pdf)
{
    const PdfInfo info = ReadPdfInfo(pdf);
    // The margins' rectangle widened by one point on each side, so a word box touching the margin
    // line still counts as inside; on Letter its width is 792 − 2 × kSideMargin + 2.
    const QRectF printable(WeekLayout::kSideMargin - 1, WeekLayout::kTopBottomMargin - 1,
                           info.width - 2 * WeekLayout::kSideMargin + 2,
                           info.height - 2 * WeekLayout::kTopBottomMargin + 2);
    const QList<QRectF> words = PdfWordBoxes(pdf);
    QVERIFY(!words.isEmpty());
    for (const QRectF& word : words)
        QVERIFY2(printable.contains(word), qPrintable(QStringLiteral("word at %1,%2 - %3,%4")
                                                          .arg(word.left()).arg(word.top())
                                                          .arg(word.right()).arg(word.bottom())));
}

bool Near(QRgb pixel, const QColor& colour)
{
    // Each colour channel may differ by up to 3 and alpha is ignored, so small differences from
    // rendering still match the layout's colour.
    return std::abs(qRed(pixel) - colour.red()) <= 3 && std::abs(qGreen(pixel) - colour.green()) <= 3 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 3;
}

// The first pixel row, down the page's middle column of the page, that carries the row shading.
int FirstRowShaded(const QImage& page, int gridRow)
{
    // RowShading gives the shading the layout uses for that grid row; ShadingColor turns it into
    // the colour searched for.
    const QColor colour = WeekLayout::ShadingColor(*WeekLayout::RowShading(gridRow));
    for (int y = 0; y < page.height(); ++y) {
        // Samples a fixed column three pixels right of the centre, scanning from the top, so the
        // result is the highest point of that colour there, or -1 if it never appears.
        if (Near(page.pixel(page.width() / 2 + 3, y), colour))
            return y;
    }
    return -1;
}

} // namespace

class WeekPdfTest : public QObject
{
    Q_OBJECT

private slots:
    void fullWeekReadsBackWhole()
    {
        QTemporaryDir dir;
        const PrintedWeek week = FullWeek();
        const QString pdf = SavedPdf(dir, week);

        const QString layout = PdfText(pdf, {QStringLiteral("-layout")});
        QVERIFY(layout.contains(QStringLiteral("Lesson Plan for Week of 9-10-2001")));
        for (const QString& line : {QStringLiteral("Teacher: Ann Smith"), QStringLiteral("School: Hill School"),
                                    QStringLiteral("Grade: Grade 3")})
            QVERIFY2(layout.contains(line), qPrintable(line));

        // Cells are painted one after the other, so the raw text holds each cell's lines together.
        const QString raw = Squeezed(PdfText(pdf, {QStringLiteral("-raw")}));
        for (int row = 0; row < week.week.rows; ++row) {
            for (int col = 0; col < week.week.cols; ++col) {
                // Compared after Squeezed, which, as strings such as "FractionsPage12" show, drops
                // spaces and line breaks, so a cell's wrapping does not affect the match.
                const QString cell = Squeezed(week.week.cells[row][col]);
                QVERIFY2(raw.contains(cell), qPrintable(QStringLiteral("cell %1,%2: %3").arg(row).arg(col).arg(cell)));
            }
        }
        QVERIFY(raw.contains(Squeezed(kUnusualLesson)));
        VerifyWordsInsideMargins(pdf);

        const QStringList fonts = PdfFonts(pdf);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            // Counted from the end because the font type column can itself hold spaces; the column
            // fifth from the end of a fonts line is its embedded flag.
            const QStringList columns = font.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() > 5 && columns.at(columns.size() - 5) == QStringLiteral("yes"), qPrintable(font));
        }
    }

    void withoutTeacherRecordTheLinesAreLeftOut()
    {
        QTemporaryDir dir;
        const QString pdf = SavedPdf(dir, FullWeek(false));
        const QString text = PdfText(pdf, {QStringLiteral("-layout")});
        QVERIFY(text.contains(QStringLiteral("Lesson Plan for Week of 9-10-2001")));
        // The title stays while the teacher and school labels are gone; the raw text still holds a
        // cell's lesson, so the table is still printed.
        QVERIFY(!text.contains(QStringLiteral("Teacher:")));
        QVERIFY(!text.contains(QStringLiteral("School:")));
        QVERIFY(Squeezed(PdfText(pdf, {QStringLiteral("-raw")})).contains(QStringLiteral("Lesson1.2")));
    }

    void paperFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("United States: Letter") << QLocale(QLocale::English, QLocale::UnitedStates) << 792.0 << 612.0;
        QTest::newRow("Britain: A4") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 841.89 << 595.28;
        QTest::newRow("Germany: A4") << QLocale(QLocale::German, QLocale::Germany) << 841.89 << 595.28;
    }

    void paperFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(double, width);
        QFETCH(double, height);
        QTemporaryDir dir;
        const QString pdf = SavedPdf(dir, FullWeek(), locale);
        const PdfInfo info = ReadPdfInfo(pdf);
        QVERIFY2(std::abs(info.width - width) < 0.5 && std::abs(info.height - height) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(info.width).arg(info.height)));
        VerifyWordsInsideMargins(pdf);
    }

    void longWeekGoesOnWithTheHeaderRepeated()
    {
        QTemporaryDir dir;
        const PrintedWeek week = LongWeek();
        const QString pdf = SavedPdf(dir, week);
        const int pages = ReadPdfInfo(pdf).pages;
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 2; page <= pages; ++page) {
            // Pages from the second on are read one at a time: none may repeat the title, and each
            // must repeat all three class headers.
            const QString text = PdfText(pdf, {QStringLiteral("-layout")}, page, page);
            QVERIFY2(!text.contains(QStringLiteral("Lesson Plan")), qPrintable(QString::number(page)));
            for (const QString& header : {QStringLiteral("Class 1"), QStringLiteral("Class 2"), QStringLiteral("Class 3")})
                QVERIFY2(text.contains(header), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(header)));
        }
        // Every numbered word exactly once and in order: no line lost, none printed twice where
        // a row was split between pages.
        QMap<int, QList<int>> numbered; // first number of a cell → the numbers read back
        // Word boundaries keep the pattern to whole numbered words, with their four digits
        // captured.
        static const QRegularExpression word(QStringLiteral("\\bw(\\d{4})\\b"));
        for (const QRegularExpressionMatch& match : word.globalMatch(PdfText(pdf, {QStringLiteral("-raw")}))) {
            const int number = match.captured(1).toInt();
            // Each number goes to the cell it came from: 9000 and above to the tall cell, others
            // to their thousand, so 2047 is kept under 2000.
            numbered[number >= 9000 ? 9000 : number / 1000 * 1000] << number;
        }
        // QMap keys come out sorted, so this list also shows that no other thousand appeared.
        QCOMPARE(numbered.keys(), (QList<int>{1000, 2000, 3000, 4000, 5000, 9000}));
        for (auto cell = numbered.cbegin(); cell != numbered.cend(); ++cell) {
            // The numbers one cell must yield, in order: for key 3000 that is 3000 to 3119, for
            // 9000 it is 9000 to 9699.
            QList<int> expected(cell.key() == 9000 ? 700 : 120);
            std::iota(expected.begin(), expected.end(), cell.key());
            QCOMPARE(cell.value(), expected);
        }
        const QString raw = Squeezed(PdfText(pdf, {QStringLiteral("-raw")}));
        // Lessons from the other columns of rows split across pages must appear once, not once per
        // page the row touches.
        for (const QString& lesson : {QStringLiteral("Lesson1.3"), QStringLiteral("Lesson5.3"), QStringLiteral("FractionsPage12")})
            QCOMPARE(raw.count(lesson), qsizetype(1));
        VerifyWordsInsideMargins(pdf);
    }

    void headerRowCarriesThePaleBlueFill_data()
    {
        QTest::addColumn<bool>("longWeek");
        QTest::addColumn<int>("page");
        // The second row checks the header shading on a continued page as well as on a first page.
        QTest::newRow("full week, first page") << false << 1;
        QTest::newRow("long week, continued page") << true << 2;
    }

    void headerRowCarriesThePaleBlueFill()
    {
        QFETCH(bool, longWeek);
        QFETCH(int, page);
        QTemporaryDir dir;
        const QImage image = PdfPage(SavedPdf(dir, longWeek ? LongWeek() : FullWeek()), page, 72);
        QVERIFY(!image.isNull());
        const int header = FirstRowShaded(image, 0);
        QVERIFY(header >= 0);
        // The header band sits at the top of the table, above the day rows' shadings.
        int body = -1;
        // body ends as the highest first appearance among the day rows' shadings, -1 if none
        // appears.
        for (int row = 1; row <= 5; ++row) {
            const int shaded = FirstRowShaded(image, row);
            if (shaded >= 0 && (body < 0 || shaded < body))
                body = shaded;
        }
        QVERIFY2(body > header, qPrintable(QStringLiteral("%1 %2").arg(header).arg(body)));
        if (!longWeek) {
            // Strictly below body only when row 2's colour is not the one found highest, so the
            // day rows do not all share one shading.
            QVERIFY(FirstRowShaded(image, 2) > body);
            // Beside the table, the margin stays white.
            QCOMPARE(QColor(image.pixel(10, header + 2)), QColor(Qt::white));
        }
    }

    void menuEntriesFollowTheOpenWeek()
    {
        TestEnvironment env;
        frmMain window;
        // Both commands are disabled while no week is open, enabled by WeekOpened and disabled
        // again by WeekClosed.
        QVERIFY(!window.mnuPrint->isEnabled());
        QVERIFY(!window.mnuSavePdf->isEnabled());
        window.WeekOpened(kWeek);
        QVERIFY(window.mnuPrint->isEnabled());
        QVERIFY(window.mnuSavePdf->isEnabled());
        QCOMPARE(window.mnuPrint->shortcut(), QKeySequence(QKeySequence::Print));
        window.WeekClosed();
        QVERIFY(!window.mnuPrint->isEnabled());
        QVERIFY(!window.mnuSavePdf->isEnabled());
    }

    void saveWeekAsPdfWritesWhatTheGridShows()
    {
        TestEnvironment env;
        PrepareWordFolder(env);
        frmMain window;
        FlexGrid& grid = *window.MSFlexGrid1;
        // The grid is filled directly and never saved, so the PDF can only get the edit from the
        // grid itself.
        grid.SetRows(6);
        grid.SetCols(4);
        grid.SetTextMatrix(0, 1, QStringLiteral("Class 1"));
        grid.SetTextMatrix(2, 3, QStringLiteral("Unsaved edit \u00e9t\u00e9"));
        window.WeekOpened(kWeek);

        window.mnuSavePdf->trigger();
        // The dialog is found by its object name; it is already visible when trigger returns, so
        // it does not block the test.
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dlgSavePdf"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->accessibleName().isEmpty());
        // The grid changes after the command was given: the PDF shows the week as it was asked for.
        grid.SetTextMatrix(2, 3, QStringLiteral("Later"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.pdf"));
        dialog->selectFile(path);
        // The cast calls accept through QDialog, where it is public; QFileDialog declares its
        // override protected, and the virtual call still reaches it.
        static_cast<QDialog*>(dialog)->accept();
        QVERIFY(QFileInfo::exists(path));
        const QString text = PdfText(path, {QStringLiteral("-layout")});
        QVERIFY(text.contains(QStringLiteral("Unsaved edit \u00e9t\u00e9")));
        QVERIFY(text.contains(QStringLiteral("Lesson Plan for Week of 9-10-2001")));
        QVERIFY(text.contains(QStringLiteral("School: Hill School")));
        QVERIFY(env.messages().records().isEmpty());
    }

    void saveWeekAsPdfIntoAMissingFolderSaysSoAndWritesNothing()
    {
        TestEnvironment env;
        frmMain window;
        window.WeekOpened(kWeek);
        window.mnuSavePdf->trigger();
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dlgSavePdf"));
        QVERIFY(dialog);
        QTemporaryDir dir;
        // The folder goes away while the dialog is open.
        const QString folder = dir.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        // The folder exists when chosen and is removed before the choice arrives; emitting
        // fileSelected directly reaches the window's handler without the dialog checking the
        // folder again.
        dialog->setDirectory(folder);
        dialog->selectFile(folder + QStringLiteral("/week.pdf"));
        QVERIFY(QDir(folder).removeRecursively());
        emit dialog->fileSelected(folder + QStringLiteral("/week.pdf"));
        // Exactly one box, titled with the command and naming the chosen file.
        QCOMPARE(env.messages().records().size(), qsizetype(1));
        QCOMPARE(env.messages().records().first().title, QStringLiteral("Save Week as PDF"));
        QVERIFY(env.messages().records().first().text.contains(QStringLiteral("week.pdf")));
        // The parent stays empty: the removed folder is not recreated and no file is written.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void printWeekShowsThePreview()
    {
        TestEnvironment env;
        frmMain window;
        window.MSFlexGrid1->SetRows(6);
        window.MSFlexGrid1->SetCols(3);
        window.WeekOpened(kWeek);
        window.mnuPrint->trigger();
        auto* preview = window.findChild<QPrintPreviewDialog*>(QStringLiteral("dlgPrintPreview"));
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        // QTRY_COMPARE polls until the preview has laid out its pages, here the single page of a
        // six-row, three-column grid.
        QTRY_COMPARE(pages->pageCount(), 1);
        // A second Ctrl+P brings the same preview forward instead of opening another.
        window.mnuPrint->trigger();
        // The second trigger leaves the window with one preview dialog among its children.
        QCOMPARE(window.findChildren<QPrintPreviewDialog*>().size(), qsizetype(1));
        preview->close();
    }
};

QTEST_MAIN(WeekPdfTest)
#include "tst_weekpdf.moc"
