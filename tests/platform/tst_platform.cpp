/*
 * Tests the platform helpers: the program folder and case-insensitive lookup in it, FileExists,
 * registry strings and their length limit, the message-box sink, twip conversion, BusyCursor, and
 * message boxes raised from another thread. Each registry or message test starts from a fresh
 * TestEnvironment, whose folder ProgramFolder reports and whose messages() records boxes and
 * supplies scripted answers.
 */
#include "TestEnvironment.h"
#include "platform/BusyCursor.h"
#include "platform/FileExists.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <memory>

using namespace platform;

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void programFolderFollowsOverride()
    {
        TestEnvironment env;
        // ProgramFolder is the cleaned environment folder, and ProgramPath joins a name to it with
        // '/'.
        QCOMPARE(ProgramFolder(), QDir::cleanPath(env.folder()));
        QCOMPARE(ProgramPath(QStringLiteral("Lessons.xls")), env.folder() + QStringLiteral("/Lessons.xls"));
    }

    // With no matching file, resolving returns the requested spelling under the folder. Once
    // Lessons.xls exists, the lower-case request resolves to the on-disk name.
    void resolveFindsFileWhateverItsCase()
    {
        TestEnvironment env;
        QCOMPARE(ResolveInProgramFolder(QStringLiteral("lessons.xls")), env.path(QStringLiteral("lessons.xls")));
        QFile file(env.path(QStringLiteral("Lessons.xls")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(ResolveInProgramFolder(QStringLiteral("lessons.xls")), env.path(QStringLiteral("Lessons.xls")));
    }

    // Empty paths, missing paths and directories are all false; only an existing regular file is
    // true.
    void fileExistsOnlyForRegularFiles()
    {
        TestEnvironment env;
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(env.path(QStringLiteral("missing.txt"))));
        QVERIFY(!FileExists(env.folder()));
        QFile file(env.path(QStringLiteral("present.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(FileExists(env.path(QStringLiteral("present.txt"))));
    }

    // Values up to 254 characters round-trip, while 255 comes back empty without any message. An
    // empty result also makes RegClassValueExists report the value absent.
    void regGetString_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Excel.Sheet.8") << QStringLiteral("Excel.Sheet.8");
        QTest::newRow("one character") << QStringLiteral("x") << QStringLiteral("x");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("254 characters fit") << QString(254, u'a') << QString(254, u'a');
        QTest::newRow("255 characters overflow") << QString(255, u'a') << QString();
    }

    void regGetString()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TestEnvironment env;
        QVERIFY(RegSetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString(), stored));
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString()), expected);
        QCOMPARE(RegClassValueExists(QStringLiteral("Excel.Sheet\\CurVer"), QString()), !expected.isEmpty());
        QVERIFY(env.messages().records().isEmpty());
    }

    void missingKeyGivesEmptySilently()
    {
        TestEnvironment env;
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Word.Document\\CurVer"), QString()), QString());
        QVERIFY(!RegClassValueExists(QStringLiteral("Word.Document\\CurVer"), QString()));
        QVERIFY(env.messages().records().isEmpty());
    }

    // A store ending in an unterminated section still yields the value. The read raises exactly
    // one critical box, titled Plandeck, naming the key.
    void damagedStoreReportsCloseFailureButReturnsValue()
    {
        TestEnvironment env;
        QFile file(env.registryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[HKEY_CLASSES_ROOT]\nExcel.Sheet/CurVer/@=Excel.Sheet.8\n[broken\n");
        file.close();
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString()),
                 QStringLiteral("Excel.Sheet.8"));
        QCOMPARE(env.messages().records().size(), 1);
        QCOMPARE(env.messages().records()[0].text, QStringLiteral("RegCloseKey Failed: Excel.Sheet\\CurVer"));
        QCOMPARE(env.messages().records()[0].style, int(vbCritical));
        QCOMPARE(env.messages().records()[0].title, QStringLiteral("Plandeck"));
    }

    void regValueExists()
    {
        TestEnvironment env;
        const QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer\\Version");
        QVERIFY(!RegValueExists(path));
        QVERIFY(RegSetString(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer"),
                             QStringLiteral("Version"), QStringLiteral("6.0")));
        QVERIFY(RegValueExists(path));
        // The full root name and the HKLM short form both resolve, an unknown root is never found,
        // and deleting the key removes the value under it.
        QVERIFY(RegValueExists(QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Version")));
        QVERIFY(!RegValueExists(QStringLiteral("HKEY_NOWHERE\\SOFTWARE\\Microsoft\\Internet Explorer\\Version")));
        QVERIFY(RegDeleteKey(RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer")));
        QVERIFY(!RegValueExists(path));
    }

    // The script answers only the first box with No. Once it is used up, later boxes get Yes and
    // OK respectively, and every box is still recorded.
    void sinkRecordsAndAnswersFromScript()
    {
        TestEnvironment env;
        env.messages().script({vbNo});
        QCOMPARE(MsgBox(QStringLiteral("Save?"), vbYesNoCancel | vbQuestion), int(vbNo));
        QCOMPARE(MsgBox(QStringLiteral("Again?"), vbYesNo, QStringLiteral("Title")), int(vbYes));
        QCOMPARE(MsgBox(QStringLiteral("Done")), int(vbOK));
        QCOMPARE(env.messages().records().size(), 3);
        QCOMPARE(env.messages().records()[0].style, int(vbYesNoCancel | vbQuestion));
        QCOMPARE(env.messages().records()[1].title, QStringLiteral("Title"));
    }

    void twipsFollowTheDeviceResolution()
    {
        QWidget widget;
        const int dpiX = widget.logicalDpiX();
        const int dpiY = widget.logicalDpiY();
        // 1440 twips make one inch. For example, at 96 dpi 1440 twips are 96 pixels and 720 twips
        // are 48.
        QCOMPARE(TwipsToPixelsX(widget, 1440), dpiX);
        QCOMPARE(TwipsToPixelsY(widget, 720), qRound(dpiY / 2.0));
        QCOMPARE(PixelsToTwipsX(widget, dpiX), 1440.0);
        QCOMPARE(TwipsRectToPixels(widget, 1440, 720, 2880, 1440),
                 QRect(dpiX, qRound(dpiY / 2.0), 2 * dpiX, dpiY));
    }

    // Leaving the scope by an exception still ends the busy state and removes the wait cursor.
    void busyCursorComesBackOnEveryExit()
    {
        try {
            BusyCursor busy;
            QVERIFY(BusyCursor::isActive());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            throw 1;
        } catch (int) {
        }
        QVERIFY(!BusyCursor::isActive());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void messageBoxWaitsWithTheNormalPointer()
    {
        TestEnvironment env;
        Qt::CursorShape shapeWhileShown = Qt::BlankCursor;
        // Captures the pointer shape at the moment the box is up.
        env.messages().whileShown([&] { shapeWhileShown = QApplication::overrideCursor()->shape(); });
        {
            BusyCursor busy;
            MsgBox(QStringLiteral("Your lesson has been saved"), vbInformation);
            // While the box is up, the pointer is the arrow and the record is marked without
            // hourglass; answering brings the wait cursor back.
            QCOMPARE(shapeWhileShown, Qt::ArrowCursor);
            QVERIFY(!env.messages().records().constLast().hourglass);
            // The operation's hourglass is back once the box is answered.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Without an hourglass nothing is pushed.
        env.messages().whileShown({});
        MsgBox(QStringLiteral("Plain"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void messageBoxFromAWorkerIsAskedOnTheUserInterfaceThread()
    {
        TestEnvironment env;
        env.messages().script({vbNo});
        QThread* askedOn = nullptr;
        env.messages().whileShown([&] { askedOn = QThread::currentThread(); });
        int answer = 0;
        // The worker raises its own busy cursor and asks a question. The box must appear on the
        // test's thread, the scripted No must reach the worker, and no override cursor may be left
        // behind.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            BusyCursor notTheWorkersPointer;
            answer = MsgBox(QStringLiteral("Save?"), vbYesNo);
        }));
        worker->start();
        // QTRY keeps the main event loop running while waiting, which lets the main thread serve
        // the worker's box.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        QCOMPARE(answer, int(vbNo));
        QCOMPARE(askedOn, QThread::currentThread());
        QCOMPARE(env.messages().records().size(), 1);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
