// The import history of base objects: the imported files with their dates and developers,
// the selected file's comment, and the objects that import changed, with the way to the
// object in the managers, to its permissions, and the deletion of an import's record.
#pragma once
#include <quorcore/CListBase.h>

#include <odbc/CRecordset.h>
#include <ui/Documents.h>

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QSplitter;

class CRecSetImportFiles : public CRecordset
{
public:
    explicit CRecSetImportFiles(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_idImportFile = 0;
    std::string m_devId;
    std::string m_company;
    std::string m_comments;
    TIMESTAMP_STRUCT m_importDate{};
};

class CRecSetImportObjects : public CRecordset
{
public:
    explicit CRecSetImportObjects(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_idImportFile = 0;
    std::int32_t m_idObjectType = 0;
    std::string m_objectType;
    std::string m_objectName;
    std::string m_esLinked;
    std::string m_osLinked;
    std::string m_existPermissions;
    std::string m_devIdOld;
    std::string m_devIdNew;
    std::string m_operation;
};

class CLstImportObjects;

// The imported files; the focused row's comment goes to the comment pane and its objects
// to the objects list.
class CLstImportFiles : public CListBase
{
public:
    struct TImportFile
    {
        std::int32_t id = 0;
        std::string devId;
        std::string company;
        std::string comments;
    };

    explicit CLstImportFiles(QWidget* parent = nullptr);
    ~CLstImportFiles() override;

    const char* GetRuntimeClassName() const override { return "CLstImportFiles"; }
    void Init() override;
    void SetPanes(QPlainTextEdit* comment, CLstImportObjects* objects);
    // The first display: filled, sorted by date, row 0 selected and focused.
    void FirstFill();
    const TImportFile* FocusedFile() const;
    // Command 41250: the selected import's objects and file deleted in one transaction.
    // True when deleted; a failure is shown and the rows stay.
    bool OnDeleteImport();

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    void OnFocusedRowChanged();
    void SelectRow(int row);

    CRecSetImportFiles m_rows;
    QPlainTextEdit* m_comment = nullptr;
    CLstImportObjects* m_objects = nullptr;
};

// The objects one import changed.
class CLstImportObjects : public CListBase
{
public:
    struct TImportObject
    {
        std::int32_t kind = 0;
        std::string name;
        bool substitutes = false;   // "Имеет ОЗ" or "Имеет ДС" reads "ДА"
        bool permissions = false;   // "Настроены права" reads "ДА"
    };

    explicit CLstImportObjects(QWidget* parent = nullptr);
    ~CLstImportObjects() override;

    const char* GetRuntimeClassName() const override { return "CLstImportObjects"; }
    void Init() override;
    // Shows the objects of the file; -1 shows none.
    void SetImportFile(std::int32_t id);
    std::int32_t ImportFile() const { return m_fileId; }
    const TImportObject* SelectedObject() const;

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    // Kinds 1 to 5, 11 and 12 have a place in the managers.
    static bool IsManagedKind(std::int32_t kind);
    void ShowInManager(int place);
    void ShowPermissions();

    CRecSetImportObjects m_rows;
    std::int32_t m_fileId = -1;
};

// A view filled by its list; commands reach the list first.
template <class List>
class CImportListView : public QWidget
{
public:
    explicit CImportListView(QWidget* parent = nullptr);
    List* GetList() const { return m_list; }

private:
    List* m_list;
};

class CImportFilesView : public CImportListView<CLstImportFiles>
{
public:
    using CImportListView::CImportListView;
};

class CImportObjectsListView : public CImportListView<CLstImportObjects>
{
public:
    using CImportListView::CImportListView;
};

class CHistoryDoc : public CDocument
{
public:
    bool OnNewDocument() override;
};

// The worksheet frame: the files over the comment on the left, the objects on the right, a
// status bar with the focused list's indicator and the focused pane's role.
class CHistoryFrame : public CMDIChildWnd
{
public:
    explicit CHistoryFrame(QWidget* parent = nullptr);
    bool OnCreate() override;

    CLstImportFiles* Files() const { return m_files; }
    CLstImportObjects* Objects() const { return m_objects; }
    QPlainTextEdit* Comment() const { return m_comment; }
    QLabel* IndicatorPane() const { return m_indicator; }
    QLabel* RolePane() const { return m_role; }
    // The panes' texts for the widget that has the focus.
    void UpdateStatus();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceRows();

    QSplitter* m_columns = nullptr;
    QSplitter* m_rows = nullptr;
    CLstImportFiles* m_files = nullptr;
    CLstImportObjects* m_objects = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLabel* m_indicator = nullptr;
    QLabel* m_role = nullptr;
};

namespace admin {

// Command 41252: a new import history window in the main frame's document area.
CHistoryFrame* OpenImportHistory();

}
