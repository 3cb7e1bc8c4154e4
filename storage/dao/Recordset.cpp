/*
 * Serves the rows of a table or query from memory, with a current position and an edit buffer for
 * pending changes. Database::OpenRecordset reads every row up front and hands over the shared
 * connection, and m_table stays empty for a query, which makes the set read-only. Edit or AddNew
 * fills m_buffer, SetValue marks fields in m_changed, and Update writes only the marked fields in
 * one transaction. It then reads the row back from the file, so the cached values match what the
 * engine stored. Moving, updating and closing each drop the pending buffer.
 */
#include "storage/dao/Recordset.h"

#include "storage/dao/Connection.h"

#include <sqlite3.h>

namespace dao {

namespace {

[[noreturn]] void raiseNoCurrentRecord()
{
    throw Error(kErrNoCurrentRecord, QStringLiteral("No current record."));
}

[[noreturn]] void raiseUpdateWithoutEdit()
{
    throw Error(kErrUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

// Runs one write in its own transaction, rolled back when it fails.
template <typename Write> void inTransaction(detail::Connection& connection, Write write)
{
    // BEGIN IMMEDIATE takes the write lock at the start, so a file locked by another connection
    // fails here, after the busy timeout, rather than part-way through the write.
    connection.execute("BEGIN IMMEDIATE");
    try {
        write();
        connection.execute("COMMIT");
    } catch (...) {
        // The rollback's own result is ignored so that the exception from the write or the commit
        // is the one that reaches the caller.
        sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

Recordset::Recordset(std::shared_ptr<detail::Connection> connection, QString table, QStringList fields,
                     QList<Row> rows)
    : m_connection(std::move(connection)), m_table(std::move(table)), m_fields(std::move(fields)),
      m_rows(std::move(rows))
{
}

Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

void Recordset::requireOpen() const
{
    // Database::Close closes the shared connection, so a set that was never closed itself still
    // counts as closed once its database is.
    if (m_closed || !m_connection || !m_connection->isOpen())
        detail::raiseClosed();
}

void Recordset::requireCurrentRow() const
{
    requireOpen();
    // A position equal to the row count is the Eof position; it is valid for the set but has no
    // current row.
    if (m_position < 0 || m_position >= m_rows.size())
        raiseNoCurrentRecord();
}

void Recordset::MoveFirst()
{
    requireOpen();
    if (m_rows.isEmpty())
        raiseNoCurrentRecord();
    // Navigation throws before touching the buffer, so a failed move keeps a pending Edit or
    // AddNew.
    cancelPendingEdit();
    m_position = 0;
}

void Recordset::MoveNext()
{
    requireOpen();
    // Moving from the last row is allowed and lands on Eof. For example, with 3 rows, position 2
    // becomes 3. Only a move from Eof fails.
    if (m_position >= m_rows.size())
        raiseNoCurrentRecord();
    cancelPendingEdit();
    ++m_position;
}

void Recordset::MoveLast()
{
    requireOpen();
    if (m_rows.isEmpty())
        raiseNoCurrentRecord();
    cancelPendingEdit();
    // With 10 rows the position becomes 9.
    m_position = int(m_rows.size()) - 1;
}

bool Recordset::Eof() const
{
    requireOpen();
    return m_position >= m_rows.size();
}

int Recordset::RecordCount() const
{
    requireOpen();
    return int(m_rows.size());
}

int Recordset::FieldCount() const
{
    requireOpen();
    return int(m_fields.size());
}

QStringList Recordset::FieldNames() const
{
    requireOpen();
    return m_fields;
}

int Recordset::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // The first match wins, so when a query returns two columns whose names differ only in
        // case, the later one is reachable only by index.
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw Error(kErrItemNotFound,
                QStringLiteral("Item not found in this collection: field '%1'.").arg(field));
}

void Recordset::checkIndex(int index) const
{
    if (index < 0 || index >= m_fields.size()) {
        throw Error(kErrItemNotFound,
                    QStringLiteral("Item not found in this collection: field %1.").arg(index));
    }
}

QVariant Recordset::Value(const QString& field) const
{
    requireOpen();
    return Value(fieldIndex(field));
}

QVariant Recordset::Value(int index) const
{
    requireOpen();
    checkIndex(index);
    // While an edit is pending, the buffer answers even without a current row, as after AddNew on
    // an empty set.
    if (m_mode != EditMode::None)
        return m_buffer.at(index);
    requireCurrentRow();
    return m_rows.at(m_position).values.at(index);
}

QString Recordset::Text(const QString& field) const
{
    return Value(field).toString();
}

QString Recordset::Text(int index) const
{
    return Value(index).toString();
}

void Recordset::Edit()
{
    requireCurrentRow();
    if (m_table.isEmpty())
        throw Error(kErrReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    m_mode = EditMode::Edit;
    // The buffer starts as a copy of the row, so fields not set read back their current values and
    // are not written.
    m_buffer = m_rows.at(m_position).values;
    m_changed = QList<bool>(m_fields.size(), false);
}

void Recordset::AddNew()
{
    requireOpen();
    if (m_table.isEmpty())
        throw Error(kErrReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    m_mode = EditMode::AddNew;
    // A new row's buffer is all null values, but only the fields SetValue marks are inserted, so
    // the rest get the column defaults.
    m_buffer = QList<QVariant>(m_fields.size());
    m_changed = QList<bool>(m_fields.size(), false);
}

void Recordset::SetValue(const QString& field, const QVariant& value)
{
    requireOpen();
    SetValue(fieldIndex(field), value);
}

void Recordset::SetValue(int index, const QVariant& value)
{
    requireOpen();
    checkIndex(index);
    if (m_mode == EditMode::None)
        raiseUpdateWithoutEdit();
    m_buffer[index] = value;
    m_changed[index] = true;
}

void Recordset::Update()
{
    requireOpen();
    if (m_mode == EditMode::None)
        raiseUpdateWithoutEdit();
    if (m_mode == EditMode::Edit)
        writeEditedRow();
    else
        insertNewRow();
    // If the write throws, this line is not reached and the Edit or AddNew stays pending, so the
    // caller can retry Update.
    cancelPendingEdit();
}

void Recordset::Close()
{
    m_closed = true;
    // Nothing here checks whether the set is already closed, so a second Close does the same again
    // without failing.
    m_rows.clear();
    cancelPendingEdit();
    m_connection.reset();
}

void Recordset::cancelPendingEdit()
{
    m_mode = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

namespace {

// Reads one row of the table back, as the engine stored it (a bool written comes back as 0 or 1).
QList<QVariant> readRow(sqlite3* db, const QString& table, qint64 rowid)
{
    // SELECT * leaves out rowid, so the values line up with m_fields, which skipped the leading
    // rowid column when the table was opened.
    detail::Statement select(
        db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(detail::quoteIdentifier(table)));
    select.bind(1, rowid);
    if (!select.step())
        throw Error(kErrRecordDeleted, QStringLiteral("Record is deleted."));
    QList<QVariant> values;
    for (int column = 0; column < select.columnCount(); ++column)
        values.append(select.column(column));
    return values;
}

} // namespace

void Recordset::writeEditedRow()
{
    QStringList assignments;
    QList<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_changed.at(i)) {
            // Placeholders are numbered by the changed values alone. With fields a, b and c and
            // only b and c set, this gives "b = ?1, c = ?2" and rowid binds to ?3.
            assignments.append(
                QStringLiteral("%1 = ?%2")
                    .arg(detail::quoteIdentifier(m_fields.at(i)), QString::number(values.size() + 1)));
            values.append(m_buffer.at(i));
        }
    }
    // With no changed fields nothing is written and no transaction is begun.
    if (assignments.isEmpty())
        return;
    Row& row = m_rows[m_position];

    sqlite3* db = m_connection->handle();
    inTransaction(*m_connection, [&] {
        detail::Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                         .arg(detail::quoteIdentifier(m_table),
                                              assignments.join(QStringLiteral(", ")),
                                              QString::number(values.size() + 1)));
        for (int i = 0; i < values.size(); ++i)
            update.bind(i + 1, values.at(i));
        update.bind(int(values.size()) + 1, row.rowid);
        update.step();
        // No row with that rowid was changed, so it was deleted; throwing here makes inTransaction
        // roll back.
        if (sqlite3_changes(db) != 1)
            throw Error(kErrRecordDeleted, QStringLiteral("Record is deleted."));
    });
    // Rereading after the commit replaces the written values with stored ones, so a bool true
    // written comes back as 1.
    row.values = readRow(db, m_table, row.rowid);
}

void Recordset::insertNewRow()
{
    QStringList columns;
    QStringList placeholders;
    QList<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_changed.at(i)) {
            columns.append(detail::quoteIdentifier(m_fields.at(i)));
            values.append(m_buffer.at(i));
            placeholders.append(QStringLiteral("?%1").arg(values.size()));
        }
    }
    const QString table = detail::quoteIdentifier(m_table);
    // When no field was set, DEFAULT VALUES still adds a row, filled with the column defaults.
    const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(table, columns.join(QStringLiteral(", ")),
                                                     placeholders.join(QStringLiteral(", ")));

    sqlite3* db = m_connection->handle();
    qint64 rowid = 0;
    inTransaction(*m_connection, [&] {
        detail::Statement insert(db, sql);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values.at(i));
        insert.step();
        // The new row's rowid is read inside the transaction, right after the insert and before
        // another write on this connection could change it.
        rowid = sqlite3_last_insert_rowid(db);
    });
    // A set that was past its last row stays there; the new row does not become the current one.
    const bool pastLastRow = m_position >= m_rows.size();
    // The check above is made before the append. For example, with 3 rows at position 3 (Eof), the
    // append makes 4 rows and the position moves to 4, so the set stays at Eof. A position on a
    // row does not change.
    m_rows.append(Row{rowid, readRow(db, m_table, rowid)});
    if (pastLastRow)
        m_position = int(m_rows.size());
}

} // namespace dao
