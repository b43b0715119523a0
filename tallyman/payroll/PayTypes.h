// Pay types with their compiled programs, the default program, program listings, pay
// tables with their month ranges, and the program constants the pay types keep.
#pragma once
#include "PayrollContext.h"

#include <cstdint>

namespace zpay {

// The default program's source: pay types without a usable program run it.
inline constexpr const char* DefaultProgram
    = "{ put(\"Не найден ВО %d\",Код_ВО()); return 0; }";
inline constexpr int MinProgramBytes = 60;
inline constexpr int MaxProgramBytes = 200000;

void loadPayTypes(TCalcTableContext& context);
void loadPayTables(TCalcTableContext& context);
// Reads ZRP_ACCOUNT, ZRP_RUNMODE_?? and sl_добавитьВО__ for the context's firm and period.
void loadPayConstants(const TCalcTableContext& context);

// The slot of the pay type, 0 (the default program) when none has the id or the name.
int findPayType(const TCalcTableContext& context, int id);
int findPayTypeByName(const TCalcTableContext& context, const char* name);
// True when a loaded pay type has the id (slot 0 never counts).
bool isPayType(const TCalcTableContext& context, int id);
// The program of the pay type (the default program's when it has none); the checksum is
// computed on the first request. firstUse tells whether it was computed now.
const TPayType& payTypeProgram(TCalcTableContext& context, int id, bool* firstUse = nullptr);

int isPayInTable(const TCalcTableContext& context, int pay, int table, int month);
int isIncomeInTable(const TCalcTableContext& context, int income, int table, int month);

}
