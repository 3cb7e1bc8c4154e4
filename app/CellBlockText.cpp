/*
 * Converts cell text to and from single-line fields and splits a block into rows of fields.
 */
#include "app/CellBlockText.h"

namespace CellBlockText {

QString EncodeCell(const QString& text)
{
    QString field = text;
    // CR LF is replaced first so that it becomes one marker rather than two.
    field.replace(QStringLiteral("\r\n"), QString(kLineMarker));
    field.replace(u'\n', kLineMarker);
    field.replace(u'\r', kLineMarker);
    field.replace(kFieldEnd, u' ');
    return field;
}

QString DecodeCell(const QString& field)
{
    QString text = field;
    text.replace(kLineMarker, QStringLiteral("\r\n"));
    return text;
}

QList<QStringList> Split(const QString& block, const QString& rowBreak)
{
    QList<QStringList> rows;
    QStringList lines = block.split(rowBreak);
    // "a\tb\t\n" splits into "a\tb\t" and "", and an empty block gives no rows.
    lines.removeLast(); // the piece after the last row break
    for (const QString& line : lines) {
        QStringList fields = line.split(kFieldEnd);
        fields.removeLast(); // the piece after the last TAB
        rows.append(fields);
    }
    return rows;
}

} // namespace CellBlockText
