#pragma once

#include <QString>

namespace platform {

// True when path names an existing regular file. Never fails: an empty or unreadable path is false.
bool FileExists(const QString& path);

} // namespace platform
