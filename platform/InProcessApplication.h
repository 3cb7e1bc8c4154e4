#pragma once

#include "platform/RunningInstances.h"
#include "platform/ShellOpen.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// The part of an in-process component's Application that does not depend on what it edits: an
// instance a program creates is one that attaching later finds, attaching with none running fails
// as it does for a desktop program that is not running, and a visible instance shows its files in
// the desktop's program for them. Application derives from this, befriends it (for its private
// constructor) and names its open files in FileNames() (empty for a file never saved); Error is
// the component's own ComponentError type, cannotCreate its number for attaching with none running
// (429) and cannotOpen its number for a file no program opens.
template <typename Application, typename Error, int cannotCreate, int cannotOpen>
class InProcessApplication
{
public:
    // A new, invisible instance, registered among the running ones.
    static std::shared_ptr<Application> Create()
    {
        std::shared_ptr<Application> application(new Application());
        RunningInstances<Application>::Add(application);
        return application;
    }

    // The most recently created instance that has not quit; Error cannotCreate when none runs.
    static std::shared_ptr<Application> GetObject()
    {
        if (auto application = RunningInstances<Application>::Latest())
            return application;
        throw Error(cannotCreate, QStringLiteral("ActiveX component can't create object"));
    }

    bool Visible() const { return m_visible; }
    // True hands the files that have a name (and those opened later) to the desktop.
    void setVisible(bool visible)
    {
        if (visible && !m_visible) {
            for (const QString& path : static_cast<const Application*>(this)->FileNames()) {
                if (!path.isEmpty())
                    HandToDesktop(path);
            }
        }
        m_visible = visible;
    }

    bool Running() const { return m_running; }

protected:
    InProcessApplication() = default;
    ~InProcessApplication() = default;

    // A file opened by a visible instance is shown at once.
    void ShowIfVisible(const QString& path) const
    {
        if (m_visible)
            HandToDesktop(path);
    }

    // After Quit: the instance no longer runs and attaching no longer finds it.
    void EndRunning()
    {
        m_running = false;
        RunningInstances<Application>::ForgetEnded();
    }

private:
    static void HandToDesktop(const QString& path)
    {
        if (!ShellOpenFile(path))
            throw Error(cannotOpen, QStringLiteral("No program on this desktop could open '%1'.").arg(path));
    }

    bool m_visible = false;
    bool m_running = true;
};

} // namespace platform
