// The installer's own names and the log line.
#include "quorbundler/TBuiltInNames.h"

#include "quorbundler/PackItems.h"
#include "quorbundler/TLogMessage.h"

#include <algorithm>

namespace {

const std::vector<std::string>& Constants()
{
    static const std::vector<std::string> names{
        "WINDIR", "SYSDIR", "CURDIR", "TMPDIR", "APPDIR", "PACK_ROOT", "LOGFILE"};
    return names;
}

const std::vector<std::string>& Variables()
{
    static const std::vector<std::string> names{
        "SERVER", "USER", "PASSWORD", "TRUSTEDCONNECTION", "SQL_ROOT_DIR", "SQL_DEF_DB_DIR",
        "DATABASE", "TEMPDATABASE", "PATH_DB_DATA", "PATH_DB_LOG", "SYS_REPOS_VER1",
        "SYS_REPOS_VER2"};
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}

void TBuiltInNames::LoadConstants()
{
    m_constants = Constants();
}

void TBuiltInNames::LoadVariables()
{
    m_variables = Variables();
}

bool IsBuiltInConstantName(const std::string& name)
{
    return Contains(Constants(), name);
}

bool IsBuiltInVariableName(const std::string& name)
{
    return Contains(Variables(), name);
}

std::string TLogMessage::Format() const
{
    const char* word = m_nKind == Error ? "ERROR"
        : m_nKind == Warning           ? "WARNING"
        : m_nKind == Information       ? "INFO"
                                       : "";
    return std::string(word) + " - \"" + m_strText + "\"";
}
