// The runtime's tools as the shell and the frame reach them: the text report writer, the
// database file store and the clean-up of temporary files. The tools library puts its
// implementation in place at start-up; without one there are no reports and no store.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CDatabaseEx;
class QMainWindow;
class sSqlManager;
class sTextReport;

// A file kept in a file table of the database with a local copy in a cache folder. Mode
// bits: 0x1 keep the copy, 0x2 always read again, 0x4 picture, 0x8 and 0x10 import rules,
// 0x20 no dates, 0x80 no progress window, 0x200 temporary copy.
class CStoredFile
{
public:
    virtual ~CStoredFile() = default;
    // A key (all digits) or a name with an optional extension after a dot.
    virtual bool LookingForObject(const char* text) = 0;
    virtual bool findObject(std::int32_t key) = 0;
    virtual bool findObject(const char* name, const char* extension) = 0;
    // The stored bytes into the local copy, mapped; false when it cannot be.
    virtual bool loadFromDB() = 0;
    virtual bool loadFromFile(const char* path) = 0;
    // The mapped file into its row (a new one when no key is held); false when the row
    // was not written whole.
    virtual bool saveToDB(const char* name, const char* extension, const char* description) = 0;
    // Every stored file of the table (narrowed by a condition) into the cache folder.
    virtual bool unloadToFile(const char* filter) = 0;
    virtual bool deleteObject() = 0;
    virtual void close() = 0;
    virtual void setPathCache(const char* folder) = 0;
    virtual std::string getPathFileName() const = 0;
    virtual std::string getFileExt() const = 0;
    virtual std::int32_t getID() const = 0;
};

class CRuntimeTools
{
public:
    virtual ~CRuntimeTools() = default;
    // A report of the connection in an output mode (16 a PREVIEW's own report).
    virtual std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode) = 0;
    // A stored file of a type (1 picture, 2 report, 3 document, 4 file, other: the table
    // given) on the connection; a null cache folder leaves it to `setPathCache`.
    virtual std::unique_ptr<CStoredFile> MakeStoredFile(CDatabaseEx& connection, int mode,
                                                        int type, const char* table,
                                                        const char* cacheFolder) = 0;
    // Imports the files matching a path mask; the first key stored, -1 when cancelled.
    virtual bool LoadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                                  const char* name, const char* extension, int type,
                                  std::int32_t& firstKey, const char* table, int mode,
                                  const char* cacheFolder) = 0;
    // Registers a file to delete at exit; each path once.
    virtual void AddTemporaryFile(const std::string& path) = 0;
    // The step debugger's request (codes as sRuntimeHost::NotifyMainWindow), on the
    // interface thread; without a debugger the statement goes on at once.
    virtual std::intptr_t OnStepCommand(int code, const char*)
    {
        return code == 3 ? 0 : 1;
    }
    // Asked by the application's idle call: whether a statement waits in the step debugger,
    // and then whether the command-state pass runs; the application's own idle work (idle
    // texts, document passes) waits with the statement.
    enum class StepIdle { NoWait, Quiet, CommandPass };
    virtual StepIdle IdleDuringStepWait(std::int32_t) const { return StepIdle::NoWait; }
    // A stop text was met: stepping is on and the step debugger comes up.
    virtual void ActivateStepDebugWnd() {}
    // The main window was made: in a debug run the debugger's output bar joins it.
    virtual void OnMainFrameCreated(QMainWindow&) {}
    // A text into the debugger window (a new window when asked); an empty text only shows
    // the window.
    virtual void ShowTextInDebugWindow(const char*, bool) {}
    // Deletes every registered temporary file (reports' and stored copies'), ignoring
    // failures. Called at exit, after the script threads stopped.
    virtual void RemoveTemporaryFiles() = 0;
};
