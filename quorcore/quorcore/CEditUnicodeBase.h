// Edits whose clipboard work goes through code page 1251: the selection is copied as plain
// text converted from the code page, and pasted plain text is converted to it (a character
// the code page lacks becomes "?"). The keys of accelerator table 2008 (Ctrl+A, Ctrl+C and
// Ctrl+Insert, Ctrl+X and Shift+Delete, Ctrl+V and Shift+Insert, Ctrl+Z and Alt+Backspace)
// run the edit commands before the edit's own key handling, as do the entries of its
// context menu; a command runs only while its update rule enables it.
#pragma once
#include <QComboBox>
#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quorcore {
class EditCommands;
}

class CEditUnicodeBase : public QLineEdit
{
public:
    explicit CEditUnicodeBase(QWidget* parent = nullptr);
    ~CEditUnicodeBase() override;

    // False when the selection or the text is empty; else the selected text (code page
    // 1251).
    bool GetSelectedText(std::string& text) const;
    // Runs an edit command (ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO,
    // ID_EDIT_SELECT_ALL) when enabled; false otherwise.
    bool OnEditCommand(std::uint32_t id);
    // Whether the command's update rule enables it now.
    bool IsEditCommandEnabled(std::uint32_t id);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<quorcore::EditCommands> m_commands;
};

// A combo box whose edit part is a CEditUnicodeBase.
class CComboBoxUnicodeBase : public QComboBox
{
public:
    // An editable box gets its edit part at once.
    explicit CComboBoxUnicodeBase(QWidget* parent = nullptr, bool editable = true);
    ~CComboBoxUnicodeBase() override;

    // Gives an editable box a CEditUnicodeBase as its edit part (again after the box was
    // made editable); a box without an edit part is left as it is.
    virtual void SubclassControls();
    // The edit part, or null for a box without one.
    CEditUnicodeBase* Edit() const;
    // Called as the box's list is about to open, as the window system tells the box's
    // owner.
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void showPopup() override;

private:
    std::function<void()> m_onDropDown;
};
