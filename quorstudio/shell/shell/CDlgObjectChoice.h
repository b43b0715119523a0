// The choice of one or more repository objects of a type from a module: the object list
// with its type and module combos, a filter toggle and a status bar kept current in the
// idle pass.
#pragma once
#include <shelfwork/ChoiceDialogs.h>

#include <QElapsedTimer>

#include <string>

class CComboModules;
class CComboObjectType;
class CDatabase;
class CListObjects;
class QToolButton;
class TObjectBrowser;

// The status bar, its idle update and the list's growth are those of the other choice
// dialogs.
class CDlgObjectChoice : public shelfwork::CListDialogBase
{
public:
    // The command of the filter toggle.
    static constexpr std::uint32_t FilterCommand = 3110;

    CDlgObjectChoice(QWidget* parent, TObjectBrowser* request, CDatabase* database);
    ~CDlgObjectChoice() override;
    int DoModal() override;

    CListObjects& Objects() { return *m_list; }
    CComboObjectType& Types() { return *m_types; }
    CComboModules& Modules() { return *m_modules; }
    QToolButton& FilterToggle() { return *m_filter; }
    const std::string& ModuleCode() const { return m_strModuleCode; }
    int CurrentType() const { return m_nCurrentType; }

    // Ends with OK on a double click only for a single choice.
    bool m_bSingleChoice = false;

    // The idle pass beside the status bar's: the dialog's own controls, at most every 100
    // milliseconds, while it is the active window.
    void OnKickIdle();
    void OnFilterToggle(bool on);

protected:
    CListBase& List() override;
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void done(int result) override;

private:
    void Reload();
    void UpdateOk();
    void OnDoubleClick();

    TObjectBrowser* m_request;
    std::string m_strModuleCode;
    int m_nCurrentType = 0;
    QElapsedTimer m_lastUpdate;
    CListObjects* m_list;
    CComboObjectType* m_types;
    CComboModules* m_modules;
    QToolButton* m_filter = nullptr;
};
