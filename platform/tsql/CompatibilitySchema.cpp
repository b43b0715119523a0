// The compatibility schema's files, found among the programs' shipped files and run in name
// order.
#include "tsql/CompatibilitySchema.h"

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/Cp1251.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tsql {

namespace fs = std::filesystem;

std::string CompatibilitySchemaFolder()
{
    // The subfolder is appended as plain text, so the converted path has to end with a slash
    // already.
    return folders::ToOsPath(folders::Path(folders::Kind::Resources)) + "sql/tsql/";
}

void InstallCompatibilitySchema(CDatabase& database)
{
    if (database.Dialect() != odbc::ServerDialect::PostgreSql)
        throw CDBException(SQL_ERROR, "The compatibility schema is for PostgreSQL databases "
                                      "only.\n");
    const std::string folder = CompatibilitySchemaFolder();
    std::vector<fs::path> files;
    std::error_code error;
    // Passing the error code makes a folder that cannot be opened set `error` and yield no
    // entries, instead of throwing a filesystem exception. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            files.push_back(entry.path());
    // Without the empty check, a folder holding no scripts would pass for a successful
    // installation.
    if (error || files.empty())
        throw CDBException(SQL_ERROR, text::Utf8ToCp1251("The compatibility schema's files "
                                                         "are missing from \"" + folder
                                                         + "\".\n"));
    // Directory iteration has no guaranteed order. Names compare as text, so "10.sql" runs before
    // "2.sql"; numbered names need leading zeros.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // A failed open shows up here too. An empty file passes, since inserting nothing marks
        // `content` as failed, not `in`.
        if (!in)
            throw CDBException(SQL_ERROR, text::Utf8ToCp1251("Cannot read \"" + file.string()
                                                             + "\".\n"));
        // The files are UTF-8, the connection speaks code page 1251.
        const std::string script = text::Utf8ToCp1251(content.str());
        database.ExecuteSQL(script.c_str(), odbc::TextDialect::Native);
    }
}

}
