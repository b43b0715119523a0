// Built-in table 1: the functions Z programs call by name. Row numbers are stored in
// compiled code kept in databases, so the rows keep this order exactly.
#include <tallyman/ZBuiltinTable.h>

#include "BuiltinHandlers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

using namespace zbuiltin;

constexpr std::uint32_t Sig(int kind, int count)
{
    return static_cast<std::uint32_t>(kind) | (static_cast<std::uint32_t>(count) << 8);
}
// Mask from argument types, the first argument in the lowest two bits.
constexpr std::uint32_t M(int a = 0, int b = 0, int c = 0, int d = 0, int e = 0)
{
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 2)
           | (static_cast<std::uint32_t>(c) << 4) | (static_cast<std::uint32_t>(d) << 6)
           | (static_cast<std::uint32_t>(e) << 8);
}
constexpr int N = Number, R = NumberReference, A = NumberArray, S = String;

const ZBuiltinRow Rows[] = {
    /*   0 */ {" деление на 0", Sig(Fixed, 0), 0, zbuiltin::DivisionByZero},
    /*   1 */ {" выход за границы массива", Sig(Fixed, 0), 0, zbuiltin::ArrayBounds},
    /*   2 */ {" выход за границы памяти", Sig(Fixed, 2), M(N, N), zbuiltin::MemoryBounds},
    /*   3 */ {" ??", Sig(Fixed, 0), 0, zbuiltin::ArrayBounds},
    /*   4 */ {" можно ли увеличить стек", Sig(Fixed, 0), 0, zbuiltin::StackMayGrow},
    /*   5 */ {" неизвестная команда", Sig(Fixed, 0), 0, zbuiltin::UnknownInstruction},
    /*   6 */ {"Z_платформа", Sig(Fixed, 0), 0, zbuiltin::Platform},
    /*   7 */ {"zexec", Sig(TextReferences, 0), 0, zbuiltin::Zexec},
    /*   8 */ {"zexecc", Sig(References, 0), 0, zbuiltin::Zexecc},
    /*   9 */ {"zexecs", Sig(TextReferences, 0), 0, zbuiltin::Zexecs},
    /*  10 */ {"zcompile", Sig(Values, 0), 0, zbuiltin::Zcompile},
    /*  11 */ {"zcompileDB", Sig(Fixed, 3), M(S, S, N), zbuiltin::ZcompileDB},
    /*  12 */ {"VMstate", Sig(Fixed, 0), 0, zbuiltin::VMstate},
    /*  13 */ {"strmem", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strmem},
    /*  14 */ {"strmem2", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strmem2},
    /*  15 */ {"nummem", Sig(Fixed, 3), M(N, S, N), zbuiltin::Nummem},
    /*  16 */ {"ParamCount", Sig(Fixed, 0), 0, zbuiltin::ParamCount},
    /*  17 */ {"ParamStr", Sig(Fixed, 2), M(N, S), zbuiltin::ParamStr},
    /*  18 */ {"ГлобПараметры", Sig(Fixed, 1), M(A), zbuiltin::GetParameterNumbers},
    /*  19 */ {"SetГлобПараметры", Sig(Fixed, 1), M(A), zbuiltin::SetParameterNumbers},
    /*  20 */ {"PutGlobArray", Sig(Fixed, 3), M(N, A, N), zbuiltin::PutGlobArray},
    /*  21 */ {"GetGlobArray", Sig(Fixed, 3), M(N, A, N), zbuiltin::GetGlobArray},
    /*  22 */ {"FreeGlobArray", Sig(Fixed, 1), M(N), zbuiltin::FreeGlobArray},
    /*  23 */ {"get", Sig(References, 0), 0, zbuiltin::Get},
    /*  24 */ {"put", Sig(Values, 0), 0, zbuiltin::Put},
    /*  25 */ {"sput", Sig(Values, 0), 0, zbuiltin::Sput},
    /*  26 */ {"dput", Sig(Values, 0), 0, zbuiltin::Dput},
    /*  27 */ {"z_debug", Sig(Values, 0), 0, zbuiltin::ZDebug},
    /*  28 */ {"strlen", Sig(Fixed, 1), M(S), zbuiltin::Strlen},
    /*  29 */ {"strcpy", Sig(Fixed, 2), M(S, S), zbuiltin::Strcpy},
    /*  30 */ {"strncpy", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strncpy},
    /*  31 */ {"strcat", Sig(Fixed, 2), M(S, S), zbuiltin::Strcat},
    /*  32 */ {"strncat", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strncat},
    /*  33 */ {"strcmp", Sig(Fixed, 2), M(S, S), zbuiltin::Strcmp},
    /*  34 */ {"strncmp", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strncmp},
    /*  35 */ {"strstr", Sig(Fixed, 2), M(S, S), zbuiltin::Strstr},
    /*  36 */ {"strnum", Sig(Fixed, 2), M(S, R), zbuiltin::Strnum},
    /*  37 */ {"numstr", Sig(Fixed, 2), M(N, S), zbuiltin::Numstr},
    /*  38 */ {"strupr", Sig(Fixed, 1), M(S), zbuiltin::Strupr},
    /*  39 */ {"strlow", Sig(Fixed, 1), M(S), zbuiltin::Strlow},
    /*  40 */ {"strscpy", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strscpy},
    /*  41 */ {"strdcpy", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strdcpy},
    /*  42 */ {"strset", Sig(Fixed, 3), M(S, S, N), zbuiltin::Strset},
    /*  43 */ {"strn2cpy", Sig(Fixed, 4), M(S, S, N, N), zbuiltin::Strn2cpy},
    /*  44 */ {"ltrim", Sig(Fixed, 1), M(S), zbuiltin::Ltrim},
    /*  45 */ {"rtrim", Sig(Fixed, 1), M(S), zbuiltin::Rtrim},
    /*  46 */ {"mtrim", Sig(Fixed, 1), M(S), zbuiltin::Mtrim},
    /*  47 */ {"strcat_n", Sig(Fixed, 2), M(S, N), zbuiltin::StrcatNumber},
    /*  48 */ {"strdel", Sig(Fixed, 3), M(S, N, N), zbuiltin::Strdel},
    /*  49 */ {"strnstr", Sig(Fixed, 3), M(S, N, S), zbuiltin::Strnstr},
    /*  50 */ {"strtrunc", Sig(Fixed, 2), M(S, N), zbuiltin::Strtrunc},
    /*  51 */ {"strins", Sig(Fixed, 3), M(S, N, S), zbuiltin::Strins},
    /*  52 */ {"ord", Sig(Fixed, 1), M(S), zbuiltin::Ord},
    /*  53 */ {"chr", Sig(Fixed, 2), M(N, S), zbuiltin::Chr},
    /*  54 */ {"max", Sig(Fixed, 2), M(N, N), zbuiltin::Max},
    /*  55 */ {"min", Sig(Fixed, 2), M(N, N), zbuiltin::Min},
    /*  56 */ {"abs", Sig(Fixed, 1), M(N), zbuiltin::Abs},
    /*  57 */ {"round", Sig(Fixed, 2), M(N, N), zbuiltin::Round},
    /*  58 */ {"trunc", Sig(Fixed, 2), M(N, N), zbuiltin::Trunc},
    /*  59 */ {"beep", Sig(Fixed, 0), 0, zbuiltin::Beep},
    /*  60 */ {"topen", Sig(Fixed, 2), M(S, N), zbuiltin::Topen},
    /*  61 */ {"tget", Sig(References, 0), 0, zbuiltin::Tget},
    /*  62 */ {"tfirst", Sig(Fixed, 1), M(N), zbuiltin::Tfirst},
    /*  63 */ {"tcount", Sig(Fixed, 1), M(N), zbuiltin::Tcount},
    /*  64 */ {"tclose", Sig(Fixed, 1), M(N), zbuiltin::Tclose},
    /*  65 */ {"teot", Sig(Fixed, 1), M(N), zbuiltin::Teot},
    /*  66 */ {"tbind_num", Sig(LastOptional, 4), M(N, S, R, R), zbuiltin::TbindNum},
    /*  67 */ {"tbind_str", Sig(LastOptional, 4), M(N, S, S, R), zbuiltin::TbindStr},
    /*  68 */ {"texec", Sig(LastOptional, 2), M(N, N), zbuiltin::Texec},
    /*  69 */ {"getLong", Sig(Fixed, 3), M(S, S, N), zbuiltin::GetLong},
    /*  70 */ {"updateLong", Sig(Fixed, 3), M(S, S, N), zbuiltin::UpdateLong},
    /*  71 */ {"tget0", Sig(References, 0), 0, zbuiltin::Tget0},
    /*  72 */ {"tcolt", Sig(Fixed, 2), M(N, N), zbuiltin::Tcolt},
    /*  73 */ {"tcoln", Sig(Fixed, 1), M(N), zbuiltin::Tcoln},
    /*  74 */ {"tcolsz", Sig(Fixed, 2), M(N, N), zbuiltin::Tcolsz},
    /*  75 */ {"tcolv_null", Sig(Fixed, 2), M(N, N), zbuiltin::TcolvNull},
    /*  76 */ {"DO_SQL", Sig(Fixed, 1), M(S), zbuiltin::DoSql},
    /*  77 */ {"DO_SQLFUNC", Sig(Fixed, 2), M(S, S), zbuiltin::DoSqlFunc},
    /*  78 */ {"SelectInto", Sig(References, 0), 0, zbuiltin::SelectInto},
    /*  79 */ {"SQLcode", Sig(Fixed, 0), 0, zbuiltin::SqlCode},
    /*  80 */ {"Дата", Sig(Fixed, 4), M(N, N, N, A), zbuiltin::SetDate},
    /*  81 */ {"Период", Sig(Fixed, 4), M(N, N, N, A), zbuiltin::SetDate},
    /*  82 */ {"ДатаМеньшеДаты", Sig(Fixed, 2), M(A, A), zbuiltin::DateLess},
    /*  83 */ {"ДатаРавнаДате", Sig(Fixed, 2), M(A, A), zbuiltin::DateEqual},
    /*  84 */ {"ДатаПлюсДни", Sig(Fixed, 3), M(A, N, A), zbuiltin::DatePlusDays},
    /*  85 */ {"ДатаМинусДни", Sig(Fixed, 3), M(A, N, A), zbuiltin::DateMinusDays},
    /*  86 */ {"ДатаМинусДата", Sig(Fixed, 2), M(A, A), zbuiltin::DateMinusDate},
    /*  87 */ {"ДатаПлюсПериод", Sig(Fixed, 3), M(A, A, A), zbuiltin::DatePlusPeriod},
    /*  88 */ {"ДатаМинусПериод", Sig(Fixed, 3), M(A, A, A), zbuiltin::DateMinusPeriod},
    /*  89 */ {"ПериодМеждуДатами", Sig(Fixed, 3), M(A, A, A), zbuiltin::PeriodBetweenDates},
    /*  90 */ {"ДнейМесяца", Sig(Values, 0), 0, zbuiltin::DaysOfMonth},
    /*  91 */ {"НМесяц", Sig(Fixed, 3), M(N, S, N), zbuiltin::MonthName},
    /*  92 */ {"ropen", Sig(Fixed, 2), M(S, S), zbuiltin::Ropen},
    /*  93 */ {"rset", Sig(Fixed, 1), M(S), zbuiltin::Rset},
    /*  94 */ {"rput", Sig(Values, 0), 0, zbuiltin::Rput},
    /*  95 */ {"rclose", Sig(Fixed, 0), 0, zbuiltin::Rclose},
    /*  96 */ {"wrapString", Sig(Values, 0), 0, zbuiltin::WrapString},
    /*  97 */ {"numMask", Sig(Fixed, 3), M(N, S, S), zbuiltin::NumMask},
    /*  98 */ {"numAlpha", Sig(Values, 0), 0, zbuiltin::NumAlpha},
    /*  99 */ {"LogParamStr", Sig(Fixed, 2), M(N, S), zbuiltin::LogParamStr},
    /* 100 */ {"fopen", Sig(Fixed, 2), M(S, S), zbuiltin::Fopen},
    /* 101 */ {"fget", Sig(Fixed, 3), M(N, S, N), zbuiltin::Fget},
    /* 102 */ {"fput", Sig(Values, 0), 0, zbuiltin::Fput},
    /* 103 */ {"fclose", Sig(Fixed, 1), M(N), zbuiltin::Fclose},
    /* 104 */ {"ConsoleOpen", Sig(Fixed, 2), M(S, N), zbuiltin::ConsoleOpen},
    /* 105 */ {"ConsolePut", Sig(Fixed, 3), M(N, S, N), zbuiltin::ConsolePut},
    /* 106 */ {"ConsoleClose", Sig(Fixed, 1), M(N), zbuiltin::ConsoleClose},
    /* 107 */ {"ConsoleSetProgressBar", Sig(Fixed, 2), M(N, N), zbuiltin::ConsoleSetProgressBar},
    /* 108 */ {"ConsoleSetButtonCancel", Sig(Fixed, 2), M(N, N), zbuiltin::ConsoleSetButtonCancel},
    /* 109 */ {"put_to_Console", Sig(Fixed, 1), M(N), zbuiltin::PutToConsole},
    /* 110 */ {"getConsoleMain", Sig(Fixed, 0), 0, zbuiltin::GetConsoleMain},
    /* 111 */ {"GetOpenFileName", Sig(Fixed, 1), M(S), zbuiltin::GetOpenFileName},
    /* 112 */ {"GetSaveFileName", Sig(Fixed, 1), M(S), zbuiltin::GetSaveFileName},
    /* 113 */ {"GetCurDir", Sig(Fixed, 1), M(S), zbuiltin::GetCurDir},
    /* 114 */ {"CopyFile", Sig(Fixed, 3), M(S, S, N), zbuiltin::CopyFile},
    /* 115 */ {"MoveFile", Sig(Fixed, 2), M(S, S), zbuiltin::MoveFile},
    /* 116 */ {"DeleteFile", Sig(Fixed, 1), M(S), zbuiltin::DeleteFile},
    /* 117 */ {"ins_Word", Sig(Fixed, 3), M(S, S, S), zbuiltin::InsWord},
    /* 118 */ {"ins_Excel", Sig(Fixed, 4), M(S, N, N, S), zbuiltin::InsExcel},
    /* 119 */ {"ins_Excel_num", Sig(Fixed, 4), M(S, N, N, N), zbuiltin::InsExcelNum},
    /* 120 */ {"host", Sig(Fixed, 1), M(S), zbuiltin::Host},
    /* 121 */ {"to_dbf", Sig(Fixed, 3), M(S, N, S), zbuiltin::ToDbf},
    /* 122 */ {"SetArray", Sig(Values, 0), 0, zbuiltin::SetArray},
    /* 123 */ {"fread_num", Sig(Fixed, 3), M(N, N, R), zbuiltin::FreadNum},
    /* 124 */ {"fread_str", Sig(Fixed, 4), M(N, N, S, N), zbuiltin::FreadStr},
    /* 125 */ {"fwrite_num", Sig(Fixed, 3), M(N, N, N), zbuiltin::FwriteNum},
    /* 126 */ {"fwrite_str", Sig(Fixed, 3), M(N, S, N), zbuiltin::FwriteStr},
    /* 127 */ {"ВклТрассировка", Sig(Fixed, 0), 0, zbuiltin::PayTraceOn},
    /* 128 */ {"z_trace", Sig(Values, 0), 0, zbuiltin::ZTrace},
    /* 129 */ {"GetHostVariable", Sig(Fixed, 2), M(S, S), zbuiltin::GetHostVariable},
    /* 130 */ {"GetHostVariable_num", Sig(Fixed, 2), M(S, R), zbuiltin::GetHostVariableNum},
    /* 131 */ {"SetHostVariable", Sig(Fixed, 2), M(S, S), zbuiltin::SetHostVariable},
    /* 132 */ {"SetHostVariable_num", Sig(Fixed, 2), M(S, N), zbuiltin::SetHostVariableNum},
    /* 133 */ {"PutNumGlobArray", Sig(Fixed, 3), M(N, N, N), zbuiltin::PutNumGlobArray},
    /* 134 */ {"GetNumGlobArray", Sig(Fixed, 2), M(N, N), zbuiltin::GetNumGlobArray},
    /* 135 */ {"PutArrGlobArray", Sig(Fixed, 4), M(N, N, S, N), zbuiltin::PutArrGlobArray},
    /* 136 */ {"GetArrGlobArray", Sig(Fixed, 4), M(N, N, S, N), zbuiltin::GetArrGlobArray},
    /* 137 */ {"GMput", Sig(Fixed, 2), M(N, N), zbuiltin::GMput},
    /* 138 */ {"GMget", Sig(Fixed, 1), M(N), zbuiltin::GMget},
    /* 139 */ {"GMputArr", Sig(Fixed, 3), M(N, S, N), zbuiltin::GMputArr},
    /* 140 */ {"GMgetArr", Sig(Fixed, 3), M(N, S, N), zbuiltin::GMgetArr},
    /* 141 */ {"UGMput", Sig(Fixed, 2), M(N, N), zbuiltin::UGMput},
    /* 142 */ {"UGMget", Sig(Fixed, 1), M(N), zbuiltin::UGMget},
    /* 143 */ {"UGMputArr", Sig(Fixed, 3), M(N, S, N), zbuiltin::UGMputArr},
    /* 144 */ {"UGMgetArr", Sig(Fixed, 3), M(N, S, N), zbuiltin::UGMgetArr},
    /* 145 */ {"load_dbf", Sig(Fixed, 5), M(S, S, N, N, N), zbuiltin::LoadDbf},
    /* 146 */ {"SaveFileToClient", Sig(Fixed, 2), M(S, S), zbuiltin::SaveFileToClient},
    /* 147 */ {"LoadFileFromClient", Sig(Fixed, 2), M(S, S), zbuiltin::LoadFileFromClient},
    /* 148 */ {"Z_WebMode", Sig(Fixed, 0), 0, zbuiltin::WebMode},
    /* 149 */ {"Z_filename", Sig(Fixed, 2), M(N, S), zbuiltin::Zfilename},
    /* 150 */ {"srv_UserDir", Sig(Fixed, 1), M(S), zbuiltin::UserDir},
    /* 151 */ {"client_UserDir", Sig(Fixed, 1), M(S), zbuiltin::UserDir},
    /* 152 */ {"client_GetCurDir", Sig(Fixed, 1), M(S), zbuiltin::GetCurDir},
    /* 153 */ {"client_host", Sig(Values, 0), 0, zbuiltin::ClientHost},
    /* 154 */ {"client_CopyFile", Sig(Fixed, 3), M(S, S, N), zbuiltin::ClientCopyFile},
    /* 155 */ {"client_MoveFile", Sig(Fixed, 2), M(S, S), zbuiltin::MoveFile},
    /* 156 */ {"client_DeleteFile", Sig(Fixed, 1), M(S), zbuiltin::DeleteFile},
    /* 157 */ {"client_FileExists", Sig(References, 0), 0, zbuiltin::FileExists},
    /* 158 */ {"FileExists", Sig(References, 0), 0, zbuiltin::FileExists},
    /* 159 */ {"to_Excel", Sig(Fixed, 3), M(S, S, S), zbuiltin::ToExcel},
    /* 160 */ {"Z_Context", Sig(Fixed, 0), 0, zbuiltin::ZContext},
    /* 161 */ {"is_z_debug", Sig(Fixed, 0), 0, zbuiltin::IsZDebug},
    /* 162 */ {"z_trace_pay", Sig(Values, 0), 0, zbuiltin::ZTracePay},
    /* 163 */ {"tbind_cursor", Sig(Fixed, 3), M(N, S, R), zbuiltin::TbindCursor},
    /* 164 */ {"tbind_num_array", Sig(Values, 0), 0, zbuiltin::TbindNumArray},
    /* 165 */ {"tbind_str_array", Sig(Values, 0), 0, zbuiltin::TbindStrArray},
    /* 166 */ {"tbind_num_table", Sig(Values, 0), 0, zbuiltin::TbindNumTable},
    /* 167 */ {"tbind_str_table", Sig(Values, 0), 0, zbuiltin::TbindStrTable},
    /* 168 */ {"texec@1", Sig(Fixed, 2), M(N, N), zbuiltin::Texec},
    /* 169 */ {"SQLerrm", Sig(Fixed, 1), M(S), zbuiltin::SqlErrm},
    /* 170 */ {"LoadBLOBFromDisk", Sig(Fixed, 4), M(S, S, S, S), zbuiltin::LoadBLOBFromDisk},
    /* 171 */ {"SaveBLOBToDisk", Sig(Fixed, 4), M(S, S, S, S), zbuiltin::SaveBLOBToDisk},
    /* 172 */ {"ДатаИзСтроки", Sig(References, 0), 0, zbuiltin::DateFromText},
    /* 173 */ {"tcolname", Sig(Fixed, 3), M(N, N, S), zbuiltin::Tcolname},
    /* 174 */ {"tbind_num@1", Sig(Fixed, 4), M(N, S, R, R), zbuiltin::TbindNum},
    /* 175 */ {"tbind_str@1", Sig(Fixed, 4), M(N, S, S, R), zbuiltin::TbindStr},
    /* 176 */ {"setReturnText", Sig(Fixed, 1), M(S), zbuiltin::SetReturnText},
    {"", 0, 0, nullptr},
};
static_assert(sizeof Rows / sizeof Rows[0] == 178);

}

namespace zbuiltin {

const ZBuiltinRow* Table1()
{
    return Rows;
}

int Table1Size()
{
    return static_cast<int>(sizeof Rows / sizeof Rows[0]) - 1;
}

namespace {

// The rows of one table by name, the first of each name kept: the compiler looks up every
// word it reads, which a pass over hundreds of names made the most of its time.
using RowIndex = std::unordered_map<std::string_view, int>;

const RowIndex& IndexOf(const ZBuiltinRow* table, int size)
{
    static std::mutex guard;
    static std::map<std::pair<const ZBuiltinRow*, int>, std::unique_ptr<RowIndex>> indexes;
    const std::lock_guard lock(guard);
    std::unique_ptr<RowIndex>& index = indexes[{table, size}];
    if (!index) {
        index = std::make_unique<RowIndex>();
        index->reserve(static_cast<std::size_t>(std::max(size, 0)));
        for (int i = 0; i < size; ++i)
            if (table[i].name != nullptr)
                index->emplace(table[i].name, i);
    }
    return *index;
}

}

int FindRow(const ZBuiltinRow* table, int size, const char* name)
{
    if (table == nullptr || name == nullptr)
        return -1;
    const RowIndex& index = IndexOf(table, size);
    const auto found = index.find(name);
    return found != index.end() ? found->second : -1;
}

bool TakesNumbersAsString(const ZBuiltinRow& row)
{
    for (ZBuiltinHandler handler : {PutArrGlobArray, GetArrGlobArray, GMputArr, GMgetArr,
                                    UGMputArr, UGMgetArr})
        if (row.handler == handler)
            return true;
    return false;
}

}
