// The designer's side of its link to the runtime program: the start of QuorHost on a
// module, the runtime commands sent over the process link, the runtime's requests to edit
// or create objects, and the execute-object command.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMainFrame;
class CRookDesignerApp;
struct COPYDATASTRUCT;

namespace ui {
class CommandRouter;
}

namespace quorstudio {

// What the runtime program is started with.
struct RuntimeStart
{
    std::string module;
    std::string callString;
    // Pass the designer's data source and user (and the password on a descriptor).
    bool useConnection = true;
    std::string dataSource;
    std::string user;
};

// The runtime's command line: the program name, with the connection `-d:"source"` and
// `-u:"user"`, then `-m:"module"` and a blank, then the call string as typed. The values
// are quoted for quorcore::SplitCommandLine, so each stays one argument whatever it holds.
std::string RuntimeCommandLine(const std::string& programName, const RuntimeStart& start);
// A value in double quotes as SplitCommandLine reads it back unchanged.
std::string QuoteArgument(const std::string& value);

// The texts of one runtime command (message 1040): the text sent, the answer's text and,
// for the column names, the answer's list.
struct RuntimeCommandData
{
    std::string text;
    std::string answer;
    std::vector<std::string> columns;
};

// The runtime commands (the process link's codes).
enum RuntimeCode : int {
    RuntimeEvaluate = 1028,
    RuntimeBrowse = 1029,
    RuntimeExecute = 1030,
    RuntimeSubstitute = 1031,
    RuntimeRunning = 1032,
    RuntimeColumnNames = 1033,
    RuntimeUserName = 1034,
};

class RuntimeLink
{
public:
    RuntimeLink(CMainFrame& frame, CRookDesignerApp& app);

    // The runtime program: QuorHost in the folder of the designer's executable.
    static std::string RuntimeProgramPath();

    // Whether a process link exists and the runtime program is linked.
    bool IsRunning() const;
    // Starts the runtime program through the run dialog unless it runs; true when it runs
    // afterwards. The dialog's module is preset to the given one, else to the object
    // manager's selected module.
    bool StartRuntime(const std::string& module = {});
    // Starts the program with the settings, the connection's data source and user when
    // they are left empty; the process link's start result.
    int StartRuntime(const std::string& programPath, RuntimeStart start);
    // A runtime command: non-zero on success; 0 without a process link, for an empty text,
    // when the runtime does not run after the start attempt, or for an unknown code. Code
    // 1032 only answers whether the runtime runs.
    int SendRuntimeCommand(int code, RuntimeCommandData& data);
    // A request of the runtime program (1027 edit an object, 1035 create one); 0 for a
    // packet without a record and for other codes.
    std::intptr_t OnRuntimeRequest(const COPYDATASTRUCT& packet);

    // The active object's type and name when it can be executed (types 1 to 4).
    bool ExecutableObject(int& type, std::string& name) const;
    // The module to start the runtime on for the object: the object manager's selected
    // module when the object belongs to it, else the first module it belongs to, else the
    // selected one. Empty when the repository has no module at all.
    std::string ModuleToRun(int type, const std::string& name) const;
    // Command 41177: the execute dialog, then the call text sent as code 1030. Without a
    // linked runtime it is started first on the object's module (the run dialog preset);
    // when it cannot be started, the user is told why.
    void ExecuteObject();

    // Commands 41002, 41003, 41102 and 41177 with their update handlers.
    void RegisterCommands(ui::CommandRouter& router);

private:
    CMainFrame& m_frame;
    CRookDesignerApp& m_app;
};

// The execute dialog's question and call text for an object type (1 to 4); false for
// other types.
bool ExecuteTexts(int type, const std::string& name, std::string& caption, std::string& call);

}
