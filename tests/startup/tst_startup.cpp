#include "TestEnvironment.h"
#include "app/FirstStart.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace platform;

namespace {

constexpr int kStartMilliseconds = 60000;

QString ProgramFile()
{
    return TestEnvironment::builtProgramFolder() + QStringLiteral("/plandeck");
}

// The built program, started on a program folder with the test's registry.
std::unique_ptr<QProcess> StartPlandeck(const QString& folder)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLANDECK_FOLDER"), folder);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(ProgramFile(), {});
    return process;
}

// True once a Plandeck listens for later starts on the folder.
bool Listening(const QString& folder)
{
    QLocalSocket probe;
    probe.connectToServer(SingleInstance::serverName(folder));
    return probe.waitForConnected(100);
}

// Ends a program the test started.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStartBringsTheRunningWindowForward()
    {
        TestEnvironment env;
        SingleInstance running(ProgramFolder());
        QVERIFY(running.claim());
        QWidget window;
        window.showMinimized();
        int requests = 0;
        connect(&running, &SingleInstance::activationRequested, &window, [&] {
            ++requests;
            BringToFront(window);
        });

        const auto second = StartPlandeck(env.folder());
        QVERIFY(second->waitForFinished(kStartMilliseconds));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE(requests, 1);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void theSameFolderSpeltAnotherWayIsTheSameProgram()
    {
        TestEnvironment env;
        QCOMPARE(SingleInstance::serverName(env.folder() + QStringLiteral("/./")),
                 SingleInstance::serverName(env.folder()));
        TestEnvironment other;
        QVERIFY(SingleInstance::serverName(other.folder()) != SingleInstance::serverName(env.folder()));
    }

    void realProgramsRunOncePerFolder()
    {
        TestEnvironment env;
        TestEnvironment otherFolder;
        const auto first = StartPlandeck(env.folder());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(env.folder()), kStartMilliseconds);

        // The same folder again: the new process hands over and ends; the first runs on.
        const auto second = StartPlandeck(env.folder());
        QVERIFY(second->waitForFinished(kStartMilliseconds));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        // Another program folder is another Plandeck.
        const auto third = StartPlandeck(otherFolder.folder());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(otherFolder.folder()), kStartMilliseconds);
        QCOMPARE(third->state(), QProcess::Running);
        QCOMPARE(first->state(), QProcess::Running);

        Stop(*first);
        Stop(*third);
        // Once the first has gone, the folder is free for a new start.
        QVERIFY(!Listening(env.folder()));
    }

    // The registry file cannot be written: the first start names it, instead of every save later
    // saying that the spreadsheet component is not installed.
    void unwritableRegistryIsNamed()
    {
        TestEnvironment env;
        QFile plain(env.path(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString registry = env.path(QStringLiteral("plain.txt/registry.ini"));
        qputenv("PLANDECK_REGISTRY", registry.toLocal8Bit());

        const QString failure = RegisterShippedComponents();
        QVERIFY2(
            failure.startsWith(
                QStringLiteral("The registry file %1 could not be written: Not a directory").arg(registry)),
            qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("spreadsheet component is not installed")),
                 qPrintable(failure));

        qputenv("PLANDECK_REGISTRY", env.registryPath().toLocal8Bit());
        QCOMPARE(RegisterShippedComponents(), QString());
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString()),
                 QStringLiteral("Excel.Sheet.8"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
