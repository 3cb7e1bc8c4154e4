#pragma once

// The week document: the open week as a word-processor document, built from what the week grid
// shows and the teacher details, through the document component (export/doc). It is shown to the
// user, copied to a folder he picks, or left in the program folder as "~" + week + ".doc" for the
// mail sender to attach. The operations report in message boxes and throw nothing.

#include "storage/ExcelFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class WeekGridAccess;

namespace doc {
class Application;
class Document;
} // namespace doc

namespace WordFunctions {

// True when the document component is registered (HKEY_CLASSES_ROOT\Word.Document\CurVer has a
// default value).
bool WordInstalled();

// What a build of the week document came to. The builder itself shows nothing but the missing
// component; callers decide what a failed save means for them (a copy or a view of an older
// document would show the teacher something he did not write).
struct BuildResult
{
    enum Outcome
    {
        Saved,       // the document was written
        WordMissing, // the component is not registered; "Word Not Found!" has been shown
        Failed,      // the document could not be written; an earlier one stays as it was
    };
    Outcome outcome = Failed;
    QString failure; // why, when Failed
};

// The grid's cells as the document shows them, read once so that a build sees one consistent
// week even while window messages run in between.
struct WeekTable
{
    int rows = 0;
    int cols = 0;
    QList<QStringList> cells; // [row][col]; grid line breaks are CR LF

    static WeekTable FromGrid(const WeekGridAccess& grid);
};

// The three teacher lines' values; absent when the settings database has no teacher record or
// cannot be read.
struct TeacherDetails
{
    QString name;
    QString school;
    QString grade;
};

// The teacher record of the settings database; nullopt when it has none or cannot be read.
std::optional<TeacherDetails> ReadTeacher();

// The program folder's week document for a week name: "~" + name + ".doc", with "/" made "-".
QString WeekDocumentPath(const QString& weekName);

// Adds the week document to the instance as a new document and builds it: title, teacher lines
// (left out without a teacher record), and the week table stretched across a landscape page.
// Steps that fail are skipped. Returns the new document, or null when none could be added.
doc::Document* ComposeWeekDocument(doc::Application& word, const QString& weekName, const WeekTable& week,
                                   const TeacherDetails* teacher);

// Builds the week document and saves it as path (".doc" added when missing), in a running instance
// of the component when there is one (its other documents are left alone) or in one of its own.
// The file is replaced only when the new document was written completely.
BuildResult BuildWeekDocument(const QString& weekName, const WeekGridAccess& grid, const QString& path);

// Builds the week document of the open week into the program folder (WeekDocumentPath). Shows
// "Microsoft Word is not installed on your computer" when the component is missing; any other
// failure is silent and returned.
BuildResult SaveWord(const QString& weekName, const WeekGridAccess& grid);

// Builds the week document, then hands the program folder's file documentName to the desktop's
// word processor. Failures are shown with the title "WordFunctions.OpenWord".
void OpenWord(const WeekGridAccess& grid, const QString& weekName, const QString& documentName);

// Copies the program folder's "~" + documentName to folder/fileName, asking before it overwrites
// a file. A name that is empty or does not end in ".doc" is refused with the focus put into the
// dialog's file-name box; failures are shown with the title "WordFunctions.CopyAs".
void CopyAs(const QString& folder, const QString& fileName, const QString& documentName,
            ExcelFunctions::CopyDialogLink& dialog);

} // namespace WordFunctions
