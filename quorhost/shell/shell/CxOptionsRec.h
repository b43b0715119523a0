// The saved view options of one user and repository object: [dbo].[xOptions], one row per
// object kind, name, group and login. The login is the session's own: the filter compares
// with SUSER_SNAME() and a new row leaves the column to its default.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CBRItem;
class CMainDocOptions;

namespace odbc {
class Statement;
}

class CxOptionsRec : public CRecordset
{
public:
    // Blocks are read up to this length.
    static constexpr int MaxOptionsBytes = 512000;

    explicit CxOptionsRec(CDatabase* database);

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[dbo].[xOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The user's row for the item into the options (their whole contents replaced; the
    // item's own entry takes the row's EditDate). 1 when a row was read; 0 without a row,
    // on a database error or a damaged block, after which the caller drops the options.
    int Load(const CBRItem& item, CMainDocOptions& options);
    // The options into the user's row for the item, inserted when there is none (of two
    // first saves at once the key lets one insert and the other update). 1 on success, 0
    // on a database error. The row is written by one statement: it lands whole or not.
    // Both read and write the columns by bound statements of their own, without opening
    // the record set (whose catalog reads would cost more than the row).
    int Save(const CBRItem& item, const CMainDocOptions& options);

    std::int32_t m_id_ObjectType = 0;
    std::string m_ObjectName;
    std::int32_t m_id_Group = 0;
    std::string m_Login;
    TIMESTAMP_STRUCT m_EditDate{};
    std::vector<std::uint8_t> m_OptionsData;

    enum class Query { Select, Update, Insert };
    // The text of one of the record's statements for the connection's server, and the
    // dialect it is written in.
    std::string StatementText(Query which);
    odbc::TextDialect StatementDialect() const;

private:
    struct KeyBinding;
    void SetItem(const CBRItem& item);
    // The item's kind, name and group as the statement's parameters from `first` on.
    void BindKey(odbc::Statement& statement, SQLUSMALLINT first, KeyBinding& key);
    // Updates the user's row, or inserts it; the rows written.
    SQLLEN WriteRow(const std::vector<std::uint8_t>& bytes, bool adding);
    // Reads the current row's options column into m_OptionsData.
    void ReadOptionsData(odbc::Statement& statement);

    std::int32_t m_paramType = 0;
    std::string m_paramName;
    std::int32_t m_paramGroup = 0;
};
