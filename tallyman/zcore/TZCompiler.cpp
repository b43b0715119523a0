// The compiler object: its tables, the reader and lexer, error and warning reports, the
// listing and the code emitters.
#include "TZCompilerImpl.h"

#include <tallyman/ZBuiltinTable.h>
#include <tallyman/ZEnvironment.h>

#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

using namespace zcompiler;

namespace {

// Both tables are linked by index with 0 as the end of a chain, so row 0 cannot be a member of a
// chain. Going past either limit ends the compilation through FatalError().
constexpr int MaxSymbols = 1801;
constexpr int MaxTypes = 256;
// ReadString() keeps one character fewer than this, ReadRawSql() the full number.
constexpr std::size_t MaxText = 16000;

struct Keyword
{
    const char* english;
    const char* russian;
    int token;
};
// Matched with exact case, in either language. A null second word means that the keyword has one
// spelling.
constexpr Keyword Keywords[] = {
    {"break", "прервать", TBreak},     {"continue", "продолжить", TContinue},
    {"const", "константа", TConst},    {"else", "иначе", TElse},
    {"function", "функция", TFunction}, {"if", "если", TIf},
    {"import", nullptr, TImport},      {"isstruct", nullptr, TIsstruct},
    {"return", "вернуть", TReturn},    {"sizeof", "размер", TSizeof},
    {"struct", "структура", TStruct},  {"while", "цикл", TWhile},
};

struct SqlWord
{
    const char* word;
    int kind;
};
// Row 0 is recognised by ReadToken() after a '#', so ClassifyWord() starts its search at row 1.
// The row index is handed to the parser in tokenRow, so the order of the rows matters. Kind 4
// makes the rest of the statement be read as raw SQL.
constexpr SqlWord SqlWords[] = {
    {"#sql", 6}, {"OpenSelect", 2}, {"open", 2}, {"opent", 5}, {"Fetch", 3},
    {"CloseSelect", 1}, {"close", 1}, {"Insert", 4}, {"Update", 4}, {"Delete", 4},
};

// Numbers without a text give null, and Error() then prints a line without a message.
const char* ErrorMessage(int n)
{
    switch (n) {
    case 1: return "неверный символ в начале оператора";
    case 2: return "не является функцией имя";
    case 3: return "не является массивом имя";
    case 4: return "ожидался идентификатор";
    case 5: return "пропущена запятая или точка с запятой";
    case 6: return "границы массива должны быть целой положительной константой";
    case 9: return "требуется ]";
    case 10: return "пропущена точка с запятой между операторами";
    case 11: return "неописанный идентификатор";
    case 13: return "требуется =";
    case 14: return "break, continue должны быть внутри цикла";
    case 15: return "превышен уровень вложенности циклов";
    case 16: return "требуется )";
    case 17: return "превышен уровень расширения типов (более 7) ";
    case 18: return "нельзя переопределять имя";
    case 19: return "неверный символ после оператора";
    case 20: return "требуется сравнение";
    case 21: return "недопустимые операнды в выражении";
    case 22: return "требуется строка";
    case 24: return "неверный символ в начале выражения";
    case 25: return "недопустимо выражение слева от знака присваивания";
    case 26: return "отсутствует левая скобка (";
    case 27: return "отсутствует return";
    case 28: return "требуется }";
    case 29: return "неверное число аргументов у функции";
    case 31: return "недопустимое выражение справа от знака присваивания";
    case 32: return "недопустимое выражение";
    case 33: return "недопустимый тип аргумента";
    case 34: return "индекс за границами массива";
    case 35: return "превышены границы массива";
    case 36: return "массивы инициализируются только константами";
    case 37: return "слишком длинная строка";
    case 38: return "Недопустимо выражение в SQL операторе";
    case 39: return "Слишком длинный SQL оператор";
    case 41: return "не допускается более 8 аргументов у встроенной функции";
    case 42: return "требуется {";
    case 44: return "незавершенный комментарий";
    case 45: return "незавершенная строка";
    case 46: return "не является структурой имя";
    case 47: return "не является полем структуры имя";
    case 48: return "не совместимые операнды по присваиванию";
    case 49: return "неожиданный конец программы";
    case 50: return "определение функции не совпадает с предварительным определением";
    case 51: return "неверный вызов функции, связанной с типом";
    case 52: return "используется, но не определена функция";
    case 54: return "return не последний выполняемый оператор";
    case 55: return "символ '/' после строки игнорируется";
    case 57: return "нельзя переопределять функцию";
    case 58: return "неверна структура или неоткомпилирован модуль";
    case 59: return "неверны символы после #";
    case 60: return "нельзя экспортировать функцию, если структура не экспортируется";
    case 61: return "нельзя экспортировать структуру, если ее предок не экспортируется";
    case 62:
        return "нельзя определять функцию, связанную со структурой, определенной в другом модуле";
    case 63: return "нельзя экспортировать функцию, если она заменяет не экспортированную";
    case 64: return "нельзя экспортировать поле, если структура не экспортируется";
    case 65: return "не экспортируется структура, являющаяся параметром связанной функции";
    default: return nullptr;
    }
}

bool IsLetter(int c)
{
    // Takes the value of a byte as 0 to 255, so the end mark -1 is not a letter. From 192 up lie
    // the Cyrillic letters of code page 1251.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 192;
}

}

TZExtConstTable::TZExtConstTable()
{
    m_rows.reserve(120);
}

int TZExtConstTable::add(const char* name, std::int32_t value, int type)
{
    Row row{};
    // strncpy writes no terminator when the name has 31 characters or more; the row was zeroed
    // beforehand for that reason.
    std::strncpy(row.name, name, 31);
    row.value = value;
    row.type = type;
    m_rows.push_back(row);
    // Sorting waits for the next find(), so a long run of add() calls costs one sort. The returned
    // number is the row count, not a lasting position, because the sort moves rows.
    m_sorted = false;
    return static_cast<int>(m_rows.size());
}

int TZExtConstTable::find(const char* name, std::int32_t& value, int& type)
{
    if (!m_sorted) {
        // Being stable, the sort keeps equal names in the order they were added, and lower_bound
        // then finds the earliest of them. Names are compared over the same 31 characters that
        // add() keeps.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            return std::strncmp(a.name, b.name, 31) < 0;
        });
        m_sorted = true;
    }
    auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), name,
        [](const Row& row, const char* key) { return std::strncmp(row.name, key, 31) < 0; });
    if (it == m_rows.end() || std::strncmp(it->name, name, 31) != 0)
        return 0;
    value = it->value;
    type = it->type;
    return 1;
}

// The module name is cut to 31 characters for the compiled module, while the full name is kept to
// derive the listing's path. The source is held as a pointer, so the caller's text must stay alive
// until compile() has finished with it.
TZCompiler::Impl::Impl(const char* module, const char* sourceText, int limit, ZEnvironment* env)
    : moduleName(module != nullptr && *module ? std::string(module).substr(0, 31) : "111"),
      givenName(module != nullptr && *module ? module : "111"),
      source(sourceText), codeLimit(limit),
      environment(env != nullptr ? env : &ZEnvironment::Current())
{
    environment->LoadExternalConstants(constants);
}

TZCompiler::TZCompiler(const char* module, const char* source, int codeLimit,
                       ZEnvironment* environment)
    : d(std::make_unique<Impl>(module, source, codeLimit, environment))
{
}

TZCompiler::~TZCompiler()
{
    // compile() leaves the listing open at levels above 10, so it may still be open here.
    if (d->listing != nullptr)
        std::fclose(d->listing);
}

const ZCompiledCode& TZCompiler::code() const
{
    return d->image;
}

int TZCompiler::codeLength() const
{
    return static_cast<int>(d->image.size());
}

int TZCompiler::errorCount() const
{
    return d->errorCount;
}

const std::vector<std::string>& TZCompiler::errors() const
{
    return d->errorTexts;
}

const std::vector<std::string>& TZCompiler::warnings() const
{
    return d->warningTexts;
}

TZExtConstTable& TZCompiler::externalConstants()
{
    return d->constants;
}

int TZCompiler::compile(const char* module, const char* source, int minimumCodeLimit)
{
    Impl& s = *d;
    if (module != nullptr && *module) {
        s.moduleName = std::string(module).substr(0, 31);
        s.givenName = module;
    }
    if (s.moduleName.empty())
        s.moduleName = "111";
    if (source != nullptr)
        s.source = source;
    // The limit can grow but does not shrink, so a later call with a smaller value keeps the
    // larger buffer.
    if (minimumCodeLimit > s.codeLimit)
        s.codeLimit = minimumCodeLimit;
    // Need() tests against codeLimit, not against the buffer's size, so the extra 400 bytes lie
    // beyond what the emitters may fill.
    s.codeBuffer.assign(static_cast<std::size_t>(s.codeLimit) + 400, 0);
    // The object can compile again, so the state of the last run is reset here. The external
    // constants, the code limit and the listing settings are left as they are.
    s.length = 0;
    s.lastInstruction = -1;
    s.relocations.clear();
    s.lineStarts.clear();
    s.image.clear();
    s.symbols.clear();
    s.types.clear();
    s.modules.clear();
    s.scopes.clear();
    s.scopeTails.clear();
    s.loops.clear();
    s.globalCells = 0;
    s.frameSize = s.frameMax = 0;
    s.local = false;
    s.function = 0;
    s.returnChain = 0;
    s.structTags = 0;
    s.largestString = 0;
    s.errorCount = 0;
    s.errors.clear();
    s.warnings.clear();
    s.errorTexts.clear();
    s.warningTexts.clear();
    // The blank in ch makes the first token start by skipping it, which reads the first real
    // character.
    s.p = s.source != nullptr ? s.source : "";
    s.ch = ' ';
    s.line = 1;
    s.column = 0;
    s.braceDepth = 0;
    s.lineStart = true;
    s.rawMode = 0;
    s.optionBind = s.optionDeclare = false;
    // A fresh compilation reports its first error whatever the last one left.
    s.tokensSinceError = 2;
    s.nesting = 0;
    s.hasPending = false;
    // An earlier run closes its listing but keeps level and path, so the file is opened anew and
    // overwritten.
    if (s.listingLevel > 0 && s.listing == nullptr)
        setListing(s.listingLevel, s.listingPath.empty() ? nullptr : s.listingPath.c_str(), true);
    try {
        s.ParseProgram();
        if (s.errorCount == 0)
            s.WriteImage();
    } catch (const Fatal&) {
    } catch (const std::exception&) {
        if (s.errorCount == 0)
            s.Error(91);
    }
    // WriteImage() may itself report an error, so the image is cleared after it as well. An empty
    // image thus goes with a nonzero error count.
    if (s.errorCount != 0)
        s.image.clear();
    if (s.listing != nullptr && s.listingLevel <= 10) {
        std::fclose(s.listing);
        s.listing = nullptr;
    }
    return s.errorCount;
}

void TZCompiler::setListing(int level, const char* path, bool open)
{
    // Level 0 leaves the present settings unchanged; it does not switch a listing off.
    if (level == 0)
        return;
    if (open && d->listing == nullptr) {
        std::string name;
        if (path != nullptr && *path) {
            name = path;
        } else {
            name = d->givenName;
            const std::size_t slash = name.find_last_of("\\/");
            const std::size_t dot = name.find_last_of('.');
            // A dot counts as the start of an extension when it stands after the last slash:
            // "a\mod.z" gives "a\mod.lst", while "dir.v2\mod" gives "dir.v2\mod.lst".
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                name.resize(dot);
            name += ".lst";
        }
        d->listing = std::fopen(name.c_str(), "w");
        // When the file cannot be opened, the level and the path keep their old values.
        if (d->listing == nullptr)
            return;
        d->listingPath = name;
    }
    d->listingLevel = level;
}

void TZCompiler::relist(const char* source)
{
    Impl& s = *d;
    if (s.listingLevel == 0)
        s.listingLevel = 1;
    // The relisting follows the listing of the compilation when it went to a file.
    if (s.listing == nullptr && !s.listingPath.empty())
        s.listing = std::fopen(s.listingPath.c_str(), "a");
    if (s.listing == nullptr)
        setListing(s.listingLevel, nullptr, true);
    if (s.listing == nullptr)
        return;
    // Raising the level takes it out of the range 1 to 3 that Listing() accepts. The lines below
    // are written straight to the file and do not depend on it.
    s.listingLevel += 10;
    const char* at = source != nullptr ? source : "";
    int number = 1;
    int depth = 0;
    // The test on number lets an empty source print one line. A source that ends in a line break
    // gets no extra line after it.
    while (*at != 0 || number == 1) {
        const char* end = at;
        while (*end != 0 && *end != '\n' && *end != '\r')
            ++end;
        const std::string textLine(at, end);
        // NextChar() stored the code offset at the start of each line it reached. Lines it did not
        // reach show 0.
        const std::int32_t offset = number - 1 < static_cast<int>(s.lineStarts.size())
                                        ? s.lineStarts[static_cast<std::size_t>(number - 1)] : 0;
        std::fprintf(s.listing, "   %4d  %d %6d ;%s\n", number, depth, offset, textLine.c_str());
        // The depth printed is the one before the line. Braces in strings and comments count too,
        // as they do in NextChar().
        for (char c : textLine)
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        for (const ErrorText& error : s.errors)
            if (error.line == number)
                std::fprintf(s.listing, "*****%*s ^ %s\n", error.column + 12, "",
                             error.text.c_str());
        for (const ErrorText& warning : s.warnings)
            if (warning.line == number)
                std::fprintf(s.listing, "???? %s\n", warning.text.c_str());
        if (*end == 0)
            break;
        // CR LF counts as one break and a lone CR or LF as one, the same as in NextChar(), so the
        // line numbers agree with those of the errors.
        at = end + ((end[0] == '\r' && end[1] == '\n') ? 2 : 1);
        ++number;
    }
    std::fclose(s.listing);
    s.listing = nullptr;
    // With the level at 0, a later compile() writes no listing until setListing() is called again.
    s.listingLevel = 0;
}

void TZCompiler::Impl::Error(int number, int place, const std::string& extra)
{
    // An error is dropped when fewer than two tokens were read since the last one, because it is
    // probably a consequence of it. A dropped error also restarts the count, so a run of failures
    // on neighbouring tokens gives one report.
    const bool drop = tokensSinceError < 2 && errorCount > 0;
    tokensSinceError = 0;
    if (drop)
        return;
    std::string line = text::Format("Ошибка_%2d (%d,%d): ", number, tokenLine, tokenColumn);
    const char* message = (number >= 1 && number <= 65) ? ErrorMessage(number) : nullptr;
    if (number == 0) {
        line += text::Format("%s  Line %d", "ошибка компилятора", place);
    } else if (message != nullptr) {
        line += message;
        // These messages end in "name", so the word last read is added, cut to 31 characters. The
        // next group adds the name passed by the caller, since the last word read may be a
        // different one.
        if (number == 2 || number == 11 || number == 12 || number == 18 || number == 46
            || number == 47)
            line += "  " + text.substr(0, 31);
        if (number == 52 || number == 53 || number == 57 || number == 58)
            line += "  " + extra;
    } else if (number == 101 || number == 102 || number == 133) {
        line += "  " + extra;
    } else {
        line += text::Format("%s  Line %d", "", place);
    }
    // The count goes on past 20 although the stored texts stop there, so errorCount() may exceed
    // the size of errors().
    ++errorCount;
    if (errors.size() < 20) {
        errors.push_back({line, tokenLine, tokenColumn});
        errorTexts.push_back(line);
    }
    ListLine(line + "\n");
}

void TZCompiler::Impl::Warning(int number, int atLine, const char* name)
{
    const char* format
        = number == 200 ? "Предупреждение_%2d (%d,0): имя %s определено, но не используется"
          : number == 201
              ? "Предупреждение_%2d (%d,0): имя %s возможно используется до инициализации"
              : "Предупреждение_%2d (%d,0): Для параметра %s подставляемое значение ограничено "
                "1023 символами";
    const std::string line = text::Format(format, number, atLine, name);
    // Warnings are kept up to 20 as well, but they do not raise errorCount and so do not stop the
    // image from being written.
    if (warnings.size() < 20) {
        warnings.push_back({line, atLine, 0});
        warningTexts.push_back(line);
    }
    ListLine(line + "\n");
}

void TZCompiler::Impl::FatalError(int number)
{
    const char* message = number == 96 ? "Авария_96: Слишком глубокая вложенность"
                          : number == 97 ? "Авария_97: Слишком много типов данных"
                          : number == 98 ? "Авария_98: Слишком много переменных"
                                         : "Авария_99: Программа слишком длинная";
    const std::string textFatal = std::string(message) + "\nАварийный выход";
    // The file is closed before the host is told, so the listing is complete on disk by then, and
    // the Error() call below adds no line to it.
    if (listing != nullptr) {
        std::fclose(listing);
        listing = nullptr;
    }
    environment->Information(false, 0,
                             text::Format("%s:\n%s", "Z compile Error", textFatal.c_str()));
    // A value of 2 keeps Error() from dropping this report as a follow-up. Without it errorCount
    // could miss the fatal error.
    tokensSinceError = 2;
    Error(0, 0);
    // Control does not come back from here. Need(), NewSymbol() and NewType() rely on that and go
    // on without testing a result.
    throw Fatal{};
}

TZCompiler::Impl::Nesting::Nesting(Impl& owner) : compiler(owner)
{
    // When this throws, the object was not fully built and its destructor does not run, so the
    // count stays raised. compile() sets it back to 0 at the next start.
    if (++compiler.nesting > MaxNesting)
        compiler.FatalError(96);
}

void TZCompiler::Impl::ListLine(const std::string& line)
{
    if (Listing())
        std::fputs(line.c_str(), listing);
}

bool TZCompiler::Impl::Listing() const
{
    // Levels 1 to 3 echo source and instructions. Other levels silence the echo even while the
    // file is open.
    return listing != nullptr && listingLevel >= 1 && listingLevel <= 3;
}

// The name of the local variable or parameter at a frame cell, or "B:" and the cell.
std::string TZCompiler::Impl::FrameCellName(std::int32_t address) const
{
    if (local) {
        // The search goes from the innermost scope outwards and stops above level 0, which holds
        // the globals. Parameters hang from the function's own symbol and come last. An address
        // without a name, such as 12, is shown as "B:12".
        for (std::size_t level = scopes.size(); level-- > 1;)
            for (int i = SymbolAt(scopes[level]).chain; i != 0; i = SymbolAt(i).next)
                if (SymbolAt(i).level == 1 && SymbolAt(i).address == address
                    && (SymbolAt(i).kind == KVar || SymbolAt(i).kind == KConst))
                    return SymbolAt(i).name;
        if (function != 0)
            for (int i = SymbolAt(function).first; i != 0; i = SymbolAt(i).next)
                if (SymbolAt(i).address == address)
                    return SymbolAt(i).name;
    }
    return text::Format("B:%d", address);
}

// Reads the operands back from the code buffer, so the instruction has to be written completely
// before it is listed.
void TZCompiler::Impl::ListInstruction(std::int32_t at, const char* callee)
{
    if (!Listing())
        return;
    const int op = codeBuffer[static_cast<std::size_t>(at)];
    const char* name = zcode::OpcodeName(op);
    const int operand = zcode::OperandLength(op);
    const std::uint8_t* q = codeBuffer.data() + at + 1;
    switch (static_cast<ZOp>(op)) {
    case ZOp::PUSH:
    case ZOp::POPD:
        std::fprintf(listing, "%5d    %s  %s\n", at, name,
                     FrameCellName(zcode::ReadInt16(q)).c_str());
        return;
    case ZOp::PUSH4:
    case ZOp::POPD4:
        std::fprintf(listing, "%5d    %s  %s\n", at, name,
                     FrameCellName(zcode::ReadInt32(q)).c_str());
        return;
    case ZOp::CALL4:
    case ZOp::CALLG:
        std::fprintf(listing, "%5d    %s  %s\n", at, name, callee != nullptr ? callee : "");
        return;
    // Before Resolve() has run, the operand of a forward jump is the link to the previous open
    // jump, not its target. The "replace" lines of the listing give the final value.
    case ZOp::JMP:
    case ZOp::JZD:
    case ZOp::JNZD:
        std::fprintf(listing, "%5d    %s  lab%d\n", at, name, zcode::ReadInt16(q));
        return;
    case ZOp::JMP4:
    case ZOp::JZD4:
    case ZOp::JNZD4:
        std::fprintf(listing, "%5d    %s  lab%d\n", at, name, zcode::ReadInt32(q));
        return;
    case ZOp::BCAL:
    case ZOp::BCAL2: {
        const ZBuiltinRow* rows
            = op == static_cast<int>(ZOp::BCAL) ? zbuiltin::Table1() : zbuiltin::Table2();
        std::fprintf(listing, "%5d    %s  %s\n", at, name, rows[q[0]].name);
        return;
    }
    case ZOp::LITD:
        std::fprintf(listing, "%5d    %s  %.12g\n", at, name, zcode::ReadDouble(q));
        return;
    case ZOp::AMOVE:
        std::fprintf(listing, "%5d    %s  %s,%s,%d\n", at, name,
                     FrameCellName(zcode::ReadInt32(q)).c_str(),
                     FrameCellName(zcode::ReadInt32(q + 4)).c_str(), zcode::ReadInt32(q + 8));
        return;
    case ZOp::ALIT4:
    case ZOp::ALITG: {
        // After the opcode come the cell count (4 bytes), the address (4 bytes) and then 8 bytes
        // for each cell. For an instruction at 100 the third cell is listed at 100 + 9 + 16 = 125.
        const std::int32_t cells = zcode::ReadInt32(q);
        std::fprintf(listing, "%5d    %s  %5d,%d\n", at, name, cells, zcode::ReadInt32(q + 4));
        for (std::int32_t i = 0; i < cells; ++i) {
            const std::uint8_t* cell = q + 8 + static_cast<std::size_t>(i) * 8;
            char bytes[9] = {};
            for (int k = 0; k < 8; ++k)
                bytes[k] = cell[k] >= 32 ? static_cast<char>(cell[k]) : ' ';
            std::fprintf(listing, "%5d        %.12g  | %-8.8s\n",
                         at + 9 + static_cast<std::int32_t>(i) * 8, zcode::ReadDouble(cell),
                         bytes);
        }
        return;
    }
    default:
        break;
    }
    if (operand == 0)
        std::fprintf(listing, "%5d    %s\n", at, name);
    else if (operand == 1)
        std::fprintf(listing, "%5d    %s  %6d\n", at, name, q[0]);
    else if (operand == 2)
        std::fprintf(listing, "%5d    %s  %6d\n", at, name, zcode::ReadInt16(q));
    else
        std::fprintf(listing, "%5d    %s  %6d\n", at, name, zcode::ReadInt32(q));
}

void TZCompiler::Impl::ListSymbols()
{
    if (listing == nullptr)
        return;
    std::fprintf(listing, "   topScope = %d\n", scopes.empty() ? 0 : scopes.back());
    std::fprintf(listing, "   № %-20.20s next ttab  k used  lev  dsc mno mark      adr\n", "name");
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const Symbol& s = symbols[i];
        std::fprintf(listing, "%4d %-20.20s %4d %4d %2d %4d %4d %4d %3d %4d %8d\n",
                     static_cast<int>(i), s.name, s.next, s.type, s.kind, s.usage, s.level,
                     s.first, s.module, s.exported, s.address);
    }
    std::fprintf(listing, "   №  f ttab stab     size      len tno lev mno stab2\n");
    for (std::size_t i = 0; i < types.size(); ++i) {
        const Type& t = types[i];
        std::fprintf(listing, "%4d %2d %4d %4d %8d %8d %3d %3d %3d %4d\n", static_cast<int>(i),
                     t.form, t.element, t.firstMember, t.size, t.count, t.tag, t.level, t.module,
                     t.nameSymbol);
    }
    std::fputs("   ReLoc\n", listing);
    for (std::size_t i = 0; i < relocations.size(); ++i) {
        std::fprintf(listing, "%8d", relocations[i]);
        // The first row holds nine entries, 0 to 8, and later rows hold eight, with breaks after
        // 16, 24 and so on.
        if (i == 8 || (i > 8 && (i - 8) % 8 == 0))
            std::fputs("\n", listing);
    }
    std::fputs("\n", listing);
}

// Reader: one character, line and column counting, listing echo and line starts.
int TZCompiler::Impl::NextChar()
{
    // This is done on the first read of a line rather than at the line break, so the offset stored
    // is the code length at the moment when reading of the line begins.
    if (lineStart) {
        lineStarts.push_back(length);
        if (Listing()) {
            const char* end = p;
            while (*end != 0 && *end != '\n' && *end != '\r')
                ++end;
            std::fprintf(listing, "   %4d  %d ;%.*s\n", line, braceDepth,
                         static_cast<int>(end - p), p);
        }
        lineStart = false;
    }
    // The pointer stays on the zero, so reading again at the end gives -1 again.
    if (*p == 0) {
        ch = -1;
        return ch;
    }
    // From here ch is the current character and *p the one after it, which is how the lexer looks
    // ahead by two characters. The cast keeps bytes above 127 positive and so apart from -1.
    int c = static_cast<unsigned char>(*p++);
    if (c == '\r') {
        if (*p == '\n')
            ++p;
        c = '\n';
    }
    if (c == '\n') {
        // The line number moves on as soon as the break is read, so while ch is '\n' the position
        // already belongs to the next line, at column 0.
        ++line;
        column = 0;
        lineStart = true;
    } else {
        ++column;
    }
    if (c == '{')
        ++braceDepth;
    else if (c == '}')
        --braceDepth;
    ch = c;
    return ch;
}

int TZCompiler::Impl::NextToken()
{
    ++tokensSinceError;
    if (rawMode != 0) {
        // The mode holds for one token. It is cleared first because the ReadToken() call below may
        // set it again.
        const int mode = rawMode;
        rawMode = 0;
        if (mode == 2 || mode == 3) {
            // The closing character of a host variable comes first; the piece follows it.
            const int wanted = mode == 2 ? static_cast<int>(TRBrace) : ')';
            // In "{x} where" the closing brace is checked here and the raw piece starts right
            // after it. The ')' has no token constant of its own; ReadToken() returns the
            // character.
            if (ReadToken() != wanted)
                Error(mode == 2 ? 28 : 16);
        }
        token = ReadRawSql();
        return token;
    }
    token = ReadToken();
    return token;
}

int TZCompiler::Impl::SkipBlanksAndComments()
{
    for (;;) {
        // isspace() is defined for values of an unsigned char, which NextChar() supplies; -1 is
        // tested first.
        while (ch != -1 && std::isspace(ch))
            NextChar();
        if (ch == '/') {
            // The opener is recognised by looking ahead, so a single slash stays in ch and is read
            // as division.
            if (*p == '/' || *p == '*') {
                NextChar();
                if (!SkipComment(ch))
                    return ch;
                continue;
            }
        }
        return ch;
    }
}

// At the second character of a comment opener; true when a comment was skipped.
bool TZCompiler::Impl::SkipComment(int second)
{
    if (second == '/') {
        std::string body;
        NextChar();
        // The line break is left in ch for the caller, who skips it as a blank.
        while (ch != -1 && ch != '\n') {
            body += static_cast<char>(ch);
            NextChar();
        }
        ReadOptionComment(body);
        return true;
    }
    int depth = 1;
    NextChar();
    while (depth > 0) {
        if (ch == -1) {
            // The position is moved to the end of the source, where the comment was found to be
            // open, instead of staying at an earlier token.
            tokenLine = line;
            tokenColumn = column;
            Error(44);
            return true;
        }
        if (ch == '*' && *p == '/') {
            NextChar();
            NextChar();
            --depth;
        } else if (ch == '/' && *p == '*') {
            NextChar();
            NextChar();
            ++depth;
        } else {
            NextChar();
        }
    }
    return true;
}

void TZCompiler::Impl::ReadOptionComment(const std::string& body)
{
    if (body.size() < 3 || body[0] != '@')
        return;
    const char letter = body[1];
    const char sign = body[2];
    // "//@B+" and "//@B+ text" switch the option on, while "//@B+x" is an ordinary comment.
    if ((sign != '+' && sign != '-')
        || (body.size() > 3 && !std::isspace(static_cast<unsigned char>(body[3]))))
        return;
    if (letter == 'B')
        optionBind = sign == '+';
    else if (letter == 'D')
        optionDeclare = sign == '+';
}

int TZCompiler::Impl::ReadToken()
{
    SkipBlanksAndComments();
    // Taken after the blanks are skipped and before the token is read, so errors point at its
    // first character.
    tokenLine = line;
    tokenColumn = column;
    const int c = ch;
    if (c == -1)
        return TEnd;
    if (IsLetter(c)) {
        ReadWord(c);
        return ClassifyWord();
    }
    if (c >= '0' && c <= '9') {
        ReadNumber(c);
        return TNumber;
    }
    if (c == '"') {
        ReadString();
        return TString;
    }
    if (c == '#') {
        NextChar();
        if (!IsLetter(ch)) {
            Error(59);
            return '#';
        }
        ReadWord(ch);
        const int word = ClassifyWord();
        // The word has to come back from ClassifyWord() as a plain identifier, so a keyword,
        // built-in or constant spelled "sql" would take its place. The statement ends at '}',
        // which lets semicolons stand inside it.
        if (word == TIdent && text::EqualNoCase(text, "sql")) {
            tokenRow = 0;
            sqlTerminator = '}';
            return TSqlWord;
        }
        Error(59);
        return word;
    }
    // ch is now the character after c, which is what pair() examines: "<=" is read as one token,
    // and "<" followed by another character leaves that character for the next token.
    NextChar();
    auto pair = [&](int second, int paired, int single) {
        if (ch == second) {
            NextChar();
            return paired;
        }
        return single;
    };
    switch (c) {
    case '&': return pair('&', TAnd, '&');
    case '|': return pair('|', TOr, '|');
    case '!': return pair('=', TNe, TNot);
    case '>': return pair('=', TGe, '>');
    case '<': return pair('=', TLe, '<');
    case '=': return pair('=', TEq, '=');
    case '(': return TLParen;
    case '+': return TPlus;
    case '-': return TMinus;
    case ';': return TSemicolon;
    case '{': return TLBrace;
    case '}': return TRBrace;
    default: return c;
    }
}

void TZCompiler::Impl::ReadWord(int c)
{
    text.clear();
    while (IsLetter(c) || (c >= '0' && c <= '9')) {
        // Characters past 31 are read and dropped, so two names that differ only after that are
        // the same name. The symbol table compares over the same length.
        if (text.size() < 31)
            text += static_cast<char>(c);
        c = NextChar();
    }
}

int TZCompiler::Impl::ClassifyWord()
{
    // The order of the tests sets the priority: keyword, first built-in table, second one, SQL
    // word, external constant, identifier. A constant named like a built-in is therefore not
    // reached.
    for (const Keyword& k : Keywords)
        if (text == k.english || (k.russian != nullptr && text == k.russian))
            return k.token;
    int row = zbuiltin::FindRow(zbuiltin::Table1(), zbuiltin::Table1Size(), text.c_str());
    if (row >= 0) {
        tokenRow = row;
        return TBuiltin1;
    }
    row = zbuiltin::FindRow(zbuiltin::Table2(), zbuiltin::Table2Size(), text.c_str());
    if (row >= 0) {
        tokenRow = row;
        return TBuiltin2;
    }
    for (int i = 1; i < static_cast<int>(std::size(SqlWords)); ++i)
        if (text::EqualNoCase(text, SqlWords[i].word)) {
            tokenRow = i;
            sqlTerminator = ';';
            // The next NextToken() call then returns the statement's text instead of a token.
            if (SqlWords[i].kind == 4)
                rawMode = 1;
            return TSqlWord;
        }
    std::int32_t value = 0;
    int type = 0;
    if (constants.find(text.c_str(), value, type)) {
        tokenValue = value;
        return TNumber;
    }
    return TIdent;
}

void TZCompiler::Impl::ReadNumber(int c)
{
    double value = 0;
    while (c >= '0' && c <= '9') {
        // For "12.5" the value goes 1, 12, then 12 + 5 * 0.1 = 12.5. A dot after the digits is
        // consumed even when no digit follows, and there is no exponent form.
        value = value * 10 + (c - '0');
        c = NextChar();
    }
    if (c == '.') {
        c = NextChar();
        double scale = 1;
        while (c >= '0' && c <= '9') {
            scale /= 10;
            value += (c - '0') * scale;
            c = NextChar();
        }
    }
    tokenValue = value;
}

void TZCompiler::Impl::ReadString()
{
    text.clear();
    bool overflow = false;
    for (;;) {
        // ch holds an opening quote each time the loop starts, so for a joined literal this passes
        // the quote of the next piece.
        NextChar();   // past the opening quote
        for (;;) {
            if (ch == -1) {
                Error(45);
                return;
            }
            if (ch == '"') {
                NextChar();
                break;
            }
            int c = ch;
            if (c == '\\') {
                NextChar();
                switch (ch) {
                case '"': c = '"'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case '\\': c = '\\'; break;
                case -1: Error(45); return;
                default:
                    // An unknown escape keeps its backslash: \q gives the two characters \q.
                    if (text.size() < MaxText - 1)
                        text += '\\';
                    c = ch;
                    break;
                }
            }
            // After the limit is reached the rest is still read up to the closing quote, so the
            // following tokens are found correctly. The flag outlives joined pieces, which gives
            // one error for the whole string.
            if (text.size() < MaxText - 1) {
                text += static_cast<char>(c);
            } else if (!overflow) {
                overflow = true;
                Error(37);
            }
            NextChar();
        }
        // Adjacent literals join; a slash that opens no comment is dropped.
        SkipBlanksAndComments();
        if (ch == '/') {
            Error(55);
            NextChar();
            return;
        }
        if (ch != '"')
            return;
    }
}

// Mode 1 reads raw text at once, 2 first expects a '}' and 3 first expects a ')'. It takes effect
// at the next NextToken() call.
void TZCompiler::Impl::SetRawSqlMode(int mode)
{
    rawMode = mode;
}

// Collects SQL up to the terminator or a ':' and leaves that character in ch for the parser. In
// "where id = :x;" the first piece is "where id = ". After the host variable the parser asks for
// the next piece by setting the mode again.
int TZCompiler::Impl::ReadRawSql()
{
    text.clear();
    tokenLine = line;
    tokenColumn = column;
    auto add = [&](int c) {
        if (text.size() < MaxText)
            text += static_cast<char>(c);
    };
    for (;;) {
        // add() drops characters past the limit without a report, so an overflow inside a comment
        // or a literal is noticed here, once it has been read through.
        if (text.size() >= MaxText) {
            Error(37);
            return TRawSql;
        }
        if (ch == -1) {
            Error(45);
            return TRawSql;
        }
        if (ch == sqlTerminator || ch == ':')
            return TRawSql;
        // Comments with // belong to this language, not to SQL, so they are removed.
        if (ch == '/' && *p == '/') {
            while (ch != -1 && ch != '\n')
                NextChar();
            if (ch == '\n')
                NextChar();
            continue;
        }
        // SQL comments are copied whole. Reading them here keeps a ';', ':' or quote inside them
        // from ending the piece or opening a literal.
        if (ch == '/' && *p == '*') {
            add('/');
            NextChar();
            add('*');
            NextChar();
            while (ch != -1 && !(ch == '*' && *p == '/')) {
                add(ch);
                NextChar();
            }
            if (ch != -1) {
                add('*');
                NextChar();
                add('/');
                NextChar();
            }
            continue;
        }
        if (ch == '-' && *p == '-') {
            while (ch != -1 && ch != '\n') {
                add(ch);
                NextChar();
            }
            if (ch == '\n') {
                add('\n');
                NextChar();
            }
            continue;
        }
        if (ch == '\'' || ch == '"') {
            const int quote = ch;
            add(ch);
            NextChar();
            for (;;) {
                if (ch == -1) {
                    Error(45);
                    return TRawSql;
                }
                add(ch);
                if (ch == quote) {
                    NextChar();
                    // A doubled quote is part of the literal: 'it''s' is copied as it stands, and
                    // the colon or terminator is looked for again after the last quote.
                    if (ch == quote) {
                        add(ch);
                        NextChar();
                        continue;
                    }
                    break;
                }
                NextChar();
            }
            continue;
        }
        add(ch);
        NextChar();
    }
}

// Code emitters. Each checks the whole instruction against the limit before writing.
void TZCompiler::Impl::Need(std::size_t bytes)
{
    // The program may fill the limit exactly; one byte more is fatal.
    if (static_cast<std::size_t>(length) + bytes > static_cast<std::size_t>(codeLimit))
        FatalError(99);
}

void TZCompiler::Impl::Byte(int value)
{
    Need(1);
    codeBuffer[static_cast<std::size_t>(length++)] = static_cast<std::uint8_t>(value);
}

void TZCompiler::Impl::Word16(int value)
{
    Need(2);
    zcode::WriteInt16(codeBuffer.data() + length, value);
    length += 2;
}

void TZCompiler::Impl::Word32(std::int32_t value)
{
    Need(4);
    zcode::WriteInt32(codeBuffer.data() + length, value);
    length += 4;
}

void TZCompiler::Impl::Op(ZOp op)
{
    Need(1);
    // Remembered so that LastOp() can tell what was emitted last. The listing is made right after
    // the opcode byte, so operands added later by the caller do not appear in it.
    lastInstruction = length;
    Byte(static_cast<int>(op));
    ListInstruction(lastInstruction);
}

// The 2-byte form when the operand fits it, else the 4-byte form.
void TZCompiler::Impl::OpSized(ZOp small, ZOp large, std::int32_t value, bool small16)
{
    // Five bytes are asked for in both forms, although the small one takes three, so the test does
    // not depend on the choice.
    Need(5);
    lastInstruction = length;
    if (small16) {
        Byte(static_cast<int>(small));
        Word16(value);
    } else {
        Byte(static_cast<int>(large));
        Word32(value);
    }
    ListInstruction(lastInstruction);
}

void TZCompiler::Impl::OpInt(ZOp small, ZOp large, std::int32_t value)
{
    // The bounds lie a little inside the 16-bit range of -32768 to 32767. So 32700 takes the small
    // form and 32701 the large one.
    OpSized(small, large, value, value >= -32700 && value <= 32700);
}

void TZCompiler::Impl::Op4(ZOp op, std::int32_t value, const char* callee)
{
    Need(5);
    lastInstruction = length;
    Byte(static_cast<int>(op));
    Word32(value);
    ListInstruction(lastInstruction, callee);
}

void TZCompiler::Impl::PushConst(std::int32_t value)
{
    OpInt(ZOp::PUSHA, ZOp::PUSHA4, value);
}

void TZCompiler::Impl::PushGlobalAddress(std::int32_t address)
{
    Need(5);
    lastInstruction = length;
    // Global addresses are listed for relocation and use the 4-byte form even when small, so that
    // the operand has room for the final address. The entry is the opcode's offset, and the
    // address starts one byte after it.
    relocations.push_back(length);
    Byte(static_cast<int>(ZOp::PUSHA4));
    Word32(address);
    ListInstruction(lastInstruction);
}

// The operand of an open jump holds the site of the previous one until the target is known. Two
// jumps at 40 and 60 to the same place give 60 -> 40 -> 0. Since 0 ends the chain, an open jump
// cannot stand at offset 0. The opcode must be one with a 4-byte operand.
std::int32_t TZCompiler::Impl::JumpForward(ZOp op, std::int32_t chain, const char* callee)
{
    Need(5);
    lastInstruction = length;
    const std::int32_t site = length;
    Byte(static_cast<int>(op));
    Word32(chain);
    ListInstruction(site, callee);
    return site;
}

void TZCompiler::Impl::JumpBack(ZOp small, ZOp large, std::int32_t target)
{
    // The target is already known and is an offset in the code, so no chain is needed and the
    // short form can be chosen at once.
    OpSized(small, large, target, target < 32000);
}

// Writes the target into every 4-byte operand of a chain of open jumps.
void TZCompiler::Impl::Resolve(std::int32_t chain, std::int32_t target)
{
    std::int32_t site = chain;
    // The link is read before it is overwritten. Resolve(60, 90) writes 90 at 61, follows the old
    // link to 40, writes 90 at 41 and stops at 0. The guard ends the loop if the links should form
    // a ring.
    for (int guard = 0; site > 0 && guard < 1000000; ++guard) {
        std::uint8_t* operand = codeBuffer.data() + site + 1;
        const std::int32_t next = zcode::ReadInt32(operand);
        if (Listing())
            std::fprintf(listing, "      replace %5d:%6d  --> %6d\n", site + 1, next, target);
        zcode::WriteInt32(operand, target);
        site = next;
    }
}

void TZCompiler::Impl::ResolveHere(std::int32_t chain)
{
    if (chain != 0 && Listing())
        std::fprintf(listing, "%5d  lab%d:\n", Here(), Here());
    // Here is the offset of the next instruction to be emitted, so this has to be called before
    // the code at the target is written. An empty chain changes no code.
    Resolve(chain, Here());
}

std::int32_t TZCompiler::Impl::JoinChains(std::int32_t a, std::int32_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    // Walks to the last link of a and hangs b there: with 60 -> 40 -> 0 and b = 25, the operand of
    // 40 becomes 25. The two chains must have no site in common, or the links would form a ring.
    std::int32_t site = a;
    for (;;) {
        const std::int32_t next = zcode::ReadInt32(codeBuffer.data() + site + 1);
        if (next == 0)
            break;
        site = next;
    }
    zcode::WriteInt32(codeBuffer.data() + site + 1, b);
    return a;
}

void TZCompiler::Impl::Literal(double value)
{
    // Whole numbers of the 32-bit range go as integer operands; -0 keeps its sign as a double.
    const bool whole = std::trunc(value) == value && !(value == 0 && std::signbit(value));
    // 5 becomes a PUSHA, 40000 a PUSHA4, and 2.5 or 3000000000 a LITD. The range is tested before
    // the casts because converting a double that does not fit is undefined. An infinity passes the
    // test for a whole number but fails the range, and NaN fails the first.
    if (whole && value >= -2147483648.0 && value <= 2147483647.0) {
        if (value >= -32700 && value <= 32700)
            PushConst(static_cast<std::int32_t>(value));
        else
            Op4(ZOp::PUSHA4, static_cast<std::int32_t>(value));
        return;
    }
    Need(9);
    lastInstruction = length;
    Byte(static_cast<int>(ZOp::LITD));
    Need(8);
    zcode::WriteDouble(codeBuffer.data() + length, value);
    length += 8;
    ListInstruction(lastInstruction);
}

void TZCompiler::Impl::Alit(const std::vector<std::uint8_t>& cells, std::int32_t address,
                            bool global)
{
    // The cells are 8 bytes wide, so the size of the vector should be a multiple of 8.
    const std::int32_t count = static_cast<std::int32_t>(cells.size() / 8);
    Need(9 + cells.size());
    lastInstruction = length;
    // The entry is placed so that the address again starts one byte after it. For an instruction
    // at 200 the count fills 201 to 204, the entry is 204 and the address starts at 205.
    if (global)
        relocations.push_back(length + 4);
    Byte(static_cast<int>(global ? ZOp::ALITG : ZOp::ALIT4));
    Word32(count);
    Word32(address);
    // data() of an empty vector may be null, which memcpy does not accept even for zero bytes.
    if (!cells.empty())
        std::memcpy(codeBuffer.data() + length, cells.data(), cells.size());
    length += static_cast<std::int32_t>(cells.size());
    ListInstruction(lastInstruction);
}

ZOp TZCompiler::Impl::LastOp() const
{
    // Before the first instruction there is no opcode to report, and ERROR stands for that.
    if (lastInstruction < 0)
        return ZOp::ERROR;
    return static_cast<ZOp>(codeBuffer[static_cast<std::size_t>(lastInstruction)]);
}

// Symbols, scopes, types.
int TZCompiler::Impl::NewSymbol(const char* name, int kind, int type, bool link)
{
    if (static_cast<int>(symbols.size()) >= MaxSymbols + 1)
        FatalError(98);
    Symbol s;
    std::strncpy(s.name, name, 31);
    s.kind = kind;
    s.type = type;
    s.level = local ? 1 : 0;
    s.line = tokenLine;
    symbols.push_back(s);
    const int index = static_cast<int>(symbols.size()) - 1;
    if (link && kind != KScope && !scopes.empty()) {
        // The tail saves walking the chain. While it is 0 the scope is empty, and the new symbol
        // becomes the head stored in the scope's marker.
        int& tail = scopeTails.back();
        if (tail == 0)
            SymbolAt(scopes.back()).chain = index;
        else
            SymbolAt(tail).next = index;
        tail = index;
    }
    if (listingLevel == 3)
        ListSymbols();
    return index;
}

void TZCompiler::Impl::OpenScope()
{
    const int outer = scopes.empty() ? 0 : scopes.back();
    // A place is made for the scope first, and the marker's index is filled in once NewSymbol()
    // has returned it.
    scopes.push_back(0);
    scopeTails.push_back(0);
    // The marker itself is not linked into its outer scope.
    const int marker = NewSymbol("*scope", KScope, 0);
    SymbolAt(marker).first = outer;
    scopes.back() = marker;
}

void TZCompiler::Impl::CloseScope()
{
    if (scopes.empty())
        return;
    const int marker = scopes.back();
    for (int i = SymbolAt(marker).chain; i != 0; i = SymbolAt(i).next) {
        const Symbol& s = SymbolAt(i);
        // Fields, type names, modules, freed symbols, exported names and symbols of other modules
        // get no warning. Neither do names that begin with '?', '*' or '~'.
        if ((s.usage == 0 || s.usage == 2) && s.kind != KField && s.kind != KTypeName
            && s.kind != KScope && s.kind != KModule && s.module == 0 && s.name[0] != '?'
            && s.name[0] != '*' && s.name[0] != '~' && s.exported == 0 && s.kind != KFree)
            Warning(200, s.line, s.name);
    }
    if (listingLevel == 2)
        ListSymbols();
    scopes.pop_back();
    scopeTails.pop_back();
    // Inside a function, the symbols from the marker on are removed, including those not linked to
    // the scope, and their indices are used again. An index taken inside the scope must not be
    // kept after this. The warnings and the listing come before it because they still read these
    // rows.
    if (local && !scopes.empty() && static_cast<std::size_t>(marker) < symbols.size())
        symbols.resize(static_cast<std::size_t>(marker));
}

// Used to see whether a name is already taken in the innermost scope. The result for absent is -1,
// since 0 is the end of a chain.
int TZCompiler::Impl::FindInScope(const char* name)
{
    if (scopes.empty())
        return -1;
    for (int i = SymbolAt(scopes.back()).chain; i != 0; i = SymbolAt(i).next)
        if (std::strncmp(SymbolAt(i).name, name, 31) == 0 && SymbolAt(i).kind != KFree)
            return i;
    // Parameters are declared in the function's own scope.
    if (function != 0 && scopes.size() >= 2 && scopes.back() == scopes[1])
        for (int i = SymbolAt(function).first; i != 0; i = SymbolAt(i).next)
            if (std::strncmp(SymbolAt(i).name, name, 31) == 0)
                return i;
    return -1;
}

int TZCompiler::Impl::Lookup(const char* name)
{
    for (std::size_t level = scopes.size(); level-- > 0;) {
        for (int i = SymbolAt(scopes[level]).chain; i != 0; i = SymbolAt(i).next) {
            const Symbol& s = SymbolAt(i);
            if (s.kind != KFree && std::strncmp(s.name, name, 31) == 0)
                return i;
        }
        // Parameters are tried after the locals of the function's outermost block and before the
        // globals at level 0, so a parameter hides a global of the same name.
        if (level == 1 && function != 0)
            for (int i = SymbolAt(function).first; i != 0; i = SymbolAt(i).next)
                if (std::strncmp(SymbolAt(i).name, name, 31) == 0)
                    return i;
    }
    return -1;
}

int TZCompiler::Impl::FindMember(int structType, const char* name, bool visibleOnly)
{
    // For a structure, element is the type it extends, so its own members are found before
    // inherited ones and type 0 ends the search.
    for (int t = structType; t != 0; t = TypeAt(t).element) {
        for (int i = TypeAt(t).firstMember; i != 0; i = SymbolAt(i).next) {
            const Symbol& s = SymbolAt(i);
            if (std::strncmp(s.name, name, 31) == 0) {
                // A hidden member ends the search with -1. A visible member of the same name
                // further up the chain is not offered in its place.
                if (visibleOnly && s.module != 0 && s.exported == 0)
                    return -1;
                return i;
            }
        }
    }
    return -1;
}

int TZCompiler::Impl::NewType(int form, std::int32_t size)
{
    if (static_cast<int>(types.size()) >= MaxTypes)
        FatalError(97);
    Type t;
    t.form = form;
    t.size = size;
    types.push_back(t);
    return static_cast<int>(types.size()) - 1;
}

int TZCompiler::Impl::ArrayType(int element, std::int32_t count)
{
    // An equal array type is reused, so two types with the same element and count have the same
    // index and can be compared by it.
    for (std::size_t i = 1; i < types.size(); ++i)
        if (types[i].form == FArray && types[i].element == element && types[i].count == count)
            return static_cast<int>(i);
    // Sizes are in cells of 8 bytes. A string of 8 characters takes (8-1)/8+1 = 1 cell and one of
    // 9 takes 2. For other arrays the product is formed in 64 bits and cut to 0x7FFFFFFF, so a
    // huge array does not wrap to a small or negative size.
    const std::int64_t size = element == FStringBase
                                  ? (static_cast<std::int64_t>(count) - 1) / 8 + 1
                                  : static_cast<std::int64_t>(TypeAt(element).size) * count;
    const int type
        = NewType(FArray, static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF)));
    TypeAt(type).element = element;
    TypeAt(type).count = count;
    return type;
}

int TZCompiler::Impl::StringType(std::int32_t length)
{
    return ArrayType(FStringBase, length);
}

bool TZCompiler::Impl::IsString(int type) const
{
    const Type& t = TypeAt(type);
    return t.form == FArray && t.element == FStringBase;
}

bool TZCompiler::Impl::IsNumberArray(int type) const
{
    const Type& t = TypeAt(type);
    // An array of arrays counts as long as numbers lie at the bottom. The recursion ends at the
    // first type that is not an array.
    return t.form == FArray && (t.element == FNumber || IsNumberArray(t.element));
}

bool TZCompiler::Impl::IsStringArray(int type) const
{
    const Type& t = TypeAt(type);
    // A single string is itself an array, of characters, so it is excluded here; an array of
    // strings at some depth is meant.
    return t.form == FArray && t.element != FStringBase
           && (IsString(t.element) || IsStringArray(t.element));
}

bool TZCompiler::Impl::Extends(int type, int base) const
{
    // A type extends itself. A base of 0 gives false, because the walk stops before comparing it.
    for (int t = type; t != 0; t = TypeAt(t).element)
        if (t == base)
            return true;
    return false;
}

std::int32_t TZCompiler::Impl::AllocateLocal(std::int32_t cells)
{
    const std::int32_t at = frameSize;
    frameSize += cells;
    // frameMax keeps the highest level reached, so it stays valid when frameSize is lowered and
    // cells are used again.
    frameMax = std::max(frameMax, frameSize);
    return at;
}

std::int32_t TZCompiler::Impl::AllocateGlobal(std::int32_t cells)
{
    // The result is the first of the new cells, counted from 0. With 10 cells in use, a request
    // for 3 returns 10 and leaves 13 in use.
    const std::int32_t at = globalCells;
    globalCells += cells;
    return at;
}
