// The library's own environment: diagnostics to the host's slots or the standard error, the
// code of other programs through the host's compiled-code slot.
#include <tallyman/ZEnvironment.h>

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <text/Cp1251.h>
#include <text/Format.h>

#include <memory>

namespace {

// Not owned. Null means that Current falls back to the environment in Own, which is built on first
// use.
ZEnvironment* g_current = nullptr;

ZEnvironment& Own()
{
    static ZEnvironment environment;
    return environment;
}

// Built-in external constants of every compiler: the field numbers of a pay record and
// the database kinds.
struct BuiltinConstant
{
    const char* name;
    int value;
};
// Numbers are unique only within a group: _i_Ид_ВО and Z_Oracle are both 1, so a value alone does
// not identify a name. The field numbers do not run in row order, so keep each one with its name.
constexpr BuiltinConstant BuiltinConstants[] = {
    {"_i_Ид_ВО", 1}, {"_i_ИдГлавн", 2}, {"_i_Справочник", 3}, {"_i_СправочникГл", 4},
    {"_i_Код_ВО", 5}, {"_i_Тип_ВО", 58}, {"_i_Год_ВО", 6}, {"_i_Месяц_ВО", 7},
    {"_i_Дни_ВО", 8}, {"_i_Часы_ВО", 9}, {"_i_Процент_ВО", 10}, {"_i_Сумма_ВО", 11},
    {"_i_ИсхСумма_ВО", 12}, {"_i_Льгота_ВО", 13}, {"_i_k1_ВО", 14}, {"_i_k2_ВО", 15},
    {"_i_Nтабеля_ВО", 16}, {"_i_Катег_ВО", 17}, {"_i_Катег2_ВО", 18}, {"_i_Статус_ВО", 19},
    {"_i_Тема_ВО", 20}, {"_i_СчетЗатрат_ВО", 21}, {"_i_Подразделение_ВО", 22},
    {"_i_День_С", 23}, {"_i_День_По", 26}, {"_i_Месяц_С", 24}, {"_i_Месяц_По", 27},
    {"_i_Год_С", 25}, {"_i_Год_По", 28}, {"_i_ЗависитОтВремени", 29}, {"_i_Обработан", 30},
    {"_i_МесяцПерерасчета", 31}, {"_i_ДатыПерерасчета", 60}, {"_i_Сгенерирован", 32},
    {"_i_Заказ_ВО", 33}, {"_i_ВидДеятельности_ВО", 34}, {"_i_РежимРаботы_ВО", 35},
    {"_i_ВО_Ном", 36}, {"_i_ИдТабель", 37}, {"_i_ДопПоле1_ВО", 38}, {"_i_ДопПоле2_ВО", 39},
    {"_i_ДопПоле3_ВО", 40}, {"_i_ДопПоле4_ВО", 41}, {"_i_ДопПоле5_ВО", 42},
    {"_i_ДопПоле6_ВО", 45}, {"_i_ДопПоле7_ВО", 46}, {"_i_ДопПоле8_ВО", 47},
    {"_i_ДопПоле9_ВО", 48}, {"_i_ДопПоле10_ВО", 49}, {"_i_ДопПоле11_ВО", 50},
    {"_i_ДопПоле12_ВО", 51}, {"_i_ДопПоле13_ВО", 52}, {"_i_ДопПоле14_ВО", 53},
    {"_i_ДопПоле15_ВО", 54}, {"_i_СистемаОплаты_ВО", 43}, {"_i_ИстФинанс_ВО", 55},
    {"_i_n1_ВО", 56}, {"_i_n2_ВО", 57}, {"_i_Перемещение_ВО", 59},
    {"_i_Подразделение2_ВО", 61}, {"_i_ОсновнойВО_ВО", 44}, {"Z_Oracle", 1},
    {"Z_MsSQL", 2}, {"Z_Postgres", 4},
};

}

ZEnvironment::ZEnvironment() = default;

ZEnvironment::~ZEnvironment()
{
    CloseTrace();
    // Without this, Current would return a reference to a destroyed object. An environment that is
    // not the current one leaves the pointer alone.
    if (g_current == this)
        g_current = nullptr;
}

ZEnvironment& ZEnvironment::Current()
{
    return g_current != nullptr ? *g_current : Own();
}

// The environment must outlive its use as the current one, or be destroyed through its destructor,
// which resets the pointer. Null switches back to the built-in environment.
void ZEnvironment::SetCurrent(ZEnvironment* environment)
{
    g_current = environment;
}

// A non-zero boxType marks a question. The answer depends on the debug bits: with 0x20 set and no
// force, the text goes to the debug output and a question returns 6 instead of the 7 that stands
// for no below. A plain message returns 1 either way.
int ZEnvironment::Information(bool force, int boxType, const std::string& text)
{
    if (!force && (z_debug & 0x20) != 0) {
        DebugWrite(true, text);
        return boxType != 0 ? 6 : 1;
    }
    // Without a window layer the box becomes an error line of the host's trace, or of the
    // standard error; a question is answered no.
    if (m_host.trace != nullptr)
        m_host.trace(text.c_str(), 1);
    else
        std::fprintf(stderr, "Z информация: %s\n", text::Cp1251ToUtf8(text).c_str());
    return boxType != 0 ? 7 : 1;
}

void ZEnvironment::DebugWrite(bool flagged, const std::string& text)
{
    if (z_debug == 0)
        return;
    // In these four modes only flagged lines pass. With z_debug at 0x20, Trace output is dropped
    // while the text from Information still appears; at 0x22 both are written.
    if (!flagged && (z_debug == 0x30 || z_debug == 0x31 || z_debug == 0x20 || z_debug == 0x21))
        return;
    // The host's slot gets the bytes as they are; only the standard error path converts from
    // Cp1251 to UTF-8.
    if (m_host.debugLine != nullptr)
        m_host.debugLine(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text::Cp1251ToUtf8(text).c_str());
}

void ZEnvironment::Trace(const std::string& text)
{
    if (z_debug != 0)
        DebugWrite(false, text);
}

bool ZEnvironment::ImportCompiled(const std::string& module, ZCompiledCode& code)
{
    // Cleared before the slot is tested, so a host without the slot leaves the caller with an
    // empty block and not the code of an earlier call.
    code.clear();
    if (m_host.loadCompiledCode == nullptr)
        return false;
    std::string project;
    // Success takes both a zero result from the slot and a non-empty block. The project text is
    // required by the slot's signature and is not used afterwards.
    return m_host.loadCompiledCode(module.c_str(), code, &project) == 0 && !code.empty();
}

// A script that cannot be loaded is reported and yields 0, which a script may also return as its
// result, so the caller cannot tell the two apart by value.
double ZEnvironment::RunCompiled(const std::string& scriptName,
                                 const std::vector<std::string>& arguments, Z2VM* parent)
{
    ZCompiledCode code;
    if (!ImportCompiled(scriptName, code)) {
        Information(false, 0, text::Format("z: отсутствует скрипт %s", scriptName.c_str()));
        return 0;
    }
    // The machine is given a pointer into code. Because code is declared first, it is destroyed
    // after the machine. Parameters are set before run.
    Z2VM machine(scriptName.c_str(), code.data(), static_cast<std::int32_t>(code.size()),
                 parent, this);
    machine.setParams(arguments);
    return machine.run();
}

double ZEnvironment::RunSource(const std::string& scriptName,
                               const std::vector<std::string>&, Z2VM*)
{
    Information(false, 0, text::Format("z: отсутствует скрипт %s", scriptName.c_str()));
    return 0;
}

// Compiles and runs a text in one go, under a null machine name. If compile returns anything but
// 0, the errors are joined one per line into a single message and the result is 0.
double ZEnvironment::RunSourceText(const std::string& source,
                                   const std::vector<std::string>& arguments, Z2VM* parent)
{
    auto compiler = std::make_unique<TZCompiler>(nullptr, source.c_str(), 200000, this);
    if (compiler->compile(nullptr, nullptr, 40000) != 0) {
        std::string message;
        for (const std::string& error : compiler->errors())
            message += error + "\n";
        Information(false, 0, message);
        return 0;
    }
    // The code is taken into a local before the compiler is released, so the compiler's memory is
    // not held while the script runs.
    const ZCompiledCode code = compiler->code();
    compiler.reset();
    Z2VM machine(nullptr, code.data(), static_cast<std::int32_t>(code.size()), parent, this);
    machine.setParams(arguments);
    return machine.run();
}

// Compiles and stores nothing: it reports the text it was given and returns 1 in every case.
double ZEnvironment::CompileToStore(const std::string& source, const std::string&, int)
{
    Information(false, 0, text::Format("z: отсутствует скрипт %s", source.c_str()));
    return 1;
}

// The table is not cleared first; the constants are added in array order, all with the same third
// argument.
void ZEnvironment::LoadExternalConstants(TZExtConstTable& table)
{
    for (const BuiltinConstant& constant : BuiltinConstants)
        table.add(constant.name, constant.value, 10);
}

// The same number as Z_MsSQL in BuiltinConstants.
int ZEnvironment::ServerKind()
{
    return 2;
}

bool ZEnvironment::HasBoundCursors()
{
    return false;
}

void ZEnvironment::MachineCreated(Z2VM&)
{
}

void ZEnvironment::MachineDestroyed(Z2VM&)
{
}

// Plain concatenation without a directory: "calc" gives "calc.dbg", which opens relative to the
// working directory.
std::string ZEnvironment::TraceFilePath(const std::string& machineName)
{
    return machineName + ".dbg";
}

// May be called repeatedly, since the pointer is nulled after closing; the destructor relies on
// this when the trace was closed earlier.
void ZEnvironment::CloseTrace()
{
    if (m_traceFile != nullptr)
        std::fclose(m_traceFile);
    m_traceFile = nullptr;
}

// Writes to the trace file only, unlike Trace, which goes to the debug output. No line end is
// added, so the text must bring its own.
void ZEnvironment::WriteTrace(const char* text)
{
    if (m_traceFile == nullptr)
        return;
    std::fputs(text, m_traceFile);
    // Flushing after each write keeps the last lines in the file even if the process then dies
    // abnormally.
    std::fflush(m_traceFile);
}
