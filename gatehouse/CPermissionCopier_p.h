// Copying permission sets between users and policies, and the two group operations on one
// set ("allow all", "forbid all"): the request, its check, its statements and their run in
// one transaction.
#pragma once
#include <string>
#include <vector>

class CDatabase;
class QWidget;

struct TCopyParty
{
    bool IsUser = false;
    std::string Name;
    // id_ObjectUser or id_Policy; 0 or less for a user without its row yet.
    int Id = 0;
};

struct TCopyParams
{
    // 0 copy a set from the source to the target, 1 a group operation on the target.
    int Mode = 0;
    // 0 allow all, 1 forbid all.
    int GroupOp = 1;
    // 0 the source's own set, 1 its resulting set (with the rows of its policies).
    int WhichSet = 0;
    // 0 replace the target's set, 1 add the rows it lacks.
    int CopyMode = 1;
    TCopyParty Source;
    TCopyParty Target;
};

class CPermissionCopier
{
public:
    // Checks the request (said in a box when refused), runs its statements in one
    // transaction of the connection (none: the library's current one) behind a progress
    // window and says how it ended.
    static bool Run(const TCopyParams& params, CDatabase* database, QWidget* parent);
    // A target; for a copy also a source that is not the target, and a policy as source
    // only with its own set.
    static bool IsValid(const TCopyParams& params);
    // The statements of a copy and of a group operation, in order.
    static void BuildCopySQL(const TCopyParams& params, std::vector<std::string>& statements);
    static void BuildGroupSQL(const TCopyParams& params, std::vector<std::string>& statements);
};
