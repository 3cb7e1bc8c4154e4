/*
 * Wraps an SQLite connection and its prepared statements so that every database failure surfaces
 * as a dao::Error. raise maps a result code to an error number and a message. Statement prepares,
 * binds, steps and reads one SQL statement and finalizes it when destroyed. Connection owns the
 * handle until close; after that, handle throws kErrObjectClosed. Statement errors name the
 * connection's main database file, while execute names the path the Connection was given.
 */
#include "storage/dao/Connection.h"

#include <sqlite3.h>

namespace dao::detail {

namespace {

// With a handle, this is the message of that connection's latest failure; without one, it is
// SQLite's generic text for the code.
QString sqliteMessage(sqlite3* db, int resultCode)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(resultCode));
}

} // namespace

void raise(sqlite3* db, int resultCode, const QString& path)
{
    const QString detail = sqliteMessage(db, resultCode);
    // Extended codes keep the primary code in the low byte, so SQLITE_IOERR_READ (266) & 0xff
    // gives 10, SQLITE_IOERR, and every I/O variant lands in the disk case.
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw Error(kErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    case SQLITE_READONLY:
        throw Error(kErrReadOnly,
                    QStringLiteral("Cannot update. Database or object is read-only ('%1').").arg(path));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(
            kErrLocked,
            QStringLiteral("Couldn't update; the database '%1' is locked by another program.").arg(path));
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        // Only the disk and engine cases append SQLite's own detail text; the other cases use
        // fixed messages.
        throw Error(kErrDiskIo, QStringLiteral("Disk or network error on '%1': %2.").arg(path, detail));
    default:
        throw Error(kErrEngine, QStringLiteral("Database error on '%1': %2.").arg(path, detail));
    }
}

void raiseClosed()
{
    throw Error(kErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

// For example, a"b becomes "a""b", so a quote inside a name cannot end the identifier.
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // Any text after the first complete statement in sql is ignored, because the tail pointer is
    // not kept.
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc, QString::fromUtf8(sqlite3_db_filename(db, "main")));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    // Each listed integer width is bound as a 64-bit integer; every type not listed here, such as
    // ULongLong or dates, is bound as its toString text.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, position);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int(m_stmt, position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because bytes is destroyed
        // when this case ends.
        rc = sqlite3_bind_blob64(m_stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, position, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK)
        raise(m_db, rc, QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // raise never returns, so every outcome other than a row or done ends here in an exception.
    raise(m_db, rc, QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::column(int column) const
{
    // The type is read from the current row, so the same column can come back as different
    // QVariant types from row to row; NULL gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

Connection::Connection(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    // Calling close twice does nothing the second time. sqlite3_close_v2 defers the real close
    // until every statement still open on the handle is finalized.
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3* Connection::handle() const
{
    if (!m_db)
        raiseClosed();
    return m_db;
}

void Connection::execute(const char* sql)
{
    // handle() throws before anything runs if the connection is closed; sql may hold several
    // statements separated by semicolons.
    const int rc = sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(m_db, rc, m_path);
}

} // namespace dao::detail
