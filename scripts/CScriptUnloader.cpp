// The unloader of a whole database's scripts: the check of its options, the overwrite
// question, and the sequential and threaded runs.
#include <scripts/CScriptUnloader.h>

#include <scripts/CDlgCreateScript.h>
#include <scripts/CDlgReplaceFile.h>
#include <scripts/CSQLScript.h>
#include <scripts/CatalogContext.h>
#include <scripts/ScriptWriters.h>

#include "GuiThread_p.h"
#include "ScriptsResources_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/CDatabase.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <waypoint/FolderPaths.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Writes a database's scripts, one file per kind of object, into the folder of the options. Both
// runs begin with Check, which also settles the folder text that OutputPath joins to the file
// names. The sequential run walks the kinds on the calling thread; the threaded one starts
// short-lived workers that each claim a kind from m_nextKind under m_kindLock, settle the
// overwrite question and write with the lock released. A refused overwrite ends either run, while
// a failed write is reported and the run goes on.
constexpr int WorkerSlots = 3;

// Indexed by eSqlTypeObjects, so the entries must keep the order of that enum.
const char* const DefaultNames[SqlKindCount] = {
    "Defaults.sql", "Udt.sql",       "Tables.sql",     "PK.sql",      "FK.sql",
    "FullText.sql", "Schemas.sql",   "Views.sql",      "Triggers.sql", "StoredProc.sql",
    "Indexes.sql",  "Checks.sql",    "Udf.sql",
};

struct WorkerSlot
{
    std::thread thread;
    // The thread's lambda holds its own copy of this pointer, so the flag lives until both the
    // slot and the thread have let go of it.
    std::shared_ptr<std::atomic<bool>> ended;
};

// False also for a slot that has not held a thread yet, as its flag pointer is still null; the
// final wait tells that case apart by joinable().
bool Ended(const WorkerSlot& slot)
{
    return slot.ended && slot.ended->load();
}

// Waits until `done` holds; on the GUI thread it serves the workers' boxes meanwhile.
template <class Done>
void WaitUntil(Done done)
{
    while (!done()) {
        if (scripts::IsGuiThread() && QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}

CScriptUnloader::CScriptUnloader(CDatabase& database, QWidget* parent, const char* folder)
    : m_parent(parent), m_database(database)
{
    m_options.folder = folder != nullptr ? folder : "";
}

CScriptUnloader::~CScriptUnloader() = default;

const char* CScriptUnloader::DefaultFileName(eSqlTypeObjects kind)
{
    // A kind outside the table gives an empty name instead of a read past its end.
    return kind >= 0 && kind < SqlKindCount ? DefaultNames[kind] : "";
}

int CScriptUnloader::GetScriptDataFromDlg()
{
    CDlgCreateScript dialog(m_options, m_parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int CScriptUnloader::Check()
{
    const auto refuse = [](std::uint32_t id) {
        ui::MessageBox(nullptr, scripts::String(id), nullptr, MB_OK);
        return 0;
    };
    if (!m_database.IsOpen())
        return refuse(28005);
    // The emptiness test comes first, so CreateFullPath gets a real path and back() below has a
    // character to read.
    if (m_options.folder.empty() || !CreateFullPath(m_options.folder.c_str()))
        return refuse(28003);
    for (const TScriptKindEntry& entry : m_options.kinds)
        if (entry.selected && entry.fileName.empty())
            return refuse(28004);
    // OutputPath adds its own slash, so one trailing separator is dropped: "out/" becomes "out"
    // and PK.sql lands at "out/PK.sql". A folder of one character is kept, or "/" would turn into
    // an empty path.
    const char last = m_options.folder.back();
    if (m_options.folder.size() > 1 && (last == '/' || last == '\\'))
        m_options.folder.pop_back();
    return 1;
}

std::string CScriptUnloader::OutputPath(eSqlTypeObjects kind) const
{
    return m_options.folder + "/" + m_options.kinds[kind].fileName;
}

CScriptUnloader::Overwrite CScriptUnloader::AskOverwrite(const std::string& path, QWidget* owner)
{
    if (m_replaceAll || !IsFileExist(path.c_str()))
        return Overwrite::Write;
    CDlgReplaceFile::Answers answers;
    // The answers are captured by reference and read right after the call, so the dialog must have
    // finished when RunOnGuiThread returns.
    scripts::RunOnGuiThread([&] {
        CDlgReplaceFile dialog(owner);
        // For "out/PK.sql" this shows "PK.sql"; without a separator, npos + 1 wraps to 0 and the
        // whole path is shown.
        dialog.m_fileName = path.substr(path.find_last_of("/\\") + 1);
        dialog.DoModal();
        answers = dialog.Answered();
    });
    // Cancel (or Escape) stops the run as "Нет" does: no file is overwritten unasked.
    if (answers.no || !(answers.yes || answers.yesToAll))
        return Overwrite::Stop;
    m_replaceAll = answers.yesToAll;
    return Overwrite::Write;
}

bool CScriptUnloader::WriteKind(eSqlTypeObjects kind, const std::string& path)
{
    const std::unique_ptr<CSQLScript> writer = MakeUnloadWriter(kind, !m_options.omitCollation);
    // Written beside the old file and put in its place once whole and on the disk: a
    // failed write leaves the old script.
    return folders::WriteWholeFile(folders::ToOsPath(path), writer->ScriptAllObjects());
}

// Gives 0 only when the overwrite question stops the run; an unselected kind or a failed write
// gives 1, so the caller moves on to the next kind.
int CScriptUnloader::ScriptsAll(eSqlTypeObjects kind)
{
    if (!m_options.kinds[kind].selected)
        return 1;
    const std::string path = OutputPath(kind);
    if (AskOverwrite(path, m_parent) == Overwrite::Stop)
        return 0;
    if (!WriteKind(kind, path))
        ui::MessageBox(nullptr, scripts::String(28007), nullptr, MB_OK);
    return 1;
}

void CScriptUnloader::ExecScriptData()
{
    if (!Check())
        return;
    CatalogContextScope context(m_database, false);
    for (int kind = 0; kind < SqlKindCount; ++kind)
        if (!ScriptsAll(static_cast<eSqlTypeObjects>(kind)))
            break;
}

int CScriptUnloader::ScriptsAllThread()
{
    std::unique_lock lock(m_kindLock);
    if (m_nextKind >= SqlKindCount || m_stop)
        return 0;
    // The index moves on before the selection is looked at, so an unselected kind uses up its
    // worker too, and no two workers get the same kind.
    const auto kind = static_cast<eSqlTypeObjects>(m_nextKind++);
    if (!m_options.kinds[kind].selected)
        return 1;
    // The question is asked under the lock, so the workers' questions come one by one.
    const std::string path = OutputPath(kind);
    if (AskOverwrite(path, nullptr) == Overwrite::Stop) {
        m_stop = true;
        return 0;
    }
    // Released before the slow part, so that different kinds are written in parallel while another
    // worker claims its own.
    lock.unlock();
    if (!WriteKind(kind, path))
        ShowScriptMessage(scripts::String(28007));
    return 1;
}

std::uint32_t CScriptUnloader::ThreadFunction(void* unloader)
{
    if (unloader != nullptr)
        static_cast<CScriptUnloader*>(unloader)->ScriptsAllThread();
    return 0;
}

void CScriptUnloader::ExecScriptDataThreads()
{
    if (!Check())
        return;
    // Declared before the workers and so destroyed after the joins at the end, when no worker is
    // left to use the context.
    CatalogContextScope context(m_database, true);
    // Without m_kindLock: a worker holds it while the GUI thread shows its question.
    const auto stopped = [this] { return m_stop.load(); };
    WorkerSlot workers[WorkerSlots];
    int started = 0;
    while (!stopped() && started < SqlKindCount) {
        for (WorkerSlot& slot : workers) {
            if (started >= SqlKindCount)
                break;
            // A finished thread stays joinable until it is joined, and assigning over a joinable
            // std::thread terminates the program; hence the join before the slot is reused.
            if (!slot.thread.joinable() || Ended(slot)) {
                if (slot.thread.joinable())
                    slot.thread.join();
                slot.ended = std::make_shared<std::atomic<bool>>(false);
                slot.thread = std::thread([this, ended = slot.ended] {
                    ThreadFunction(this);
                    ended->store(true);
                });
                ++started;
            }
            if (stopped())
                break;
        }
        WaitUntil([&] {
            for (const WorkerSlot& slot : workers)
                if (Ended(slot))
                    return true;
            return false;
        });
    }
    // Polled before joining because a plain join on the GUI thread would block the events that a
    // worker's box needs, and neither would finish. A stopped run passes here too, letting writes
    // under way complete.
    WaitUntil([&] {
        for (const WorkerSlot& slot : workers)
            if (slot.thread.joinable() && !Ended(slot))
                return false;
        return true;
    });
    for (WorkerSlot& slot : workers)
        if (slot.thread.joinable())
            slot.thread.join();
}
