// Copying objects and modules between databases: the objects and their dependent ones, the
// rows, copy directives, browser views, the integrity check, module membership, the
// confirmation and the protocol, all in one transaction of the destination.
#include "stockroom/ObjectsCopy.h"

#include "CBRItem.h"
#include "ModuleMembership.h"
#include "ProtocolFile.h"
#include "RepositoryStatements.h"
#include "stockroom/BRModuleForm.h"
#include "stockroom/BrowserViews.h"
#include "stockroom/CBRClassRec.h"
#include "stockroom/CModuleObjectRec.h"
#include "stockroom/CObjectLinkList.h"
#include "stockroom/CResourceManager.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/SqlTextTools.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <optional>

using namespace stockroom;

bool NameLessNoCase::operator()(const std::string& left, const std::string& right) const
{
    return text::CompareNoCase(left, right) < 0;
}

namespace {

using Query = CQueryObjectCopy;

constexpr const char* DependentObjects = "Список зависимых объектов\n";
constexpr const char* ModuleCopy = "Копирование модуля\n";
constexpr const char* IntegrityCheck = "Проверка целостности\n";
constexpr const char* ModuleDifference = "Разница списков зависимых объектов\n";
constexpr const char* TransactionEnd = "Завершение транзакции\n";
// The kinds copied as rows, in the order they are copied.
constexpr std::int32_t CopiedKinds[] = {BRTypeDialog, BRTypeBrowser, BRTypeMDI,
                                        BRTypeProc,   BRTypeMenu,    BRTypeZScript};

bool IsCopiedKind(std::int32_t type)
{
    return (type >= BRTypeDialog && type <= BRTypeMenu) || type == BRTypeZScript;
}

char Mark(bool on)
{
    return on ? '+' : '-';
}

std::string SpaceWhenEmpty(const std::string& text)
{
    return text.empty() ? std::string(" ") : text;
}

std::string ErrorText(const CDBException& e)
{
    std::string text = e.m_strError;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

// The protocol of one copy; every write does nothing when the protocol is off.
class CopyProtocol
{
public:
    explicit CopyProtocol(ProtocolFile& file) : m_file(file) {}

    bool IsOn() const { return m_file.IsOpen(); }
    ProtocolFile* File() { return IsOn() ? &m_file : nullptr; }
    void Write(std::string_view text) { m_file.Write(text); }
    void Begin(std::string_view title)
    {
        Write("PROCESS BEGIN: ");
        Write(title);
    }
    void End(std::string_view title)
    {
        Write("PROCESS END: ");
        Write(title);
    }
    void Error(std::string_view text)
    {
        Write("ERROR:");
        Write(text);
    }
    void AbortLine() { Write("EXIT: Операция копирования прервана!\n"); }
    void OdbcError(std::string_view context, std::string_view error)
    {
        Write("ERROR BEGIN: ODBC ");
        Write(context);
        Write(error);
        Write("ERROR END:\n");
    }
    void Opening()
    {
        m_file.Print("------------- Начало процесса копирования --- %s "
                     "------------------------------- \n\n",
                     ProtocolFile::Now().c_str());
    }
    void Closing()
    {
        m_file.Print("\n------------- Завершение процесса копирования--- %s "
                     "------------------------------- \n\n",
                     ProtocolFile::Now().c_str());
    }
    // The end of a copy stopped by a database error in a section.
    void DatabaseAbort(std::string_view context, const CDBException& e, std::string_view title)
    {
        OdbcError(context, ErrorText(e));
        AbortLine();
        End(title);
        Closing();
    }

private:
    ProtocolFile& m_file;
};

std::string ServerName(CDatabaseEx& database)
{
    std::string name;
    try {
        database.GetServerName(name);
    } catch (const CDBException&) {
    }
    return name;
}

void WriteOptions(CopyProtocol& protocol, CDatabaseEx& source, CDatabaseEx& destination,
                  const Query& query)
{
    protocol.Write(text::Format("Сервер SRC: %s; БД SRC: %s;\nСервер DEST: %s; БД DEST: %s;\n",
                                ServerName(source).c_str(), source.GetDatabaseName().c_str(),
                                ServerName(destination).c_str(),
                                destination.GetDatabaseName().c_str()));
    if (query.m_moduleMode) {
        protocol.Write(text::Format("Копирование модуля : '%s'\nОпции :\n",
                                    query.m_objects[0].m_name.c_str()));
    } else {
        protocol.Write("Копирование объектов :\n");
        for (const TObject& object : query.m_objects)
            protocol.Write(
                text::Format("\t%s\t'%s'\n", KindName(object.m_type), object.m_name.c_str()));
        protocol.Write("Опции :\n");
        protocol.Write(
            text::Format("\t%c Проверять целостность\n", Mark(query.m_checkIntegrity)));
        protocol.Write(text::Format("\t%c Копировать зависимые объекты\n",
                                    Mark(query.m_copyDependentObjects)));
    }
    protocol.Write(text::Format("\t%c Выполнять директиву копирования\n",
                                Mark(query.m_executeDirective)));
    protocol.Write(text::Format("\t%c Пересоздавать View для объектов Lookup\n",
                                Mark(query.m_remakeViews)));
    protocol.Write(text::Format("\t%c Вести файл протокола\n", Mark(query.m_keepLog)));
    protocol.Write(text::Format("\t%c Запрашивать подтверждение операции\n\n",
                                Mark(query.m_confirm != nullptr)));
}

void Choose(Query& query, const TObject& object)
{
    if (object.m_type >= 0 && object.m_type < static_cast<int>(query.m_status.size()))
        query.m_status[static_cast<std::size_t>(object.m_type)].emplace(object.m_name,
                                                                        Query::StatusChosen);
}

// The manager the copy reads objects with: no extra segments, no rights.
void Prepare(CResourceManager& manager, CDatabaseEx& database)
{
    if (!manager.IsInit())
        (void)manager.Init(&database, 0, 0, 0, 0);
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    manager.SetZLibTextStatus(1);
}

// The object's row from the source into the destination: its status (1 inserted, 2 updated,
// 4 not in the source). The copied fields are all marked changed, so that a value equal to
// the one in place is still written.
std::uint16_t CopyRow(CDatabaseEx& source, CDatabaseEx& destination, std::int32_t type,
                      const std::string& name)
{
    CBRClassRec from(&source, 0);
    from.m_paramObjectType = type;
    from.m_paramObjectName = name;
    from.Open(CRecordset::forwardOnly, ObjectRowStatement, CRecordset::readOnly);
    if (from.IsEOF())
        return Query::StatusNotInSource;
    CBRClassRec to(&destination, 0);
    to.m_paramObjectType = type;
    to.m_paramObjectName = name;
    to.Open(CRecordset::dynaset, ObjectRowStatement, CRecordset::none);
    std::uint16_t status = Query::StatusUpdated;
    if (to.IsEOF()) {
        status = Query::StatusInserted;
        to.AddNew();
        to.m_objectType = type;
        to.m_objectName = from.m_objectName;
        // A new row keeps the object's creation date; a row in place keeps its own.
        to.m_createDate = from.m_createDate;
        to.SetFieldDirty(&to.m_objectType);
        to.SetFieldDirty(&to.m_objectName);
        to.SetFieldDirty(&to.m_createDate);
        if (from.IsFieldNull(&from.m_createDate))
            to.SetFieldNull(&to.m_createDate);
    } else {
        to.Edit();
    }
    to.m_editor = from.m_editor;
    to.m_creator = from.m_creator;
    to.m_editDate = from.m_editDate;
    to.m_description = SpaceWhenEmpty(from.m_description);
    to.m_link = SpaceWhenEmpty(from.m_link);
    to.m_fileName = SpaceWhenEmpty(from.m_fileName);
    to.m_objectData = from.m_objectData;
    // The compiled code goes with the code it was compiled from.
    to.m_compiledData = from.m_compiledData;
    to.m_crc = from.m_crc;
    to.m_devId = from.m_devId;
    for (void* field : std::initializer_list<void*>{
             &to.m_editor, &to.m_creator, &to.m_editDate, &to.m_description, &to.m_link,
             &to.m_fileName, &to.m_objectData, &to.m_compiledData, &to.m_crc, &to.m_devId})
        to.SetFieldDirty(field);
    for (auto [sourceField, field] : std::initializer_list<std::pair<void*, void*>>{
             {&from.m_editor, &to.m_editor},
             {&from.m_creator, &to.m_creator},
             {&from.m_editDate, &to.m_editDate},
             {&from.m_objectData, &to.m_objectData},
             {&from.m_compiledData, &to.m_compiledData},
             {&from.m_devId, &to.m_devId}})
        if (from.IsFieldNull(sourceField))
            to.SetFieldNull(field);
    to.Update();
    return status;
}

// The copy directive of a copied dialog, browser, MDI window or procedure, from the source.
std::optional<std::string> LoadDirective(CResourceManager& manager, std::int32_t type,
                                         const std::string& name)
{
    std::unique_ptr<CBRItem> holder = CResourceManager::CreateResource(type, 1);
    if (!holder)
        return std::nullopt;
    BRItemForm& form = holder->GetForm();
    const RM_RETTYPE loaded = manager.LoadResource(type, name.c_str(), form);
    manager.ClearCach(type, name.c_str());
    if (loaded != RM_OK)
        return std::nullopt;
    if (type == BRTypeProc)
        return static_cast<BRProcForm&>(form).m_copyDirective;
    const auto& texts = static_cast<BRWindowItemForm&>(form).m_windowTexts;
    const auto text = texts.find(type == BRTypeMDI ? 5 : 14);
    return text == texts.end() ? std::string() : text->second;
}

// Runs a directive batch by batch on the destination; the first failing batch stops it
// and is undone alone, the transaction goes on. A batch that ends the copy's transaction
// is refused; one that ended it anyway loses it, and the copy with it.
void RunDirective(CDatabaseEx& destination, const std::string& directive)
{
    std::vector<std::string> batches;
    GetBatchsFromString(directive.c_str(), batches);
    for (const std::string& batch : batches) {
        if (text::TrimView(batch).empty())
            continue;
        odbc::Savepoint savepoint(destination);
        destination.ExecuteSQL(batch.c_str());
        savepoint.Release();
        destination.CheckTransactionHolds();
    }
}

class Copier
{
public:
    Copier(CDatabaseEx& source, CDatabaseEx& destination, Query& query, ProtocolFile& file)
        : m_source(source), m_destination(destination), m_query(query), m_protocol(file)
    {
    }

    int Run();
    // Rolls back the copy's own transaction when it is open; a rollback that fails (the
    // session is gone) has nothing left to undo. A transaction of the caller's is never
    // touched.
    void RollBack()
    {
        try {
            if (m_began && m_destination.IsTransactionPending())
                m_destination.Rollback();
        } catch (const CDBException&) {
        }
    }

private:
    bool ChooseObjects();
    bool CopyKind(std::int32_t type);
    void CopyExtras(std::int32_t type, const std::string& name, std::uint16_t& status);
    bool CheckIntegrity();
    // The module's developer, application and icon, with a protocol line each. Raises
    // CDBException.
    void CopyCompanions(const std::string& moduleCode);

    CDatabaseEx& m_source;
    CDatabaseEx& m_destination;
    Query& m_query;
    CopyProtocol m_protocol;
    CResourceManager m_sourceManager;
    std::vector<CLinkModule> m_modules;
    int m_result = 0;
    bool m_began = false;
};

bool Copier::ChooseObjects()
{
    if (m_query.m_moduleMode) {
        m_protocol.Begin(DependentObjects);
        const std::string& code = m_query.m_objects[0].m_name;
        Choose(m_query, TObject(BRTypeModule, code));
        try {
            CModuleObjectRec rows(&m_source, CModuleObjectRec::ModeModule);
            rows.m_paramModuleCode = code;
            rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
            for (; !rows.IsEOF(); rows.MoveNext())
                Choose(m_query, TObject(rows.m_objectType, rows.m_objectName));
        } catch (const CDBException& e) {
            m_protocol.DatabaseAbort("", e, DependentObjects);
            return false;
        }
        m_protocol.End(DependentObjects);
        return true;
    }
    if (!m_query.m_copyDependentObjects) {
        for (const TObject& object : m_query.m_objects)
            Choose(m_query, object);
        return true;
    }
    m_protocol.Begin(DependentObjects);
    Prepare(m_sourceManager, m_source);
    CObjectLinkList list;
    if (!m_sourceManager.GetAllObjectLinkList(list, nullptr)) {
        m_protocol.Error("Построение дерева зависимостей\n");
        m_protocol.AbortLine();
        m_protocol.End(DependentObjects);
        m_protocol.Closing();
        return false;
    }
    for (const TObject& object : m_query.m_objects) {
        TObjectArray tree;
        list.GetAllLinkObjects(object, tree);
        for (const TObject& used : tree)
            if (IsCopiedKind(used.m_type))
                Choose(m_query, used);
    }
    m_protocol.End(DependentObjects);
    return true;
}

void Copier::CopyExtras(std::int32_t type, const std::string& name, std::uint16_t& status)
{
    const char* kind = KindName(type);
    if (m_query.m_executeDirective && type <= BRTypeProc) {
        const std::optional<std::string> directive = LoadDirective(m_sourceManager, type, name);
        if (!directive) {
            status |= Query::StatusDirectiveFailed;
            m_result = 1;
            m_protocol.Error(
                text::Format("LOAD SCRIPT FOR COPY для %s '%s'\n", kind, name.c_str()));
        } else if (!directive->empty()) {
            m_protocol.Write(text::Format("SCRIPT DIRECTIVE COPY BEGIN: '%s'\n", name.c_str()));
            m_protocol.Write(*directive);
            m_protocol.Write("\n");
            try {
                RunDirective(m_destination, *directive);
            } catch (const CDBException& e) {
                // Nothing more can land in a lost transaction: the copy stops.
                if (m_destination.IsTransactionLost())
                    throw;
                status |= Query::StatusDirectiveFailed;
                m_result = 1;
                m_protocol.OdbcError(
                    text::Format("EXECUTE SCRIPT для %s '%s'\n", kind, name.c_str()),
                    ErrorText(e));
            }
            m_protocol.Write(text::Format("SCRIPT DIRECTIVE COPY END: '%s'\n", name.c_str()));
        }
    }
    if (type == BRTypeBrowser && m_query.m_remakeViews) {
        try {
            if (!RemakeView(&m_destination, name.c_str())) {
                m_result = 1;
                m_protocol.OdbcError(text::Format("VIEW для %s '%s' не содан в БД DEST. "
                                                  "Проверьте код Директивы View!\n",
                                                  kind, name.c_str()),
                                     "");
            }
        } catch (const CDBException& e) {
            if (m_destination.IsTransactionLost())
                throw;
            status |= Query::StatusDirectiveFailed;
            m_result = 1;
            m_protocol.OdbcError(
                text::Format("EXECUTE SCRIPT REMAKE VIEW для %s '%s'\n", kind, name.c_str()),
                ErrorText(e));
        }
    }
}

bool Copier::CopyKind(std::int32_t type)
{
    Query::StatusMap& objects = m_query.m_status[static_cast<std::size_t>(type)];
    const char* kind = KindName(type);
    const std::string title = text::Format("Копирование объектов типа '%s'", kind);
    ProgressBegin(title.c_str(), 0, static_cast<int>(objects.size()), 1, 0);
    m_protocol.Begin(title + "\n");
    for (auto& [name, stored] : objects) {
        ProgressStep();
        std::uint16_t status = stored;
        try {
            status = CopyRow(m_source, m_destination, type, name);
            const bool copied = status & (Query::StatusInserted | Query::StatusUpdated);
            if (copied)
                CompareModuleLinks(m_source, m_destination, m_modules, type, name,
                                   m_query.m_moduleLinkChanges);
            if (copied)
                CopyExtras(type, name, status);
        } catch (const CDBException& e) {
            ProgressEnd();
            RollBack();
            m_protocol.DatabaseAbort(
                text::Format("копирования для %s '%s'\n", kind, name.c_str()), e, title);
            return false;
        }
        stored = status;
        if (m_protocol.IsOn() && (status & Query::StatusNotInSource)) {
            m_protocol.Write("WARNING: ");
            m_protocol.Write(
                text::Format("Объект %s '%s' - не найден в БД SRC.\n", kind, name.c_str()));
            m_result = 1;
        }
    }
    ProgressEnd();
    m_protocol.End(title + "\n\n");
    return true;
}

void Copier::CopyCompanions(const std::string& moduleCode)
{
    std::string icon;
    {
        BRModuleForm module;
        if (m_sourceManager.LoadResource(BRTypeModule, moduleCode.c_str(), module) == RM_OK)
            icon = module.m_moduleIcon;
        m_sourceManager.ClearCach(BRTypeModule, moduleCode.c_str());
    }
    CopyModuleCompanions(m_source, m_destination, moduleCode, icon, m_query.m_companions);
    for (const CCopyCompanion& companion : m_query.m_companions) {
        const char* kind = companion.m_kind == CCopyCompanion::Developer     ? "Разработчик"
                           : companion.m_kind == CCopyCompanion::Application ? "Приложение"
                                                                             : "Пиктограмма";
        const char* done = companion.m_status == Query::StatusInserted  ? "Добавлен"
                           : companion.m_status == Query::StatusUpdated ? "Заменен"
                                                                        : "Не найден в БД SRC";
        m_protocol.Write(
            text::Format("	%s '%s' - %s\n", kind, companion.m_name.c_str(), done));
        if (m_protocol.IsOn() && companion.m_status == Query::StatusNotInSource)
            m_result = 1;
    }
}

bool Copier::CheckIntegrity()
{
    m_protocol.Begin(IntegrityCheck);
    CResourceManager manager;
    Prepare(manager, m_destination);
    CObjectLinkList list;
    if (!manager.GetAllObjectLinkList(list, nullptr)) {
        m_protocol.Error(" Построение дерева зависимостей для проверки целостности\n");
        m_protocol.AbortLine();
        m_protocol.End(IntegrityCheck);
        m_protocol.Write("\n");
        return false;
    }
    TObjectArray missing;
    if (m_query.m_moduleMode)
        list.CheckTreeIntegrity(TObject(BRTypeModule, m_query.m_objects[0].m_name), missing);
    else
        for (const TObject& object : m_query.m_objects)
            list.CheckTreeIntegrity(object, missing);
    m_protocol.Write("\tСписок объектов отсутствующих в БД DEST :\n");
    for (const TObject& object : missing) {
        m_protocol.Write(
            text::Format("\t\t%s\t'%s'\n", KindName(object.m_type), object.m_name.c_str()));
        if (object.m_type >= 0 && object.m_type < static_cast<int>(m_query.m_status.size()))
            m_query.m_status[static_cast<std::size_t>(object.m_type)][object.m_name] |=
                Query::StatusMissingInDestination;
    }
    m_protocol.End(IntegrityCheck);
    m_protocol.Write("\n");
    return true;
}

int Copier::Run()
{
    m_protocol.Opening();
    if (m_protocol.IsOn())
        WriteOptions(m_protocol, m_source, m_destination, m_query);
    if (!ChooseObjects())
        return 1;
    try {
        m_began = m_destination.BeginTrans();
    } catch (const CDBException& e) {
        m_protocol.DatabaseAbort("", e, ModuleCopy);
        return 1;
    }
    // The copy lands whole or not at all only in a transaction of its own: inside the
    // caller's, its rollback would undo the caller's work and its commit would commit it.
    if (!m_began) {
        m_protocol.Error("Транзакция копирования не начата в БД DEST: соединение уже "
                         "выполняет другую транзакцию или не поддерживает транзакций.\n");
        m_protocol.AbortLine();
        m_protocol.Closing();
        return 1;
    }
    Prepare(m_sourceManager, m_source);

    m_protocol.Begin(ModuleCopy);
    const std::string moduleCode = m_query.m_moduleMode ? m_query.m_objects[0].m_name : "";
    try {
        const int status = CopyModuleRow(m_source, m_destination,
                                         m_query.m_moduleMode ? moduleCode.c_str() : nullptr,
                                         m_modules);
        if (m_query.m_moduleMode) {
            if (status == Query::StatusNotInSource) {
                RollBack();
                m_protocol.Error(
                    text::Format("Модуль '%s' - не найден в БД SRC.\n", moduleCode.c_str()));
                m_protocol.AbortLine();
                m_protocol.End(ModuleCopy);
                m_protocol.Closing();
                m_query.m_status[BRTypeModule][moduleCode] = Query::StatusNotInSource;
                return 1;
            }
            m_query.m_status[BRTypeModule][moduleCode] = static_cast<std::uint16_t>(status);
            CopyCompanions(moduleCode);
        }
    } catch (const CDBException& e) {
        RollBack();
        m_protocol.DatabaseAbort(
            m_query.m_moduleMode
                ? text::Format("копирования модуля '%s'\n", moduleCode.c_str())
                : std::string(),
            e, ModuleCopy);
        return 1;
    }
    m_protocol.End(ModuleCopy);
    m_protocol.Write("\n");

    for (std::int32_t type : CopiedKinds)
        if (!m_query.m_status[static_cast<std::size_t>(type)].empty() && !CopyKind(type))
            return 1;
    ProgressEnd();

    if (m_query.m_checkIntegrity && !CheckIntegrity()) {
        RollBack();
        m_protocol.Closing();
        return 1;
    }
    if (m_query.m_moduleMode) {
        m_protocol.Begin(ModuleDifference);
        try {
            DifferModuleLists(m_destination, m_query);
        } catch (const CDBException& e) {
            RollBack();
            m_protocol.DatabaseAbort("", e, ModuleDifference);
            return 1;
        }
        m_protocol.End(ModuleDifference);
    }

    m_protocol.Begin(TransactionEnd);
    try {
        if (m_query.m_confirm && m_query.m_confirm(&m_destination, m_query) == 0) {
            RollBack();
            m_protocol.Write("EXIT: Операция копирования отменена пользователем.\n");
            m_protocol.End(TransactionEnd);
            m_protocol.Closing();
            return -1;
        }
        ApplyModuleLinks(m_destination, m_query.m_moduleLinkChanges, m_protocol.File());
        m_destination.CommitTrans();
    } catch (const CDBException& e) {
        RollBack();
        m_protocol.DatabaseAbort("", e, TransactionEnd);
        return 1;
    }
    m_protocol.End(TransactionEnd);
    m_protocol.Closing();
    return m_result;
}

}

int ObjectsCopy(CDatabaseEx* source, CDatabaseEx* destination, CQueryObjectCopy& query)
{
    // A module copy names its module as the first object; without it there is nothing to
    // copy, and the call says so instead of raising.
    if (!source || !destination || !source->IsOpen() || !destination->IsOpen()
        || (query.m_moduleMode && query.m_objects.empty()))
        return 1;
    ProtocolFile file;
    // A protocol asked for and not written would hide what was copied: nothing is.
    if (query.m_keepLog && !file.Open(query.m_logPath))
        return 1;
    Copier copier(*source, *destination, query, file);
    try {
        return copier.Run();
    } catch (const std::exception&) {
        copier.RollBack();
        return 1;
    }
}
