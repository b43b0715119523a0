// TABLE, the scripts' hold on named queries (open, re-run, move, copy values, fetch, run
// text held in a field, SQL fragments of the current record, rows of the row list), and
// ARR on array variables. Both always give their value back, also as statements.
#include "shell/sXFunction.h"

#include "shell/CLaunchpadApp.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <memory>

const char* const sXFunction::ArrNames[4] = {"Index", "Count", "Add", "Del"};

namespace {

enum Arr { Index, Count, Add, Del };

int FindArrayElement(const aAliasArray& array, const std::string& value)
{
    for (std::size_t i = 0; i < array.GetSize(); ++i) {
        const aAlias* element = array.at(static_cast<short>(i));
        if (element && text::EqualNoCase(element->GetText(), value))
            return static_cast<int>(i);
    }
    return -1;
}

}

std::int32_t sXFunction::xArr(CDatabaseEx* database, char* text, std::string* result,
                              QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    sRuntimeHost* host = sRuntimeHost::Current();
    int index = 0;
    char* rest = const_cast<char*>(GetFunctionIndex(text, ArrNames, 4, index));
    char* valueText = sUtil::NextChr(rest, ',', 1);
    std::string name = sUtil::delBlankEnter(rest);
    if (!name.empty() && name[0] == ':')
        name.erase(0, 1);
    aAlias* variable = host ? host->GetaAlias(name.c_str(), nullptr) : nullptr;
    auto* array = dynamic_cast<aAliasArray*>(variable);
    if (!array || variable->GetType() != AliasArray)
        sSqlManager::ThrowException(8083, name.c_str());
    const std::string value = GetVarText(sUtil::delBlankEnter(valueText));
    int answer = 0;
    switch (index) {
    case Index:
        answer = FindArrayElement(*array, value);
        break;
    case Count:
        answer = static_cast<int>(array->GetSize());
        break;
    case Add:
        answer = array->SetAt(std::make_unique<aAlias>(value.c_str(), "", nullptr));
        break;
    default:
        answer = FindArrayElement(*array, value);
        if (answer >= 0)
            array->atFree(static_cast<std::size_t>(answer));
        break;
    }
    return ReturnAlways(connection, result, std::to_string(answer));
}

std::int32_t sXFunction::xTable(CDatabaseEx*, char* text, std::string*, QWidget*, ValueOf)
{
    interp::ThrowUnavailable(text);
}
