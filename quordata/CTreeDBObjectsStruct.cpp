// The object tree view.
#include "quordata/CTreeDBObjectsStruct.h"

#include <ui/CWaitCursor.h>

CTreeDBObjectsStruct::CTreeDBObjectsStruct(QWidget* parent) : DatabaseObjectTree(parent) {}

CTreeDBObjectsStruct::~CTreeDBObjectsStruct() = default;

void CTreeDBObjectsStruct::OnInitialUpdate()
{
    SetTreeStyle();
    CreateImageList();
    OnUpdate(nullptr, 0, nullptr);
}

void CTreeDBObjectsStruct::OnUpdate(QWidget*, std::intptr_t, QObject*)
{
    CWaitCursor wait;
    Rebuild();
}

void CTreeDBObjectsStruct::OnRefresh()
{
    OnUpdate(nullptr, 0, nullptr);
}
