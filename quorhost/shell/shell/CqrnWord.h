// The word processor as scripts drive it: started as a server of the class table, quit
// without saving.
#pragma once
#include <quorcore/CqrnDispatch.h>

class CqrnWord : public CqrnAuto
{
public:
    CqrnDispatch* CreateObject() override { return new CqrnWord; }
    int StartApp() override;
    // "Quit" with false: the changes are not saved.
    automation::DISPID Close() override;
    // "Insert" with the pending arguments.
    automation::DISPID Insert();
};
