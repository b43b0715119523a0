// Copying objects into another repository database: the dialog that connects the
// destination and fills the copy request, the confirmation asked inside the copy's open
// transaction, and the main frame's command that runs the copy.
#pragma once
#include <quorcore/CListBase.h>
#include <quorcore/CSizingDialog.h>

#include <stockroom/TObject.h>

#include <cstdint>
#include <string>

class CBrowserEdit;
class CDatabase;
class CDatabaseEx;
class CMainFrame;
class CObjectsListCtl;
class CQueryObjectCopy;
class QLabel;

namespace ui {
class CommandRouter;
}

namespace admin {

// Whether `destination` is a session on the very database `current` works on: its
// server process, with the same start, stands in the current connection's activity view
// under the current database. Catches a second data source naming the same database.
// Raises CDBException.
bool IsSameDatabase(CDatabase& current, CDatabase& destination);

// The repository version of the connection, "ResVer.ResSubVer.ModelVer.ModelSubVer";
// empty without a row. Raises CDBException.
std::string RepositoryVersion(CDatabase& database);

}

class CQueryCopyObjectDlg : public CSizingDialog
{
public:
    enum : int {
        DestinationEdit = 1000, ModuleBrowse = 1001, ModuleMode = 1002, ListMode = 1003,
        DirectiveBox = 1006, IntegrityBox = 1007, DependentsBox = 1008, ModuleEdit = 1009,
        DestinationBrowse = 1010, LogBrowse = 1011, AddButton = 1017, RemoveButton = 1018,
        QueryButton = 1019, ConfirmBox = 1020, LogBox = 1021, LogEdit = 1022,
        ObjectList = 3029, LookupBox = 9029, CountPane = 18400,
    };

    explicit CQueryCopyObjectDlg(QWidget* parent = nullptr);
    ~CQueryCopyObjectDlg() override;
    int DoModal() override;

    // Set by the caller before the dialog runs: the destination (not yet open, it stays
    // open for the copy after OK) and the request that OK fills.
    CDatabaseEx* m_pDestination = nullptr;
    CQueryObjectCopy* m_pQuery = nullptr;
    // The repository connection; the designer's when null.
    CDatabase* m_pSource = nullptr;

    CObjectsListCtl& List() const { return *m_list; }
    // The destination from a login's connect string: refused (warned) when it is the
    // source's data source or database, the version question asked when the two differ;
    // true when the destination is open afterwards.
    bool ChooseDestination(const std::string& connect);
    // Kinds 1 to 5 and 12, each once (kind, name ignoring case); true when a row was added.
    bool AddObjects(const TObjectArray& objects);
    void RemoveSelected();
    void UpdateControls();
    QString PaneText() const;

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Checked(int id) const;
    void Enable(int id, bool on);
    void PlaceStatus();
    CDatabase* Source() const;
    void DropDestination();

    CObjectsListCtl* m_list;
    CBrowserEdit* m_destination;
    CBrowserEdit* m_module;
    CBrowserEdit* m_log;
    QLabel* m_status = nullptr;
};

// The protocol of the copy: one row per operation on an object.
class CProtocolObjListCtl : public CListBase
{
public:
    explicit CProtocolObjListCtl(QWidget* parent = nullptr);
    ~CProtocolObjListCtl() override;
    void Init() override;
    // The rows of the request's status maps, kinds 1 to 5, 10, 11 and 12 in this order.
    void Fill(const CQueryObjectCopy& query);

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override { sql.clear(); }
    CRecordset* GetRecordset() override { return nullptr; }
    bool InsertRow(CRecordset*, LVITEM&) override { return false; }
};

// The module links of one object, each with its check box: whether the change is made.
class CModulesLnkListCtl : public CListBase
{
public:
    explicit CModulesLnkListCtl(QWidget* parent = nullptr);
    ~CModulesLnkListCtl() override;
    void Init() override;
    // Toggles the check box of the selected row.
    void ToggleSelected();

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override { sql.clear(); }
    CRecordset* GetRecordset() override { return nullptr; }
    bool InsertRow(CRecordset*, LVITEM&) override { return false; }
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CCopyObjectsConfirmDlg : public CSizingDialog
{
public:
    enum : int { ProtocolList = 1023, ObjectList = 1024, ModuleList = 3029, NotCopiedLabel = 1030 };

    explicit CCopyObjectsConfirmDlg(QWidget* parent = nullptr);
    ~CCopyObjectsConfirmDlg() override;
    int DoModal() override;

    CDatabaseEx* m_pDestination = nullptr;
    CQueryObjectCopy* m_pQuery = nullptr;

    CProtocolObjListCtl& Protocol() const { return *m_protocol; }
    CObjectsListCtl& Objects() const { return *m_objects; }
    CModulesLnkListCtl& Modules() const { return *m_modules; }
    // The links of object row `row` into the module list; its checks back into the request.
    void ShowLinks(int row);
    void KeepChecks(int row);

    // The confirmation the copy request calls before its commit: the dialog without a
    // parent, modal; non-zero exactly for OK.
    static int Confirm(CDatabaseEx* destination, CQueryObjectCopy& query);
    // What the copy leaves out, said under the lists: a module copy carries its objects,
    // developer, application and icon but no reports, help files, assemblies or tables; a
    // copy of a list carries no module and nothing of one.
    static std::string NotCopiedText(const CQueryObjectCopy& query);

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;

private:
    CProtocolObjListCtl* m_protocol;
    CObjectsListCtl* m_objects;
    CModulesLnkListCtl* m_modules;
    int m_shownRow = -1;
};

namespace admin {

// Command 41113: the copy dialog over `frame`, then the copy from the designer's
// connection and its outcome. The command is there for users who may use system
// function 15, asked without a message.
void RunCopyObjects(QWidget* frame);
void InstallCopyCommands(QWidget& frame, ui::CommandRouter& router);

}
