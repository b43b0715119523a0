// The lists of files kept in the database (pictures, reports) and their dialog: a list
// whose rows are stored files, with add, delete, unload and edit, in a resizable dialog
// that manages them or lets the user choose one and hands back its name.
#pragma once
#include <quorcore/CListBase.h>
#include <quorcore/CSizingDialog.h>

#include <QElapsedTimer>

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;
class CDlgStatusBar;
class CDBFileListDlg;

class CDBFileList : public CListBase
{
public:
    ~CDBFileList() override;

    virtual bool Add() = 0;
    virtual bool Delete() = 0;
    virtual bool Unload() = 0;
    // The name (column 0) and second text (column 1) of the focused selected row: its
    // index, -1 when there is none.
    virtual int GetSelected(std::string& name, std::string& second) const;
    // Removes the row whose columns 0 and 1 equal the texts, case aside; true when one went.
    virtual bool RemoveItem(const std::string& name, const std::string& second);
    virtual bool Edit() { return true; }

    void SetOwnerDialog(CDBFileListDlg* dialog) { m_pOwner = dialog; }
    CDatabaseEx* Database() const { return m_db; }
    // The designer's developer id, which new rows take (a GUID text, or they are refused).
    std::string m_strDeveloperId;
    // The name to select after the next fill.
    std::string m_strSelectName;

protected:
    CDBFileList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent);
    // The owner's name when the list has none of its own, then the first row of that name.
    int RestoreSelection() override;
    // The first row whose column 0 and column `keyColumn` equal the texts, case aside; -1
    // for none.
    int FindRow(const std::string& name, int keyColumn, const std::string& key) const;
    // The row selected, focused and shown alone; nothing for -1.
    void SelectOnly(int row);
    // After a removal at `index`: the row now there, or the last one.
    void SelectAfterRemoval(int index);
    // False, after telling the user, when the developer id is no GUID.
    bool CheckDeveloperId();
    void ShowError(const std::exception& error);
    // The rows selected, from the top.
    std::vector<int> SelectedRows() const;

    CDatabaseEx* m_db;
    CDBFileListDlg* m_pOwner = nullptr;
};

class CDBFileListDlg : public CSizingDialog
{
public:
    enum : int { ListId = 9006, AddId = 9007, UnloadId = 9009, DeleteId = 9010, EditId = 9012 };
    static constexpr std::uint32_t StatusBarId = 59393;

    ~CDBFileListDlg() override;
    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;

    CDBFileList& List() const { return *m_pList; }
    CDlgStatusBar* StatusBar() const { return m_statusBar; }
    // After a fill: the dialog's name goes into `name` when that is empty, and OK (never in
    // management mode), Unload and Delete follow whether the list has rows.
    void OnListFilled(std::string& name);
    // The buttons and the status bar, as the idle pass keeps them.
    virtual void UpdateControls();

    // The chosen row's name and type (or extension); before the dialog, the name to select.
    std::string m_strName;
    std::string m_strSecond;
    // Managing the files rather than choosing one: OK is off and Cancel the default.
    bool m_bManagement = false;

protected:
    CDBFileListDlg(std::uint32_t templateId, QWidget* parent, bool showEdit);
    // The subclass gives its list, which the dialog owns as its child.
    void SetList(CDBFileList* list);
    void SetTitleText(const std::string& title) { m_strTitle = title; }

    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The delete command: asks first.
    virtual void OnDelete();
    virtual void OnUnload();
    virtual void OnDoubleClick();
    bool HasRows() const;

private:
    void OnIdle();
    void PlaceStatusBar();

    CDBFileList* m_pList = nullptr;
    CDlgStatusBar* m_statusBar = nullptr;
    std::string m_strTitle;
    bool m_bShowEdit;
    QElapsedTimer m_lastUpdate;
};

// The warning of OK and Unload without a selected row.
void WarnNoRecordSelected(QWidget* owner);
