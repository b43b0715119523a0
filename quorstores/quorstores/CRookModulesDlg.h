// The choice of an application module whose help file is meant, from the module table.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CDatabase;
class QPushButton;
class QTreeWidget;

class CRookModulesDlg : public CDialog
{
public:
    explicit CRookModulesDlg(CDatabase* database, QWidget* parent = nullptr);
    ~CRookModulesDlg() override;

    // Runs the dialog with this library's resources current.
    int DoModal() override;

    CDatabase* m_pDatabase = nullptr;
    QTreeWidget* m_listModules = nullptr;   // 3000: module, start menu, help file
    QPushButton* m_btnOK = nullptr;
    // The chosen module's help file, trimmed; empty until OK.
    std::string m_strHelpFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
};
