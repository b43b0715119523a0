// A job host for the database tests: it records the log, the questions and the errors and
// answers every question alike.
#pragma once
#include <quorbundler/ProjectJobs.h>

#include <string>
#include <vector>

// Stands in for the real job host, so a job can run without a window. A test sets the project path
// and the answer first, hands the host to the job, then reads the public vectors and flags.
// Records pile up from job to job; only the log can be emptied through the interface.
class AnsweringHost : public IJobHost
{
public:
    bool IsBusy() const override { return busy; }
    void SetBusy(bool b) override { busy = b; }
    bool IsOperationActive() const override { return operation; }
    void BeginOperation(const std::string& caption) override
    {
        captions.push_back(caption);
        operation = true;
    }
    void StepOperation(const std::string& text) override { steps.push_back(text); }
    void EndOperation() override { operation = false; }
    void ClearLog() override { log.clear(); }
    void AppendLog(const std::string& line) override { log.push_back(line); }
    bool SaveProject() override { return true; }
    bool AskYesNo(const std::string& t) override
    {
        questions.push_back(t);
        return answer;
    }
    void ShowError(const std::string& t) override { errors.push_back(t); }
    void RefreshFiles() override
    {
        ++refreshes;
        // Keeps the state at the latest refresh, so a test can tell a refresh inside the operation
        // from one after EndOperation.
        operationAtRefresh = operation;
    }
    void OpenFolder(const std::string&) override {}
    std::string ProjectFile() const override { return project; }
    std::string ServerAndDatabase() const override { return {}; }

    // Questions are answered yes by default; a test that wants refusals sets the answer to false
    // before the job starts.
    bool busy = false, operation = false, answer = true, operationAtRefresh = false;
    int refreshes = 0;
    std::string project;
    std::vector<std::string> log, questions, errors, captions, steps;
};

// The lines of a log, one text.
inline std::string Joined(const std::vector<std::string>& lines)
{
    // The last line gets its line break too; an empty list gives an empty text.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}
