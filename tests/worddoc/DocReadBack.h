#pragma once

// Reads week documents back with an independent reader: LibreOffice converts them to .docx in one
// run, and tests/support/docxread.py reports what the .docx files hold.

#include <QJsonObject>
#include <QMap>
#include <QString>

// Converts every document (name → path of the file as Plandeck wrote it) and returns the reader's
// report keyed by name. Fails the calling test (QTest) when LibreOffice or the reader fails.
QJsonObject ReadDocumentsBack(const QMap<QString, QString>& documents);

// A named cell of a report: tables[0].cells[row][col].
QJsonObject ReportCell(const QJsonObject& document, int row, int col);
