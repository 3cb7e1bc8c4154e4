// How the program tells an installation from a self-contained program folder, and how a user's
// program folder is made from the shipped files without touching what the user already has.
#include "platform/CopyMissingFiles.h"
#include "platform/ProgramLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

// Creates missing parent folders first; any write failure aborts the whole test binary through
// qFatal.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields a marker rather than an empty array, so it does not compare equal
    // to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry under folder, relative, sorted; folders end in "/".
QStringList entries(const QString& folder)
{
    QStringList found;
    const QDir root(folder);
    // The lambda takes itself as a parameter because a generic lambda cannot refer to its own name
    // while recursing.
    const auto list = [&](const auto& self, const QString& relative) -> void {
        const QDir dir(root.filePath(relative));
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name =
                relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
            // A symlink to a folder is listed as a plain entry and not walked into, so a link
            // cannot pull in another tree.
            if (info.isDir() && !info.isSymLink()) {
                found << name + QLatin1Char('/');
                self(self, name);
            } else {
                found << name;
            }
        }
    };
    list(list, QString());
    found.sort();
    return found;
}

// The shipped files of an installation: two at the top, one in a sub-folder, one read-only.
void makeShipped(const QString& folder)
{
    writeFile(folder + QStringLiteral("/template.xls"), "template");
    writeFile(folder + QStringLiteral("/Classes.mdb"), "empty classes");
    writeFile(folder + QStringLiteral("/help/index.html"), "<p>help</p>");
    // Making template.xls read-only lets the copy test check that the copied file becomes writable
    // by its owner.
    QFile::setPermissions(folder + QStringLiteral("/template.xls"),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

class ProgramFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutFollowsTheShippedFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("installed");
        // Paths are relative to a scratch prefix; the executable is always in prefix/bin.
        QTest::newRow("installed") << QStringList{QStringLiteral("bin"), QStringLiteral("share/plandeck")}
                                   << QStringList{} << true;
        QTest::newRow("build tree") << QStringList{QStringLiteral("bin")}
                                    << QStringList{QStringLiteral("bin/template.xls"),
                                                   QStringLiteral("bin/libdatewell.so")}
                                    << false;
        QTest::newRow("share without plandeck")
            << QStringList{QStringLiteral("bin"), QStringLiteral("share/applications")} << QStringList{}
            << false;
        QTest::newRow("plandeck is a file") << QStringList{QStringLiteral("bin"), QStringLiteral("share")}
                                            << QStringList{QStringLiteral("share/plandeck")} << false;
    }

    void layoutFollowsTheShippedFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(bool, installed);
        QTemporaryDir prefix;
        for (const QString& folder : folders)
            QVERIFY(QDir(prefix.path()).mkpath(folder));
        for (const QString& file : files)
            writeFile(prefix.filePath(file), "x");

        const ProgramLayout layout = LayoutForExecutableFolder(prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(layout.installed, installed);
        if (installed) {
            QCOMPARE(layout.shippedFolder, prefix.filePath(QStringLiteral("share/plandeck")));
            // PLANDECK_TEST_LIBDIR is pasted into the literal by string concatenation, so the
            // expected library path is relative to the prefix.
            QCOMPARE(layout.controlLibrary,
                     prefix.filePath(QStringLiteral(PLANDECK_TEST_LIBDIR "/libdatewell.so.1")));
        } else {
            QVERIFY(layout.shippedFolder.isEmpty());
            QVERIFY(layout.controlLibrary.isEmpty());
        }
    }

    void copiesEverythingIntoANewFolder()
    {
        QTemporaryDir scratch;
        const QString shipped = scratch.filePath(QStringLiteral("share/plandeck"));
        // The user folder does not exist yet, so CopyMissingFiles has to create it, including its
        // parents.
        const QString user = scratch.filePath(QStringLiteral("home/.local/share/Plandeck"));
        makeShipped(shipped);

        QStringList copied;
        QString error;
        QVERIFY2(CopyMissingFiles(shipped, user, &copied, &error), qPrintable(error));
        const QStringList all = {QStringLiteral("Classes.mdb"), QStringLiteral("help/index.html"),
                                 QStringLiteral("template.xls")};
        // copied holds only files, as relative paths in sorted order; the folder help does not
        // appear in it, although the listing below shows it.
        QCOMPARE(copied, all);
        // No file written aside is left behind.
        QCOMPARE(entries(user),
                 (QStringList{QStringLiteral("Classes.mdb"), QStringLiteral("help/"),
                              QStringLiteral("help/index.html"), QStringLiteral("template.xls")}));
        for (const QString& name : all)
            QCOMPARE(readFile(user + QLatin1Char('/') + name), readFile(shipped + QLatin1Char('/') + name));
        // A read-only shipped file becomes the user's to change.
        QVERIFY(QFileInfo(user + QStringLiteral("/template.xls")).permissions() & QFile::WriteOwner);
    }

    void keepsWhatTheUserHas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("own file") << "file";
        QTest::newRow("folder of that name") << "folder";
        QTest::newRow("dangling link") << "link";
    }

    void keepsWhatTheUserHas()
    {
        QFETCH(QString, kind);
        QTemporaryDir scratch;
        const QString shipped = scratch.filePath(QStringLiteral("shipped"));
        const QString user = scratch.filePath(QStringLiteral("user"));
        makeShipped(shipped);
        // Classes.mdb is taken in the user folder by an own file, a folder or a link to nothing,
        // depending on the row. None of these may be replaced, and none counts as copied.
        const QString own = user + QStringLiteral("/Classes.mdb");
        if (kind == QLatin1String("file"))
            writeFile(own, "the teacher's classes");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(own));
        else
            QVERIFY(QDir().mkpath(user) && QFile::link(scratch.filePath(QStringLiteral("gone")), own));
        // A user file that has no shipped counterpart must survive untouched.
        writeFile(user + QStringLiteral("/Lessons.xls"), "the teacher's weeks");

        QStringList copied;
        QString error;
        QVERIFY2(CopyMissingFiles(shipped, user, &copied, &error), qPrintable(error));
        QCOMPARE(copied, (QStringList{QStringLiteral("help/index.html"), QStringLiteral("template.xls")}));
        QCOMPARE(readFile(user + QStringLiteral("/Lessons.xls")), QByteArray("the teacher's weeks"));
        if (kind == QLatin1String("file"))
            QCOMPARE(readFile(own), QByteArray("the teacher's classes"));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo(own).isDir());
        else
            QCOMPARE(QFileInfo(own).symLinkTarget(), scratch.filePath(QStringLiteral("gone")));

        // A second start copies nothing.
        copied.clear();
        QVERIFY(CopyMissingFiles(shipped, user, &copied, &error));
        // An unchanged second run copies nothing, which makes the copy safe to repeat on every
        // start.
        QVERIFY(copied.isEmpty());
    }

    void failuresSayWhatAndKeepWhatWasCopied_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("errorPart");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("no shipped folder") << "no source"
                                           << "does not exist" << QStringList{};
        QTest::newRow("user folder is a file") << "target file"
                                               << "cannot be made" << QStringList{};
        QTest::newRow("sub-folder is a file") << "subfolder file"
                                              << "help" << QStringList{QStringLiteral("Classes.mdb")};
    }

    void failuresSayWhatAndKeepWhatWasCopied()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, errorPart);
        QFETCH(QStringList, copied);
        QTemporaryDir scratch;
        const QString shipped = scratch.filePath(QStringLiteral("shipped"));
        const QString user = scratch.filePath(QStringLiteral("user"));
        if (obstacle != QLatin1String("no source"))
            makeShipped(shipped);
        if (obstacle == QLatin1String("target file"))
            writeFile(user, "not a folder");
        if (obstacle == QLatin1String("subfolder file"))
            writeFile(user + QStringLiteral("/help"), "not a folder");

        QStringList done;
        QString error;
        // The error text must name the obstacle; the data rows supply the part it must contain.
        QVERIFY(!CopyMissingFiles(shipped, user, &done, &error));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(done, copied);
        for (const QString& name : copied)
            QCOMPARE(readFile(user + QLatin1Char('/') + name), readFile(shipped + QLatin1Char('/') + name));
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
