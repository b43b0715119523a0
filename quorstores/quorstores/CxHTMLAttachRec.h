// The files an HTML page of a file table refers to: [dbo].[xHTMLAttach], by the page's
// table and file name.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <time/COleDateTime.h>

#include <cstdint>
#include <string>
#include <vector>

class CxHTMLAttachRec : public CRecordset
{
public:
    explicit CxHTMLAttachRec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    // The table. Once filtered, it first measures the longest [data] of the page's files
    // and sets the data limit from it, as the file tables do.
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The files of one page: the table and the page's name become the two parameters of
    // the condition "[tbl_name]=? AND [html_name]=?".
    void SetFiltr(const char* table, const char* page);
    std::int32_t GetMaxLen() const { return m_dataLimit; }

    // [date_edit] as an automation date: a NULL reads as a null date, and in Edit or
    // AddNew a date that is not valid writes NULL.
    COleDateTime GetDateEdit();
    void SetDateEdit(const COleDateTime& date);

    std::int32_t m_id = 0;
    std::string m_name;
    std::string m_fileName;
    std::string m_extention;
    TIMESTAMP_STRUCT m_dateEdit{};
    std::vector<std::uint8_t> m_data;

    std::string m_paramTable;
    std::string m_paramPage;

private:
    std::int32_t m_dataLimit = 1044480;
};
