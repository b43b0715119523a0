// The run dialog: the module to start the runtime program on, its call string and whether
// the designer's connection is passed; the choices are kept in the profile per module.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CDatabase;
class IQueryGlobalAPP;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CSelectModuleDlg : public CDialog
{
public:
    // The modules are read over the connection; the choices go to the host's profile.
    CSelectModuleDlg(CDatabase* database, IQueryGlobalAPP& host, QWidget* parent = nullptr);
    ~CSelectModuleDlg() override;

    std::string m_strModuleCode;
    std::string m_strCallString = "-q:333";
    bool m_bUseConnection = true;

    // The module code of an item text "name (code)": between its last "(" and the ")"
    // after it; empty when there is none.
    static std::string ModuleCodeOfItem(const std::string& itemText);

    QComboBox* Modules() const { return m_modules; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The item's call string and check box from the profile.
    void OnSelectModule();
    // False after a database error (shown).
    bool FillModules(int& preset);

    CDatabase* m_database;
    IQueryGlobalAPP& m_host;
    QComboBox* m_modules = nullptr;
    QLineEdit* m_callString = nullptr;
    QCheckBox* m_useConnection = nullptr;
};
