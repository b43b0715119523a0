// A descendant's text takes its parent's part in place of the word "parent." and the
// part's name.
#include "interpreter/sUtil.h"

#include "interpreter/sStatement.h"

#include <cstring>

bool sUtil::Inherit(const char* name, std::string& text, const char* part)
{
    if (!name || !*name || text.empty())
        return false;
    const std::string key = std::string("parent.") + name;
    std::string replacement = part ? part : "";
    if (!replacement.empty()) {
        delComment(replacement.data(), false, false);
        replacement.resize(std::strlen(replacement.c_str()));
    }
    if (replacement.find_first_not_of(" \t\r\n") == std::string::npos)
        replacement = "!";
    sStatement statement(text.c_str(), static_cast<sSqlManager*>(nullptr));
    if (!statement.replaceString(key.c_str(), replacement.c_str()))
        return false;
    text = statement.getString();
    return true;
}
