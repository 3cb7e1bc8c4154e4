/*
 * Builds the week document through the doc component and saves, opens or copies it.
 * WeekTable::FromGrid reads the grid once and ReadTeacher reads the settings database.
 * BuilderInstance then attaches to a running instance or starts its own, ComposeWeekDocument types
 * the title, teacher lines and table, and BuildWeekDocument saves the result. SaveWord checks that
 * the component is registered and aims at the program folder's file. OpenWord and CopyAs then open
 * that saved file in a fresh instance. Composition runs each formatting call through Skipping, so
 * a step that throws doc::Error is lost without stopping the build.
 */
#include "export/WordFunctions.h"

#include "export/WeekLayout.h"
#include "export/doc/DocComponent.h"
#include "platform/FileExists.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "storage/WeekGridAccess.h"
#include "storage/dao/Dao.h"

#include <QCoreApplication>
#include <cmath>
#include <memory>
#include <optional>

namespace WordFunctions {

using namespace platform;

namespace {

// The four outer borders get kOuterBorderEighths and the two inside ones get kInsideBorderEighths,
// in the loops at the end of ComposeWeekDocument.
constexpr int kOuterBorders[] = {doc::kBorderLeft, doc::kBorderRight, doc::kBorderTop, doc::kBorderBottom};
constexpr int kInsideBorders[] = {doc::kBorderHorizontal, doc::kBorderVertical};

const QString& kArial = WeekLayout::kFontName;
// Each typed paragraph ends with CR LF; two in a row leave an empty line.
const QString kLineEnd = QStringLiteral("\r\n");

// Runs one step of the build; a step that fails is skipped and the build goes on with the next.
template <typename Step> void Skipping(Step&& step)
{
    // Only doc::Error is swallowed; any other exception leaves the step and reaches the caller.
    try {
        step();
    } catch (const doc::Error&) {
    }
}

void LetWindowMessagesRun()
{
    // Called between table cells so the window keeps answering during a long build; the WeekTable
    // snapshot keeps the content fixed meanwhile.
    QCoreApplication::processEvents();
}

// Whole numbers the way the lesson code has always rounded them: halves to the even neighbour.
double RoundWhole(double value)
{
    // nearbyint follows the current rounding mode, which by default rounds to nearest with ties to
    // even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

} // namespace

std::optional<TeacherDetails> ReadTeacher()
{
    // Any dao::Error, from opening, reading a field or closing, gives nullopt, so a record that
    // was read but could not be closed is dropped as well.
    try {
        dao::Database database = dao::OpenDatabase(dao::SettingsDatabasePath());
        dao::Recordset teacher = database.OpenRecordset(QStringLiteral("Teacher"));
        TeacherDetails details{teacher.Text(QStringLiteral("teacher_name")),
                               teacher.Text(QStringLiteral("school_name")),
                               teacher.Text(QStringLiteral("grade"))};
        // Closing comes before the return so that a failure here still ends in the catch below.
        teacher.Close();
        database.Close();
        return details;
    } catch (const dao::Error&) {
        return std::nullopt;
    }
}

namespace {

void ShowWordNotInstalled()
{
    MsgBox(QStringLiteral("Microsoft Word is not installed on your computer"), vbCritical,
           QStringLiteral("Word Not Found!"));
}

// Each call is its own step: when bold cannot be set, the label is still typed. The label is typed
// bold, the value plain, and ends closes the line.
void TypeTeacherLine(doc::Selection selection, const QString& label, const QString& value,
                     const QString& ends)
{
    Skipping([&] { selection.Font().setBold(true); });
    Skipping([&] { selection.Font().setName(kArial); });
    Skipping([&] { selection.TypeText(label); });
    Skipping([&] { selection.Font().setBold(false); });
    Skipping([&] { selection.Font().setName(kArial); });
    Skipping([&] { selection.TypeText(value + ends); });
}

// The instance a build runs in: one the user already runs (left running, with only the week
// document closed again), or a hidden one of its own that ends with the build.
class BuilderInstance
{
public:
    // An instance is created only when GetObject throws doc::Error. m_attached then stays false,
    // so the destructor quits it. An error from Create itself leaves the constructor.
    BuilderInstance()
    {
        try {
            m_word = doc::Application::GetObject();
            m_attached = true;
        } catch (const doc::Error&) {
            m_word = doc::Application::Create();
        }
    }
    // An instance of its own is quit whatever it holds. In an attached instance, the week document
    // is closed only while the instance still runs and still lists it (compared by address), so a
    // document the user already closed is not touched.
    ~BuilderInstance()
    {
        if (!m_attached) {
            m_word->Quit();
            return;
        }
        if (!m_word->Running() || !m_document)
            return;
        // The documents collection counts from 1.
        for (int i = 1; i <= m_word->Documents().Count(); ++i) {
            if (&m_word->Documents().Item(i) == m_document) {
                m_document->Close();
                return;
            }
        }
    }
    BuilderInstance(const BuilderInstance&) = delete;
    BuilderInstance& operator=(const BuilderInstance&) = delete;

    doc::Application& operator*() const { return *m_word; }
    // Must be called with the composed document so that the destructor knows what to close; null
    // leaves an attached instance untouched.
    void built(doc::Document* document) { m_document = document; }

private:
    std::shared_ptr<doc::Application> m_word;
    bool m_attached = false;
    doc::Document* m_document = nullptr;
};

} // namespace

// Negative counts become 0, so cells always holds rows lists of cols strings each, which
// ComposeWeekDocument indexes without checking.
WeekTable WeekTable::FromGrid(const WeekGridAccess& grid)
{
    WeekTable week;
    week.rows = std::max(0, grid.Rows());
    week.cols = std::max(0, grid.Cols());
    for (int r = 0; r < week.rows; ++r) {
        QStringList row;
        for (int c = 0; c < week.cols; ++c)
            row << grid.TextMatrix(r, c);
        week.cells << row;
    }
    return week;
}

bool WordInstalled()
{
    // An empty value name asks for the key's default value.
    return RegClassValueExists(QStringLiteral("Word.Document\\CurVer"), QString());
}

QString WeekDocumentPath(const QString& weekName)
{
    // The name is copied before replace because weekName is const: "3/14" becomes
    // ProgramPath("~3-14.doc").
    return ProgramPath(u'~' + QString(weekName).replace(u'/', u'-') + QStringLiteral(".doc"));
}

doc::Document* ComposeWeekDocument(doc::Application& word, const QString& weekName, const WeekTable& week,
                                   const TeacherDetails* teacher)
{
    doc::Document* document = nullptr;
    Skipping([&] { document = &word.Documents().Add(); });
    // document stays null only when Add threw; nothing else is built then.
    if (!document)
        return nullptr;
    doc::Selection selection = word.Selection();

    Skipping([&] { selection.Font().setSize(WeekLayout::kTitlePoints); });
    Skipping([&] { selection.Font().setName(kArial); });
    Skipping([&] { selection.ParagraphFormat().setAlignment(doc::kAlignParagraphCenter); });
    // Two line ends leave a blank line between the title and the teacher lines.
    Skipping([&] { selection.TypeText(WeekLayout::Title(weekName) + kLineEnd + kLineEnd); });

    Skipping([&] { selection.ParagraphFormat().setAlignment(doc::kAlignParagraphLeft); });
    Skipping([&] { selection.Font().setSize(WeekLayout::kTeacherPoints); });
    // Without a teacher record the three lines are left out whole, labels included.
    const QList<WeekLayout::TeacherLine> lines = WeekLayout::TeacherLines(teacher);
    // Every line but the last ends with one CR LF and the last with two. With three lines the ends
    // are CR LF, CR LF and CR LF CR LF.
    for (qsizetype i = 0; i < lines.size(); ++i)
        TypeTeacherLine(selection, lines[i].label, lines[i].value, i + 1 < lines.size() ? kLineEnd : kLineEnd + kLineEnd);

    std::optional<doc::Table> table;
    // The table goes in at the selection, after the typed text.
    Skipping([&] { table = document->Tables().Add(selection.Range(), week.rows, week.cols); });
    double printable = 0;
    // Orientation is set before the width is read, so PageWidth is the landscape width. printable
    // stays 0 when any call in this step fails.
    Skipping([&] {
        doc::PageSetup page = document->PageSetup();
        page.setOrientation(doc::kOrientLandscape);
        printable = RoundWhole(page.PageWidth() - page.LeftMargin() - page.RightMargin());
    });
    // Without a table the document is still returned, holding only the title and teacher lines.
    if (!table)
        return document;

    QList<double> created;
    // Reads the first row's widths as the table was created. A failure part-way leaves created
    // shorter than the column count.
    Skipping([&] {
        doc::RowCells first = table->Rows(1).Cells();
        for (int i = 1; i <= first.Count(); ++i) {
            created << first.Item(i).Width();
            LetWindowMessagesRun();
        }
    });
    // A table whose widths could not all be read keeps them.
    const QList<double> widths = WeekLayout::StretchedWidths(created, printable);

    // Column by column. The outer Skipping drops a cell that cannot be reached; the inner ones let
    // each setting fail alone.
    for (int c = 0; c < week.cols; ++c) {
        for (int r = 0; r < week.rows; ++r) {
            Skipping([&] {
                doc::Cell cell = table->Cell(r + 1, c + 1);
                Skipping([&] { cell.Range().setText(week.cells[r][c]); });
                Skipping([&] { cell.Range().Font().setSize(WeekLayout::kCellPoints); });
                Skipping([&] { cell.Range().Font().setName(kArial); });
                // widths can be shorter than cols, and then the remaining columns keep their
                // created widths.
                if (c < widths.size())
                    Skipping([&] { cell.setWidth(widths[c]); });
                if (const std::optional<int> shading = WeekLayout::RowShading(r))
                    Skipping([&] { cell.Shading().setBackgroundPatternColor(*shading); });
                Skipping([&] { cell.setVerticalAlignment(doc::kCellAlignVerticalCenter); });
            });
            LetWindowMessagesRun();
        }
        LetWindowMessagesRun();
    }

    // One step per border: if setLineStyle throws, that border's width and colour are skipped too.
    for (const int index : kOuterBorders) {
        Skipping([&] {
            doc::Border border = table->Borders(index);
            border.setLineStyle(doc::kLineStyleSingle);
            border.setLineWidth(WeekLayout::kOuterBorderEighths);
            border.setColor(doc::kColorAutomatic);
        });
    }
    for (const int index : kInsideBorders) {
        Skipping([&] {
            doc::Border border = table->Borders(index);
            border.setLineStyle(doc::kLineStyleSingle);
            border.setLineWidth(WeekLayout::kInsideBorderEighths);
            border.setColor(doc::kColorAutomatic);
        });
    }
    return document;
}

BuildResult BuildWeekDocument(const QString& weekName, const WeekGridAccess& grid, const QString& path)
{
    const WeekTable week = WeekTable::FromGrid(grid);
    const std::optional<TeacherDetails> teacher = ReadTeacher();

    // The destructor runs on every return below, so the instance is quit or the document closed
    // even when saving fails.
    BuilderInstance word;
    doc::Document* document = ComposeWeekDocument(*word, weekName, week, teacher ? &*teacher : nullptr);
    // Registered before the null check so that the destructor sees the final document.
    word.built(document);
    if (!document)
        return {BuildResult::Failed,
                QStringLiteral("No document could be started for the week %1.").arg(weekName)};
    try {
        document->SaveAs(path);
    } catch (const doc::Error& error) {
        return {BuildResult::Failed, error.description()};
    }
    return {BuildResult::Saved, QString()};
}

BuildResult SaveWord(const QString& weekName, const WeekGridAccess& grid)
{
    // Lets pending window messages run before the registry check and the build.
    LetWindowMessagesRun();
    if (!WordInstalled()) {
        ShowWordNotInstalled();
        return {BuildResult::WordMissing, QString()};
    }
    return BuildWeekDocument(weekName, grid, WeekDocumentPath(weekName));
}

void OpenWord(const WeekGridAccess& grid, const QString& weekName, const QString& documentName)
{
    // WordMissing has already been shown, so it returns quietly.
    const BuildResult built = SaveWord(weekName, grid);
    if (built.outcome == BuildResult::WordMissing)
        return;
    std::shared_ptr<doc::Application> word;
    try {
        // Showing an earlier document as if it were this week's would hide that the build failed.
        if (built.outcome == BuildResult::Failed)
            throw doc::Error(doc::kErrCommandFailed, built.failure);
        // A fresh visible instance, separate from the one that built the document; documentName is
        // opened as given from the program folder.
        word = doc::Application::Create();
        word->setVisible(true);
        word->Documents().Open(ProgramPath(documentName), false);
        word->ActiveDocument().PageSetup().setOrientation(doc::kOrientLandscape);
        // The desktop's word processor has the document now; the program keeps no link to it.
        word.reset();
    } catch (const doc::Error& error) {
        // word is still null when the error came before Create, so there is nothing to quit.
        if (word)
            word->Quit();
        MsgBox(error.description(), vbCritical, QStringLiteral("WordFunctions.OpenWord"));
    }
}

void CopyAs(const QString& folder, const QString& fileName, const QString& documentName,
            ExcelFunctions::CopyDialogLink& dialog)
{
    // The name is checked before the registry, and each refusal puts the focus back into the name
    // box.
    if (fileName.isEmpty()) {
        MsgBox(QStringLiteral("You must enter a file name"));
        dialog.FocusFileNameBox();
        return;
    }
    // The check is case-sensitive: "week.DOC" is refused.
    if (!fileName.endsWith(QStringLiteral(".doc"), Qt::CaseSensitive)) {
        MsgBox(QStringLiteral("The file name must end in .doc"));
        dialog.FocusFileNameBox();
        return;
    }
    if (!WordInstalled()) {
        ShowWordNotInstalled();
        return;
    }
    std::shared_ptr<doc::Application> word;
    try {
        word = doc::Application::Create();
        word->setVisible(false);
        word->Documents().Open(ProgramPath(u'~' + documentName), false);
        const QString target = folder + u'/' + fileName;
        // Copying goes ahead when the target is absent; Cancel skips the copy but still quits and
        // closes the dialog.
        bool copy = true;
        if (FileExists(target)) {
            copy = MsgBox(QStringLiteral("A file named %1 already exists. Is it okay to overwrite this file?")
                              .arg(fileName),
                          vbOKCancel, QStringLiteral("File Exits")) == vbOK;
        }
        if (copy) {
            word->ActiveDocument().SaveAs(target);
            MsgBox(QStringLiteral("Lesson plan copied!"), vbInformation, QStringLiteral("Plandeck"));
        }
        word->Quit();
        // Reached whether or not the copy was made; on a doc::Error the dialog stays open.
        dialog.CloseDialog();
    } catch (const doc::Error& error) {
        if (word)
            word->Quit();
        MsgBox(error.description(), vbCritical, QStringLiteral("WordFunctions.CopyAs"));
    }
}

} // namespace WordFunctions
