// The cursor table of Z programs: 15 numbered slots, each a query of the SQL layer with the
// open mode, the machine depth it was opened at, whether variables are bound to it by
// address, and its state (0 free, 1 open, 2 fetching, 3 closed).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class TQuery;
class Z2VM;

namespace zbuiltin {
struct Reference;
}

namespace zcursor {

constexpr int SlotCount = 15;
enum State { Free = 0, Open = 1, Fetching = 2, Closed = 3 };

struct Slot
{
    std::unique_ptr<TQuery> query;
    int mode = 0;
    int level = 0;
    bool bound = false;
    int state = Free;
    // The machines whose memory the bound variables lie in.
    std::vector<const Z2VM*> boundMachines;
};

// The slot of a number 0-14, else null.
Slot* SlotAt(int number);

// An open or fetching cursor holds variables bound by address: the machines' memory must
// not move.
bool HasBoundCursors();
// A machine ends at `depth`: the closed cursors of that depth are freed, and a cursor bound
// to the machine's variables loses its statement (it would read freed memory); it stays
// open, so the session's end still names it.
void MachineEnded(const Z2VM& machine, int depth);
// Session start and end: every slot in use is freed, an open one named first in the
// information "не закрыт курсор". When the library unloads nothing is said and no
// statement is freed on a connection that may be gone.
void Reset(bool unloading);

// A string target takes at most this many characters.
constexpr std::size_t TargetLimit = 250000000;
// One column of the query's current row into a target: a number variable takes it as a
// number, a string as text (a long value whole, any other without trailing blanks).
void DeliverColumn(Z2VM& machine, TQuery& query, int column, const zbuiltin::Reference& target);

}
