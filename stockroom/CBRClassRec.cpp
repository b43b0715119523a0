// Recordsets over [dbo].[xObjects].
#include "stockroom/CBRClassRec.h"

#include "ObjectColumns_p.h"

#include <quordata/FieldExchangeEx.h>

using stockroom::BytesBuffer;
using stockroom::TextLimit;

// Runs parameterised reads of the object table and moves each row into members. The constructors
// and setters fix the filter and the two counts, and DoFieldExchange then binds the columns and
// parameters. m_nFields and m_nParams have to match the number of exchange calls made there, so
// whatever changes the calls changes the count with them. The setters belong before Open.
CBRClassRec::CBRClassRec(CDatabase* database, int shortColumns)
    : CRecordset(database), m_shortColumns(shortColumns)
{
    m_nFields = shortColumns ? 5 : 13;
    m_nParams = 2;
    m_nDefaultType = snapshot;
}

// Filter and count go together: a filter without markers takes no parameters, and DoFieldExchange
// skips its parameter part at 0.
void CBRClassRec::SetNoParam()
{
    m_nParams = 0;
    m_strFilter.clear();
}

void CBRClassRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    if (m_shortColumns) {
        RFX_Date(pFX, "[EditDate]", m_editDate);
        RFX_Text_Ntv(pFX, "[Link]", m_link, TextLimit, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[FileName]", m_fileName, TextLimit, SQL_VARCHAR, 0);
        RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, BytesBuffer);
        RFX_Binary_Ntv(pFX, "[CompiledData]", m_compiledData, BytesBuffer);
    } else {
        // These two and the eleven from [Description] to [DevID] make the constructor's 13.
        RFX_Long(pFX, "[id_ObjectType]", m_objectType);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
        stockroom::ExchangeObjectColumns(pFX, *this, "[DevID]");
    }
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
    }
}

CBRClassLTRec::CBRClassLTRec(CDatabase* database, int shortColumns)
    : CBRClassRec(database, shortColumns)
{
    m_strFilter = "[id_ObjectType] = ? And [ObjectName] = ?";
}

std::string CBRClassLTRec::GetDefaultSQL()
{
    // Keeps the column order of the short branch of DoFieldExchange.
    if (m_shortColumns)
        return "SELECT [EditDate], [Link], [FileName], [ObjectData], [CompiledData] "
               "FROM [dbo].[xObjects]";
    return "SELECT [id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate], "
           "[Editor], [EditDate], [Link], [FileName], [ObjectData], [CompiledData], [CRC], "
           "[DevID] FROM [dbo].[xObjects]";
}

bool CBRClassLTRec::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    options = stockroom::KeyedReadOptions(options);
    return CBRClassRec::Open(openType, sql, options);
}

CBRClassObjRec::CBRClassObjRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 2;
    m_nParams = 2;
    m_nDefaultType = snapshot;
    m_strFilter = "[id_ObjectType] = ? And [ObjectName] = ?";
}

// With one parameter left, DoFieldExchange binds the kind alone and m_paramObjectName plays no
// part.
void CBRClassObjRec::SetAllObjectType(std::int32_t kind)
{
    m_strFilter = "[id_ObjectType] = ?";
    m_nParams = 1;
    m_paramObjectType = kind;
}

// Puts the count back to 2, so it also works after SetAllObjectType. In m_paramObjectName % and _
// then act as wildcards.
void CBRClassObjRec::SetLikeName()
{
    m_strFilter = "[id_ObjectType] = ? AND [ObjectName] LIKE ?";
    m_nParams = 2;
}

// The flag adds the third exchange call, so the count rises with it.
void CBRClassObjRec::SetReadData()
{
    m_readData = true;
    m_nFields = 3;
}

void CBRClassObjRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    if (m_readData)
        RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, BytesBuffer);
    // Parameters are bound in the order of the question marks: kind first, then name.
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
    if (m_nParams > 1)
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
}
