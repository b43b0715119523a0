// The export run: loads the chosen objects, writes the installation insert script into the
// work folder beside the fixed scripts, packs the folder and writes the export file whole.
#pragma once
#include <quormover/CExpContext.h>

#include <iosfwd>
#include <string>

class CExpManager : public CExpContext
{
public:
    static constexpr const char* WorkFolderName = "QUORMOVER";
    // The pack's compression level: the scripts are mostly hexadecimal digits, which the
    // fast match search packs nearly as tightly as the default level, several times faster.
    static constexpr int PackLevel = 1;

    explicit CExpManager(ExpInOut& io) : CExpContext(io) {}

    // The user's export: the check of the caller's record, the wizard, then RunExport; 6
    // when there is no database or the wizard is closed without OK.
    eExpErrState DoUIExport();
    // The export after the wizard: asks when there is nothing to export, lets the user
    // choose the file, then ExportToFile. 6 when the user stops it.
    eExpErrState RunExport();
    // Steps from the progress window on, into the given file; shows the report.
    eExpErrState ExportToFile(const std::string& path);

    void LoadObjects();
    void WriteOptions(std::string& text);
    void WriteInsertList(std::ostream& script, CArrayPtrsEx<ExpObject>& list,
                         const char* editorName, const char* creatorName);
    void WriteDeleteList(std::ostream& script, CArrayPtrsEx<ExpObject>& list);
    void WriteRelations(std::ostream& script);
    void WriteImportHistory(std::ostream& script);
    // The SELECT of the module links of base objects and modules; empty when none.
    static std::string BuildRelationsQuery(const CArrayPtrsEx<ExpObject>& baseObjects,
                                           const CArrayPtrsEx<ExpObject>& modules);
    // The sections of "InstApp_Insert.sql" for the loaded objects, object by object.
    void WriteInsertSections(std::ostream& script);
    // What an export without a developer id is refused with: the setting that holds it.
    static std::string NoDeveloperText();

private:
    void RemoveDuplicates();
    void CheckAndCopyScripts();
    void WriteInsertScript();
    void PackScripts();
    void WriteExportFile();
    void Report();
    // Cancels as the wizard does: 6 in the caller's record.
    eExpErrState Cancel();
};
