// The runtime as the interpreter sees it: its collections and the look-ups of variables.
#include "interpreter/sRuntimeHost.h"

#include "InterpreterResources.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <cstring>

int sRuntimeHost::s_language = 1;
std::uint32_t sRuntimeHost::m_trace = 0;
std::uint32_t sRuntimeHost::m_flags = 0;

namespace {

sRuntimeHost* g_current = nullptr;

}

sRuntimeHost::sRuntimeHost() : m_previous(g_current)
{
    // The interpreter's strings join the resource chain with the first host.
    interp::Resources();
    g_current = this;
}

sRuntimeHost::~sRuntimeHost()
{
    if (g_current == this)
        g_current = m_previous;
}

sRuntimeHost* sRuntimeHost::Current()
{
    return g_current;
}

aAlias* sRuntimeHost::GetaAlias(const char* name, void* cookie)
{
    return aAlias::GetaAlias(name, m_fixAlias, 0, cookie);
}

const char* sRuntimeHost::GetText(const char* name, void* cookie)
{
    const aAlias* variable = GetaAlias(name, cookie);
    return variable ? variable->GetText() : nullptr;
}

const char* sRuntimeHost::GetVarText(const char* text, int& type, sField*& field,
                                     aAlias*& variable)
{
    type = 0;
    field = nullptr;
    variable = nullptr;
    if (!text || text[0] != ':' || !text[1])
        return text;
    const char* name = text + 1;
    // A field reference (":@query.field") is the field manager's to resolve.
    if (name[0] == '@')
        return nullptr;
    variable = GetaAlias(name, nullptr);
    if (!variable)
        return nullptr;
    type = variable->GetType();
    return variable->GetText();
}

bool sRuntimeHost::GetHint(std::uint32_t, int, std::string&)
{
    return false;
}

bool sRuntimeHost::GetAttrib(std::string_view, char, std::string&)
{
    return false;
}

std::string sRuntimeHost::ConnectionDateFormat() const
{
    return {};
}

void sRuntimeHost::ReportError(const sException& error)
{
    ui::AppMessageBox(error.m_strText, MB_ICONERROR | MB_OK);
}

void sRuntimeHost::RefreshLetMask()
{
    const char* mask = GetText("_LETMASK", nullptr);
    m_letMask.assign(mask ? mask : "");
}
