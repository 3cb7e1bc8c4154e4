#pragma once

#include <QString>
#include <functional>

class QUrl;

namespace platform {

// Hands a file or web address to the desktop ("Open" in the file manager's sense): a spreadsheet
// opens in the spreadsheet program, a link in the browser. Returns false when nothing took it.
bool ShellOpen(const QUrl& url);
bool ShellOpenFile(const QString& path);

// Tests replace the desktop with a recorder; an empty function puts the desktop back.
using ShellOpenHandler = std::function<bool(const QUrl&)>;
void SetShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
