// Saving an employee's computed rows in the personal accounts (sl_Lic): rows that carry
// nothing are dropped, and the rows are netted against those still saved for the month, so
// that only differences and reversals are written.
#pragma once
#include "PayrollContext.h"

#include <memory>
#include <string>
#include <vector>

namespace zpay {

// The rows to write, netted against the saved ones (kind-4 and dropped rows left out).
std::vector<TCalcRow> nettedRows(const TPersonalAccountContext& account,
                                 const TCalcTableContext& tables,
                                 std::vector<TCalcRow> saved);

// False when a statement failed: the caller rolls the employee back.
bool SaveToDB();

// The run's writes by blocks of employees. An employee whose delete of his month the run
// holds back and whose calculation sent nothing waits with his rows; the waiting ones go in
// one statement, each one's delete with his rows, when the run's block of employees ends,
// before anything else is sent on the connection, before anything goes to the user or the
// host (a box, a dialog, a debug line), and at the end of the pass. The statement lands
// whole or not at all; when the server refuses it, each waiting employee goes by himself,
// so that a refused row costs its own employee only. While one lives, SaveToDB hands it the
// rows of an employee whose delete is still held. On PostgreSQL, outside a transaction the
// host keeps open.
class TBlockWrites
{
public:
    // `saved` counts the employees it writes; `notSaved` gets the label of each one whose
    // write the server refused.
    TBlockWrites(int& saved, std::string& notSaved);
    ~TBlockWrites();
    TBlockWrites(const TBlockWrites&) = delete;
    TBlockWrites& operator=(const TBlockWrites&) = delete;

    // The employee the run calculates next, by his label for the list of those not saved.
    void BeginEmployee(const std::string& label);
    // The current employee's rows were handed over: his outcome is the block's.
    bool TookCurrent() const;
    // The current employee failed after his rows were handed over: they are not written
    // when they still wait, and he is counted as not saved.
    void CurrentNotSaved();
    // The rows of the current employee, written after the delete of his month.
    void Add(int employee, int month, int firm, const std::vector<TCalcRow>& rows);
    std::size_t Waiting() const;
    void Flush();
    // Has the waiting employees written before the connection's next request.
    void HoldUntilNextRequest();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
