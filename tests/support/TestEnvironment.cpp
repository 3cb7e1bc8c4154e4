/*
 * Gives each test its own program folder and registry file inside a temporary directory, by
 * pointing PLANDECK_FOLDER and PLANDECK_REGISTRY there for the object's lifetime. The constructor
 * records the earlier values before it overwrites them, and the destructor restores them.
 * installShipped and installFixture copy files from the build's program folder or from the test
 * data into the temporary program folder, always as writable files. The static paths come from
 * macros that the build defines.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestEnvironment::TestEnvironment()
    : m_oldFolder(qgetenv("PLANDECK_FOLDER")), m_oldRegistry(qgetenv("PLANDECK_REGISTRY")),
      m_hadFolder(qEnvironmentVariableIsSet("PLANDECK_FOLDER")),
      m_hadRegistry(qEnvironmentVariableIsSet("PLANDECK_REGISTRY"))
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/program"));
    qputenv("PLANDECK_FOLDER", folder().toLocal8Bit());
    qputenv("PLANDECK_REGISTRY", registryPath().toLocal8Bit());
}

TestEnvironment::~TestEnvironment()
{
    // Restores either the saved value or the unset state, matching what the constructor found.
    if (m_hadFolder)
        qputenv("PLANDECK_FOLDER", m_oldFolder);
    else
        qunsetenv("PLANDECK_FOLDER");
    if (m_hadRegistry)
        qputenv("PLANDECK_REGISTRY", m_oldRegistry);
    else
        qunsetenv("PLANDECK_REGISTRY");
}

QString TestEnvironment::folder() const
{
    return m_dir.path() + QStringLiteral("/program");
}

QString TestEnvironment::path(const QString& fileName) const
{
    return folder() + QLatin1Char('/') + fileName;
}

QString TestEnvironment::registryPath() const
{
    return m_dir.path() + QStringLiteral("/registry.ini");
}

namespace {

// Copies a file into the program folder as a teacher's own, writable file.
void copyInto(const QString& source, const QString& target)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        qFatal("cannot copy %s", qPrintable(source));
    // The copy gets owner read and write permission whatever the source file's permissions were.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

} // namespace

void TestEnvironment::installShipped(const QStringList& fileNames) const
{
    for (const QString& name : fileNames)
        copyInto(builtProgramFolder() + QLatin1Char('/') + name, path(name));
}

void TestEnvironment::installFixture(const QString& fixture, const QString& asName) const
{
    copyInto(dataPath(fixture), path(asName));
}

QString TestEnvironment::builtProgramFolder()
{
    // These are build-time macros; QStringLiteral requires each of them to expand to a string
    // literal.
    return QStringLiteral(PLANDECK_BUILT_PROGRAM_FOLDER);
}

QString TestEnvironment::dataPath(const QString& fixture)
{
    return QStringLiteral(PLANDECK_TEST_DATA) + QLatin1Char('/') + fixture;
}

QString TestEnvironment::supportPath(const QString& file)
{
    return QStringLiteral(PLANDECK_TEST_SUPPORT) + QLatin1Char('/') + file;
}

QString TestEnvironment::systemPython()
{
    return QStringLiteral(PLANDECK_SYSTEM_PYTHON);
}
