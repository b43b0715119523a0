// The identity of a repository object (type code and name), lists of identities, and the
// nodes of the reference graph.
#pragma once
#include "stockroom/BRType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace archive {
class Reader;
class Writer;
}

class TObject
{
public:
    TObject() = default;
    TObject(std::int32_t type, std::string name) : m_type(type), m_name(std::move(name)) {}
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    // Copies the type and the name.
    virtual void Assign(const TObject& other);
    // Same type, and names equal ignoring case.
    virtual bool IsEqual(const TObject& other) const;
    bool IsEqual(std::int32_t type, std::string_view name) const;
    bool operator==(const TObject& other) const { return IsEqual(other); }

    // The type as a 4-byte integer, then the name as a text.
    virtual void Serialize(archive::Writer& archive) const;
    virtual void Serialize(archive::Reader& archive);

    std::int32_t m_type = BRTypeNone;
    std::string m_name;
};

// An ordered list of object identities, stored as a 4-byte count and the identities.
class TObjectArray : public std::vector<TObject>
{
public:
    using std::vector<TObject>::vector;

    // Index of the first equal element, or -1.
    int Find(const TObject& object) const;
    // Appends a copy unless an equal element exists; its index, or -1 when it existed.
    int AddUnique(const TObject& object);
    // Appends, in order, every element of `other` not yet present; how many were added.
    int Merge(const TObjectArray& other);
    void Copy(const TObjectArray& other);

    void Serialize(archive::Writer& archive) const;
    // Sizes the array to the stored count, then reads the elements in place: on a short
    // image the elements not reached keep their default state.
    void Serialize(archive::Reader& archive);
};

// One extra code segment attached to a graph node.
struct TInfoES
{
    std::int32_t m_baseSegmentType = 0;
    std::int32_t m_extSegmentType = 0;
    bool m_forAllUsers = false;
};

// A node of the reference graph: an identity with what the graph shows of it. Equality
// and serialisation see only the type and the name.
class TObjectGraph : public TObject
{
public:
    using TObject::TObject;

    // Adds the label unless the node carries it (labels compare with case); false when
    // it was there.
    bool AddPlaceLabel(std::string_view label);

    std::int32_t m_substitutionState = 0;   // 0 base, 1 substitution, 2 and 3 with extra segments
    std::string m_title;
    std::int32_t m_forAllUsers = 0;
    std::int32_t m_groupId = 0;
    std::string m_groupName;
    std::vector<std::string> m_placesOfUse;
    std::string m_userName;
    std::vector<TInfoES> m_extraSegments;
    std::int32_t m_protection = 1;
    std::string m_developerId;
};

class TObjectArrayGraph : public std::vector<TObjectGraph>
{
public:
    int Find(const TObject& node) const;
    // Appends a copy of a new node and returns its index; otherwise adds the node's
    // missing place labels to the element present and returns -1.
    int AddOrMerge(const TObjectGraph& node);
    // AddOrMerge for each element of `other`; how many were appended.
    int Merge(const TObjectArrayGraph& other);
    // A node in its default state for each identity, added or merged.
    void AddObjects(const TObjectArray& objects);
    // Gives every element the label of the place code, once.
    void LabelAll(int placeCode);
};

// A descriptor the runtime keeps beside an object's identity: one value of its own.
class TObjectBkp : public TObject
{
public:
    TObjectBkp() = default;
    TObjectBkp(std::int32_t type, std::string name, std::int32_t value = 0)
        : TObject(type, std::move(name)), m_value(value)
    {
    }
    bool IsEqual(const TObject& other) const override
    {
        const auto* backup = dynamic_cast<const TObjectBkp*>(&other);
        return TObject::IsEqual(other) && backup && backup->m_value == m_value;
    }

    std::int32_t m_value = 0;
};

// A repository object as the help manager names it: type (1 dialog, 2 browser, 11
// module), name (a module's code), the functional group of a substitution object (0 for a
// base object or a module) and three values its fillers give meaning to.
class TESObject : public TObject
{
public:
    TESObject() = default;
    TESObject(std::int32_t type, std::int32_t value, std::string name, std::int32_t groupId)
        : TObject(type, std::move(name)), m_groupId(groupId), m_value(value)
    {
    }
    bool IsEqual(const TObject& other) const override
    {
        const auto* object = dynamic_cast<const TESObject*>(&other);
        return object && IsEqualES(*object);
    }
    // Type, name ignoring case, group and the three values.
    virtual bool IsEqualES(const TESObject& other) const
    {
        return TObject::IsEqual(other) && m_groupId == other.m_groupId &&
               m_value == other.m_value && m_first == other.m_first &&
               m_second == other.m_second;
    }

    std::int32_t m_groupId = 0;
    std::int32_t m_first = -1;
    std::int32_t m_second = -1;
    std::int32_t m_value = -1;
};

class TESObjectBkp : public TESObject
{
public:
    TESObjectBkp() = default;
    TESObjectBkp(std::int32_t type, std::int32_t value, std::string name, std::int32_t groupId,
                 std::int32_t backup = 0)
        : TESObject(type, value, std::move(name), groupId), m_backup(backup)
    {
    }
    bool IsEqualES(const TESObject& other) const override
    {
        const auto* backup = dynamic_cast<const TESObjectBkp*>(&other);
        return TESObject::IsEqualES(other) && backup && backup->m_backup == m_backup;
    }

    std::int32_t m_backup = 0;
};
