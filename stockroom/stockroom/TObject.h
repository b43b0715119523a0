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
