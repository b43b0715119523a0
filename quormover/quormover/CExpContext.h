// The export context: the chosen objects, the options, the saved selections, the settings
// file, the installation script paths and the error handler of one export.
#pragma once
#include <quormover/CExpContextBase.h>
#include <quormover/CExpSelectionStore.h>
#include <quormover/ExpObject.h>

#include <quorcore/CErrorHandler.h>

#include <array>
#include <cstdint>
#include <string>

class CExpContext : public CExpContextBase
{
public:
    static constexpr int ObjectListCount = 6;

    explicit CExpContext(ExpInOut& io);
    ~CExpContext();

    // The two texts in the animation window while one is shown.
    void SetProgressText(const char* text, const char* detail) override;
    // The format tag, then the three installation scripts of the program folder.
    bool InitContext() override;

    const std::string& GetSettingsPath();
    // Empty for a missing key, and without reading for a size below 0 or of 6 MiB on.
    std::string ReadSetting(const char* section, const char* key, int bufferSize);
    bool WriteSetting(const char* section, const char* key, const char* value);

    // The saved selections by group and tab index 0 to 7.
    void TakeSavedList(int index, CExpSelectionStore::Group group,
                       CArrayPtrsEx<CommonExpObject>& target);
    void PutSavedList(int index, CExpSelectionStore::Group group,
                      CArrayPtrsEx<CommonExpObject>& source);
    // Appends one key per row of the query; false after showing a database failure.
    bool QueryCommonObjects(const char* sql, CArrayPtrsEx<CommonExpObject>& target);

    // The long-value limit of the kind's choice lists: its largest-length query runs for the
    // kind's first list in this context, later lists take that answer. A value stored longer
    // since is still read whole: the limit only sizes the buffer a value is first read into.
    std::int32_t ChoiceDataLimit(const ExpObject& kind);

    CErrorHandler& GetErrorHandler() { return m_errorHandler; }
    // To the parent window of the caller's record when it shows protocols, else to the
    // protocol window it holds (IExpProtocol).
    void SendProtocolLine(std::string_view text, bool clear);

    CExpSelectionStore m_selections;
    bool m_bIncludeModuleLinks = false;
    bool m_bDisableArchive = false;
    bool m_bWriteEditor = false;
    bool m_bWriteCreator = false;
    std::string m_strEditorName;
    std::string m_strCreatorName;
    // By kind 0 to 5: base objects, modules, reports, pictures, help files, assemblies.
    std::array<CArrayPtrsEx<ExpObject>, ObjectListCount> m_installLists;
    std::array<CArrayPtrsEx<ExpObject>, ObjectListCount> m_deleteLists;
    CArrayPtrsEx<ExpObject> m_developers;
    CArrayPtrsEx<ExpObject> m_applications;
    std::string m_strScriptBefore;
    std::string m_strScriptAfter;
    std::string m_strCreateStructPath;
    std::string m_strScenaryPath;
    std::string m_strDropStructPath;

private:
    std::string m_settingsPath;
    CErrorHandler m_errorHandler;
    // By kind 0 to 7; -1 until the kind's query ran.
    std::array<std::int32_t, 8> m_choiceDataLimits{-1, -1, -1, -1, -1, -1, -1, -1};
};
