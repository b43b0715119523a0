// Queries of the server's own catalog views: the owners of objects of one kind, and the
// source text of one module.
#pragma once
#include <string>
#include <vector>

class CDatabase;
class CDatabaseEx;

// Object kinds and the type letters of sys.objects they stand for.
enum eObjectDBType : int {
    dbUserTable = 0,   // "U"
    dbView = 1,        // "V"
    dbSystemTable = 2, // "S"
    dbProcedure = 3,   // "P"
    dbFunction = 4,    // "FN"
    dbTrigger = 5,     // "TR"
};

// Appends the names of the schemas that own objects of the kind (names is not emptied).
// False for a kind outside the list, or after a database error (given to FatalDBError).
bool GetListOwnerNames(CDatabase* database, std::vector<std::string>& names,
                       eObjectDBType kind);
// The source text of the module `objectName` of the kind: true and script unchanged when
// there is none of that name, false when its text cannot be read or on a database error.
bool GetUserScript(CDatabaseEx* database, eObjectDBType kind, const char* objectName,
                   std::string& script);
