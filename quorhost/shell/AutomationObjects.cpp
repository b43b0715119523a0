// The object built-in's wrappers by kind, sub-objects and typed call arguments.
#include "shell/AutomationObjects.h"

#include "shell/CLaunchpadApp.h"
#include "shell/CqrnExcel.h"
#include "shell/CqrnOcx.h"
#include "shell/CqrnWord.h"

#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void CannotAdd(const std::string& argument)
{
    sSqlManager::ThrowException(8066, argument.c_str());
}

// A literal by its form: a number by the character after its digits, else true, false or
// a text (a text in apostrophes with its "\N" escapes turned into characters).
void AddLiteral(CqrnDispatch& object, const std::string& argument)
{
    const char* text = argument.c_str();
    const bool number = (text[0] >= '0' && text[0] <= '9')
                        || ((text[0] == '-' || text[0] == '+') && text[1] >= '0'
                            && text[1] <= '9');
    int added = 0;
    if (!number) {
        if (text::EqualNoCase(argument, "true"))
            added = object.AddArgumentBool(1);
        else if (text::EqualNoCase(argument, "false"))
            added = object.AddArgumentBool(0);
        else if (text[0] == '\'') {
            std::string copy = argument;
            sUtil::putCtrlCode(copy.data(), false);
            copy.resize(std::strlen(copy.c_str()));
            added = object.AddArgumentCString(sUtil::delStrAsterisk(copy.data(), false));
        } else {
            std::string copy = argument;
            added = object.AddArgumentCString(sUtil::delStrAsterisk(copy.data(), false));
        }
    } else {
        const char* digits = text + ((text[0] == '-' || text[0] == '+') ? 1 : 0);
        while (*digits >= '0' && *digits <= '9')
            ++digits;
        switch (*digits) {
        case '.':
            added = object.AddArgumentDouble(std::strtod(text, nullptr));
            break;
        case 'U':
        case 'u':
            added = object.AddArgumentULong(
                static_cast<std::uint32_t>(std::strtoull(text, nullptr, 10)));
            break;
        case 'L':
        case 'l':
            added = object.AddArgumentLong(
                static_cast<std::int32_t>(std::strtoll(text, nullptr, 10)));
            break;
        default:
            added = object.AddArgumentInt2(static_cast<int>(std::strtol(text, nullptr, 10)));
            break;
        }
    }
    if (!added)
        CannotAdd(argument);
}

// A Long variable's text: decimal, or hexadecimal after "0x".
bool ReadLong(const std::string& value, std::int32_t& number)
{
    std::string_view text = text::TrimView(value);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int64_t wide = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    number = static_cast<std::int32_t>(wide);
    return true;
}

void AddArgument(CqrnDispatch& object, const std::string& argument)
{
    int type = AliasNull;
    sField* field = nullptr;
    aAlias* variable = nullptr;
    sRuntimeHost* host = sRuntimeHost::Current();
    const char* value =
        host ? host->GetVarText(argument.c_str(), type, field, variable) : argument.c_str();
    if (argument[0] == ':' && !value)
        CannotAdd(argument);   // a reference to nothing
    const std::string text = value ? value : "";
    int added = 0;
    switch (type) {
    case AliasObject: {
        CqrnDispatch* named = CLaunchpadApp::FindOcx(text.c_str());
        if (!named || !named->GetDispatch())
            CannotAdd(argument);
        added = object.AddArgumentDispatch(named->GetDispatch());
        break;
    }
    case AliasLong: {
        std::int32_t number = 0;
        if (!ReadLong(text, number))
            CannotAdd(argument);
        added = object.AddArgumentLong(number);
        break;
    }
    case AliasReal: {
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        if (end == text.c_str())
            CannotAdd(argument);
        added = object.AddArgumentDouble(number);
        break;
    }
    case AliasString:
        added = object.AddArgumentCString(text.c_str());
        break;
    default:
        AddLiteral(object, text);
        return;
    }
    if (!added)
        CannotAdd(argument);
}

}

int AutomationKindOf(const char* name)
{
    const std::string_view text = name ? name : "";
    if (text::StartsWithNoCase(text, "Excel"))
        return 2;
    if (text::StartsWithNoCase(text, "Word"))
        return 1;
    if (text::StartsWithNoCase(text, "IE"))
        return 5;
    if (text::StartsWithNoCase(text, "Auto"))
        return 3;
    return 0;
}

std::unique_ptr<CqrnDispatch> CreateAutomationObject(int kind, CqrnDispatch* existing)
{
    switch (kind) {
    case 0: return std::make_unique<CqrnOcx>();
    case 1: return std::make_unique<CqrnWord>();
    case 2: return std::make_unique<CqrnExcel>();
    case 3: return std::make_unique<CqrnAuto>();
    case 4: return existing ? std::unique_ptr<CqrnDispatch>(existing->CreateObject()) : nullptr;
    case 5: return std::make_unique<CqrnIExplorer>();
    default: return nullptr;
    }
}

CqrnDispatch* GetSubObject(CqrnDispatch& object,
                           std::vector<std::unique_ptr<CqrnDispatch>>& created,
                           const std::string& property)
{
    if (property.empty())
        return &object;
    std::unique_ptr<CqrnDispatch> made(object.CreateObject());
    if (!made)
        made = std::make_unique<CqrnAuto>();
    CqrnDispatch* sub = made.get();
    created.push_back(std::move(made));
    object.PropertyGet(property.c_str(), *sub);
    return sub;
}

int AddDispatchArguments(CqrnDispatch& object, std::string& text, bool list)
{
    if (!list) {
        AddDispatchArgument(object, std::string(text::TrimView(text)));
        return 0;
    }
    return AddDispatchItems(object, SplitItems(text, ',', false), text);
}

int AddDispatchItems(CqrnDispatch& object, const std::vector<std::string>& items,
                     std::string& receiver)
{
    for (const std::string& argument : items) {
        if (argument[0] == '&') {
            receiver = std::string(text::TrimView(std::string_view(argument).substr(1)));
            return 1;
        }
        AddArgument(object, argument);
    }
    return 0;
}

void AddDispatchArgument(CqrnDispatch& object, const std::string& argument)
{
    if (!argument.empty())
        AddArgument(object, argument);
}

std::vector<std::string> SplitItems(const std::string& text, char separator, bool keepEmpty)
{
    std::vector<std::string> items;
    std::string copy = text;
    char* at = copy.data();
    do {
        char* rest = sUtil::NextChr(at, separator, 1);
        std::string item = sUtil::delBlankEnter(at);
        if (keepEmpty || !item.empty())
            items.push_back(std::move(item));
        at = rest;
    } while (*at);
    return items;
}
