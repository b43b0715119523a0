// Test support: the repository of linked objects.
#include "LinkSeeds.h"

#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>

#include <quordata/CDatabaseEx.h>

namespace samples {

namespace {

// Starts a form of the given kind with the type and name of a seed, so that the saved object and
// the links pointing to it use the same key.
template <class Form>
Form Named(const TObject& object)
{
    Form form;
    form.m_objectType = object.m_type;
    form.m_objectName = object.m_name;
    return form;
}

BRProcForm Proc(const TObject& object, const char* script)
{
    BRProcForm proc = Named<BRProcForm>(object);
    proc.m_scriptText = script;
    return proc;
}

}

// Saves through the resource manager and adds the module membership by SQL. Saving stops at the
// first failure; objects stored before it are not removed here.
bool SaveLinkedObjects(CDatabaseEx& database)
{
    CResourceManager manager;
    if (!manager.Init(&database, 0, 0, 0, 0))
        return false;
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    BRMenuForm menu = Named<BRMenuForm>(SeedMenu);
    menu.m_calledObjects = {SeedDialog};
    BRDialogForm dialog = Named<BRDialogForm>(SeedDialog);
    dialog.m_title = "Заказы";
    dialog.m_calledObjects = {SeedScript};
    // The script refers to the seed SeedMissing, which is deliberately not among the saved
    // objects, so this link leads nowhere.
    dialog.m_windowTexts[10] = "EXEC Missing";
    BRZScriptForm script = Named<BRZScriptForm>(SeedScript);
    script.m_compiledCode = {7, 1, 2, 3};
    BRModuleForm module = Named<BRModuleForm>(SeedModule);
    module.m_moduleName = "Продажи";
    if (manager.SaveResource(menu) != RM_OK || manager.SaveResource(dialog) != RM_OK
        || manager.SaveResource(script) != RM_OK
        || manager.SaveResource(Proc(SeedPing, "EXEC Pong")) != RM_OK
        || manager.SaveResource(Proc(SeedPong, "EXEC Ping")) != RM_OK
        || manager.SaveResource(module) != RM_OK)
        return false;
    // The literals repeat SeedModule and SeedDialog, with 1 as the dialog's type, and have to
    // change along with them.
    database.ExecuteSQL("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) "
                        "VALUES ('Sales', 1, 'Orders')",
                        odbc::TextDialect::Native);
    return true;
}

}
