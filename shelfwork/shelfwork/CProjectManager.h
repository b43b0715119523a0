// The designer's operations that change which objects and modules exist and which object
// belongs to which module. Each runs in one transaction of the host's repository
// connection (or inside the caller's, when one is pending) and lands whole or not at all;
// names and codes go into the statements bound.
#pragma once
#include <stockroom/BRItemForm.h>
#include <stockroom/TObject.h>

#include <memory>

class TObjectBrowser;

class CProjectManager
{
public:
    CProjectManager() = default;
    virtual ~CProjectManager() = default;

    // A new, empty record of the kind, named; null for a kind without records.
    static std::unique_ptr<BRItemForm> CreateResourceForm(BRType kind, const char* name);

    // Each returns 1 when done, 0 when refused, cancelled or failed; a refusal or failure
    // is shown and leaves the repository as it was. A design lock held by any session
    // refuses the whole call. A database error inside the caller's transaction is raised
    // for the caller to end it; the lost link to the server ends the program.
    // Refused while the module holds an object; memberships of objects that are gone go
    // with the module.
    static int DeleteModule(const char* moduleCode);
    // A browser's view goes with its row. An object that belongs to a module stays, with
    // its membership: all such are named in one message and, when asked for, given back
    // in `kept` (1 then all the same).
    static int DeleteResource(const TObjectArray& objects, TObjectArray* kept = nullptr);
    // The objects' substitution versions in the functional group.
    static int DeleteSubstituteObject(int groupId, const TObjectArray& objects);
    // Asks the designer for the module first.
    static int AddResourceInModule(const TObjectArray& objects);
    // Adds the membership unless it exists, the object is no base object or the module
    // does not exist; 1 in every case but a failure.
    static int AddResourceInModule(const char* moduleCode, const TObject& object);
    // Adds the objects the designer's chooser gives back (1 only after its OK).
    static int AddResourceInModule(const char* moduleCode, TObjectBrowser& request);
    // Without a module code the designer is asked for the module.
    static int RemoveResourceFromModule(const char* moduleCode, const TObjectArray& objects);

    // The creation dialogs, preset for the case. CreateModule: 1 when the new-module
    // dialog ended with OK (the application is the designer's current one); the others 1
    // unless the new-object dialog was cancelled. The object's kind is used.
    static int CreateModule();
    static int CreateResource(const char* moduleCode, const TObject& object);
    static int CreateSubstituteObject(int groupId, const TObject& object);
    static int CreateTemplate();
};
