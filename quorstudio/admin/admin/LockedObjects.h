// Design locks and changed objects: the list of every lock in [xLock] with the release of
// the selected ones, the objects marked in [xChangedObjects] with their ways to the object
// manager, the substitution manager and the permissions, and the two dialogs over them.
#pragma once
#include <quorcore/CListBase.h>
#include <quorcore/CSizingDialog.h>
#include <quordata/CODBCRecord.h>

#include <QElapsedTimer>

#include <cstdint>
#include <string>

class CDatabaseEx;
class CDlgStatusBar;

namespace admin {

class CListBlockedObjects : public CListBase
{
public:
    // What a row keeps of its lock.
    struct TLockData
    {
        std::int32_t kind = 0;
        std::int32_t groupId = 0;
        std::int32_t replacementId = 0;
    };

    explicit CListBlockedObjects(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                                 CErrorHandler* handler = nullptr);
    ~CListBlockedObjects() override;
    const char* GetRuntimeClassName() const override { return "CListBlockedObjects"; }
    void Init() override;

    // Releases the selected locks in one transaction: a base object's lock with every
    // substitution and extra-segment lock of its name and kind, a substitution object's
    // with its group's. Locks of another session than the list's connection's need the
    // administration's function (refused with its message). A lock whose session still
    // runs (its process there, started before the lock was taken) is released only after
    // the user agrees. The released rows leave the list; true when all selected were
    // released (also when none was selected).
    bool ReleaseSelectedLocks();

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    CDatabaseEx* m_db;
    CODBCRecord m_rows;
};

class CListChangedObjects : public CListBase
{
public:
    enum Command : std::uint32_t {
        CmdObjectManager = 41133,
        CmdSubstitutionManager = 41131,
        CmdPermissions = 41135
    };

    explicit CListChangedObjects(QWidget* parent = nullptr, CDatabaseEx* db = nullptr,
                                 CErrorHandler* handler = nullptr);
    ~CListChangedObjects() override;
    const char* GetRuntimeClassName() const override { return "CListChangedObjects"; }
    void Init() override;
    // The three commands before the list's own.
    void InitMenu() override;

    // The selected object in the substitution manager; false when nothing is selected or
    // the designer did not show it.
    bool ShowInSubstitutionManager();
    void ShowInObjectManager();
    // The selected object's permissions in the permission library.
    void ShowPermissions();

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    bool SelectedSays(int column) const;

    CDatabaseEx* m_db;
    CODBCRecord m_rows;
};

// "Блокированные объекты": the lock list and "Снять блокировку".
class CDlgBlockedObjects : public CSizingDialog
{
public:
    static constexpr int ListId = 9036, ReleaseId = 9037;
    explicit CDlgBlockedObjects(QWidget* parent = nullptr, CDatabaseEx* db = nullptr);
    ~CDlgBlockedObjects() override;
    int DoModal() override;
    CListBlockedObjects& List() { return *m_list; }
    CDlgStatusBar* StatusBar() const { return m_statusBar; }
    // The release button's state and the status bar.
    void UpdateControls();

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnCommand(int id) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnIdle();
    void PlaceStatusBar();

    CListBlockedObjects* m_list;
    CDlgStatusBar* m_statusBar = nullptr;
    QElapsedTimer m_lastUpdate;
};

// "Измененные объекты": the changed objects and "Найти", which shows the selected one in
// the substitution manager and closes the dialog when it was shown.
class CDlgChangedObjects : public CSizingDialog
{
public:
    static constexpr int ListId = 9026, FindId = 9027;
    explicit CDlgChangedObjects(QWidget* parent = nullptr, CDatabaseEx* db = nullptr);
    ~CDlgChangedObjects() override;
    int DoModal() override;
    CListChangedObjects& List() { return *m_list; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnCommand(int id) override;

private:
    CListChangedObjects* m_list;
};

}
