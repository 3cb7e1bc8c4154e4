#pragma once

#include "storage/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace dao {

namespace detail {
class Connection;
}

// The rows of a table or a query, with a current row. All rows are read when the set is opened;
// writes go to the file at once, one transaction per Update, so an Update is durable and atomic
// on its own.
//
// Field values read as QVariant: null for NULL, qlonglong for integers (a yes/no field holds 0 or
// 1), double, QString or QByteArray. Written values: an invalid QVariant stores NULL, a bool stores
// 0 or 1, numbers store numbers, QByteArray a blob, anything else its text.
class Recordset
{
public:
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    // Navigation. MoveFirst and MoveLast fail with kErrNoCurrentRecord on an empty set, MoveNext
    // when already past the last row. Moving drops an Edit or AddNew that was not updated.
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // True when there is no current row because the position is past the last row (always true
    // for an empty set). Named Eof because EOF is a macro of the C library.
    bool Eof() const;
    // The number of rows in the set; exact at any time, including after MoveLast.
    int RecordCount() const;

    // The fields, in the order of the table's columns or the query's result columns.
    int FieldCount() const;
    QStringList FieldNames() const;

    // The current row's field by name (case-insensitive) or by 0-based position. While an Edit or
    // AddNew is pending, the values being written. Fails with kErrNoCurrentRecord when there is no
    // current row, kErrItemNotFound for an unknown field.
    QVariant Value(const QString& field) const;
    QVariant Value(int index) const;
    // The same as text: NULL reads as an empty string.
    QString Text(const QString& field) const;
    QString Text(int index) const;

    // Starts changing the current row (kErrNoCurrentRecord when there is none) or a new row that
    // Update adds at the end of the set. Both fail with kErrReadOnly on a query's record set.
    void Edit();
    void AddNew();
    // Sets a field of the row being edited or added; kErrUpdateWithoutEdit outside Edit/AddNew.
    void SetValue(const QString& field, const QVariant& value);
    void SetValue(int index, const QVariant& value);
    // Writes the fields set since Edit or AddNew in one transaction. After AddNew the current row
    // stays the one that was current before. kErrUpdateWithoutEdit without Edit/AddNew.
    void Update();

    // Releases the rows; any later call fails with kErrObjectClosed. Closing twice is harmless.
    void Close();

private:
    friend class Database;
    struct Row
    {
        qint64 rowid = 0;
        QList<QVariant> values;
    };
    enum class EditMode
    {
        None,
        Edit,
        AddNew
    };

    Recordset(std::shared_ptr<detail::Connection> connection, QString table, QStringList fields,
              QList<Row> rows);

    void requireOpen() const;
    void requireCurrentRow() const;
    int fieldIndex(const QString& field) const;
    void checkIndex(int index) const;
    void cancelPendingEdit();
    void writeEditedRow();
    void insertNewRow();

    std::shared_ptr<detail::Connection> m_connection;
    QString m_table; // empty for a query's record set, which cannot be written
    QStringList m_fields;
    QList<Row> m_rows;
    int m_position = 0;
    bool m_closed = false;
    EditMode m_mode = EditMode::None;
    QList<QVariant> m_buffer;
    QList<bool> m_changed;
};

} // namespace dao
