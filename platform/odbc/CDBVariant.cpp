// The framework's column value: a type code and a datum it owns.
#include "odbc/CDBVariant.h"

// Holds one value under a type code; dates, strings and binaries live on the heap and are copied
// in full, so each object deletes only its own.
CDBVariant::CDBVariant() : m_dblVal(0) {}

CDBVariant::CDBVariant(const CDBVariant& other) : m_dblVal(0)
{
    *this = other;
}

CDBVariant& CDBVariant::operator=(const CDBVariant& other)
{
    // Clear would otherwise delete the very datum about to be copied.
    if (this == &other)
        return *this;
    Clear();
    switch (other.m_dwType) {
    case DBVT_DATE:
        m_pdate = new TIMESTAMP_STRUCT(*other.m_pdate);
        break;
    case DBVT_STRING:
        m_pstring = new std::string(*other.m_pstring);
        break;
    case DBVT_BINARY:
        m_pbinary = new CLongBinary(*other.m_pbinary);
        break;
    default:
        m_dblVal = other.m_dblVal;
    }
    // Set last: if an allocation above throws, the type is still DBVT_NULL and the destructor
    // deletes nothing.
    m_dwType = other.m_dwType;
    return *this;
}

CDBVariant::~CDBVariant()
{
    Clear();
}

void CDBVariant::Clear()
{
    switch (m_dwType) {
    case DBVT_DATE:
        delete m_pdate;
        break;
    case DBVT_STRING:
        delete m_pstring;
        break;
    case DBVT_BINARY:
        delete m_pbinary;
        break;
    default:
        break;
    }
    m_dwType = DBVT_NULL;
    m_dblVal = 0;
}
