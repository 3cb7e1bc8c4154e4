#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Copies every file under the folder `from` (sub-folders included) to the same relative path
// under `to`, making folders as needed, where `to` has nothing of that name yet. What already is
// in `to` is never touched, so the user's own files survive every start. Each copy is written
// beside its target and renamed into place only after it has been flushed: an interrupted copy
// leaves no half file that a later start would take for the user's. Copied files are the user's
// to change (owner read and write).
//
// Returns true when every missing file was copied. On failure *error (when given) says which file
// could not be copied and why; files copied before the failure stay. *copied (when given) lists
// the relative paths copied, in the order they were copied.
bool CopyMissingFiles(const QString& from, const QString& to, QStringList* copied = nullptr,
                      QString* error = nullptr);

} // namespace platform
