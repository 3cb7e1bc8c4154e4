/*
 * Checks the three progress windows (splash, build and copying) as real shown widgets. Each table
 * row supplies a factory for one window type together with its expected object name, AVI clip,
 * caption and twip geometry. The data-driven tests build a fresh window per row inside a
 * TestEnvironment, and the shipped files installed there decide whether the clip can open.
 * Geometry is compared in pixels after converting twips with the window's own logical DPI. A last
 * test clicks frmMain's Excel command with a shell-open hook that inspects the top-level windows
 * at the moment the workbook is handed off, then checks that no frmBuild is left afterwards.
 */
#include "TestEnvironment.h"
#include "app/FirstStart.h"
#include "app/FlexFunctions.h"
#include "app/ProgressWindow.h"
#include "app/frmMain.h"
#include "platform/AnimationControl.h"
#include "platform/ShellOpen.h"
#include "storage/ExcelFunctions.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <sqlite3.h>
#include <memory>

namespace {

using Factory = std::function<std::unique_ptr<ProgressWindow>()>;

// Wraps a concrete window type into the Factory type, so that the rows of one data table can hold
// different ProgressWindow subclasses. Each call of the returned function builds a new window.
template<typename Window>
Factory factory()
{
    return [] { return std::make_unique<Window>(); };
}

// Converts twips to pixels on each axis at 1440 twips per inch and the widget's logical DPI,
// rounding to the nearest pixel. For example, 240 twips at 96 DPI gives 240 * 96 / 1440 = 16
// pixels.
QPoint pixels(const QWidget& widget, QPoint twips)
{
    return QPoint(qRound(twips.x() * widget.logicalDpiX() / 1440.0), qRound(twips.y() * widget.logicalDpiY() / 1440.0));
}

// Same conversion for sizes. At 96 DPI a 4575 x 1515 twip client becomes 305 x 101 pixels.
QSize pixels(const QWidget& widget, QSize twips)
{
    return QSize(qRound(twips.width() * widget.logicalDpiX() / 1440.0),
                 qRound(twips.height() * widget.logicalDpiY() / 1440.0));
}

// New weeks get a column per shown class; the shipped database shows none.
void showOneClass(const QString& database)
{
    sqlite3* db = nullptr;
    // Opens read-write without the create flag, so a missing settings database fails this
    // comparison instead of producing an empty file.
    QCOMPARE(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The update's result is kept and compared only after sqlite3_close, so the handle is closed
    // whether or not the statement succeeded.
    const int rc = sqlite3_exec(
        db, "UPDATE Classes SET class_name = 'Math', class_time = '8:00', class_show = 1 WHERE rowid = 1", nullptr,
        nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

} // namespace

// Registers Factory with the meta-type system so that QTest::addColumn and QFETCH can carry it as
// row data.
Q_DECLARE_METATYPE(Factory)

class ProgressTest : public QObject
{
    Q_OBJECT

private:
    // Shared data table for the two per-window tests. It is a private function outside the slots
    // section, so QTest does not run it as a test of its own.
    void windows()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QPoint>("animation");
        QTest::addColumn<QPoint>("label");
        // Client size, animation origin and label origin are in twips. The label size (2655 x 375)
        // and the animation size (4095 x 735) are the same for every window, so the test body
        // supplies them.
        QTest::newRow("frmSplash") << factory<frmSplash>() << QStringLiteral("frmSplash") << QStringLiteral("mail.avi")
                                   << QStringLiteral("File is being sent, please be patient!") << QSize(4575, 1515)
                                   << QPoint(240, 120) << QPoint(1080, 1200);
        QTest::newRow("frmBuild") << factory<frmBuild>() << QStringLiteral("frmBuild") << QStringLiteral("build.avi")
                                  << QStringLiteral("Your file is being built, please be patient!") << QSize(5415, 1755)
                                  << QPoint(600, 240) << QPoint(1320, 1440);
        QTest::newRow("frmCopying") << factory<frmCopying>() << QStringLiteral("frmCopying")
                                    << QStringLiteral("copy.avi") << QStringLiteral("File is being copied, please be patient!")
                                    << QSize(4695, 1515) << QPoint(240, 120) << QPoint(1080, 1200);
    }

private slots:
    void showsItsCaptionAndPlaysItsClip_data() { windows(); }

    void showsItsCaptionAndPlaysItsClip()
    {
        QFETCH(Factory, make);
        QFETCH(QString, name);
        QFETCH(QString, clip);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        QFETCH(QPoint, animation);
        QFETCH(QPoint, label);
        // The environment is created before the window is made, and installShipped puts only this
        // row's clip into it.
        TestEnvironment env;
        env.installShipped({clip});
        const std::unique_ptr<ProgressWindow> window = make();
        window->show();
        // Waits for exposure, so geometry, visibility and playback are checked on a window that is
        // actually on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QCOMPARE(window->objectName(), name);
        QCOMPARE(window->windowTitle(), QString());
        QCOMPARE(window->size(), pixels(*window, client));
        QCOMPARE(window->Label1->text(), caption);
        QVERIFY(window->Label1->isVisible());
        QCOMPARE(window->Label1->geometry(), QRect(pixels(*window, label), pixels(*window, QSize(2655, 375))));
        QCOMPARE(window->Label1->font().family(), QStringLiteral("Arial Narrow"));
        QCOMPARE(window->Animation1->geometry(), QRect(pixels(*window, animation), pixels(*window, QSize(4095, 735))));
        QVERIFY(!window->accessibleName().isEmpty());

        // LastError is used as the failure text, so a clip that fails to open reports why.
        QVERIFY2(window->Animation1->IsOpen(), qPrintable(window->Animation1->LastError()));
        QVERIFY(window->Animation1->AutoPlay());
        QVERIFY(window->Animation1->IsPlaying());
        // Waits up to 20 s for at least three frames to advance. This proves that playback
        // progresses over time, not only that the playing flag is set.
        QTRY_VERIFY_WITH_TIMEOUT(window->Animation1->FramesAdvanced() >= 3, 20000);
        // The frame on show is drawn in the animation area.
        const QImage shown = window->Animation1->grab().toImage();
        const QImage frame = window->Animation1->CurrentImage();
        QVERIFY(!frame.isNull());
        QVERIFY(frame.width() <= shown.width() && frame.height() <= shown.height());
    }

    void showsWithoutItsClip_data() { windows(); }

    void showsWithoutItsClip()
    {
        QFETCH(Factory, make);
        QFETCH(QString, clip);
        QFETCH(QString, caption);
        TestEnvironment env;
        // Another window's clip is there; this one's is not.
        env.installShipped({clip == QStringLiteral("copy.avi") ? QStringLiteral("mail.avi") : QStringLiteral("copy.avi")});
        // Confirms this premise before the window is made.
        QVERIFY(!QFile::exists(env.path(clip)));
        const std::unique_ptr<ProgressWindow> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->isVisible());
        QCOMPARE(window->Label1->text(), caption);
        QVERIFY(!window->Animation1->IsOpen());
        QVERIFY(!window->Animation1->IsPlaying());
        // The error text must name the missing clip file.
        QVERIFY(window->Animation1->LastError().contains(clip));
        // The animation area stays empty: it draws nothing over the window's background.
        const QImage area = window->Animation1->grab().toImage();
        // The top-left pixel is taken as the background. Every fourth pixel in both directions
        // must match it, which samples about one pixel in sixteen.
        const QRgb background = area.pixel(0, 0);
        for (int y = 0; y < area.height(); y += 4) {
            for (int x = 0; x < area.width(); x += 4)
                QCOMPARE(area.pixel(x, y), background);
        }
        // Closing must hide the window even though it never played.
        window->close();
        QVERIFY(!window->isVisible());
    }

    void showsWithADamagedClip()
    {
        TestEnvironment env;
        // No clip is installed. A file named build.avi is written to the program folder, so
        // frmBuild meets a clip that exists but cannot be read as a whole.
        QFile damaged(env.path(QStringLiteral("build.avi")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A RIFF header that announces more than the file holds.
        damaged.write(QByteArray("RIFF\x40\x00\x00\x00AVI LIST", 16));
        damaged.close();
        frmBuild window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window must still show its caption, stay unopened and report a non-empty error.
        QVERIFY(!window.Animation1->IsOpen());
        QVERIFY(!window.Animation1->LastError().isEmpty());
        QCOMPARE(window.Label1->text(), QStringLiteral("Your file is being built, please be patient!"));
    }

    void viewExcelShowsTheBuildWindowForItsDuration_data()
    {
        // The same Excel path runs once with build.avi installed and once without it.
        QTest::addColumn<bool>("withClip");
        QTest::newRow("clip present") << true;
        QTest::newRow("clip deleted") << false;
    }

    void viewExcelShowsTheBuildWindowForItsDuration()
    {
        QFETCH(bool, withClip);
        TestEnvironment env;
        // template.xls and Classes.mdb are needed in both rows; build.avi only decides whether the
        // build window can animate.
        env.installShipped({QStringLiteral("template.xls"), QStringLiteral("Classes.mdb")});
        if (withClip)
            env.installShipped({QStringLiteral("build.avi")});
        RegisterShippedComponents();
        showOneClass(env.path(QStringLiteral("Classes.mdb")));
        // showOneClass reports a failure through QCOMPARE, which returns only from that helper.
        // This check stops the test here instead.
        if (QTest::currentTestFailed())
            return;
        // Creates the week's sheet before the main window opens it in its grid.
        ExcelFunctions::AddWeek(QStringLiteral("lessons.xls"), QStringLiteral("9-17-2001"));
        frmMain window;
        window.show();
        QVERIFY(FlexFunctions::OpenFlex(window.WeekView(), QStringLiteral("9-17-2001"), QStringLiteral("lessons.xls"),
                                        false));
        QVERIFY(window.CommandEnabled(QStringLiteral("cmdExcel")));

        // The moment the workbook is handed to the desktop, the build window is on screen.
        QList<QUrl> opened;
        // -1 means the handler never ran. The handler resets it to 0 and counts the visible
        // frmBuild windows at the moment of the call.
        int buildWindowsShown = -1;
        bool animated = false;
        QString caption;
        // Replaces the desktop open: it records the URL, inspects the top-level windows at that
        // instant, and returns true so the caller sees success.
        platform::SetShellOpenHandler([&](const QUrl& url) {
            opened << url;
            buildWindowsShown = 0;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* build = qobject_cast<frmBuild*>(top); build && build->isVisible()) {
                    ++buildWindowsShown;
                    animated = build->Animation1->IsPlaying();
                    caption = build->Label1->text();
                }
            }
            return true;
        });
        window.cmdExcel->click();
        // Clearing the handler right after the click keeps it from outliving the local variables
        // it captures by reference.
        platform::SetShellOpenHandler({});

        QCOMPARE(opened.size(), 1);
        // The URL handed to the shell ends in Lessons.xls with a capital L, even though the
        // operations are called with lessons.xls.
        QVERIFY(opened.at(0).toLocalFile().endsWith(QStringLiteral("Lessons.xls")));
        QCOMPARE(buildWindowsShown, 1);
        // The build window is playing exactly when its clip was installed.
        QCOMPARE(animated, withClip);
        QCOMPARE(caption, QStringLiteral("Your file is being built, please be patient!"));
        // And it is gone afterwards.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmBuild*>(top));
    }
};

// Generates main() with the application object the widget tests need.
QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
