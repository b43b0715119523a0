// What a collection of references fills: the direct and parsing uses as graph lists with
// the places of each, or as plain lists.
#pragma once
#include "stockroom/TObject.h"

#include <cstdint>
#include <string_view>

namespace stockroom {

class UseLists
{
public:
    enum class Scan { Script, Lookup, Static };

    UseLists(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses);
    UseLists(TObjectArray& directUses, TObjectArray& parsingUses, bool withCalled);

    bool WithCalled() const { return m_withCalled; }
    // A direct use: the name trimmed; an empty name or one already listed adds nothing
    // (a graph node takes the label). A type of 0 adds nothing either.
    void AddDirect(std::int32_t type, std::string_view name, std::string_view label);
    void AddDirect(std::int32_t type, std::string_view name, int place);
    // The objects a scan of the text finds, labelled with the place.
    void AddParsed(Scan scan, std::string_view text, int place);

private:
    TObjectArrayGraph* m_directGraph = nullptr;
    TObjectArrayGraph* m_parsingGraph = nullptr;
    TObjectArray* m_directList = nullptr;
    TObjectArray* m_parsingList = nullptr;
    bool m_withCalled = true;
};

}
