#include "platform/ShellOpen.h"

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
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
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
