// The Copy Files dialog: its two states, the folder picker, and both copies with the dialog
// closing after a copy and staying open after a refused name.
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WordFixtures.h"
#include "export/WordFunctions.h"
#include "export/frmCopy.h"
#include "platform/BrowseDialog.h"
#include "platform/MsgBox.h"
#include "storage/ExcelFunctions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;

namespace {

// The week every test works with: it is the open week handed to RecordingMainWindow, the week
// added to the workbook in PrepareLessons, and the stem of the document copy's name (kWeek +
// ".doc").
const QString kWeek = QStringLiteral("9-10-2001");

// A program folder with a lesson workbook holding the week, the teacher record and both
// components registered.
void PrepareLessons(TestEnvironment& env)
{
    PrepareWordFolder(env);
    env.installShipped({QStringLiteral("template.xls")});
    RegisterSpreadsheet();
    ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), kWeek);
    // Setting up the folder and workbook may record messages, so they are cleared here; the copy
    // tests then count exactly the one message raised by the copy itself.
    env.messages().clear();
}

// The dialog as the main window opens it, counting the progress windows it shows.
struct Dialog
{
    // frmCopy receives a factory that it calls for each progress window it wants shown; the lambda
    // counts every call in progressWindows and hands back an owned widget, so the tests can check
    // that a copy shows exactly one progress window.
    Dialog(MainWindowLink& window, const WeekGridAccess& grid)
        : form(new frmCopy(window, grid, [this] {
              ++progressWindows;
              auto progress = std::make_unique<QWidget>();
              // The progress widget is shown without being activated, so the dialog stays the
              // active window while a copy runs.
              progress->setAttribute(Qt::WA_ShowWithoutActivating);
              progress->show();
              return progress;
          }))
    {
        // Showing and activating the form matters for refusedNameKeepsTheDialogOpen, which waits
        // for the dialog to be active before it checks where focus lands.
        form->show();
        form->activateWindow();
    }
    // form is a QPointer, so if the dialog has already destroyed itself after a successful copy,
    // data() is null and the delete does nothing.
    ~Dialog() { delete form.data(); }

    // The QPointer turns null once the frmCopy object is destroyed; the copy tests use this to see
    // that the dialog closed after copying.
    QPointer<frmCopy> form;
    int progressWindows = 0;
};

// Answers the folder picker once it is open.
void WhenPickerOpens(frmCopy& form, const std::function<void(QFileDialog&)>& answer)
{
    // The zero-delay timer runs the answer once the event loop spins, which is inside the modal
    // loop of the picker opened by the following Browse click; the form is the timer's context,
    // and answer is captured by value because the lambda outlives this call.
    QTimer::singleShot(0, &form, [&form, answer] {
        QFileDialog* picker = form.brdlgBrowse->dialog();
        // QVERIFY inside a void lambda only returns on failure; the test fails, but the picker
        // stays open.
        QVERIFY(picker);
        answer(*picker);
    });
}

} // namespace

class CopyFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // Two states: "None" stands for no open week and leaves the document section disabled, while
    // kWeek enables it.
    void states_data()
    {
        QTest::addColumn<QString>("openWeek");
        QTest::addColumn<bool>("wordSection");
        QTest::newRow("no week open") << QStringLiteral("None") << false;
        QTest::newRow("week open") << kWeek << true;
    }

    void states()
    {
        QFETCH(QString, openWeek);
        QFETCH(bool, wordSection);
        TestEnvironment env;
        RecordingMainWindow window(openWeek);
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        frmCopy& form = *dialog.form;

        QCOMPARE(form.windowTitle(), QStringLiteral("Copy Files"));
        // The document name is the open week plus ".doc" even when no week is open, so the "None"
        // row expects "None.doc".
        QCOMPARE(form.txtWordFileName->text(), openWeek + QStringLiteral(".doc"));
        QCOMPARE(form.txtExcelFileName->text(), QStringLiteral("MyLessons.xls"));
        // Both save paths start at the user's home folder, written with the platform's native
        // separators.
        QCOMPARE(form.txtExcelPath->text(), QDir::toNativeSeparators(QDir::homePath()));
        QCOMPARE(form.txtWordPath->text(), QDir::toNativeSeparators(QDir::homePath()));
        QCOMPARE(form.cmdBrowse->text(), QStringLiteral("&Browse()..."));
        QCOMPARE(form.cmdBrowse2->text(), QStringLiteral("&Browse()..."));
        // Every control of the document section follows wordSection; QVERIFY2 prints the control's
        // object name so a failure names the control.
        for (QWidget* control :
             std::initializer_list<QWidget*>{form.frameWord, form.txtWordFileName, form.txtWordPath,
                                             form.cmdBrowse2, form.cmdSaveWord, form.lblSaveWord})
            QVERIFY2(control->isEnabled() == wordSection, qPrintable(control->objectName()));
        // The workbook section is enabled in both states, because copying the workbook does not
        // need an open week.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.Frame1, form.txtExcelFileName, form.txtExcelPath, form.cmdBrowse, form.cmdSaveExcel})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // The warning is shown exactly when the document section is disabled.
        QCOMPARE(form.lblWarning->isVisible(), !wordSection);
        // The warning text is checked in both rows, even while it is hidden.
        QCOMPARE(form.lblWarning->text(), QStringLiteral("First open a week to copy a word document."));
        QCOMPARE(
            form.brdlgBrowse->Prompt(),
            QStringLiteral("Choose a folder to save your copy to and pick a name for the file (*.xls)."));
    }

    void browse_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Cancel keeps the text") << false;
        QTest::newRow("a chosen folder replaces it") << true;
    }

    void browse()
    {
        QFETCH(bool, confirm);
        TestEnvironment env;
        RecordingMainWindow window(kWeek);
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        frmCopy& form = *dialog.form;
        // An existing temporary folder that the picker can confirm.
        QTemporaryDir chosen;
        // Hand-typed text, so that a cancelled picker can be told apart from one that put back the
        // home path.
        form.txtWordPath->setText(QStringLiteral("typed by hand"));
        WhenPickerOpens(form, [&](QFileDialog& picker) {
            if (!confirm) {
                picker.reject();
                return;
            }
            // The picker is pointed at the temporary folder before it is accepted, so that folder
            // becomes the selection.
            picker.setDirectory(chosen.path());
            static_cast<QDialog&>(picker).accept();
        });
        // cmdBrowse2 is the document section's Browse button, so only txtWordPath may change.
        form.cmdBrowse2->click();
        QCOMPARE(form.txtWordPath->text(),
                 confirm ? QDir::toNativeSeparators(chosen.path()) : QStringLiteral("typed by hand"));
        // The workbook path keeps its home-folder default, showing that each Browse button fills
        // only its own section's box.
        QCOMPARE(form.txtExcelPath->text(), QDir::toNativeSeparators(QDir::homePath()));
    }

    // Only a folder that exists and can be written to may be confirmed.
    void pickerAcceptance_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("writable folder") << QStringLiteral("folder") << true;
        QTest::newRow("missing folder") << QStringLiteral("missing") << false;
        QTest::newRow("a file") << QStringLiteral("file") << false;
    }

    void pickerAcceptance()
    {
        QFETCH(QString, what);
        QFETCH(bool, accepted);
        TestEnvironment env;
        RecordingMainWindow window(kWeek);
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        // base supplies a writable folder, a plain file inside it, and a name ("gone") that is
        // never created.
        QTemporaryDir base;
        QFile file(base.filePath(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString path = what == QStringLiteral("folder") ? base.path()
                             : what == QStringLiteral("file") ? file.fileName()
                                                              : base.filePath(QStringLiteral("gone"));
        // Emitting SelChange by hand acts as the picker reporting a new selection; the form's
        // handler decides whether OK is enabled.
        emit dialog.form->brdlgBrowse->SelChange(path);
        QCOMPARE(dialog.form->brdlgBrowse->OKEnabled(), accepted);
    }

    // The picker will not close on a folder its host refuses.
    void pickerRefusesConfirmation()
    {
        TestEnvironment env;
        QWidget host;
        // A bare BrowseDialog on an ordinary widget, with no frmCopy involved.
        BrowseDialog picker(&host);
        // The host refuses every selection by turning OK off on each change.
        connect(&picker, &BrowseDialog::SelChange, &picker, [&picker] { picker.setOKEnabled(false); });
        bool stayedOpen = false;
        // This runs inside Browse's modal loop: it tries to accept, records whether the picker is
        // still showing, then rejects so that Browse returns.
        QTimer::singleShot(0, &picker, [&] {
            static_cast<QDialog*>(picker.dialog())->accept();
            stayedOpen = picker.dialog() && picker.dialog()->isVisible();
            picker.dialog()->reject();
        });
        // The selection before browsing, which a refused confirmation must leave unchanged.
        const QString before = picker.SelectedFolder();
        QVERIFY(!picker.Browse());
        QVERIFY(stayedOpen);
        QCOMPARE(picker.SelectedFolder(), before);
    }

    void saveWorkbookCopy()
    {
        TestEnvironment env;
        PrepareLessons(env);
        // A workbook copy works with no week open, so "None" is used here.
        RecordingMainWindow window(QStringLiteral("None"));
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        QTemporaryDir target;
        // Only the folder is set; the name box keeps its default "MyLessons.xls", which is the
        // file expected below.
        dialog.form->txtExcelPath->setText(target.path());
        dialog.form->cmdSaveExcel->click();
        QCOMPARE(dialog.progressWindows, 1);
        QVERIFY(QFile::exists(target.filePath(QStringLiteral("MyLessons.xls"))));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("Lesson plans copied!"));
        // QTRY_VERIFY spins the event loop until the QPointer is null, so the dialog must destroy
        // itself after a successful copy.
        QTRY_VERIFY(!dialog.form);
    }

    // The copy is built from the grid as it is now: an edit not saved to the workbook is in it.
    void saveDocumentCopy()
    {
        TestEnvironment env;
        PrepareLessons(env);
        RecordingMainWindow window(kWeek);
        // Week(3, suffix) builds grid text ending in the suffix, which the saved workbook does not
        // hold, so finding the suffix in the copy proves the copy was built from the grid.
        TableGrid grid = Week(3, QStringLiteral(" edited, not saved"));
        Dialog dialog(window, grid);
        QTemporaryDir target;
        dialog.form->txtWordPath->setText(target.path());
        dialog.form->cmdSaveWord->click();
        QCOMPARE(dialog.progressWindows, 1);
        const QByteArray copy = ReadWholeFile(target.filePath(kWeek + QStringLiteral(".doc")));
        // The copied document must start with an RTF header.
        QVERIFY(copy.startsWith("{\\rtf1"));
        QVERIFY(copy.contains("Lesson 5.3 edited, not saved"));
        // The copy is byte for byte the same as the week document at WeekDocumentPath, so that
        // document is rebuilt from the grid as well.
        QCOMPARE(copy, ReadWholeFile(WordFunctions::WeekDocumentPath(kWeek)));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("Lesson plan copied!"));
        QTRY_VERIFY(!dialog.form);
    }

    void refusedNameKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        // An empty name and a name with an upper-case extension are both refused; the ".XLS" and
        // ".DOC" rows show that the extension check is case-sensitive.
        QTest::newRow("workbook, empty") << "excel" << QString() << "You must enter a file name";
        QTest::newRow("workbook, .XLS") << "excel"
                                        << "copy.XLS"
                                        << "The file name must end in .xls";
        QTest::newRow("document, empty") << "word" << QString() << "You must enter a file name";
        QTest::newRow("document, .DOC") << "word"
                                        << "copy.DOC"
                                        << "The file name must end in .doc";
    }

    void refusedNameKeepsTheDialogOpen()
    {
        QFETCH(QString, section);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        TestEnvironment env;
        PrepareLessons(env);
        RecordingMainWindow window(kWeek);
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        // The dialog must be the active window before the focus check below can mean anything.
        QVERIFY(QTest::qWaitForWindowActive(dialog.form));
        QTemporaryDir target;
        const bool excel = section == QStringLiteral("excel");
        QLineEdit* nameBox = excel ? dialog.form->txtExcelFileName : dialog.form->txtWordFileName;
        (excel ? dialog.form->txtExcelPath : dialog.form->txtWordPath)->setText(target.path());
        // The section's path is set to an empty temporary folder just above, so the final isEmpty
        // check proves nothing was written.
        nameBox->setText(fileName);
        // Focus is moved to a button first, so the focus check proves the dialog itself put focus
        // back on the refused name box.
        dialog.form->cmdSaveExcel->setFocus();
        (excel ? dialog.form->cmdSaveExcel : dialog.form->cmdSaveWord)->click();

        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, message);
        // Lets any queued close or deletion happen before checking that the dialog still exists.
        QCoreApplication::processEvents();
        QVERIFY(dialog.form);
        QVERIFY(dialog.form->isVisible());
        // After a refusal, focus is on the name box of the section that was refused.
        QCOMPARE(dialog.form->focusWidget(), nameBox);
        QVERIFY(QDir(target.path()).isEmpty());
    }

    // A dialog left open while the week was closed copies nothing of a week that is gone.
    void weekClosedWhileOpen()
    {
        TestEnvironment env;
        PrepareLessons(env);
        RecordingMainWindow window(kWeek);
        const TableGrid grid = Week(3);
        Dialog dialog(window, grid);
        QTemporaryDir target;
        dialog.form->txtWordPath->setText(target.path());
        // The week is closed after the dialog was built with its document section enabled; the
        // Save click has to read the open week again at that moment.
        window.openWeek = QStringLiteral("None");
        dialog.form->cmdSaveWord->click();
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text,
                 QStringLiteral("First open a week to copy a word document."));
        QVERIFY(QDir(target.path()).isEmpty());
        // No week document is built under the name "None" either.
        QVERIFY(!QFile::exists(WordFunctions::WeekDocumentPath(QStringLiteral("None"))));
    }
};

QTEST_MAIN(CopyFilesTest)
#include "tst_copyfiles.moc"
