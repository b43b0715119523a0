// The document of a browser window. When a dialog opened from the browser has written a
// change, the browser shows that one row again without reading everything (SelfUpdate).
#pragma once
#include "shell/CLaunchpadDoc.h"

#include <memory>

class sDialogDoc;

class sWindowDoc : public CLaunchpadDoc
{
    Q_OBJECT

public:
    sWindowDoc();
    ~sWindowDoc() override;

    bool Activate(int activation) override;
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    // The browser after a change its dialog made to its own record set: the action (2
    // edit, 8 add, 4 delete), the dialog's condition, the dialog's document.
    void SelfUpdate(std::uint32_t action, const std::string& condition, sDialogDoc* dialog);

private:
    // The changed row read again into a temporary record set; false when it was not found
    // (a requery or refetch is then pending). True without a row when the view builds no
    // condition.
    bool FindChangedRow(sTable& dialogTable, const std::string& given,
                        std::unique_ptr<sTable>& temporary);
};
