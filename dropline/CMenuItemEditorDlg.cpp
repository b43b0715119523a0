// The item editor's dialog, its three pages and the hot-key capture.
#include "dropline/CMenuItemEditorDlg.h"

#include "dropline/CMenuFormLevel.h"
#include "dropline/IDesignerWindow.h"
#include "dropline/LibraryFrame.h"

#include <quillset/UnicodeControls.h>
#include <quorcore/CBrowserEdit.h>
#include <stockroom/TObject.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>

namespace dropline {

namespace {

// Builds the table behind HotKeyName and HotKeyCodeOf, one pair for each code the editor accepts.
// Codes 16 and 17, Shift and Ctrl, have no entry, so neither can be recorded as a key on its own.
// Code 0 is absent too, which lets 0 mean "no key" in the functions below.
std::vector<std::pair<std::uint8_t, const char*>> MakeHotKeyNames()
{
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const letters[]
        = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const functionKeys[]
        = {"VK_F1",  "VK_F2",  "VK_F3",  "VK_F4",  "VK_F5",  "VK_F6",  "VK_F7",  "VK_F8",
           "VK_F9",  "VK_F10", "VK_F11", "VK_F12", "VK_F13", "VK_F14", "VK_F15", "VK_F16",
           "VK_F17", "VK_F18", "VK_F19", "VK_F20", "VK_F21", "VK_F22", "VK_F23", "VK_F24"};
    static const char* const numberPad[]
        = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3", "VK_NUMPAD4",
           "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7", "VK_NUMPAD8", "VK_NUMPAD9"};
    std::vector<std::pair<std::uint8_t, const char*>> names
        = {{8, "VK_BACK"},      {9, "VK_TAB"},         {12, "VK_CLEAR"},   {13, "VK_RETURN"},
           {18, "VK_MENU"},     {19, "VK_PAUSE"},      {20, "VK_CAPITAL"}, {27, "VK_ESCAPE"},
           {28, "VK_CONVERT"},  {29, "VK_NONCONVERT"}, {30, "VK_ACCEPT"},  {31, "VK_MODECHANGE"},
           {32, "VK_SPACE"},    {33, "VK_PRIOR"},      {34, "VK_NEXT"},    {35, "VK_END"},
           {36, "VK_HOME"},     {37, "VK_LEFT"},       {38, "VK_UP"},      {39, "VK_RIGHT"},
           {40, "VK_DOWN"},     {41, "VK_SELECT"},     {42, "VK_PRINT"},   {43, "VK_EXECUTE"},
           {44, "VK_SNAPSHOT"}, {45, "VK_INSERT"},     {46, "VK_DELETE"},  {47, "VK_HELP"}};
    // Digit and letter codes equal their ASCII codes: i = 7 gives 55 for "7", and in the next loop
    // i = 2 gives 67 for "C".
    for (int i = 0; i < 10; ++i)
        names.emplace_back(static_cast<std::uint8_t>(48 + i), digits[i]);
    for (int i = 0; i < 26; ++i)
        names.emplace_back(static_cast<std::uint8_t>(65 + i), letters[i]);
    names.insert(names.end(), {{91, "VK_LWIN"}, {92, "VK_RWIN"}, {93, "VK_APPS"}});
    for (int i = 0; i < 10; ++i)
        names.emplace_back(static_cast<std::uint8_t>(96 + i), numberPad[i]);
    names.insert(names.end(),
                 {{106, "VK_MULTIPLY"},
                  {107, "VK_ADD"},
                  {108, "VK_SEPARATOR"},
                  {109, "VK_SUBTRACT"},
                  {110, "VK_DECIMAL"},
                  {111, "VK_DIVIDE"}});
    // Function keys start at 112, so i = 4 gives 116 for VK_F5.
    for (int i = 0; i < 24; ++i)
        names.emplace_back(static_cast<std::uint8_t>(112 + i), functionKeys[i]);
    names.insert(names.end(), {{144, "VK_NUMLOCK"}, {145, "VK_SCROLL"}});
    return names;
}

// Compares the whole name, case included. An unknown name gives 0, which CPage3::Value treats as
// no hot key.
std::uint8_t HotKeyCodeOf(const std::string& name)
{
    for (const auto& [code, text] : HotKeyNames())
        if (name == text)
            return code;
    return 0;
}

}

const std::vector<std::pair<std::uint8_t, const char*>>& HotKeyNames()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // name pointers in it stay valid.
    static const std::vector<std::pair<std::uint8_t, const char*>> names = MakeHotKeyNames();
    return names;
}

// Null means the code has no entry. CVKeyGenerator::Record relies on this to turn down keys that
// the list cannot show.
const char* HotKeyName(std::uint8_t code)
{
    for (const auto& [key, name] : HotKeyNames())
        if (key == code)
            return name;
    return nullptr;
}

// Packs a key and its modifiers into one number: the key code in the low byte, and above it two
// bits for each modifier, Ctrl 0x03, Alt 0x0C and Shift 0x30. Ctrl+F5 leaves 0x3F - 0x30 - 0x0C =
// 0x03 and gives 0x0374; Ctrl+Shift+A gives 0x3341. CPage3::SetValue reads the same layout back.
std::uint32_t HotKeyValue(std::uint8_t code, bool ctrl, bool alt, bool shift)
{
    std::uint32_t modifiers = 0x3F;
    if (!shift)
        modifiers -= 0x30;
    if (!alt)
        modifiers -= 0x0C;
    if (!ctrl)
        modifiers -= 0x03;
    return (modifiers << 8) | code;
}

}

namespace {

using Level = CMenuFormLevel;

// Controls of the templates.
constexpr int TabPlace = 1000;
// Ids need to be unique only within one template: ObjectTypeCombo and AltBox are both 1011,
// PictureEdit and ShiftBox both 1012. Each page looks them up among its own controls.
constexpr int TypeCombo = 1003;
constexpr int CaptionEdit = 1001;
constexpr int HintEdit = 1002;
constexpr int BrowseButton = 1015;
constexpr int ObjectTypeCombo = 1011;
constexpr int ObjectNameEdit = 1014;
constexpr int IdentifierEdit = 1006;
constexpr int PictureEdit = 1012;
constexpr int PictureButton = 1013;
constexpr int KeyCombo = 1007;
constexpr int CaptureButton = 1009;
constexpr int CtrlBox = 1010;
constexpr int AltBox = 1011;
constexpr int ShiftBox = 1012;
constexpr int BrowseWidth = 17;

// An object kind as the designer counts them, not a record kind; 5 as a record kind is a procedure
// in the table below.
constexpr std::int32_t MenuKind = 5;

// The object type list: its record kinds and the object kinds asked of the designer (0:
// none, a built-in command or a report).
struct ObjectType
{
    const char16_t* text;
    std::int32_t recordKind;
    std::int32_t objectKind;
};
// The position in this table is also the index in the combo box, so the order here and the two
// constants below must change together. For example, index 2 is stored in a record as 4 but asked
// of the designer as 3.
constexpr ObjectType ObjectTypes[] = {
    {u"Диалог", 2, 1},    {u"Список", 1, 2},  {u"MDI", 4, 3},
    {u"Процедура", 5, 4}, {u"Команда", 0, 0}, {u"Отчет", 3, 0},
};
constexpr int CommandType = 4;
constexpr int ReportType = 5;

// Gives -1 for kinds outside the table, such as 7, 8 and 9 for included menus, separators and
// groups. The combo box then shows no selection.
int ObjectTypeOfKind(std::int32_t kind)
{
    for (int i = 0; i < static_cast<int>(std::size(ObjectTypes)); ++i)
        if (ObjectTypes[i].recordKind == kind)
            return i;
    return -1;
}

// A command that needs no designer object. Its number is saved as decimal text in the record's
// object name.
struct BuiltInCommand
{
    const char16_t* text;
    int number;
};
constexpr BuiltInCommand BuiltInCommands[] = {{u"Дата и Время", 2019},
                                              {u"Калькулятор", 2021},
                                              {u"Проводник", 2008},
                                              {u"Командная строка", 2009}};

void Warn(QWidget* owner, const std::string& text, const char* caption = nullptr)
{
    ui::MessageBox(owner, text, caption, MB_ICONWARNING);
}

// A missing control reads as empty text, and SetText ignores one, so the pages can run with a
// control that could not be created.
std::string TextOf(const QLineEdit* edit)
{
    return edit ? ui::FromQString(edit->text()) : std::string();
}

void SetText(QLineEdit* edit, const std::string& text)
{
    if (edit)
        edit->setText(ui::ToQString(text));
}

// Focuses an edit with its whole text selected.
void FocusField(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
}

// Runs the request later, from the event loop, while the dialog still exists.
void PostOk(CDialog& dialog)
{
    QPointer<CDialog> guard(&dialog);
    QMetaObject::invokeMethod(
        &dialog,
        [guard] {
            if (guard)
                guard->SendCommand(IDOK);
        },
        Qt::QueuedConnection);
}

// Puts a control of class T in the place of the template's control with this id. The page is its
// parent and so deletes it. When the template control cannot be taken over the result is null, and
// the callers test for that.
template <class T> T* Replace(CDialog& page, int id)
{
    auto* control = new T(&page);
    if (!ui::SubclassDlgItem(*control, page, id)) {
        delete control;
        return nullptr;
    }
    return control;
}

}

CPage1::CPage1(CMenuItemEditorDlg& editor) : CDialog(5005, &editor), m_editor(editor) { }

// Shows the values that CMenuItemEditorDlg::OnInitDialog left in the members before it created the
// page.
bool CPage1::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_typeBox = dynamic_cast<QComboBox*>(GetDlgItem(TypeCombo));
    m_captionEdit = Replace<CBrowserEditSon>(*this, CaptionEdit);
    m_hintEdit = Replace<CEditUnicode>(*this, HintEdit);
    if (m_captionEdit)
        m_captionEdit->Init(this, BrowseButton, BrowseWidth);
    if (m_typeBox) {
        m_typeBox->clear();
        // The index in this list is used directly as the page's type, so the texts must keep the
        // order of the type constants.
        for (const char16_t* text : {u"Элемент", u"Группа", u"Разделитель", u"+ARM"})
            m_typeBox->addItem(QString::fromUtf16(text));
        // Selected before the signal is connected, so that filling the list does not run
        // OnTypeChanged while the edits are still empty.
        m_typeBox->setCurrentIndex(m_type);
        connect(m_typeBox, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    }
    SetText(m_captionEdit, m_caption);
    SetText(m_hintEdit, m_hint);
    if (m_captionEdit)
        connect(m_captionEdit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // Applies the initial type once by hand, since the handler was not connected when it was
    // selected. This also sets the state of the OK button.
    OnTypeChanged();
    return false;
}

// Makes the other controls follow the chosen type. Only an ordinary entry has an object and a hot
// key, so for other types pages 2 and 3 are disabled and emptied; going back to an entry enables
// them but does not restore their values.
void CPage1::OnTypeChanged()
{
    m_type = m_typeBox ? m_typeBox->currentIndex() : Entry;
    const bool entry = m_type == Entry;
    if (m_captionEdit) {
        m_captionEdit->setEnabled(m_type != SeparatorType);
        // Only an included menu is picked from the designer's objects, and its name goes into the
        // caption.
        m_captionEdit->ShowButton(m_type == IncludedMenu);
    }
    if (m_hintEdit)
        m_hintEdit->setEnabled(m_type == Entry || m_type == GroupType);
    if (m_editor.m_page2) {
        m_editor.m_page2->EnablePage(entry);
        if (!entry)
            m_editor.m_page2->ClearPage();
    }
    if (m_editor.m_page3) {
        m_editor.m_page3->EnablePage(entry);
        if (!entry)
            m_editor.m_page3->ClearPage();
    }
    UpdateOk();
}

// A separator is the one type that may go without a caption. Validate applies the same rule when
// the dialog is accepted.
void CPage1::UpdateOk()
{
    if (QWidget* ok = m_editor.GetDlgItem(IDOK))
        ok->setEnabled(!TextOf(m_captionEdit).empty() || m_type == SeparatorType);
}

// Handles the caption's browse button and passes other commands on. The current caption goes to
// the designer as the starting name, and only a result of 1 replaces it.
void CPage1::OnCommand(int id)
{
    if (id != BrowseButton) {
        CDialog::OnCommand(id);
        return;
    }
    dropline::IDesignerWindow* const designer = dropline::DesignerWindow();
    if (!designer)
        return;
    TObject menu(MenuKind, TextOf(m_captionEdit));
    if (designer->ChooseObjectOfKind(this, menu) == 1)
        SetText(m_captionEdit, menu.m_name);
}

// Opens the included menu in the designer and then accepts this dialog. The OK is posted rather
// than sent, so this handler returns before the dialog closes, and it still passes through the
// checks of OnOK.
void CPage1::OnEditObject(CBrowserEditSon&)
{
    if (dropline::IDesignerWindow* const designer = dropline::DesignerWindow())
        designer->OpenObject(TObject(MenuKind, TextOf(m_captionEdit)));
    PostOk(m_editor);
}

// Copies the controls to the members, where OnOK picks them up. The members are updated even when
// the check fails; the menu record is not touched here.
bool CPage1::Validate()
{
    m_type = m_typeBox ? m_typeBox->currentIndex() : Entry;
    m_caption = TextOf(m_captionEdit);
    m_hint = TextOf(m_hintEdit);
    if (m_caption.empty() && m_type != SeparatorType) {
        Warn(&m_editor, "Не заданно значение поля 'Заголовок'!");
        FocusField(m_captionEdit);
        return false;
    }
    return true;
}

CPage2::CPage2(CMenuItemEditorDlg& editor) : CDialog(5006, &editor), m_editor(editor) { }

// Like page 1, shows values stored before the page was created. An object type of -1 leaves the
// combo box without a selection.
bool CPage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_typeBox = dynamic_cast<QComboBox*>(GetDlgItem(ObjectTypeCombo));
    m_nameEdit = Replace<CBrowserEditSon>(*this, ObjectNameEdit);
    m_identifierEdit = dynamic_cast<QLineEdit*>(GetDlgItem(IdentifierEdit));
    m_pictureEdit = Replace<CBrowserEdit>(*this, PictureEdit);
    if (m_nameEdit)
        m_nameEdit->Init(this, BrowseButton, BrowseWidth);
    if (m_pictureEdit)
        m_pictureEdit->Init(this, PictureButton, BrowseWidth);
    if (m_typeBox) {
        m_typeBox->clear();
        for (const ObjectType& type : ObjectTypes)
            m_typeBox->addItem(QString::fromUtf16(type.text));
        m_typeBox->setCurrentIndex(m_objectType);
    }
    SetText(m_nameEdit, m_objectName);
    SetText(m_identifierEdit, m_identifier);
    SetText(m_pictureEdit, m_picture);
    return false;
}

void CPage2::EnablePage(bool enable)
{
    // The casts give the different control classes one pointer type, which the braced list needs.
    // Controls that failed to appear are null and skipped.
    for (QWidget* control :
         {static_cast<QWidget*>(m_typeBox), static_cast<QWidget*>(m_nameEdit),
          static_cast<QWidget*>(m_identifierEdit), static_cast<QWidget*>(m_pictureEdit)})
        if (control)
            control->setEnabled(enable);
    for (int id : {BrowseButton, PictureButton})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enable);
}

// Leaves the type without a selection, so an entry type chosen again needs a new object type
// before Validate passes.
void CPage2::ClearPage()
{
    SetText(m_nameEdit, {});
    SetText(m_pictureEdit, {});
    SetText(m_identifierEdit, {});
    if (m_typeBox)
        m_typeBox->setCurrentIndex(-1);
}

// Picks the chooser by the object type: a popup menu for built-in commands, the report chooser for
// reports, the object chooser for the rest. Without a type there is nothing to browse. Only the
// command menu works when no designer window is found.
void CPage2::OnCommand(int id)
{
    dropline::IDesignerWindow* const designer = dropline::DesignerWindow();
    const int type = m_typeBox ? m_typeBox->currentIndex() : -1;
    if (id == BrowseButton) {
        if (type < 0)
            return;
        if (type == CommandType) {
            ChooseCommand();
        } else if (type == ReportType) {
            if (!Validate() || !designer)
                return;
            std::string chosen;
            if (designer->ChooseReport(this, TextOf(m_nameEdit), chosen))
                SetText(m_nameEdit, chosen);
        } else if (designer) {
            // The designer wants its own object kind here, not the record kind. The chosen name
            // comes back in the same object.
            TObject object(ObjectTypes[type].objectKind, TextOf(m_nameEdit));
            if (designer->ChooseObjectOfKind(this, object) == 1)
                SetText(m_nameEdit, object.m_name);
        }
    } else if (id == PictureButton) {
        std::string chosen;
        if (designer
            && designer->ChoosePicture(this, m_editor.m_developerId, TextOf(m_pictureEdit), chosen))
            SetText(m_pictureEdit, chosen);
    } else {
        CDialog::OnCommand(id);
    }
}

// Shows the built-in commands at the mouse pointer and writes the chosen number into the name
// field. Closing the menu without a choice changes nothing.
void CPage2::ChooseCommand()
{
    QMenu menu(this);
    std::uint32_t id = 5001;
    for (const BuiltInCommand& command : BuiltInCommands)
        menu.addAction(QString::fromUtf16(command.text))->setData(id++);
    const QAction* const chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    // Actions are numbered from 5001 in table order, so the offset is the index: the second one,
    // 5002, gives index 1 and the text "2021".
    const int number = BuiltInCommands[chosen->data().toUInt() - 5001].number;
    SetText(m_nameEdit, std::to_string(number));
}

void CPage2::OnEditObject(CBrowserEditSon&)
{
    const int type = m_typeBox ? m_typeBox->currentIndex() : -1;
    const std::string name = TextOf(m_nameEdit);
    // Commands and reports have object kind 0 and cannot be opened in the designer. The type is
    // tested first because -1 must not index the table.
    if (type < 0 || ObjectTypes[type].objectKind == 0 || name.empty())
        return;
    if (dropline::IDesignerWindow* const designer = dropline::DesignerWindow())
        designer->OpenObject(TObject(ObjectTypes[type].objectKind, name));
    PostOk(m_editor);
}

// Stores the controls in the members for OnOK and requires an object type. An empty object name is
// accepted.
bool CPage2::Validate()
{
    m_objectType = m_typeBox ? m_typeBox->currentIndex() : -1;
    m_objectName = TextOf(m_nameEdit);
    m_identifier = TextOf(m_identifierEdit);
    m_picture = TextOf(m_pictureEdit);
    if (m_objectType < 0) {
        Warn(&m_editor, "Не заданно значение 'тип объекта'!");
        return false;
    }
    return true;
}

CPage3::CPage3(CMenuItemEditorDlg& editor) : CDialog(5007, &editor), m_editor(editor) { }

bool CPage3::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_keyBox = dynamic_cast<QComboBox*>(GetDlgItem(KeyCombo));
    m_ctrl = dynamic_cast<QCheckBox*>(GetDlgItem(CtrlBox));
    m_alt = dynamic_cast<QCheckBox*>(GetDlgItem(AltBox));
    m_shift = dynamic_cast<QCheckBox*>(GetDlgItem(ShiftBox));
    if (m_keyBox) {
        m_keyBox->clear();
        for (const auto& entry : dropline::HotKeyNames())
            ui::AddComboString(*m_keyBox, QString::fromLatin1(entry.second));
    }
    // Applies the value kept by the earlier SetValue call, made before the combo box existed.
    SetValue(m_initial);
    return false;
}

// Can be called before the page is created: the value is then only remembered, and OnInitDialog
// calls again to show it. Zero, or a code without a name, leaves the list without a selection.
void CPage3::SetValue(std::uint32_t value)
{
    m_initial = value;
    if (!m_keyBox)
        return;
    const char* name = dropline::HotKeyName(static_cast<std::uint8_t>(value & 0xFF));
    m_keyBox->setCurrentIndex(name ? m_keyBox->findText(QString::fromLatin1(name)) : -1);
    // A box is ticked when either bit of its pair is set.
    if (m_ctrl)
        m_ctrl->setChecked((value & 0x300) != 0);
    if (m_alt)
        m_alt->setChecked((value & 0xC00) != 0);
    if (m_shift)
        m_shift->setChecked((value & 0x3000) != 0);
}

// Rebuilds the hot key from the controls, or returns 0 when no key is selected, even if modifiers
// are ticked. HotKeyValue sets both bits of a pair, so a loaded 0x0174 ticks Ctrl and comes back
// as 0x0374.
std::uint32_t CPage3::Value() const
{
    if (!m_keyBox || m_keyBox->currentIndex() < 0)
        return 0;
    const std::uint8_t code = dropline::HotKeyCodeOf(ui::FromQString(m_keyBox->currentText()));
    if (code == 0)
        return 0;
    return dropline::HotKeyValue(code, m_ctrl && m_ctrl->isChecked(), m_alt && m_alt->isChecked(),
                                 m_shift && m_shift->isChecked());
}

void CPage3::EnablePage(bool enable)
{
    for (int id : {KeyCombo, CaptureButton, CtrlBox, AltBox, ShiftBox})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable);
}

// Changes the controls but not m_initial. That is enough, because Value reads only the controls.
void CPage3::ClearPage()
{
    if (m_keyBox)
        m_keyBox->setCurrentIndex(-1);
    for (QCheckBox* box : {m_ctrl, m_shift, m_alt})
        if (box)
            box->setChecked(false);
}

void CPage3::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        CDialog::keyPressEvent(event);
        return;
    }
    for (QCheckBox* box : {m_shift, m_ctrl})
        if (box)
            box->setChecked(false);
    // With no key selected Value returns 0, which is stored as "no hot key".
    if (m_keyBox)
        m_keyBox->setCurrentIndex(-1);
}

void CPage3::OnCommand(int id)
{
    if (id == CaptureButton)
        Capture();
    else
        CDialog::OnCommand(id);
}

// Lets the user press the combination instead of choosing it. The page changes only when the
// capture ended with OK and a key was recorded; otherwise the earlier choice stays.
void CPage3::Capture()
{
    CVKeyGenerator capture(&m_editor);
    if (capture.DoModal() == IDOK && capture.m_key != 0) {
        if (m_shift)
            m_shift->setChecked(capture.m_shift);
        if (m_ctrl)
            m_ctrl->setChecked(capture.m_ctrl);
        if (m_alt)
            m_alt->setChecked(capture.m_alt);
        // Record accepts only codes that have a name, so the name found here is one of those the
        // list was filled with.
        if (const char* name = dropline::HotKeyName(capture.m_key); name && m_keyBox)
            m_keyBox->setCurrentIndex(m_keyBox->findText(QString::fromLatin1(name)));
    }
    setFocus();
}

// The dialog edits one canvas node through three pages. OnInitDialog copies the node's record into
// the pages, the user works on their controls, and OnOK checks the pages and writes the result
// back to the node.
CMenuItemEditorDlg::CMenuItemEditorDlg(QWidget* parent, const OS_RETURN_DATA* hit)
    : CDialog(5004, parent), m_tabs(new QTabBar(this))
{
    // The hit data is copied, so the caller's structure need not outlive the constructor.
    if (hit)
        m_hit = *hit;
}

CMenuItemEditorDlg::~CMenuItemEditorDlg() = default;

int CMenuItemEditorDlg::DoModal()
{
    // The library's resources stay selected until the modal loop returns, which covers the pages
    // as well, since OnInitDialog creates them inside that loop.
    CSetResourceHandle resources(&dropline::LibraryResources());
    return CDialog::DoModal();
}

bool CMenuItemEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a node no pages are made, and OnOK tests the node before it uses one.
    if (!m_node)
        return true;
    const RIMenuItemForm& record = m_node->m_record;
    setWindowTitle(ui::ToQString("Свойства: " + record.m_caption));
    QRect area;
    // The template marks the tab area with a placeholder control. Its geometry is taken over and
    // the control hidden.
    if (QWidget* place = GetDlgItem(TabPlace)) {
        area = place->geometry();
        place->hide();
    }
    m_tabs->addTab(QStringLiteral("Общие"));
    m_tabs->addTab(QStringLiteral("Объект"));
    m_tabs->addTab(QStringLiteral("Гор. клавиша"));
    m_tabs->setDrawBase(true);
    m_tabs->setGeometry(area.x(), area.y(), area.width(), m_tabs->sizeHint().height());
    m_tabs->show();

    m_page3 = new CPage3(*this);
    // The page has no controls yet, so this only stores the value for its OnInitDialog.
    m_page3->SetValue(static_cast<std::uint32_t>(record.m_hotKey));
    m_page2 = new CPage2(*this);
    m_page2->m_objectType = ObjectTypeOfKind(record.m_itemKind);
    m_page2->m_identifier = record.m_identifier;
    m_page2->m_picture = record.m_icon;
    m_page2->m_objectName = record.m_objectName;
    m_page1 = new CPage1(*this);
    // Kinds 7, 8 and 9 are structural, and each has its own type on page 1. The other kinds are
    // entries, whose object type was worked out above by ObjectTypeOfKind. OnOK writes the same
    // numbers back.
    switch (record.m_itemKind) {
    case 7:
        m_page1->m_type = CPage1::IncludedMenu;
        break;
    case 8:
        m_page1->m_type = CPage1::SeparatorType;
        break;
    case 9:
        m_page1->m_type = CPage1::GroupType;
        break;
    default:
        m_page1->m_type = CPage1::Entry;
        break;
    }
    m_page1->m_caption = record.m_caption;
    m_page1->m_hint = record.m_hint;
    // These are dialog units, converted with the base units of the dialog font, so the pages scale
    // with it.
    const QRect pages = ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 4, 18, 241, 56);
    // Page 1 is created last because its initialisation runs OnTypeChanged, which disables and
    // clears pages 2 and 3. Their controls must exist by then, or they would fill themselves
    // afterwards with values that the type does not allow.
    for (CDialog* page : {static_cast<CDialog*>(m_page3), static_cast<CDialog*>(m_page2),
                          static_cast<CDialog*>(m_page1)}) {
        page->Create(this);
        page->setGeometry(pages);
        page->hide();
    }
    m_page1->show();
    // Connected only now because QTabBar already reports a change when its first tab is added,
    // before there are pages to show. The array must keep the order of the tabs.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        CDialog* const shown[] = {m_page1, m_page2, m_page3};
        for (int i = 0; i < 3; ++i)
            if (i != tab)
                shown[i]->hide();
        shown[tab]->show();
        shown[tab]->setFocus();
    });
    if (m_hit) {
        FocusHitField();
        return false;
    }
    return true;
}

// Opens the editor on the field the user hit on the canvas. Places 0 and 4 are the caption and the
// hint on the first page; 1, 2 and 3 are the identifier, picture and object name on the second.
// Other values leave the focus alone.
void CMenuItemEditorDlg::FocusHitField()
{
    switch (m_hit->m_nSubPlace) {
    case 0:
        FocusField(m_page1->m_captionEdit);
        break;
    case 1:
        // The tab comes first: switching it gives the focus to the page, which would take it away
        // from a field focused earlier.
        ShowTab(1);
        FocusField(m_page2->m_identifierEdit);
        break;
    case 2:
        ShowTab(1);
        FocusField(m_page2->m_pictureEdit);
        break;
    case 3:
        ShowTab(1);
        FocusField(m_page2->m_nameEdit);
        break;
    case 4:
        FocusField(m_page1->m_hintEdit);
        break;
    default:
        break;
    }
}

void CMenuItemEditorDlg::ShowTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

int CMenuItemEditorDlg::CurrentTab() const
{
    return m_tabs->currentIndex();
}

// Finds the page that owns the edit by comparing addresses, since both pages use the same control
// class.
void CMenuItemEditorDlg::OnEditObject(CBrowserEditSon& edit)
{
    if (m_page1 && &edit == m_page1->m_captionEdit)
        m_page1->OnEditObject(edit);
    else if (m_page2 && &edit == m_page2->m_nameEdit)
        m_page2->OnEditObject(edit);
}

// Finishes every check before the first write, so a refused OK leaves the record as it was. When a
// check fails, its page is brought to the front and the dialog stays open.
void CMenuItemEditorDlg::OnOK()
{
    // The node is tested first, since page 1 exists only when there is one.
    if (!m_node || !m_page1->Validate()) {
        ShowTab(0);
        return;
    }
    const int type = m_page1->m_type;
    std::uint32_t hotKey = 0;
    if (type == CPage1::Entry) {
        if (!m_page2->Validate()) {
            ShowTab(1);
            return;
        }
        hotKey = m_page3->Value();
        const auto owner = m_hotKeys.find(hotKey);
        // Zero means no hot key and may repeat. The map points to the records themselves, so an
        // entry that keeps its own key is recognised by address and is not reported as a clash.
        if (hotKey != 0 && owner != m_hotKeys.end() && owner->second != &m_node->m_record) {
            Warn(this, "Горячая клавиша не уникальна в пределах данного меню.");
            ShowTab(2);
            return;
        }
    }
    RIMenuItemForm& record = m_node->m_record;
    record.m_caption = m_page1->m_caption;
    record.m_hint = m_page1->m_hint;
    switch (type) {
    case CPage1::Entry: {
        m_node->m_type = Level::Item;
        record.m_objectName = m_page2->m_objectName;
        record.m_identifier = m_page2->m_identifier;
        record.m_icon = m_page2->m_picture;
        // Validate has already refused an object type of -1, so the index is valid here.
        record.m_itemKind = ObjectTypes[m_page2->m_objectType].recordKind;
        // This only warns: a number outside the table is still saved. Text that is not a number
        // reads as 0 and gives the same warning.
        if (m_page2->m_objectType == CommandType && !record.m_objectName.empty()) {
            const int number = std::atoi(record.m_objectName.c_str());
            if (std::none_of(std::begin(BuiltInCommands), std::end(BuiltInCommands),
                             [number](const BuiltInCommand& c) { return c.number == number; }))
                Warn(this, "Команда " + record.m_objectName + " не поддерживается.", "Внимание");
        }
        // The icon name may have changed. A null picture makes CorrectChangedItems load it again
        // at the next refresh.
        m_node->m_picture = QImage();
        record.m_hotKey = static_cast<std::int32_t>(hotKey);
        break;
    }
    // These types have no object, icon or hot key, so data left from an earlier life as an entry
    // is cleared. An included menu remains an item on the canvas and is told apart only by its
    // kind.
    case CPage1::GroupType:
    case CPage1::SeparatorType:
    case CPage1::IncludedMenu:
        m_node->m_type = type == CPage1::GroupType ? Level::Group
            : type == CPage1::SeparatorType        ? Level::Separator
                                                   : Level::Item;
        record.m_itemKind = type == CPage1::GroupType ? 9 : type == CPage1::SeparatorType ? 8 : 7;
        record.m_hotKey = 0;
        record.m_objectName.clear();
        record.m_identifier.clear();
        record.m_icon.clear();
        break;
    default:
        break;
    }
    EndDialog(IDOK);
}

CFocusWnd::CFocusWnd(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The window takes no space; it exists to hold the keyboard focus.
    setGeometry(0, 0, 0, 0);
}

// A modifier pressed alone is swallowed, so the capture waits for the key that completes the
// combination. Other keys go to the enclosing capture dialog together with the modifiers held.
void CFocusWnd::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return;
    default:
        break;
    }
    if (auto* capture = dynamic_cast<CVKeyGenerator*>(window()))
        capture->OnFocusKey(ui::VirtualKeyOf(event->key(), event->modifiers()), event->modifiers());
}

CVKeyGenerator::CVKeyGenerator(QWidget* parent) : CDialog(5008, parent) { }

CVKeyGenerator::~CVKeyGenerator()
{
    // Covers a dialog destroyed while its filter is installed. Qt ignores the request when the
    // filter is already gone.
    qApp->removeEventFilter(this);
}

int CVKeyGenerator::DoModal()
{
    CSetResourceHandle resources(&dropline::LibraryResources());
    // The filter sits on the application so that it sees a key press before the focused control
    // does. It is needed only while the dialog runs and is removed straight after.
    qApp->installEventFilter(this);
    const int result = CDialog::DoModal();
    qApp->removeEventFilter(this);
    return result;
}

bool CVKeyGenerator::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Zero means nothing has been captured yet; eventFilter stops looking at keys once this is
    // set.
    m_key = 0;
    m_focusWnd = new CFocusWnd(this);
    m_focusWnd->show();
    m_focusWnd->setFocus();
    return false;
}

// Stores the key with its modifiers and closes the dialog. Returns false for a key without a name
// in the table, and the dialog then stays open for another try.
bool CVKeyGenerator::Record(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    // The range is tested before narrowing: 0x141 would otherwise be cut to 0x41 and pass as "A".
    if (virtualKey > 0xFF || !dropline::HotKeyName(static_cast<std::uint8_t>(virtualKey)))
        return false;
    m_key = static_cast<std::uint8_t>(virtualKey);
    m_shift = (modifiers & Qt::ShiftModifier) != 0;
    m_ctrl = (modifiers & Qt::ControlModifier) != 0;
    m_alt = (modifiers & Qt::AltModifier) != 0;
    EndDialog(IDOK);
    return true;
}

void CVKeyGenerator::OnFocusKey(std::uint16_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    Record(virtualKey, modifiers);
}

// Captures keys before the controls can act on them, so a key such as VK_RETURN can be recorded
// instead of pressing a button. Key presses in other windows, and those after the first capture,
// pass through.
bool CVKeyGenerator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_key != 0)
        return false;
    auto* const widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const auto* const key = static_cast<QKeyEvent*>(event);
    // Keys with Alt go on to the focus window, which sees the system keys.
    const bool alt = (key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_Alt;
    if (alt)
        return false;
    // True stops the event here. A key that was refused travels on to the focused control.
    return Record(ui::VirtualKeyOf(key->key(), key->modifiers()), key->modifiers());
}
