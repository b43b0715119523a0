// The designer as the library's tests see it: a program exporting QueryGlobalAPP, whose
// interface lends the test's connection and resource manager, and a main window that
// records what the library asks of it and answers the choices the test prepared.
#pragma once
#include "../../stockroom/tests/RepositoryFixture.h"

#include <shelfwork/IDesignerWindow.h>
#include <shelfwork/TObjectBrowser.h>

#include <QWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <stockroom/CResourceManager.h>

namespace fake {

// Bytes as PostgreSQL's hex text, for decode(…, 'hex').
std::string Hex(const std::vector<std::uint8_t>& data);

// The designer's profile: "section/key" to the text written.
std::map<std::string, std::string>& Profile();

// What the designer's interface lends; null: nothing.
void Lend(CDatabaseEx* database, CResourceManager* manager);

class DesignerWindow : public QWidget, public shelfwork::IDesignerWindow
{
public:
    DesignerWindow();
    ~DesignerWindow() override;

    int ChooseObjects(QWidget* owner, TObjectBrowser& request) override;
    bool ObjectExists(const TObject& object) override;
    bool OpenObject(const TObject& object) override;
    bool OpenTemplate(const TObject& object) override;
    void CompileZProcedures(const std::vector<TObjectSubst>& objects) override;
    int ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params) override;
    void RefreshNavigators(bool moduleTree, bool objectPage) override;
    void RefreshTemplates(bool moduleTree, bool objectPage) override;
    void OpenSubstituteObject(const TESObject& object) override;
    void RefreshSubstitutionManager() override;
    void ShowObjectBackup(const TObjectBkp& copy) override;
    void ShowSubstituteBackup(const TESObjectBkp& copy) override;
    void ShowExtSegmentBackup(const TESObjectBkp& copy) override;
    void ShowObjectGraphs(const TObjectArray& objects) override;
    void OpenHelpManager(const std::vector<TESObject>& objects) override;
    void GetApplicationSelection(std::string& text, bool& pseudoEntry) override;
    std::string NewObjectDeveloperId() override { return developerId; }
    bool NewObjectsUnprotected() override { return unprotected; }

    // The next choice: its answer (1 OK, 2 Cancel) and the objects it gives back.
    int chooserAnswer = 2;
    TObjectArray chosen;
    // The kinds the choices were asked for, and every request in order, one word each.
    std::vector<std::int32_t> choiceKinds;
    std::vector<std::string> requests;
    std::string developerId;
    bool unprotected = false;
    // What ShowObject answers, and the module code of each of its requests.
    int showAnswer = 1;
    std::vector<std::string> shownModules;
};

// The fixture's repository lent to the library as the designer's, in Russian, with every
// message box answered OK and its text kept.
class Repository : public samples::Repository
{
protected:
    void SetUp() override;
    void TearDown() override;

    CResourceManager manager;
    std::vector<std::string> shown;
    // The answer to every box; 0: its first button (Yes or OK), or OK.
    int shownAnswer = 0;
};

}
