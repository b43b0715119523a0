// The export run and its file steps: loading, the insert script, the pack and the file.
#include "quormover/CExpManager.h"

#include "Texts_p.h"
#include "quormover/ExpRecordsets.h"

#include <compactor/CLzmaCompressCreator.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/CDBException.h>
#include <quorcore/CAnimation.h>
#include <quorcore/DeveloperSettings.h>
#include <quordata/FatalDBError.h>
#include <quillset/CFileDialogEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <waypoint/FolderPaths.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace {

// The leading line break ends the statement before it, so callers append this directly to their
// text. GO is recognised as a batch separator only on a line of its own.
constexpr const char* Go = "\r\n\r\nGO\r\n\r\n";

// The wait cursor for the run, when there is a screen.
class WaitCursor
{
public:
    WaitCursor()
    {
        // Without a GUI application, as in a console run, the cast gives null and no cursor is
        // set. m_set remembers this, because each override must be matched by exactly one restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_set = false;
};

// Builds an SQL string literal by doubling inner quotes: O'Neil becomes 'O''Neil'. Without the
// doubling such a name would end the literal early and break the script.
std::string Quoted(std::string_view value)
{
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// Objects per loading query: one round trip reads a block of rows, and the query text
// stays a few tens of kilobytes.
constexpr std::size_t LoadBlockSize = 256;

// Moves a fetched row into the object: every column, or the binary ones alone for an
// object whose other columns were loaded before. Values are swapped, not copied: the
// recordset's buffer keeps its addresses and is filled anew by the next fetch.
template <class T>
void TakeRow(T& object, T& row, bool binaryOnly)
{
    // Both lists come from the same class T, so equal positions mean the same column. The casts
    // through the untyped member pointers rely on this and on the type recorded with each column.
    const std::vector<ExpColumn> target = object.Columns();
    const std::vector<ExpColumn> source = row.Columns();
    for (std::size_t i = 0; i < target.size(); ++i) {
        const bool binary = target[i].type == ExpColumnType::Binary;
        if (binaryOnly && !binary)
            continue;
        switch (target[i].type) {
        case ExpColumnType::Text:
            static_cast<std::string*>(target[i].member)
                ->swap(*static_cast<std::string*>(source[i].member));
            break;
        case ExpColumnType::Number:
            *static_cast<std::int32_t*>(target[i].member) =
                *static_cast<std::int32_t*>(source[i].member);
            break;
        case ExpColumnType::Date:
            *static_cast<ExpDate*>(target[i].member) = *static_cast<ExpDate*>(source[i].member);
            break;
        case ExpColumnType::Binary:
            static_cast<std::vector<std::uint8_t>*>(target[i].member)
                ->swap(*static_cast<std::vector<std::uint8_t>*>(source[i].member));
            break;
        }
        // The null flags are numbered by column position, so the flag is copied along with its
        // value.
        const auto number = static_cast<std::uint8_t>(i);
        object.NullFlag(number) = row.NullFlag(number);
    }
    object.m_bLoaded = 1;
}

// Reads the rows of one block of objects in one query. An object is filled from the row
// whose key folds to its own, a row of the very same key bytes taking precedence; those
// the query's rows leave unfilled come back in `missed`.
template <class T>
void LoadBlock(CDatabase* database, std::int32_t maxDataLen, const std::vector<T*>& block,
               std::vector<T*>& missed)
{
    std::unordered_map<std::string, std::size_t> byKey;
    std::vector<CommonExpObject> keys(block.size());
    std::string where;
    for (std::size_t n = 0; n < block.size(); ++n) {
        block[n]->GetRowKey(keys[n]);
        // emplace keeps the first position of a folded key. A second object with an equal folded
        // key therefore stays unfilled, comes back in missed and is read alone by LoadOne.
        byKey.emplace(FoldedKey(keys[n]), n);
        if (!where.empty())
            where += " OR ";
        where += "(" + block[n]->GetKeyWhere() + ")";
    }
    // 0: not filled, 1: filled from a row of another letter case, 2: filled exactly.
    std::vector<int> filled(block.size(), 0);
    CRecSetExpOne<T> recordset(database, maxDataLen);
    std::string columns = recordset.m_row.GetSelectList();
    const std::string binary = recordset.m_row.GetBinaryList();
    if (!binary.empty())
        columns += "," + binary;
    // The select list and the binary list are joined in that order for every object of the block,
    // so one statement serves them all.
    const std::string sql = text::Format("SELECT %s FROM [dbo].%s WHERE %s", columns.c_str(),
                                         recordset.m_row.GetTableName().c_str(), where.c_str());
    recordset.Open(CRecordset::forwardOnly, sql.c_str(),
                   CRecordset::readOnly | CRecordset::executeDirect);
    for (; !recordset.IsEOF(); recordset.MoveNext()) {
        CommonExpObject rowKey;
        recordset.m_row.GetRowKey(rowKey);
        // The rows come back in no particular order, so each is matched to its object by the
        // folded key. A row that matches none is skipped.
        const auto found = byKey.find(FoldedKey(rowKey));
        if (found == byKey.end())
            continue;
        const std::size_t n = found->second;
        const CommonExpObject& key = keys[n];
        const int grade = rowKey.ObjectName == key.ObjectName && rowKey.DevID == key.DevID
                                  && rowKey.ReportExt == key.ReportExt
                              ? 2
                              : 1;
        // A row no better than the one already taken is ignored, so a second row of another letter
        // case does not replace the first.
        if (filled[n] >= grade)
            continue;
        CAnimation::SetText(nullptr, block[n]->GetProtocolName().c_str());
        // The flags have to be read before TakeRow, which copies them to the object.
        recordset.ReadNullFlags();
        TakeRow(*block[n], recordset.m_row, block[n]->m_bLoaded != 0);
        filled[n] = grade;
    }
    for (std::size_t n = 0; n < block.size(); ++n)
        if (!filled[n])
            missed.push_back(block[n]);
}

// Reads one object by its own key, as the repository compares keys; false when no row has
// it.
template <class T>
bool LoadOne(CDatabase* database, std::int32_t maxDataLen, T& object)
{
    CAnimation::SetText(nullptr, object.GetProtocolName().c_str());
    CRecSetExpOne<T> recordset(database, maxDataLen);
    // The recordset searches by the key of its own row, so the object is copied there before Open.
    recordset.m_row = object;
    recordset.Open();
    if (recordset.IsEOF())
        return false;
    recordset.ReadNullFlags();
    TakeRow(object, recordset.m_row, object.m_bLoaded != 0);
    return true;
}

// Fills the list in three passes: blocks of objects by one query each, then single queries for the
// objects those left out, and finally the removal of objects without a row. T must be the class of
// the list's objects, since objects of another class are passed over by the cast.
template <class T>
void LoadObjectList(CExpManager& context, CArrayPtrsEx<ExpObject>& list)
{
    CAnimation::SetText(quormover::LoadText(quormover::TextLoadingObject), "");
    if (list.IsEmpty())
        return;
    CDatabase* database = context.GetDatabase();
    // One largest-length query per kind and export: a query per object would scan the
    // kind's table once for every object.
    T probe;
    // The length found on the probe is used for all queries of this list, both by block and by
    // single object.
    probe.AdjustMaxDataLength(*database);
    std::vector<T*> block;
    std::vector<T*> missed;
    for (std::size_t i = 0; i < list.GetSize(); ++i) {
        if (auto* object = dynamic_cast<T*>(list.GetAt(i)))
            block.push_back(object);
        // A block is sent when it is full or when the list ends: 600 objects make queries of 256,
        // 256 and 88. The test for the end stands outside the cast, so the last block goes out
        // even if the last object is of another class.
        if (block.size() == LoadBlockSize || (i + 1 == list.GetSize() && !block.empty())) {
            LoadBlock(database, probe.m_nMaxDataLen, block, missed);
            block.clear();
        }
    }
    // A key the block's rows did not answer (the server may compare blanks or letters
    // otherwise than the fold) is asked for alone, as the repository compares it.
    std::unordered_set<const ExpObject*> gone;
    for (T* object : missed)
        if (!LoadOne(database, probe.m_nMaxDataLen, *object))
            gone.insert(object);
    if (gone.empty())
        return;
    // The index moves on only when an object stays, because RemoveAt shifts the next one into the
    // same place.
    for (std::size_t i = 0; i < list.GetSize();) {
        ExpObject* object = list.GetAt(i);
        if (!gone.count(object)) {
            ++i;
            continue;
        }
        // A missing row is reported and left out: writing its key alone would make the
        // installation create the object empty.
        const std::string line =
            text::Format(quormover::LoadText(quormover::TextObjectNotFound),
                         object->GetProtocolName().c_str())
            + "\r\n";
        context.SendProtocolLine(line, false);
        // The line also goes into m_strMessage. That makes FillInOut report eExpProtocol, so the
        // user is told that not all objects were found.
        context.m_strMessage += line;
        list.RemoveAt(i);
    }
}

std::string HeadLine(const char* name)
{
    return std::string("--") + name + Go;
}

}

// Each position in m_installLists belongs to one object class, and the order here must match the
// way the lists are filled. Database errors are turned into a CExpError whose message names the
// loading step, with the cause as its detail.
void CExpManager::LoadObjects()
{
    try {
        LoadObjectList<ExpBaseObject>(*this, m_installLists[0]);
        LoadObjectList<ExpModule>(*this, m_installLists[1]);
        LoadObjectList<ExpReport>(*this, m_installLists[2]);
        LoadObjectList<ExpPics>(*this, m_installLists[3]);
        LoadObjectList<ExpHelp>(*this, m_installLists[4]);
        LoadObjectList<ExpNetAssemb>(*this, m_installLists[5]);
        LoadObjectList<ExpApp>(*this, m_applications);
        LoadObjectList<ExpDeveloper>(*this, m_developers);
    } catch (const CDBException& e) {
        FatalDBError(e);
        CExpError error(e);
        error.m_strMessage = quormover::LoadText(quormover::TextLoadFailed);
        throw error;
    }
}

// An option is written only when it is switched on, so an absent row stands for off.
void CExpManager::WriteOptions(std::string& text)
{
    if (m_bIncludeModuleLinks)
        text += std::string("INSERT INTO [#quortmp_Options] ([Name], [Value]) VALUES "
                            "('UPDATE_MODULE_LINKS', '1')")
                + Go;
    if (m_bDisableArchive)
        text += std::string("INSERT INTO [#quortmp_Options] ([Name], [Value]) VALUES "
                            "('DISABLE_ARCHIVE', '1')")
                + Go;
}

// Writes one INSERT per object, each in a batch of its own. The column list holds the plain
// columns followed by the binary ones, and FormatValues must add its values in that same order.
void CExpManager::WriteInsertList(std::ostream& script, CArrayPtrsEx<ExpObject>& list,
                                  const char* editorName, const char* creatorName)
{
    std::string statement;
    for (const auto& object : list) {
        std::string columns = object->GetInsertList();
        const std::string binary = object->GetBinaryList();
        // A kind without binary columns must not get a trailing comma in its column list.
        if (!binary.empty())
            columns += "," + binary;
        statement = text::Format("INSERT INTO [dbo].%s\r\n(%s)\r\nVALUES(",
                                 object->GetTempTableName().c_str(), columns.c_str());
        // The progress shows the statement before the values are added, as binary data could make
        // the full text very long.
        CAnimation::SetText(nullptr, statement.c_str());
        object->FormatValues(statement, editorName, creatorName);
        statement += ")";
        statement += Go;
        script.write(statement.data(), static_cast<std::streamsize>(statement.size()));
    }
}

// Only the keys are written, since a deletion needs no content. A report "Sales" with the
// extension "rpt" gives VALUES( 10, 'Sales', 'rpt', NULL ).
void CExpManager::WriteDeleteList(std::ostream& script, CArrayPtrsEx<ExpObject>& list)
{
    for (const auto& object : list) {
        CommonExpObject key;
        object->GetCommonKey(key);
        // The extension is part of the key for reports alone, and the developer id for kinds 8 and
        // 14. The other kinds get an unquoted NULL, not an empty string.
        const std::string extension = key.id_ObjectType == 10 ? Quoted(key.ReportExt) : "NULL";
        const std::string devId =
            key.id_ObjectType == 14 || key.id_ObjectType == 8 ? Quoted(key.DevID) : "NULL";
        std::string statement = "INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], "
                                "[ObjectName], [ReportExt], [DevID])VALUES( "
                                + std::to_string(key.id_ObjectType) + ", "
                                + Quoted(key.ObjectName) + ", " + extension + ", " + devId
                                + " )";
        // The progress text is taken before the batch separator is added, so it shows the bare
        // statement.
        CAnimation::SetText(nullptr, statement.c_str());
        statement += Go;
        script << statement;
    }
}

// Collects quoted names by object type, with module codes in slot 11, and builds one query from
// them. Dialogs A and B with module M give [ModuleCode] IN ( 'M' ) UNION [id_ObjectType] = 1 AND
// [ObjectName] IN ( 'A','B' ). The result is empty when neither list supplies a name.
std::string CExpManager::BuildRelationsQuery(const CArrayPtrsEx<ExpObject>& baseObjects,
                                             const CArrayPtrsEx<ExpObject>& modules)
{
    std::array<std::string, 13> names;
    auto add = [&](std::size_t index, const std::string& name) {
        if (!names[index].empty())
            names[index] += ',';
        names[index] += Quoted(name);
    };
    for (const auto* list : {&baseObjects, &modules}) {
        for (const auto& object : *list) {
            if (object->GetKind() == 0) {
                const auto& base = static_cast<const ExpBaseObject&>(*object);
                // The type is used as an index into the 13 slots, so a value outside 0 to 12 must
                // stop here.
                if (base.id_ObjectType < 0 || base.id_ObjectType > 12)
                    throw CInvalidArgException("Недопустимый тип объекта.");
                add(static_cast<std::size_t>(base.id_ObjectType), base.ObjectName);
            } else if (object->GetKind() == 1) {
                add(11, static_cast<const ExpModule&>(*object).ModuleCode);
            }
        }
    }
    const std::string prefix =
        "SELECT [id_ObjectType], [ObjectName], [ModuleCode] FROM dbo.[xModule_Object] WHERE ";
    std::string objectPart;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Slot 11 holds module codes, which are compared with another column and handled
        // separately below.
        if (index == 11 || names[index].empty())
            continue;
        if (!objectPart.empty())
            objectPart += " OR ";
        // AND binds tighter than OR, so the joined conditions need no brackets.
        objectPart += text::Format("[id_ObjectType] = %d AND [ObjectName] IN ( %s )",
                                   static_cast<int>(index), names[index].c_str());
    }
    if (!objectPart.empty())
        objectPart = prefix + objectPart;
    std::string modulePart;
    if (!names[11].empty())
        modulePart = prefix + text::Format("[ModuleCode] IN ( %s )", names[11].c_str());
    // UNION drops equal rows, so a link found both through its module and through its object is
    // written once.
    if (!modulePart.empty() && !objectPart.empty())
        return modulePart + "\r\nUNION\r\n" + objectPart;
    // At most one of the two parts is filled here, so joining them returns that part or an empty
    // string.
    return modulePart + objectPart;
}

void CExpManager::WriteRelations(std::ostream& script)
{
    if (!m_bIncludeModuleLinks)
        return;
    CAnimation::SetText(quormover::LoadText(quormover::TextLinks), "");
    try {
        const std::string query = BuildRelationsQuery(m_installLists[0], m_installLists[1]);
        // With no base objects and no modules there is nothing to ask, and an empty statement must
        // not reach the server.
        if (query.empty())
            return;
        CRecSetRelations recordset(GetDatabase());
        recordset.Open(CRecordset::forwardOnly, query.c_str(), CRecordset::readOnly);
        for (; !recordset.IsEOF(); recordset.MoveNext()) {
            const std::string statement =
                text::Format("INSERT INTO [dbo].[#quortmp_xModule_Object] "
                             "([id_ObjectType],[ObjectName],[ModuleCode]) VALUES( %d, %s, %s )",
                             recordset.m_id_ObjectType, Quoted(recordset.m_ObjectName).c_str(),
                             Quoted(recordset.m_ModuleCode).c_str())
                + Go;
            CAnimation::SetText(nullptr,
                                text::Format("%d , %s, %s", recordset.m_id_ObjectType,
                                             recordset.m_ObjectName.c_str(),
                                             recordset.m_ModuleCode.c_str())
                                    .c_str());
            script << statement;
        }
    } catch (const CDBException& e) {
        // Database errors are also passed to FatalDBError, so they have a handler of their own
        // ahead of the general one. Both give the error the same message and keep the cause as the
        // detail.
        FatalDBError(e);
        CExpError error(e);
        error.m_strMessage = quormover::LoadText(quormover::TextLinksFailed);
        throw error;
    } catch (const CException& e) {
        CExpError error(e);
        error.m_strMessage = quormover::LoadText(quormover::TextLinksFailed);
        throw error;
    }
}

void CExpManager::WriteImportHistory(std::ostream& script)
{
    // One batch: SCOPE_IDENTITY() is this connection's own insert, where IDENT_CURRENT in
    // a batch of its own could read another installation's row.
    script << "INSERT INTO [dbo].[xImportFiles] ([DevID], [Company], [Comments]) VALUES ("
           << Quoted(m_strDevID) << ", " << Quoted(m_strCompany) << ", "
           << Quoted(m_strComment)
           << ")\r\nINSERT INTO [#quortmp_Options] ([Name], [Value]) SELECT 'ID_IMPORTFILE', "
              "convert (varchar(100), SCOPE_IDENTITY())"
           << Go;
}

// Writes the whole insert script in a fixed order: options, objects to install, objects to delete,
// module links and the history entry. LoadObjects must have run before, because the statements are
// built from the loaded columns and from lists already freed of missing objects.
void CExpManager::WriteInsertSections(std::ostream& script)
{
    std::string head = "--InstApp_Insert.sql\r\n\r\n" + HeadLine("OPTIONS");
    WriteOptions(head);
    head += HeadLine("INSERT OBJECTS");
    script << head;
    // A null name tells FormatValues that the editor is not to be written. The creator is handled
    // the same way.
    const char* editor = m_bWriteEditor ? m_strEditorName.c_str() : nullptr;
    const char* creator = m_bWriteCreator ? m_strCreatorName.c_str() : nullptr;
    for (auto& list : m_installLists)
        WriteInsertList(script, list, editor, creator);
    WriteInsertList(script, m_developers, editor, creator);
    WriteInsertList(script, m_applications, editor, creator);
    script << HeadLine("DELETE OBJECTS");
    for (auto& list : m_deleteLists)
        WriteDeleteList(script, list);
    script << HeadLine("RELATIONS");
    WriteRelations(script);
    script << HeadLine("HISTORY");
    WriteImportHistory(script);
}

// Each list is checked on its own, so an object may still stand in an install list and in a delete
// list. Running this before LoadObjects spares the queries for the repeated entries.
void CExpManager::RemoveDuplicates()
{
    CAnimation::SetText("Проверка дубликатов объектов.", "");
    std::vector<CArrayPtrsEx<ExpObject>*> lists;
    for (auto& list : m_installLists)
        lists.push_back(&list);
    for (auto& list : m_deleteLists)
        lists.push_back(&list);
    lists.push_back(&m_developers);
    lists.push_back(&m_applications);
    for (auto* list : lists) {
        // The first of equal objects stays; keys are compared as the repository compares.
        std::vector<CommonExpObject> kept;
        // The index stays put after a removal: with keys A, B, A the third is removed at index 2
        // and the loop ends with two objects.
        for (std::size_t i = 0; i < list->GetSize();) {
            ExpObject* object = list->GetAt(i);
            CAnimation::SetText(nullptr, object->GetProtocolName().c_str());
            CommonExpObject key;
            object->GetCommonKey(key);
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const auto& other) {
                return IsSameKey(other, key);
            });
            if (seen) {
                list->RemoveAt(i);
            } else {
                // The key may be moved away here because the comparison is over.
                kept.push_back(std::move(key));
                ++i;
            }
        }
    }
}

void CExpManager::CheckAndCopyScripts()
{
    // The source is a pointer to a member string, which stays valid during the method. The target
    // is the fixed name the script gets in the pack, whatever the user's file is called.
    struct Script
    {
        const std::string* source;
        const char* target;
    };
    std::vector<Script> scripts;
    // The user's scripts are optional and take part only when a path is set. The three fixed ones
    // are always required, and their paths come from InitContext.
    if (!m_strScriptBefore.empty())
        scripts.push_back({&m_strScriptBefore, "User_before.sql"});
    if (!m_strScriptAfter.empty())
        scripts.push_back({&m_strScriptAfter, "User_after.sql"});
    scripts.push_back({&m_strCreateStructPath, "InstApp_CreateStruct.sql"});
    scripts.push_back({&m_strScenaryPath, "InstApp_Scenary.sql"});
    scripts.push_back({&m_strDropStructPath, "InstApp_DropStruct.sql"});
    // All sources are checked before the first copy, so a missing script is reported by name
    // before anything is written.
    for (const Script& script : scripts)
        if (!IsFileExist(script.source->c_str()))
            throw CExpError(text::Format("Скрипт %s не найден.", script.source->c_str()), 0);
    for (const Script& script : scripts) {
        SetProgressText(nullptr, script.source->c_str());
        std::error_code error;
        std::filesystem::copy_file(
            folders::ToOsPath(*script.source),
            folders::ToOsPath(m_strWorkFolder + "SCRIPTS/" + script.target),
            std::filesystem::copy_options::overwrite_existing, error);
        // The message names the script, and the reason given by the system goes into the detail.
        if (error) {
            CExpError failure(
                text::Format("Ошибка копирования скрипта %s.", script.source->c_str()), 0);
            failure.m_strDetail = error.message();
            throw failure;
        }
    }
}

void CExpManager::WriteInsertScript()
{
    CAnimation::SetText("Формирование файла InstApp_Insert.sql", "");
    SendProtocolLine("Формирование файла экспорта…\r\n", true);
    // Loading comes before the file is opened, since it removes objects that have no row. It
    // throws a CExpError with a message of its own and therefore stands outside the try block.
    LoadObjects();
    const std::string path = m_strWorkFolder + "SCRIPTS/InstApp_Insert.sql";
    std::ofstream script(folders::ToOsPath(path), std::ios::binary | std::ios::trunc);
    try {
        if (!script)
            throw CFileException(errno, path);
        WriteInsertSections(script);
        // Closing writes out what is still buffered, so the stream is tested once more afterwards.
        // A full disk may show up only here.
        script.close();
        if (!script)
            throw CFileException(EIO, path);
    } catch (const CExpError&) {
        // An error from an inner step such as WriteRelations already carries its own message. It
        // must be let through before the handlers below replace that message with the general one.
        throw;
    } catch (const CDBException& e) {
        FatalDBError(e);
        CExpError error(e);
        error.m_strMessage = quormover::LoadText(quormover::TextInsertScriptFailed);
        throw error;
    } catch (const CException& e) {
        CExpError error(e);
        error.m_strMessage = quormover::LoadText(quormover::TextInsertScriptFailed);
        throw error;
    }
    SendProtocolLine("Формирование файла экспорта – операция завершена.\r\n", false);
}

// Packs the files of the SCRIPTS folder into one archive in the work folder and records its
// checksum for the header. Each step runs only while the state is still good, so the state after
// the chain describes the first failure.
void CExpManager::PackScripts()
{
    CAnimation::SetText("Формирование архива", "");
    const std::string pack = m_strWorkFolder + "QUORMOVER.PACK";
    CLzmaCompressCreator creator;
    creator.SetLevel(PackLevel);
    TErrState state = creator.Create(pack);
    if (state.IsOk()) {
        std::error_code error;
        std::vector<std::string> items;
        for (const auto& entry : std::filesystem::directory_iterator(
                 folders::ToOsPath(m_strWorkFolder + "SCRIPTS"), error))
            items.push_back(folders::FromOsPath(entry.path().string()));
        for (std::size_t i = 0; i < items.size() && state.IsOk(); ++i)
            state = creator.Add(items[i]);
    }
    if (state.IsOk())
        state = creator.DoArchive();
    if (state.IsOk())
        state = creator.CloseArch();
    if (!state.IsOk())
        throw CExpError("Ошибка упаковки скриптов.\r\n" + state.m_text, 0);
    // The checksum is taken after CloseArch, because only then is the archive file complete.
    m_nPackChecksum = CalcFileChecksum(pack);
}

// Writes four length bytes, the header and then the pack, the layout that ReadExpFileHeader
// expects at the start. PackScripts must have run, as it supplies both the pack and the checksum
// stored in the header.
void CExpManager::WriteExportFile()
{
    CAnimation::SetText("Формирование архива", "");
    auto fail = [](std::string detail) {
        CExpError error("Ошибка формирования файла экспорта.", 0);
        error.m_strDetail = std::move(detail);
        return error;
    };
    std::vector<std::uint8_t> header;
    SerializeHeader(header, true);
    // ReadExpFileHeader refuses a longer header, so such a file could not be opened for import.
    if (header.size() > 65535)
        throw fail("Заголовок длиннее 65535 байт.");
    // The file appears whole under its name or not at all: an earlier file stays until
    // the new one is complete.
    folders::WholeFile file(folders::ToOsPath(m_strExpFilePath));
    const std::uint32_t length = static_cast<std::uint32_t>(header.size());
    // The length goes out low byte first, as ReadHeaderLength reads it: 300 is written as 44, 1,
    // 0, 0.
    const char lengthBytes[4] = {static_cast<char>(length), static_cast<char>(length >> 8),
                                 static_cast<char>(length >> 16),
                                 static_cast<char>(length >> 24)};
    file.Write({lengthBytes, 4});
    file.Write({reinterpret_cast<const char*>(header.data()), header.size()});
    std::ifstream pack(folders::ToOsPath(m_strWorkFolder + "QUORMOVER.PACK"), std::ios::binary);
    if (!pack)
        throw fail(std::make_error_code(std::errc::no_such_file_or_directory).message());
    std::vector<char> block(PackBlockSize);
    while (pack) {
        // The last read is usually short and ends the stream, but gcount still tells how many
        // bytes are to be written. When the size is a whole number of blocks, one more read
        // returns nothing and ends the loop.
        pack.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto read = static_cast<std::size_t>(pack.gcount());
        if (read == 0)
            break;
        file.Write({block.data(), read});
    }
    // A read error is tested first, so Commit is not reached with an incomplete pack and an
    // earlier file under that name stays. EIO stands in when the output file has no error code of
    // its own.
    if (pack.bad() || !file.Commit())
        throw fail(std::make_error_code(static_cast<std::errc>(file.Error() ? file.Error() : EIO))
                       .message());
}

std::string CExpManager::NoDeveloperText()
{
    return text::Format(quormover::LoadText(quormover::TextNoDeveloperId),
                        quorcore::DeveloperSettingsFile().c_str());
}

// The result is set directly and not through FillInOut, because a cancelled run has neither errors
// nor a report box.
eExpErrState CExpManager::Cancel()
{
    m_strMessage += "Экспорт отменен";
    m_pInOut->m_eResult = eExpCancelled;
    return eExpCancelled;
}

// Asks the user everything before the work begins: whether to go on with nothing to export, where
// to write and whether to replace a file. A refusal at any point ends in Cancel before the work
// folder is touched.
eExpErrState CExpManager::RunExport()
{
    QWidget* parent = m_pInOut->m_pParentWnd;
    // The run counts as empty only if there are no user scripts, no developers, no applications
    // and nothing in any install or delete list. One deletion is enough to skip the question.
    bool empty = m_strScriptBefore.empty() && m_strScriptAfter.empty()
                 && m_developers.IsEmpty() && m_applications.IsEmpty();
    for (int i = 0; i < ObjectListCount; ++i)
        empty = empty && m_installLists[i].IsEmpty() && m_deleteLists[i].IsEmpty();
    if (empty
        && GetErrorHandler().ErrMessageBox("Файл не содержит данных для инсталляции!\r\n"
                                           "Продолжить формирование файла?",
                                           parent, ui::MessageCaption(MB_ICONQUESTION).c_str(),
                                           MB_YESNO | MB_ICONQUESTION)
               != IDYES)
        return Cancel();
    CFileDialogEx dialog(false, "*.qxe", "QuorMover.qxe", "Файлы экспорта(*.qxe)|*.qxe||",
                         parent);
    // The run asks about an existing file itself, once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty())
        return Cancel();
    const std::string path = dialog.GetPathName();
    if (IsFileExist(path.c_str())
        && GetErrorHandler().ErrMessageBox(
               " Файл с таким именем уже существует и будет перезаписан! Продолжить?", parent,
               ui::MessageCaption(MB_ICONQUESTION).c_str(), MB_YESNO | MB_ICONQUESTION)
               != IDYES)
        return Cancel();
    return ExportToFile(path);
}

// Runs the export steps in order and turns any exception derived from std::exception into an error
// record and a message box. Report then fills the caller's record, and only after that are the
// work folder and the records cleared. The returned code is the one Report stored.
eExpErrState CExpManager::ExportToFile(const std::string& path)
{
    m_strExpFilePath = path;
    QWidget* parent = m_pInOut->m_pParentWnd;
    // The lock is declared outside the inner block so that it is still held during the final
    // cleanup. Released earlier, it would let another run start in a folder that is about to be
    // deleted.
    quormover::WorkFolderLock lock;
    {
        WaitCursor wait;
        if (parent)
            parent->repaint();
        CAnimation::BeginAnimation("Компиляция файла экспорта",
                                   "Подготовка компиляции экспотного файла", "", false);
        try {
            // The lock must come before the first cleanup. If another run holds it, the exception
            // skips ClearWorkFolder and that run's files stay.
            lock.Acquire(WorkFolderName);
            ClearWorkFolder(WorkFolderName);
            // Sets the script paths that CheckAndCopyScripts needs and the format tag that goes
            // into the header.
            InitContext();
            m_strFileVersion = FileVersion;
            // The id is checked with blanks trimmed, before the database is asked or the folder
            // prepared.
            if (!quorcore::IsGuidText(std::string(text::TrimView(m_strDevID))))
                throw CExpError(NoDeveloperText(), 0);
            std::string databaseError;
            if (!GetRepositoryVersion(m_strRepositoryVersion, &databaseError)) {
                CExpError error(quormover::TextRepositoryVersionFailed, 0);
                error.m_strDetail = databaseError;
                throw error;
            }
            m_dtCompile = COleDateTime::GetCurrentTime();
            RemoveDuplicates();
            // The folder has to exist before the next steps, which copy, write and pack inside it.
            PrepareWorkFolder(WorkFolderName);
            CheckAndCopyScripts();
            WriteInsertScript();
            PackScripts();
            WriteExportFile();
            CAnimation::EndAnimation();
        } catch (const CExpError& e) {
            // The animation is ended before the message box appears. Each handler does this
            // itself, because the call at the end of the try block is skipped by an exception.
            CAnimation::EndAnimation();
            AddError(e);
            GetErrorHandler().ErrMessageBox(e.GetFullText(), parent, nullptr, MB_ICONERROR);
        } catch (const CException& e) {
            CAnimation::EndAnimation();
            AddError(CExpError(e));
            GetErrorHandler().ErrMessageBox(e, parent, nullptr, MB_ICONERROR);
        } catch (const std::exception&) {
            CAnimation::EndAnimation();
            CExpError error(quormover::TextUnknownError, 0);
            AddError(error);
            GetErrorHandler().ErrMessageBox(error.GetFullText(), parent, nullptr, MB_ICONERROR);
        }
    }
    Report();
    // The folder may be removed only by the run that holds the lock. Otherwise just the error
    // records are dropped, and the message is emptied below in both cases.
    if (lock.IsHeld())
        ClearWorkFolder(WorkFolderName);
    else
        m_errors.DeleteAll();
    m_strMessage.clear();
    return m_pInOut->m_eResult;
}

// Copies errors and messages into the caller's record through FillInOut and then shows one closing
// box. It has to run before ClearWorkFolder, which empties the very lists it reads.
void CExpManager::Report()
{
    const eExpErrState result = FillInOut();
    QWidget* parent = m_pInOut->m_pParentWnd;
    if (!IsExpSuccess(result)) {
        GetErrorHandler().ErrMessageBox(
            "В ходе исполнения возникли ошибки.\r\nФайл экспорта не был сформирован!\r\n"
            "Смотрите протокол в окне вывода Дизайнера! ",
            parent, nullptr, MB_ICONERROR);
        return;
    }
    const std::string program = folders::ProgramName();
    // eExpProtocol counts as success: the file was written, but some objects had no row and were
    // left out, so a warning is shown instead of plain information.
    if (result == eExpProtocol)
        GetErrorHandler().ErrMessageBox(
            "Файл экспорта сформирован! \r\nВнимание!\r\nНе все объекты были найдены в БД.\r\n"
            "Смотрите протокол в окне вывода Дизайнера!",
            parent, text::Format("%s: Предупреждение", program.c_str()).c_str(),
            MB_ICONWARNING);
    else
        GetErrorHandler().ErrMessageBox(
            "Файл экспорта успешно сформирован!\r\nСмотрите протокол в окне вывода Дизайнера!",
            parent, text::Format("%s: Информация", program.c_str()).c_str(),
            MB_ICONINFORMATION);
}
