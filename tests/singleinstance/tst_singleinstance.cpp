/*
 * Checks that Plandeck runs once per program folder. Each test uses its own TestEnvironment. A
 * SingleInstance in the test, or a first child process, claims a folder's server name. Then the
 * built program is started as a child with PLANDECK_FOLDER set, and the test watches whether the
 * child hands over and exits or keeps running and listens. Listening probes the local server name
 * that SingleInstance::serverName derives from a folder, and Stop ends the children so a folder is
 * released for the last check.
 */
#include "TestEnvironment.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace platform;

namespace {

// Long enough for a child to either hand over and exit or start listening; the QTRY waits use it
// as their timeout too.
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
    // The child reads its program folder from this variable and inherits everything else from the
    // test's own environment.
    environment.insert(QStringLiteral("PLANDECK_FOLDER"), folder);
    process->setProcessEnvironment(environment);
    // Child output goes straight to the test's stdout and stderr, so its messages show in the test
    // log.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(ProgramFile(), {});
    return process;
}

// True once a Plandeck listens for later starts on the folder.
bool Listening(const QString& folder)
{
    QLocalSocket probe;
    probe.connectToServer(SingleInstance::serverName(folder));
    // False when nothing answers within 100 ms; QTRY callers repeat the probe until their own
    // timeout.
    return probe.waitForConnected(100);
}

// Ends a program the test started.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Ask first; kill only if the process is still running after 10 seconds, then wait again with
    // QProcess's default timeout.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStartBringsTheRunningWindowForward()
    {
        TestEnvironment env;
        SingleInstance running(ProgramFolder());
        // The claim has to succeed before the child starts, so the child finds a running instance
        // and hands over instead of becoming one.
        QVERIFY(running.claim());
        QWidget window;
        // Minimized from the start, so the last two checks show that BringToFront restored it.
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
        // QTRY because the request reaches this process through its event loop after the child has
        // already ended; exactly one start gives exactly one request.
        QTRY_COMPARE(requests, 1);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void theSameFolderSpeltAnotherWayIsTheSameProgram()
    {
        TestEnvironment env;
        // The trailing /./ has to normalise away so two spellings of one folder meet at the same
        // server.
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
        // The second start waits until the first listens; starting it earlier would race the first
        // for the name.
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
};

QTEST_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
