// The test host of the Z library.
#include "ZTestHost.h"

#include "Sessions.h"
#include "TQuery.h"
#include "../payroll/Payroll.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/ZBuiltinTable.h>
#include <tallyman/Z2VM.h>

#include <text/Format.h>

#include <cstring>

// Serves as the environment of the Z compiler and machine, with modules, sources, shown text and
// SQL statements kept in memory where tests can read them. Run takes source through TZCompiler to
// a code image and then to a Z2VM, while RunImage starts from a raw image; both pass the host
// itself, whose overrides collect what the program does. The constructor makes the host the
// current one, and s_active lets the static SQL callback find it.
ZTestHost* ZTestHost::s_active = nullptr;

ZTestHost::ZTestHost()
{
    s_active = this;
    m_host.runSql = &ZTestHost::RunSql;
    ZEnvironment::SetCurrent(this);
}

ZTestHost::~ZTestHost()
{
    // A host created later may have taken over s_active, and destroying this one must not clear it
    // then.
    if (s_active == this)
        s_active = nullptr;
    ZEnvironment::SetCurrent(nullptr);
}

// Records the statement without executing it and reports 0, even when no host is active.
int ZTestHost::RunSql(const char* text)
{
    if (s_active != nullptr)
        s_active->m_statements.emplace_back(text);
    return 0;
}

// A hostile program may report on every instruction of a long run: what it shows is kept up
// to a size that no test reaches.
namespace {
constexpr std::size_t MaxOutput = 1 << 20;
}

int ZTestHost::Information(bool, int boxType, const std::string& text)
{
    // The limit is tested before appending, so the last text kept may run past it. The line end
    // added to each text is why expected outputs hold "\n" between two puts.
    if (m_output.size() < MaxOutput)
        m_output += text + '\n';
    return boxType != 0 ? 6 : 1;
}

void ZTestHost::DebugWrite(bool, const std::string& text)
{
    if (m_output.size() < MaxOutput)
        m_output += "debug: " + text + "\n";
}

bool ZTestHost::ImportCompiled(const std::string& module, ZCompiledCode& code)
{
    const auto it = m_compiled.find(module);
    if (it == m_compiled.end())
        return false;
    code = it->second;
    return true;
}

double ZTestHost::RunCompiled(const std::string& scriptName,
                              const std::vector<std::string>& arguments, Z2VM* parent)
{
    ZCompiledCode code;
    if (!ImportCompiled(scriptName, code)) {
        Information(false, 0, "z: отсутствует скрипт " + scriptName);
        return 0;
    }
    Z2VM machine(scriptName.c_str(), code.data(), static_cast<std::int32_t>(code.size()),
                 parent, this);
    machine.setParams(arguments);
    return machine.run();
}

double ZTestHost::RunSource(const std::string& scriptName,
                            const std::vector<std::string>& arguments, Z2VM* parent)
{
    const auto it = m_sources.find(scriptName);
    if (it == m_sources.end()) {
        Information(false, 0, "z: отсутствует скрипт " + scriptName);
        return 0;
    }
    return RunSourceText(it->second, arguments, parent);
}

double ZTestHost::CompileToStore(const std::string& source, const std::string& target,
                                 int flags)
{
    // Recorded before the lookup, so a request for an unknown source is logged too; that one
    // returns 1, others the number of compile errors, 0 for success.
    m_compilations.push_back({source, target, flags});
    const auto it = m_sources.find(source);
    if (it == m_sources.end())
        return 1;
    return static_cast<double>(AddModule(target, it->second).size());
}

void ZTestHost::LoadExternalConstants(TZExtConstTable& table)
{
    ZEnvironment::LoadExternalConstants(table);
    // The external constants program returns 79, this 77 plus 2 from Z_MsSQL, which the base class
    // call supplies.
    table.add("ВНЕШНЯЯ", 77, 1);
}

void ZTestHost::MachineCreated(Z2VM&)
{
    m_machineEvents += "+" + std::to_string(m_machineDepth);
}

// The support query goes with the outermost machine, as it does in the library.
void ZTestHost::MachineDestroyed(Z2VM&)
{
    m_machineEvents += "-" + std::to_string(m_machineDepth);
    // The depth still counts the machine being destroyed, so the outermost one is seen at 1.
    if (m_machineDepth == 1)
        zsql::FreeSupportQuery();
}

std::string ZTestHost::TraceFilePath(const std::string& machineName)
{
    // Joined without a separator, so m_traceFolder has to end with its own.
    return m_traceFolder + machineName + ".dbg";
}

// Lists the code as "NAME operand; NAME operand". A bad header gives "?", and an instruction that
// can't be measured ends the list with "?", since a length of 0 would keep the loop in place.
std::string ZTestHost::CodeText(const ZCompiledCode& image)
{
    zcode::Header header;
    if (!zcode::ReadHeader(image.data(), image.size(), header))
        return "?";
    std::string text;
    std::size_t at = static_cast<std::size_t>(header.codeOffset);
    const std::size_t end = at + static_cast<std::size_t>(header.codeLength);
    while (at < end) {
        const std::uint8_t* p = image.data() + at;
        const std::size_t length = zcode::InstructionLength(p, end - at);
        if (length == 0)
            return text + "?";
        if (!text.empty())
            text += "; ";
        text += zcode::OpcodeName(p[0]);
        const int operand = zcode::OperandLength(p[0]);
        // Tested before the operand sizes because this byte is an index into the built-in table
        // and is shown as a name.
        if (p[0] == static_cast<std::uint8_t>(ZOp::BCAL))
            text.append(" ").append(zbuiltin::Table1()[p[1]].name);
        else if (p[0] == static_cast<std::uint8_t>(ZOp::LITD))
            text += text::Format(" %.12g", zcode::ReadDouble(p + 1));
        else if (operand == 1)
            text.append(" ").append(std::to_string(p[1]));
        else if (operand == 2)
            text.append(" ").append(std::to_string(zcode::ReadInt16(p + 1)));
        else if (operand == 4 || operand == 8)
            text.append(" ").append(std::to_string(zcode::ReadInt32(p + 1)));
        at += length;
    }
    return text;
}

ZCompiledCode ZTestHost::CodeImage(const std::vector<std::uint8_t>& code, int globalCells)
{
    // This module's record, then the ends of the three sections.
    const std::uint8_t sections[] = {'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 't', 0, 0, 0, 0};
    ZCompiledCode image(zcode::HeaderSize + sizeof sections + code.size(), 0);
    std::memcpy(image.data() + zcode::HeaderSize, sections, sizeof sections);
    // An empty vector may give a null data(), which memcpy must not receive even for zero bytes.
    if (!code.empty())
        std::memcpy(image.data() + zcode::HeaderSize + sizeof sections, code.data(), code.size());
    zcode::Header header;
    header.codeLength = static_cast<std::int32_t>(code.size());
    header.globalCells = globalCells;
    header.codeOffset = static_cast<std::int32_t>(zcode::HeaderSize + sizeof sections);
    // The import and type offsets address the last two bytes of sections, directly before the
    // code; a change to that array has to keep them there.
    header.importOffset = header.codeOffset - 2;
    header.typeOffset = header.codeOffset - 1;
    zcode::WriteHeader(image.data(), header);
    return image;
}

std::vector<std::string> ZTestHost::AddModule(const std::string& name, const std::string& source)
{
    TZCompiler compiler(name.c_str(), source.c_str(), 200000, this);
    // A failed compilation returns before the store is touched, so an older module of the same
    // name stays.
    if (compiler.compile(nullptr, nullptr, 40000) != 0)
        return compiler.errors();
    m_compiled[name] = compiler.code();
    return {};
}

ZTestHost::Result ZTestHost::Run(const std::string& source, const std::string& name)
{
    Result result;
    m_output.clear();
    TZCompiler compiler(name.c_str(), source.c_str(), 200000, this);
    compiler.compile(nullptr, nullptr, 40000);
    result.errors = compiler.errors();
    result.warnings = compiler.warnings();
    result.code = compiler.code();
    // Code with errors is not run, and value keeps its initial state. The machine ends with this
    // block, so text shown during its destruction still reaches result.output.
    if (compiler.errorCount() == 0) {
        Z2VM machine(name.c_str(), result.code.data(),
                     static_cast<std::int32_t>(result.code.size()), nullptr, this);
        result.value = machine.run();
    }
    result.output = m_output;
    return result;
}

ZTestHost::Outcome ZTestHost::RunImage(const std::uint8_t* code, std::size_t size, bool counted)
{
    // A report, file, console or cursor a run leaves open belongs to its session and changes
    // what the next run of the session does (an open report is not opened again), and so do
    // the payroll contexts a LoadCT or LoadPC left loaded (an UnLoadCT then succeeds): each
    // run starts as a new session does, or the second of two runs would not be the first's
    // twin.
    z_init0();
    if (PayrollEngine().sessionStart != nullptr)
        PayrollEngine().sessionStart();
    m_output.clear();
    m_statements.clear();
    m_globalMemory.clear();
    m_userGlobalMemory.clear();
    for (double& number : m_parameterNumbers)
        number = 0;
    for (GlobArray& array : m_globArrays)
        array = GlobArray{};
    m_sqlCode = 0;
    m_sqlErrorText.clear();
    m_returnText.clear();
    Z2VM machine(this);
    machine.setCellLimit(FuzzCellLimit);
    if (counted)
        machine.setInstructionBudget(FuzzInstructionBudget);
    machine.reload("fuzz", code, static_cast<std::int32_t>(size));
    // Braced initialisers are evaluated left to right, so run() has finished before stackTop() is
    // read.
    Outcome outcome{machine.run(), {}, machine.stackTop(), true};
    outcome.output = m_output;
    // A counted run that uses its last instruction counts as not ended, even if the program
    // finished on it.
    outcome.ended = !counted || machine.instructionsLeft() > 0;
    return outcome;
}

bool ZTestHost::RunBothWays(const std::uint8_t* code, std::size_t size)
{
    const Outcome counted = RunImage(code, size, true);
    // The counted run goes first because the fast one has no budget and might never return; a
    // program cut short is accepted without comparison.
    if (!counted.ended)
        return true;
    const Outcome fast = RunImage(code, size, false);
    // NaN differs from itself, so two NaN results need the second test to count as equal.
    const bool sameValue = counted.value == fast.value
                           || (counted.value != counted.value && fast.value != fast.value);
    return sameValue && counted.output == fast.output && counted.top == fast.top;
}
