// An object with its functional group's id and name: what an object-list query gives.
#pragma once
#include <shelfwork/TObjectBrowser.h>

#include <string>
#include <vector>

class TObjectSubstEx : public TObjectSubst
{
public:
    TObjectSubstEx() = default;
    TObjectSubstEx(std::int32_t type, std::string name, std::int32_t groupId,
                   std::string groupName)
        : TObjectSubst(type, std::move(name), groupId), m_strGroupName(std::move(groupName))
    {
    }

    std::string m_strGroupName;
};

using TObjectSubstExArray = std::vector<TObjectSubstEx>;
