// Writes the creation scripts of a whole database into a folder, one file per object kind,
// one kind after the other or on up to three worker threads.
#pragma once
#include <scripts/ScriptTypes.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CDatabase;
class QWidget;

// The options the options dialog edits in place.
struct TScriptKindEntry
{
    int selected = 0;
    std::string fileName;
};
struct TScriptOptions
{
    int omitCollation = 0;
    std::string folder;  // a trailing "/" (or "\") is dropped by the check
    TScriptKindEntry kinds[SqlKindCount];
};

class CScriptUnloader
{
public:
    // The database stays the caller's; the parent owns the options dialog.
    CScriptUnloader(CDatabase& database, QWidget* parent, const char* folder);
    ~CScriptUnloader();
    CScriptUnloader(const CScriptUnloader&) = delete;
    CScriptUnloader& operator=(const CScriptUnloader&) = delete;

    // The options dialog over m_options; 1 when it was closed with OK.
    int GetScriptDataFromDlg();
    // The selected kinds one after the other on the calling thread.
    void ExecScriptData();
    // The selected kinds on worker threads, at most three at a time; returns when all
    // have ended. On the GUI thread it keeps serving events, so that the workers' boxes
    // and questions, which the GUI thread shows, can be answered.
    void ExecScriptDataThreads();
    static std::uint32_t ThreadFunction(void* unloader);

    // The default file name of a kind ("Tables.sql" …).
    static const char* DefaultFileName(eSqlTypeObjects kind);

    TScriptOptions m_options;

protected:
    int Check();
    // 0: stop the run.
    int ScriptsAll(eSqlTypeObjects kind);
    // 0: no kind left, or the run was stopped.
    int ScriptsAllThread();

private:
    enum class Overwrite { Write, Stop };
    std::string OutputPath(eSqlTypeObjects kind) const;
    // Asks before an existing file is overwritten, unless "Да для всех" was answered.
    Overwrite AskOverwrite(const std::string& path, QWidget* owner);
    // The kind's script into its file; false when the file could not be written.
    bool WriteKind(eSqlTypeObjects kind, const std::string& path);

    // Held by a worker from its claim through its overwrite question, so later claims
    // wait for the answer. The GUI thread never takes it: it serves that question.
    std::mutex m_kindLock;
    int m_nextKind = 0;
    std::atomic<bool> m_stop = false;  // set under m_kindLock, read by the GUI thread without it
    bool m_replaceAll = false;
    QWidget* m_parent;
    CDatabase& m_database;
};
