#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that compare what a command left on disk.

// A whole file's bytes, or empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Writes bytes to a file; false when the file could not be written in full.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
