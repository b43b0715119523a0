// The link between two programs of the system: one starts the other and then both carry
// commands over it, one-way or as requests with a reply record. The link is a local
// socket in a folder of the user's own; the starter hands the started program the socket's
// path and a token in the environment variable HWND_EXCHANGE, and accepts only a peer of
// the same user that presents that token.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CErrorHandler;
class QWidget;
class TData;

// A command as it arrives: its code (0 for a reply) and the image of its record (none: a
// size of 0 and a null pointer). The bytes are valid only during the call.
struct COPYDATASTRUCT
{
    std::uintptr_t dwData = 0;
    std::uint32_t cbData = 0;
    const void* lpData = nullptr;
};

// The record image of a command, for TData::UnPuck.
inline std::span<const std::uint8_t> ImageOf(const COPYDATASTRUCT& data)
{
    return {static_cast<const std::uint8_t*>(data.lpData), data.cbData};
}

namespace quorcore {

// The commands the runtime and the designer send each other; the numbers are the link's.
enum ExchangeCommand : std::uint32_t {
    EditObjectCommand = 1027,     // runtime to designer, one-way, TEditObject: open it
    QueryFirstRowCommand = 1028,  // request, TScript (SQL): TScript, the first row's values
    OpenBrowserCommand = 1029,    // one-way, TScript (SQL): a browser window over the query
    RunScriptCommand = 1030,      // one-way, TScript: run the script text
    SubstituteCommand = 1031,     // request, TScript: TScript, the text with substitutions
    ColumnNamesCommand = 1033,    // request, TScript (SQL): TArrayString, the column names
    CurrentUserCommand = 1034,    // request, no record: TScript, the current database user
    NewObjectCommand = 1035,      // runtime to designer, one-way, TDesignerNewObject
};

}

// What a program's main window does with the commands that arrive over the link. The
// owner window given to CProcessManager gets them when it implements this; commands may
// arrive whenever the program's event loop runs or while it waits in SendCommand.
class CExchangeTarget
{
public:
    virtual ~CExchangeTarget();
    // A one-way command; the value is the sender's result of SendCommand.
    virtual std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) = 0;
    // A request: the reply record to send back, or null for none.
    virtual std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) = 0;
};

class CProcessManager
{
public:
    // The results of StartProcess.
    enum StartResult : int {
        StartOk = 0,
        StartNoExchangeWindow = 1,
        StartAlreadyLinked = 2,
        StartNotCreated = 3,
        StartNoLink = 4,
        StartProcessEnded = 5,
        StartNoPeerWindow = 6,
    };

    // In a program started by another one (HWND_EXCHANGE set), links to the starter at
    // once and removes the variable, so programs this one starts do not inherit it. Make it
    // once the program's main window exists: the other side brings that window forward.
    CProcessManager(QWidget* owner, CErrorHandler* errors);
    virtual ~CProcessManager();
    CProcessManager(const CProcessManager&) = delete;
    CProcessManager& operator=(const CProcessManager&) = delete;

    // Starts the program (a path and a command line whose first word is the program's name,
    // split as the system's programs split their command lines) and waits until it links
    // or ends, at most the start time limit. Every result but StartOk is shown.
    int StartProcess(const char* programPath, const char* commandLine);
    // The same, handing the program a secret (a password) that appears on no command line
    // and in no environment: the program reads it up to its line end from an inherited
    // descriptor whose number QUOR_PASSWORD_FD gives. The secret is wiped once written.
    int StartProcess(const char* programPath, const char* commandLine, std::string& secret);
    // On the starting side of a live link: asks the other program to close and waits up to
    // 3 seconds for it to end.
    bool StopProcess();
    bool CanStopProcess();
    // True while the link is alive; else forgets it.
    bool CheckProcessLink();
    // Sends a command with its record (or none). Without a reply record it is one-way and
    // the result is the receiver's; with one, the reply (if any) is read into it. While it
    // waits, commands of the other side are served. 0 without a live link.
    std::intptr_t SendCommand(std::uint32_t command, const TData* record, TData* reply);
    // Bring the other program's main window to the front, or maximise it: 1 done, 0 not.
    int ActivateOpponentWindow();
    int MaximizeOpponentWindow();

    // The socket the starting side listens on; empty when it listens on none.
    std::string ExchangeName() const;
    // How long StartProcess waits for the started program to link (60 seconds).
    void SetStartTimeLimit(std::chrono::milliseconds limit);

protected:
    std::intptr_t Send(std::uint32_t command, const TData* record, std::uint32_t kind);
    bool CreateExchangeWindow();
    void CloseExchangeWindow();
    void Clear();
    static const char* GetErrorString(int code);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
