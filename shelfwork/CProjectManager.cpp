// Deleting objects and modules and changing module membership, each call in one
// transaction of the designer's repository connection.
#include "shelfwork/CProjectManager.h"

#include "Operation_p.h"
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
#include <odbc/Transaction.h>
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

using shelfwork::Operation;
using shelfwork::RunOperation;
// Runs each change to the repository as a lambda handed to RunOperation, which gives it an
// Operation for locking, SQL, refusals and change notices. Deletions lock the named objects first
// and read memberships only after HoldMemberships, so that what they check is still true when they
// delete. Choosers run before the operation starts, and the list of objects that were kept is
// shown after it has ended. The functions that add to a module all end in AddAll.
constexpr unsigned ModuleNotEmptyText = 2014;
constexpr unsigned ObjectLockedText = 2021;
constexpr unsigned ObjectsInModulesText = 2099;

// Memberships are read after this, and stay as read until the operation ends: an object
// another designer puts into a module meanwhile is seen, or waits until this one commits.
void HoldMemberships(Operation& operation)
{
    odbc::HoldTablesAgainstWrites(operation.db, {"dbo.xModule_Object"});
}

// The module the designer's chooser gives; empty when cancelled or none was chosen.
std::string ChooseModule()
{
    TObjectBrowser request(BRTypeModule);
    // Any answer but 1 counts as a cancel, including the 2 that DesignerChooseObjects gives when
    // there is no designer window.
    if (shelfwork::DesignerChooseObjects(nullptr, request) != 1 || request.m_arrObjects.empty())
        return {};
    // Only the first pick is used, even if the chooser returned several.
    return request.m_arrObjects.front().m_name;
}

// Adds the pair with one conditional INSERT. Nothing is inserted when the membership is already
// there, when the object has no row in xObjects or when the module has none in xModules. None of
// these cases is reported to the caller.
void AddMembership(Operation& operation, const std::string& moduleCode, const TObject& object)
{
    const int kind = object.m_type;
    // The kind is a number and is formatted into the text, while names and codes are bound. The
    // six values must keep the order of the question marks: name and code for the new row, name
    // and code for the duplicate test, then the name for xObjects and the code for xModules.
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

// Puts all the objects in within one operation. The result tells whether the operation went
// through, not how many rows were added: an empty array, or objects that are all members already,
// still ends in 1. The progress window is optional and may be null.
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

// Picks the form class by kind and sets its name and kind; a null name becomes an empty one. The
// caller owns the form.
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
    // A kind with no form here gives null, so callers must test the result before using it.
    default: return nullptr;
    }
    form->m_objectName = name ? name : "";
    form->m_objectType = kind;
    return form;
}

// The emptiness check and the deletion are one statement, and a second query then tells whether
// the row went. With memberships of A, which exists, and B, which is gone, A keeps the module and
// the call is refused; with B alone the module is deleted. A code that has no module row passes as
// deleted.
int CProjectManager::DeleteModule(const char* moduleCode)
{
    const std::string code = moduleCode ? moduleCode : "";
    return RunOperation([&](Operation& operation) {
        if (!operation.Lock(BRTypeModule, code, 0))
            return operation.Refuse(ObjectLockedText, BRTypeModule, code);
        // Taken before the check, or an object could join the module between the check and the
        // deletion.
        HoldMemberships(operation);
        // A membership of an object that is gone holds nothing: it goes with the module.
        operation.Execute("DELETE FROM [xModules] WHERE [ModuleCode] = ? AND NOT EXISTS "
                          "(SELECT 1 FROM [xModule_Object] MO JOIN [xObjects] O ON "
                          "O.[id_ObjectType] = MO.[id_ObjectType] AND O.[ObjectName] = "
                          "MO.[ObjectName] WHERE MO.[ModuleCode] = ?)",
                          {code, code});
        // A module that is still there holds an object.
        if (operation.HasRow("SELECT 1 FROM [xModules] WHERE [ModuleCode] = ?", {code}))
            return operation.Refuse(ModuleNotEmptyText, BRTypeModule, code);
        // Reached only when the module row is gone, so the rows left here name objects that no
        // longer exist. Done any earlier, it would empty a module that is then refused.
        operation.Execute("DELETE FROM [xModule_Object] WHERE [ModuleCode] = ?", {code});
        operation.Changed(BRTypeModule, code);
        return 1;
    });
}

// Deletes the objects that belong to no module and passes over the others. Of three objects with
// the second in a module, the first and third are deleted, the second goes to kept, and the result
// is that of a completed operation. An object that can't be locked refuses the whole call.
int CProjectManager::DeleteResource(const TObjectArray& objects, TObjectArray* kept)
{
    TObjectArray members;
    const int result = RunOperation([&](Operation& operation) {
        // The list lives outside the lambda, so it is emptied here: running the lambda again would
        // not list an object twice.
        members.clear();
        for (const TObject& object : objects) {
            // All locks are taken before the first deletion, so a refusal comes while nothing has
            // been deleted yet.
            if (!operation.Lock(object.m_type, object.m_name, 0))
                return operation.Refuse(ObjectLockedText, object.m_type, object.m_name);
        }
        HoldMemberships(operation);
        for (const TObject& object : objects) {
            if (operation.HasRow(text::Format("SELECT 1 FROM [xModule_Object] WHERE "
                                              "[id_ObjectType] = %d AND [ObjectName] = ?",
                                              static_cast<int>(object.m_type)),
                                 {object.m_name})) {
                members.push_back(object);
                continue;
            }
            // Given the operation's own database, so that this work goes over the same connection
            // as the deletion of the row.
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
    // The message waits for the user, so it is shown only after RunOperation has returned and the
    // membership table is no longer held.
    if (result && !members.empty()) {
        std::string names;
        for (const TObject& object : members) {
            if (!names.empty())
                names += ", ";
            names += std::string(stockroom::KindName(object.m_type)) + " " + object.m_name;
        }
        shelfwork::ShowLibraryString(ObjectsInModulesText, {names}, MB_ICONWARNING);
    }
    // Set on both outcomes: a failed operation gives an empty list, so an empty list alone does
    // not mean that everything was deleted.
    if (kept)
        *kept = result ? members : TObjectArray{};
    return result;
}

// Works on the rows of one group in xObjectsSubst and leaves xObjects and the memberships alone,
// which is why HoldMemberships is not needed. The group is also the last argument of the lock,
// where the other deletions pass 0.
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
    // One step per object: AddAll calls StepIt after each, so five objects take the bar from 0 to
    // 5.
    progress.SetRange(static_cast<int>(objects.size()));
    progress.SetPos(0);
    const int result = AddAll(code, objects, &progress);
    progress.Hide();
    return result;
}

// A null code becomes an empty one here and does not bring up the chooser, unlike in
// RemoveResourceFromModule.
int CProjectManager::AddResourceInModule(const char* moduleCode, const TObject& object)
{
    const std::string code = moduleCode ? moduleCode : "";
    return AddAll(code, TObjectArray{object}, nullptr);
}

int CProjectManager::AddResourceInModule(const char* moduleCode, TObjectBrowser& request)
{
    // The caller prepares the request; the picks come back in its m_arrObjects, and all of them
    // are added.
    if (shelfwork::DesignerChooseObjects(nullptr, request) != 1)
        return 0;
    const std::string code = moduleCode ? moduleCode : "";
    return AddAll(code, request.m_arrObjects, nullptr);
}

int CProjectManager::RemoveResourceFromModule(const char* moduleCode,
                                              const TObjectArray& objects)
{
    // Only a null code asks the user. An empty code ends the call with 0, just as a cancelled
    // choice does.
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
