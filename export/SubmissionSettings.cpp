/*
 * Reads the submission settings file in stages. ReadSubmissionSettings first checks that the file
 * exists and records whether group or other users may read it. ReadGroup then collects the keys of
 * the [submission] group, and Validate turns them into a SubmissionSettings. Each stage returns a
 * problem string for the teacher, empty on success, and the first non-empty one ends the read
 * without settings. FtpHost and ServerPath then shape the address and the server path that the FTP
 * client is given.
 */
#include "export/SubmissionSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace {

// A file name of the program folder: no folders, no way out of it.
bool IsPlainFileName(const QString& name)
{
    // An empty name is refused, and so are "." and "..", because they name folders rather than
    // files.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A slash or backslash could reach into a subfolder or out of the program folder, so any one
    // of them rejects the name; control characters are refused as well.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString Unquoted(const QString& value)
{
    // Only one pair of surrounding quotes is stripped, and inner quotes stay. The value was
    // trimmed before this point, so `" a "` keeps the spaces that the quotes enclose. A lone `"`
    // is shorter than 2 and is kept as it is.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString SubmissionSettings::FtpHost() const
{
    // An IPv6 address contains colons, so it is bracketed to keep the port separator unambiguous:
    // host ::1 with port 21 gives [::1]:21, and ftp.x with port 990 gives ftp.x:990.
    const QString address = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return address + QLatin1Char(':') + QString::number(port);
}

QString SubmissionSettings::ServerPath(const QString& fileName) const
{
    // Backslashes become slashes and a trailing slash is added when missing, so both \plans and
    // /plans/ give /plans/ + fileName.
    QString folder = QString(directory).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

namespace {

// The keys and values of the [submission] group; a problem for the teacher when the file has no
// such group or a line in it is not a setting.
QString ReadGroup(QFile& file, const QString& path, QHash<QString, QString>& values)
{
    bool inGroup = false;
    bool sawGroup = false;
    // The whole file is decoded as UTF-8 and split on LF; trimmed() below removes any CR left at a
    // line end.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // A header turns inGroup on for [submission] (any case, spaces inside the brackets
        // allowed) and off for any other group, so keys of other groups are skipped. A repeated
        // [submission] group adds to the same values.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGroup = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("submission"), Qt::CaseInsensitive) == 0;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // This test catches both a line without "=" (index -1) and a line that starts with "=" (an
        // empty key, index 0).
        if (equals <= 0) {
            // number counts from zero, so adding 1 gives the line number the teacher sees in an
            // editor.
            return QStringLiteral("Line %1 of the submission settings file %2 is not a setting (key = value).")
                .arg(number + 1)
                .arg(path);
        }
        // Keys are lowercased so that Host and HOST match; a later duplicate key replaces the
        // earlier value.
        values.insert(line.left(equals).trimmed().toLower(), Unquoted(line.mid(equals + 1).trimmed()));
    }
    // This is reached when settings stand only outside a [submission] group, or when the file has
    // none at all.
    if (!sawGroup)
        return QStringLiteral("The submission settings file %1 has no [submission] group.").arg(path);
    return {};
}

// The settings the values make, or the problem with them.
QString Validate(const QHash<QString, QString>& values, const QString& path, SubmissionSettings& settings)
{
    QStringList missing;
    // An absent key reads as an empty string, so absent and empty values both land in missing,
    // listed in this order, e.g. "missing user, password".
    for (const char* key : {"host", "user", "password", "directory"}) {
        if (values.value(QLatin1String(key)).isEmpty())
            missing << QLatin1String(key);
    }
    if (!missing.isEmpty())
        return QStringLiteral("The submission settings file %1 is missing %2.").arg(path, missing.join(QStringLiteral(", ")));

    settings.host = values.value(QStringLiteral("host"));
    settings.user = values.value(QStringLiteral("user"));
    settings.password = values.value(QStringLiteral("password"));
    settings.directory = values.value(QStringLiteral("directory"));
    // port and upload are optional; when they are absent, the defaults of the fresh struct (21 and
    // test.txt) stay in place.
    if (values.contains(QStringLiteral("port"))) {
        bool isNumber = false;
        // An empty or non-numeric value such as "21x" makes isNumber false; 0 or 70000 fails the
        // range check.
        settings.port = values.value(QStringLiteral("port")).toInt(&isNumber);
        if (!isNumber || settings.port < 1 || settings.port > 65535)
            return QStringLiteral("The port in the submission settings file %1 must be a number from 1 to 65535.").arg(path);
    }
    if (values.contains(QStringLiteral("upload"))) {
        settings.upload = values.value(QStringLiteral("upload"));
        // "week" also passes this check, so it needs no case of its own; UploadsWeek tells it
        // apart later.
        if (!IsPlainFileName(settings.upload)) {
            return QStringLiteral("The upload setting in the submission settings file %1 must be \"week\" or the name "
                                  "of a file in the program folder.")
                .arg(path);
        }
    }
    return {};
}

} // namespace

SubmissionSettingsFile ReadSubmissionSettings(const QString& path)
{
    SubmissionSettingsFile result;
    QFile file(path);
    if (!file.exists()) {
        result.problem = QStringLiteral("There are no submission settings: the file %1 does not exist. It needs a "
                                        "[submission] group with host, user, password and directory.")
                             .arg(path);
        return result;
    }
    // This is checked before opening, so the caller learns that the password is exposed even when
    // the read fails afterwards; the owner's own read permission is not counted.
    result.readableByOthers = QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.problem = QStringLiteral("The submission settings file %1 cannot be read: %2.").arg(path, file.errorString());
        return result;
    }
    QHash<QString, QString> values;
    result.problem = ReadGroup(file, path, values);
    if (!result.problem.isEmpty())
        return result;
    SubmissionSettings settings;
    result.problem = Validate(values, path, settings);
    // Exactly one of settings and problem is set when the function returns.
    if (result.problem.isEmpty())
        result.settings = settings;
    return result;
}
