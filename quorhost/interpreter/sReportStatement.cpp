// REPORT: a report file kept in the database, brought into the user's folder by the host's
// file store and shown by its kind: an HTML page in the runtime's view, a report engine's
// file through the host's report runner, any other file with the desktop's program.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <odbc/CDBException.h>
#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdlib>

namespace {

// The result has no dot and keeps the case of the path, so callers compare it without regard to
// case. A dot in a folder name does not count: "a.b/list" gives an empty string, while
// "a.b/list.rpt" gives "rpt".
std::string Extension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// The report engine's value look-up: "@@query.field" a named query's field (texts and
// dates as quoted literals), any other name a script variable.
bool ReportValue(const char* name, std::string& value)
{
    if (!name)
        return false;
    if (name[0] == '@' && name[1] == '@') {
        const char* fieldName = nullptr;
        // One "@" is skipped and one kept, so the look-up gets "@query.field", the same form
        // GetVarText passes for ":@query.field".
        sFieldsManager* fields = sFieldsManager::FindQueryOf(name + 1, fieldName);
        const int number = fields ? fields->GetFieldNo(fieldName) : -1;
        const sField* field = fields ? fields->GetsField(number) : nullptr;
        if (!field)
            return false;
        value = fields->GetFldBuffer(number);
        if (field->IsItString() || field->IsItDate())
            value = interp::QuotedLiteral(value);
        return true;
    }
    sRuntimeHost* host = sRuntimeHost::Current();
    const char* text = host ? host->GetText(name, nullptr) : nullptr;
    if (!text)
        return false;
    value = text;
    return true;
}

}

// The text comes from a ":variable" or a quoted literal, then passes two optional steps picked by
// the flags: 0x8000 substitutes, 0x4000 adds the table hint. Substitution goes first, so the hint
// step sees the substituted FROM clause.
std::string sSqlManager::PrepareReportQuery(const std::string& element, std::uint32_t flags)
{
    std::string query = sUtil::skipBlank(element.c_str());
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!query.empty() && query[0] == ':' && host) {
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        std::string reference = query;
        text::Trim(reference);
        const char* value = host->GetVarText(reference.c_str(), type, field, variable);
        // A reference that finds nothing leaves the query empty. Type, field and variable are
        // filled because GetVarText demands them; they are not used here.
        query = value ? value : "";
    } else {
        query = interp::Unquoted(query);
    }
    if (flags & 0x8000) {
        sStatement substituted(query.c_str(), this);
        substituted.subst();
        query = substituted.getString();
    }
    const char* hint = host ? host->GetText("_HINTBROWSER", nullptr) : nullptr;
    if ((flags & 0x4000) && hint && *hint) {
        // Each table of the FROM clause takes the table hint, unless the clause holds a
        // derived table or a join's parentheses.
        std::size_t length = 0;
        const char* from = sStatement::wordWhole(query.c_str(), "FROM", 1, &length);
        if (from) {
            const std::size_t start = static_cast<std::size_t>(from - query.c_str()) + length;
            // The clause ends at the nearest of the four words, or at the end of the text when
            // none follows. With the hint "(NOLOCK)", "SELECT a FROM t, u WHERE a > 1" becomes,
            // blanks aside, "SELECT a FROM t (NOLOCK), u (NOLOCK) WHERE a > 1".
            std::size_t end = query.size();
            for (const char* word : {"WHERE", "GROUP", "ORDER", "HAVING"})
                if (const char* at = sStatement::wordWhole(query.c_str() + start, word, 1))
                    end = std::min(end, static_cast<std::size_t>(at - query.c_str()));
            const std::string clause = query.substr(start, end - start);
            if (clause.find('(') == std::string::npos) {
                std::string hinted;
                for (const std::string& table : interp::SplitList(clause))
                    hinted += (hinted.empty() ? " " : ", ") + table + " " + hint;
                query = query.substr(0, start) + hinted + " " + query.substr(end);
            }
        }
    }
    return query;
}

// The list holds, in order, the stored file's name, the title, variable declarations, flags, the
// query and the font. The result is 0 when the report was shown or refused with a message, -109
// when the file is not in the database, any other fetch code unchanged, and 8009 when the report
// runner fails.
int sSqlManager::doReport(const char* text, QWidget* parent)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    host->NotifyMainWindow(4, nullptr);
    const std::string statement = text ? text : "";
    std::vector<std::string> elements = interp::SplitList(statement);
    // The font name is everything after the fifth comma.
    std::string font;
    {
        // The font is cut from the statement itself because it may hold commas, which the split
        // list would break. In "a,b,c,0,q,Arial,10" the walk stops behind the fifth comma, at
        // position 10, and the font is "Arial,10". With fewer commas it stays empty.
        std::size_t at = 0;
        int commas = 0;
        const char* walk = statement.c_str();
        while (commas < 5) {
            const char* comma = sUtil::str_find_chr(walk + at, ',', 1);
            if (!comma || !*comma)
                break;
            at = static_cast<std::size_t>(comma - walk) + 1;
            ++commas;
        }
        if (commas == 5)
            font = interp::Unquoted(statement.substr(at));
    }
    // Elements 0 to 4 are read below without a size check, so a short list is padded with empty
    // ones.
    elements.resize(std::max<std::size_t>(elements.size(), 5));
    const std::string name = interp::Unquoted(elements[0]);
    std::string path;
    const int mode = (sRuntimeHost::s_setup & 0x40000) ? 33 : 1;
    const int found = host->FetchStoredFile(name, 2, mode, path);
    if (found == -109) {
        RookMessageBox(text::FillArguments("Файл отчета \"%s\"\nотсутствует в БД!", {name}).c_str(),
                       3, 0, nullptr, parent, nullptr);
        return -109;
    }
    if (found != 0)
        return found;
    const std::string extension = Extension(path);
    if (text::EqualNoCase(extension, "htm")) {
        host->OpenHtmlView(path);
        return 0;
    }
    if (text::EqualNoCase(extension, "html") || text::EqualNoCase(extension, "doc")) {
        RookMessageBox("Данный вид отчетов уже не поддерживается!", 4, 0, nullptr, parent,
                       nullptr);
        return 0;
    }
    if (!text::EqualNoCase(extension, "rpt")) {
        host->OpenWithDesktop(path);
        return 0;
    }

    sReportRequest request;
    request.connection = host->GetReportConnection();
    if (!request.connection) {
        RookMessageBox("Ошибка открытия соединения для отчета!", 1, 0, nullptr, parent, nullptr);
        return 0;
    }
    // Variables the report's declarations make belong to this statement unless a document
    // or the connection's cookie owns them.
    int cookieOfStatement = 0;
    CLaunchpadDoc* const before = m_cookieAlias;
    // The address of the local serves purely as a mark of ownership and stays unique while this
    // call runs. It must not be used as a document.
    m_cookieAlias = reinterpret_cast<CLaunchpadDoc*>(&cookieOfStatement);
    struct Restore
    {
        sSqlManager& connection;
        CLaunchpadDoc* before;
        const void* cookie;
        // Runs on each way out, exceptions included, and so after the report has read its values.
        // The variables are freed by their cookie before the connection gets its former one back.
        ~Restore()
        {
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->freeLocal(cookie, false);
            connection.m_cookieAlias = before;
        }
    } restore{*this, before, &cookieOfStatement};
    try {
        request.file = path;
        request.title = interp::Unquoted(elements[1]);
        request.parent = parent;
        // Base 0 reads decimal and hexadecimal alike, so "32768" and "0x8000" both set the
        // substitution flag; an empty element gives 0.
        request.flags = static_cast<std::uint32_t>(std::strtoul(
            sUtil::skipBlank(elements[3].c_str()), nullptr, 0));
        request.font = font;
        if (!interp::Unquoted(elements[2]).empty()) {
            std::string declarations = elements[2];
            doAlias(declarations.data(), 1);
        }
        // The query is prepared after the declarations have run, so it can refer to a variable
        // they have just made.
        if (*sUtil::skipBlank(elements[4].c_str()))
            request.query = PrepareReportQuery(elements[4], request.flags);
    } catch (const CDBException&) {
        ThrowException(8009, statement.c_str());
    }
    request.value = &ReportValue;
    std::string copies;
    // Without the variable the request keeps its own number of copies; a text that does not begin
    // with a number gives 0.
    if (ReportValue("PRN_COPY", copies))
        request.copies = std::atoi(copies.c_str());
    std::string error;
    if (!host->RunReport(request, error)) {
        RookMessageBox(error.c_str(), 1, 0, nullptr, parent, nullptr);
        return 8009;
    }
    return 0;
}
