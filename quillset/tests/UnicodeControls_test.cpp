// The Unicode edit and combo boxes: the selection read either way, the keys of table 2008,
// copy, cut and paste through the text clipboard (OEM text included), when each command
// may run, combo boxes with such an edit, and the width of a combo box's list.
#include "QuillsetTest_p.h"

#include <quillset/TextUtilities.h>
#include <quillset/UnicodeControls.h>
#include <text/CodePages.h>
#include <ui/QtText.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

namespace {

using quillsettest::QuillsetTest;

class UnicodeControlsTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        QApplication::clipboard()->clear();
    }
};

TEST_F(UnicodeControlsTest, TheSelectionReadsTheSameEitherWay)
{
    CEditUnicode edit;
    std::string selected;
    EXPECT_FALSE(edit.GetSelectedText(selected));   // an empty box
    edit.setText(QStringLiteral("Привет мир"));
    EXPECT_FALSE(edit.GetSelectedText(selected));   // nothing selected
    edit.setSelection(7, 3);
    ASSERT_TRUE(edit.GetSelectedText(selected));
    EXPECT_EQ(selected, "мир");
    edit.setSelection(10, -3);                     // from right to left
    ASSERT_TRUE(edit.GetSelectedText(selected));
    EXPECT_EQ(selected, "мир");
}

TEST_F(UnicodeControlsTest, TheKeysOfTheTableGoThroughTheTextClipboard)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* source = new CEditUnicode(&window);
    auto* target = new CEditUnicode(&window);
    layout->addWidget(source);
    layout->addWidget(target);
    window.show();
    source->setText(QStringLiteral("Склад №5"));
    source->setSelection(0, 5);

    QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Склад"));
    target->setText(QStringLiteral("[]"));
    target->setCursorPosition(1);
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(target->text(), QStringLiteral("[Склад]"));
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(target->text(), QStringLiteral("[]"));

    // Text of the OEM code page arrives with its letters.
    auto* oem = new QMimeData;
    oem->setData(QString::fromLatin1(quillset::OemTextMime),
                 QByteArray::fromStdString(
                     text::Cp1251ToCodePage("Ёжик", text::CodePage::Oem866)));
    QApplication::clipboard()->setMimeData(oem);
    target->selectAll();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target->text(), QStringLiteral("Ёжик"));

    // Cut with Shift+Delete; a read-only box keeps its text.
    target->setSelection(0, 2);
    QTest::keyClick(target, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(target->text(), QStringLiteral("ик"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ёж"));
    source->setReadOnly(true);
    source->selectAll();
    source->Cut();
    source->Paste();
    EXPECT_EQ(source->text(), QStringLiteral("Склад №5"));
    quillsettest::SavePicture(window, "unicode-edit.png");
}

TEST_F(UnicodeControlsTest, CommandsRunOnlyWhenTheyMay)
{
    CEditUnicode edit;
    edit.setText(QStringLiteral("текст"));
    struct Case {
        const char* name;
        bool select;
        bool readOnly;
        bool enabled;
        bool clipboard;
        bool copy, cut, paste;
    };
    const Case cases[] = {
        {"nothing selected", false, false, true, true, false, false, true},
        {"a selection", true, false, true, true, true, true, true},
        {"an empty clipboard", true, false, true, false, true, true, false},
        {"read only", true, true, true, true, true, false, false},
        {"disabled", true, false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clipboard)
            QApplication::clipboard()->setText(QStringLiteral("карман"));
        else
            QApplication::clipboard()->clear();
        edit.setReadOnly(c.readOnly);
        edit.setEnabled(c.enabled);
        if (c.select)
            edit.setSelection(0, 3);
        else
            edit.deselect();
        EXPECT_EQ(edit.IsCommandEnabled(CEditUnicode::CopyCommand), c.copy);
        EXPECT_EQ(edit.IsCommandEnabled(CEditUnicode::CutCommand), c.cut);
        EXPECT_EQ(edit.IsCommandEnabled(CEditUnicode::PasteCommand), c.paste);
        EXPECT_TRUE(edit.IsCommandEnabled(CEditUnicode::SelectAllCommand));
    }
    EXPECT_FALSE(edit.IsCommandEnabled(1));
    EXPECT_FALSE(edit.OnCommand(1));
}

TEST_F(UnicodeControlsTest, ComboBoxesEditThroughAUnicodeEdit)
{
    CComboBoxUnicode combo;
    ASSERT_NE(combo.Edit(), nullptr);
    EXPECT_EQ(combo.lineEdit(), combo.Edit());
    CComboBoxExUnicode pictures;
    EXPECT_NE(dynamic_cast<CEditUnicode*>(pictures.lineEdit()), nullptr);

    // A box of a dialog template gets its edit once; a box without one gets none.
    QComboBox templated;
    templated.setEditable(true);
    CEditUnicode* edit = CComboBoxUnicode::Subclass(templated);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(CComboBoxUnicode::Subclass(templated), edit);
    QComboBox list;
    EXPECT_EQ(CComboBoxUnicode::Subclass(list), nullptr);
}

TEST_F(UnicodeControlsTest, AListIsWidenedOnlyForAnEntryThatDoesNotFit)
{
    QComboBox box;
    box.resize(240, 24);
    box.addItems({QStringLiteral("Склад"), QStringLiteral("Цех")});
    const int before = box.view()->minimumWidth();
    SetCBoxDroppedWidth(box);
    EXPECT_EQ(box.view()->minimumWidth(), before);
    box.addItem(QStringLiteral("Центральный склад готовой продукции и материалов"));
    SetCBoxDroppedWidth(box);
    EXPECT_GT(box.view()->minimumWidth(), box.width());
}

}
