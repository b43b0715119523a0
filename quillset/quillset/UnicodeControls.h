// Edit and combo boxes whose clipboard commands go through the library's text clipboard
// functions, so that Unicode text copied elsewhere arrives with its letters, and the
// widening of a combo box's list to its longest entry.
#pragma once
#include <ui/CommandRouter.h>

#include <QComboBox>
#include <QLineEdit>

#include <cstdint>
#include <string>
#include <vector>

class CEditUnicode : public QLineEdit
{
public:
    // The edit commands of the box and their keys (accelerator table 2008).
    static constexpr std::uint32_t SelectAllCommand = 57642;
    static constexpr std::uint32_t CopyCommand = 57634;
    static constexpr std::uint32_t CutCommand = 57635;
    static constexpr std::uint32_t PasteCommand = 57637;
    static constexpr std::uint32_t UndoCommand = 57643;

    explicit CEditUnicode(QWidget* parent = nullptr);
    ~CEditUnicode() override;

    // The selected text (code page 1251); false for no selection or an empty box.
    bool GetSelectedText(std::string& text) const;
    // Runs an edit command; false for another id.
    bool OnCommand(std::uint32_t id);
    // Whether the command can run now: copy with a selection, cut and paste in a writable,
    // enabled box (paste with text on the clipboard), undo when there is something to undo.
    bool IsCommandEnabled(std::uint32_t id) const;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    // The edit messages of the window system: as the commands.
    void Cut() { OnEditCut(); }
    void Paste() { OnEditPaste(); }

protected:
    // Keys go to the accelerator table first.
    void keyPressEvent(QKeyEvent* event) override;
    // The box's own menu of the edit commands.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<ui::Accelerator> m_accel;
};

class CComboBoxUnicode : public QComboBox
{
public:
    explicit CComboBoxUnicode(QWidget* parent = nullptr);
    ~CComboBoxUnicode() override;
    // Gives the box (editable) its CEditUnicode; null for a box without an edit.
    virtual CEditUnicode* SubclassControls();
    CEditUnicode* Edit() const { return m_edit; }
    // Gives an editable combo box (one of a dialog template, say) a CEditUnicode as its
    // edit; returns that edit, null for a box without one.
    static CEditUnicode* Subclass(QComboBox& box);

protected:
    CEditUnicode* m_edit = nullptr;
};

// The combo box whose entries have pictures: in Qt every combo box may have them.
class CComboBoxExUnicode : public CComboBoxUnicode
{
public:
    using CComboBoxUnicode::CComboBoxUnicode;
    ~CComboBoxExUnicode() override;
};

// Widens the list to the longest entry when that does not fit the box.
void SetCBoxDroppedWidth(QComboBox& box);
