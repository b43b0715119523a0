// The unload of a graph tree into a table of the application's database: one row per
// item, each pointing at its parent's row, written whole in one transaction or not at all.
#pragma once
#include <string>
#include <string_view>

class CDatabase;
class QWidget;

namespace quorstudio {

struct GraphTree;

enum class GraphUnloadResult {
    Written,    // the table holds the tree
    Refused,    // a repository table's name, or a table that holds something else
    Kept,       // the user kept the table there was
    Failed,     // a database error, shown; nothing was written
};

// Why a name cannot take the unload: names of the repository's tables ("x…", "z_…", any
// case) and empty or too long names; empty when it may.
std::string GraphUnloadNameProblem(std::string_view table);

// Writes the tree into `table`: appended to an earlier unload table when `append`, else
// the table created, an earlier unload table of the name dropped first once the user
// agrees. A table of that name without the unload's columns is never touched. Every
// refusal, question and error goes through the message front over `owner`.
GraphUnloadResult UnloadGraphTree(CDatabase& database, const GraphTree& tree,
                                  const std::string& table, bool append, QWidget* owner);

}
