/*
 * Runs the Copy Files dialog, with one section that copies the lesson workbook and one that copies
 * the open week as a document, each with a name box, a folder box, a Browse button and a Save
 * button. The constructor creates every widget, buildLayout names and arranges them, and Form_Load
 * fills in the defaults and disables the document section when no week is open. Both Browse
 * buttons share one folder picker, whose OK button is enabled only for writable folders. Both Save
 * buttons go through runCopy, which blocks re-entry and shows progress, and which closes the
 * dialog unless the copy refused the name through a SectionLink.
 */
#include "export/frmCopy.h"

#include "export/WordFunctions.h"
#include "platform/BrowseDialog.h"
#include "platform/BusyCursor.h"
#include "platform/MsgBox.h"
#include "platform/NarrowFont.h"
#include "storage/ExcelFunctions.h"
#include "storage/MainWindowLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The week name the main window reports when no week is open; Form_Load and cmdSaveWord_Click
// compare against it.
const QString kNoWeek = QStringLiteral("None");
const QString kWarning = QStringLiteral("First open a week to copy a word document.");
const QString kPrompt =
    QStringLiteral("Choose a folder to save your copy to and pick a name for the file (*.xls).");

// 8.25-point Tahoma for the name boxes, folder boxes and Browse buttons; the sans-serif style hint
// lets Qt pick a similar face where Tahoma is not installed.
QFont BoxFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// What a copy operation may do to one section of the dialog: put the focus into its file-name
// box after refusing the name. The dialog closes itself afterwards unless the name was refused.
class frmCopy::SectionLink : public ExcelFunctions::CopyDialogLink
{
public:
    // The box is held through a QPointer, so FocusFileNameBox does nothing to a box deleted while
    // the copy ran.
    explicit SectionLink(QLineEdit* fileNameBox) : m_box(fileNameBox) {}
    void FocusFileNameBox() override
    {
        // Set before the focus call, so runCopy keeps the dialog open even when the box is already
        // gone.
        refused = true;
        if (m_box)
            m_box->setFocus(Qt::OtherFocusReason);
    }
    // Left empty: runCopy decides whether to close once the copy has returned, based on refused.
    void CloseDialog() override {}

    bool refused = false;

private:
    QPointer<QLineEdit> m_box;
};

// All widgets are children of the dialog, so Qt deletes them with it. buildLayout runs before
// Form_Load, because Form_Load sizes and centres the laid-out dialog.
frmCopy::frmCopy(MainWindowLink& mainWindow, const WeekGridAccess& grid, ProgressWindowFactory showCopying,
                 QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), Frame1(new QGroupBox(this)), Label3(new QLabel(this)),
      txtExcelFileName(new QLineEdit(this)), txtExcelPath(new QLineEdit(this)),
      cmdBrowse(new QPushButton(this)), cmdSaveExcel(new QPushButton(this)), frameWord(new QGroupBox(this)),
      lblSaveWord(new QLabel(this)), txtWordFileName(new QLineEdit(this)), txtWordPath(new QLineEdit(this)),
      cmdBrowse2(new QPushButton(this)), cmdSaveWord(new QPushButton(this)), lblWarning(new QLabel(this)),
      brdlgBrowse(new platform::BrowseDialog(this)), m_mainWindow(mainWindow), m_grid(grid),
      m_showCopying(std::move(showCopying))
{
    setObjectName(QStringLiteral("frmCopy"));
    // Closing deletes the dialog, which is why code that lets events run checks a QPointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Copy Files"));
    buildLayout();

    connect(cmdBrowse, &QPushButton::clicked, this, &frmCopy::cmdBrowse_Click);
    connect(cmdBrowse2, &QPushButton::clicked, this, &frmCopy::cmdBrowse2_Click);
    connect(cmdSaveExcel, &QPushButton::clicked, this, &frmCopy::cmdSaveExcel_Click);
    connect(cmdSaveWord, &QPushButton::clicked, this, &frmCopy::cmdSaveWord_Click);
    connect(brdlgBrowse, &platform::BrowseDialog::SelChange, this, &frmCopy::brdlgBrowse_SelChange);
    Form_Load();
}

frmCopy::~frmCopy() = default;

void frmCopy::buildLayout()
{
    // Gives each widget an object name and the accessible name read by screen readers.
    const auto name = [](QWidget* control, const char* objectName, const QString& accessible) {
        control->setObjectName(QString::fromLatin1(objectName));
        control->setAccessibleName(accessible);
    };
    name(Label1, "Label1", tr("Instructions"));
    Label1->setText(
        QStringLiteral("Browse for a location to save your file and choose a name to save it as."));
    Label1->setWordWrap(true);

    // Both sections share one grid: the label, name box and Save on row 0, the folder box and
    // Browse on row 1, with column 1 taking the spare width.
    const auto section = [&](QGroupBox* frame, QLabel* label, QLineEdit* fileName, QLineEdit* folder,
                             QPushButton* browse, QPushButton* save) {
        label->setText(QStringLiteral("Save As:"));
        label->setBuddy(fileName);
        browse->setText(QStringLiteral("&Browse()..."));
        save->setText(QStringLiteral("Save"));
        for (QWidget* control : std::initializer_list<QWidget*>{fileName, folder, browse})
            control->setFont(BoxFont());
        auto* grid = new QGridLayout(frame);
        grid->addWidget(label, 0, 0);
        grid->addWidget(fileName, 0, 1);
        grid->addWidget(folder, 1, 1);
        grid->addWidget(browse, 1, 2);
        grid->addWidget(save, 0, 2);
        grid->setColumnStretch(1, 1);
    };
    name(Frame1, "Frame1", QStringLiteral("Copy All Lesson Plans (Excel File)"));
    // The frame title is read back from the accessible name, so the two always match.
    Frame1->setTitle(Frame1->accessibleName());
    name(Label3, "Label3", QStringLiteral("Save As:"));
    name(txtExcelFileName, "txtExcelFileName", tr("Workbook copy file name"));
    name(txtExcelPath, "txtExcelPath", tr("Folder for the workbook copy"));
    name(cmdBrowse, "cmdBrowse", tr("Browse for the workbook copy's folder"));
    name(cmdSaveExcel, "cmdSaveExcel", tr("Save the workbook copy"));
    section(Frame1, Label3, txtExcelFileName, txtExcelPath, cmdBrowse, cmdSaveExcel);

    name(frameWord, "frameWord", QStringLiteral("Copy Single Lesson Plan (Word File)"));
    frameWord->setTitle(frameWord->accessibleName());
    name(lblSaveWord, "lblSaveWord", QStringLiteral("Save As:"));
    name(txtWordFileName, "txtWordFileName", tr("Week document copy file name"));
    name(txtWordPath, "txtWordPath", tr("Folder for the week document copy"));
    name(cmdBrowse2, "cmdBrowse2", tr("Browse for the week document copy's folder"));
    name(cmdSaveWord, "cmdSaveWord", tr("Save the week document copy"));
    section(frameWord, lblSaveWord, txtWordFileName, txtWordPath, cmdBrowse2, cmdSaveWord);

    name(lblWarning, "lblWarning", kWarning);
    lblWarning->setText(kWarning);
    lblWarning->setFont(NarrowFont(9.75));

    brdlgBrowse->setObjectName(QStringLiteral("brdlgBrowse"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame1);
    layout->addWidget(frameWord);
    layout->addWidget(lblWarning);

    // Tab runs through the workbook section and then the document section; the labels and frames
    // are left out.
    setTabOrder(txtExcelFileName, txtExcelPath);
    setTabOrder(txtExcelPath, cmdBrowse);
    setTabOrder(cmdBrowse, cmdSaveExcel);
    setTabOrder(cmdSaveExcel, txtWordFileName);
    setTabOrder(txtWordFileName, txtWordPath);
    setTabOrder(txtWordPath, cmdBrowse2);
    setTabOrder(cmdBrowse2, cmdSaveWord);
}

void frmCopy::Form_Load()
{
    const QString week = m_mainWindow.OpenWeekName();
    // With no week open, the whole document section is disabled and the warning stays visible. The
    // name box is still filled below, so it shows kNoWeek plus ".doc".
    if (week == kNoWeek) {
        for (QWidget* control : std::initializer_list<QWidget*>{txtWordFileName, txtWordPath, frameWord,
                                                                cmdBrowse2, cmdSaveWord, lblSaveWord})
            control->setEnabled(false);
    } else {
        lblWarning->hide();
    }
    txtWordFileName->setText(week + QStringLiteral(".doc"));
    // The folders start at the user's home folder, where a copy can always be written.
    txtExcelFileName->setText(QStringLiteral("MyLessons.xls"));
    txtExcelPath->setText(QDir::toNativeSeparators(QDir::homePath()));
    txtWordPath->setText(txtExcelPath->text());

    // adjustSize comes first so width() and height() give the laid-out size. For example, a
    // 400-pixel-wide dialog on a 1920-pixel screen starting at 0 is placed at x = 760.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    brdlgBrowse->setPrompt(kPrompt);
}

void frmCopy::browseInto(QLineEdit* folderBox)
{
    // Browse runs its own event loop, so both the dialog and the target box are checked
    // afterwards. A cancelled picker leaves the box unchanged.
    QPointer<frmCopy> self(this);
    QPointer<QLineEdit> box(folderBox);
    const bool confirmed = brdlgBrowse->Browse();
    // The picker runs its own event loop: the dialog may have been closed meanwhile.
    if (self && box && confirmed)
        box->setText(QDir::toNativeSeparators(brdlgBrowse->SelectedFolder()));
}

void frmCopy::cmdBrowse_Click()
{
    browseInto(txtExcelPath);
}

void frmCopy::cmdBrowse2_Click()
{
    browseInto(txtWordPath);
}

// OK is allowed only for an existing, writable folder; a path that does not exist gives false for
// both checks.
void frmCopy::brdlgBrowse_SelChange(const QString& path)
{
    const QFileInfo folder(path);
    brdlgBrowse->setOKEnabled(folder.isDir() && folder.isWritable());
}

void frmCopy::runCopy(const std::function<bool()>& copy)
{
    // m_copying stops a second Save click, delivered by processEvents or by the copy's own event
    // loops, from starting a nested copy.
    if (m_copying)
        return;
    m_copying = true;
    QPointer<frmCopy> self(this);
    bool refused = false;
    {
        // The busy cursor and the progress widget are scoped to this block, so both go away before
        // the dialog closes.
        platform::BusyCursor busy;
        const std::unique_ptr<QWidget> progress = m_showCopying ? m_showCopying() : nullptr;
        // Lets the progress window paint before the copy blocks. If the dialog was deleted
        // meanwhile, the function returns without touching any member.
        QCoreApplication::processEvents();
        if (!self)
            return;
        refused = copy();
    }
    // The copy may also have let events run, so the dialog is checked again before m_copying is
    // reset or close is called.
    if (!self)
        return;
    m_copying = false;
    if (!refused)
        close();
}

void frmCopy::cmdSaveExcel_Click()
{
    // The link belongs to the workbook name box, so a refused name puts the focus back there. The
    // lambda returns link.refused to runCopy.
    runCopy([this] {
        SectionLink link(txtExcelFileName);
        ExcelFunctions::CopyAs(txtExcelPath->text(), txtExcelFileName->text(), QStringLiteral("lessons.xls"),
                               link);
        return link.refused;
    });
}

void frmCopy::cmdSaveWord_Click()
{
    runCopy([this] {
        // Returning false here and on a failed build means the dialog still closes once the
        // message box has been dismissed.
        QPointer<frmCopy> self(this);
        // The dialog may have stayed open while the week was closed.
        const QString week = m_mainWindow.OpenWeekName();
        if (week == kNoWeek) {
            platform::MsgBox(kWarning, platform::vbExclamation, QStringLiteral("Copy Files"));
            return false;
        }
        // The document is built afresh so that edits not yet saved in the workbook are in the copy.
        const WordFunctions::BuildResult built = WordFunctions::SaveWord(week, m_grid);
        // The build lets window messages run: the dialog may have been closed meanwhile.
        if (!self)
            return false;
        if (built.outcome == WordFunctions::BuildResult::Failed) {
            // Copying the document of an earlier build would hand over lessons the teacher changed.
            platform::MsgBox(built.failure, platform::vbCritical, QStringLiteral("WordFunctions.SaveWord"));
            return false;
        }
        // The copy is saved under the name the user typed, and a refused name keeps the dialog
        // open with the focus in the document name box.
        SectionLink link(txtWordFileName);
        WordFunctions::CopyAs(txtWordPath->text(), txtWordFileName->text(), week + QStringLiteral(".doc"),
                              link);
        return link.refused;
    });
}
