// The edit commands the library's edits share: copy, cut, paste, undo and select all with
// their update rules, keys from accelerator table 2008 taken before the edit's own key
// handling, the context menu's entries through the same commands, and the clipboard as
// text converted to and from code page 1251.
#pragma once
#include <ui/CommandRouter.h>

#include <cstdint>
#include <string>
#include <vector>

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QLineEdit;

namespace quorcore {

// The text in code page 1251 put on the clipboard as plain text (a null text: nothing);
// false when nothing was put there.
bool CopyTextToClipboard(const char* text);
// The clipboard's plain text converted to code page 1251 (a character the code page lacks
// becomes "?"); false when the clipboard offers no text.
bool ReadClipboardText(std::string& text);
bool ClipboardOffersText();

class EditCommands
{
public:
    explicit EditCommands(QLineEdit& edit);
    ~EditCommands();
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    // False when the selection or the text is empty; otherwise the selected text.
    bool GetSelectedText(std::string& text) const;
    // Copy, cut, paste, undo and select all.
    static bool IsEditCommand(std::uint32_t id);
    // Runs one of the edit commands when it is enabled; false for another command (or a
    // disabled one).
    bool Run(std::uint32_t id);
    // Whether the update rule of an edit command enables it now.
    bool IsEnabled(std::uint32_t id);
    // The key of a key press: the accelerator table's command, or 0.
    std::uint32_t CommandOfKey(const QKeyEvent& event) const;
    // The edit's context menu, its edit entries running these commands.
    void ShowContextMenu(QContextMenuEvent& event);
    ui::CommandRouter& Router() { return m_router; }

private:
    void Copy();
    void Cut();
    void Paste();
    void SelectAll();

    QLineEdit& m_edit;
    ui::CommandRouter m_router;
    std::vector<ui::Accelerator> m_accelerators;
};

// The event hook the edits share: true when `event` was an edit key or a shortcut check
// for one, which the edit then takes as handled (the command ran, when enabled), so that
// neither the line edit's own key handling nor another window's shortcut gets it.
bool HandleEditKeyEvent(EditCommands& commands, QEvent& event);

}
