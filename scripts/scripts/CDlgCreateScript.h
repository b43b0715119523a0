// The options of a whole unload: the folder, the kinds with their file names, and whether
// the table scripts leave out collations.
#pragma once
#include <scripts/CScriptUnloader.h>

#include <ui/CDialog.h>

class CBrowserEdit;

class CDlgCreateScript : public CDialog
{
public:
    // The record is edited in place while the dialog runs, Cancel or not.
    CDlgCreateScript(TScriptOptions& options, QWidget* parent = nullptr);
    ~CDlgCreateScript() override;

    // The check box and file-name edit of each kind, in kind order.
    static const int KindCheckIds[SqlKindCount];
    static const int KindEditIds[SqlKindCount];

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    // After each change of a control: the edits of unticked kinds disabled, the record
    // taken from the controls, OK enabled only for a complete choice.
    void ContinueModal();

private:
    void PutRecord();
    void BrowseFolder();

    TScriptOptions& m_options;
    CBrowserEdit* m_pathEdit = nullptr;
    bool m_putting = false;  // the controls are being filled from the record
};
