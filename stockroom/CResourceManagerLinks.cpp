// The resource manager's reference graphs: the whole database or one module as a light
// list, every object as one user gets it as a full graph, the tree one object needs, and
// the existence test of objects.
#include "stockroom/CResourceManager.h"

#include "AnimationCancel.h"
#include "CResourceManager_p.h"
#include "RepositoryStatements.h"
#include "stockroom/CBRClassRec.h"
#include "stockroom/CBRModulesRec.h"
#include "stockroom/CObjectLinkList.h"
#include "stockroom/CRecGraphObj.h"
#include "stockroom/ModuleEntry.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quorcore/CAnimation.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>

using namespace stockroom;

namespace {

// The objects [xModule_Object] assigns to the module (the second parameter).
constexpr const char* ModuleObjectRows =
    "SELECT \t\t[id_ObjectType], [ObjectName], [Description], [Creator], \t\t[CreateDate], "
    "[Editor], [EditDate], [Link], [FileName], [ObjectData], [CompiledData], [CRC], [DevID] "
    "\t\t FROM [dbo].[xObjects] \t\t WHERE EXISTS( \t\t\t\t\t\t SELECT ModuleCode "
    "\t\t\t\t\t\t FROM [dbo].[xModule_Object]\t\t\t\t\t\t WHERE\t[dbo].[xObjects]."
    "[id_ObjectType] = [id_ObjectType] \t\t\t\t\t\t\t\t AND [dbo].[xObjects].[ObjectName] = "
    "[ObjectName] \t\t\t\t\t\t\t\t AND 0 = ? AND [ModuleCode] = ? \t\t\t\t\t)";

void ShowDatabaseError(const CDBException& e)
{
    FatalDBError(e);
    GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
}

// The count of base objects and modules, the total of the read's progress; -1 when the
// query gives no row.
int CountObjects(CDatabaseEx& database)
{
    // The row holds pointers to the fields GetOneRecord reads. A failed read and an empty row both
    // give -1, which the callers treat differently: the tree build then starts no progress range,
    // and the full list uses 0 as its total.
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!database.GetOneRecord(CountObjectsStatement, row) || row.GetSize() == 0)
        return -1;
    std::string count;
    // The count is taken as text and converted, so "250" gives 250. A negative length from GetData
    // means there is no value and also gives -1.
    return row[0]->m_varValue.GetData(count, -1) < 0 ? -1 : std::atoi(count.c_str());
}

// A developer id as the graph shows it: between braces.
std::string BracedDeveloperId(const std::string& id)
{
    // Only the first character is tested, so an id that already has its brace stays as it is: "1A"
    // becomes "{1A}", "{1A}" is unchanged and an empty id becomes "{}".
    return !id.empty() && id.front() == '{' ? id : "{" + id + "}";
}

// Serves as the message callback of the user graph's options, so messages handed to it while extra
// segments are applied are not shown.
void DropMessage(const char*) {}

// Runs a list build inside its progress: an error ends the progress and gives 0, a
// database error shown.
template <class Build>
int RunListBuild(Build build)
{
    // The build's own result passes through unchanged. On an error the progress is ended before
    // the message box opens, and the caller gets the same 0 as from a stopped build.
    try {
        return build();
    } catch (const CDBException& e) {
        ProgressEnd();
        ShowDatabaseError(e);
    } catch (const CException&) {
        ProgressEnd();
    }
    return 0;
}

}

// Modules are looked up by code in their own table, every other kind by type and name in the
// objects table. A database error is shown and then counts as "does not exist".
int CResourceManager::IsObjectExist(std::int32_t kind, const char* name)
{
    try {
        // Must outlive the GetOneRecord call, because the parameter list points into the buffer
        // this object owns. A null name is bound as an empty string.
        NameParameter objectName(name);
        const std::string sql =
            kind == BRTypeModule
                ? std::string("SELECT [ModuleCode] FROM [dbo].[xModules] WHERE [ModuleCode] = ?")
                : text::Format("SELECT [id_ObjectType] FROM [dbo].[xObjects] WHERE "
                               "[id_ObjectType] = %d AND [ObjectName] = ?",
                               static_cast<int>(kind));
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        return d->connection->GetOneRecord(sql.c_str(), row, objectName.List())
                       && row.GetSize() > 0
                   ? 1
                   : 0;
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
        return 0;
    }
}

void CResourceManager::KeepExistObjects(TObjectArray& objects)
{
    // The index moves on only past a kept object, since erasing shifts the next one into the same
    // place. With A, B, C and B missing, B is erased at 1, then C is tested at 1. Each element
    // costs one query.
    for (std::size_t i = 0; i < objects.size();) {
        if (IsObjectExist(objects[i].m_type, objects[i].m_name.c_str()))
            ++i;
        else
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Collects the links from a cached plain version if there is one, otherwise from the base row,
// which is then cached. Gives -1 when the kind has no resource object or the row can't be read or
// unpacked.
int CResourceManager::GetLinkObjects(std::int32_t kind, const char* name,
                                     TObjectArray& directUses, TObjectArray& parsingUses)
{
    // Null for a kind outside 0 to 12. Such an object is read from the database each time and is
    // not stored.
    Cache* cache = d->CacheOf(kind);
    // The key is lower-cased, so spellings that differ only in case share one cache entry. The
    // local copy keeps it independent of d->key, which every look-up overwrites.
    d->SetKey(name);
    const std::string key = d->key;
    if (cache) {
        // Any cached base version read without rights and extra segments holds the links
        // as stored, whoever loaded it.
        const auto cachedName = cache->find(key);
        if (cachedName != cache->end()) {
            auto& versions = cachedName->second.versions;
            // Looser than Impl::Find, which compares the whole version: user, application role and
            // text flag are ignored here.
            const auto plain = std::find_if(versions.begin(), versions.end(),
                                            [](const CachedVersion& cached) {
                                                const Version& v = cached.version;
                                                return v.source == Version::BaseRow
                                                       && !v.extSegments && !v.checkRights;
                                            });
            if (plain != versions.end()) {
                // With the cache off, the version found is dropped and the row is read again
                // below.
                if (d->cacheFlag)
                    return plain->item->CollectLinks(directUses, parsingUses);
                versions.erase(plain);
                // A name without versions must leave the cache, and "last" must stay a valid
                // index: after one of three versions is erased it becomes 1.
                if (versions.empty())
                    cache->erase(cachedName);
                else
                    cachedName->second.last = versions.size() - 1;
            }
        }
    }
    std::unique_ptr<CBRItem> item = CreateResource(kind, 1);
    if (!item)
        return -1;
    item->GetForm().m_objectType = kind;
    item->GetForm().m_objectName = key;
    std::vector<std::uint8_t> data;
    // Starting as failed lets an unreadable row and a failed unpack take the same exit below.
    RM_RETTYPE unpacked = RM_FAILED;
    if (item->ReadRow(d->connection, key.c_str(), data, 0))
        unpacked = item->Unpack(data);
    // ReleaseResource is handed the item, so it must not be used after this call.
    if (unpacked != RM_OK) {
        (void)ReleaseResource(kind, name, unpacked, std::move(item), nullptr);
        return -1;
    }
    // The links have to be collected before Store, which takes the item away.
    const int result = item->CollectLinks(directUses, parsingUses);
    if (cache) {
        // Cached as a plain load of the base object would cache it.
        d->key = key;
        // Starts from the defaults, because d->version still holds whatever the previous load set.
        // The text flag of 1 matches the argument CreateResource got above.
        d->version = Version{};
        d->version.applicationRole = d->connection->IsSetRole();
        d->version.zText = 1;
        d->Store(*cache, std::move(item));
    }
    return result;
}

// Walks the uses depth first. The record must already be in the list with its uses filled in, and
// its arrays must not change while the recursion runs over them.
void CResourceManager::AddSubObjectLinkList(CObjectLinkList& list, TObjectLinkObj* record)
{
    ProgressStep();
    for (const TObjectArray* uses : {&record->m_directUses, &record->m_parsingUses})
        for (const TObject& used : *uses) {
            // This test ends the recursion on cycles. If A uses B and B uses A, A is already
            // listed when B's uses are walked, so it is not entered again.
            if (list.Find(used))
                continue;
            TObjectLinkObj* added =
                list.AddObject(std::make_unique<TObjectLinkObj>(used.m_type, used.m_name));
            if (!added)
                continue;
            (void)GetLinkObjects(used.m_type, used.m_name.c_str(), added->m_directUses,
                                 added->m_parsingUses);
            // Parsing uses without a database object are dropped before the descent, so they get
            // no record. Direct uses are not filtered.
            KeepExistObjects(added->m_parsingUses);
            AddSubObjectLinkList(list, added);
        }
}

int CResourceManager::GetTreeObjectLinkList(std::int32_t kind, const char* name,
                                            CObjectLinkList& list)
{
    list.RemoveAll();
    list.m_root = TObject(kind, name ? name : "");
    CWaitCursor wait;
    return RunListBuild([&] {
        // Counted inside the build, so that a database error here is handled by RunListBuild too.
        // The total covers the whole database, while the tree may need far fewer steps.
        const int count = CountObjects(*d->connection);
        if (count >= 0)
            ProgressBegin("Чтение :", 0, count, 1, 0);
        if (TObjectLinkObj* root =
                list.AddObject(std::make_unique<TObjectLinkObj>(kind, name ? name : ""))) {
            (void)GetLinkObjects(kind, name, root->m_directUses, root->m_parsingUses);
            KeepExistObjects(root->m_parsingUses);
            AddSubObjectLinkList(list, root);
        }
        ProgressEnd();
        return 1;
    });
}

namespace {

// One row of a list build: its progress step and cancel question, then its record with
// the uses its resource object collects. False to stop (cancelled, or no object of the
// kind).
bool AddListRow(CObjectLinkList& list, std::int32_t kind, std::string name,
                const std::string& stepText, const std::string* text,
                const std::vector<std::uint8_t>& data)
{
    // The step comes first, then the cancel question, so a cancelled row has been shown but adds
    // no record.
    ProgressStep(stepText.c_str());
    if (IsProgressCancelled())
        return false;
    std::unique_ptr<CBRItem> item = CResourceManager::CreateResource(kind, 1);
    if (!item)
        return false;
    // Trailing blanks are cut before the name goes into both the form and the record.
    text::TrimRight(name);
    item->GetForm().m_objectName = name;
    (void)item->Unpack(data);
    auto record = std::make_unique<TObjectLinkObj>(kind, std::move(name));
    // Modules pass their name as the text. Objects pass null and take the item's title, which is
    // why the row is unpacked first.
    record->m_text = text ? *text : item->GetTitle();
    (void)item->CollectLinks(record->m_directUses, record->m_parsingUses);
    list.AddObject(std::move(record));
    return true;
}

}

int CResourceManager::GetAllObjectLinkList(CObjectLinkList& list, const char* moduleCode)
{
    list.RemoveAll();
    CWaitCursor wait;
    // A null and an empty code both mean the whole database.
    const bool oneModule = moduleCode && *moduleCode;
    return RunListBuild([&] {
        ProgressBegin("Чтение :", 0, std::max(CountObjects(*d->connection), 0), 1, 1);
        {
            // The inner block destroys the module recordset before the object recordset is opened
            // on the same connection.
            CBRModulesRec modules(d->connection);
            if (oneModule)
                modules.m_paramModuleCode = moduleCode;
            else
                modules.SetNoParam();
            modules.Open(CRecordset::forwardOnly,
                         oneModule ? ModuleRowStatement : ModuleRowsStatement,
                         CRecordset::readOnly);
            for (; !modules.IsEOF(); modules.MoveNext())
                if (!AddListRow(list, BRTypeModule, modules.m_moduleCode, modules.m_moduleName,
                                &modules.m_moduleName, modules.m_objectData))
                    return 0;
        }
        CBRClassRec objects(d->connection, 0);
        if (oneModule) {
            // The module statement contains "0 = ?", so its first parameter must be 0, or no row
            // would match. The module code is the second.
            objects.m_paramObjectType = 0;
            objects.m_paramObjectName = moduleCode;
        } else {
            objects.SetNoParam();
        }
        objects.m_strSort = "[id_ObjectType]";
        objects.Open(CRecordset::forwardOnly,
                     oneModule ? ModuleObjectRows : ObjectRowsStatement, CRecordset::readOnly);
        for (; !objects.IsEOF(); objects.MoveNext())
            if (!AddListRow(list, objects.m_objectType, objects.m_objectName,
                            objects.m_objectName, nullptr, objects.m_objectData))
                return 0;
        ProgressEnd();
        return 1;
    });
}

int CResourceManager::GetAllObjectLinkListGraph(CObjectLinkListGraph& graph, const char* userName)
{
    CWaitCursor wait;
    CAnimation::BeginAnimation("Формирование графов", "Чтение объектов из базы данных", "",
                               false);
    const AnimationWatch watch;
    graph.RemoveAll();
    TLoadOptions options;
    // Extra segments are applied without a rights check. These options are used only when a user
    // name is given.
    options.ExtSegments = 1;
    options.CheckRights = 0;
    options.MessageCallback = DropMessage;
    const std::string user = userName ? userName : "";
    CDatabaseEx segments;
    int result = 1;
    try {
        // The extra segments are read through a second connection while the row set is still open
        // on the first.
        if (!user.empty() && d->connection)
            segments.OpenDBEx(*d->connection);
        CRecGraphObj rows(d->connection);
        rows.m_paramUserName = user;
        if (OpenRecordSet(rows, nullptr, &GetModuleErrorHandler(), ui::MainWindow())) {
            // Remembers the last object that got a node. Dropping repeats this way relies on the
            // rows of one object being adjacent: of A, A, B the second A is skipped.
            TObject previous;
            for (; !rows.IsEOF(); rows.MoveNext()) {
                if (watch.Cancelled()) {
                    result = 0;
                    break;
                }
                // Without a user, rows that belong to a user are passed over before they can count
                // as the first row of their object.
                if (user.empty() && !rows.m_userName.empty())
                    continue;
                // The first row of each object is the version that applies to the user.
                if (rows.m_objectType == previous.m_type && rows.m_objectName == previous.m_name)
                    continue;
                std::unique_ptr<CBRItem> item = CreateResource(rows.m_objectType, d->zTextFlag);
                if (!item) {
                    result = 0;
                    break;
                }
                BRItemForm& form = item->GetForm();
                form.m_objectType = rows.m_objectType;
                form.m_objectName = rows.m_objectName;
                (void)item->Unpack(rows.m_objectData);
                // The cast is valid only because the kind has just been tested. A null column
                // leaves the compiled data alone.
                if (rows.m_objectType == BRTypeZScript && !rows.IsFieldNull(&rows.m_compiledData))
                    (void)static_cast<BRZScriptForm&>(form).UnPackZCompiledData(
                        rows.m_compiledData);
                if (!user.empty())
                    (void)item->ApplyExtraSegments(&segments, &options, user.c_str());
                auto node = std::make_unique<TLinkObjectGraph>(rows.m_objectType,
                                                               rows.m_objectName);
                node->m_title =
                    rows.m_objectType == BRTypeModule ? rows.m_moduleName : item->GetTitle();
                node->m_protection = form.m_protection ? 1 : 0;
                node->m_developerId = BracedDeveloperId(form.m_developerId);
                // The state combines two facts: 1 for a substitution row plus 2 for extra
                // segments. A substitution with extra segments is therefore 3, a plain base object
                // 0.
                const CExtraSegments& extra = item->GetExtraSegments();
                if (extra.GetCount() > 0) {
                    node->m_substitutionState = rows.m_isSubst ? 3 : 2;
                    extra.GetInfo(node->m_extraSegments);
                } else {
                    node->m_substitutionState = rows.m_isSubst ? 1 : 0;
                }
                // A null column is mapped to 0 explicitly, and the same is done for the all-users
                // mark below.
                node->m_groupId = rows.IsFieldNull(&rows.m_groupId) ? 0 : rows.m_groupId;
                node->m_groupName = rows.m_groupName;
                node->m_userName = user;
                node->m_forAllUsers = rows.IsFieldNull(&rows.m_forAll) ? 0 : rows.m_forAll;
                previous = TObject(rows.m_objectType, rows.m_objectName);
                (void)item->CollectLinksGraph(node->m_uses, node->m_uses);
                // The graph takes the node over, so it must be complete by now. Direct and parsing
                // uses were both collected into its one array.
                graph.AddObject(std::move(node));
            }
        }
    } catch (const CDBException& e) {
        ShowDatabaseError(e);
        result = 0;
    } catch (const CException&) {
        result = 0;
    }
    // Reached after success, cancellation and the caught errors alike. Nodes added before a stop
    // remain in the graph, with 0 as the result.
    CAnimation::EndAnimation();
    segments.Close();
    return result;
}
