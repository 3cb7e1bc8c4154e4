/*
 * Hands week documents to an independent reader. Each file is copied into a temporary folder under
 * its report name, LibreOffice converts all the copies to .docx in one headless run, and
 * tests/support/docxread.py turns the converted files into a single JSON report that is read from
 * its standard output. ReportCell then picks single cells out of one document's part of that
 * report.
 */
#include "DocReadBack.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

QJsonObject ReadDocumentsBack(const QMap<QString, QString>& documents)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        QTest::qFail("LibreOffice (soffice) is missing: install libreoffice-writer-nogui", __FILE__,
                     __LINE__);
        // qFail only records the failure and does not leave this function, so each failure path
        // returns an empty report straight away.
        return {};
    }
    QTemporaryDir work;
    QStringList inputs;
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        // The copy is named after the key so that LibreOffice's output, out/<key>.docx, can be
        // found again below.
        const QString copy = work.filePath(it.key() + QStringLiteral(".doc"));
        if (!QFile::copy(it.value(), copy)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot copy %1").arg(it.value())), __FILE__, __LINE__);
            return {};
        }
        inputs << copy;
    }
    // A profile of its own, so that a running LibreOffice or another test does not interfere.
    QProcess convert;
    convert.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                           work.filePath(QStringLiteral("profile")),
                                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                       QStringLiteral("docx"), QStringLiteral("--outdir"),
                                       work.filePath(QStringLiteral("out"))} +
                               inputs);
    // One run converts every input. A run that takes longer than three minutes, or exits with a
    // code other than 0, fails the test with LibreOffice's error output.
    if (!convert.waitForFinished(180000) || convert.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("LibreOffice failed: ") + convert.readAllStandardError()),
                     __FILE__, __LINE__);
        return {};
    }
    QStringList converted;
    // QMap yields keys in the same sorted order as the copy loop, so the converted paths line up
    // with the inputs.
    for (const QString& name : documents.keys())
        converted << work.filePath(QStringLiteral("out/") + name + QStringLiteral(".docx"));

    QProcess reader;
    reader.start(TestEnvironment::systemPython(),
                 QStringList{TestEnvironment::supportPath(QStringLiteral("docxread.py"))} + converted);
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("docxread.py failed: ") + reader.readAllStandardError()),
                     __FILE__, __LINE__);
        return {};
    }
    // Output that does not parse as a JSON object yields an empty object.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QJsonObject ReportCell(const QJsonObject& document, int row, int col)
{
    // Only the first table in the document's report is read.
    const QJsonObject table = document[QStringLiteral("tables")].toArray().at(0).toObject();
    return table[QStringLiteral("cells")].toArray().at(row).toArray().at(col).toObject();
}
