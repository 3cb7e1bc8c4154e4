// classesdb: makes the settings database that ships in the program folder.
//
//     classesdb <output file>
//
// Writes a fresh SQLite database with the table Classes (class_name, class_time, class_show) holding
// ten rows with empty names and times, none shown, and the empty table Teacher (teacher_name,
// school_name, grade, teacher_email, smtp_host). The file is written beside the target and renamed
// over it only when complete, so an interrupted run never leaves half a database behind. The build
// runs it again only when this tool changes; the program itself never creates the file.

#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace {

constexpr int kClassRows = 10;

constexpr const char* kSchema = R"sql(
CREATE TABLE Classes (
    class_name TEXT DEFAULT '',
    class_time TEXT DEFAULT '',
    class_show INTEGER NOT NULL DEFAULT 0 CHECK (class_show IN (0, 1))
);
CREATE TABLE Teacher (
    teacher_name TEXT DEFAULT '',
    school_name TEXT DEFAULT '',
    grade TEXT DEFAULT '',
    teacher_email TEXT DEFAULT '',
    smtp_host TEXT DEFAULT ''
);
)sql";

bool run(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "classesdb: %s\n", message ? message : "unknown error");
    sqlite3_free(message);
    return false;
}

std::string contents()
{
    std::string sql = "BEGIN;";
    sql += kSchema;
    for (int row = 0; row < kClassRows; ++row)
        sql += "INSERT INTO Classes (class_name, class_time, class_show) VALUES ('', '', 0);";
    sql += "COMMIT;";
    return sql;
}

bool writeDatabase(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const bool written = rc == SQLITE_OK && run(db, contents());
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "classesdb: cannot create %s: %s\n", file.c_str(), sqlite3_errstr(rc));
    return sqlite3_close(db) == SQLITE_OK && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: classesdb <output file>\n"
                             "Writes a fresh settings database: ten empty, hidden classes and no teacher.\n");
        return 2;
    }
    const std::filesystem::path target(argv[1]);
    std::filesystem::path aside = target;
    aside += ".new";

    std::error_code error;
    std::filesystem::remove(aside, error);
    if (!writeDatabase(aside)) {
        std::filesystem::remove(aside, error);
        return 1;
    }
    std::filesystem::rename(aside, target, error);
    if (error) {
        std::fprintf(stderr, "classesdb: cannot replace %s: %s\n", target.c_str(), error.message().c_str());
        std::filesystem::remove(aside, error);
        return 1;
    }
    return 0;
}
