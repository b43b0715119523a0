// The tools' side of the shell's interface: reports, the file store and temporary files.
#pragma once
#include <shell/RuntimeTools.h>

#include "tools/StepDebugger.h"

namespace tools {

class RuntimeTools : public CRuntimeTools
{
public:
    std::unique_ptr<sTextReport> MakeTextReport(sSqlManager& connection, int mode) override;
    std::unique_ptr<CStoredFile> MakeStoredFile(CDatabaseEx& connection, int mode, int type,
                                                const char* table,
                                                const char* cacheFolder) override;
    bool LoadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                          const char* name, const char* extension, int type,
                          std::int32_t& firstKey, const char* table, int mode,
                          const char* cacheFolder) override;
    void AddTemporaryFile(const std::string& path) override;
    void RemoveTemporaryFiles() override;
    std::intptr_t OnStepCommand(int code, const char* text) override;
    StepIdle IdleDuringStepWait(std::int32_t count) const override;
    void ActivateStepDebugWnd() override;
    // In a debug run, for a user with the debugging right: the output bar at the window's
    // bottom, its toggle 3974, and the debugger window's commands 3833 and 57600.
    void OnMainFrameCreated(QMainWindow& frame) override;
    void ShowTextInDebugWindow(const char* text, bool newWindow) override;
    StepDebugger& Stepper() { return m_stepper; }

private:
    StepDebugger m_stepper;
};

}
