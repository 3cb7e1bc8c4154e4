/*
 * The main window builds the menus, the lesson grid with a hidden cell editor and a hidden
 * measuring box, and a bottom panel. The panel holds a start page, three image buttons and the
 * open week's title, all placed in twips and converted to pixels. Commands are handled by object
 * name: SetCommandEnabled and CommandEnabled find each one as a QAction or QToolButton, and
 * RunCommand holds commands off while a task runs, then restores them. Dialogs are kept one per
 * kind in m_dialogs and reused while they exist. A GridEditor does the cell edits and owns the
 * undo stack, whose signals drive the Undo and Redo entries.
 */
#include "app/frmMain.h"

#include "app/GridEditor.h"
#include "app/MenuPictures.h"
#include "app/ProgressWindow.h"
#include "app/SubmitLessonPlan.h"
#include "app/WeekCopy.h"
#include "app/WeekPrintDialogs.h"
#include "app/WeekTitleLabel.h"
#include "app/frmAbout.h"
#include "app/frmAdd.h"
#include "app/frmCopyWeek.h"
#include "app/frmOpen.h"
#include "export/WordFunctions.h"
#include "export/frmCopy.h"
#include "export/frmSendMail.h"
#include "platform/BusyCursor.h"
#include "platform/FileExists.h"
#include "platform/GuiThread.h"
#include "platform/HelpWindow.h"
#include "platform/MsgBox.h"
#include "platform/NarrowFont.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Twips.h"
#include "storage/ExcelFunctions.h"
#include "storage/frmClasses.h"
#include "storage/frmDelete.h"
#include "storage/frmTeacher.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUndoStack>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Layout of the window in twips.
constexpr int kClientWidth = 8400;
// The client area is 8400 by 6375 twips. The constructor converts both values and adds the menu
// bar's height on top, so the grid and the bottom panel share the full area below the menus.
constexpr int kClientHeight = 6375;
// Height of picBottom and also of the measuring box. Form_Resize gives the grid whatever height is
// left above it.
constexpr int kBottomPanelHeight = 975;
// Width of the hidden txtDummy measuring box, set once in the constructor.
constexpr int kMeasuringBoxWidth = 8415;
// Side of each hidden picture box. The same size, converted along X, is what MenuPictures is asked
// to draw.
constexpr int kPictureBoxSize = 255;

// The title label's text while no week is open. WeekClosed puts it back.
const QString kNoWeek = QStringLiteral("None");
const QString kStartPage = QStringLiteral("start.html");
// showWebPanel only checks whether this registry value exists before it shows the start page.
const QString kWebComponentVersion =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer\\Version");

// The hidden picture boxes that hold the menu bitmaps, and the drawing each one shows.
struct PictureBox
{
    const char* name;
    const char* picture;
};
// Each entry becomes a hidden QLabel named after name, with its pixmap drawn from picture.
// setMenuBitmaps finds these labels again by name.
constexpr PictureBox kPictureBoxes[] = {
    {"picNew", "new"},     {"picOpen", "open"},   {"picSave", "save"},     {"picEmail", "email"},
    {"picExcel", "excel"}, {"picWord", "word"},   {"picDelete", "delete"}, {"picCut", "cut"},
    {"picCopy", "copy"},   {"picPaste", "paste"}, {"picHelp", "help"},     {"picAbout", "about"},
};

// Which menu entry, by top-level menu and position, shows which picture box's bitmap.
struct MenuBitmap
{
    int menu;
    int position;
    const char* pictureBox;
};
// menu indexes the list mnuFile, mnuView, mnuEdit, mnuHelp. position counts separators too,
// because QMenu::actions includes them. Example: {0, 6} is Email, since File holds New, Open,
// Save, Save Copy, Copy Week, a separator, then Email. Likewise {2, 5} is Cut after Delete Week, a
// separator, Undo, Redo and another separator.
constexpr MenuBitmap kMenuBitmaps[] = {
    {0, 0, "picNew"},    {0, 1, "picOpen"},  {0, 2, "picSave"},  {0, 6, "picEmail"},
    {1, 0, "picExcel"},  {1, 1, "picWord"},  {2, 0, "picDelete"}, {2, 5, "picCut"},
    {2, 6, "picCopy"},   {2, 7, "picPaste"}, {3, 0, "picHelp"},  {3, 1, "picAbout"},
};

// Commands that need the lesson workbook, and commands that need an open week.
const QStringList kWorkbookCommands = {
    QStringLiteral("mnuOpen"), QStringLiteral("mnuSend"), QStringLiteral("mnuDelete"),
    QStringLiteral("mnuSaveCopy"), QStringLiteral("mnuCopy"), QStringLiteral("mnuPaste"),
};
// mnuSend, mnuCopy and mnuPaste are in both lists. WeekClosed turns off only this list, so
// mnuOpen, mnuDelete and mnuSaveCopy keep their state when a week closes. Undo and Redo are in
// neither list; they follow the undo stack.
const QStringList kWeekCommands = {
    QStringLiteral("mnuExcel"), QStringLiteral("mnuWord"),     QStringLiteral("mnuSave"),
    QStringLiteral("mnuSend"),  QStringLiteral("mnuCut"),      QStringLiteral("mnuCopy"),
    QStringLiteral("mnuPaste"), QStringLiteral("mnuDeleteCell"), QStringLiteral("mnuSelectAll"),
    QStringLiteral("cmdExcel"), QStringLiteral("cmdWord"),     QStringLiteral("mnuPrint"),
    QStringLiteral("mnuSavePdf"), QStringLiteral("mnuBumpForward"), QStringLiteral("mnuBumpBack"),
    QStringLiteral("mnuCopyWeek"),
};

} // namespace

// The menus, entries and image buttons are created in the initializer list, so they exist before
// the body wires them up. Entries reach their menus in the order their members are initialized,
// and kMenuBitmaps counts positions in that order.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), MSFlexGrid1(new FlexGrid(this)), txtEdit(new QPlainTextEdit(this)),
      txtDummy(new QPlainTextEdit(this)), picBottom(new QWidget(this)), WebBrowser1(new QTextBrowser(this)),
      Label1(new QLabel(this)), lbFlexTitle(new WeekTitleLabel(this)),
      cmdWord(addImageButton(QStringLiteral("cmdWord"), QStringLiteral("View Word File"), QStringLiteral("word"))),
      cmdExcel(addImageButton(QStringLiteral("cmdExcel"), QStringLiteral("View Excel File"),
                              QStringLiteral("excel"))),
      cmdSubmit(addImageButton(QStringLiteral("cmdSubmit"), QStringLiteral("Submit Lesson Plan"),
                               QStringLiteral("submit"))),
      mnuFile(addMenu(QStringLiteral("mnuFile"), QStringLiteral("File"))),
      mnuView(addMenu(QStringLiteral("mnuView"), QStringLiteral("View"))),
      mnuEdit(addMenu(QStringLiteral("mnuEdit"), QStringLiteral("Edit"))),
      mnuHelp(addMenu(QStringLiteral("mnuHelp"), QStringLiteral("Help"))),
      mnuAdd(addEntry(mnuFile, QStringLiteral("mnuAdd"), QStringLiteral("&New"))),
      mnuOpen(addEntry(mnuFile, QStringLiteral("mnuOpen"), QStringLiteral("&Open"))),
      mnuSave(addEntry(mnuFile, QStringLiteral("mnuSave"), QStringLiteral("&Save"))),
      mnuSaveCopy(addEntry(mnuFile, QStringLiteral("mnuSaveCopy"), QStringLiteral("Save Copy As..."))),
      mnuCopyWeek(addEntry(mnuFile, QStringLiteral("mnuCopyWeek"), QStringLiteral("Copy &Week To..."))),
      mnuSend(addEntry(mnuFile, QStringLiteral("mnuSend"), QStringLiteral("E&mail Week"), SeparatorBefore)),
      mnuPrint(addEntry(mnuFile, QStringLiteral("mnuPrint"), QStringLiteral("&Print Week..."), SeparatorBefore)),
      mnuSavePdf(addEntry(mnuFile, QStringLiteral("mnuSavePdf"), QStringLiteral("Save Week as P&DF..."))),
      mnuExit(addEntry(mnuFile, QStringLiteral("mnuExit"), QStringLiteral("&Quit"), SeparatorBefore)),
      mnuExcel(addEntry(mnuView, QStringLiteral("mnuExcel"), QStringLiteral("View &Excel"))),
      mnuWord(addEntry(mnuView, QStringLiteral("mnuWord"), QStringLiteral("View &Word"))),
      mnuDelete(addEntry(mnuEdit, QStringLiteral("mnuDelete"), QStringLiteral("&Delete Week"))),
      mnuUndo(addEntry(mnuEdit, QStringLiteral("mnuUndo"), QStringLiteral("&Undo"), SeparatorBefore)),
      mnuRedo(addEntry(mnuEdit, QStringLiteral("mnuRedo"), QStringLiteral("&Redo"))),
      mnuCut(addEntry(mnuEdit, QStringLiteral("mnuCut"), QStringLiteral("Cu&t Contents"), SeparatorBefore)),
      mnuCopy(addEntry(mnuEdit, QStringLiteral("mnuCopy"), QStringLiteral("&Copy Content"))),
      mnuPaste(addEntry(mnuEdit, QStringLiteral("mnuPaste"), QStringLiteral("&Paste Contents"))),
      mnuDeleteCell(addEntry(mnuEdit, QStringLiteral("mnuDeleteCell"), QStringLiteral("De&lete Contents"))),
      mnuSelectAll(addEntry(mnuEdit, QStringLiteral("mnuSelectAll"), QStringLiteral("Select &All"))),
      mnuBumpForward(addEntry(mnuEdit, QStringLiteral("mnuBumpForward"), QStringLiteral("Bump Lessons &Forward"),
                              SeparatorBefore)),
      mnuBumpBack(addEntry(mnuEdit, QStringLiteral("mnuBumpBack"), QStringLiteral("Bump Lessons &Back"))),
      mnuTeacher(addEntry(mnuEdit, QStringLiteral("mnuTeacher"), QStringLiteral("Teacher &Info"), SeparatorBefore)),
      mnuClasses(addEntry(mnuEdit, QStringLiteral("mnuClasses"), QStringLiteral("C&lass Name/Times"))),
      mnuContents(addEntry(mnuHelp, QStringLiteral("mnuContents"), QStringLiteral("Contents..."))),
      mnuAbout(addEntry(mnuHelp, QStringLiteral("mnuAbout"), QStringLiteral("About..."))),
      m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Plandeck 1.1"));
    setCentralWidget(m_client);
    m_client->setObjectName(QStringLiteral("client"));
    // The event filter on the central widget is how Form_Resize learns that the client area has
    // changed size.
    m_client->installEventFilter(this);

    // The grid and both editors are made as children of the window, then moved under m_client, so
    // their geometry is relative to the client area.
    MSFlexGrid1->setParent(m_client);

    txtEdit->setParent(m_client);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setAccessibleName(tr("Cell editor"));
    txtEdit->hide();

    txtDummy->setParent(m_client);
    txtDummy->setObjectName(QStringLiteral("txtDummy"));
    txtDummy->setAccessibleName(tr("Line measuring box"));
    txtDummy->setFocusPolicy(Qt::NoFocus);
    txtDummy->resize(TwipsToPixelsX(kMeasuringBoxWidth), TwipsToPixelsY(kBottomPanelHeight));
    txtDummy->hide();

    // The grid editor is given a WeekView made of the grid, both editors, the title label, this
    // window and m_otherWeeks, so it must be built after all of them. The destructor deletes it
    // before they go.
    m_gridEditor = new GridEditor(WeekView(), this);

    // Moves the panel and its controls under m_client before the tab order below links them.
    placeBottomPanel();

    for (const PictureBox& box : kPictureBoxes) {
        auto* picture = new QLabel(m_client);
        picture->setObjectName(QString::fromLatin1(box.name));
        picture->setAccessibleName(QString::fromLatin1(box.picture));
        // The pixmap and the label use the same pixel size, so each bitmap fills its box exactly.
        const int size = TwipsToPixelsX(kPictureBoxSize);
        picture->setPixmap(MenuPictures::Picture(QString::fromLatin1(box.picture), size));
        picture->resize(size, size);
        picture->hide();
        // The labels are also kept in this list, but setMenuBitmaps finds them again by object
        // name.
        m_pictureBoxes << picture;
    }

    connect(mnuAdd, &QAction::triggered, this, &frmMain::mnuAdd_Click);
    connect(mnuOpen, &QAction::triggered, this, &frmMain::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, &frmMain::mnuSave_Click);
    connect(mnuSaveCopy, &QAction::triggered, this, &frmMain::mnuSaveCopy_Click);
    mnuPrint->setShortcut(QKeySequence::Print);
    connect(mnuPrint, &QAction::triggered, this, &frmMain::mnuPrint_Click);
    connect(mnuSavePdf, &QAction::triggered, this, &frmMain::mnuSavePdf_Click);
    connect(mnuCopyWeek, &QAction::triggered, this, &frmMain::mnuCopyWeek_Click);
    connect(mnuSend, &QAction::triggered, this, &frmMain::mnuSend_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuExcel, &QAction::triggered, this, &frmMain::mnuExcel_Click);
    connect(mnuWord, &QAction::triggered, this, &frmMain::mnuWord_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmMain::mnuDelete_Click);
    connect(mnuUndo, &QAction::triggered, this, &frmMain::mnuUndo_Click);
    connect(mnuRedo, &QAction::triggered, this, &frmMain::mnuRedo_Click);
    mnuUndo->setShortcut(QKeySequence::Undo);
    mnuRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Both signals call showUndoState, which reads both flags again, so one handler keeps Undo and
    // Redo in step.
    connect(&m_gridEditor->undoStack(), &QUndoStack::canUndoChanged, this, &frmMain::showUndoState);
    connect(&m_gridEditor->undoStack(), &QUndoStack::canRedoChanged, this, &frmMain::showUndoState);
    connect(mnuBumpForward, &QAction::triggered, this, &frmMain::mnuBumpForward_Click);
    connect(mnuBumpBack, &QAction::triggered, this, &frmMain::mnuBumpBack_Click);
    mnuBumpForward->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    mnuBumpBack->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    connect(mnuCut, &QAction::triggered, this, &frmMain::mnuCut_Click);
    connect(mnuCopy, &QAction::triggered, this, &frmMain::mnuCopy_Click);
    connect(mnuPaste, &QAction::triggered, this, &frmMain::mnuPaste_Click);
    connect(mnuDeleteCell, &QAction::triggered, this, &frmMain::mnuDeleteCell_Click);
    connect(mnuSelectAll, &QAction::triggered, this, &frmMain::mnuSelectAll_Click);
    connect(mnuTeacher, &QAction::triggered, this, &frmMain::mnuTeacher_Click);
    connect(mnuClasses, &QAction::triggered, this, &frmMain::mnuClasses_Click);
    connect(mnuContents, &QAction::triggered, this, &frmMain::mnuContents_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(cmdExcel, &QToolButton::clicked, this, &frmMain::mnuExcel_Click);
    connect(cmdWord, &QToolButton::clicked, this, &frmMain::mnuWord_Click);
    connect(cmdSubmit, &QToolButton::clicked, this, &frmMain::cmdSubmit_Click);
    // Every page loaded into the start page panel resizes the panel to that page's natural width.
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, &frmMain::fitWebPanelToDocument);

    // The menu titles carry no access keys, so F10 opens the menu bar from the keyboard, as on
    // the desktop the program comes from.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // F10 gives the menu bar the focus and makes File's title its active entry.
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        menuBar()->setActiveAction(mnuFile->menuAction());
    });

    // The keyboard order runs grid, start page, Word, Excel, Submit. Submit sits below and between
    // the other two buttons, so this order does not follow left-to-right placement.
    setTabOrder(MSFlexGrid1, WebBrowser1);
    setTabOrder(WebBrowser1, cmdWord);
    setTabOrder(cmdWord, cmdExcel);
    setTabOrder(cmdExcel, cmdSubmit);

    // The menu bar's preferred height is added so the client area itself gets the full 6375 twips.
    // At 15 twips per pixel, the client area is 560 by 425 pixels, plus the menu bar.
    resize(TwipsToPixelsX(kClientWidth), TwipsToPixelsY(kClientHeight) + menuBar()->sizeHint().height());
    // Form_Load runs last, once every command, picture box and panel it touches exists.
    Form_Load();
}

frmMain::~frmMain()
{
    // The grid editor goes before the controls it watches: the editor hiding while it is destroyed
    // must not end an edit session on a grid that is gone, nor report undo steps to this window.
    m_gridEditor->undoStack().disconnect(this);
    delete m_gridEditor;
}

QMenu* frmMain::addMenu(const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(name);
    // The title action is named after the menu plus "Title", for example mnuFileTitle. That lets
    // it be found by name apart from the menu's entries; the F10 shortcut activates mnuFile's
    // title action.
    menu->menuAction()->setObjectName(name + QStringLiteral("Title"));
    menuBar()->addMenu(menu);
    return menu;
}

QAction* frmMain::addEntry(QMenu* menu, const QString& name, const QString& caption, EntryPlace place)
{
    // A separator is an extra action in the menu and moves every later entry's position by one.
    if (place == SeparatorBefore)
        menu->addSeparator();
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    return entry;
}

QToolButton* frmMain::addImageButton(const QString& name, const QString& toolTip, const QString& picture)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    // The icon is drawn at 32 pixels. placeBottomPanel later sets the icon size to the button's
    // size less 4 pixels each way.
    button->setIcon(QIcon(MenuPictures::Picture(picture, 32)));
    return button;
}

void frmMain::placeBottomPanel()
{
    picBottom->setParent(m_client);
    picBottom->setObjectName(QStringLiteral("picBottom"));
    picBottom->setAccessibleName(tr("Bottom panel"));
    picBottom->setAutoFillBackground(true);
    picBottom->setBackgroundRole(QPalette::Window);

    auto place = [this](QWidget* control, int left, int top, int width, int height) {
        control->setParent(picBottom);
        // The coordinates are twips relative to picBottom; TwipsRectToPixels converts all four
        // values against this window.
        control->setGeometry(platform::TwipsRectToPixels(*this, left, top, width, height));
    };

    place(WebBrowser1, 120, 120, 5295, 735);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(tr("Start page"));
    WebBrowser1->setToolTip(QStringLiteral("Click to Reverse Direction!"));
    // Clicking a link does not change the page by itself; pages load through setSource in
    // showWebPanel.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel stays hidden until showWebPanel finds both the registry value and the start page.
    WebBrowser1->hide();

    place(cmdWord, 5640, 120, 285, 270);
    place(cmdExcel, 6120, 120, 285, 270);
    place(cmdSubmit, 5880, 600, 285, 270);
    for (QToolButton* button : {cmdWord, cmdExcel, cmdSubmit})
        button->setIconSize(button->size() - QSize(4, 4));

    place(Label1, 6600, 120, 1695, 300);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Viewing Week:"));
    Label1->setAccessibleName(Label1->text());

    place(lbFlexTitle, 6600, 480, 1695, 375);
    lbFlexTitle->setObjectName(QStringLiteral("lbFlexTitle"));
    lbFlexTitle->setText(kNoWeek);
    // The week title uses the narrow font, two points larger than the label's default.
    lbFlexTitle->setFont(NarrowFont(lbFlexTitle->font().pointSizeF() + 2));
}

int frmMain::TwipsToPixelsX(int twips) const
{
    return platform::TwipsToPixelsX(*this, twips);
}

int frmMain::TwipsToPixelsY(int twips) const
{
    return platform::TwipsToPixelsY(*this, twips);
}

int frmMain::PixelsToTwipsX(int pixels) const
{
    // PixelsToTwipsX returns a fraction. qRound gives whole twips, so fitWebPanelToDocument works
    // in the same integer units as the layout.
    return qRound(platform::PixelsToTwipsX(*this, pixels));
}

void frmMain::Form_Load()
{
    // The menu bitmaps are applied first, while the picture boxes made by the constructor are in
    // place.
    setMenuBitmaps();
    // Without the workbook file, the commands that need it go off. With the file, they keep the
    // state they were created with, and a QAction starts enabled.
    if (!platform::FileExists(ExcelFunctions::LessonWorkbookPath(QStringLiteral("lessons.xls")))) {
        for (const QString& name : kWorkbookCommands)
            SetCommandEnabled(name, false);
    }
    // Week commands go off in every case, because no week is open at load. Undo and Redo are then
    // set from the empty stack.
    for (const QString& name : kWeekCommands)
        SetCommandEnabled(name, false);
    // Nothing to edit until a week is open.
    MSFlexGrid1->setEnabled(false);
    showUndoState();
    showWebPanel();
}

void frmMain::setMenuBitmaps()
{
    const QList<QMenu*> menus = {mnuFile, mnuView, mnuEdit, mnuHelp};
    for (const MenuBitmap& bitmap : kMenuBitmaps) {
        // Positions count separators, because actions() returns them. A position past the end, or
        // a picture box that cannot be found, is skipped, and that entry gets no icon.
        const QList<QAction*> entries = menus.at(bitmap.menu)->actions();
        const auto* box = findChild<QLabel*>(QString::fromLatin1(bitmap.pictureBox));
        if (bitmap.position < entries.size() && box)
            entries.at(bitmap.position)->setIcon(QIcon(box->pixmap()));
    }
}

void frmMain::showWebPanel()
{
    // The start page shows only when the registry value exists and start.html is in the program
    // folder. If either check fails, the panel stays hidden.
    if (!platform::RegValueExists(kWebComponentVersion))
        return;
    const QString page = platform::ProgramPath(kStartPage);
    if (!platform::FileExists(page))
        return;
    WebBrowser1->show();
    WebBrowser1->setSource(QUrl::fromLocalFile(page));
}

void frmMain::fitWebPanelToDocument()
{
    // The document's own width, laid out without a width limit: what the page asks for, not what
    // the panel happens to give it now.
    const std::unique_ptr<QTextDocument> page(WebBrowser1->document()->clone());
    // A text width of -1 lets the clone lay out at its natural width. Working on a clone leaves
    // the shown document's width untouched.
    page->setTextWidth(-1);
    const int pagePixels = int(std::ceil(page->size().width()));
    const int frame = 2 * WebBrowser1->frameWidth();
    // The two frame edges are added first, then the width goes to twips and back so it lands on a
    // whole twip. For example, a 300 pixel page with 1 pixel frames asks for 302 pixels.
    WebBrowser1->resize(TwipsToPixelsX(PixelsToTwipsX(pagePixels + frame)), WebBrowser1->height());
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of m_client are handled here. Every event, handled or not, still goes on to the
    // base filter.
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::Form_Resize()
{
    const int width = m_client->width();
    const int height = m_client->height();
    const int bottom = TwipsToPixelsY(kBottomPanelHeight);
    // The panel is pinned to the bottom of the client area, at its fixed height, on every resize.
    picBottom->setGeometry(0, height - bottom, width, bottom);
    // A zero height leaves the grid at its last geometry.
    if (height == 0)
        return;
    // The grid fills the space above the panel, and its height never goes below zero. At 15 twips
    // per pixel, a 300 pixel client with the 65 pixel panel gives the grid 235 pixels.
    MSFlexGrid1->setGeometry(0, 0, width, std::max(0, height - bottom));
}

QString frmMain::OpenWeekName() const
{
    // The open week's name is the title label's text, so "None" comes back when no week is open.
    return lbFlexTitle->text();
}

void frmMain::SetCommandEnabled(const QString& name, bool enabled)
{
    // A running command stays off; what is asked for it meanwhile applies when it ends.
    if (auto running = m_running.find(name); running != m_running.end()) {
        // m_running maps each running command to the state it returns to when the task ends.
        // Storing the value here defers the request; a name that is not running is applied at
        // once.
        running.value() = enabled;
        return;
    }
    applyCommandEnabled(name, enabled);
}

void frmMain::applyCommandEnabled(const QString& name, bool enabled)
{
    // The name is looked up first as an action, then as a tool button. An unknown name changes
    // nothing.
    if (auto* entry = findChild<QAction*>(name))
        entry->setEnabled(enabled);
    else if (auto* button = findChild<QToolButton*>(name))
        button->setEnabled(enabled);
}

bool frmMain::CommandEnabled(const QString& name) const
{
    // A running command reads as off, whatever state is stored for it. An unknown name also reads
    // as off.
    if (m_running.contains(name))
        return false;
    if (const auto* entry = findChild<QAction*>(name))
        return entry->isEnabled();
    if (const auto* button = findChild<QToolButton*>(name))
        return button->isEnabled();
    return false;
}

QStringList frmMain::CommandNames() const
{
    QStringList names;
    // Separators are skipped because they carry no command. The three buttons are added after the
    // menu entries.
    for (const QMenu* menu : {mnuFile, mnuView, mnuEdit, mnuHelp}) {
        for (const QAction* entry : menu->actions()) {
            if (!entry->isSeparator())
                names << entry->objectName();
        }
    }
    names << cmdWord->objectName() << cmdExcel->objectName() << cmdSubmit->objectName();
    return names;
}

void frmMain::WeekAdded()
{
    // These are the same three entries that frmAdd turns on. Going through SetCommandEnabled means
    // a running one picks up the change when its task ends.
    for (const QString& name : {QStringLiteral("mnuDelete"), QStringLiteral("mnuOpen"), QStringLiteral("mnuSaveCopy")})
        SetCommandEnabled(name, true);
}

void frmMain::WeekOpened(const QString& week)
{
    // Every command goes on first, Undo and Redo included. clearUndoSteps then sets those two back
    // from the empty stack.
    for (const QString& name : CommandNames())
        SetCommandEnabled(name, true);
    lbFlexTitle->setText(week);
    MSFlexGrid1->setEnabled(true);
    clearUndoSteps();
    FocusFirstLesson();
}

void frmMain::clearUndoSteps()
{
    // The stack only signals when its flags change, so showUndoState is called directly below. The
    // cells kept for other weeks are dropped together with the steps.
    m_gridEditor->undoStack().clear();
    m_otherWeeks.Clear();
    showUndoState();
}

void frmMain::showUndoState()
{
    SetCommandEnabled(mnuUndo->objectName(), m_gridEditor->undoStack().canUndo());
    SetCommandEnabled(mnuRedo->objectName(), m_gridEditor->undoStack().canRedo());
}

void frmMain::FocusFirstLesson()
{
    // The first lesson cell is the one just past the fixed rows and columns.
    MSFlexGrid1->SetRow(MSFlexGrid1->FixedRows());
    MSFlexGrid1->SetCol(MSFlexGrid1->FixedCols());
    // The window is activated before the focus is set, so the grid gets the keyboard even when a
    // dialog was in front.
    activateWindow();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void frmMain::WeekClosed()
{
    // Back to "workbook present, no week open": every command that works on the open week goes
    // off, the view and clipboard entries included, so none of them can act on a week that is
    // no longer there.
    for (const QString& name : kWeekCommands)
        SetCommandEnabled(name, false);
    lbFlexTitle->setText(kNoWeek);
    MSFlexGrid1->setEnabled(false);
    clearUndoSteps();
}

FlexFunctions::WeekView frmMain::WeekView()
{
    // A new view is built on each call, from the grid, both editors, the title label, this window
    // and m_otherWeeks.
    return FlexFunctions::WeekView{*MSFlexGrid1, *txtEdit, *txtDummy, *lbFlexTitle, *this, m_otherWeeks};
}

void frmMain::CloseOpenWeek()
{
    // The undo steps are cleared whatever FlexClose did.
    FlexFunctions::FlexClose(WeekView(), QString::fromLatin1(GridEditor::kWorkbook), false);
    clearUndoSteps();
}

void frmMain::ReloadOpenWeek()
{
    // The undo steps are dropped only when the reload reports success; a failed reload keeps them.
    if (FlexFunctions::ReloadOpenWeek(WeekView(), QString::fromLatin1(GridEditor::kWorkbook)))
        clearUndoSteps();
}

int frmMain::DeleteTemporaryFiles()
{
    const QDir folder(platform::ProgramFolder());
    // Hidden and system files are listed too. Only names starting with "~" are removed, such as
    // the "~" names that mnuWord passes to OpenWord.
    const QStringList temporary = folder.entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    for (const QString& name : temporary) {
        // The name filter is a wildcard match; keep to names that really begin with "~".
        if (name.startsWith(QLatin1Char('~')) && QFile::remove(folder.filePath(name)))
            ++deleted;
    }
    // Returns how many files were removed. A file that cannot be removed is skipped without
    // notice.
    return deleted;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The open week is settled first, then every open dialog is asked to close. If either step
    // refuses, the window stays open and no files are deleted.
    if (!FlexFunctions::ConfirmCloseOpenWeek(WeekView(), QString::fromLatin1(GridEditor::kWorkbook)) ||
        !CloseDialogs()) {
        event->ignore();
        return;
    }
    // The count that DeleteTemporaryFiles returns is not used here.
    DeleteTemporaryFiles();
    event->accept();
}

QWidget* frmMain::ShowDialog(const QString& kind, const std::function<QWidget*()>& make)
{
    // operator[] adds an empty entry for a new kind. The QPointer turns null once its dialog is
    // deleted on close, so that kind is made again next time.
    QPointer<QWidget>& dialog = m_dialogs[kind];
    if (!dialog) {
        dialog = make();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A dialog that already exists is only shown, raised and activated, so whatever the user
    // entered in it stays.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

QWidget* frmMain::OpenDialog(const QString& kind) const
{
    // A dialog that exists but is hidden counts as not open.
    const QPointer<QWidget> dialog = m_dialogs.value(kind);
    return dialog && dialog->isVisible() ? dialog.data() : nullptr;
}

bool frmMain::CloseDialogs()
{
    // The help window closes without being asked; only the dialogs can refuse.
    if (m_help)
        m_help->close();
    // The first dialog that refuses stops the loop. Dialogs before it are already closed, and
    // dialogs after it stay open.
    for (const QPointer<QWidget>& dialog : std::as_const(m_dialogs)) {
        if (dialog && dialog->isVisible() && !dialog->close())
            return false;
    }
    return true;
}

void frmMain::RunCommand(const QStringList& names, const std::function<void()>& work)
{
    // If any of the names is already running, the whole command is dropped instead of running
    // twice.
    for (const QString& name : names) {
        if (m_running.contains(name))
            return;
    }
    for (const QString& name : names) {
        // Each name's current state is stored before the name goes off. SetCommandEnabled calls
        // made during the work update this stored value.
        m_running.insert(name, CommandEnabled(name));
        applyCommandEnabled(name, false);
    }
    // The QPointer shows whether the work destroyed the window; if it did, nothing is restored.
    const QPointer<frmMain> self(this);
    work();
    if (!self)
        return;
    // take() returns the stored state and removes the entry, so each name counts as idle again.
    // With two names, such as mnuExcel and cmdExcel, each gets back its own state.
    for (const QString& name : names)
        applyCommandEnabled(name, m_running.take(name));
}

void frmMain::mnuExit_Click()
{
    close();
}

void frmMain::ShowBuildWindowWhile(const std::function<void()>& work)
{
    // The progress window is a local object, so it exists only while this function runs.
    frmBuild progress;
    // The window takes the user's input while the work runs, so that nothing else starts
    // meanwhile; the clip plays because the work runs on a thread of its own.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    platform::BusyCursor busy;
    platform::RunWhileEventsRun(work);
}

// Commands whose windows and operations live elsewhere in the program; each is connected to
// its window or operation here, in one place.
void frmMain::mnuAdd_Click()
{
    // One Add Week dialog exists at a time. frmAdd reports back through this window as its
    // MainWindowLink.
    ShowDialog(QStringLiteral("frmAdd"), [this] { return new frmAdd(*this); });
}
void frmMain::mnuOpen_Click()
{
    ShowDialog(QStringLiteral("frmOpen"), [this] { return new frmOpen(*this); });
}
void frmMain::mnuSave_Click()
{
    // Save goes through RunCommand, so a second Save cannot start while the first is running.
    RunCommand({QStringLiteral("mnuSave")}, [this] { m_gridEditor->save(); });
}
void frmMain::mnuSaveCopy_Click()
{
    // frmCopy is given a factory. Each call makes and shows a new frmCopying and hands ownership
    // to whoever called it.
    const auto showCopying = []() -> std::unique_ptr<QWidget> {
        auto progress = std::make_unique<frmCopying>();
        progress->show();
        return progress;
    };
    ShowDialog(QStringLiteral("frmCopy"),
               [this, showCopying] { return new frmCopy(*this, *MSFlexGrid1, showCopying); });
}
void frmMain::mnuCopyWeek_Click()
{
    ShowDialog(QStringLiteral("frmCopyWeek"), [this] { return new frmCopyWeek(*this); });
}
frmMain::CopyOutcome frmMain::CopyOpenWeekTo(const QString& weekName)
{
    const QString workbook = QString::fromLatin1(GridEditor::kWorkbook);
    // The dialog may have stayed open while the week was closed.
    if (!FlexFunctions::WeekIsOpen(WeekView())) {
        platform::MsgBox(tr("No week is open, so there is nothing to copy."), platform::vbExclamation,
                         tr("Copy Week To"));
        return CopyOutcome::NotCopied;
    }
    // Any edit still in the cell editor is written into the grid first, so the copy includes it.
    FlexFunctions::CommitEdit(*MSFlexGrid1, *txtEdit);
    // A failed copy returns NotCopied, which keeps frmCopyWeek open for another date.
    if (!ExcelFunctions::CopyWeek(*MSFlexGrid1, workbook, weekName))
        return CopyOutcome::NotCopied;
    // The workbook now holds one more week, so Delete, Open and Save Copy go on even if opening
    // the new week below fails.
    WeekAdded();
    // The copy holds the edits not saved yet; the week they were made in is offered for saving
    // before the copy takes its place in the grid.
    return FlexFunctions::OpenFlex(WeekView(), weekName, workbook, true) ? CopyOutcome::Opened
                                                                          : CopyOutcome::CopiedNotOpened;
}
// The week as the grid shows it now, edits not yet saved included.
void frmMain::mnuPrint_Click()
{
    // The lambda takes week by reference. ShowDialog calls it before this function returns, and
    // MakePrintPreview's lambda copies the week. A preview that already exists is reused and keeps
    // showing the week as it was when it was first made.
    const WeekPrint::PrintedWeek week = WeekPrint::PrintedWeek::FromGrid(lbFlexTitle->text(), *MSFlexGrid1);
    ShowDialog(QStringLiteral("dlgPrintPreview"), [this, &week]() -> QWidget* { return WeekPrintDialogs::MakePrintPreview(this, week); });
}
void frmMain::mnuSavePdf_Click()
{
    const WeekPrint::PrintedWeek week = WeekPrint::PrintedWeek::FromGrid(lbFlexTitle->text(), *MSFlexGrid1);
    // Same pattern as Print Week: a Save as PDF dialog that already exists keeps the week it was
    // made with.
    ShowDialog(QStringLiteral("dlgSavePdf"), [this, &week]() -> QWidget* { return WeekPrintDialogs::MakeSavePdf(this, week); });
}
void frmMain::mnuSend_Click()
{
    ShowDialog(QStringLiteral("frmSendMail"), [this] {
        // frmSendMail is given a factory that makes a new splash window on each call.
        return new frmSendMail(*this, *MSFlexGrid1, [] { return std::make_unique<frmSplash>(); });
    });
}
void frmMain::mnuExcel_Click()
{
    // The menu entry and the button are held off together, so neither can start a second build.
    RunCommand({QStringLiteral("mnuExcel"), QStringLiteral("cmdExcel")}, [this] {
        FlexFunctions::CommitEdit(*MSFlexGrid1, *txtEdit);
        // The week and the other weeks' cells are read into locals before the build starts. The
        // work captures them by reference, so these locals must outlive the work.
        const WeekCopy week(*MSFlexGrid1, *this);
        const OtherWeekCells otherWeeks = m_otherWeeks.Cells();
        bool saved = false;
        ShowBuildWindowWhile([&week, &otherWeeks, &saved] {
            saved = ExcelFunctions::OpenExcel(week, QStringLiteral("lessons.xls"), week, otherWeeks);
        });
        // Written with the week: the workbook holds them now.
        if (saved)
            m_otherWeeks.Clear();
    });
}

// Builds the open week's document and hands it to the desktop's word processor.
void frmMain::mnuWord_Click()
{
    RunCommand({QStringLiteral("mnuWord"), QStringLiteral("cmdWord")}, [this] {
        FlexFunctions::CommitEdit(*MSFlexGrid1, *txtEdit);
        const WeekCopy week(*MSFlexGrid1, *this);
        // The document name is "~" followed by the week name and ".doc", for example
        // ~9-17-2001.doc. The "~" start matches the names DeleteTemporaryFiles removes from the
        // program folder.
        const QString name = week.OpenWeekName();
        ShowBuildWindowWhile([&week, &name] { WordFunctions::OpenWord(week, name, u'~' + name + QStringLiteral(".doc")); });
    });
}
void frmMain::mnuDelete_Click()
{
    ShowDialog(QStringLiteral("frmDelete"), [this] { return new frmDelete(*this); });
}
void frmMain::mnuUndo_Click()
{
    // Undo and Redo go straight to the grid editor, not through RunCommand. Their enabled state
    // follows the undo stack's signals.
    m_gridEditor->undo();
}
void frmMain::mnuRedo_Click()
{
    m_gridEditor->redo();
}
void frmMain::mnuCut_Click()
{
    RunCommand({QStringLiteral("mnuCut")}, [this] { m_gridEditor->cutContents(); });
}
void frmMain::mnuCopy_Click()
{
    RunCommand({QStringLiteral("mnuCopy")}, [this] { m_gridEditor->copyContent(); });
}
void frmMain::mnuPaste_Click()
{
    RunCommand({QStringLiteral("mnuPaste")}, [this] { m_gridEditor->pasteContents(); });
}
void frmMain::mnuDeleteCell_Click()
{
    RunCommand({QStringLiteral("mnuDeleteCell")}, [this] { m_gridEditor->deleteContents(); });
}
void frmMain::mnuSelectAll_Click()
{
    RunCommand({QStringLiteral("mnuSelectAll")}, [this] { m_gridEditor->selectAll(); });
}
void frmMain::mnuBumpForward_Click()
{
    // The bump commands also go straight to the grid editor, without RunCommand.
    m_gridEditor->bumpForward();
}
void frmMain::mnuBumpBack_Click()
{
    m_gridEditor->bumpBack();
}
void frmMain::mnuTeacher_Click()
{
    // frmTeacher is built without any link to this window.
    ShowDialog(QStringLiteral("frmTeacher"), [] { return new frmTeacher; });
}
void frmMain::mnuClasses_Click()
{
    ShowDialog(QStringLiteral("frmClasses"), [this] { return new frmClasses(*this); });
}
void frmMain::mnuContents_Click()
{
    // One help window: asking again brings it back to the front with the file read afresh.
    if (!m_help) {
        m_help = new platform::HelpWindow;
        m_help->setAttribute(Qt::WA_DeleteOnClose);
        // The first time, the help window is placed 40 pixels right of and below this window's
        // top-left corner.
        m_help->move(geometry().topLeft() + QPoint(40, 40));
    }
    // If the help file cannot be opened, the window closes instead of showing.
    if (!m_help->Open(platform::ProgramPath(QStringLiteral("PlandeckHelp.hlp")))) {
        m_help->close();
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void frmMain::mnuAbout_Click()
{
    ShowDialog(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}
void frmMain::cmdSubmit_Click()
{
    // SubmitLessonPlan is given the whole window, and cmdSubmit stays off until it returns.
    RunCommand({QStringLiteral("cmdSubmit")}, [this] { SubmitLessonPlan(*this); });
}

