#include "platform/ShellOpen.h"

#include "platform/GuiThread.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
ShellOpenHandler& handler()
{
    static ShellOpenHandler instance;
    return instance;
}
} // namespace

bool ShellOpen(const QUrl& url)
{
    // The desktop is asked from the thread that owns the windows, whoever hands the file over.
    bool taken = false;
    RunOnGuiThread([&] { taken = handler() ? handler()(url) : QDesktopServices::openUrl(url); });
    return taken;
}

bool ShellOpenFile(const QString& path)
{
    return ShellOpen(QUrl::fromLocalFile(path));
}

void SetShellOpenHandler(ShellOpenHandler replacement)
{
    handler() = std::move(replacement);
}

} // namespace platform
