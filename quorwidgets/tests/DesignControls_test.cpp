// The field controls bound to records: their answers to the field message, tool tips,
// styles and item-list rows.
#include "DesignerFixture_p.h"

#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>

#include <ui/WindowStyles.h>

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using designertest::Canvas;

// Class names are set before CreateWnd, and a failed creation is reported with EXPECT because
// ASSERT cannot be used in a function that returns a value. The caller owns the control. Declare
// it after the Canvas whose form it is created on, so that it is destroyed before that form.
template <class Control>
std::unique_ptr<Control> Made(QWidget& parent, const QRect& rect, std::uint32_t id = 120)
{
    auto control = std::make_unique<Control>();
    control->SetClassNames("test", 1, {"Static", "STATIC", "Edit", "BUTTON", "SysListView32"});
    EXPECT_TRUE(control->CreateWnd(rect, id, &parent));
    return control;
}

// Walks one edit control through the modes of the field message: asked while unbound, bound, asked
// again, sent an unknown mode and refreshed. The return value tells whether the control handled
// the message, not whether a record is bound.
TEST(DesignControls, BindQueryAndRefreshThroughTheFieldMessage)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto edit = Made<CEditPropCtrl>(canvas.Form(), QRect(10, 10, 100, 20));
    EXPECT_EQ(edit->GetWindowText(), "Edit");
    RIDInputLineForm record;
    record.m_flags = 0x20;
    record.m_fieldNumber = 2;

    // An unbound field control still answers 1 to a query, so a caller must look at the record
    // pointer to learn whether anything is bound.
    TItemFieldLink query;
    ASSERT_EQ(SendFieldMessage(edit.get(), FieldQuery, query), 1);
    EXPECT_EQ(query.record, nullptr);
    // The link is sent with control id 0, yet the later query reports 120, the id given to Made.
    // The id in the answer therefore comes from the control, not from the binding.
    TItemFieldLink bind{&record, &model, static_cast<int>(KindEdit), 0};
    EXPECT_EQ(SendFieldMessage(edit.get(), FieldBind, bind), 1);
    TItemFieldLink asked;
    ASSERT_EQ(SendFieldMessage(edit.get(), FieldQuery, asked), 1);
    EXPECT_EQ(asked.record, &record);
    EXPECT_EQ(asked.kind, static_cast<int>(KindEdit));
    EXPECT_EQ(asked.controlId, 120);
    EXPECT_EQ(SendFieldMessage(edit.get(), 7, asked), 0) << "an unknown mode";
    // A refresh rewrites the window text from the record. Field number 2 is a zero-based index
    // into FieldNames(), where it finds PRICE, and the text shows it plus one, giving PRICE(3).
    EXPECT_EQ(SendFieldMessage(edit.get(), FieldRefresh, asked), 1);
    EXPECT_EQ(edit->GetWindowText(), "-1:PRICE(3)") << "not in the tab order: -1";

    // An answer of 0 marks a window that takes no part in the field protocol. A plain widget and
    // the static picture control both give it, so the message can be sent to either without
    // checking its class first.
    QWidget plain;
    EXPECT_EQ(SendFieldMessage(&plain, FieldQuery, asked), 0) << "no field control";
    auto picture = Made<CStaticBmpCtrl>(canvas.Form(), QRect(0, 0, 50, 50));
    EXPECT_EQ(SendFieldMessage(picture.get(), FieldQuery, asked), 0);
}

// Binds several control classes to shared records and compares the tips. The same record gives a
// different tip in a different class, so each case pairs a control with a record.
TEST(DesignControls, ToolTipsByClass)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    RIDInputLineForm input;
    // With the bound-by-name flag the tip shows the record's own name. Field number 4 would find
    // PHOTO in the model's list, but the tip reads OWN NAME(5): name from the record, number from
    // the index plus one.
    input.m_flags = 0x20 | RIDlgFieldForm::FlagBoundByName;
    input.m_fieldName = "OWN NAME";
    input.m_fieldNumber = 4;
    RIDStaticTextForm text;
    text.m_flags = 0x8;
    RIDImplantForm buttons;
    buttons.m_flags = RIDlgFieldForm::KindImplant;
    buttons.m_implantKind = RIDImplantForm::ImplantButtons;
    buttons.m_fieldName = "MENU1";
    // Copied from the buttons record so that the implant flag comes along; just the implant kind
    // and the object name change.
    RIDImplantForm list = buttons;
    list.m_implantKind = RIDImplantForm::ImplantBrowser;
    list.m_fieldName = "GOODS";

    // A case owns its control but merely points at its record. The records are declared before the
    // vector of cases, so they outlive the controls bound to them.
    struct Case
    {
        std::unique_ptr<CFieldItemWnd> control;
        RIDlgFieldForm* record;
        std::string tip;
    };
    QWidget& form = canvas.Form();
    std::vector<Case> cases;
    cases.push_back({Made<CEditPropCtrl>(form, QRect(0, 0, 50, 20)), &input, "-1:OWN NAME(5)"});
    cases.push_back({Made<CMaximizeImageCtrl>(form, QRect(0, 0, 50, 20)), &input,
                     "(Image)-1:OWN NAME(5)"});
    cases.push_back({Made<CLabelCtrl>(form, QRect(0, 0, 50, 20)), &input, "(Метка)-1:OWN NAME(5)"});
    cases.push_back({Made<CLabelCtrl>(form, QRect(0, 0, 50, 20)), &text, "Не связанный текст"});
    cases.push_back({Made<CRadioListCtrl>(form, QRect(0, 0, 50, 20)), &input, "-1:OWN NAME(5)"});
    cases.push_back({Made<CMenuButtonCtrl>(form, QRect(0, 0, 50, 20)), &buttons,
                     "Кнопки.Меню: MENU1"});
    // A menu button bound to a list implant stops after the prefix: the object name GOODS is left
    // out because the record is not of the buttons kind.
    cases.push_back({Made<CMenuButtonCtrl>(form, QRect(0, 0, 50, 20)), &list, "Кнопки."});
    cases.push_back({Made<CListPropCtrl>(form, QRect(0, 0, 50, 20)), &list, "Список: GOODS"});
    cases.push_back({Made<CFormDlgBmpCtrl>(form, QRect(0, 0, 50, 20)), &list, "Диалог: GOODS"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // The marker shows that an unbound control answers true and still leaves the caller's
        // string alone, so true does not promise a text.
        std::string tip = "untouched";
        EXPECT_TRUE(c.control->OnGetToolTipText(model, tip));
        EXPECT_EQ(tip, "untouched") << "no record bound";
        // The link carries kind 0 in every case, so the differing tips must come from the
        // control's class and the record.
        TItemFieldLink bind{c.record, &model, 0, 0};
        c.control->OnSerializeFmt(FieldBind, bind);
        EXPECT_TRUE(c.control->OnGetToolTipText(model, tip));
        EXPECT_EQ(tip, c.tip);
    }
    // The frame is asked for id 130 and reports 0xFFFF, so a frame cannot be found again by the id
    // it was created with.
    auto frame = Made<CGroupBoxCtrl>(form, QRect(0, 0, 50, 20), 130);
    std::string tip;
    EXPECT_FALSE(frame->OnGetToolTipText(model, tip)) << "a frame gives no tip";
    EXPECT_EQ(frame->GetDlgCtrlID(), 0xFFFFu) << "a frame keeps its own id";
}

// Labels take the form's font with their style word's changes, when bound and whenever the
// form's font changes; a plain label follows the form's font too.
TEST(DesignControls, LabelFontsFollowTheFormFontAndTheirStyle)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    // No style, then single bits, then two pairs: 0x180 is 0x80 with 0x100, and 0x30 is 0x10 with
    // 0x20. The pairs show that the changes add up.
    const std::int32_t styles[] = {0, 0x10, 0x20, 0x40, 0x80, 0x100, 0x180, 0x30};
    BRDialogForm dialog;
    dialog.m_windowRect = archive::Rect{0, 0, 400, 400};
    // Labels are stacked 24 apart, so the eighth starts at 4 + 7 * 24 = 172 and ends at 192,
    // inside the 400 high dialog.
    int top = 4;
    for (std::int32_t style : styles) {
        auto text = std::make_unique<RIDStaticTextForm>();
        text->m_flags = 0x8;
        text->m_text = "Текст";
        text->m_options = style;
        text->m_rect = archive::Rect{4, top, 200, top + 20};
        top += 24;
        dialog.m_fields.push_back(std::move(text));
    }
    // Recomputes the expected font from the model's current font at each call, so the same check
    // serves after binding and after every font change.
    const auto check = [&](const char* when) {
        const QFont form = model.GetFont();
        int checked = 0;
        for (CFieldItemWnd* item : canvas.FieldItems()) {
            auto* label = dynamic_cast<CLabelCtrl*>(item);
            if (!label || !label->GetRecord())
                continue;
            const std::int32_t style = label->LabelStyle();
            SCOPED_TRACE(testing::Message() << when << ", style " << style);
            const QFont expected = CLabelCtrl::CreateResFont(form, style);
            EXPECT_EQ(label->font().family(), expected.family());
            EXPECT_EQ(label->font().italic(), expected.italic());
            EXPECT_EQ(label->font().underline(), expected.underline());
            EXPECT_EQ(label->font().weight(), expected.weight());
            // Sizes are compared through QFontInfo because a QFont holds either a point or a pixel
            // size and reports -1 for the other; the resolved font has both.
            EXPECT_EQ(QFontInfo(label->font()).pixelSize(), QFontInfo(expected).pixelSize());
            ++checked;
        }
        // Without this count the loop would also pass if no label had been found or bound.
        EXPECT_EQ(checked, static_cast<int>(std::size(styles)));
    };
    model.SetResFormDlg(&dialog, 0);
    check("bound");
    model.SetFont(FormFontDescription{"DejaVu Serif", -20, 400, 0});
    check("a larger form font");
    model.SetFont(FormFontDescription{"DejaVu Sans", -9, 700, 1});
    check("a bold italic form font");
    model.SetResFormDlg(&dialog, 0);
    check("bound again");
}

// Checks how option bits of a record turn into window styles, extended styles and the item-list
// row, for edits, labels, frames and memos in turn.
TEST(DesignControls, StylesAndRowsFollowTheRecordBits)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    QWidget& form = canvas.Form();
    struct Case
    {
        const char* name;
        std::int32_t options;
        std::uint32_t style;
        // These columns of the row hold 2 when the state is set and 1 when it is not, so 0 does
        // not stand for "no".
        int hidden, disabled, readOnly;
    };
    const Case edits[] = {
        {"plain", 0, WS_VISIBLE, 1, 1, 1},
        {"hidden", 1, 0, 2, 1, 1},
        {"disabled", 8, WS_DISABLED | WS_VISIBLE, 1, 2, 1},
        {"read only", 0x10, ES_READONLY | WS_VISIBLE, 1, 1, 2},
        {"password", 0x20, 0x20 | WS_VISIBLE, 1, 1, 1},
    };
    for (const Case& c : edits) {
        SCOPED_TRACE(c.name);
        auto edit = Made<CEditPropCtrl>(form, QRect(0, 0, 50, 20));
        RIDInputLineForm record;
        record.m_flags = 0x20;
        record.m_inputOptions = c.options;
        record.m_fieldNumber = 1;
        record.m_properties[1] = "Подпись";
        record.m_rect = archive::Rect{10, 20, 110, 40};
        TItemFieldLink bind{&record, &model, static_cast<int>(KindEdit), 0};
        edit->OnSerializeFmt(FieldBind, bind);
        // Starts from a junk value, because the control must overwrite the whole word rather than
        // add its bits to it.
        std::uint32_t style = 0xDEAD;
        // The first argument decides what the pointer has to point at: a 32-bit word for the two
        // window styles, a CFormItemListInfo for the row. The two must be changed together.
        EXPECT_TRUE(edit->OnGetPropertyWndStyle(FormStyleOfWindow, &style));
        EXPECT_EQ(style, c.style);
        CFormItemListInfo row;
        row.model = &model;
        EXPECT_TRUE(edit->OnGetPropertyWndStyle(FormStyleItemList, &row));
        EXPECT_EQ(row.kind, 2);
        EXPECT_EQ(row.hidden, c.hidden);
        EXPECT_EQ(row.disabled, c.disabled);
        EXPECT_EQ(row.readOnly, c.readOnly);
        EXPECT_EQ(row.caption, "Подпись");
        EXPECT_EQ(row.description, "NAME(2)");
        // The record stores edges and the row a position with a size: 10, 20, 110, 40 becomes 100
        // wide and 20 high.
        EXPECT_EQ(row.rect, QRect(10, 20, 100, 20));
    }

    // Labels: "~" and an empty text are invisible, two tildes are not.
    const std::pair<const char*, bool> labels[] = {{"~", false}, {"", false}, {"~~", true},
                                                   {"Текст", true}};
    for (const auto& [text, visible] : labels) {
        SCOPED_TRACE(text);
        auto label = Made<CLabelCtrl>(form, QRect(0, 0, 50, 20));
        RIDStaticTextForm record;
        record.m_flags = 0x8;
        record.m_text = text;
        // One options word feeds both questions below: 2 returns in the two low style bits, and
        // the extended style comes out as the client edge.
        record.m_options = 0x200 | 2;
        TItemFieldLink bind{&record, &model, static_cast<int>(KindStaticText), 0};
        label->OnSerializeFmt(FieldBind, bind);
        std::uint32_t style = 0;
        label->OnGetPropertyWndStyle(FormStyleOfWindow, &style);
        EXPECT_EQ((style & WS_VISIBLE) != 0, visible);
        EXPECT_EQ(style & 3, 2u) << "right-aligned";
        std::uint32_t exStyle = 0;
        label->OnGetPropertyWndStyle(FormStyleOfWindowEx, &exStyle);
        EXPECT_EQ(exStyle, WS_EX_CLIENTEDGE);
        // The text is kept as stored even for an invisible label, so "~" is still there to be
        // edited.
        EXPECT_EQ(label->GetWindowText(), text);
    }

    // A frame with bits 2 and 4: client edge, no border.
    auto frame = Made<CGroupBoxCtrl>(form, QRect(0, 0, 50, 20));
    RIDRectForm rect;
    rect.m_flags = 4;
    rect.m_options = 6;
    TItemFieldLink bind{&rect, &model, static_cast<int>(KindFrame), 0};
    frame->OnSerializeFmt(FieldBind, bind);
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    frame->OnGetPropertyWndStyle(FormStyleOfWindow, &style);
    frame->OnGetPropertyWndStyle(FormStyleOfWindowEx, &exStyle);
    EXPECT_EQ(style, WS_VISIBLE);
    EXPECT_EQ(exStyle, WS_EX_CLIENTEDGE);
    // The changed options are bound again before the styles are asked for. The comparison is with
    // the complete word, so nothing of the former style may remain.
    rect.m_options = 1;
    frame->OnSerializeFmt(FieldBind, bind);
    frame->OnGetPropertyWndStyle(FormStyleOfWindow, &style);
    EXPECT_EQ(style, WS_BORDER | WS_VISIBLE);
    EXPECT_TRUE(frame->GetStyle() & SS_SUNKEN) << "a single frame";

    // A memo matching no editor type has no description.
    auto memo = Made<CMaximizeEditCtrl>(form, QRect(0, 0, 50, 50));
    RIDInputLineForm memoRecord;
    memoRecord.m_flags = 0x22;
    memoRecord.m_drawOrMemoOptions = 0x1000;
    TItemFieldLink memoBind{&memoRecord, &model, static_cast<int>(KindMemo), 0};
    memo->OnSerializeFmt(FieldBind, memoBind);
    CFormItemListInfo memoRow;
    memoRow.model = &model;
    memo->OnGetPropertyWndStyle(FormStyleItemList, &memoRow);
    EXPECT_EQ(memoRow.kind, 7);
    EXPECT_EQ(memoRow.description, "");
    // The record changes without a new binding, and the next row already shows it. 0x810 contains
    // 0x800, the word the memo page writes for editor choice 3, as well as 0x10, so two editor
    // entries match and the HTML one wins.
    memoRecord.m_drawOrMemoOptions = 0x810;
    memo->OnGetPropertyWndStyle(FormStyleItemList, &memoRow);
    EXPECT_EQ(memoRow.description, "(HTML редактор):ID(1)") << "the last entry that matches";
}

// Follows one control from its placeholder buttons to check boxes and on to radio buttons, then
// reads its data, whose meaning depends on which of the two it shows.
TEST(DesignControls, RadioAndCheckListsRebuildTheirButtonsFromTheRecord)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto radio = Made<CRadioListCtrl>(canvas.Form(), QRect(10, 10, 120, 60), 200);
    // Before a record is bound there are three sample buttons. Their ids follow the control's own:
    // control 200, first button 201.
    ASSERT_EQ(radio->Buttons().size(), 3u);
    EXPECT_EQ(radio->Buttons()[1].text, "Radio 2AAAAA");
    EXPECT_EQ(radio->Buttons()[0].id, 201u);
    RIDInputLineForm record;
    record.m_flags = 0x20;
    record.m_inputOptions = RIDInputLineForm::InputCheckGroup;
    // Forty lines against a limit of 32: the surplus is dropped from the end, so the last button
    // kept is number 31, counted from zero.
    std::string forty;
    for (int line = 0; line < 40; ++line)
        forty += "Line " + std::to_string(line) + "\r\n";
    record.m_properties[2] = forty;
    TItemFieldLink bind{&record, &model, static_cast<int>(KindCheckBoxes), 0};
    radio->OnSerializeFmt(FieldBind, bind);
    ASSERT_EQ(radio->Buttons().size(), 32u) << "at most 32 buttons";
    EXPECT_EQ(radio->Buttons().back().text, "Line 31");
    EXPECT_TRUE(radio->Buttons()[0].style & CRadioCheckList::BS_CHECKBOX);

    // 0x5 ticks boxes 0 and 2, and the same mask is read back.
    radio->SetData(0x5);
    EXPECT_EQ(radio->GetData(), 0x5u) << "check boxes: a bit per ticked box";
    // The link still names the check box kind; the switch to radio buttons comes from the record's
    // input options on the next binding.
    record.m_inputOptions = RIDInputLineForm::InputRadioGroup;
    record.m_properties[2] = "A\r\nB\r\nC";
    radio->OnSerializeFmt(FieldBind, bind);
    EXPECT_EQ(radio->GetData(), 0u);
    radio->SetData(0x1);
    EXPECT_EQ(radio->GetData(), 0u) << "the first ticked is index 0";
    // Radio buttons are set by mask but read by index: 0x4 is bit 2, which reads back as 2. A
    // round trip through both calls therefore changes the value, and index 0 looks the same as the
    // 0 read right after binding.
    radio->SetData(0x4);
    EXPECT_EQ(radio->GetData(), 2u);
    radio->MoveButtons(5, 0);
    EXPECT_EQ(radio->Buttons()[0].rect.left(), 15);
}

}
