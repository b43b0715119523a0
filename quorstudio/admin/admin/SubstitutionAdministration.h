// The substitution manager in the designer's main frame: put into its dock at start-up and
// answering the shell's requests to show, select and choose substitution members.
#pragma once
#include <shell/ObjectLocator.h>

#include <QObject>

class CMainFrame;

namespace admin {

class CWndSubstituteManager;

// The manager in the main frame's substitution dock; null before it is installed and after
// the frame is gone.
CWndSubstituteManager* SubstitutionManager();
// Puts a new manager into the frame's substitution dock and gives the frame's locator the
// administration; the program does it when its frame is made.
void InstallSubstitutionManager(CMainFrame& frame);

class SubstitutionAdministration : public QObject, public quorstudio::IAdministration
{
public:
    SubstitutionAdministration(CWndSubstituteManager& manager, QWidget* dock);
    ~SubstitutionAdministration() override;

    void SelectInSubstitutionManager(const TObjectLocation& location) override;
    void SelectGroup(int groupId) override;
    void FocusSubstitutionManager() override;
    bool GetFocusedSubstitute(TObjectLocation& location) override;
    bool ChooseSubstituteVersion(const TObject& key, TESObject& chosen) override;
    int ChooseSubstitute(QWidget* owner, TObject& key) override;
    void RefreshSubstitutionManager(bool keepSelection) override;

private:
    CWndSubstituteManager& m_manager;
    QWidget* m_dock;
};

}
