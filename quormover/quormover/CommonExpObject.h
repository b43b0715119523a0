// The common key of an exported object: its type code, name, report extension and
// developer id. The saved selections store it; every kind fills it and is made from it.
#pragma once
#include <cstdint>
#include <string>

namespace archive {
class Reader;
class Writer;
}

struct CommonExpObject
{
    std::int32_t id_ObjectType = 0;
    std::string ObjectName;
    std::string ReportExt;
    std::string DevID;

    void Store(archive::Writer& writer) const;
    // Raises CArchiveException for a damaged image.
    void Load(archive::Reader& reader);
};

// One repository row: the same type code, names and extensions equal ignoring case as the
// repository compares them, developer ids equal as GUID values (braces and case aside).
bool IsSameKey(const CommonExpObject& left, const CommonExpObject& right);
// The key folded as IsSameKey compares it: two keys are the same exactly when their folded
// forms are equal, so the form can index a set of keys.
std::string FoldedKey(const CommonExpObject& key);
