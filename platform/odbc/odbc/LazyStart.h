// Reads that run inside a browser's lazy start (its field attributes, its top and bottom
// texts) instead of ending it, and the rule for a text the read-only transaction refuses.
#pragma once
#include <functional>

class CDatabase;

namespace odbc {

// While one lives, the connection's statements run inside an open lazy start.
class LazyStartReads
{
public:
    explicit LazyStartReads(CDatabase& database);
    ~LazyStartReads();
    LazyStartReads(const LazyStartReads&) = delete;
    LazyStartReads& operator=(const LazyStartReads&) = delete;

private:
    CDatabase& m_database;
};

// Runs `work` inside the open lazy start; when it writes and the read-only transaction
// refuses it (SQLSTATE 25006, nothing of it kept), the lazy start is committed and `work`
// runs again outside, so that it writes once. Without a lazy start it just runs.
void RunReadInsideLazyStart(CDatabase& database, const std::function<void()>& work);

}
