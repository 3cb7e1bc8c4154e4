#pragma once

#include "platform/RunningInstances.h"
#include "platform/ShellOpen.h"

#include <QString>
#include <memory>

namespace platform {

// What the Application classes of the in-process components have in common: an instance a program
// starts is one that attaching later finds, attaching with none running fails as it does for a
// desktop program that is not running, and a visible instance shows its files in the desktop's
// program for them. Error is the component's own ComponentError type; the error numbers stay the
// component's too.
template <typename Application, typename Error>
struct InProcessApplication
{
    // Takes ownership of a newly constructed instance and lists it among the running ones.
    static std::shared_ptr<Application> Start(Application* created)
    {
        std::shared_ptr<Application> application(created);
        RunningInstances<Application>::Add(application);
        return application;
    }

    // The most recently started instance that still runs; Error(cannotCreate) when none does.
    static std::shared_ptr<Application> Attach(int cannotCreate)
    {
        if (auto application = RunningInstances<Application>::Latest())
            return application;
        throw Error(cannotCreate, QStringLiteral("ActiveX component can't create object"));
    }

    static void HandToDesktop(const QString& path, int cannotOpen)
    {
        if (!ShellOpenFile(path))
            throw Error(cannotOpen, QStringLiteral("No program on this desktop could open '%1'.").arg(path));
    }

    // Each open file (pointers to objects with FullName()) that has been saved or opened; a new,
    // never saved file has no name and nothing to show.
    template <typename Files>
    static void HandAllToDesktop(const Files& files, int cannotOpen)
    {
        for (const auto& file : files) {
            if (!file->FullName().isEmpty())
                HandToDesktop(file->FullName(), cannotOpen);
        }
    }
};

} // namespace platform
