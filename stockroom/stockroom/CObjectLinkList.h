// The reference graph of stored objects: which object uses which. The light list keeps each
// object's direct and parsing uses; the full graph keeps descriptors with places of use.
#pragma once
#include "stockroom/TObject.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

namespace stockroom {
class AnimationWatch;
}

// One object of the light list and the objects it uses.
class TObjectLinkObj : public TObject
{
public:
    using TObject::TObject;
    TObjectLinkObj(const TObjectLinkObj& other);
    // Type, name, text and both use lists; the parents cache stays this record's.
    TObjectLinkObj& operator=(const TObjectLinkObj& other);
    ~TObjectLinkObj() override;

    bool IsUseObjDirect(const TObject& object) const;
    bool IsUseObjParsing(const TObject& object) const;
    bool IsUseObj(const TObject& object) const;

    std::string m_text;
    TObjectArray m_directUses;    // named in the object's record
    TObjectArray m_parsingUses;   // named in its scripts
    // The objects that use this one, built by the first GetParentObjects.
    std::unique_ptr<TObjectArray> m_parents;
};

// The records of one type, keyed by their upper-cased names.
class TMapObjectType : public std::unordered_map<std::string, std::unique_ptr<TObjectLinkObj>>
{
public:
    // The objects of this map other than `object` whose direct or parsing uses hold it,
    // each appended once to its array.
    void GetObjectsUseObj(const TObject& object, TObjectArray& directUsers,
                          TObjectArray& parsingUsers) const;
    void DestroyAll() { clear(); }
};

class CObjectLinkList
{
public:
    static constexpr int MapCount = 13;

    CObjectLinkList() = default;
    CObjectLinkList(const CObjectLinkList&) = delete;
    CObjectLinkList& operator=(const CObjectLinkList&) = delete;

    // Takes the record; a record whose name its type holds already, or of a type outside 0
    // to 12, is destroyed. The record kept, or null.
    TObjectLinkObj* AddObject(std::unique_ptr<TObjectLinkObj> record);
    TObjectLinkObj* Find(const TObject& object) const;
    // Destroys the object's record; the uses of it in other records stay.
    void RemoveObj(const TObject& object);
    void RemoveAll();
    // Records of all maps.
    int GetCount() const;

    void GetObjectsUseObj(const TObject& object, TObjectArray& directUsers,
                          TObjectArray& parsingUsers) const;
    // The users, map by map (direct users, then parsing users of each map), built once and
    // kept in the record; null when the object has no record.
    TObjectArray* GetParentObjects(const TObject& object);
    // The object and, depth first, everything it uses that has a record.
    void GetAllLinkObjects(const TObject& object, TObjectArray& result) const;
    // The reverse call tree of the objects: `tree` receives a record per object reached,
    // whose direct uses are the objects below it; `tops` the objects nobody uses.
    void GetTreeObjectsUseObj(const TObjectArray& objects, CObjectLinkList& tree,
                              TObjectArray& tops);
    // The objects of kinds 1 to 5, 11 and 12 that the tree under `root` needs and that
    // have no record; the root itself when it has none.
    void CheckTreeIntegrity(const TObject& root, TObjectArray& missing) const;
    // Removes from every record's parsing uses the objects without a record.
    void KeepExistObjects();

    const TMapObjectType& Map(int type) const { return m_maps[static_cast<std::size_t>(type)]; }

    TObject m_root;

private:
    TMapObjectType* MapOf(std::int32_t type);
    const TMapObjectType* MapOf(std::int32_t type) const;
    void AddAllLinkObjects(const TObjectLinkObj& record, TObjectArray& result) const;
    void CheckIntegrity(const TObject& object, TObjectArray& missing,
                        TObjectArray& visited) const;

    std::array<TMapObjectType, MapCount> m_maps;
};

// One node of the full graph and the objects it uses, with the places of each use.
class TLinkObjectGraph : public TObjectGraph
{
public:
    using TObjectGraph::TObjectGraph;
    explicit TLinkObjectGraph(const TObjectGraph& node) : TObjectGraph(node) {}

    bool IsUseObj(const TObject& object) const { return m_uses.Find(object) >= 0; }

    TObjectArrayGraph m_uses;
};

class TMapObjectTypeGraph
    : public std::unordered_map<std::string, std::unique_ptr<TLinkObjectGraph>>
{
};

class CObjectLinkListGraph
{
public:
    static constexpr int MapCount = 13;

    CObjectLinkListGraph() = default;
    CObjectLinkListGraph(const CObjectLinkListGraph&) = delete;
    CObjectLinkListGraph& operator=(const CObjectLinkListGraph&) = delete;

    // Replaces what the map of the record's type holds under its name. A record of a type
    // outside 0 to 12 is given back to the caller; otherwise null.
    std::unique_ptr<TLinkObjectGraph> AddObject(std::unique_ptr<TLinkObjectGraph> record);
    TLinkObjectGraph* Find(const TObject& object) const;
    void RemoveAll();
    int GetCount() const;

    // `result` receives a copy of each user's descriptor whose places of use are those of
    // its use of the object, merged per user.
    void GetParentObjects(const TObject& object, TObjectArrayGraph& result) const;
    // The reverse call tree of the object with the places of each use; stops at the next
    // node once the user cancels the animation window.
    void GetTreeObjectsUseObj(const TObject& object, CObjectLinkListGraph& tree,
                              TObjectArrayGraph& tops) const;
    void FillTreeObjectsUseObj(const TLinkObjectGraph& node, CObjectLinkListGraph& tree,
                               TObjectArrayGraph& tops) const;

    const TMapObjectTypeGraph& Map(int type) const
    {
        return m_maps[static_cast<std::size_t>(type)];
    }

private:
    TMapObjectTypeGraph* MapOf(std::int32_t type);
    const TMapObjectTypeGraph* MapOf(std::int32_t type) const;
    void FillTree(const TLinkObjectGraph& node, CObjectLinkListGraph& tree,
                  TObjectArrayGraph& tops, const stockroom::AnimationWatch& watch) const;

    std::array<TMapObjectTypeGraph, MapCount> m_maps;
};

// The progress of the long reads, comparisons, copies and recomputations, told to the
// progress sink the host program registers. Without one they do nothing and give 1, and
// nothing is cancelled.
int ProgressBegin(const char* text, int lower, int upper, int step, int flag);
int ProgressStep(const char* text = nullptr);
int ProgressEnd();
bool IsProgressCancelled();
