// The choice of one or more repository objects of a type from a module: the object list
// with its type and module combos, a filter toggle and a status bar kept current in the
// idle pass.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <QElapsedTimer>

#include <string>

class CComboModules;
class CComboObjectType;
class CDatabase;
class CDlgStatusBar;
class CListObjects;
class QToolButton;
class TObjectBrowser;

class CDlgObjectChoice : public CSizingDialog
{
public:
    // The command of the filter toggle.
    static constexpr std::uint32_t FilterCommand = 3110;

    CDlgObjectChoice(QWidget* parent, TObjectBrowser* request, CDatabase* database);
    ~CDlgObjectChoice() override;
    int DoModal() override;

    CListObjects& List() { return *m_list; }
    CComboObjectType& Types() { return *m_types; }
    CComboModules& Modules() { return *m_modules; }
    QToolButton& FilterToggle() { return *m_filter; }
    CDlgStatusBar* StatusBar() const { return m_statusBar; }
    const std::string& ModuleCode() const { return m_strModuleCode; }
    int CurrentType() const { return m_nCurrentType; }

    // Ends with OK on a double click only for a single choice.
    bool m_bSingleChoice = false;

    // The idle pass: the status bar from the list's commands, and the dialog's own
    // controls at most every 100 milliseconds.
    void OnKickIdle();
    void OnFilterToggle(bool on);

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void resizeEvent(QResizeEvent* event) override;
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
    CDlgStatusBar* m_statusBar = nullptr;
};
