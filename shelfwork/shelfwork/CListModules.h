// The designer's lists of modules and of object templates.
#pragma once
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/CListBase.h>
#include <ui/CDialog.h>
#include <stockroom/TObject.h>

#include <string>
#include <vector>

// The application's modules, all of them or those of one application ("Все объекты": all,
// "Свободные объекты": those of no application, any other text: that application's).
class CListModules : public CListBase
{
public:
    // A null connection: the host's.
    explicit CListModules(CDatabase* database = nullptr, QWidget* parent = nullptr);
    ~CListModules() override;

    const char* GetRuntimeClassName() const override { return "CListModules"; }
    void Init() override;
    // The module commands in the context menu.
    void InitMenu() override;

    // Selects the row of the code (case ignored); true when found.
    bool SetCurrentPosition(const char* moduleCode);
    // The codes of the selected rows, in row order; their number.
    int GetCurModuleCode(std::vector<std::string>& codes) const;
    // Puts every selected module into the application, in one transaction; true when
    // done (a failure is shown and nothing moves).
    bool InsertInApp(const std::string& application);
    // Asks for the application, then InsertInApp.
    void OnInsertInApp();

    void OnModuleNew();
    void OnModuleEdit();
    void OnModuleDel();
    void OnModuleDependencyGraph();
    void OnHelpmanager();

    std::string m_strAppFilter;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    bool HasMenu() const { return m_UserMenu != nullptr; }

    CRecSetModuleNames m_rows;
};

// The modules that hold given objects, on the host's connection or another one.
class CListModulesObjectEntry : public CListModules
{
public:
    CListModulesObjectEntry();
    ~CListModulesObjectEntry() override;

    const char* GetRuntimeClassName() const override { return "CListModulesObjectEntry"; }
    // Reads another database from now on.
    void SetDBase(CDatabase* database);
    // The modules of the object, or of any of the objects (none for an empty array).
    // Neither refills the list.
    void SetSQLFilter(const char* objectName, int kind);
    void SetSQLFilter(const TObjectArray& objects);

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override;

private:
    std::unique_ptr<CRecSetModuleNames> m_otherRows;
    std::string m_where;
};

// The object templates of one kind (0: all kinds).
class CListTemplates : public CListBase
{
public:
    CListTemplates(QWidget* parent = nullptr);
    ~CListTemplates() override;

    const char* GetRuntimeClassName() const override { return "CListTemplates"; }
    void Init() override;
    void InitMenu() override;

    // Shows the kind, keeping the selection, the first selected row in view.
    void ResetData(int kind);
    bool SetCurrentPosition(const char* templateName);
    int GetCurTemplateCode(std::vector<std::string>& names) const;
    TObject GetTemplateData(int row) const;
    // The row of the name of the object's kind; 1 when found (selected with `select`).
    int FindTemplate(const TObject& object, int select);

    void OnItemNew();
    void OnModuleNew();
    void OnObjectSaveAs();
    void OnItemEdit();
    // Deletes the selected templates in one transaction: all of them or, on a failure
    // (shown), none.
    void OnItemDel();

    int GetKind() const { return m_kind; }

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    bool HasMenu() const { return m_UserMenu != nullptr; }

private:
    CRecSetObjectsAll m_rows;
    int m_kind = 0;
};

// The choice of an application of the repository.
class CDlgChooseApp : public CDialog
{
public:
    explicit CDlgChooseApp(QWidget* parent = nullptr);
    ~CDlgChooseApp() override;
    int DoModal() override;

    // The chosen application, after OK.
    std::string m_strAppName;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
