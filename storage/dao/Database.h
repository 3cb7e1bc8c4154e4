#pragma once

// The settings database: a small SQLite file opened, used and closed again by each operation.
//
//     dao::Database db = dao::OpenDatabase(dao::SettingsDatabasePath());
//     dao::Recordset rs = db.OpenRecordset(QStringLiteral("Classes"));
//     while (!rs.Eof()) { ... rs.MoveNext(); }
//     rs.Close();
//     db.Close();
//
// Every call that fails throws dao::Error.

#include "storage/dao/Error.h"
#include "storage/dao/Recordset.h"

#include <QString>
#include <memory>

namespace dao {

namespace detail {
class Connection;
}

class Database
{
public:
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Closes the connection when Close() was not called.
    ~Database();

    // Opens a table or runs a query. A source that begins with SELECT is SQL text and must be one
    // read-only statement; anything else names a table. The record set is positioned on its first
    // row (or at Eof() when it is empty). A table's record set is editable and holds the table's
    // rows in stored (rowid) order; a query's record set is read-only and holds the rows in the
    // order the query returns them.
    Recordset OpenRecordset(const QString& source);

    // Releases the connection. Record sets opened from it fail with kErrObjectClosed afterwards.
    // Closing twice is harmless.
    void Close();
    bool isOpen() const;
    QString path() const;

private:
    friend Database OpenDatabase(const QString& path);
    explicit Database(std::shared_ptr<detail::Connection> connection);

    std::shared_ptr<detail::Connection> m_connection;
};

// Opens an existing database file for reading and writing. Never creates a file: a missing file
// fails with kErrFileNotFound, a file that is not a database (garbage, empty) with
// kErrNotADatabase. A file the user may not write opens for reading; writes then fail with
// kErrReadOnly.
Database OpenDatabase(const QString& path);

} // namespace dao
