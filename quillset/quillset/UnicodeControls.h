// Edit and combo boxes whose clipboard commands go through the library's text clipboard
// functions, so that Unicode text copied elsewhere arrives with its letters, and the
// widening of a combo box's list to its longest entry.
#pragma once
#include <QComboBox>
#include <QLineEdit>

#include <string>

class CEditUnicode : public QLineEdit
{
public:
    explicit CEditUnicode(QWidget* parent = nullptr);
    ~CEditUnicode() override;

    // The selected text (code page 1251); false for no selection or an empty box.
    bool GetSelectedText(std::string& text) const;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();

protected:
    // The keys of accelerator table 2008.
    void keyPressEvent(QKeyEvent* event) override;
};

class CComboBoxUnicode : public QComboBox
{
public:
    explicit CComboBoxUnicode(QWidget* parent = nullptr);
    ~CComboBoxUnicode() override;
    // Gives an editable combo box (one of a dialog template, say) a CEditUnicode as its
    // edit; returns that edit, null for a box without one.
    static CEditUnicode* Subclass(QComboBox& box);
};

// Widens the list to the longest entry when that does not fit the box.
void SetCBoxDroppedWidth(QComboBox& box);
