#pragma once

// Internal to the database layer: the SQLite connection shared by a Database and the record sets
// opened from it, and the translation of SQLite result codes into dao::Error.

#include "storage/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace dao::detail {

// A prepared statement that is finalized however the scope is left.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    void bind(int position, const QVariant& value);
    // Steps once; true while a row is available.
    bool step();
    int columnCount() const;
    QString columnName(int column) const;
    QVariant column(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection
{
public:
    Connection(sqlite3* db, QString path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    void close();

    // The live handle; kErrObjectClosed once the connection is closed.
    sqlite3* handle() const;
    // Runs statements that return no rows.
    void execute(const char* sql);

private:
    sqlite3* m_db;
    QString m_path;
};

// Throws the dao::Error that stands for an SQLite result code on db.
[[noreturn]] void raise(sqlite3* db, int resultCode, const QString& path);
[[noreturn]] void raiseClosed();

// "name" with embedded quotes doubled, for use as an SQL identifier.
QString quoteIdentifier(const QString& name);

} // namespace dao::detail
