// The dialogs that create objects and modules and copy objects under a new name. Each
// writes in one transaction of the designer's connection: all of it lands, or a refusal or
// failure is shown, nothing is written and the dialog stays open. The designer is asked to
// show and refresh the result after the commit.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CBrowserEdit;
class CComboGroup;
class CComboModules;
class CComboObjectType;
class QLineEdit;

// Categories of the new-object and save-as dialogs.
enum ObjectCategory : int { CategoryBase = 0, CategorySubstitute = 1, CategoryTemplate = 2 };

class CDlgObjectNew : public CDialog
{
public:
    explicit CDlgObjectNew(QWidget* parent = nullptr);
    ~CDlgObjectNew() override;
    // From the library's own template.
    int DoModal() override;

    int m_nObjectType = 1;
    std::string m_strModuleCode = "@FREE";
    int m_nGroupId = -1;
    // 0 nothing, 1 a template, 2 a base object.
    int m_nSourceKind = 0;
    int m_nCategory = CategoryBase;
    std::string m_strObjectName;
    std::string m_strSourceName;

    // The source menu's commands, as its items send them.
    void OnTemplates();
    void OnBaseObjects();
    void OnClearField();
    // The name's browse button.
    void OnBtnName();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;

    void EnableButtons();
    void Refresh();

private:
    void SetCategory(int category);
    void ChooseSource(int source);
    // The writes of OnOK in one transaction; true when they were committed.
    bool Create();

    CComboObjectType* m_kinds;
    CBrowserEdit* m_name;
    CComboModules* m_modules;
    CComboGroup* m_groups;
    CBrowserEdit* m_source;
};

class CDlgObjectSaveAs : public CDialog
{
public:
    explicit CDlgObjectSaveAs(QWidget* parent = nullptr);
    ~CDlgObjectSaveAs() override;
    // From the library's own template.
    int DoModal() override;

    int m_nObjectType = 1;
    std::string m_strModuleCode = "@FREE";
    int m_nGroupId = -1;
    // The source's category on entry, the copy's on OK.
    int m_nCategory = CategoryBase;
    // The source's name on entry, the copy's on OK.
    std::string m_strObjectName;

    int m_nOrigCategory = CategoryBase;
    int m_nOrigObjectType = 1;
    std::string m_strOrigObjectName;
    int m_nOrigGroupId = -1;
    std::string m_strOrigModuleCode;

    void OnBtnName();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;

    void EnableButtons();
    void Refresh();

private:
    void SetCategory(int category);
    // Whether the target row is the source row as the database compares names.
    bool IsSameObject() const;
    // 1 copied, 0 refused or failed (shown), 2 nothing to write (the dialog closes).
    int Copy();

    CBrowserEdit* m_name;
    CComboModules* m_modules;
    CComboGroup* m_groups;
};

class CDlgModuleNew : public CDialog
{
public:
    explicit CDlgModuleNew(QWidget* parent = nullptr, const char* appName = nullptr);
    ~CDlgModuleNew() override;
    int DoModal() override;

    std::string m_strAppName;
    std::string m_strModuleCode;
    std::string m_strModuleName;
    std::string m_strTemplateName;
    // 0 a module, 1 a module template.
    int m_nCategory = 0;

    void OnTemplates();
    void OnClearField();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;

    void EnableButtons();

private:
    void SetCategory(int category);
    bool Create();

    QLineEdit* m_code;
    QLineEdit* m_nameEdit;
    CBrowserEdit* m_template;
};

