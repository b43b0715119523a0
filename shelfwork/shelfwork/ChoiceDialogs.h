// The module and template choices and the modules an object belongs to: resizable list
// dialogs with a status bar that shows the list's counters.
#pragma once
#include "shelfwork/CListModules.h"

#include <quorcore/CSizingDialog.h>

#include <QElapsedTimer>

#include <string>

class CDlgStatusBar;
class TObjectBrowser;

// The module list without its keys (Insert, Delete, Enter do nothing in a choice).
class CListModulesChoice : public CListModules
{
public:
    explicit CListModulesChoice(CDatabase* database = nullptr);
    const char* GetRuntimeClassName() const override { return "CListModulesChoice"; }
};

namespace shelfwork {

// What the three dialogs share: the status bar at the bottom kept current in the idle pass
// from the list's commands, the list growing with the dialog and the buttons at its top right.
class CListDialogBase : public CSizingDialog
{
public:
    CListDialogBase(std::uint32_t templateId, QWidget* parent);
    ~CListDialogBase() override;
    int DoModal() override;

    CDlgStatusBar* StatusBar() const { return m_statusBar; }

protected:
    // The dialog's list.
    virtual CListBase& List() = 0;
    void InitPanel() override;
    // Puts the list in the place of its template control.
    void PlaceList(int controlId);
    void CreateStatusBar();
    void OnIdleUpdateCmdUI();
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgStatusBar* m_statusBar = nullptr;
};

}

// The choice of one or several modules, written into the record's objects (kind 11).
class CDlgModuleChoice : public shelfwork::CListDialogBase
{
public:
    // A null connection: the host's.
    CDlgModuleChoice(QWidget* parent, TObjectBrowser* request, CDatabase* database = nullptr);
    ~CDlgModuleChoice() override;

    CListModulesChoice& ModuleList() { return m_list; }

protected:
    CListBase& List() override { return m_list; }
    bool OnInitDialog() override;
    void OnOK() override;
    void EnableButtons();
    void OnDblclkListObjects();

private:
    TObjectBrowser* m_pBuffer;
    int m_nObjectType = 0;
    CListModulesChoice m_list;
};

// The choice of a template of the record's kind; its name returned with kind 11.
class CDlgTemplateChoice : public shelfwork::CListDialogBase
{
public:
    CDlgTemplateChoice(QWidget* parent, TObjectBrowser* request);
    ~CDlgTemplateChoice() override;

    CListTemplates& TemplateList() { return m_list; }

protected:
    CListBase& List() override { return m_list; }
    bool OnInitDialog() override;
    void OnOK() override;
    void EnableButtons();
    void OnDblclkListObjects();

private:
    TObjectBrowser* m_pBuffer;
    int m_nObjectType = 0;
    CListTemplates m_list;
};

// The modules that hold an object or any of a set of objects: shown only (mode 0), or the
// module to remove them from chosen (mode 1; its code in m_strModuleCode after OK).
class CDlgEntryObjectAtModules : public shelfwork::CListDialogBase
{
public:
    enum eTYPEDLG { ShowEntries = 0, ChooseModuleToRemove = 1 };

    CDlgEntryObjectAtModules(QWidget* parent, const std::string& objectName, int kind,
                             eTYPEDLG mode);
    CDlgEntryObjectAtModules(QWidget* parent, const TObjectArray& objects, eTYPEDLG mode);
    ~CDlgEntryObjectAtModules() override;

    CListModulesObjectEntry& EntryList() { return m_list; }
    std::string m_strModuleCode;

protected:
    CListBase& List() override { return m_list; }
    bool OnInitDialog() override;
    void OnOK() override;
    void EnableDialogControls();
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    CListModulesObjectEntry m_list;
    std::string m_strObjectName;
    int m_nObjectType = 0;
    eTYPEDLG m_eType;
};
