#pragma once

#include "platform/ComponentError.h"

namespace dao {

// Error numbers raised by the settings database layer. They keep the numbers of the data-access
// objects the lesson code was written against, so that callers testing a number keep working.
enum ErrorNumber : int
{
    kErrEngine = 3000,            // any other failure of the engine; the description says what
    kErrUpdateWithoutEdit = 3020, // a field written or Update called without Edit or AddNew
    kErrNoCurrentRecord = 3021,   // no current row: empty set, before the first or past the last row
    kErrFileNotFound = 3024,      // the database file does not exist
    kErrReadOnly = 3027,          // the database file or the record set cannot be written
    kErrDiskIo = 3043,            // the file could not be read or written
    kErrQuery = 3075,             // SQL text the engine refuses, or text that is not a single query
    kErrNoSuchTable = 3078,       // no table of that name
    kErrRecordDeleted = 3167,     // the current row was deleted behind the record set's back
    kErrLocked = 3260,            // another connection holds the file locked
    kErrItemNotFound = 3265,      // no field of that name or position
    kErrNotADatabase = 3343,      // the file exists but is not a database
    kErrObjectClosed = 3420,      // the database or record set was closed
};

// A failure of the database layer: a number from ErrorNumber and a description meant for the user.
class Error : public platform::ComponentError
{
public:
    Error(int number, const QString& description)
        : ComponentError(number, description, QStringLiteral("Plandeck Settings Database"))
    {
    }
};

} // namespace dao
