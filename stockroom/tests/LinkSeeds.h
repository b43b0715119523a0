// Test support: a repository of objects that refer to each other, saved through the
// resource manager.
#pragma once
#include <stockroom/TObject.h>

class CDatabaseEx;

namespace samples {

// A menu that calls a dialog, whose script names a procedure that is not stored and which
// calls a Z procedure (with compiled code); two procedures that call each other; the
// dialog belongs to the module "Sales".
inline const TObject SeedMenu(BRTypeMenu, "MainMenu");
inline const TObject SeedDialog(BRTypeDialog, "Orders");
inline const TObject SeedScript(BRTypeZScript, "ZFill");
inline const TObject SeedMissing(BRTypeProc, "Missing");
inline const TObject SeedPing(BRTypeProc, "Ping");
inline const TObject SeedPong(BRTypeProc, "Pong");
inline const TObject SeedModule(BRTypeModule, "Sales");

// Saves the objects on the connection; false when a save failed.
bool SaveLinkedObjects(CDatabaseEx& database);

}
