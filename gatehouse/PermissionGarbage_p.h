// Removing permission rows whose object or user is gone.
#pragma once

class CDatabase;
class QWidget;

// Rows of deleted dialogs, lists, MDI windows and menus (objects flag), and users that are
// no longer principals of the database with their rows and policy links, the three in one
// transaction (users flag). True when every step succeeded, also when both flags are off.
bool CollectPermissionGarbage(CDatabase* database, bool users, bool objects, QWidget* parent);
