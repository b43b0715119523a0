// The test host of the Z library: an environment that keeps what programs show and the
// statements they hand to the host, serves modules compiled in the test, and compiles and
// runs source texts.
#pragma once
#include <tallyman/ZEnvironment.h>

#include <map>
#include <string>
#include <vector>

// Instructions a fuzzed image or source may run before the machine stops it: enough for
// loops of a few thousand turns, few enough for hundreds of inputs a second.
constexpr std::int64_t FuzzInstructionBudget = 20000;
// Cells a fuzzed program's globals and stack may take (2 MB): an image's header or a top set
// anywhere by POPT or INCT would otherwise claim up to the machine's 256 MB.
constexpr std::int32_t FuzzCellLimit = 1 << 18;

class ZTestHost : public ZEnvironment
{
public:
    ZTestHost();
    ~ZTestHost() override;

    int Information(bool force, int boxType, const std::string& text) override;
    void DebugWrite(bool flagged, const std::string& text) override;
    bool ImportCompiled(const std::string& module, ZCompiledCode& code) override;
    double RunCompiled(const std::string& scriptName,
                       const std::vector<std::string>& arguments, Z2VM* parent) override;
    double RunSource(const std::string& scriptName,
                     const std::vector<std::string>& arguments, Z2VM* parent) override;
    double CompileToStore(const std::string& source, const std::string& target,
                          int flags) override;
    void LoadExternalConstants(TZExtConstTable& table) override;
    bool HasBoundCursors() override { return m_boundCursors; }
    void MachineCreated(Z2VM&) override;
    void MachineDestroyed(Z2VM&) override;
    std::string TraceFilePath(const std::string& machineName) override;

    // The module's code as text, one instruction after the other: its name, then its
    // operand (a built-in's name for BCAL), for instance "PUSHA 7; JMP 0".
    static std::string CodeText(const ZCompiledCode& image);
    // A module image with these code bytes and nothing to export, import or describe.
    static ZCompiledCode CodeImage(const std::vector<std::uint8_t>& code, int globalCells = 1);

    // Compiles a module into the store; the compiler's errors, empty when it compiled.
    std::vector<std::string> AddModule(const std::string& name, const std::string& source);
    void AddSource(const std::string& name, const std::string& source)
    {
        m_sources[name] = source;
    }

    struct Result
    {
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
        double value = 0;
        std::string output;   // every shown text, one per line
        ZCompiledCode code;
    };
    // Compiles the source as module `name` and runs it.
    Result Run(const std::string& source, const std::string& name = "test");
    // How a run of an image ended.
    struct Outcome
    {
        double value;
        std::string output;
        std::int32_t top;
        bool ended;   // by itself, not by the budget
    };
    // Runs an image in a session of its own (what an earlier run left open is closed first,
    // as a new session closes it): counted, under the fuzzing budget, or without one, when
    // the machine dispatches instruction sequences at once.
    Outcome RunImage(const std::uint8_t* code, std::size_t size, bool counted);
    // Runs an image counted and, when that run ends by itself, again uncounted: both must end
    // alike. False when they do not.
    bool RunBothWays(const std::uint8_t* code, std::size_t size);

    std::string m_output;
    std::vector<std::string> m_statements;   // texts handed to the host's statement runner
    std::map<std::string, ZCompiledCode> m_compiled;
    std::map<std::string, std::string> m_sources;
    struct Compilation
    {
        std::string source;
        std::string target;
        int flags;
    };
    std::vector<Compilation> m_compilations;   // the compilations into the store asked for
    bool m_boundCursors = false;     // an open cursor holds variables of a machine
    std::string m_machineEvents;     // "+n" a machine started, "-n" one ended, at depth n
    std::string m_traceFolder;       // where machine traces go (ending with "/")

private:
    static int RunSql(const char* text);
    static ZTestHost* s_active;
};
