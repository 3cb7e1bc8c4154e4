#pragma once

#include "platform/MsgBox.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh program folder and registry for one test, with the message sink installed. While it
// lives, PLANDECK_FOLDER and PLANDECK_REGISTRY point into a temporary folder; the previous values
// come back when it goes.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString folder() const;
    QString path(const QString& fileName) const;
    QString registryPath() const;

    // Copies files the build put into its program folder (template.xls, Classes.mdb, clips, ...).
    void installShipped(const QStringList& fileNames) const;
    // Copies a fixture from tests/data into the program folder under the given name.
    void installFixture(const QString& fixture, const QString& asName) const;

    platform::MsgBoxSink& messages() { return m_sink; }

    static QString builtProgramFolder();
    static QString dataPath(const QString& fixture);
    static QString supportPath(const QString& file);
    // Debian's own python3 (the one that has python3-xlrd and the test servers).
    static QString systemPython();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldFolder;
    QByteArray m_oldRegistry;
    bool m_hadFolder;
    bool m_hadRegistry;
    platform::MsgBoxSink m_sink;
};
