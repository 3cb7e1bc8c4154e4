#pragma once

// A temporary program folder and registry for one benchmark: while it lives, PLANDECK_FOLDER and
// PLANDECK_REGISTRY point into it. The benchmark's target defines PLANDECK_BUILT_PROGRAM_FOLDER
// and depends on the targets that build the shipped files it copies.

#include "platform/Registry.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class BenchProgramFolder
{
public:
    // Copies the named files the build put into its program folder, writable, into this folder.
    explicit BenchProgramFolder(const QStringList& shippedFiles)
    {
        qputenv("PLANDECK_FOLDER", m_dir.path().toLocal8Bit());
        qputenv("PLANDECK_REGISTRY", (m_dir.path() + QStringLiteral("/registry.ini")).toLocal8Bit());
        for (const QString& name : shippedFiles) {
            QFile::copy(QStringLiteral(PLANDECK_BUILT_PROGRAM_FOLDER "/") + name, m_dir.filePath(name));
            QFile::setPermissions(m_dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // Registers a component the way its installer does: the program only checks that the
    // component's CurVer key has a value.
    void registerComponent(const QString& progId, const QString& currentVersion) const
    {
        platform::RegSetString(platform::RegRoot::ClassesRoot, progId + QStringLiteral("\\CurVer"), QString(),
                               currentVersion);
    }

    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
