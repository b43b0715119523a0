// Deleting objects and modules and changing module membership, each call in one
// transaction of the designer's repository connection.
#include "shelfwork/CProjectManager.h"

#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/TObjectBrowser.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/BrowserViews.h>
#include <stockroom/CResourceManager.h>

#include <odbc/CDBException.h>
#include <quorcore/CDlgProgress.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

#include <sqlext.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned ModuleNotEmptyText = 2014;
constexpr unsigned ObjectLockedText = 2021;

// Texts bound as the parameters of one statement, in the order of its markers.
class BoundTexts
{
public:
    BoundTexts(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts) {
            std::vector<char>& buffer = m_buffers.emplace_back(text.begin(), text.end());
            buffer.push_back('\0');
            m_params.AddParam("", reinterpret_cast<char**>(buffer.data()), buffer.size(),
                              SQL_VARCHAR, SQL_PARAM_INPUT);
        }
    }
    CArrayPointParam* List() { return &m_params; }

private:
    std::deque<std::vector<char>> m_buffers;
    CArrayPointParam m_params;
};

// One operation's work: the design locks it takes, what it wrote, and why it was refused.
class Operation
{
public:
    Operation(CDatabaseEx& database, CResourceManager& manager)
        : db(database), m_manager(manager)
    {
    }

    // The object's design lock, for the operation's length; false when any session
    // holds it already.
    bool Lock(std::int32_t kind, const std::string& name, int groupId)
    {
        if (!m_manager.LockResource(kind, name.c_str(), groupId, 0))
            return false;
        m_locks.push_back({kind, name, groupId});
        return true;
    }
    void ReleaseLocks()
    {
        for (const Held& lock : m_locks)
            m_manager.UnlockResource(lock.kind, lock.name.c_str(), lock.groupId, 0);
        m_locks.clear();
    }

    void Execute(const std::string& sql, std::initializer_list<std::string_view> texts)
    {
        BoundTexts bound(texts);
        db.ExecuteSQL_Ex(sql.c_str(), bound.List());
    }
    bool HasRow(const std::string& sql, std::initializer_list<std::string_view> texts)
    {
        BoundTexts bound(texts);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        return db.GetOneRecord(sql.c_str(), row, bound.List()) && row.GetSize() > 0;
    }

    // The cached copy of the object is stale once the operation commits.
    void Changed(std::int32_t kind, const std::string& name) { m_changed.push_back({kind, name}); }
    void ForgetChanged()
    {
        for (const TObject& object : m_changed)
            m_manager.ClearCach(object.m_type, object.m_name.c_str());
    }

    // Ends the work refused: 0, with the text shown once nothing of it remains.
    int Refuse(unsigned textId, std::int32_t kind, const std::string& name)
    {
        m_refusal = textId;
        m_refusalArguments = {stockroom::KindName(kind), name};
        return 0;
    }
    void ShowRefusal() const
    {
        if (m_refusal)
            shelfwork::ShowLibraryString(
                m_refusal, {m_refusalArguments[0], m_refusalArguments[1]}, MB_ICONWARNING);
    }

    CDatabaseEx& db;

private:
    struct Held
    {
        std::int32_t kind;
        std::string name;
        int groupId;
    };
    CResourceManager& m_manager;
    std::vector<Held> m_locks;
    TObjectArray m_changed;
    unsigned m_refusal = 0;
    std::array<std::string, 2> m_refusalArguments;
};

void RollbackQuietly(CDatabaseEx& database)
{
    try {
        if (database.IsTransactionPending())
            database.Rollback();
    } catch (const CDBException&) {
        // The connection is gone; the server has ended the transaction with it.
    }
}

// Runs the work in a transaction of the host's connection, or inside the caller's. A
// refusal (0) or a failure leaves nothing of the work; a failure inside the caller's
// transaction is raised for the caller to end it.
int RunOperation(const std::function<int(Operation&)>& work)
{
    CDatabaseEx* const database = GetAppDatabase();
    CResourceManager* const manager = GetAppResourceManager();
    if (!database || !manager)
        return 0;
    Operation operation(*database, *manager);
    bool own = false;
    try {
        own = database->BeginTrans();
        int result = work(operation);
        operation.ReleaseLocks();
        if (result == 0) {
            if (own)
                database->Rollback();
            operation.ShowRefusal();
            return 0;
        }
        if (own)
            database->CommitTrans();
        operation.ForgetChanged();
        return result;
    } catch (const CDBException& e) {
        if (own)
            RollbackQuietly(*database);
        FatalDBError(e);
        if (!own)
            throw;
        GetLibraryErrorHandler()->ErrMessageBox(e, ui::MainWindow());
        return 0;
    } catch (...) {
        if (own)
            RollbackQuietly(*database);
        throw;
    }
}

// The module the designer's chooser gives; empty when cancelled or none was chosen.
std::string ChooseModule()
{
    TObjectBrowser request(BRTypeModule);
    if (shelfwork::DesignerChooseObjects(nullptr, request) != 1 || request.m_arrObjects.empty())
        return {};
    return request.m_arrObjects.front().m_name;
}

void AddMembership(Operation& operation, const std::string& moduleCode, const TObject& object)
{
    const int kind = object.m_type;
    operation.Execute(
        text::Format("INSERT INTO [xModule_Object] ([id_ObjectType], [ObjectName], "
                     "[ModuleCode]) SELECT %d, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                     "[xModule_Object] WHERE [id_ObjectType] = %d AND [ObjectName] = ? AND "
                     "[ModuleCode] = ?) AND EXISTS (SELECT 1 FROM [xObjects] WHERE "
                     "[id_ObjectType] = %d AND [ObjectName] = ?) AND EXISTS (SELECT 1 FROM "
                     "[xModules] WHERE [ModuleCode] = ?)",
                     kind, kind, kind),
        {object.m_name, moduleCode, object.m_name, moduleCode, object.m_name, moduleCode});
}

int AddAll(const std::string& moduleCode, const TObjectArray& objects, CDlgProgress* progress)
{
    return RunOperation([&](Operation& operation) {
        for (const TObject& object : objects) {
            if (progress)
                progress->SetText(text::Format("Вставка в модуль (код): %s, объекта: %s.",
                                               moduleCode.c_str(), object.m_name.c_str())
                                      .c_str());
            AddMembership(operation, moduleCode, object);
            if (progress)
                progress->StepIt();
        }
        return 1;
    });
}

}

std::unique_ptr<BRItemForm> CProjectManager::CreateResourceForm(BRType kind, const char* name)
{
    std::unique_ptr<BRItemForm> form;
    switch (kind) {
    case BRTypeDialog: form = std::make_unique<BRDialogForm>(); break;
    case BRTypeBrowser: form = std::make_unique<BRBrowserForm>(); break;
    case BRTypeMDI: form = std::make_unique<BRMDIForm>(); break;
    case BRTypeProc: form = std::make_unique<BRProcForm>(); break;
    case BRTypeMenu: form = std::make_unique<BRMenuForm>(); break;
    case BRTypeModule: form = std::make_unique<BRModuleForm>(); break;
    case BRTypeZScript: form = std::make_unique<BRZScriptForm>(); break;
    default: return nullptr;
    }
    form->m_objectName = name ? name : "";
    form->m_objectType = kind;
    return form;
}

int CProjectManager::DeleteModule(const char* moduleCode)
{
    const std::string code = moduleCode ? moduleCode : "";
    return RunOperation([&](Operation& operation) {
        if (!operation.Lock(BRTypeModule, code, 0))
            return operation.Refuse(ObjectLockedText, BRTypeModule, code);
        operation.Execute("DELETE FROM [xModules] WHERE [ModuleCode] = ? AND NOT EXISTS "
                          "(SELECT 1 FROM [xModule_Object] WHERE [ModuleCode] = ?)",
                          {code, code});
        // A module that is still there holds an object.
        if (operation.HasRow("SELECT 1 FROM [xModules] WHERE [ModuleCode] = ?", {code}))
            return operation.Refuse(ModuleNotEmptyText, BRTypeModule, code);
        operation.Changed(BRTypeModule, code);
        return 1;
    });
}

int CProjectManager::DeleteResource(const TObjectArray& objects)
{
    return RunOperation([&](Operation& operation) {
        for (const TObject& object : objects) {
            if (!operation.Lock(object.m_type, object.m_name, 0))
                return operation.Refuse(ObjectLockedText, object.m_type, object.m_name);
        }
        for (const TObject& object : objects) {
            if (object.m_type == BRTypeBrowser)
                RemoveVIEW(&operation.db, object.m_name.c_str());
            operation.Execute(text::Format("DELETE FROM [xObjects] WHERE [id_ObjectType] = %d "
                                           "And [ObjectName] = ?",
                                           static_cast<int>(object.m_type)),
                              {object.m_name});
            operation.Changed(object.m_type, object.m_name);
        }
        return 1;
    });
}

int CProjectManager::DeleteSubstituteObject(int groupId, const TObjectArray& objects)
{
    return RunOperation([&](Operation& operation) {
        for (const TObject& object : objects) {
            if (!operation.Lock(object.m_type, object.m_name, groupId))
                return operation.Refuse(ObjectLockedText, object.m_type, object.m_name);
        }
        for (const TObject& object : objects) {
            operation.Execute(text::Format("DELETE FROM [xObjectsSubst] WHERE [id_ObjectType] "
                                           "= %d And [ObjectName] = ? And [id_Group] = %d",
                                           static_cast<int>(object.m_type), groupId),
                              {object.m_name});
            operation.Changed(object.m_type, object.m_name);
        }
        return 1;
    });
}

int CProjectManager::AddResourceInModule(const TObjectArray& objects)
{
    const std::string code = ChooseModule();
    if (code.empty())
        return 0;
    CDlgProgress progress(nullptr, false);
    progress.Show();
    progress.SetCaption("Вставка в модуль ");
    progress.SetRange(static_cast<int>(objects.size()));
    progress.SetPos(0);
    const int result = AddAll(code, objects, &progress);
    progress.Hide();
    return result;
}

int CProjectManager::AddResourceInModule(const char* moduleCode, const TObject& object)
{
    const std::string code = moduleCode ? moduleCode : "";
    return AddAll(code, TObjectArray{object}, nullptr);
}

int CProjectManager::AddResourceInModule(const char* moduleCode, TObjectBrowser& request)
{
    if (shelfwork::DesignerChooseObjects(nullptr, request) != 1)
        return 0;
    const std::string code = moduleCode ? moduleCode : "";
    return AddAll(code, request.m_arrObjects, nullptr);
}

int CProjectManager::RemoveResourceFromModule(const char* moduleCode,
                                              const TObjectArray& objects)
{
    const std::string code = moduleCode ? moduleCode : ChooseModule();
    if (code.empty())
        return 0;
    return RunOperation([&](Operation& operation) {
        for (const TObject& object : objects)
            operation.Execute(text::Format("DELETE FROM [xModule_Object] WHERE [ModuleCode] = ? "
                                           "And [id_ObjectType] = %d And [ObjectName] = ?",
                                           static_cast<int>(object.m_type)),
                              {code, object.m_name});
        return 1;
    });
}
