#include "storage/dao/Database.h"

#include "storage/dao/Connection.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace dao {

namespace {

// How long a write waits for another program's lock before it gives up.
constexpr int kBusyTimeoutMs = 2000;

bool isQueryText(const QString& source)
{
    const QString text = source.trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
           (text.size() == 6 || text.at(6).isSpace());
}

// The table's name as stored, looked up without regard to case.
QString storedTableName(sqlite3* db, const QString& path, const QString& name)
{
    detail::Statement lookup(
        db,
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    lookup.bind(1, name);
    if (!lookup.step()) {
        throw Error(kErrNoSuchTable,
                    QStringLiteral("Cannot find the table or query '%1' in '%2'.").arg(name, path));
    }
    return lookup.column(0).toString();
}

// Makes sure the file really is a database: SQLite opens any file lazily and only notices garbage on
// the first read.
void checkIsDatabase(sqlite3* db, const QString& path)
{
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        detail::raise(db, rc, path);
}

} // namespace

Database OpenDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Error(kErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    // An empty file would be taken for a new, empty database; the program never makes one itself.
    if (info.size() == 0)
        throw Error(kErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));

    sqlite3* db = nullptr;
    // Read-write without SQLITE_OPEN_CREATE: a file that vanished in between is not made again.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    auto connection = std::make_shared<detail::Connection>(db, path);
    if (rc != SQLITE_OK)
        detail::raise(db, rc, path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    checkIsDatabase(db, path);
    connection->execute("PRAGMA synchronous = FULL");
    return Database(std::move(connection));
}

Database::Database(std::shared_ptr<detail::Connection> connection) : m_connection(std::move(connection)) {}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        Close();
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    if (m_connection)
        m_connection->close();
}

bool Database::isOpen() const
{
    return m_connection && m_connection->isOpen();
}

QString Database::path() const
{
    return m_connection ? m_connection->path() : QString();
}

Recordset Database::OpenRecordset(const QString& source)
{
    if (!m_connection)
        detail::raiseClosed();
    sqlite3* db = m_connection->handle();
    const QString path = m_connection->path();

    QString table;
    QString sql;
    if (isQueryText(source)) {
        sql = source;
    } else {
        table = storedTableName(db, path, source.trimmed());
        // rowid leads every row so that Update can address it; it is not one of the fields.
        sql = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(detail::quoteIdentifier(table));
    }

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        throw Error(kErrQuery, QStringLiteral("Cannot run the query \"%1\": %2.").arg(source, message));
    }
    const bool singleReadingStatement =
        raw && sqlite3_stmt_readonly(raw) && QByteArray(tail).trimmed().isEmpty();
    sqlite3_finalize(raw);
    if (!singleReadingStatement) {
        throw Error(kErrQuery,
                    QStringLiteral("Cannot run the query \"%1\": a record set opens one query that only "
                                   "reads.")
                        .arg(source));
    }

    detail::Statement statement(db, sql);
    const int firstField = table.isEmpty() ? 0 : 1;
    QStringList fields;
    for (int column = firstField; column < statement.columnCount(); ++column)
        fields.append(statement.columnName(column));

    QList<Recordset::Row> rows;
    while (statement.step()) {
        Recordset::Row row;
        if (!table.isEmpty())
            row.rowid = statement.column(0).toLongLong();
        for (int column = firstField; column < statement.columnCount(); ++column)
            row.values.append(statement.column(column));
        rows.append(std::move(row));
    }
    return Recordset(m_connection, table, fields, std::move(rows));
}

} // namespace dao
