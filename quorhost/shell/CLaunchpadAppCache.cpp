// The object cache of the application: the one entry that fills it, the module check, and
// the operations that empty it.
#include "shell/CLaunchpadApp.h"

#include "shell/CBRItem.h"
#include "shell/ObjectCache.h"
#include "TextParameters_p.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <quorcore/TData.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CResourceManager.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cassert>
#include <thread>

namespace {

// Finds stored objects by kind and by name or id, loads the ones the cache lacks, and drops those
// that have gone stale. GetResourceItem is the interface thread's way in: it first applies the
// drops that workers queued, then FindOrLoadItem searches m_cache and on a miss loads through
// LoadKind, adds the item and resolves its parents. Workers take only procedure text, through
// LoadStoredProcedure, and never change the cache. The recursive lock of SharedState covers cache
// changes, worker reads and the list of forgotten names. An item a document still uses is reported
// to the cache as held whenever a removal is asked for.
constexpr std::int32_t KindProc = 4;
constexpr std::int32_t KindMenu = 5;

// Kinds count from 1 and the table from 0, so kind 1 reads Names[0] and kind 12 reads Names[11].
// Kind 0 or 13 gives an empty text, never a null, so the result can go straight into a format
// call.
const char* PluralKindName(std::int32_t kind)
{
    static const char* const Names[] = {"Диалоги", "Списки", "MDI-окна", "Процедуры", "Меню",
        "RESERVED", "ERROR", "HELP", "HINT", "REPORT", "Модули", "Z процедуры"};
    return kind >= 1 && kind <= 12 ? Names[kind - 1] : "";
}

// The item of a kind, the error code of its failed load, and the load itself.
struct Loaded
{
    // The defaults describe a failed load without an error code, which is what LoadKind returns
    // for a kind it has no case for.
    std::unique_ptr<CBRItem> item;
    int errorCode = 0;
    RM_RETTYPE result = RM_FAILED;
};

// Reads the stored object into a form and lets a new item fill itself from it. The form ends with
// this call, so an item's Load must not keep pointers into it. The item is set only with RM_OK;
// callers test the result before they touch it.
template <class Item, class Form>
Loaded LoadAs(CResourceManager& manager, std::int32_t kind, const char* name, int errorCode)
{
    Loaded loaded;
    loaded.errorCode = errorCode;
    Form form;
    loaded.result = manager.LoadResource(kind, name, form);
    if (loaded.result == RM_OK) {
        auto item = std::make_unique<Item>();
        item->Load(form);
        loaded.item = std::move(item);
    }
    return loaded;
}

// Pairs each loadable kind with its item class, its form and the error code of a failed load. A
// code of 0, as for kinds 5 and 12, makes FindOrLoadItem return null without raising an error. A
// new kind needs a case here and a place in the kind test of FindOrLoadItem.
Loaded LoadKind(CResourceManager& manager, std::int32_t kind, const char* name)
{
    switch (kind) {
    case 1: return LoadAs<CBRDialog, BRDialogForm>(manager, kind, name, 8082);
    case 2: return LoadAs<CBRBrowser, BRBrowserForm>(manager, kind, name, 8081);
    case 3: return LoadAs<CBRMDI, BRMDIForm>(manager, kind, name, 8079);
    case 4: return LoadAs<CBRProc, BRProcForm>(manager, kind, name, 8042);
    case 5: return LoadAs<CBRMenu, BRMenuForm>(manager, kind, name, 0);
    case 12: return LoadAs<CBRZProc, BRZScriptForm>(manager, kind, name, 0);
    default: return {};
    }
}

}

// Compares by address for callers that hold an item pointer and need to know whether the cache
// still has it. The lock keeps the answer from being taken in the middle of a change.
bool CLaunchpadApp::IsCached(const CBRItem* item) const
{
    std::lock_guard lock(SharedState());
    return m_cache->Contains(item);
}

std::size_t CLaunchpadApp::RetiredCount() const
{
    std::lock_guard lock(SharedState());
    return m_cache->RetiredCount();
}

// One lock for the whole program, made on first use. It must be recursive: SetResourceDB holds it
// while RemoveAllResMap takes it again, and FindOrLoadItem calls itself for a parent while holding
// it.
std::recursive_mutex& CLaunchpadApp::SharedState()
{
    static std::recursive_mutex lock;
    return lock;
}

CBRItem* CLaunchpadApp::GetResourceItem(std::int32_t kind, const char* name, std::int32_t id,
                                        int* fromCache, int* status, bool parentFlag)
{
    // Items feed windows and stay valid only on the interface thread. It alone changes
    // the cache, under the lock, so its own look-ups need none; workers read under the
    // lock and leave their drops to it.
    assert(IsInterfaceThread());
    // The flag spares the usual call the lock. This acquire pairs with the release store in
    // ForgetStoredProcedure. The drops must come before the look-up, or a procedure a worker has
    // just forgotten would be served from the cache once more.
    if (m_workerForgets.load(std::memory_order_acquire))
        ApplyWorkerForgets();
    return FindOrLoadItem(kind, name, id, fromCache, status, parentFlag);
}

// Carries out on the interface thread the removals that workers could only queue.
void CLaunchpadApp::ApplyWorkerForgets()
{
    std::lock_guard lock(SharedState());
    for (const std::string& name : m_forgottenByWorkers) {
        // Both traces of the name go: the note that the store lacks it and the cached item. With
        // either left, the next request would be answered from old knowledge instead of the store.
        m_cache->ForgetMissing(KindProc, name);
        if (CBRItem* item = m_cache->FindByName(KindProc, name))
            m_cache->Remove(item, [this](const CBRItem* held) { return !CanDeleteResource(held); });
    }
    m_forgottenByWorkers.clear();
    // Cleared while the lock is still held. A worker that queues a name afterwards has to wait for
    // the lock and then sets the flag again, so no name is left behind unseen.
    m_workerForgets.store(false, std::memory_order_release);
}

// Searches by id when one is given, otherwise by name; on a miss it loads, caches and links the
// item. Null means refused, missing or failed, and status is then not set to 0 by this request.
// The cache keeps ownership of what is returned. Parents are resolved only when an item is first
// loaded, not on a hit.
CBRItem* CLaunchpadApp::FindOrLoadItem(std::int32_t kind, const char* name, std::int32_t id,
                                       int* fromCache, int* status, bool parentFlag)
{
    if (id == 0 && (!name || !*name))
        return nullptr;
    // Taken before the first change of the cache.
    std::unique_lock<std::recursive_mutex> lock(SharedState(), std::defer_lock);
    // May be called more than once on one path, as when a reload removes the item and the load
    // follows. The ownership test is needed because locking a unique_lock that already owns its
    // mutex throws. A plain hit never gets here and takes no lock.
    const auto changing = [&lock] {
        if (!lock.owns_lock())
            lock.lock();
    };
    const auto inUse = [this](const CBRItem* item) { return !CanDeleteResource(item); };
    const bool reload = (m_flags & ReloadFlag) != 0;
    CBRItem* item = nullptr;
    if (kind == KindProc) {
        if (id == 0)
            if (sSqlManager* active = GetActiveConnect())
                active->ModeOff(sSqlManager::NoAutoFreeBit, 0);
        item = id != 0 ? m_cache->FindById(kind, id) : m_cache->FindByName(kind, name);
        // On reload a procedure is removed even while in use, with inUse telling the cache that it
        // is held. The other kinds below are stricter: an item a document uses stays and is
        // returned as a hit.
        if (item && reload) {
            changing();
            m_cache->Remove(item, inUse);
            item = nullptr;
        }
        // An event or error procedure the store did not have is not asked for again.
        if (!item && id == 0 && m_quietMissing && !reload && m_cache->IsMissing(kind, name))
            return nullptr;
    } else {
        // With this bit set only kind 4 is served. Every other kind, kind 12 included, ends in
        // message 8123 and null, even if it is cached.
        if (s_setup & 0x1000000) {
            sUtil::ErrorBox(8123, nullptr);
            return nullptr;
        }
        item = id != 0 ? m_cache->FindById(kind, id) : m_cache->FindByName(kind, name);
        // A menu compiled at run time has no stored object to be read again from.
        const auto* compiled = dynamic_cast<const CBRMenu*>(item);
        if (item && reload && CanDeleteResource(item) && !(compiled && compiled->m_builtAtRunTime)) {
            changing();
            m_cache->Remove(item, inUse);
            item = nullptr;
        }
    }
    if (item) {
        if (status)
            *status = 0;
        if (fromCache)
            *fromCache = 1;
    } else {
        // From here the lock is held until the return, so the load, the insertion and the parent
        // chain appear as one change to workers.
        changing();
        if (fromCache)
            *fromCache = 0;
        std::string condition;
        std::string owner;
        if (!BuildWhere(condition, owner, name, id))
            return nullptr;
        // Kinds LoadKind cannot load end here silently. Kind 11, for one, has a plural name and a
        // trace name but no load.
        if (kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 12)
            return nullptr;
        Loaded loaded;
        try {
            loaded = LoadKind(*m_resourceManager, kind, name);
            if (loaded.result != RM_OK) {
                // A procedure that does not exist is a question, not an error: the
                // interpreter asks for error and event procedures that may be absent.
                const bool quiet = m_quietMissing && loaded.result == RM_FAILED;
                // Only a by-name miss is noted, and only with RM_FAILED: another failure, such as
                // RM_NOTALLOWED, does not show that the procedure is absent. ForgetMissing takes
                // the note back once the procedure is forgotten.
                if (quiet && kind == KindProc && id == 0)
                    m_cache->NoteMissing(kind, name);
                // A dialog that fails to load raises 8082 with its name; asked for by id 57
                // without a name, the text reads <ID = 57>. The formatted temporary lives until
                // the whole call ends, so its c_str() stays valid inside it. Refused objects and
                // quiet look-ups raise nothing.
                if (loaded.errorCode && loaded.result != RM_NOTALLOWED && !quiet)
                    sSqlManager::ThrowException(
                        loaded.errorCode,
                        name && *name ? name : text::Format("<ID = %ld>", static_cast<long>(id)).c_str());
                return nullptr;
            }
        } catch (CException& e) {
            sUtil::ReportError(e, false, GetActiveConnect(), false);
            return nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
        if (status)
            *status = 0;
        loaded.item->m_id = id;
        if (kind == KindMenu && id != 0) {
            // A menu first cached by name has no link to the id now asked for. The cached menu
            // gets the id and is returned, while the fresh copy ends with loaded, so one menu does
            // not enter the cache twice. This path returns before the module check and the trace.
            if (CBRItem* cached = m_cache->FindByName(kind, loaded.item->m_strName)) {
                m_cache->SetId(cached, id);
                return cached;
            }
        }
        // Ownership moves to the cache here; from now on item is a borrowed pointer.
        item = m_cache->Add(std::move(loaded.item));
        if (kind != KindProc) {
            // A warning only: the item stays cached and is returned. The developer mode of the
            // command line switches the check on, and it runs once per load, not on hits.
            if (m_moduleCheck && !IsResourceIncludedInModule(item, m_moduleCode))
                ui::AppMessageBox(text::Format("Объект %s %s не включен в модуль %s!",
                                               PluralKindName(kind), item->m_strName.c_str(),
                                               m_moduleCode.c_str()),
                                  MB_ICONEXCLAMATION | MB_OK);
            if (!item->m_strParent.empty()) {
                // The item is cached before its parent is asked for, so a chain that comes
                // back to it ends at the cached item.
                item->m_pParent = FindOrLoadItem(kind, item->m_strParent.c_str(), 0, fromCache,
                                                 status, parentFlag);
                // A parent that cannot be had is struck from the item, so a parent name left after
                // loading comes with a parent pointer.
                if (!item->m_pParent)
                    item->m_strParent.clear();
            }
        }
    }
    // The line is made only when someone reads it: a hit stays free of allocations.
    const bool traced = (m_flags & 0x40) || (m_trace & 0x8000);
    // Hits are traced as well as loads. A parent's line comes before its child's, because the
    // recursive call has finished by now. An item with a group gets the OBJECT_SUBSTITUTION form,
    // one without gets OBJECT_BASE.
    if (traced
        && (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 11
            || kind == 12)) {
        const std::string traceName = GetTraceStringObjType(kind);
        if (item->m_strGroup.empty())
            PutInDebug(text::Format("OBJECT_BASE\t%s %s ", traceName.c_str(),
                                    item->m_strName.c_str()),
                       0, 0);
        else
            PutInDebug(text::Format("OBJECT_SUBSTITUTION %s %s GROUP %s", traceName.c_str(),
                                    item->m_strName.c_str(), item->m_strGroup.c_str()),
                       0, 0);
    }
    return item;
}

// Asks the database whether the module lists the object, over the thread connection if there is
// one, else the first. Returns 0 for no row, but also for a null item, a closed connection or a
// failed query, so 0 alone does not prove the object is left out.
int CLaunchpadApp::IsResourceIncludedInModule(const CBRItem* item, const std::string& module)
{
    sSqlManager* connection = GetThreadConnectPtr() ? GetThreadConnectPtr() : GetFirstConnect();
    if (!item || !connection || !connection->IsOpen())
        return 0;
    try {
        // Held in a local because the parameter takes its address, which must stay valid until the
        // query has run.
        std::int32_t kind = item->GetType();
        CArrayPointParam parameters;
        shell::TextParameters texts;
        texts.Add(parameters, "ModuleCode", module);
        parameters.AddParam("id_ObjectType", &kind, SQL_INTEGER, SQL_PARAM_INPUT);
        texts.Add(parameters, "ObjectName", item->m_strName);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        // The question marks are filled by position, so the parameters above must be added in the
        // order module, type, name.
        return connection->GetOneRecord("SELECT 1 FROM [dbo].[xModule_Object] WHERE "
                                        "[ModuleCode] = ? AND [id_ObjectType] = ? AND "
                                        "[ObjectName] = ?",
                                        row, &parameters)
            ? 1
            : 0;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return 0;
    }
}

void CLaunchpadApp::RemoveAllResMap()
{
    assert(IsInterfaceThread());
    std::lock_guard lock(SharedState());
    m_cache->RemoveAll([this](const CBRItem* item) { return !CanDeleteResource(item); });
}

// The items, the resource manager's own cache and the notice of the change go under one lock, so
// no worker reads a procedure from the old database between the steps. Interface thread only,
// since RemoveAllResMap asserts it.
void CLaunchpadApp::SetResourceDB(bool changed)
{
    if (!changed)
        return;
    std::lock_guard lock(SharedState());
    RemoveAllResMap();
    m_resourceManager->ClearCach(0, nullptr);
    ResourceDatabaseChanged();
}

// Turns an id or a written name into a condition and an owner. An id of 57 gives the condition 57
// and leaves owner alone. The name dbo.Orders followed by a quoted date gives owner dbo and the
// condition 'Orders' and date_edit = the date in full form. False means neither id nor name was
// given.
bool CLaunchpadApp::BuildWhere(std::string& condition, std::string& owner, const char* name,
                               std::int32_t id)
{
    if (id != 0) {
        condition = std::to_string(id);
        return true;
    }
    if (!name || !*name)
        return false;
    std::string objectName = name;
    std::string dateEdit;
    const std::size_t apostrophe = objectName.find('\'');
    if (apostrophe != std::string::npos && apostrophe > 0) {
        dateEdit = objectName.substr(apostrophe);
        objectName.erase(apostrophe);
        while (!objectName.empty() && (objectName.back() == ' ' || objectName.back() == '\t'))
            objectName.pop_back();
    }
    // The last dot splits, so srv.dbo.Orders has owner srv.dbo and object Orders. A dot in first
    // place does not split, and the name is kept whole.
    const std::size_t dot = objectName.rfind('.');
    std::string bare = objectName;
    owner.clear();
    if (dot != std::string::npos && dot > 0) {
        owner = objectName.substr(0, dot);
        bare = objectName.substr(dot + 1);
    }
    condition = "'" + bare + "'";
    if (!dateEdit.empty()) {
        // The date-edit part is outside text: it counts only when it reads as a date, and
        // then in the system's own literal, so nothing of it reaches SQL as written.
        std::string value = dateEdit;
        value.erase(std::remove(value.begin(), value.end(), '\''), value.end());
        COleDateTime date;
        if (date.ParseDateTime(value.c_str()) && date.GetStatus() == COleDateTime::valid)
            condition += " and date_edit = '" + date.Format("%Y-%m-%d %H:%M:%S") + "'";
    }
    return true;
}

// Copies the text of a procedure into the caller's string, from the cached item on the interface
// thread and through ReadProcedureForWorker on others. On false the string is untouched. The copy
// lets the caller keep the text after the item is dropped.
bool CLaunchpadApp::LoadStoredProcedure(const char* name, bool removeBlanks, std::string& text)
{
    if (IsInterfaceThread()) {
        // For this one look-up a missing procedure gives null without an error and is noted, so
        // the next such request need not ask the store.
        m_quietMissing = true;
        const auto* procedure = dynamic_cast<const CBRProc*>(
            GetResourceItem(KindProc, name, 0, nullptr, nullptr, false));
        m_quietMissing = false;
        if (!procedure)
            return false;
        text = procedure->m_strText;
    } else if (!ReadProcedureForWorker(name, text)) {
        return false;
    }
    if (removeBlanks) {
        sUtil::delBlank(text.data());
        // delBlank shortens the characters in place, which the string's own size does not follow.
        // If 10 characters become 7, the size is cut to 7 here, at the first null.
        text.resize(std::char_traits<char>::length(text.c_str()));
    }
    return true;
}

bool CLaunchpadApp::ReadProcedureForWorker(const char* name, std::string& text)
{
    if (!name || !*name)
        return false;
    // The cached item when the cache has it and no worker has dropped it meanwhile; else
    // the stored one, read without caching it: only the interface thread changes the cache.
    std::lock_guard lock(SharedState());
    // A name queued by a worker still has its old item in the cache until the interface thread
    // applies the drop. Until then its text has to come from the store, or the worker would get
    // back what was just forgotten. Case is ignored in the comparison.
    const bool dropped = std::any_of(m_forgottenByWorkers.begin(), m_forgottenByWorkers.end(),
                                     [name](const std::string& forgotten) {
                                         return text::EqualNoCase(forgotten, name);
                                     });
    if (!dropped)
        if (const auto* cached = dynamic_cast<const CBRProc*>(m_cache->FindByName(KindProc, name))) {
            text = cached->m_strText;
            return true;
        }
    try {
        Loaded loaded = LoadKind(*m_resourceManager, KindProc, name);
        if (loaded.result != RM_OK)
            return false;
        // The cast needs no test: for KindProc with RM_OK, LoadKind has built a CBRProc.
        text = static_cast<const CBRProc&>(*loaded.item).m_strText;
        return true;
    } catch (const std::exception&) {
        // A worker shows no box: the caller answers for a procedure it did not get.
        return false;
    }
}

// Makes the next request for the procedure read the store again. The resource manager's copy goes
// at once on any thread; the cached item goes now or, from a worker, later.
void CLaunchpadApp::ForgetStoredProcedure(const char* name)
{
    if (!name || !*name)
        return;
    std::lock_guard lock(SharedState());
    m_resourceManager->ClearCach(KindProc, name);
    if (!IsInterfaceThread()) {
        // A worker must not remove the item itself, because the interface thread looks items up
        // without the lock and may be using this one. A name queued twice does no harm: the second
        // pass finds nothing to remove.
        m_forgottenByWorkers.emplace_back(name);
        m_workerForgets.store(true, std::memory_order_release);
        return;
    }
    m_cache->ForgetMissing(KindProc, name);
    if (CBRItem* item = m_cache->FindByName(KindProc, name))
        m_cache->Remove(item, [this](const CBRItem* held) { return !CanDeleteResource(held); });
}

// Fills the record with what the designer should open. For a window item,
// m_eCallDesignerChildFrame chooses its menu (1) or its status line (2), and both are recorded as
// menus with open mode 1. Otherwise the item itself is recorded, with mode 1 only if it has a
// group. A null item leaves the record as it was.
void CLaunchpadApp::GetDesignerObjectChild(const CBRItem* item, TEditObject& record)
{
    if (!item)
        return;
    const auto* window = dynamic_cast<const CBRWindowItem*>(item);
    if (window && (m_eCallDesignerChildFrame == 1 || m_eCallDesignerChildFrame == 2)) {
        record.m_strObjectName = m_eCallDesignerChildFrame == 1 ? window->m_strMenu
                                                                : window->m_strStatusLine;
        record.m_nObjectType = KindMenu;
        record.m_nOpenMode = 1;
        return;
    }
    record.m_strObjectName = item->m_strName;
    record.m_nObjectType = item->GetType();
    record.m_nOpenMode = item->m_strGroup.empty() ? 0 : 1;
}
