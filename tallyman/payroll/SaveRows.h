// Saving an employee's computed rows in the personal accounts (sl_Lic): rows that carry
// nothing are dropped, and the rows are netted against those still saved for the month, so
// that only differences and reversals are written.
#pragma once
#include "PayrollContext.h"

#include <vector>

namespace zpay {

// The rows to write, netted against the saved ones (kind-4 and dropped rows left out).
std::vector<TCalcRow> nettedRows(const TPersonalAccountContext& account,
                                 const TCalcTableContext& tables,
                                 std::vector<TCalcRow> saved);

// False when a statement failed: the caller rolls the employee back.
bool SaveToDB();

}
