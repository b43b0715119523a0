// The light and the full reference graph of stored objects, and the progress notifications
// of the library's long operations.
#include "stockroom/CObjectLinkList.h"

#include "AnimationCancel.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/ProgressSink.h>

#include <quorcore/CAnimation.h>

namespace {

constexpr bool InMaps(std::int32_t type)
{
    return type >= 0 && type < CObjectLinkList::MapCount;
}

void AppendOnce(TObjectArray& array, const TObject& object)
{
    if (array.Find(object) < 0)
        array.push_back(object);
}

template <class Maps>
auto* MapAt(Maps& maps, std::int32_t type)
{
    return InMaps(type) ? &maps[static_cast<std::size_t>(type)] : nullptr;
}

template <class Maps>
int CountRecords(const Maps& maps)
{
    std::size_t count = 0;
    for (const auto& map : maps)
        count += map.size();
    return static_cast<int>(count);
}

// The kinds whose absence from a database the integrity check reports.
bool IsCheckedKind(std::int32_t type)
{
    return (type >= BRTypeDialog && type <= BRTypeMenu) || type == BRTypeModule
           || type == BRTypeZScript;
}

}

TObjectLinkObj::TObjectLinkObj(const TObjectLinkObj& other)
    : TObject(other), m_text(other.m_text), m_directUses(other.m_directUses),
      m_parsingUses(other.m_parsingUses)
{
}

TObjectLinkObj& TObjectLinkObj::operator=(const TObjectLinkObj& other)
{
    TObject::operator=(other);
    m_text = other.m_text;
    m_directUses = other.m_directUses;
    m_parsingUses = other.m_parsingUses;
    return *this;
}

TObjectLinkObj::~TObjectLinkObj() = default;

bool TObjectLinkObj::IsUseObjDirect(const TObject& object) const
{
    return m_directUses.Find(object) >= 0;
}

bool TObjectLinkObj::IsUseObjParsing(const TObject& object) const
{
    return m_parsingUses.Find(object) >= 0;
}

bool TObjectLinkObj::IsUseObj(const TObject& object) const
{
    return IsUseObjDirect(object) || IsUseObjParsing(object);
}

void TMapObjectType::GetObjectsUseObj(const TObject& object, TObjectArray& directUsers,
                                      TObjectArray& parsingUsers) const
{
    for (const auto& [key, record] : *this) {
        if (record->IsEqual(object))
            continue;
        if (record->IsUseObjDirect(object))
            AppendOnce(directUsers, *record);
        if (record->IsUseObjParsing(object))
            AppendOnce(parsingUsers, *record);
    }
}

TMapObjectType* CObjectLinkList::MapOf(std::int32_t type)
{
    return MapAt(m_maps, type);
}

const TMapObjectType* CObjectLinkList::MapOf(std::int32_t type) const
{
    return MapAt(m_maps, type);
}

TObjectLinkObj* CObjectLinkList::AddObject(std::unique_ptr<TObjectLinkObj> record)
{
    TMapObjectType* map = record ? MapOf(record->m_type) : nullptr;
    if (!map)
        return nullptr;
    auto [place, added] = map->try_emplace(text::ToUpper(record->m_name));
    if (!added)
        return nullptr;
    place->second = std::move(record);
    return place->second.get();
}

TObjectLinkObj* CObjectLinkList::Find(const TObject& object) const
{
    const TMapObjectType* map = MapOf(object.m_type);
    if (!map)
        return nullptr;
    const auto found = map->find(text::ToUpper(object.m_name));
    return found == map->end() ? nullptr : found->second.get();
}

void CObjectLinkList::RemoveObj(const TObject& object)
{
    if (TMapObjectType* map = MapOf(object.m_type))
        map->erase(text::ToUpper(object.m_name));
}

void CObjectLinkList::RemoveAll()
{
    m_root = TObject();
    for (TMapObjectType& map : m_maps)
        map.DestroyAll();
}

int CObjectLinkList::GetCount() const
{
    return CountRecords(m_maps);
}

void CObjectLinkList::GetObjectsUseObj(const TObject& object, TObjectArray& directUsers,
                                       TObjectArray& parsingUsers) const
{
    for (const TMapObjectType& map : m_maps)
        map.GetObjectsUseObj(object, directUsers, parsingUsers);
}

TObjectArray* CObjectLinkList::GetParentObjects(const TObject& object)
{
    TObjectLinkObj* record = Find(object);
    if (!record)
        return nullptr;
    if (!record->m_parents) {
        auto parents = std::make_unique<TObjectArray>();
        for (const TMapObjectType& map : m_maps) {
            TObjectArray direct;
            TObjectArray parsing;
            map.GetObjectsUseObj(object, direct, parsing);
            parents->insert(parents->end(), direct.begin(), direct.end());
            parents->insert(parents->end(), parsing.begin(), parsing.end());
        }
        record->m_parents = std::move(parents);
    }
    return record->m_parents.get();
}

void CObjectLinkList::GetAllLinkObjects(const TObject& object, TObjectArray& result) const
{
    if (const TObjectLinkObj* record = Find(object))
        AddAllLinkObjects(*record, result);
}

void CObjectLinkList::AddAllLinkObjects(const TObjectLinkObj& record, TObjectArray& result) const
{
    result.push_back(record);
    for (const TObjectArray* uses : {&record.m_directUses, &record.m_parsingUses})
        for (const TObject& used : *uses)
            if (result.Find(used) < 0)
                if (const TObjectLinkObj* usedRecord = Find(used))
                    AddAllLinkObjects(*usedRecord, result);
}

void CObjectLinkList::GetTreeObjectsUseObj(const TObjectArray& objects, CObjectLinkList& tree,
                                           TObjectArray& tops)
{
    TObjectArray level = objects;
    while (!level.empty()) {
        TObjectArray next;
        for (const TObject& object : level) {
            const TObjectArray* users = GetParentObjects(object);
            if (!users)
                continue;
            if (users->empty()) {
                if (!tree.Find(object))
                    tree.AddObject(std::make_unique<TObjectLinkObj>(object.m_type, object.m_name));
                AppendOnce(tops, object);
            }
            for (const TObject& user : *users) {
                TObjectLinkObj* userRecord = tree.Find(user);
                if (!userRecord) {
                    userRecord = tree.AddObject(
                        std::make_unique<TObjectLinkObj>(user.m_type, user.m_name));
                    AppendOnce(next, user);
                }
                AppendOnce(userRecord->m_directUses, object);
            }
        }
        level = std::move(next);
    }
}

void CObjectLinkList::CheckTreeIntegrity(const TObject& root, TObjectArray& missing) const
{
    const TObjectLinkObj* record = Find(root);
    if (!record) {
        AppendOnce(missing, root);
        return;
    }
    ProgressBegin("Проверка целостности :", 0, GetCount(), 1, 0);
    TObjectArray visited{root};
    for (const TObjectArray* uses : {&record->m_directUses, &record->m_parsingUses})
        for (const TObject& used : *uses) {
            ProgressStep();
            CheckIntegrity(used, missing, visited);
        }
    ProgressEnd();
}

void CObjectLinkList::CheckIntegrity(const TObject& object, TObjectArray& missing,
                                     TObjectArray& visited) const
{
    if (!IsCheckedKind(object.m_type) || visited.Find(object) >= 0)
        return;
    const TObjectLinkObj* record = Find(object);
    if (!record) {
        AppendOnce(missing, object);
        return;
    }
    visited.push_back(object);
    for (const TObjectArray* uses : {&record->m_directUses, &record->m_parsingUses})
        for (const TObject& used : *uses)
            CheckIntegrity(used, missing, visited);
}

void CObjectLinkList::KeepExistObjects()
{
    for (TMapObjectType& map : m_maps)
        for (auto& [key, record] : map) {
            TObjectArray& uses = record->m_parsingUses;
            for (std::size_t i = uses.size(); i-- > 0;)
                if (!Find(uses[i]))
                    uses.erase(uses.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

TMapObjectTypeGraph* CObjectLinkListGraph::MapOf(std::int32_t type)
{
    return MapAt(m_maps, type);
}

const TMapObjectTypeGraph* CObjectLinkListGraph::MapOf(std::int32_t type) const
{
    return MapAt(m_maps, type);
}

std::unique_ptr<TLinkObjectGraph>
CObjectLinkListGraph::AddObject(std::unique_ptr<TLinkObjectGraph> record)
{
    TMapObjectTypeGraph* map = record ? MapOf(record->m_type) : nullptr;
    if (!map)
        return record;
    (*map)[text::ToUpper(record->m_name)] = std::move(record);
    return nullptr;
}

TLinkObjectGraph* CObjectLinkListGraph::Find(const TObject& object) const
{
    const TMapObjectTypeGraph* map = MapOf(object.m_type);
    if (!map)
        return nullptr;
    const auto found = map->find(text::ToUpper(object.m_name));
    return found == map->end() ? nullptr : found->second.get();
}

void CObjectLinkListGraph::RemoveAll()
{
    for (TMapObjectTypeGraph& map : m_maps)
        map.clear();
}

int CObjectLinkListGraph::GetCount() const
{
    return CountRecords(m_maps);
}

void CObjectLinkListGraph::GetParentObjects(const TObject& object,
                                            TObjectArrayGraph& result) const
{
    result.clear();
    for (const TMapObjectTypeGraph& map : m_maps)
        for (const auto& [key, record] : map) {
            if (record->IsEqual(object))
                continue;
            const int use = record->m_uses.Find(object);
            if (use < 0)
                continue;
            TObjectGraph user = *record;
            user.m_placesOfUse = record->m_uses[static_cast<std::size_t>(use)].m_placesOfUse;
            result.AddOrMerge(user);
        }
}

void CObjectLinkListGraph::GetTreeObjectsUseObj(const TObject& object, CObjectLinkListGraph& tree,
                                                TObjectArrayGraph& tops) const
{
    const stockroom::AnimationWatch watch;
    const std::string first =
        text::Format("Объект (%s) %s", stockroom::KindName(object.m_type), object.m_name.c_str());
    CAnimation::SetText(first.c_str(), "Формирование обратного дерева вызовов");
    tree.RemoveAll();
    const TLinkObjectGraph* record = Find(object);
    if (!record)
        return;
    auto root = std::make_unique<TLinkObjectGraph>(static_cast<const TObjectGraph&>(*record));
    const TLinkObjectGraph& node = *root;
    tree.AddObject(std::move(root));
    FillTree(node, tree, tops, watch);
}

void CObjectLinkListGraph::FillTreeObjectsUseObj(const TLinkObjectGraph& node,
                                                 CObjectLinkListGraph& tree,
                                                 TObjectArrayGraph& tops) const
{
    const stockroom::AnimationWatch watch;
    FillTree(node, tree, tops, watch);
}

void CObjectLinkListGraph::FillTree(const TLinkObjectGraph& node, CObjectLinkListGraph& tree,
                                    TObjectArrayGraph& tops,
                                    const stockroom::AnimationWatch& watch) const
{
    if (watch.Cancelled())
        return;
    TObjectArrayGraph users;
    GetParentObjects(node, users);
    if (users.empty())
        tops.AddOrMerge(node);
    for (TObjectGraph& user : users) {
        TObjectGraph used = node;
        used.m_placesOfUse = std::move(user.m_placesOfUse);
        user.m_placesOfUse.clear();
        TLinkObjectGraph* userRecord = tree.Find(user);
        if (!userRecord) {
            auto added = std::make_unique<TLinkObjectGraph>(user);
            userRecord = added.get();
            tree.AddObject(std::move(added));
            FillTree(*userRecord, tree, tops, watch);
        }
        userRecord->m_uses.AddOrMerge(used);
    }
}

int ProgressBegin(const char* text, int lower, int upper, int step, int flag)
{
    return ui::ProgressBegin({text ? text : "", lower, upper, step, flag});
}

int ProgressStep(const char* text)
{
    return ui::ProgressStep(text);
}

int ProgressEnd()
{
    return ui::ProgressEnd();
}

bool IsProgressCancelled()
{
    return ui::StopRequested();
}

namespace stockroom {

AnimationWatch::AnimationWatch() : m_shown(CAnimation::IsAnimation() != 0) {}

bool AnimationWatch::Cancelled() const
{
    return m_shown && CAnimation::IsCancelAnimation();
}

}
