// The owner list and the module text, with every name a parameter of its statement.
#include "quordata/SchemaQueries.h"

#include "quordata/CArrayPointParam.h"
#include "quordata/CDBFieldValue.h"
#include "quordata/CDatabaseEx.h"
#include "quordata/FatalDBError.h"
#include "quordata/FieldExchangeEx.h"

#include <odbc/CDBException.h>
#include <odbc/CRecordset.h>

#include <sqlext.h>

#include <cstring>

namespace {

// Lists the schemas that own objects of one kind and fetches the source text of a module. Both
// public functions first turn the kind into its [type] letter here; a kind without a case gives a
// null pointer, and they return false before a query runs. The object name and the list's letter
// travel as statement parameters, through CArrayPointParam and OwnerNames. Database errors go to
// FatalDBError and come back as false.
const char* TypeLetter(eObjectDBType kind)
{
    switch (kind) {
    case dbUserTable:
        return "U";
    case dbView:
        return "V";
    case dbSystemTable:
        return "S";
    case dbProcedure:
        return "P";
    case dbFunction:
        return "FN";
    case dbTrigger:
        return "TR";
    default:
        return nullptr;
    }
}

// The schemas that own an object of one type letter.
class OwnerNames : public CRecordset
{
public:
    OwnerNames(CDatabase* database, const char* letter) : CRecordset(database), m_letter(letter)
    {
        // The two counts have to match DoFieldExchange, which binds one output column and one
        // parameter.
        m_nFields = 1;
        m_nParams = 1;
    }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Ntv(pFX, "name", m_name, 255, SQL_VARCHAR, 0);
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text_Ntv(pFX, "type", m_letter, 2, SQL_VARCHAR, 0);
    }

    std::string m_name;
    // The value of the statement's "?"; the longest letters, such as "FN", need the length of 2
    // that DoFieldExchange gives.
    std::string m_letter;
};

}

bool GetListOwnerNames(CDatabase* database, std::vector<std::string>& names,
                       eObjectDBType kind)
{
    const char* letter = TypeLetter(kind);
    if (!letter)
        return false;
    try {
        // The schemas themselves, by their ids: principal ids are no schema ids, and a
        // letter compares as given, never as a system object's.
        OwnerNames owners(database, letter);
        owners.Open(CRecordset::forwardOnly,
                    "SELECT s.[name] FROM sys.schemas s WHERE s.schema_id IN (SELECT "
                    "schema_id FROM sys.objects WHERE [type] = ?) ORDER BY s.[name]",
                    CRecordset::readOnly);
        // Names go behind those already in the vector, and the ones read before an error stay
        // there although the result is then false.
        for (; !owners.IsEOF(); owners.MoveNext())
            names.push_back(owners.m_name);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

bool GetUserScript(CDatabaseEx* database, eObjectDBType kind, const char* objectName,
                   std::string& script)
{
    const char* letter = TypeLetter(kind);
    if (!letter)
        return false;
    try {
        std::string name = objectName ? objectName : "";
        // The parameter is given a writable char pointer, so the name is copied with a closing
        // zero. The buffer has to live until GetOneRecord has run. "abc" makes 4 bytes, and that
        // size is what AddParam gets.
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back(0);
        CArrayPointParam params;
        char* text = buffer.data();
        params.AddParam("name", reinterpret_cast<char**>(text),
                        static_cast<SQLULEN>(buffer.size()), SQL_VARCHAR, SQL_PARAM_INPUT);
        // Just the letter is joined into the text, and it comes from TypeLetter's fixed list; the
        // name stays a parameter.
        const std::string sql = std::string("SELECT [definition] FROM sys.sql_modules WHERE "
                                            "[OBJECT_ID] = OBJECT_ID(CONVERT(NVARCHAR(776), "
                                            "?), N'")
                                + letter + "')";
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!database->GetOneRecord(sql.c_str(), row, &params, false))
            return true;
        // SQL Server gives a null definition for an encrypted module, so a row alone does not mean
        // there is text.
        if (row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
            return false;
        row[0]->m_varValue.GetData(script, -1);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}
