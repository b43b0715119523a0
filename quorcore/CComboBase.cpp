// The (id, name) combo box filled from its query.
#include "quorcore/CComboBase.h"

#include "WaitCursor_p.h"
#include "quorcore/CRecSet.h"
#include "quorcore/DatabaseFunctions.h"

#include <ui/QtText.h>

#include <QIcon>

CComboBase::CComboBase(CDatabase* database, CErrorHandler* handler, QWidget* parent)
    : QComboBox(parent), m_pDB(database), m_pErrorHandler(handler)
{
}

CComboBase::~CComboBase() = default;

void CComboBase::Init()
{
    InitImageList();
    setIconSize(m_Images.GetImageSize());
}

void CComboBase::ResetData(int id)
{
    quorcore::WaitCursor wait;
    CRecSetType rows(m_pDB);
    std::string sql;
    CreateSQL(sql);
    if (!OpenRecordSet(rows, sql.c_str(), m_pErrorHandler, this))
        return;
    for (int index = 0; !rows.IsEOF(); ++index, rows.MoveNext()) {
        // A name is at most 255 characters, as the row's buffer holds.
        const std::string name = rows.m_strName.substr(0, 255);
        insertItem(index, QIcon(m_Images.GetImage(GetImageIdx(rows.m_nId))),
                   ui::ToQString(name), rows.m_nId);
    }
    rows.Close();
    const int found = FindItem(id);
    setCurrentIndex(found >= 0 ? found : (count() > 0 ? 0 : -1));
}

int CComboBase::GetCurData() const
{
    const int index = currentIndex();
    return index < 0 ? -1 : itemData(index).toInt();
}

int CComboBase::FindItem(int id) const
{
    for (int index = 0; index < count(); ++index)
        if (itemData(index).toInt() == id)
            return index;
    return -1;
}
