// Object identities, their lists and the graph nodes.
#include "stockroom/TObject.h"

#include "StoredParts.h"
#include "stockroom/PlaceLabels.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/CaseRules.h>

#include <algorithm>

void TObject::Assign(const TObject& other)
{
    m_type = other.m_type;
    m_name = other.m_name;
}

bool TObject::IsEqual(const TObject& other) const
{
    return IsEqual(other.m_type, other.m_name);
}

bool TObject::IsEqual(std::int32_t type, std::string_view name) const
{
    return m_type == type && text::EqualNoCase(m_name, name);
}

void TObject::Serialize(archive::Writer& archive) const
{
    archive.WriteInt32(m_type);
    archive.WriteText(m_name);
}

void TObject::Serialize(archive::Reader& archive)
{
    m_type = archive.ReadInt32();
    m_name = archive.ReadText();
}

namespace {

template <class Objects>
int IndexOf(const Objects& objects, const TObject& object)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].IsEqual(object))
            return static_cast<int>(i);
    return -1;
}

}

int TObjectArray::Find(const TObject& object) const
{
    return IndexOf(*this, object);
}

int TObjectArray::AddUnique(const TObject& object)
{
    if (Find(object) >= 0)
        return -1;
    push_back(TObject(object.m_type, object.m_name));
    return static_cast<int>(size()) - 1;
}

int TObjectArray::Merge(const TObjectArray& other)
{
    int added = 0;
    for (const TObject& object : other)
        if (AddUnique(object) >= 0)
            ++added;
    return added;
}

void TObjectArray::Copy(const TObjectArray& other)
{
    resize(other.size());
    for (std::size_t i = 0; i < other.size(); ++i)
        (*this)[i].Assign(other[i]);
}

void TObjectArray::Serialize(archive::Writer& archive) const
{
    archive.WriteInt32(static_cast<std::int32_t>(size()));
    for (const TObject& object : *this)
        object.Serialize(archive);
}

void TObjectArray::Serialize(archive::Reader& archive)
{
    // A type and the shortest text: 5 bytes at least.
    resize(stockroom::ReadStoredCount(archive, 5));
    for (TObject& object : *this)
        object.Serialize(archive);
}

bool TObjectGraph::AddPlaceLabel(std::string_view label)
{
    if (std::find(m_placesOfUse.begin(), m_placesOfUse.end(), label) != m_placesOfUse.end())
        return false;
    m_placesOfUse.emplace_back(label);
    return true;
}

int TObjectArrayGraph::Find(const TObject& node) const
{
    return IndexOf(*this, node);
}

int TObjectArrayGraph::AddOrMerge(const TObjectGraph& node)
{
    const int found = Find(node);
    if (found < 0) {
        push_back(node);
        return static_cast<int>(size()) - 1;
    }
    TObjectGraph& present = (*this)[found];
    for (const std::string& label : node.m_placesOfUse)
        present.AddPlaceLabel(label);
    return -1;
}

int TObjectArrayGraph::Merge(const TObjectArrayGraph& other)
{
    int appended = 0;
    for (const TObjectGraph& node : other)
        if (AddOrMerge(node) >= 0)
            ++appended;
    return appended;
}

void TObjectArrayGraph::AddObjects(const TObjectArray& objects)
{
    for (const TObject& object : objects)
        AddOrMerge(TObjectGraph(object.m_type, object.m_name));
}

void TObjectArrayGraph::LabelAll(int placeCode)
{
    const char* label = stockroom::PlaceLabel(placeCode);
    for (TObjectGraph& node : *this)
        node.AddPlaceLabel(label);
}
