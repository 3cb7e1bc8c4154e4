// The document component on its own: names it saves under, documents opened from files, the
// errors of its object model, attaching to a running instance and handing documents to the desktop.
#include "export/doc/DocComponent.h"
#include "platform/ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

namespace {

// The error number a call raises, or 0 when it raises none.
int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const doc::Error& error) {
        return error.number();
    }
    return 0;
}

} // namespace

class DocComponentTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so a handler that captures a finished test's local list is never left
    // installed.
    void cleanup() { platform::SetShellOpenHandler({}); }

    void savesUnderADocName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        // A name without an extension gets .doc appended.
        QTest::newRow("no extension") << "week"
                                      << "week.doc";
        QTest::newRow(".doc") << "week.doc"
                              << "week.doc";
        // An existing .doc extension is kept in whatever case it was given.
        QTest::newRow(".DOC") << "week.DOC"
                              << "week.DOC";
        // A week name with dots still gets the name its readers look for.
        QTest::newRow("dotted week name") << "~9.10.2001"
                                          << "~9.10.2001.doc";
    }

    void savesUnderADocName()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const auto word = doc::Application::Create();
        doc::Document& document = word->Documents().Add();
        word->Selection().TypeText(QStringLiteral("Hello"));
        document.SaveAs(dir.filePath(given));
        // Hidden files are listed too, so the comparison proves the one document is the only file
        // written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        // FullName reports the path actually written, including any added extension.
        QCOMPARE(document.FullName(), dir.filePath(written));
        word->Quit();
    }

    // A document opened from a file is shown and saved as it is, byte for byte, and refuses changes
    // this component could not carry into the file.
    void openedDocument()
    {
        QTemporaryDir dir;
        const auto word = doc::Application::Create();
        word->Documents().Add();
        word->Selection().TypeText(QStringLiteral("Week"));
        word->ActiveDocument().PageSetup().setOrientation(doc::kOrientLandscape);
        word->ActiveDocument().SaveAs(dir.filePath(QStringLiteral("a.doc")));

        doc::Document& opened = word->Documents().Open(dir.filePath(QStringLiteral("a.doc")));
        QCOMPARE(&word->ActiveDocument(), &opened);
        QCOMPARE(opened.PageSetup().Orientation(), int(doc::kOrientLandscape));
        // 792 points is 11 inches at 72 points per inch, which is the long side of the page now
        // that it lies landscape.
        QCOMPARE(opened.PageSetup().PageWidth(), 792.0);
        QCOMPARE(opened.PageSetup().LeftMargin(), 90.0);
        // Setting the orientation the file already has is accepted, because it changes nothing;
        // turning the page to portrait is refused.
        QCOMPARE(ErrorOf([&] { opened.PageSetup().setOrientation(doc::kOrientLandscape); }), 0);
        QCOMPARE(ErrorOf([&] { opened.PageSetup().setOrientation(doc::kOrientPortrait); }),
                 int(doc::kErrNotAvailable));
        QCOMPARE(ErrorOf([&] { word->Selection().TypeText(QStringLiteral("more")); }),
                 int(doc::kErrNotAvailable));
        QCOMPARE(ErrorOf([&] { opened.Tables().Add(word->Selection().Range(), 1, 1); }),
                 int(doc::kErrNotAvailable));

        // Saving under a new name must copy the opened file unchanged, and the byte comparison
        // below checks exactly that.
        opened.SaveAs(dir.filePath(QStringLiteral("b.doc")));
        QFile a(dir.filePath(QStringLiteral("a.doc"))), b(dir.filePath(QStringLiteral("b.doc")));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        word->Quit();
    }

    void errors_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("number");
        QTest::newRow("open a missing file") << "missing" << int(doc::kErrFileNotFound);
        QTest::newRow("open a file that is not a document") << "plain" << int(doc::kErrCannotOpen);
        QTest::newRow("no document open") << "nodocument" << int(doc::kErrNoDocument);
        QTest::newRow("table of no rows") << "norows" << int(doc::kErrBadArgument);
        QTest::newRow("table of 64 columns") << "columns" << int(doc::kErrBadArgument);
        QTest::newRow("cell outside the table") << "cell" << int(doc::kErrNoMember);
        QTest::newRow("cell width 0") << "width" << int(doc::kErrBadArgument);
        QTest::newRow("border -7") << "border" << int(doc::kErrNoMember);
        QTest::newRow("line width 5") << "linewidth" << int(doc::kErrBadArgument);
        QTest::newRow("font size 0") << "fontsize" << int(doc::kErrBadArgument);
        QTest::newRow("range of another document") << "range" << int(doc::kErrBadArgument);
    }

    void errors()
    {
        QFETCH(QString, call);
        QFETCH(int, number);
        QTemporaryDir dir;
        // The file has a document's extension but plain text inside, so opening it must fail with
        // kErrCannotOpen rather than kErrFileNotFound.
        QFile plain(dir.filePath(QStringLiteral("plain.doc")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("just text");
        plain.close();

        const auto word = doc::Application::Create();
        // The keys match the data column "call". An unknown key would make at() throw
        // std::out_of_range, which ErrorOf does not catch.
        const std::map<QString, std::function<void()>> calls = {
            {QStringLiteral("missing"),
             [&] { word->Documents().Open(dir.filePath(QStringLiteral("none.doc"))); }},
            {QStringLiteral("plain"), [&] { word->Documents().Open(plain.fileName()); }},
            {QStringLiteral("nodocument"), [&] { word->Selection(); }},
            {QStringLiteral("norows"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 d.Tables().Add(word->Selection().Range(), 0, 3);
             }},
            {QStringLiteral("columns"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 // 64 columns is beyond what a table accepts, while 2 by 3 tables succeed in the
                 // rows below.
                 d.Tables().Add(word->Selection().Range(), 2, 64);
             }},
            {QStringLiteral("cell"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 // On a table of 2 rows, row 3 is outside it, which gives kErrNoMember rather than
                 // kErrBadArgument.
                 d.Tables().Add(word->Selection().Range(), 2, 3).Cell(3, 1);
             }},
            {QStringLiteral("width"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 d.Tables().Add(word->Selection().Range(), 2, 3).Cell(1, 1).setWidth(0);
             }},
            {QStringLiteral("border"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 // -7 names no border, so it is reported as a missing member.
                 d.Tables().Add(word->Selection().Range(), 2, 3).Borders(-7);
             }},
            {QStringLiteral("linewidth"),
             [&] {
                 doc::Document& d = word->Documents().Add();
                 d.Tables().Add(word->Selection().Range(), 2, 3).Borders(doc::kBorderTop).setLineWidth(5);
             }},
            {QStringLiteral("fontsize"),
             [&] {
                 word->Documents().Add();
                 word->Selection().Font().setSize(0);
             }},
            {QStringLiteral("range"),
             [&] {
                 word->Documents().Add();
                 const doc::TextRange first = word->Selection().Range();
                 // The range belongs to the first document, but the table is added to the second,
                 // newly active one.
                 word->Documents().Add().Tables().Add(first, 1, 1);
             }},
        };
        QCOMPARE(ErrorOf(calls.at(call)), number);
        word->Quit();
    }

    // The build attaches to the most recent instance that still runs.
    void attachToARunningInstance()
    {
        // With no instance created yet, there is nothing to attach to.
        QCOMPARE(ErrorOf([] { doc::Application::GetObject(); }), int(doc::kErrCannotCreate));
        const auto first = doc::Application::Create();
        const auto second = doc::Application::Create();
        // The instance created last is the one returned.
        QCOMPARE(doc::Application::GetObject(), second);
        second->Quit();
        // Once the newest instance quits, the earlier one that is still running is returned again.
        QCOMPARE(doc::Application::GetObject(), first);
        first->Quit();
        QCOMPARE(ErrorOf([] { doc::Application::GetObject(); }), int(doc::kErrCannotCreate));
    }

    // Making an instance visible hands its saved documents, and those it opens later, to the
    // desktop's word processor; a new document without a file has nothing to hand over.
    void visibleInstanceHandsDocumentsToTheDesktop()
    {
        QTemporaryDir dir;
        QStringList opened;
        // The handler records each path handed over and reports success.
        platform::SetShellOpenHandler([&](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        const auto word = doc::Application::Create();
        // The name "saved" is written as saved.doc, and that path is the one expected below.
        word->Documents().Add().SaveAs(dir.filePath(QStringLiteral("saved")));
        word->Documents().Add();
        // Nothing is handed over while the instance is not visible.
        QVERIFY(opened.isEmpty());
        word->setVisible(true);
        QCOMPARE(opened, QStringList{dir.filePath(QStringLiteral("saved.doc"))});
        word->Documents().Open(dir.filePath(QStringLiteral("saved.doc")));
        // Opening a file while visible hands it over straight away, so the list now holds two
        // entries, even though the path is the same.
        QCOMPARE(opened.size(), 2);

        // A handler that reports failure makes Open raise kErrCommandFailed.
        platform::SetShellOpenHandler([](const QUrl&) { return false; });
        QCOMPARE(ErrorOf([&] { word->Documents().Open(dir.filePath(QStringLiteral("saved.doc"))); }),
                 int(doc::kErrCommandFailed));
        word->Quit();
    }
};

// The test runs without a GUI application, and the moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(DocComponentTest)
#include "tst_doccomponent.moc"
