// The module membership of copied objects: the module row of a module copy, the proposed
// link changes of each copied object, and applying them in the destination. Database
// errors reach the caller.
#pragma once
#include "stockroom/CObjectLinkModule.h"

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;
class CQueryObjectCopy;
struct CCopyCompanion;

namespace stockroom {

class ProtocolFile;

// Module mode (a code given): copies the module row and gives 1 inserted, 2 updated or 4
// not in the source; the module is then the only entry of `modules`. Object mode (null
// code): `modules` receives the destination's modules that the source has too; 0.
int CopyModuleRow(CDatabaseEx& source, CDatabaseEx& destination, const char* moduleCode,
                  std::vector<CLinkModule>& modules);
// Module mode, after the module row: what the module names besides its objects, from the
// source into the destination: its developer ([xDevelopers] of its developer id), its
// application ([xApp] of its [AppName], which the destination's module then names too) and
// its icon ([xImage] of the icon's name and the module's developer id). Each row is added
// when the destination lacks it and replaced when it has it; one the module names and the
// source lacks is reported as not found. The module's form gives the icon's name.
void CopyModuleCompanions(CDatabaseEx& source, CDatabaseEx& destination,
                          const std::string& moduleCode, const std::string& iconName,
                          std::vector<CCopyCompanion>& companions);
// Appends to `changes` the modules whose link to the copied object differs between the
// two databases.
void CompareModuleLinks(CDatabaseEx& source, CDatabaseEx& destination,
                        const std::vector<CLinkModule>& modules, std::int32_t type,
                        const std::string& name, std::vector<CObjectLinkModule>& changes);
// Module mode: the objects of the destination's module that were not copied get status
// 0x20 and a proposed removal.
void DifferModuleLists(CDatabaseEx& destination, CQueryObjectCopy& query);
// Applies the decided changes, one statement each, and writes what was done.
void ApplyModuleLinks(CDatabaseEx& destination, const std::vector<CObjectLinkModule>& changes,
                      ProtocolFile* protocol);

}
