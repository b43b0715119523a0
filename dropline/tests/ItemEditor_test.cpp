// The item editor on live offscreen dialogs: what each entry type stores, the hot key from
// the list and from the capture, its uniqueness, the search hit's field, the choosers of
// the designer window and the editor's pictures.
#include "TestDesigner.h"

#include <dropline/CMenuItemEditorDlg.h>
#include <dropline/MenuCanvas.h>

#include <quorcore/CBrowserEdit.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using droplinetest::Item;
using Level = CMenuFormLevel;
using Handler = std::function<void(CMenuItemEditorDlg&)>;

// The developer id handed to each editor; the picture chooser must receive it unchanged.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
// The value 0x034F: both Ctrl bits and the letter O, 0x4F.
constexpr std::int32_t CtrlO = 0x0300 | 'O';

// Stands in for real font metrics, so the layout does not depend on installed fonts. It counts
// bytes, not characters: a text of four ASCII letters is 24 pixels wide, in bold as well.
QSize Measure(const std::string& text, bool)
{
    return QSize(static_cast<int>(text.size()) * 6, 13);
}

void Grab(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

// Picks a key by its name in the list. A name the list lacks makes findText return -1, which
// clears the choice instead of failing here.
void SelectKey(CPage3& page, const char* name)
{
    page.m_keyBox->setCurrentIndex(page.m_keyBox->findText(QString::fromLatin1(name)));
}

// Lets queued calls run until the dialog has closed.
void WaitClosed(QWidget& dialog)
{
    // Stops after ten rounds, so a dialog that never closes cannot hold the test in this loop.
    for (int i = 0; i < 10 && dialog.isVisible(); ++i)
        QCoreApplication::processEvents();
}

// The tests edit nodes of a real canvas, without its view. The group Файл holds, by the index
// Entry() takes, 0 Открыть with Ctrl+O, 1 Часы, 2 the separator and 3 Клиенты.
class ItemEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        canvas.BuildFormFromResorce({Item(9, 0, "Файл"), Item(5, 1, "Открыть", CtrlO),
                                     Item(0, 1, "Часы"), Item(8, 1, ""), Item(2, 1, "Клиенты")});
    }
    // The path runs from the root to the only group of the bar, then to its box, then to the
    // entry. The index is not checked, so it must be below the box's number of children.
    Level& Entry(int index)
    {
        return *canvas.Root().m_children[0]->m_children[0]->m_children[index];
    }

    // The next modal window is the editor, handed to the handler, which closes it.
    void Expect(Handler handler) { driver.HandleDialog<CMenuItemEditorDlg>(std::move(handler)); }
    // Registers the handler and runs the editor. A test that also expects a message box calls
    // Expect and Exec itself, so that it can register the answer between the two.
    int Run(Level& node, Handler handler, const OS_RETURN_DATA* hit = nullptr)
    {
        Expect(std::move(handler));
        return Exec(node, hit);
    }
    // Opens the editor modally and returns how it ended. The handler has to send IDOK or IDCANCEL,
    // or otherwise close the dialog, before this comes back.
    int Exec(Level& node, const OS_RETURN_DATA* hit = nullptr)
    {
        CMenuItemEditorDlg editor(&designer, hit);
        editor.m_node = &node;
        // Taken anew for every run, so keys stored by an earlier editor in the same test count.
        // The map points at the records in the canvas, which lets the entry's own key be told from
        // another entry's.
        editor.m_hotKeys = canvas.FillHotKeyMap();
        editor.m_developerId = Developer;
        return editor.DoModal();
    }

    droplinetest::TestDesigner designer;
    dropline::MenuCanvas canvas{Measure};
    testsupport::ModalDriver driver;
};

// Each modifier sets both of its bits above the key byte: A with Ctrl and Shift is 0x41 + 0x0300 +
// 0x3000 = 0x3341, and all three modifiers add 0x3F00, so 0x74 becomes 0x3F74.
TEST(HotKeyValue, BothBitsOfEachModifierAndTheKey)
{
    struct Case
    {
        std::uint8_t key;
        bool ctrl, alt, shift;
        std::uint32_t value;
    };
    const Case cases[] = {
        {'A', true, false, true, 0x3341},
        {'A', false, false, false, 0x0041},
        {0x74, true, true, true, 0x3F74},
        {'F', false, true, false, 0x0C46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dropline::HotKeyValue(c.key, c.ctrl, c.alt, c.shift), c.value);
    }
    EXPECT_EQ(dropline::HotKeyNames().size(), 109u);
    EXPECT_STREQ(dropline::HotKeyName(0x87), "VK_F24");
    EXPECT_EQ(dropline::HotKeyName(16), nullptr) << "Shift alone is no hot key";
}

// The editor opens with the stored Ctrl+O spread over the list and the boxes. Choosing A and
// adding Shift keeps the Ctrl box as it was, which gives 0x3341.
TEST_F(ItemEditor, TheKeyListAndTheBoxesGiveTheValue)
{
    Level& open = Entry(0);
    EXPECT_EQ(Run(open,
                  [](CMenuItemEditorDlg& editor) {
                      EXPECT_EQ(editor.windowTitle(), QStringLiteral("Свойства: Открыть"));
                      EXPECT_EQ(editor.m_page3->m_keyBox->currentText(), QStringLiteral("O"));
                      EXPECT_TRUE(editor.m_page3->m_ctrl->isChecked());
                      EXPECT_FALSE(editor.m_page3->m_shift->isChecked());
                      SelectKey(*editor.m_page3, "A");
                      editor.m_page3->m_shift->setChecked(true);
                      editor.SendCommand(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(open.m_record.m_hotKey, 0x3341);
    EXPECT_EQ(open.m_record.m_itemKind, 5) << "still a procedure";

    EXPECT_EQ(Run(open,
                  [](CMenuItemEditorDlg& editor) {
                      // Index -1 means no key chosen. Ctrl and Shift are still checked from the
                      // first run and Alt is added, yet the stored value must be 0 and not the
                      // bare modifier bits.
                      editor.m_page3->m_keyBox->setCurrentIndex(-1);
                      editor.m_page3->m_alt->setChecked(true);
                      editor.SendCommand(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(open.m_record.m_hotKey, 0) << "no key, no value, whatever the boxes say";
}

// Часы asks for Ctrl+O, which Открыть already has. The editor refuses it, stays open and turns to
// the hot-key page; accepting Открыть with its own unchanged key is no conflict.
TEST_F(ItemEditor, AHotKeyOfAnotherEntryIsRefusedItsOwnIsNot)
{
    Level& clock = Entry(1);
    Expect([](CMenuItemEditorDlg& editor) {
        SelectKey(*editor.m_page3, "O");
        editor.m_page3->m_ctrl->setChecked(true);
        // The warning appears inside this call and is answered by the driver, so the lines after
        // it see the editor once the message is gone.
        editor.SendCommand(IDOK);
        EXPECT_TRUE(editor.isVisible()) << "the editor stays";
        EXPECT_EQ(editor.CurrentTab(), 2);
        editor.SendCommand(IDCANCEL);
    });
    // Registered after the editor's handler but before Exec, because the message comes up while
    // that handler is still running.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Горячая клавиша не уникальна в пределах данного меню.");
        EXPECT_EQ(request.style & 0xF0, MB_ICONWARNING);
    });
    EXPECT_EQ(Exec(clock), IDCANCEL);
    EXPECT_EQ(clock.m_record.m_hotKey, 0) << "a cancelled editor changes nothing";

    Level& open = Entry(0);
    EXPECT_EQ(Run(open, [](CMenuItemEditorDlg& editor) { editor.SendCommand(IDOK); }), IDOK);
    EXPECT_EQ(open.m_record.m_hotKey, CtrlO);
}

// The warning does not stop the editor: IDOK still ends it and the text is stored. The last case
// shows that the number at the start decides, and that the words after it are kept in the record.
TEST_F(ItemEditor, BuiltInCommandsOutsideTheListAreWarnedButStored)
{
    struct Case
    {
        const char* number;
        bool warned;
    };
    for (const Case& c : {Case{"2021", false}, Case{"2020", true}, Case{"2009 запуск", false}}) {
        SCOPED_TRACE(c.number);
        Level& clock = Entry(1);
        Expect([&c](CMenuItemEditorDlg& editor) {
            EXPECT_EQ(editor.m_page2->m_typeBox->currentIndex(), 4) << "Команда";
            editor.m_page2->m_nameEdit->setText(ui::ToQString(c.number));
            editor.SendCommand(IDOK);
        });
        if (c.warned)
            driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& request) {
                EXPECT_EQ(request.text, std::string("Команда ") + c.number + " не поддерживается.");
                EXPECT_EQ(request.caption, "Внимание");
            });
        // The driver's list grows over all cases of the loop, so only the difference tells how
        // many messages this case showed.
        const std::size_t boxes = driver.MessageBoxes().size();
        EXPECT_EQ(Exec(clock), IDOK);
        EXPECT_EQ(driver.MessageBoxes().size() - boxes, c.warned ? 1u : 0u);
        EXPECT_EQ(clock.m_record.m_objectName, c.number);
        EXPECT_EQ(clock.m_record.m_itemKind, 0);
    }
}

TEST_F(ItemEditor, ASeparatorGroupOrIncludedMenuDropsTheObjectAndTheKey)
{
    // `type` is the place in the editor's type list, `kind` the number stored in the record and
    // `node` the type of the canvas node; the three numberings differ. An included menu is kind 7
    // but an ordinary Item on the canvas.
    struct Case
    {
        int type;
        std::int32_t kind;
        Level::Type node;
        const char* caption;
    };
    const Case cases[] = {
        {2, 8, Level::Separator, ""},
        {1, 9, Level::Group, "Открыть"},
        {3, 7, Level::Item, "Склад"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Restores the menu, since the previous case has emptied fields of the same entry. The
        // reference is taken afterwards, from the newly built tree.
        SetUp();
        Level& open = Entry(0);
        EXPECT_EQ(Run(open,
                      [&c](CMenuItemEditorDlg& editor) {
                          // Changing the type clears and disables the object fields at once,
                          // before OK is pressed.
                          editor.m_page1->m_typeBox->setCurrentIndex(c.type);
                          EXPECT_FALSE(editor.m_page2->m_nameEdit->isEnabled());
                          EXPECT_EQ(editor.m_page3->m_keyBox->currentIndex(), -1)
                              << "page 3 cleared";
                          editor.m_page1->m_captionEdit->setText(ui::ToQString(c.caption));
                          // The separator case has an empty caption, and OK must be enabled all
                          // the same; the other two types need the text set just above.
                          EXPECT_TRUE(editor.GetDlgItem(IDOK)->isEnabled());
                          editor.SendCommand(IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(open.m_record.m_itemKind, c.kind);
        EXPECT_EQ(open.m_type, c.node);
        EXPECT_EQ(open.m_record.m_caption, c.caption);
        EXPECT_EQ(open.m_record.m_hotKey, 0);
        EXPECT_EQ(open.m_record.m_objectName, "");
        EXPECT_EQ(open.m_record.m_identifier, "");
        EXPECT_EQ(open.m_record.m_icon, "");
    }
}

// Clearing the caption disables the OK button, but the command is sent all the same, so the check
// behind the button is tested too. It refuses, returns to the first page and leaves the record as
// it was.
TEST_F(ItemEditor, AnEmptyCaptionIsRefusedButForASeparator)
{
    Level& open = Entry(0);
    Expect([](CMenuItemEditorDlg& editor) {
        editor.m_page1->m_captionEdit->clear();
        EXPECT_FALSE(editor.GetDlgItem(IDOK)->isEnabled());
        editor.SendCommand(IDOK);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.CurrentTab(), 0);
        editor.SendCommand(IDCANCEL);
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Не заданно значение поля 'Заголовок'!");
    });
    EXPECT_EQ(Exec(open), IDCANCEL);
    EXPECT_EQ(open.m_record.m_caption, "Открыть");
}

// With no object type chosen, OK is refused and the editor turns to the second page, where the
// missing field is.
TEST_F(ItemEditor, AnEntryWithoutAnObjectTypeIsRefused)
{
    Level& open = Entry(0);
    Expect([](CMenuItemEditorDlg& editor) {
        editor.m_page2->m_typeBox->setCurrentIndex(-1);
        editor.SendCommand(IDOK);
        EXPECT_EQ(editor.CurrentTab(), 1);
        editor.SendCommand(IDCANCEL);
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Не заданно значение 'тип объекта'!");
    });
    EXPECT_EQ(Exec(open), IDCANCEL);
}

// The place within the hit picks the field: 2 leads to the picture name on the second page, which
// gets the focus with its whole text selected. The plain runs above pass no hit.
TEST_F(ItemEditor, ASearchHitOnAPictureFocusesItOnTheObjectTab)
{
    Level& open = Entry(0);
    open.m_record.m_icon = "folder";
    OS_RETURN_DATA hit;
    hit.m_nPlace = OS_PLACE_MENU_ITEM;
    hit.m_nSubPlace = 2;
    EXPECT_EQ(Run(
                  open,
                  [](CMenuItemEditorDlg& editor) {
                      EXPECT_EQ(editor.CurrentTab(), 1);
                      EXPECT_TRUE(editor.m_page2->isVisible());
                      EXPECT_FALSE(editor.m_page1->isVisible());
                      EXPECT_EQ(editor.focusWidget(), editor.m_page2->m_pictureEdit);
                      EXPECT_EQ(editor.m_page2->m_pictureEdit->selectedText(),
                                QStringLiteral("folder"));
                      Grab(editor, "menu-item-editor-object.png");
                      editor.SendCommand(IDCANCEL);
                  },
                  &hit),
              IDCANCEL);
}

// Each chooser starts at the text its field holds, and the requests recorded by the test designer
// prove it. The chosen name replaces that text only when something was chosen.
TEST_F(ItemEditor, TheChoosersOfTheDesignerFillTheFields)
{
    Level& open = Entry(0);
    designer.m_chosenName = "Главное";
    EXPECT_EQ(Run(open,
                  [this](CMenuItemEditorDlg& editor) {
                      Grab(editor, "menu-item-editor-general.png");
                      // Asks for a picture. The entry has none yet, so the recorded request ends
                      // with an empty current name after the developer id.
                      editor.m_page2->SendCommand(1013);
                      EXPECT_EQ(editor.m_page2->m_pictureEdit->text(), QStringLiteral("Главное"));
                      editor.m_page2->m_typeBox->setCurrentIndex(0);
                      // Asks for an object. The new type has left the old name in the field, so
                      // the chooser starts at obj_Открыть.
                      editor.m_page2->SendCommand(1015);
                      EXPECT_EQ(editor.m_page2->m_nameEdit->text(), QStringLiteral("Главное"));
                      // An empty name makes the test designer answer as if the user had cancelled.
                      designer.m_chosenName.clear();
                      editor.m_page2->m_nameEdit->setText(QStringLiteral("Касса"));
                      editor.m_page2->SendCommand(1015);
                      EXPECT_EQ(editor.m_page2->m_nameEdit->text(), QStringLiteral("Касса"))
                          << "a cancelled choice changes nothing";
                      // As an included menu, the caption is itself the name of a menu, so the
                      // caption field gets a browse button. isVisibleTo asks about the button
                      // within its page, whether or not the page is showing.
                      editor.m_page1->m_typeBox->setCurrentIndex(3);
                      EXPECT_TRUE(
                          editor.m_page1->m_captionEdit->GetButton()->isVisibleTo(editor.m_page1));
                      designer.m_chosenName = "Склад";
                      // The chooser starts at the caption, Открыть, and asks for kind 5, the kind
                      // also used when an included menu is opened. The choice becomes the caption
                      // and is stored with kind 7.
                      editor.m_page1->SendCommand(1015);
                      EXPECT_EQ(editor.m_page1->m_captionEdit->text(), QStringLiteral("Склад"));
                      editor.SendCommand(IDOK);
                  }),
              IDOK);
    EXPECT_EQ(
        designer.m_requests,
        (std::vector<std::string>{std::string("picture ") + Developer + " ", "choose 1 obj_Открыть",
                                  "choose 1 Касса", "choose 5 Открыть"}));
    EXPECT_EQ(open.m_record.m_itemKind, 7);
    EXPECT_EQ(open.m_record.m_caption, "Склад");
}

TEST_F(ItemEditor, TheObjectLinkOfAnEditOpensTheObjectAndEndsWithOk)
{
    Level& customers = Entry(3);
    EXPECT_EQ(Run(customers,
                  [](CMenuItemEditorDlg& editor) {
                      // Follows the object link of the name field. No IDOK is sent: opening the
                      // object ends the editor by itself, as if OK had been pressed, but through
                      // queued calls, hence the wait.
                      editor.m_page2->m_nameEdit->OnRookEditObj();
                      WaitClosed(editor);
                  }),
              IDOK);
    EXPECT_EQ(designer.m_requests, (std::vector<std::string>{"open 1 obj_Клиенты"}));
}

// Three captures in a row: Alt+F, then Ctrl+Shift+F5, then a cancelled one. Each Capture() call
// runs a modal dialog and takes the next of the three handlers registered below, so their order
// must match.
TEST_F(ItemEditor, TheCaptureTakesAKeyWithItsModifiers)
{
    Level& open = Entry(0);
    Expect([](CMenuItemEditorDlg& editor) {
        editor.ShowTab(2);
        CPage3& page = *editor.m_page3;
        page.Capture();
        EXPECT_EQ(page.m_keyBox->currentText(), QStringLiteral("F"));
        EXPECT_TRUE(page.m_alt->isChecked());
        EXPECT_FALSE(page.m_ctrl->isChecked());
        EXPECT_EQ(page.Value(), 0x0C46u);
        page.Capture();
        // A new capture replaces all modifiers, not only the key: 0x0300 + 0x3000 + 0x74 = 0x3374,
        // with the Alt bits of the first capture gone.
        EXPECT_EQ(page.Value(), 0x3374u);
        Grab(editor, "menu-item-editor-hotkey.png");
        page.Capture();
        EXPECT_EQ(page.Value(), 0x3374u) << "a cancelled capture changes nothing";
        page.m_alt->setChecked(true);
        // Delete clears the key and the Shift box. Alt stays checked, but without a key the value
        // is 0, and that is what OK stores in place of the original Ctrl+O.
        QTest::keyClick(&page, Qt::Key_Delete);
        EXPECT_EQ(page.Value(), 0u);
        EXPECT_FALSE(page.m_shift->isChecked());
        EXPECT_TRUE(page.m_alt->isChecked()) << "Delete keeps the Alt box";
        editor.SendCommand(IDOK);
    });
    driver.HandleDialog<CVKeyGenerator>([](CVKeyGenerator& capture) {
        Grab(capture, "hot-key-capture.png");
        // The capture dialog takes its keys through a child window of no size, so the test sends
        // them there and not to the dialog.
        ASSERT_NE(capture.m_focusWnd, nullptr);
        EXPECT_EQ(capture.m_focusWnd->size(), QSize(0, 0));
        QTest::keyClick(capture.m_focusWnd, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(capture.m_focusWnd, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_TRUE(capture.isVisible()) << "Alt or Shift alone records nothing";
        // The first key that is not a bare modifier is recorded together with the modifiers held,
        // and the dialog closes at once without an OK.
        QTest::keyClick(capture.m_focusWnd, Qt::Key_F, Qt::AltModifier);
        EXPECT_FALSE(capture.isVisible());
        EXPECT_EQ(capture.m_key, 'F');
        EXPECT_TRUE(capture.m_alt);
    });
    driver.HandleDialog<CVKeyGenerator>([](CVKeyGenerator& capture) {
        QTest::keyClick(capture.m_focusWnd, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(capture.isVisible());
    });
    driver.HandleDialog<CVKeyGenerator>(
        [](CVKeyGenerator& capture) { capture.SendCommand(IDCANCEL); });
    EXPECT_EQ(Exec(open), IDOK);
    EXPECT_EQ(open.m_record.m_hotKey, 0);
}

}
