// The library's own environment, installed by its entry points: program runs and imports
// through the program store, messages and debug output through the library's boxes and
// writers, and the state the entry points keep for the load of the library.
#pragma once
#include <tallyman/TallymanExports.h>
#include <tallyman/ZEnvironment.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CDatabase;
class TDbSession;

class ZLibrary : public ZEnvironment
{
public:
    static ZLibrary& Instance();
    // Makes the library's environment the current one (the entry points do on entry).
    static void Install();

    int Information(bool force, int boxType, const std::string& text) override;
    void DebugWrite(bool flagged, const std::string& text) override;
    bool ImportCompiled(const std::string& module, ZCompiledCode& code) override;
    double RunCompiled(const std::string& scriptName, const std::vector<std::string>& arguments,
                       Z2VM* parent) override;
    double RunSource(const std::string& scriptName, const std::vector<std::string>& arguments,
                     Z2VM* parent) override;
    double RunSourceText(const std::string& source, const std::vector<std::string>& arguments,
                         Z2VM* parent) override;
    double CompileToStore(const std::string& source, const std::string& target,
                          int flags) override;
    void LoadExternalConstants(TZExtConstTable& table) override;
    int ServerKind() override;
    bool HasBoundCursors() override;
    void MachineCreated(Z2VM& machine) override;
    void MachineDestroyed(Z2VM& machine) override;
    std::string TraceFilePath(const std::string& machineName) override;

    // What an entry point finds kept: the connection, and whether this caller runs its
    // prologue (claimed for it when asked, so that it runs once).
    struct Kept
    {
        CDatabase* connection = nullptr;
        bool runPrologue = false;
    };
    // Keeps the given connection when none is kept. The host forgets connections from
    // whichever thread deletes them, so the kept one is read and changed under a lock,
    // never held while a command runs: a command may call the host, which may forget one.
    Kept Keep(CDatabase* database, bool claimPrologue);
    // The host deleted the connection: when it is the kept one, the next entry keeps its own.
    void Forget(const CDatabase* database);
    CDatabase* Connection() const;

    // The word substitution of the latest command.
    ZReportCallback m_substitute = nullptr;
    // zFunction commands running, one inside another.
    int m_depth = 0;
    // The database session of the outermost command, while it runs.
    std::unique_ptr<TDbSession> m_session;
    // The server's session id of the library (at most 30 characters).
    std::string m_sessionId;
    // The project the running program belongs to: "Замещение" at session start, "." the
    // base project.
    std::string m_project;

private:
    ZLibrary();
    ~ZLibrary() override;

    mutable std::mutex m_connectionLock;
    // The host's connection: the first one an entry point was given, until the host
    // deletes it.
    CDatabase* m_connection = nullptr;
    // The kept connection's prologue has run (or is running).
    bool m_prologueDone = false;
};

// The connection of the library, or null before any entry point was given one.
CDatabase* SharedConnection();
