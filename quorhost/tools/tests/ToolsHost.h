// The script host of the tools' tests: the interpreter's test host whose reports and file
// store are the tools', as the runtime's application has them.
#pragma once
#include <ScriptHost.h>

#include <tools/CqrnDBFile.h>
#include <tools/RuntimeTools.h>

#include <shell/RuntimeTools.h>

class ToolsHost : public ScriptHost
{
public:
    std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode) override
    {
        return tools.MakeTextReport(connection, mode);
    }

    tools::RuntimeTools tools;
};
