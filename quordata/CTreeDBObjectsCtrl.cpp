// The object tree control.
#include "quordata/CTreeDBObjectsCtrl.h"

#include "quordata/CDatabaseEx.h"

#include <ui/CommandRouter.h>

// A Qt widget exists from its construction, so the window's creation happens here.
CTreeDBObjectsCtrl::CTreeDBObjectsCtrl(QWidget* parent) : DatabaseObjectTree(parent)
{
    OnCreate();
}

CTreeDBObjectsCtrl::~CTreeDBObjectsCtrl() = default;

bool CTreeDBObjectsCtrl::Create(const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(rect);
    setProperty("quorControlId", id);
    show();
    return true;
}

void CTreeDBObjectsCtrl::OnCreate()
{
    SetTreeStyle();
    CreateImageList();
}

void CTreeDBObjectsCtrl::SetConnect(CDatabaseEx* database)
{
    m_pConnect = database;
    Router().Route(quordata::IdRefresh);
}

void CTreeDBObjectsCtrl::OnRefresh()
{
    Rebuild();
}
