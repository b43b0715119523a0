// The recordset over the three attribute tables through which the display attributes of a
// table's fields are read: one row per field, letter and language.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <optional>
#include <string>

class CDatabase;

class CFieldAttrib_Rec : public CRecordset
{
public:
    explicit CFieldAttrib_Rec(CDatabase* database);

    std::string GetDefaultConnect() override;
    // The three tables, each behind the database prefix when one is set; sorted by table,
    // field and language, the highest language first.
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The rows of one table: of one field when `field` is given, of one letter unless it
    // is 255, of one language unless it is -1. A language's rows come with those of 0 and
    // 1, which serve every language where it has none. Names and values are bound.
    void SetAttribFilter(const std::string& table, std::int32_t language = -1,
                         const char* field = nullptr, std::uint8_t letter = 255);

    std::string m_strNameTable;
    std::string m_strFieldName;
    std::string m_strTextAttrib;
    std::uint8_t m_nTypeAttrib = 0;
    std::int32_t m_nIdLanguage = 0;
    // Another database's tables are named through it ("db".dbo); empty for the
    // connection's own.
    std::string m_strDBPrefix;

private:
    // The filter's values in the order of its markers.
    std::string m_table;
    std::optional<std::string> m_field;
    std::optional<std::uint8_t> m_letter;
    std::optional<std::int32_t> m_language;
};
