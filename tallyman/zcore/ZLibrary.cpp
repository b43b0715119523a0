// The library's environment: the Z core's outside calls answered by the program store,
// the message layer and the SQL layer.
#include "ZLibrary.h"

#include "Cursors.h"
#include "Messages.h"
#include "ProgramStore.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TDbSession.h"
#include "TQuery.h"

#include <folders/Folders.h>

ZLibrary::ZLibrary() = default;

// The library goes away: memory only is freed, nothing is sent to a connection that may
// be closed already.
ZLibrary::~ZLibrary()
{
    m_prologueDone = false;
    z_done(true);
    [[maybe_unused]] TDbSession* session = m_session.release();
    if (&ZEnvironment::Current() == this)
        ZEnvironment::SetCurrent(nullptr);
}

ZLibrary& ZLibrary::Instance()
{
    static ZLibrary library;
    return library;
}

void ZLibrary::Install()
{
    ZEnvironment::SetCurrent(&Instance());
}

ZLibrary::Kept ZLibrary::Keep(CDatabase* database, bool claimPrologue)
{
    const std::lock_guard lock(m_connectionLock);
    if (m_connection == nullptr)
        m_connection = database;
    Kept kept{m_connection, false};
    if (claimPrologue && !m_prologueDone) {
        m_prologueDone = true;
        kept.runPrologue = m_connection != nullptr;
    }
    return kept;
}

void ZLibrary::Forget(const CDatabase* database)
{
    const std::lock_guard lock(m_connectionLock);
    if (database == nullptr || m_connection != database)
        return;
    m_connection = nullptr;
    m_prologueDone = false;
}

CDatabase* ZLibrary::Connection() const
{
    const std::lock_guard lock(m_connectionLock);
    return m_connection;
}

CDatabase* SharedConnection()
{
    return ZLibrary::Instance().Connection();
}

int ZLibrary::Information(bool force, int boxType, const std::string& text)
{
    return zInfoText(force, static_cast<unsigned>(boxType), text);
}

void ZLibrary::DebugWrite(bool flagged, const std::string& text)
{
    zDebugWrite(flagged, text);
}

bool ZLibrary::ImportCompiled(const std::string& module, ZCompiledCode& code)
{
    return importCompiled(module, code);
}

double ZLibrary::RunCompiled(const std::string& scriptName,
                             const std::vector<std::string>& arguments, Z2VM* parent)
{
    return runCompiled(scriptName, arguments, parent).value;
}

double ZLibrary::RunSource(const std::string& scriptName,
                           const std::vector<std::string>& arguments, Z2VM* parent)
{
    return runSource(scriptName, arguments, parent).value;
}

double ZLibrary::RunSourceText(const std::string& source,
                               const std::vector<std::string>& arguments, Z2VM* parent)
{
    return runSourceText(source, arguments, parent);
}

double ZLibrary::CompileToStore(const std::string& source, const std::string& target, int flags)
{
    return compileToDB(source, target, flags);
}

void ZLibrary::LoadExternalConstants(TZExtConstTable& table)
{
    loadExtConsts(table);
}

int ZLibrary::ServerKind()
{
    return m_session ? m_session->serverKind() : 2;
}

// The support query left by earlier runs goes when the first machine starts, and with the
// last machine.
void ZLibrary::MachineCreated(Z2VM&)
{
    if (m_machineDepth == 1)
        zsql::FreeSupportQuery();
}

bool ZLibrary::HasBoundCursors()
{
    return zcursor::HasBoundCursors();
}

// The closed cursors of the machine's depth go with it, and no cursor keeps variables of
// its memory.
void ZLibrary::MachineDestroyed(Z2VM& machine)
{
    zcursor::MachineEnded(machine, m_machineDepth);
    if (m_machineDepth == 1)
        zsql::FreeSupportQuery();
}

std::string ZLibrary::TraceFilePath(const std::string& machineName)
{
    return folders::ToOsPath(expandPathName((">" + machineName + ".dbg").c_str(), false));
}
