// The contract between the loader and a plug-in library: the type of every function a
// script can call, the type of a control factory, the two maps a plug-in fills, and the
// two optional exports. A plug-in is built with this compiler and these headers: the
// contract passes the system's C++ types across the library boundary.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CDatabaseEx;
class CqrnPage;
class QWidget;
class sField;

// Reads a named value of the calling program into `value`: true when the program knows
// the name (the runtime: a script variable, or a field for a name starting with "@@").
using PlugInValueCallback = bool (*)(const char* name, std::string& value);

// A function a script calls: the connection the script runs on, its argument text (the
// caller's writable buffer), a text result (may be null), a parent for windows (may be
// null) and the caller's value callback. The loader itself answers -1 for a name that
// finds no function.
using PlugInFunction = std::int32_t (*)(CDatabaseEx* database, char* text, std::string* result,
                                        QWidget* parent, PlugInValueCallback callback);

// Makes the window of a plug-in control for a form field, a child of `parent`; the
// caller owns the page.
using PlugInControlFactory = CqrnPage* (*)(const char* name, sField* field, QWidget* parent);

namespace quorstores {

// A map from a name (compared case-sensitively) to a value, walked by positions.
template <class Value>
class NameMap
{
    using Map = std::map<std::string, Value, std::less<>>;

public:
    // A place in the walk; null after the last entry.
    using POSITION = const void*;

    NameMap() = default;
    NameMap(const NameMap&) = default;
    NameMap& operator=(const NameMap&) = default;
    virtual ~NameMap() = default;

    bool Lookup(std::string_view key, Value& value) const
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return false;
        value = found->second;
        return true;
    }
    // Adds the key or replaces its value.
    void SetAt(std::string_view key, Value value) { (*this)[key] = value; }
    // The key's slot, made empty when the key is absent.
    Value& operator[](std::string_view key)
    {
        const auto found = m_map.find(key);
        if (found != m_map.end())
            return found->second;
        return m_map.emplace(std::string(key), Value{}).first->second;
    }
    bool RemoveKey(std::string_view key)
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return false;
        m_map.erase(found);
        return true;
    }
    void RemoveAll() { m_map.clear(); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }

    // The walk goes in the order of the names' bytes; changing the map ends it.
    POSITION GetStartPosition() const
    {
        return m_map.empty() ? nullptr : &*m_map.begin();
    }
    void GetNextAssoc(POSITION& position, std::string& key, Value& value) const
    {
        const auto* entry = static_cast<const typename Map::value_type*>(position);
        key = entry->first;
        value = entry->second;
        auto next = m_map.find(entry->first);
        ++next;
        position = next == m_map.end() ? nullptr : &*next;
    }

private:
    Map m_map;
};

}

// Functions by the names scripts call them by.
class CMapStringToFunc : public quorstores::NameMap<PlugInFunction>
{
};

// Control factories by control name.
class CMapStringToCtrl : public quorstores::NameMap<PlugInControlFactory>
{
};

// The optional exports of a plug-in, looked up by these names. RegInternFun is called once
// right after the library is loaded and fills the two maps; PreCloseDLL once just before
// it is unloaded (its result is ignored).
extern "C" {
void RegInternFun(CMapStringToFunc* functions, CMapStringToCtrl* controls);
int PreCloseDLL();
}
using RegInternFunFunction = void (*)(CMapStringToFunc* functions, CMapStringToCtrl* controls);
using PreCloseDLLFunction = int (*)();
