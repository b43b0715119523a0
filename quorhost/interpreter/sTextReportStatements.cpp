// The text report of a connection (PREVIEW, SHOW, EDIT, LPT, PRN, DELPREVIEW), written
// through the host's report writer, and SHOWSQL, the statement trace and the
// application's reset.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>

#include <cstring>
#include <string>

namespace {

// A variable's text as the report shows it: a text that is one string literal (the way
// ALIAS keeps a quoted value, ready to be substituted into SQL) is shown as the value it
// stands for, each doubled apostrophe once; any other text as it is.
std::string ShownVariableText(const std::string& text)
{
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return text;
    std::string shown;
    shown.reserve(text.size() - 2);
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\'') {
            // A lone apostrophe ends the literal before the text does: not one literal.
            if (i + 2 >= text.size() || text[i + 1] != '\'')
                return text;
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

bool IsQueryText(const std::string& text)
{
    return sStatement::wordBegin(text.c_str(), "SELECT") || sStatement::wordBegin(text.c_str(), "Exec")
           || sStatement::wordBegin(text.c_str(), "Call");
}

}

void sSqlManager::PreviewFinisher::operator()(sTextReport* report) const
{
    // A connection that ends finishes its report as done.
    try {
        report->Finish(0);
    } catch (...) {
    }
    delete report;
}

void sSqlManager::FinishPreview(int argument, int mode)
{
    if (!m_preview)
        return;
    // Finished with the caller's argument, not with the connection's end.
    std::unique_ptr<sTextReport> report(m_preview.release());
    if (mode)
        report->SetMode(mode);
    report->Finish(argument);
}

int sSqlManager::doPreView(char* text, int style)
{
    CWaitCursor wait;
    sRuntimeHost* host = sRuntimeHost::Current();
    std::string line = interp::Trimmed(text);
    if (!m_preview) {
        if (line.empty())
            return 0;
        std::unique_ptr<sTextReport> report = host ? host->MakeTextReport(*this, 16) : nullptr;
        if (!report)
            Unavailable(("PREVIEW " + line).c_str());
        if (!report->Open(line.c_str(), 16))
            return 8009;
        m_preview.reset(report.release());
        toScrollBar(1, 0, nullptr);
        return -215;
    }
    if (line.empty() && !style) {
        doShow("", 0, 1);
        return -216;
    }
    bool value = false;
    if (!line.empty() && line.front() == ':' && host) {
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        if (const char* found = host->GetVarText(line.c_str(), type, field, variable)) {
            // A field's text is its value already.
            line = variable ? ShownVariableText(found) : std::string(found);
            value = true;
        }
    }
    if (value && !style) {
        m_preview->OutValue(line.c_str());
        return -217;
    }
    if (m_preview->DefineHeadFoot(line.c_str()))
        return -214;
    if (style)
        m_preview->OutString(line.c_str(), style);
    else if (IsQueryText(line))
        m_preview->OutSelect(line.c_str());
    else
        m_preview->OutString(line.c_str(), 0);
    return -217;
}

int sSqlManager::doShow(const char* text, int argument, int mode)
{
    CWaitCursor wait;
    if (m_preview) {
        FinishPreview(argument, mode);
        return 0;
    }
    const std::string file = interp::Trimmed(text);
    if (file.empty()) {
        toScrollBar(4, 0, nullptr);
        return 0;
    }
    sRuntimeHost* host = sRuntimeHost::Current();
    std::unique_ptr<sTextReport> report = host ? host->MakeTextReport(*this, mode) : nullptr;
    if (!report)
        Unavailable(text);
    return report->Show(file.c_str());
}

int sSqlManager::delPreView(const char* text)
{
    if (const char* from = sStatement::wordWhole(text ? text : "", "FROM", 1)) {
        const std::string file = interp::Unquoted(from + 4);
        if (!file.empty())
            Remove(file.c_str());
        return 0;
    }
    if (interp::Trimmed(text).empty() && m_preview) {
        // Discarded: nothing of it is shown or printed.
        std::unique_ptr<sTextReport> report(m_preview.release());
    }
    return 0;
}

int sSqlManager::doShowSQL(const char* text)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    const char* at = sUtil::skipBlank(text ? text : "");
    const bool tracing = (sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & 1);
    if (tracing && *at == '{') {
        std::string inside = at + 1;
        const std::size_t close = inside.find('}');
        if (close != std::string::npos)
            inside.resize(close);
        std::vector<std::string>& names = host->TracedNames();
        bool any = false;
        std::size_t start = 0;
        while (start <= inside.size()) {
            std::size_t comma = inside.find(',', start);
            if (comma == std::string::npos)
                comma = inside.size();
            std::string name = interp::Unquoted(inside.substr(start, comma - start));
            if (!name.empty()) {
                names.push_back(name);
                any = true;
            }
            start = comma + 1;
        }
        if (any) {
            sRuntimeHost::m_trace |= 0x10;
        } else {
            names.clear();
            sRuntimeHost::m_trace &= ~0x10u;
        }
        return 0;
    }
    if (sStatement::wordWhole(at, "On", 1))
        sRuntimeHost::m_flags |= 0x2;
    if (sStatement::wordWhole(at, "Off", 1))
        sRuntimeHost::m_flags &= ~0x2u;
    if (sStatement::wordWhole(at, "Clear", 1)) {
        host->ClearApplicationObjects();
        host->SetGlobalTable(nullptr);
        tabCollection& queries = host->Queries();
        while (queries.GetSize() > 1)
            queries.atFree(queries.GetSize() - 1);
        host->freeFixAlias(sRuntimeHost::SystemVariableCount);
    }
    if (sStatement::wordWhole(at, "NoCach", 1)) {
        sRuntimeHost::s_noCache = true;
        host->SetObjectCache(false);
    }
    if (sStatement::wordWhole(at, "Cach", 1)) {
        sRuntimeHost::s_noCache = false;
        host->SetObjectCache(true);
    }
    if (sStatement::wordWhole(at, "VAR", 1) && tracing) {
        Collection_Alias& variables = host->FixedVariables();
        for (std::size_t i = 0; i < variables.GetSize(); ++i) {
            const aAlias* variable = variables.GetAt(i);
            if (!variable)
                continue;
            std::string line = text::Format("%20s(%4s)=", variable->GetName(),
                                            variable->GetNameType());
            line += variable->GetText();
            host->PutInDebug(line, 0, 0);
        }
    }
    return 0;
}
