// What the Z compiler, the machine and the built-ins reach outside themselves: the host's
// callbacks, the debug flags, the information box and debug output, the program store,
// and the library-wide stores that programs share. One environment serves a process; the
// library's own is used until a host (or a test) installs another.
#pragma once
#include <tallyman/ZCompiledCode.h>
#include <tallyman/ZHostCallbacks.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Z2VM;
class TZExtConstTable;

class ZEnvironment
{
public:
    ZEnvironment();
    virtual ~ZEnvironment();
    ZEnvironment(const ZEnvironment&) = delete;
    ZEnvironment& operator=(const ZEnvironment&) = delete;

    static ZEnvironment& Current();
    // nullptr puts the library's own environment back. The caller keeps ownership.
    static void SetCurrent(ZEnvironment* environment);

    // The information box "Z информация": with force 0 and debug bit 0x20 the text goes to
    // the debug output instead. Returns the button code (1 OK, 6 yes, 7 no).
    virtual int Information(bool force, int boxType, const std::string& text);
    // One debug line; flagged lines survive the debug values that drop plain ones.
    virtual void DebugWrite(bool flagged, const std::string& text);
    // A trace line, written only while debugging is on.
    void Trace(const std::string& text);

    // Compiled code of a module for import and for loading imported modules.
    virtual bool ImportCompiled(const std::string& module, ZCompiledCode& code);
    // Runs of other programs; the result is the program's number, 0 when it did not run.
    virtual double RunCompiled(const std::string& scriptName,
                               const std::vector<std::string>& arguments, Z2VM* parent);
    virtual double RunSource(const std::string& scriptName,
                             const std::vector<std::string>& arguments, Z2VM* parent);
    virtual double RunSourceText(const std::string& source,
                                 const std::vector<std::string>& arguments, Z2VM* parent);
    // Compiles a stored source into the code store; the number of errors, 1 when the source
    // cannot be read.
    virtual double CompileToStore(const std::string& source, const std::string& target,
                                  int flags);
    // Fills a new compiler's external constants.
    virtual void LoadExternalConstants(TZExtConstTable& table);
    // The server kind of the current database session (2 for the T-SQL server).
    virtual int ServerKind();
    // True while a cursor that is open (opened or fetching: either one runs its statement
    // again) holds variables bound into a machine's memory by address: the machine's memory
    // then must not move, so its stack may not grow.
    virtual bool HasBoundCursors();
    // A machine starts and ends; m_machineDepth counts it in both calls. The query and
    // cursor layers free what belongs to the depth that ends, and drop what refers to the
    // machine's memory.
    virtual void MachineCreated(Z2VM& machine);
    virtual void MachineDestroyed(Z2VM& machine);
    // Where the machine trace of the first tracing machine goes.
    virtual std::string TraceFilePath(const std::string& machineName);

    ZHostCallbacks m_host;
    std::int32_t z_debug = 0;

    // Library-wide stores of the machine-level built-ins.
    struct GlobArray
    {
        std::vector<double> cells;
        std::int32_t count = 0;
        bool allocated = false;
    };
    static constexpr int ParameterCount = 20;
    static constexpr int GlobArrayCount = 20;
    double m_parameterNumbers[ParameterCount] = {};
    GlobArray m_globArrays[GlobArrayCount];
    std::vector<double> m_globalMemory;       // GM
    std::vector<double> m_userGlobalMemory;   // UGM

    // The session's return text (setReturnText).
    std::string m_returnText;

    // Status of the last statement handed to the host.
    std::int32_t m_sqlCode = 0;
    std::string m_sqlErrorText;

    // Machines alive, the listing's opcode frequency table and the shared trace file.
    int m_machineDepth = 0;
    struct OpcodeFrequency
    {
        int opcode = 0;
        int count = 0;
        long long total = 0;
    };
    OpcodeFrequency m_opcodeFrequency[50];
    std::FILE* m_traceFile = nullptr;
    std::string m_traceFileName;
    void WriteTrace(const char* text);
    // Each machine closes the file when it ends; the next line written opens it again and
    // appends.
    void CloseTrace();
};
