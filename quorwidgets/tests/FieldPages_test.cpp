// The field property pages on the designer's canvas: what each control writes into the
// record, refusals that leave the record as it was, the field choice, memo segments, the
// editor type rule, object names, the sheet's OK and its undo step, and the pages' looks.
#include "DesignerFixture_p.h"

#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>
#include <quorwidgets/FieldPropertyPages.h>
#include <quorwidgets/IDesignerWindow.h>

#include <quillset/CFormItemWnd.h>
#include <quillset/CMultiEditEx.h>
#include <stockroom/RIDlgFieldForm.h>

#include <archive/Writer.h>
#include <testing/ModalDriver.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using designertest::Canvas;

// Knows the objects it is given; describes statements with the columns it is told.
class TestDesigner : public QWidget, public quorwidgets::IDesignerWindow
{
public:
    // Returns a fixed answer without looking at the browser it is given.
    int ChooseObjects(QWidget*, TObjectBrowser&) override { return 2; }
    // Compares type and name as TObject equality does. A page that does not find its object here
    // puts up the missing-object warning.
    bool ObjectExists(const TObject& object) override
    {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }
    // No runtime: columns come from describing.
    int AskRuntime(int, const std::string&, std::string&, std::vector<std::string>*) override
    {
        return 0;
    }
    // Logs every statement, even when no output list is passed, so tests can see which query a
    // page asked about. Columns are added behind whatever the caller's list holds, and the error
    // string is left alone.
    int DescribeDatabaseObject(const std::string& text, std::vector<std::string>* out,
                               std::string*, bool) override
    {
        described.push_back(text);
        if (!out)
            return 0;
        out->insert(out->end(), columns.begin(), columns.end());
        return 1;
    }
    void EditObject(const TObject&) override {}

    // These are the objects that the menu, list and dialog records of EveryKindDialog name, so
    // applying their pages unchanged raises no warning box, which would block the test.
    std::vector<TObject> objects{TObject(BRTypeMenu, "MENU_GOODS"),
                                 TObject(BRTypeBrowser, "PRICES"),
                                 TObject(BRTypeDialog, "SUPPLIER")};
    std::vector<std::string> columns{"ID", "NAME"};
    std::vector<std::string> described;
};

// The written form of a record serves as a snapshot: equal strings before and after show that
// nothing which gets stored has changed.
std::string Bytes(const RIDlgFieldForm& record)
{
    archive::Writer writer;
    RIDlgFieldForm::WriteObject(writer, record);
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

// Holds a bound dialog with every kind of field and opens property pages on its items without
// running a modal sheet. Tests open a page, set its controls by id, apply it and read the record.
class FieldPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        ui::SetMainWindow(&designer);
        dialog = designertest::EveryKindDialog();
        canvas.Model().SetResFormDlg(dialog.get(), 1);
    }
    void TearDown() override { ui::SetMainWindow(nullptr); }

    // Finds the first record of a kind, judged by its contents, since edits, look-ups, button
    // groups and pictures share the flag 0x20. For KindEdit that is the field on ID, not the one
    // on NAME.
    RIDlgFieldForm* Record(std::uint32_t kind) const
    {
        for (const auto& field : dialog->m_fields)
            if (KindOfRecord(*field) == kind)
                return field.get();
        return nullptr;
    }
    // An input record has two items bound to it, its control and its label, and the argument picks
    // one. For other records the argument has no effect: a static text is shown by a CLabelCtrl
    // too, yet it is found with label false.
    CFieldItemWnd* Item(const RIDlgFieldForm* record, bool label) const
    {
        for (CFieldItemWnd* item : canvas.FieldItems())
            if (item->GetRecord() == record
                && (!(record->m_flags & RIDlgFieldForm::KindInputLine)
                    || (dynamic_cast<CLabelCtrl*>(item) != nullptr) == label))
                return item;
        return nullptr;
    }
    // The page the item adds to a new sheet (kept until the next call).
    CFieldPropPage* Open(std::uint32_t kind, bool label = false)
    {
        // Also sets the member the tests read afterwards, so record is valid only after Open and
        // changes with every call.
        record = Record(kind);
        if (!record)
            return nullptr;
        CFieldItemWnd* item = Item(record, label);
        if (!item)
            return nullptr;
        // Replacing the sheet destroys the former one with its pages, so page and control pointers
        // from an earlier Open must not be used again.
        sheet = std::make_unique<CPropertySheet>("Настройки элемента", &canvas.Window());
        CPropertySheetInfo info{sheet.get(), &canvas.Model()};
        item->OnFormProperties(info);
        // More than one page, or none, counts as a failure, which the tests catch with their null
        // check.
        return sheet->GetPageCount() == 1 ? dynamic_cast<CFieldPropPage*>(sheet->GetPage(0))
                                          : nullptr;
    }
    // Gives null both for an unknown id and for a control of another class, so a wrong type shows
    // up as a failed check instead of a bad cast.
    template <class T>
    T* Control(CFieldPropPage& page, int id)
    {
        return qobject_cast<T*>(ui::DialogItem(page, id));
    }
    // The same call serves single-line and multi-line edits. Lines are given with a plain line
    // feed here, while the record stores CR LF.
    void SetText(CFieldPropPage& page, int id, const char* text)
    {
        QWidget* control = ui::DialogItem(page, id);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(ui::ToQString(text));
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
            lines->setPlainText(ui::ToQString(text));
        else
            ADD_FAILURE() << "no edit " << id;
    }
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand; otherwise rules tied to it would not run. It is sent even if the index stays the same.
    // A failed ASSERT leaves this helper, not the test that called it.
    void Choose(CFieldPropPage& page, int id, int index)
    {
        auto* box = Control<QComboBox>(page, id);
        ASSERT_NE(box, nullptr) << id;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    TestDesigner designer;
    Canvas canvas;
    std::unique_ptr<BRDialogForm> dialog;
    // Declared after the canvas, so the sheet is gone before the window that is its parent.
    std::unique_ptr<CPropertySheet> sheet;
    // Borrowed from the dialog: it dangles once the dialog is replaced, until Open sets it again.
    RIDlgFieldForm* record = nullptr;
};

// This and the readers below share one signature, so a table row can name the word it checks. The
// casts are unchecked, which means a row's kind has to fit its reader. The result is 64 bits wide
// so that signed and unsigned words fit alike.
std::int64_t InputOptions(const RIDlgFieldForm& r)
{
    return static_cast<const RIDInputLineForm&>(r).m_inputOptions;
}
std::int64_t Flags(const RIDlgFieldForm& r)
{
    return r.m_flags;
}
std::int64_t EditorOptions(const RIDlgFieldForm& r)
{
    return static_cast<const RIDInputLineForm&>(r).m_drawOrMemoOptions;
}
std::int64_t LabelStyle(const RIDlgFieldForm& r)
{
    return static_cast<const RIDInputLineForm&>(r).m_labelOptions;
}
std::int64_t ImplantOptions(const RIDlgFieldForm& r)
{
    return static_cast<const RIDImplantForm&>(r).m_options;
}
// The bits that the tab page's boxes decide are kept in m_count, so the fixture's value 2 reads as
// bit 0x2 here.
std::int64_t TabOptions(const RIDlgFieldForm& r)
{
    return static_cast<const RIDTabForm&>(r).m_count;
}
std::int64_t FrameStyle(const RIDlgFieldForm& r)
{
    return static_cast<const RIDRectForm&>(r).m_options;
}
std::int64_t TextStyle(const RIDlgFieldForm& r)
{
    return static_cast<const RIDStaticTextForm&>(r).m_options;
}

// Check and Uncheck set a box to a state rather than toggle it; Radio can just switch on; Index
// picks a combo box entry.
enum class Act { Check, Uncheck, Radio, Index };

// One control, what is done to it, and its effect on one word. The expected value must lie within
// the mask, or the comparison can never succeed.
struct WordCase
{
    std::uint32_t kind;
    bool label;
    int control;
    Act act;
    int index;   // of Act::Index
    std::int64_t (*word)(const RIDlgFieldForm&);
    std::int64_t mask;      // the bits the control decides
    std::int64_t expected;  // their value after the apply
};

// Runs every row on a new dialog and checks both halves of the word: the bits the control decides
// have the expected value, and the others are what they were.
TEST_F(FieldPages, EachControlWritesItsRecordWord)
{
    // Control ids are reused between pages with other meanings: 1028 writes 0x10 for an edit but
    // 0x8 for check boxes. A mask wider than the value shows that old bits are cleared: the frame
    // starts at 2, and radio 1019 must leave just 4. The look-up has two rows for 1023, because
    // its flag goes into the input options and the record flags stay without it.
    const WordCase cases[] = {
        {KindEdit, false, 1037, Act::Check, 0, InputOptions, 0x1, 0x1},
        {KindEdit, false, 1039, Act::Check, 0, InputOptions, 0x2, 0x2},
        {KindEdit, false, 1107, Act::Check, 0, InputOptions, 0x8, 0x8},
        {KindEdit, false, 1028, Act::Check, 0, InputOptions, 0x10, 0x10},
        {KindEdit, false, 1038, Act::Check, 0, InputOptions, 0x20, 0x20},
        {KindEdit, false, 1040, Act::Check, 0, InputOptions, 0x100, 0x100},
        {KindEdit, false, 1027, Act::Check, 0, InputOptions, 0x200, 0x200},
        {KindEdit, false, 1023, Act::Check, 0, Flags, 0x4000000, 0x4000000},
        {KindCheckBoxes, false, 1029, Act::Check, 0, InputOptions, 0x4010, 0x4010},
        {KindCheckBoxes, false, 1028, Act::Check, 0, InputOptions, 0x8, 0x8},
        {KindCheckBoxes, false, 1027, Act::Check, 0, InputOptions, 0x200, 0x200},
        {KindCheckBoxes, false, 1023, Act::Check, 0, Flags, 0x4000000, 0x4000000},
        {KindRadioButtons, false, 1029, Act::Check, 0, InputOptions, 0x8010, 0x8010},
        {KindPicture, false, 1037, Act::Check, 0, InputOptions, 0x1, 0x1},
        {KindPicture, false, 1027, Act::Check, 0, InputOptions, 0x8, 0x8},
        {KindPicture, false, 1028, Act::Check, 0, InputOptions, 0x10, 0x10},
        {KindPicture, false, 1050, Act::Check, 0, InputOptions, 0x1000, 0x1000},
        {KindPicture, false, 1051, Act::Check, 0, InputOptions, 0x2000, 0x2000},
        {KindPicture, false, 1023, Act::Check, 0, Flags, 0x4000000, 0x4000000},
        {KindMemo, false, 1028, Act::Check, 0, InputOptions, 0x8, 0x8},
        {KindMemo, false, 1027, Act::Check, 0, InputOptions, 0x200, 0x200},
        {KindMemo, false, 1050, Act::Check, 0, EditorOptions, 0x1000, 0x1000},
        {KindMemo, false, 1051, Act::Check, 0, EditorOptions, 0x2000, 0x2000},
        {KindMemo, false, 1049, Act::Check, 0, EditorOptions, 0x100, 0x100},
        {KindMemo, false, 1053, Act::Uncheck, 0, EditorOptions, 0x4000, 0},
        {KindMemo, false, 1048, Act::Index, 1, EditorOptions, 0x81E, 0x4},
        {KindMemo, false, 1048, Act::Index, 2, EditorOptions, 0x81E, 0x2},
        {KindMemo, false, 1048, Act::Index, 3, EditorOptions, 0x81E, 0x800},
        {KindMemo, false, 1048, Act::Index, 4, EditorOptions, 0x91E, 0x910},
        {KindLookUp, false, 1037, Act::Check, 0, InputOptions, 0x1, 0x1},
        {KindLookUp, false, 1041, Act::Check, 0, InputOptions, 0x8, 0x8},
        {KindLookUp, false, 1028, Act::Check, 0, InputOptions, 0x10, 0x10},
        {KindLookUp, false, 1045, Act::Check, 0, InputOptions, 0x20, 0x20},
        {KindLookUp, false, 1043, Act::Check, 0, InputOptions, 0x80, 0x80},
        {KindLookUp, false, 1042, Act::Check, 0, InputOptions, 0x100, 0x100},
        {KindLookUp, false, 1027, Act::Check, 0, InputOptions, 0x200, 0x200},
        {KindLookUp, false, 1044, Act::Check, 0, InputOptions, 0x800, 0x800},
        {KindLookUp, false, 1023, Act::Check, 0, InputOptions, 0x4000000, 0x4000000},
        {KindLookUp, false, 1023, Act::Check, 0, Flags, 0x4000000, 0},
        {KindFrame, false, 1019, Act::Radio, 0, FrameStyle, 0xF, 0x4},
        {KindFrame, false, 1016, Act::Radio, 0, FrameStyle, 0xF, 0x1},
        {KindFrame, false, 1017, Act::Radio, 0, FrameStyle, 0xF, 0x2},
        {KindButtons, false, 1021, Act::Check, 0, ImplantOptions, 0x1, 0x1},
        {KindDialog, false, 1054, Act::Check, 0, ImplantOptions, 0x1, 0x1},
        {KindDialog, false, 1055, Act::Check, 0, ImplantOptions, 0x2, 0x2},
        {KindDialog, false, 1063, Act::Check, 0, ImplantOptions, 0x4, 0x4},
        {KindDialog, false, 1064, Act::Check, 0, ImplantOptions, 0x8, 0x8},
        {KindDialog, false, 1062, Act::Check, 0, ImplantOptions, 0x10, 0x10},
        {KindDialog, false, 1056, Act::Check, 0, ImplantOptions, 0x20, 0x20},
        {KindDialog, false, 1057, Act::Check, 0, ImplantOptions, 0x40, 0x40},
        {KindDialog, false, 1058, Act::Check, 0, ImplantOptions, 0x80, 0x80},
        {KindDialog, false, 1060, Act::Check, 0, ImplantOptions, 0x100, 0x100},
        {KindDialog, false, 1061, Act::Check, 0, ImplantOptions, 0x200, 0x200},
        {KindDialog, false, 1059, Act::Uncheck, 0, ImplantOptions, 0x400, 0},
        {KindList, false, 1065, Act::Check, 0, ImplantOptions, 0x1, 0x1},
        {KindList, false, 1050, Act::Check, 0, ImplantOptions, 0x4, 0x4},
        {KindList, false, 1051, Act::Check, 0, ImplantOptions, 0x8, 0x8},
        {KindList, false, 1069, Act::Check, 0, ImplantOptions, 0x10, 0x10},
        {KindList, false, 1070, Act::Check, 0, ImplantOptions, 0x20, 0x20},
        {KindList, false, 1071, Act::Check, 0, ImplantOptions, 0x40, 0x40},
        {KindList, false, 1060, Act::Check, 0, ImplantOptions, 0x100, 0x100},
        {KindList, false, 1061, Act::Check, 0, ImplantOptions, 0x200, 0x200},
        {KindList, false, 1012, Act::Check, 0, ImplantOptions, 0x400, 0x400},
        {KindStaticText, false, 1080, Act::Uncheck, 0, TextStyle, 0x10, 0},
        {KindStaticText, false, 1081, Act::Check, 0, TextStyle, 0x20, 0x20},
        {KindStaticText, false, 1082, Act::Check, 0, TextStyle, 0x40, 0x40},
        {KindStaticText, false, 1083, Act::Check, 0, TextStyle, 0x80, 0x80},
        {KindStaticText, false, 1084, Act::Check, 0, TextStyle, 0x100, 0x100},
        {KindStaticText, false, 1055, Act::Check, 0, TextStyle, 0x800, 0x800},
        {KindStaticText, false, 1089, Act::Check, 0, TextStyle, 0x1000, 0x1000},
        {KindStaticText, false, 1088, Act::Check, 0, TextStyle, 0x2000, 0x2000},
        {KindStaticText, false, 1017, Act::Radio, 0, TextStyle, 0x6, 0x2},
        {KindStaticText, false, 1019, Act::Radio, 0, TextStyle, 0x6, 0x4},
        {KindStaticText, false, 3023, Act::Index, 1, TextStyle, 0x600, 0x400},
        {KindStaticText, false, 3023, Act::Index, 2, TextStyle, 0x600, 0x200},
        {KindEdit, true, 1081, Act::Check, 0, LabelStyle, 0x20, 0x20},
        {KindEdit, true, 1019, Act::Radio, 0, LabelStyle, 0x6, 0x4},
        {KindTabs, false, 1084, Act::Check, 0, TabOptions, 0x1, 0x1},
        {KindTabs, false, 1098, Act::Check, 0, TabOptions, 0x2, 0x2},
        {KindTabs, false, 1099, Act::Check, 0, TabOptions, 0x4, 0x4},
        {KindTabs, false, 1080, Act::Check, 0, TabOptions, 0x8, 0x8},
        {KindTabs, false, 1081, Act::Check, 0, TabOptions, 0x10, 0x10},
        {KindTabs, false, 1082, Act::Check, 0, TabOptions, 0x20, 0x20},
        {KindTabs, false, 1050, Act::Check, 0, ImplantOptions, 0x1, 0x1},
        {KindTabs, false, 1051, Act::Check, 0, ImplantOptions, 0x2, 0x2},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(text::Format("kind %u control %d", c.kind, c.control));
        // A new dialog for each row keeps one row's change from becoming the next row's starting
        // value.
        dialog = designertest::EveryKindDialog();
        canvas.Model().SetResFormDlg(dialog.get(), 1);
        CFieldPropPage* page = Open(c.kind, c.label);
        ASSERT_NE(page, nullptr);
        // Read after Open, which is what points record at this row's field.
        const std::int64_t before = c.word(*record);
        switch (c.act) {
        case Act::Check:
        case Act::Uncheck: {
            auto* box = Control<QCheckBox>(*page, c.control);
            ASSERT_NE(box, nullptr);
            box->setChecked(c.act == Act::Check);
            break;
        }
        case Act::Radio: {
            auto* radio = Control<QRadioButton>(*page, c.control);
            ASSERT_NE(radio, nullptr);
            // Switching one radio button on is enough, as Qt's exclusive group switches off the
            // one that was on.
            radio->setChecked(true);
            break;
        }
        case Act::Index:
            Choose(*page, c.control, c.index);
            break;
        }
        ASSERT_TRUE(page->OnApply());
        const std::int64_t after = c.word(*record);
        // Choosing memo editor 4 gives 0x910, with 0x100 included because that choice also ticks
        // the embedded document box; its mask is therefore 0x91E instead of 0x81E.
        EXPECT_EQ(after & c.mask, c.expected);
        // A static text's style word is rebuilt: the bits no control stands for go.
        const std::int64_t kept = c.word == TextStyle || c.word == LabelStyle ? 0x39F6 : ~0;
        // For a static text starting at 0x10, box 1081 gives 0x30; without the mask 0x20 both
        // sides are 0x10. For words that are not rebuilt, kept is all ones and hides nothing.
        EXPECT_EQ(after & ~c.mask & kept, before & ~c.mask & kept);
    }
}

// The reader is a std::function, since a lambda that captures a property number cannot be a plain
// function pointer.
struct TextCase
{
    std::uint32_t kind;
    bool label;
    int control;
    const char* text;
    std::function<std::string(const RIDlgFieldForm&)> value;
    const char* expected;
};

// Tells a missing property from an empty one: "(none)" means the entry is gone. It uses find,
// because the record is const and reading must not add an entry.
std::string PropertyText(const RIDlgFieldForm& r, int id)
{
    const auto found = r.m_properties.find(id);
    return found == r.m_properties.end() ? "(none)" : found->second;
}

// Types one text per row, applies the page and reads the value where it should have gone: a
// property, the hint, the object name or a rectangle.
TEST_F(FieldPages, TextsGoToTheirPlaces)
{
    // Makes a reader for one property number, so the table can name the place directly.
    const auto property = [](int id) {
        return [id](const RIDlgFieldForm& r) { return PropertyText(r, id); };
    };
    const auto hint = [](const RIDlgFieldForm& r) {
        return static_cast<const RIDInputLineForm&>(r).m_hint;
    };
    const auto name = [](const RIDlgFieldForm& r) { return r.m_fieldName; };
    const auto rect = [](const RIDlgFieldForm& r) {
        return text::Format("%d %d %d %d", r.m_rect.left, r.m_rect.top, r.m_rect.right,
                            r.m_rect.bottom);
    };
    const auto labelRect = [](const RIDlgFieldForm& r) {
        const auto& l = static_cast<const RIDInputLineForm&>(r).m_labelRect;
        return text::Format("%d %d %d %d", l.left, l.top, l.right, l.bottom);
    };
    const auto staticText = [](const RIDlgFieldForm& r) {
        return static_cast<const RIDStaticTextForm&>(r).m_text;
    };
    // Pages edit position and size while records keep edges. Moving the field at 112 to 30 keeps
    // its width of 150 and gives right edge 180; height 0 puts the bottom on the top, 66. The
    // limit of 2000 concerns the typed number, so a bottom of 2018 is accepted. Clearing a text
    // removes its property, except for check boxes, which receive an error text as their one
    // button.
    const TextCase cases[] = {
        {KindEdit, false, 1026, "Новая подсказка", hint, "Новая подсказка"},
        {KindEdit, false, 1105, "Первый\nВторой", property(2), "Первый\r\nВторой"},
        {KindEdit, false, 1105, "", property(2), "(none)"},
        {KindEdit, false, 3018, "30", rect, "30 66 180 86"},
        {KindEdit, false, 3021, "0", rect, "112 66 262 66"},
        {KindEdit, true, 1073, "Артикул", property(1), "Артикул"},
        {KindEdit, true, 1073, "", property(1), "(none)"},
        {KindEdit, true, 3020, "50", labelRect, "20 66 70 86"},
        {KindCheckBoxes, false, 1024, "Один\nДва", property(2), "Один\r\nДва"},
        {KindCheckBoxes, false, 1024, "", property(2), "!!! Error Нет кнопок !!!"},
        {KindMemo, false, 1046, "SELECT note FROM goods", property(2), "SELECT note FROM goods"},
        {KindStaticText, false, 1073, "Карточка", staticText, "Карточка"},
        {KindStaticText, false, 3019, "2000", rect, "20 2000 220 2018"},
        {KindButtons, false, 3010, "MENU_GOODS", name, "MENU_GOODS"},
        {KindDialog, false, 1053, "SUPPLIER", name, "SUPPLIER"},
        {KindList, false, 1072, "PRICES", name, "PRICES"},
        {KindTabs, false, 1096, "Главная;Цены;Склад", property(1), "Главная;Цены;Склад"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(text::Format("kind %u control %d \"%s\"", c.kind, c.control, c.text));
        dialog = designertest::EveryKindDialog();
        canvas.Model().SetResFormDlg(dialog.get(), 1);
        CFieldPropPage* page = Open(c.kind, c.label);
        ASSERT_NE(page, nullptr);
        SetText(*page, c.control, c.text);
        ASSERT_TRUE(page->OnApply());
        EXPECT_EQ(c.value(*record), c.expected);
    }
}

// Each refusal must show its range and leave the record's bytes alone, including valid changes
// made on the same page.
TEST_F(FieldPages, OutOfRangeValuesLeaveTheRecord)
{
    struct Case
    {
        std::uint32_t kind;
        int control;
        const char* text;
        const char* message;
    };
    // The values lie one step outside the limits, apart from 5000. For the memo number -1 is
    // within the range and -2 is not.
    const Case cases[] = {
        {KindEdit, 3018, "2001", "Введите целое число от 0 до 2000."},
        {KindEdit, 3021, "-1", "Введите целое число от 0 до 2000."},
        {KindTabs, 3020, "5000", "Введите целое число от 0 до 2000."},
        {KindMemo, 1047, "257", "Введите целое число от -1 до 256."},
        {KindMemo, 1047, "-2", "Введите целое число от -1 до 256."},
        {KindMemo, 1106, "64001", "Введите целое число от 0 до 64000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::Format("kind %u control %d \"%s\"", c.kind, c.control, c.text));
        // The dialog is not rebuilt here: if a refused value did get through, the later rows would
        // start from a changed record.
        CFieldPropPage* page = Open(c.kind);
        ASSERT_NE(page, nullptr);
        const std::string before = Bytes(*record);
        // A change elsewhere on the page that must not land either.
        if (auto* x = Control<QLineEdit>(*page, 3019); x && c.control != 3019)
            x->setText(QStringLiteral("7"));
        SetText(*page, c.control, c.text);
        // The answer has to be arranged before OnApply, because the message box is modal and
        // OnApply does not return until it is closed.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        EXPECT_FALSE(page->OnApply());
        EXPECT_EQ(Bytes(*record), before);
    }
}

// With no names to choose from, the page shows the number alone and locks the choice, and applying
// must not replace the binding with an empty one.
TEST_F(FieldPages, WithoutAFieldListTheFieldStays)
{
    // Cleared before the page opens, since the page takes its list from the model at that point.
    canvas.Model().m_fieldNames.clear();
    CFieldPropPage* page = Open(KindEdit);
    ASSERT_NE(page, nullptr);
    auto* field = Control<QComboBox>(*page, 1022);
    EXPECT_FALSE(field->isEnabled());
    // Field number 0 is shown counted from one and with two digits, followed by a blank and no
    // name.
    EXPECT_EQ(ui::FromQString(field->currentText()), "01 ");
    EXPECT_FALSE(Control<QCheckBox>(*page, 1023)->isEnabled());
    const std::int32_t number = record->m_fieldNumber;
    const std::string name = record->m_fieldName;
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(record->m_fieldNumber, number);
    EXPECT_EQ(record->m_fieldName, name);
}

// The blank in UNIT PRICE matters: entries show a number in front of the name, and the name must
// not be cut at its own blank when it is stored.
TEST_F(FieldPages, ChosenFieldsKeepTheirWholeNames)
{
    canvas.Model().m_fieldNames = {"ID", "UNIT PRICE", "NAME"};
    CFieldPropPage* page = Open(KindEdit);
    ASSERT_NE(page, nullptr);
    auto* field = Control<QComboBox>(*page, 1022);
    EXPECT_EQ(field->currentIndex(), 0) << "the record's field number";
    // The entry's index becomes the field number, and its name is stored with it even though the
    // record is not bound by name.
    Choose(*page, 1022, 1);
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(record->m_fieldNumber, 1);
    EXPECT_EQ(record->m_fieldName, "UNIT PRICE");

    // A record known by its own name opens on the entry of that name, whatever its number.
    record->m_flags |= RIDlgFieldForm::FlagBoundByName;
    record->m_fieldName = "name";
    record->m_fieldNumber = 0;
    page = Open(KindEdit);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, 1022)->currentIndex(), 2);
    EXPECT_TRUE(Control<QCheckBox>(*page, 1023)->isChecked());
}

// A memo can stand on a numbered place of a segment instead of a query field. The page splits the
// stored number into segment and number on opening and joins them again on apply.
TEST_F(FieldPages, MemoSegmentsReadAndWriteTheirNumbers)
{
    // The fixture's memo stands on 26003 without its own name.
    CFieldPropPage* page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    auto* segment = Control<QComboBox>(*page, 3016);
    auto* number = Control<QLineEdit>(*page, 1047);
    // 26003 splits into the base 26000, shown as MEMOS+, and the number 3.
    EXPECT_EQ(ui::FromQString(segment->currentText()), "MEMOS+");
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    auto* field = Control<QComboBox>(*page, 1022);
    // The last entry of the field list is the one that stands for a segment; the segment controls
    // can be used just with that entry.
    EXPECT_EQ(field->currentIndex(), field->count() - 1);

    struct Case
    {
        int segment;
        const char* number;
        const char* name;
        std::int32_t fieldNumber;
    };
    // Choice 1 counts from 20000 and choice 2 from 26000: MEMO+256 is stored as 20256 and MEMOS+17
    // as 26017. The rows include both ends of the number range, 0 and 256.
    const Case cases[] = {
        {2, "3", "MEMOS+3", 26003},
        {1, "0", "MEMO+0", 20000},
        {1, "256", "MEMO+256", 20256},
        {2, "17", "MEMOS+17", 26017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same record runs through all rows, so each one starts on the segment the row before
        // has stored.
        page = Open(KindMemo);
        ASSERT_NE(page, nullptr);
        Choose(*page, 3016, c.segment);
        SetText(*page, 1047, c.number);
        ASSERT_TRUE(page->OnApply());
        EXPECT_EQ(record->m_fieldName, c.name);
        EXPECT_EQ(record->m_fieldNumber, c.fieldNumber);
        // Reopened, the page shows the segment and its number again.
        page = Open(KindMemo);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QComboBox>(*page, 3016)->currentIndex(), c.segment);
        EXPECT_EQ(ui::FromQString(Control<QLineEdit>(*page, 1047)->text()), c.number);
    }

    // Known by its own name, the name decides.
    record->m_flags |= RIDlgFieldForm::FlagBoundByName;
    // The number still says 26017 from the last row, so the 12 shown can come only from the name.
    // Case and the blanks around it are ignored.
    record->m_fieldName = " memos+12 ";
    page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, 3016)->currentIndex(), 2);
    EXPECT_EQ(Control<QLineEdit>(*page, 1047)->text(), QStringLiteral("12"));
    // A plain field name belongs to no segment, so the segment falls back to its empty entry and
    // both controls are locked.
    record->m_fieldName = "NOTE";
    page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, 3016)->currentIndex(), 0);
    EXPECT_FALSE(Control<QComboBox>(*page, 3016)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*page, 1047)->isEnabled());
}

// -1 passes the range check, as it means that no number is given, but it does not go together with
// a chosen segment. This refusal beeps instead of showing a message.
TEST_F(FieldPages, AMemoSegmentWithoutNumberIsRefused)
{
    CFieldPropPage* page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    const std::string before = Bytes(*record);
    int beeps = 0;
    // The hook refers to a local counter, so the former one is put back right after the apply,
    // before any ASSERT could leave the test.
    const ui::BeepHook previous = ui::SetBeepHook([&beeps](std::uint32_t) { ++beeps; });
    Choose(*page, 3016, 1);
    SetText(*page, 1047, "-1");
    EXPECT_FALSE(page->OnApply());
    ui::SetBeepHook(previous);
    EXPECT_EQ(beeps, 1);
    // The refused number is left selected, ready to be typed over.
    EXPECT_EQ(Control<QLineEdit>(*page, 1047)->selectedText(), QStringLiteral("-1"));
    EXPECT_EQ(Bytes(*record), before);

    // Choosing another field than the last gives up the segment.
    Choose(*page, 1022, 2);
    EXPECT_EQ(Control<QComboBox>(*page, 3016)->currentIndex(), 0);
    EXPECT_FALSE(Control<QComboBox>(*page, 3016)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(*page, 1047)->text(), QStringLiteral("-1"));
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(record->m_fieldNumber, 2);
    EXPECT_EQ(record->m_fieldName, "PRICE");
}

// Follows the rule that ties two boxes to the editor choice. The HTML editor, choice 4, forces the
// embedded document box on and locks it; the wrap box is enabled for choice 0, and disabled for
// the choices 1 and 4 tried here.
TEST_F(FieldPages, TheHtmlEditorTicksTheEmbeddedDocumentUntilLeft)
{
    CFieldPropPage* page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsModified()) << "the rule's run on opening marks nothing";
    auto* embedded = Control<QCheckBox>(*page, 1049);
    auto* wrap = Control<QCheckBox>(*page, 1053);
    EXPECT_EQ(Control<QComboBox>(*page, 1048)->currentIndex(), 0);
    EXPECT_TRUE(embedded->isEnabled());
    EXPECT_TRUE(wrap->isEnabled());
    EXPECT_FALSE(embedded->isChecked());

    // The box was clear before this choice, and the page has to remember that in order to restore
    // it later.
    Choose(*page, 1048, 4);
    EXPECT_TRUE(embedded->isChecked());
    EXPECT_FALSE(embedded->isEnabled());
    EXPECT_FALSE(wrap->isEnabled());
    EXPECT_TRUE(page->IsModified());
    Choose(*page, 1048, 1);
    EXPECT_FALSE(embedded->isChecked()) << "the state before the HTML editor comes back";
    EXPECT_TRUE(embedded->isEnabled());
    EXPECT_FALSE(wrap->isEnabled());
    // Choosing the HTML editor twice must not store the forced tick as the earlier state; if it
    // did, the box would stay ticked after going back to choice 0.
    Choose(*page, 1048, 4);
    Choose(*page, 1048, 4);
    Choose(*page, 1048, 0);
    EXPECT_FALSE(embedded->isChecked());
    EXPECT_TRUE(wrap->isEnabled());

    // An HTML editor stored with the box ticked opens with it ticked and disabled.
    Choose(*page, 1048, 4);
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(EditorOptions(*record) & 0x91E, 0x910);
    page = Open(KindMemo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, 1048)->currentIndex(), 4);
    EXPECT_TRUE(Control<QCheckBox>(*page, 1049)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*page, 1049)->isEnabled());
}

// An unknown object name is a warning and not a refusal: the apply succeeds and the name is
// stored. Three pages with an object name are tried, with a name the test designer does not hold.
TEST_F(FieldPages, AMissingObjectIsWarnedAndStored)
{
    struct Case
    {
        std::uint32_t kind;
        int control;
    };
    for (const Case& c : {Case{KindDialog, 1053}, Case{KindList, 1072}, Case{KindButtons, 3010}}) {
        SCOPED_TRACE(c.kind);
        CFieldPropPage* page = Open(c.kind);
        ASSERT_NE(page, nullptr);
        SetText(*page, c.control, "NO SUCH");
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Объект :\"NO SUCH\" отсутствует в БД!");
            EXPECT_EQ(box.caption, "Предупреждение!");
            EXPECT_EQ(box.icon, ui::MessageIcon::Exclamation);
        });
        EXPECT_TRUE(page->OnApply());
        EXPECT_EQ(record->m_fieldName, "NO SUCH");
    }
}

// A look-up can take its rows from another list. The link is then kept as a number and a name, and
// the list's own query is replaced by "@".
TEST_F(FieldPages, ALinkedListStoresTheLinkAndTheAtSign)
{
    // The list of kinds is linked to the one on field 5 by that field's name.
    CFieldPropPage* page = Open(KindLookUp);
    ASSERT_NE(page, nullptr);
    auto* link = Control<QComboBox>(*page, 1034);
    ASSERT_TRUE(link->isEnabled());
    EXPECT_EQ(ui::FromQString(link->itemText(0)), "Без_связки");
    // Opening the page describes the record's query exactly once, which fills the two column boxes
    // read below.
    EXPECT_EQ(designer.described, std::vector<std::string>{"SELECT id, name FROM kinds"});
    EXPECT_EQ(Control<QComboBox>(*page, 1036)->currentIndex(), 1) << "image column word 2";
    EXPECT_EQ(Control<QComboBox>(*page, 1035)->currentIndex(), 0) << "substitution word 1";

    // Emptied so that the next comparison sees just the statement caused by choosing a link.
    designer.described.clear();
    // Entry 0 means no link, so entry 6 is field number 5, KIND. The stored link keeps the same
    // count: 6 for that field and 0 for none.
    Choose(*page, 1034, 6);
    auto* lookUp = dynamic_cast<CLookUpOptPropPage*>(page);
    ASSERT_NE(lookUp, nullptr);
    // The linked list's own query gives the columns.
    EXPECT_EQ(designer.described, std::vector<std::string>{"SELECT id, name FROM kinds"});
    ASSERT_TRUE(page->OnApply());
    auto& input = static_cast<RIDInputLineForm&>(*record);
    EXPECT_EQ(input.m_linkOrSize, 6);
    EXPECT_EQ(PropertyText(input, 3), "KIND");
    EXPECT_EQ(PropertyText(input, 2), "@");

    // Known by its own name, the link follows the linked field's name.
    input.m_inputOptions |= RIDlgFieldForm::FlagBoundByName;
    input.m_linkOrSize = 1;
    page = Open(KindLookUp);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, 1034)->currentIndex(), 6);
    // Removing the link clears the number and the stored name on apply. Until then the record
    // keeps KIND, as the choice changes the page alone.
    Choose(*page, 1034, 0);
    EXPECT_EQ(PropertyText(input, 3), "KIND") << "nothing lands before apply";
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(input.m_linkOrSize, 0);
    EXPECT_EQ(PropertyText(input, 3), "(none)");
    EXPECT_EQ(PropertyText(input, 2), "@") << "the stored query comes back in the edit";
}

// Checks how a list query is cut down to a statement that is enough to learn its columns.
TEST_F(FieldPages, ColumnStatements)
{
    struct Case
    {
        const char* query;
        const char* statement;   // null: none
    };
    // Text in front of SELECT is dropped, such as "@list", and the statement ends at a semicolon
    // or before WHERE, keeping the blank there. A text without SELECT is taken as a table list and
    // gets "SELECT * FROM " in front; a leading FROM is replaced, which leaves two blanks. If
    // nothing remains after the "@" name or the blanks, there is no statement.
    const Case cases[] = {
        {"T_GOODS WHERE ID > 0", "SELECT * FROM T_GOODS "},
        {"SELECT A, B FROM T WHERE X = 1", "SELECT A, B FROM T "},
        {" \r\n\tselect a from t; select b", "select a from t"},
        {"FROM T_GOODS, T_KINDS;", "SELECT * FROM  T_GOODS, T_KINDS"},
        {"T_GOODS", "SELECT * FROM T_GOODS"},
        {"SELECTED_GOODS WHERE ID > 0", "SELECTED_GOODS "},
        {"T; SELECT a FROM t", "SELECT * FROM T"},
        {"@list SELECT a FROM t WHERE b", "SELECT a FROM t "},
        {"@!$Var_1 SELECT a FROM t", "SELECT a FROM t"},
        {"@list", nullptr},
        {"@", nullptr},
        {"", nullptr},
        {" \t ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // An absent result is a valid answer here and is checked apart from the text; value_or
        // makes an unexpected absence readable in the failure message.
        const std::optional<std::string> statement = quorwidgets::ColumnStatement(c.query);
        if (!c.statement)
            EXPECT_FALSE(statement);
        else
            EXPECT_EQ(statement.value_or("(none)"), c.statement);
    }
    // The keyword is matched without regard to case and must not follow a letter, but letters may
    // follow it: "selected" is found at 2 and "xselect" is not. The search ends at the first
    // semicolon.
    EXPECT_EQ(quorwidgets::FindKeyword("a.selected_x", "SELECT"), 2u);
    EXPECT_EQ(quorwidgets::FindKeyword("a; select", "SELECT"), std::nullopt);
    EXPECT_EQ(quorwidgets::FindKeyword("xselect", "SELECT"), std::nullopt);
}

// The sheet of a field and its label: OK takes both pages, stays on the one that refuses,
// and the whole sheet is one undo step.
TEST_F(FieldPages, TheSheetAppliesItsPagesAsOneStep)
{
    CRookFormEditorModel& model = canvas.Model();
    RIDlgFieldForm* edit = Record(KindEdit);
    auto& input = static_cast<RIDInputLineForm&>(*edit);
    const std::string before = Bytes(*edit);
    // Steps are counted from here, so the test does not depend on what the history already holds.
    const std::size_t steps = model.UndoCount();
    testsupport::ModalDriver driver;
    // Registered before the sheet is opened, because EditPropertiesItem does not return until the
    // sheet is closed; the handler runs while it is shown.
    driver.HandleDialog<QDialog>([&](QDialog& shown) {
        auto* tabs = shown.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Поле ввода"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Текст"));
        auto* field = static_cast<CFieldPropPage*>(tabs->widget(0));
        auto* label = static_cast<CFieldPropPage*>(tabs->widget(1));
        SetText(*field, 1026, "Из листа");
        // 9999 lies outside 0 to 2000, so the second page refuses while the first one holds a
        // valid change.
        SetText(*label, 3018, "9999");
        // The refusing page is put out of sight first, so finding tab 1 current afterwards shows
        // that the sheet switched to it.
        tabs->setCurrentIndex(0);
        QPushButton* ok = shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        ok->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(Bytes(*edit), before) << "no page writes while one refuses";
        // After the correction the second OK applies both pages, including the hint typed before
        // the refusal.
        SetText(*label, 3018, "7");
        ok->click();
    });
    // Answers the range message raised inside the first OK click, which returns only when that box
    // is closed.
    driver.AnswerMessageBox(IDOK);
    // This way in gives one sheet with the pages of both the field and its label, whereas Open
    // asks a single item and expects a single page.
    model.EditPropertiesItem(Item(edit, false));
    EXPECT_EQ(input.m_hint, "Из листа");
    EXPECT_EQ(input.m_labelRect.left, 7);
    EXPECT_EQ(model.UndoCount(), steps + 1);
    ASSERT_TRUE(model.Undo());
    // The record is looked up again because undo may put another object in its place; the pointers
    // taken before are not used for this check.
    edit = Record(KindEdit);
    EXPECT_EQ(Bytes(*edit), before);
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(static_cast<RIDInputLineForm&>(*Record(KindEdit)).m_hint, "Из листа");

    // A sheet left with Cancel, or closed with nothing changed, is no step.
    const std::size_t now = model.UndoCount();
    testsupport::ModalDriver again;
    // Two answers for the two sheets opened below, in that order: the first is cancelled, the
    // second accepted with nothing changed.
    again.HandleDialog<QDialog>([](QDialog& shown) { shown.reject(); });
    again.HandleDialog<QDialog>([](QDialog& shown) {
        shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    model.EditPropertiesItem(Item(Record(KindEdit), false));
    model.EditPropertiesItem(Item(Record(KindEdit), false));
    EXPECT_EQ(model.UndoCount(), now);
}

// Shows each page once and saves its picture for a look by eye; the checks cover that the page
// opens and the file can be written.
TEST_F(FieldPages, EachPageHasItsPicture)
{
    struct Case
    {
        std::uint32_t kind;
        bool label;
        const char* name;
    };
    const Case cases[] = {
        {KindFrame, false, "CRectOptPropPage"},       {KindButtons, false, "CGrBtnOptPropPage"},
        {KindCheckBoxes, false, "CGrCheckOptPropPage"}, {KindEdit, false, "CEditOptPropPage"},
        {KindLookUp, false, "CLookUpOptPropPage"},    {KindMemo, false, "CMemoOptPropPage"},
        {KindPicture, false, "CPictureOptPropPage"},  {KindDialog, false, "CEmbDlgPropPage"},
        {KindList, false, "CEmbListOptPropPage"},     {KindEdit, true, "CStaticOptPropPage"},
        {KindTabs, false, "CTabOptionPropPage"},
    };
    // Nothing is applied here, so all cases can share the dialog bound in SetUp.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFieldPropPage* page = Open(c.kind, c.label);
        ASSERT_NE(page, nullptr);
        QWidget* window = sheet->Dialog();
        // The sheet is sized and shown without a modal loop. Pending layout and paint events are
        // handled before the grab, so the picture shows the finished page.
        window->adjustSize();
        window->show();
        QApplication::processEvents();
        designertest::SavePicture(*window, text::Format("field-page-%s.png", c.name).c_str());
        window->hide();
    }
}

}
