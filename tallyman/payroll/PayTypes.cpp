// Loading the pay types and their programs, the pay tables, and the constants they keep.
#include "PayTypes.h"

#include "Messages.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <folders/Folders.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zpay {
namespace {

// Copies with a guaranteed terminator: text longer than the target is cut to size - 1 bytes, so
// the fixed character fields of a pay type can be filled from longer strings.
void CopyText(char* target, std::size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text);
}

// Gives empty code when the source does not compile. Slot 0 and the pay types that fall back on
// the default program then hold an empty program.
std::vector<std::uint8_t> CompileDefaultProgram()
{
    TZCompiler compiler("p000", DefaultProgram, 40000);
    if (compiler.compile("p000", DefaultProgram, 40000) != 0)
        return {};
    return compiler.code();
}

void WriteListing(int id, const std::vector<std::uint8_t>& code)
{
    char name[32];
    // The id is padded to three digits: 7 gives p007.a, while 1234 gives p1234.a.
    std::snprintf(name, sizeof name, ">z/p%03d.a", id);
    const std::string path = expandPathName(name, false);
    // The listings' folder of the document folder is made with the first of them.
    const std::filesystem::path listing(folders::ToOsPath(path));
    std::error_code error;
    // A failure to make the folder is not reported here; it shows up as the failed fopen just
    // below, which names the path.
    std::filesystem::create_directories(listing.parent_path(), error);
    std::FILE* file = std::fopen(listing.c_str(), "w");
    if (file == nullptr) {
        zInfo(false, 0, "Невозможно создать файл %s", path.c_str());
        return;
    }
    std::fprintf(file, "В/О %d  len = %d\n\n", id, static_cast<int>(code.size()));
    // The machine is built over the code just to print it; nothing is run.
    Z2VM machine(id, code.data(), static_cast<std::int32_t>(code.size()), nullptr);
    machine.dumpCode(file, 0);
    std::fclose(file);
}

bool InRanges(const std::vector<std::int16_t>& plain, const std::vector<std::int16_t>& ranges,
              int member, int month)
{
    // A member of the plain list belongs to the table in every month, so the month is not looked
    // at here.
    if (std::find(plain.begin(), plain.end(), static_cast<std::int16_t>(member)) != plain.end())
        return true;
    // The ranges are flat triples of member, first month and last month, both ends included. The
    // test i + 2 < size keeps an incomplete triple from being read. One member may have several
    // triples.
    for (std::size_t i = 0; i + 2 < ranges.size(); i += 3)
        if (ranges[i] == member && ranges[i + 1] <= month && month <= ranges[i + 2])
            return true;
    return false;
}

const TPayTable* FindTable(const TCalcTableContext& context, int table)
{
    // Id 0 marks a slot no table has claimed yet, so a request for table 0 must not match it.
    for (const TPayTable& slot : context.payTables)
        if (slot.id == table && table != 0)
            return &slot;
    return nullptr;
}

}

void loadPayTypes(TCalcTableContext& context)
{
    int count = 0;
    {
        TQuery counter("select count(*) from sl_pay", 1, 0);
        if (counter.ExecSQL() == 0)
            count = counter.Aslong(1);
    }
    // One slot more than the rows counted: slot 0 is kept for the default program, and the loaded
    // pay types start at 1. Slots left over keep id 0, which the lookups skip.
    context.payTypes.assign(static_cast<std::size_t>(std::max(count, 0) + 1), TPayType{});
    std::string listings;
    hrSetupValue("sl_prt_pay_prg", "N", listings, context.firmId, context.day, context.month,
                 context.year);
    const bool writeListings = !listings.empty() && (listings[0] == 'y' || listings[0] == 'Y');
    const std::vector<std::uint8_t> defaultCode = CompileDefaultProgram();

    // The join leaves out a pay type without a row in sl_payc. Such a type gets no slot, and
    // findPayType answers 0 for it.
    TQuery rows("select p.id, '.', z.prog, p.sname, p.acc_id, p.pAcc, p.pSub, p.theme_id, "
                "p.t_pay,p.w_zero from sl_pay p, sl_payc z where p.id = z.pay_id",
                20, 0);
    std::size_t filled = 1;
    // There is room for one byte above the limit plus a terminator, so that a program of 200001
    // bytes can be told from one of exactly 200000.
    std::string buffer(MaxProgramBytes + 2, '\0');
    for (int end = rows.ExecSQL(); end == 0; end = rows.Next()) {
        const int id = rows.Aslong(1);
        std::size_t slot = 0;
        // An id may come more than once, with several program rows. It keeps its first slot, and
        // the program of the last row replaces the earlier ones.
        for (std::size_t i = 1; i < filled; ++i)
            if (context.payTypes[i].id == id)
                slot = i;
        bool cut = false;
        const int length = rows.Asmemo(3, buffer.data(), MaxProgramBytes + 1, &cut);
        std::vector<std::uint8_t> code;
        // Programs from 60 to 200000 bytes are kept as they are. One of 59 bytes, an empty one or
        // a cut one is replaced by the default program, and the pay type itself stays loaded.
        if (cut || length > MaxProgramBytes) {
            zInfo(false, 0,
                  "Для вида оплаты с кодом %d длина кода программы более 200000.\n"
                  "Программа игнорируется",
                  id);
            code = defaultCode;
        } else if (length < MinProgramBytes) {
            zInfo(false, 0,
                  "Для вида оплаты с кодом %d длина кода программы менее 60.\n"
                  "Программа игнорируется",
                  id);
            code = defaultCode;
        } else {
            code.assign(buffer.begin(), buffer.begin() + length);
        }
        if (slot == 0) {
            // The table may have grown between the count and this query; a new pay type beyond the
            // counted slots is skipped.
            if (filled >= context.payTypes.size())
                continue;
            slot = filled++;
            TPayType& type = context.payTypes[slot];
            type.id = id;
            char text[40];
            rows.Asstring(4, text, 31);
            CopyText(type.sname, sizeof type.sname, text);
            type.acc_id = rows.Aslong(5);
            rows.Asstring(6, text, 33);
            CopyText(type.pAcc, sizeof type.pAcc, text);
            rows.Asstring(7, text, 33);
            CopyText(type.pSub, sizeof type.pSub, text);
            type.theme_id = rows.Aslong(8);
            type.t_pay = static_cast<std::uint8_t>(rows.Aslong(9));
            type.w_zero = static_cast<std::uint8_t>(rows.Aslong(10));
        }
        TPayType& type = context.payTypes[slot];
        type.code = std::move(code);
        // The checksum belongs to the code just replaced, so payTypeProgram has to compute it
        // again.
        type.crcKnown = false;
        if (writeListings)
            WriteListing(id, type.code);
    }
    TPayType& fallback = context.payTypes[0];
    fallback = TPayType{};
    fallback.code = defaultCode;
}

void loadPayTables(TCalcTableContext& context)
{
    context.payTables.clear();
    int count = 0;
    {
        TQuery counter("select count(*) from sl_Pay_tbl", 1, 0);
        if (counter.ExecSQL() == 0)
            count = counter.Aslong(1);
    }
    if (count <= 0)
        return;
    // The slots are made up front with id 0, and a table claims one when its first member row
    // arrives.
    context.payTables.assign(static_cast<std::size_t>(count), TPayTable{});
    // Both halves give months as year * 12 + month: March 2007 is 2007 * 12 + 3 = 24087. The first
    // column tells pay types (1) from income types (2).
    TQuery rows("select 1, Pay_tbl_id, Pay_id, cm_from, cm_to from sl_Pay_Pay union all "
                "select 2, Pay_tbl_id, tprofit_id,datepart(yy, d_from)* 12+ datepart(mm, d_from),"
                "datepart(yy, d_to)* 12+ datepart(mm, d_to)  from sl_tprofit_Pay ",
                100, 0);
    for (int end = rows.ExecSQL(); end == 0; end = rows.Next()) {
        const int kind = rows.Aslong(1);
        const int table = rows.Aslong(2);
        const int member = rows.Aslong(3);
        // The clamp keeps the months within the 16-bit numbers they are stored in: the upper bound
        // 31188 is below 32767.
        const int from = std::clamp(rows.Aslong(4), 22812, 31188);
        const int to = std::clamp(rows.Aslong(5), 22812, 31188);
        if (table == 0) {
            zInfo(false, 0, "Таблица входимости с Id = 0 недопустима");
            continue;
        }
        if (member == 0) {
            zInfo(false, 0, "Вид оплаты с кодом 0 в таблице входимости %d недопустим", table);
            continue;
        }
        TPayTable* slot = nullptr;
        for (TPayTable& candidate : context.payTables)
            if (candidate.id == table) {
                slot = &candidate;
                break;
            }
        if (slot == nullptr)
            for (TPayTable& candidate : context.payTables)
                if (candidate.id == 0) {
                    candidate.id = table;
                    slot = &candidate;
                    break;
                }
        // More tables among the member rows than were counted leave no free slot, and their
        // members are dropped.
        if (slot == nullptr)
            continue;
        auto& plain = kind == 1 ? slot->payTypes : slot->incomeTypes;
        auto& ranges = kind == 1 ? slot->payTypeRanges : slot->incomeTypeRanges;
        // By the same month formula, a range that starts before December 1959 and ends after
        // December 2098 counts as unlimited and goes to the plain list. A range of 24087 to 31188
        // is stored as a triple.
        if (from < 23520 && to > 25188) {
            plain.push_back(static_cast<std::int16_t>(member));
        } else {
            ranges.push_back(static_cast<std::int16_t>(member));
            ranges.push_back(static_cast<std::int16_t>(from));
            ranges.push_back(static_cast<std::int16_t>(to));
        }
    }
}

void loadPayConstants(const TCalcTableContext& context)
{
    PayConstants& constants = Constants();
    std::string text;
    hrSetupValue("ZRP_ACCOUNT", "70", text, context.firmId, context.day, context.month,
                 context.year);
    // The setting is split at the first point: "70.01" gives account "70" and subaccount "01",
    // each cut to 35 bytes.
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        constants.payrollAccount = text.substr(0, std::min<std::size_t>(point, 35));
        constants.payrollSubAccount = text.substr(point + 1, 35);
    } else {
        constants.payrollAccount = text.substr(0, 35);
    }
    hrSetupValue("ZRP_RUNMODE_??", "0", text, context.firmId, context.day, context.month,
                 context.year);
    // Text that is no number reads as 0, and a fraction is dropped, so "2.7" gives mode 2.
    const int mode = static_cast<int>(std::atof(text.c_str()));
    constants.runMode = mode;
    if (mode < 0 || mode > 7) {
        zInfo(false, 0,
              "Неверно указан режим расчета ss = <%s> (константа sl_RunMode_?"
              "?)\n"
              "Принимается равным 0",
              text.c_str());
        constants.runMode = 0;
    }
    hrSetupValue("sl_добавитьВО__", "0", text, context.firmId, context.day, context.month,
                 context.year);
    constants.addPayMode = std::atof(text.c_str());
}

// Slot 0 is both the answer for "not found" and the place of the default program, so the result
// can index payTypes without a check.
int findPayType(const TCalcTableContext& context, int id)
{
    for (std::size_t i = 1; i < context.payTypes.size(); ++i)
        if (context.payTypes[i].id == id && id != 0)
            return static_cast<int>(i);
    return 0;
}

int findPayTypeByName(const TCalcTableContext& context, const char* name)
{
    // Loaded names are read with at most 31 characters, so a longer one cannot match. The
    // comparison below is exact, case included.
    if (std::strlen(name) > 31)
        return 0;
    for (std::size_t i = 1; i < context.payTypes.size(); ++i)
        if (context.payTypes[i].id != 0 && std::strcmp(context.payTypes[i].sname, name) == 0)
            return static_cast<int>(i);
    return 0;
}

bool isPayType(const TCalcTableContext& context, int id)
{
    return findPayType(context, id) != 0;
}

// An unknown id gives slot 0, so the caller gets a program entry in any case. The reference points
// into payTypes and does not survive another loadPayTypes.
const TPayType& payTypeProgram(TCalcTableContext& context, int id, bool* firstUse)
{
    TPayType& type = context.payTypes[static_cast<std::size_t>(findPayType(context, id))];
    const bool first = !type.crcKnown;
    if (first) {
        type.crc = zCrc32(type.code.data(), static_cast<int>(type.code.size()));
        type.crcKnown = true;
    }
    if (firstUse != nullptr)
        *firstUse = first;
    return type;
}

// The month is an index of year * 12 + month, as in the stored ranges. An unknown table answers 0,
// like a table without the member.
int isPayInTable(const TCalcTableContext& context, int pay, int table, int month)
{
    const TPayTable* slot = FindTable(context, table);
    return slot != nullptr && InRanges(slot->payTypes, slot->payTypeRanges, pay, month) ? 1 : 0;
}

int isIncomeInTable(const TCalcTableContext& context, int income, int table, int month)
{
    const TPayTable* slot = FindTable(context, table);
    return slot != nullptr && InRanges(slot->incomeTypes, slot->incomeTypeRanges, income, month)
               ? 1
               : 0;
}

}
