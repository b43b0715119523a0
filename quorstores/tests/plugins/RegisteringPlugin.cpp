// A test plug-in with both optional exports: it registers functions (one under a name it
// does not export) and a control factory, remembers the caller's value callback and tells
// it when PreCloseDLL runs, and has a function that throws.
#include <quorstores/PlugInContract.h>

#include <cstring>
#include <stdexcept>

namespace {

PlugInValueCallback g_remembered = nullptr;

std::int32_t RegisteredOnly(CDatabaseEx*, char*, std::string* result, QWidget*,
                            PlugInValueCallback)
{
    if (result)
        *result = "registered";
    return 7;
}

CqrnPage* MakeControl(const char*, sField*, QWidget*)
{
    return nullptr;
}

}

extern "C" {

std::int32_t echo(CDatabaseEx*, char* text, std::string* result, QWidget*,
                  PlugInValueCallback callback)
{
    std::string value;
    if (callback && callback("prefix", value) && result)
        *result = value;
    if (result)
        *result += text ? text : "";
    return text ? static_cast<std::int32_t>(std::strlen(text)) : 0;
}

std::int32_t shared_name(CDatabaseEx*, char*, std::string*, QWidget*, PlugInValueCallback)
{
    return 1;
}

std::int32_t remember(CDatabaseEx*, char*, std::string*, QWidget*, PlugInValueCallback callback)
{
    g_remembered = callback;
    return 0;
}

std::int32_t thrower(CDatabaseEx*, char* text, std::string*, QWidget*, PlugInValueCallback)
{
    throw std::runtime_error(text ? text : "failure");
}

void RegInternFun(CMapStringToFunc* functions, CMapStringToCtrl* controls)
{
    functions->SetAt("echo", &echo);
    functions->SetAt("registered_only", &RegisteredOnly);
    controls->SetAt("TestControl", &MakeControl);
}

int PreCloseDLL()
{
    std::string value;
    if (g_remembered)
        g_remembered("PreCloseDLL", value);
    return 0;
}

}
