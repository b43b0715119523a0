// The application of the shell's database tests: the first connection on the process's
// repository clone, the thread connection opened as its clone, stored objects through the
// resource manager, and a runtime template whose documents hold cached items.
#pragma once
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BRItemForm;
class sSqlManager;

class ShellApp : public CLaunchpadApp
{
public:
    // A call of a registered built-in family in the function-call state, as a LET makes
    // it: its code (the interpreter's exception's, when it raises one) and value.
    static std::int32_t CallFunction(sSqlManager* connection, const char* family,
                                     std::string text, std::string& value);
    ShellApp();
    ~ShellApp() override;

    // Opens the first connection on the process's clone and the thread connection, and
    // binds the resource manager to it.
    static void Connect(CLaunchpadApp& app);
    // The process-wide statics as a new process has them.
    static void ResetSettings();
    // Stores an object in the repository through the resource manager.
    void Save(BRItemForm& form);
    // A document of the browser template built from the item (the template owns it).
    CLaunchpadDoc* OpenDocument(const CBRItem* item);
    // A PostgreSQL text run from outside the system's connections, and a value read so.
    static void Outside(std::string_view sql);
    static std::string OutsideValue(std::string_view sql);

    int titleRefreshes = 0;
    void RefreshTitle() override { ++titleRefreshes; }

    std::unique_ptr<sDocTemplate> browsers;
};
