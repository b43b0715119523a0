// The designer's list of base objects: one kind (or all) in one module scope, "@ALL"
// (objects of any module), "@FREE" (of no module), "@ALL_AND_FREE" or a module code.
#pragma once
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/CListBase.h>
#include <stockroom/TObject.h>

#include <string>
#include <vector>

class TObjectBrowser;

class CListObjects : public CListBase
{
public:
    // A null connection: the host's.
    explicit CListObjects(TObjectBrowser* buffer = nullptr, CDatabase* database = nullptr,
                          QWidget* parent = nullptr);
    ~CListObjects() override;

    const char* GetRuntimeClassName() const override { return "CListObjects"; }

    void SetInOutBuffer(TObjectBrowser* buffer) { m_buffer = buffer; }
    // Shows the kind (0: all) in the scope. The rows the buffer holds are selected (else
    // the selection is kept), and the buffer is emptied.
    void ResetData(int kind, const char* moduleScope, const char* moduleCaption);
    // Only names containing the text, taken literally; empty: every name.
    void SetNameFilter(const char* text, bool reload);
    // Puts the selected rows' objects into the buffer, in row order; their number (0
    // without a buffer).
    int GetCurData();
    // Removes the rows of the objects' names (case ignored).
    void DeleteObjectsFromList(const TObjectArray* objects);

    // Splits the objects into those of no module and those of some module; true when none
    // belongs to a module, false when some do or there are none.
    bool ChooseFreeObjects(const TObjectArray& objects, TObjectArray& freeObjects,
                           TObjectArray& usedObjects);
    // Selects the rows of the objects' names (case ignored); true when one was selected.
    bool SelectObjects(const TObjectArray& objects);

    // The commands, through the list's router; each does nothing without a command menu
    // (but the settings restore) or without its selection, scope or kind.
    void OnObjectNew();
    void OnObjectSaveAs();
    void OnObjectEdit();
    void OnObjectDel();
    void OnObjectCallGraph();
    void OnObjectAdd();
    void OnObjectRemove();
    void OnCompileZScript();
    void OnHelpmanager();
    // The access rights of the selected object, through the permission library when it
    // is found, trusted and exports its entry point; otherwise nothing.
    void OnDelimitGatehouse();
    // Shows the modules that hold the selected objects.
    void OnEntryObjectAtModules();
    void OnRestoreOptions();

    int GetKind() const { return m_kind; }
    const std::string& GetModuleScope() const { return m_moduleScope; }

    void Init() override;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    void InstallCommands();
    bool HasMenu() const { return m_UserMenu != nullptr; }
    bool IsModuleCode() const;

    int m_kind = 0;
    CRecSetObjectsAll m_rows;
    TObjectBrowser* m_buffer;
    std::string m_moduleScope;
    std::string m_moduleCaption;
    std::vector<int> m_rowsToSelect;
};

// The LIKE condition "the column contains the text", every pattern character of the text
// escaped with "\" and its quotes doubled, for both servers.
std::string ContainsCondition(const char* column, const std::string& text);
