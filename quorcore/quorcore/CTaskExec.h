// Administrator tasks: numbered work that needs more rights than the user has, done by
// one function the program registers. When the user may already write what the task
// writes, it runs in this process; otherwise a second instance of the designer is started
// through pkexec with the task on its command line ("-!n:<signal> -!i:<id> -!p:<text>"),
// performs it, and its exit status is the task's result.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The task function: (task id, parameter text) -> result.
using AdmTaskFunction = int (*)(std::uint32_t taskId, const char* parameter);
// The file or folder a task writes (code page 1251), asked before a task is run.
using AdmTaskTargetFunction = std::string (*)(std::uint32_t taskId);

// Register the process's functions; each returns the one registered before (null: none).
// Without a target function a task runs in this process only when it runs as root.
AdmTaskFunction SetAdmTaskMainFunc(AdmTaskFunction function);
AdmTaskTargetFunction SetAdmTaskTargetFunc(AdmTaskTargetFunction function);

// Performs the task (in this process, or elevated) and returns its result. An elevated
// instance that cannot be started, is refused the rights, or ends without having begun
// the task shows "Ошибка запуска процесса выполнения задачи" and gives 0. The wait ends
// when the instance ends, whatever becomes of it. The result of an elevated task travels as
// an exit status: 0 to 255.
int ExecAdmTask(std::uint32_t taskId, const char* parameter);
// Whether the program's command line asks for a task.
int IsNeedExecAdmTask();
// Performs the task the command line asks for, after telling the waiting program that it
// has begun; 0 when none is asked for, no function is registered, or nobody waits for it
// any more. The program ends with the result as its exit status.
int ExecNeededAdmTask();

// What both sides of a task know of it.
class CTaskExec
{
public:
    CTaskExec();
    virtual ~CTaskExec();
    CTaskExec(const CTaskExec&) = delete;
    CTaskExec& operator=(const CTaskExec&) = delete;

    // Performs the task; the result as ExecAdmTask or ExecNeededAdmTask give it.
    virtual int Exec() = 0;

    // The signal between the two sides: a pipe in the user's private folder.
    std::string m_strEventName;
    std::uint32_t m_nTaskId = 0;   // 0: no task
    std::string m_strParam;

protected:
    void CloseEvent();

    int m_hEvent = -1;
};

// The side that asks for the task. Its signal is named "QuorSERVER%H%M%S" by the local
// time, with the process id so that two programs in one second do not meet.
class CTaskExecClient : public CTaskExec
{
public:
    CTaskExecClient(std::uint32_t taskId, const char* parameter);
    ~CTaskExecClient() override;
    int Exec() override;

private:
    int RunElevated();
};

// The elevated side, filled from its command line.
class CTaskExecServer : public CTaskExec
{
public:
    CTaskExecServer();
    ~CTaskExecServer() override;
    int Exec() override;

    // True when the command line named a signal and a task other than 0.
    bool m_bTaskNeeded = false;
};

// Reads the task words of a command line into a CTaskExecServer: flag words (beginning
// with "-" or "/") whose first character is "!" and whose second is "i" (the task id, a
// decimal number from the fourth character), "n" (the signal) or "p" (the parameter); the
// third character is skipped unread, every other word is ignored.
class CCommandLineTaskExec
{
public:
    explicit CCommandLineTaskExec(CTaskExecServer& server);
    virtual ~CCommandLineTaskExec();

    // One word, without its "-" or "/" when it is a flag.
    virtual void ParseParam(const char* param, bool flag, bool last);
    // The words after the program's name.
    void ParseCommandLine(const std::vector<std::string>& words);
    // This program's own command line.
    void ParseCommandLine();

private:
    CTaskExecServer& m_server;
};
