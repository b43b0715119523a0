// The database comparison window: one tab per compared section, each a list of the
// differences between the current repository and the temporary tables copied from the
// second one. Closing the window drops those tables and makes the command available again.
#pragma once
#include <quorcore/CListBase.h>

#include <odbc/CRecordset.h>

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CQueryObjectCompare;
class QTabWidget;

// A column of a section list: heading, width, the field filter and sort name it, and its
// place in the statement's result.
struct CompareColumn
{
    const char* heading;
    int width;
    const char* field;
    short result;
};

// The common part of the five section lists: the section's statement read on the
// designer's connection, one row per difference; the context commands of a row.
// Item data of an extra-segment or substitution-object row.
struct CompareRowKey
{
    std::int32_t kind = 0;
    std::int32_t replacementId = 0;
    std::int32_t group1 = 0;
    std::int32_t group2 = 0;
};

class CCompareDBList : public CListBase
{
public:
    static constexpr std::uint32_t CmdCompare = 41184;
    static constexpr std::uint32_t CmdEdit = 41185;
    static constexpr std::uint32_t CmdView = 41186;

    ~CCompareDBList() override;
    void Init() override;
    void InitMenu() override;
    // No row was inserted since the last fill.
    bool IsEmptyList() const { return m_empty; }
    const std::string& Source2Connect() const { return m_source2Connect; }
    // The context commands, for the lists that have them.
    virtual void OnCompareObjects() {}
    virtual void OnEditObject() {}
    virtual void OnViewObject() {}
    virtual bool HasObjectCommands() const { return false; }
    std::string SelectedText(const char* field) const;

protected:
    // Over `database`, or the designer's connection when none is given.
    CCompareDBList(std::string source2Connect, std::vector<CompareColumn> columns,
                   QWidget* parent, CDatabase* database = nullptr);
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    // The row's image and item data from the current record (the integer columns after
    // the texts).
    virtual int RowImage(CRecordset& rows) const;
    virtual std::intptr_t RowData(CRecordset& rows) const;
    int SelectedRow() const;
    // The key of the selected row of a list whose rows carry one; null without a selection.
    const CompareRowKey* SelectedKey() const;
    // A comparison of an object of `kind` here and in the second source, blanks aside.
    CQueryObjectCompare CompareQuery(std::int32_t kind, int mode) const;
    std::int32_t IntAt(CRecordset& rows, short column) const;

    std::string m_source2Connect;
    std::vector<CompareColumn> m_columns;
    bool m_empty = true;
    CRecordset m_rows;
};


class CCompareDBListBaseObj : public CCompareDBList
{
public:
    explicit CCompareDBListBaseObj(const std::string& source2Connect, QWidget* parent = nullptr,
                                   CDatabase* database = nullptr);
    const char* GetRuntimeClassName() const override { return "CCompareDBListBaseObj"; }
    void OnCompareObjects() override;
    void OnEditObject() override;
    void OnViewObject() override;
    bool HasObjectCommands() const override { return true; }

protected:
    void GetSQL(std::string& sql) override;
    void InitImageList() override;
    int RowImage(CRecordset& rows) const override;
    std::intptr_t RowData(CRecordset& rows) const override;

private:
    mutable std::int32_t m_kind = 0;   // of the record being inserted
};

class CCompareDBListExtraSegm : public CCompareDBList
{
public:
    CCompareDBListExtraSegm(const std::string& source2Connect, int mode, QWidget* parent = nullptr);
    // The rows' keys are freed with the rows.
    ~CCompareDBListExtraSegm() override;
    const char* GetRuntimeClassName() const override { return "CCompareDBListExtraSegm"; }
    void OnCompareObjects() override;
    void OnEditObject() override;
    void OnViewObject() override;
    bool HasObjectCommands() const override { return true; }

protected:
    void GetSQL(std::string& sql) override;
    void InitImageList() override;
    std::intptr_t RowData(CRecordset& rows) const override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    int m_mode;
};

class CCompareDBListSubstObj : public CCompareDBList
{
public:
    CCompareDBListSubstObj(const std::string& source2Connect, int mode, QWidget* parent = nullptr);
    // The rows' keys are freed with the rows.
    ~CCompareDBListSubstObj() override;
    const char* GetRuntimeClassName() const override { return "CCompareDBListSubstObj"; }
    void OnCompareObjects() override;
    void OnEditObject() override;
    void OnViewObject() override;
    bool HasObjectCommands() const override { return true; }

protected:
    void GetSQL(std::string& sql) override;
    void InitImageList() override;
    std::intptr_t RowData(CRecordset& rows) const override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    int m_mode;
};

class CCompareDBListModules : public CCompareDBList
{
public:
    explicit CCompareDBListModules(const std::string& source2Connect, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CCompareDBListModules"; }

protected:
    void GetSQL(std::string& sql) override;
    void InitImageList() override;
    std::intptr_t RowData(CRecordset& rows) const override;
};

class CCompareDBListRoles : public CCompareDBList
{
public:
    explicit CCompareDBListRoles(const std::string& source2Connect, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CCompareDBListRoles"; }

protected:
    void GetSQL(std::string& sql) override;
    void InitImageList() override;
};

namespace admin {

class CCompareDBChildFrame : public QWidget
{
public:
    static constexpr const char* Title = "Сравнение баз данных";
    static constexpr const char* Identical =
        "Сравниваемые БД полностью идентичны (совпадают) по выбранным параметрам";

    // Builds a tab per section of `sections` (CompareSections) in bit order and fills it.
    CCompareDBChildFrame(std::uint32_t sections, std::string source2Connect,
                         QWidget* parent = nullptr);
    ~CCompareDBChildFrame() override;

    QTabWidget& Tabs() const { return *m_tabs; }
    CCompareDBList* List(int tab) const;
    bool AllEmpty() const { return m_allEmpty; }
    // Tells the user when no section differs.
    void ReportIdentity();
    // Drops the temporary tables (each one that is there) and clears the flag that a
    // comparison is open, whatever the drop answered; a failed drop is shown.
    void DropTables();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* m_tabs;
    std::vector<CCompareDBList*> m_lists;
    bool m_allEmpty = true;
    bool m_dropped = false;
};

// The command "Сравнение баз данных": the comparison dialog, then the window in the
// designer's document area. Nothing happens while a comparison window is open.
void RunCompareDatabases(QWidget* parent);

}
