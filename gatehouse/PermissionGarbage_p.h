// Removing permission rows whose object or user is gone.
#pragma once

class CDatabase;
class QWidget;

// Rows of deleted dialogs, lists, MDI windows and menus (objects flag), and users that are
// no longer principals of the database with their rows and policy links, the three in one
// transaction (users flag). True when every step succeeded, also when both flags are off.
bool CollectPermissionGarbage(CDatabase* database, bool users, bool objects, QWidget* parent);

#include <ui/CDialog.h>

// The choice of what to collect: both boxes checked at first, OK only with one checked.
class CDlgGarbageCollect : public CDialog
{
public:
    explicit CDlgGarbageCollect(QWidget* parent = nullptr);

    int m_bObjects = 1;
    int m_bUsers = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateControls();
};
