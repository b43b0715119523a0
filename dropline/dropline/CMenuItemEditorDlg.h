// The item editor of the menu canvas: what one entry does (plain entry, group, separator,
// included menu), its caption and hint, the object or built-in command it runs, its
// identifier and picture, and its hot key, picked from a list or captured from the keys.
#pragma once
#include <shelfwork/CBrowserEditSon.h>
#include <shelfwork/ObjectSearchData.h>
#include <ui/CDialog.h>

#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBrowserEdit;
class CEditUnicode;
class CMenuFormLevel;
class CMenuItemEditorDlg;
struct RIMenuItemForm;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;

namespace dropline {
// The virtual-key codes the hot-key list offers and their names, in code order.
const std::vector<std::pair<std::uint8_t, const char*>>& HotKeyNames();
// The name of a code; null when the list has none.
const char* HotKeyName(std::uint8_t code);
// The stored hot-key value of a key and its modifiers (both bits of each pair).
std::uint32_t HotKeyValue(std::uint8_t code, bool ctrl, bool alt, bool shift);
}

// Page "Общие": the entry's type, caption and hint.
class CPage1 : public CDialog, public IBrowserEditOwner
{
public:
    enum Type { Entry = 0, GroupType = 1, SeparatorType = 2, IncludedMenu = 3 };

    explicit CPage1(CMenuItemEditorDlg& editor);
    bool Validate();
    void OnEditObject(CBrowserEditSon& edit) override;

    int m_type = Entry;
    std::string m_caption;
    std::string m_hint;
    QComboBox* m_typeBox = nullptr;
    CBrowserEditSon* m_captionEdit = nullptr;
    CEditUnicode* m_hintEdit = nullptr;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnTypeChanged();
    void UpdateOk();

    CMenuItemEditorDlg& m_editor;
};

// Page "Объект": what a plain entry runs, its identifier and picture.
class CPage2 : public CDialog, public IBrowserEditOwner
{
public:
    explicit CPage2(CMenuItemEditorDlg& editor);
    bool Validate();
    void OnEditObject(CBrowserEditSon& edit) override;
    void EnablePage(bool enable);
    void ClearPage();

    // Index of the object type list; -1 for none.
    int m_objectType = -1;
    std::string m_objectName;
    std::string m_identifier;
    std::string m_picture;
    QComboBox* m_typeBox = nullptr;
    CBrowserEditSon* m_nameEdit = nullptr;
    QLineEdit* m_identifierEdit = nullptr;
    CBrowserEdit* m_pictureEdit = nullptr;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void ChooseCommand();

    CMenuItemEditorDlg& m_editor;
};

// Page "Гор. клавиша": the hot key from the key list and the modifier boxes.
class CPage3 : public CDialog
{
public:
    explicit CPage3(CMenuItemEditorDlg& editor);
    // The hot-key value of the page (0 without a key); never fails.
    std::uint32_t Value() const;
    void SetValue(std::uint32_t value);
    void EnablePage(bool enable);
    void ClearPage();
    // Runs the capture and takes its key.
    void Capture();

    QComboBox* m_keyBox = nullptr;
    QCheckBox* m_ctrl = nullptr;
    QCheckBox* m_alt = nullptr;
    QCheckBox* m_shift = nullptr;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CMenuItemEditorDlg& m_editor;
    std::uint32_t m_initial = 0;
};

class CMenuItemEditorDlg : public CDialog, public IBrowserEditOwner
{
public:
    // With a search hit, the field it names gets the focus.
    CMenuItemEditorDlg(QWidget* parent, const OS_RETURN_DATA* hit);
    ~CMenuItemEditorDlg() override;

    int DoModal() override;
    void OnEditObject(CBrowserEditSon& edit) override;
    void ShowTab(int tab);
    int CurrentTab() const;

    // Set by the caller before DoModal: the entry, the menu's hot keys with their records,
    // and the menu's developer id (for the picture chooser).
    CMenuFormLevel* m_node = nullptr;
    std::map<std::uint32_t, const RIMenuItemForm*> m_hotKeys;
    std::string m_developerId;

    CPage1* m_page1 = nullptr;
    CPage2* m_page2 = nullptr;
    CPage3* m_page3 = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FocusHitField();

    std::optional<OS_RETURN_DATA> m_hit;
    QTabBar* m_tabs = nullptr;
};

// The zero-size window that holds the keyboard focus while a key is captured.
class CFocusWnd : public QWidget
{
public:
    explicit CFocusWnd(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Нажмите клавишу...": records the first key of the list pressed, with Shift, Ctrl and Alt.
class CVKeyGenerator : public CDialog
{
public:
    explicit CVKeyGenerator(QWidget* parent);
    ~CVKeyGenerator() override;

    int DoModal() override;
    // A key reaching the focus window.
    void OnFocusKey(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers);

    std::uint8_t m_key = 0; // 0: none recorded
    bool m_ctrl = false;
    bool m_alt = false;
    bool m_shift = false;
    CFocusWnd* m_focusWnd = nullptr;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Record(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers);
};
