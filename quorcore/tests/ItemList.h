// The list of the list tests and the list benchmark: code, name, date and amount of the
// rows of a table, read through a recordset of bound fields.
#pragma once
#include <quorcore/CListBase.h>

#include <odbc/CRecordset.h>
#include <testing/TestDatabase.h>
#include <text/Format.h>

#include <string>
#include <vector>

class CItemSet : public CRecordset
{
public:
    explicit CItemSet(CDatabase* database) : CRecordset(database) { m_nFields = 4; }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[Code]", m_code, 20);
        RFX_Text(pFX, "[Name]", m_name, 60);
        RFX_Date(pFX, "[Made]", m_made);
        RFX_Long(pFX, "[Amount]", m_amount);
    }

    std::string m_code;
    std::string m_name;
    TIMESTAMP_STRUCT m_made{};
    std::int32_t m_amount = 0;
};

class CItemList : public CListBase
{
public:
    CItemList(CDatabase* database, CErrorHandler* handler, CGlobalOptions* options,
              CConfigProfile* profile, CSearchHistory* history, std::string table = "ListItems")
        : CListBase(database, handler, options, profile, history), m_rows(database),
          m_table(std::move(table))
    {
    }

    const char* GetRuntimeClassName() const override { return "CItemList"; }

    void Init() override
    {
        CListBase::Init();
        InsertColumn(0, "Код", LVCFMT_LEFT, 60, "Code", ftText);
        InsertColumn(1, "Наименование", LVCFMT_LEFT, 140, "Name", ftText);
        InsertColumn(2, "Дата", LVCFMT_LEFT, 110, "Made", ftDate);
        InsertColumn(3, "Сумма", LVCFMT_RIGHT, 60, "Amount", ftNumber);
    }

    bool m_noRecordset = false;
    int m_stopAfter = -1;
    std::string m_lastSql;

protected:
    void GetSQL(std::string& sql) override
    {
        sql = "SELECT [Code], [Name], [Made], [Amount] FROM [dbo].[" + m_table + "]";
    }
    CRecordset* GetRecordset() override { return m_noRecordset ? nullptr : &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override
    {
        if (m_stopAfter >= 0 && item.iItem >= m_stopAfter)
            return false;
        auto& rows = static_cast<CItemSet&>(*recordset);
        if (item.iItem == 0)
            m_lastSql = rows.GetSQL();
        item.mask = LVIF_TEXT;
        item.pszText = rows.m_code.c_str();
        const int row = InsertItem(item);
        SetItemText(row, 1, rows.m_name.c_str());
        const TIMESTAMP_STRUCT& made = rows.m_made;
        SetItemText(row, 2,
                    rows.IsFieldNull(&rows.m_made)
                        ? "нет"
                        : text::Format("%04d-%02d-%02d %02d:%02d", made.year, made.month,
                                       made.day, made.hour, made.minute)
                              .c_str());
        SetItemText(row, 3, std::to_string(rows.m_amount).c_str());
        return true;
    }

private:
    CItemSet m_rows;
    std::string m_table;
};

namespace itemlist {

inline void Execute(const char* sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

inline std::string Query(const char* sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

// The table of the tests: six rows, one at midnight, one without a date.
inline void CreateItemTable()
{
    Execute("DROP TABLE IF EXISTS dbo.listitems");
    Execute("CREATE TABLE dbo.listitems (code varchar(20), name varchar(60), made timestamp, "
            "amount int)");
    Execute("INSERT INTO dbo.listitems VALUES "
            "('A1', 'Ёлка', '2021-05-10 00:00', 5), ('B2', 'абрикос', '2021-05-10 13:45', 15), "
            "('C3', 'Банан', '2021-05-11 00:00', 25), ('D4', 'ab_c', '2020-01-01 08:00', 7), "
            "('E5', 'O''Neil', NULL, 30), ('F6', 'abXc', '2021-05-09 23:59', 3)");
}

inline std::vector<std::string> ColumnTexts(const CListBase& list, int column)
{
    std::vector<std::string> cells;
    for (int row = 0; row < list.GetItemCount(); ++row)
        cells.push_back(list.GetItemText(row, column));
    return cells;
}

inline std::vector<int> SelectedRows(const CListBase& list)
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

}
