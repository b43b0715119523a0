// The document of a dialog (form) window. A dialog opened from a browser builds its record
// set from the browser's query and current row, tells the browser of every change it
// writes, and when it finishes hides itself and shows the browser again, kept for reuse
// with an empty record set.
#pragma once
#include "shell/CLaunchpadDoc.h"

class sDialogDoc : public CLaunchpadDoc
{
    Q_OBJECT

public:
    sDialogDoc();
    ~sDialogDoc() override;

    int OpenDialog(std::int32_t command, int isText, const char* text) override;
    bool Activate(int activation) override;
    // The save question of a changed dialog, then the document's event 4: its -2 keeps the
    // dialog open.
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    void OnCloseDocument() override;
    // Re-queries the record set with the condition (empty: none) for the action; 1 done.
    int ReQuest(const std::string& condition, std::uint32_t action);
    // The browser it was opened from shows the change; the dialog's frame.
    CMDIChildWnd* UpdateWindowDoc(std::uint32_t action);
    // After an insert, update or delete, or on closing: the dialog hides (or shows) and
    // the browser it came from shows (or hides); 1 when a browser took over.
    int ShowWindowFrame(bool hide, bool update);

private:
    // Whether the frame may close as far as the dialog's edits go (asks to save them).
    bool DecideClose(CMDIChildWnd* frame);
};
