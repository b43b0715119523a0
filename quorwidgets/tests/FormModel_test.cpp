// The dialog form model on the designer's control: kinds, binding order, the records of
// inserted, moved, reordered and deleted items, snapshots, undo and redo.
#include "DesignerFixture_p.h"

#include <quorwidgets/CRookFormEditorCtrl.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <quillset/CFormItemListDlg.h>
#include <quillset/CFormWnd.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

using designertest::Canvas;

// Reads the names off the dialog's own record vector, so a test sees the order the model leaves in
// the dialog, not the order of its windows.
std::vector<std::string> ClassOrder(const BRDialogForm& dialog)
{
    std::vector<std::string> names;
    for (const auto& field : dialog.m_fields)
        names.emplace_back(field->GetClassName());
    return names;
}

// The pointers are borrowed from the dialog and are good only while it keeps those records.
std::vector<const RIDlgFieldForm*> Records(const BRDialogForm& dialog)
{
    std::vector<const RIDlgFieldForm*> records;
    for (const auto& field : dialog.m_fields)
        records.push_back(field.get());
    return records;
}

// Two equal results mean the same records in the same order with the same window rectangle.
// Because the rectangle is written too, a change of the form size alone makes the bytes differ.
std::vector<std::uint8_t> Stored(const BRDialogForm& dialog)
{
    archive::Writer writer;
    for (const auto& field : dialog.m_fields)
        RIDlgFieldForm::WriteObject(writer, *field);
    writer.WriteRect(dialog.m_windowRect);
    return writer.TakeBytes();
}

TEST(FormModel, KindsOfStoredRecords)
{
    struct Case
    {
        std::uint32_t flags;
        std::int32_t options;   // input options or implant kind
        std::uint32_t kind;
    };
    // Neighbouring rows can differ by one bit: options 0x4 give a look-up and 0x404 a picture,
    // while options 0x8000 give radio buttons with flags 0x20 but a memo with 0x22. A kind of 0
    // stands for a record with no designer kind, such as implant kind 5.
    const Case cases[] = {
        {0x8, 0, KindStaticText},
        {0x4, 0, KindFrame},
        {0x22, 0x8000, KindMemo},
        {0x20, 0x404, KindPicture},
        {0x20, 0x4, KindLookUp},
        {0x20, 0x4400, KindCheckBoxes},
        {0x20, 0x8000, KindRadioButtons},
        {0x20, 0, KindEdit},
        {0x10000, 0, KindTabs},
        {0x20000, 0, 0},
        {0x800, 0, KindList},
        {0x800, 2, KindButtons},
        {0x800, 3, KindDialog},
        {0x800, 5, 0},
        {0x1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.options);
        std::unique_ptr<RIDlgFieldForm> record;
        // The options sit in the derived classes, so the object built has to be of the class its
        // flags announce. A row with neither 0x20 nor 0x800 becomes a plain record and its options
        // column is not used.
        if (c.flags & 0x20) {
            auto input = std::make_unique<RIDInputLineForm>();
            input->m_inputOptions = c.options;
            record = std::move(input);
        } else if (c.flags & 0x800) {
            auto implant = std::make_unique<RIDImplantForm>();
            implant->m_implantKind = c.options;
            record = std::move(implant);
        } else {
            record = std::make_unique<RIDlgFieldForm>();
        }
        // Set after the branch, so the row's flags hold whatever the constructor put there.
        record->m_flags = c.flags;
        EXPECT_EQ(KindOfRecord(*record), c.kind);
    }
    CRookFormEditorModel model;
    // An id without a description gives null, so a caller has to test the pointer first; 0 is also
    // what KindOfRecord returns for a record it cannot place.
    EXPECT_EQ(model.GetItemDescription(0), nullptr);
    EXPECT_EQ(model.GetItemDescription(32909), nullptr);
    ASSERT_NE(model.GetItemDescription(KindMemo), nullptr);
    EXPECT_EQ(model.GetItemDescription(KindMemo)->partnerId, KindStaticText);
    EXPECT_EQ(model.GetItemDescription(KindMemo)->flags, ItemLabelAbove);
    EXPECT_EQ(model.GetItemDescription(KindEdit)->runtimeClass, "CEditPropCtrl");
    EXPECT_EQ(model.GetHistorySize(), 50u);
    EXPECT_EQ(model.GetFieldName(-1), "?");
    // An index outside the names gives "?" instead of failing: -1 on the empty list above, and 2
    // here, where two names make 0 and 1 the valid indexes.
    model.m_fieldNames = {"A", "B"};
    EXPECT_EQ(model.GetFieldName(2), "?");
    EXPECT_EQ(model.GetFieldName(1), "B");
    ui::ResourceModule* module = nullptr;
    // The module argument is an optional output: the id is the same with and without it, and the
    // pointer receives the module whose toolbar and strings are looked up next.
    EXPECT_EQ(GetResIDControlsTB(), 21208u);
    EXPECT_EQ(GetResIDControlsTB(&module), 21208u);
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->Path(ui::ResourceKind::Toolbar, 21208).isEmpty());
    std::string tip;
    EXPECT_TRUE(module->FindString(KindLookUp, tip));
    EXPECT_EQ(tip, "Добавить вып.список\nДобавить вып.список\nВып.список");
}

TEST(FormModel, BindingPutsTabAndSplitterLastAndMakesAnItemPerPlacedRecord)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog(true);
    // The model gets a bare pointer, so the dialog stays owned by the test. The bind reorders the
    // dialog's own vector in place, which is why the order is read only after this call.
    model.SetResFormDlg(dialog.get(), 1);
    const std::vector<std::string> order = ClassOrder(*dialog);
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order[14], "RIDTabForm");
    EXPECT_EQ(order[15], "RIDSplitForm");
    EXPECT_EQ(order[0], "RIDStaticTextForm");
    // Thirteen placed fields, seven of them with a label; the splitter, the ActiveX field
    // and the implant of kind 5 get none.
    EXPECT_EQ(model.GetItemCount(), 13 + 7);
    EXPECT_EQ(model.GetRelatedItemCount(), 7);
    EXPECT_EQ(model.GetSelectedCount(), 0);
    EXPECT_FALSE(model.IsModified());
    ASSERT_NE(model.GetTabRecord(), nullptr);
    ASSERT_NE(model.GetSplitterRecord(), nullptr);
    EXPECT_EQ(model.GetIndexTabField(), 14);
    EXPECT_EQ(model.GetIndexSplitterField(), 15);
    // The last field index equals the tab's 14 although the vector ends at 15, so the splitter is
    // not counted.
    EXPECT_EQ(model.GetLastIndexField(), 14);
    EXPECT_EQ(model.GetFormSize(), QSize(600, 470));

    // Every window stands where its record says, a label at the label rectangle.
    for (const auto& item : model.GetItemList()) {
        // A label and its control answer with the same record, so the record alone does not tell
        // which rectangle applies; IsAssociatedItem does.
        RIDlgFieldForm* record = model.GetFieldData(item.get());
        ASSERT_NE(record, nullptr);
        const auto* input = dynamic_cast<RIDInputLineForm*>(record);
        const archive::Rect& rect =
            input && model.IsAssociatedItem(item.get()) ? input->m_labelRect : record->m_rect;
        // QRect takes a width and a height while the record keeps edges, hence the differences:
        // edges 300 and 450 make a width of 150.
        EXPECT_EQ(item->geometry(), QRect(rect.left, rect.top, rect.right - rect.left,
                                          rect.bottom - rect.top));
    }
    // The texts the bind gave the edit fields carry the tab numbers the model counts now.
    int edits = 0;
    for (const auto& item : model.GetItemList())
        if (auto* edit = dynamic_cast<CEditPropCtrl*>(item.get())) {
            // FieldDisplay is worked out afresh here. A text made before the bind moved the tab
            // and splitter records could still show an old number.
            EXPECT_EQ(edit->GetWindowText(), edit->FieldDisplay(model));
            EXPECT_GT(model.GetItemTabNum(edit), 0);
            ++edits;
        }
    // Without this count the loop would also pass on a dialog that produced no edit control.
    EXPECT_GT(edits, 0);
    std::string sql;
    EXPECT_TRUE(model.GetResDlgItemLookUpSQL(5, sql));
    EXPECT_EQ(sql, "SELECT id, name FROM kinds");
    EXPECT_FALSE(model.GetResDlgItemLookUpSQL(0, sql));
    designertest::SavePicture(canvas.Window(), "dialog-designer.png");
}

TEST(FormModel, NewItemsGoBeforeTabAndSplitterAndMovesChangeTheirOwnRectangle)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    // Taken after the bind as the base of the later sums: 16 now, 17 with the drawn field, 16
    // again without the tab, 15 once the drawn field is deleted.
    const std::size_t before = dialog->m_fields.size();
    model.SetInsertMode(KindEdit);
    // The insert tool has to be armed first, since a drag without it can move an item, as in the
    // undo test. The drawn box is shared out: the label starts at its left edge, 300, and the
    // field ends at its right edge, 450.
    designertest::Drag(canvas.Form(), QPoint(300, 400), QPoint(450, 420));
    ASSERT_EQ(dialog->m_fields.size(), before + 1);
    const auto* made = dynamic_cast<RIDInputLineForm*>(dialog->m_fields[before - 2].get());
    ASSERT_NE(made, nullptr) << "just before the tab record";
    EXPECT_EQ(made->m_flags, 0x20u);
    EXPECT_EQ(made->m_properties.at(1), "Текст");
    EXPECT_EQ(ClassOrder(*dialog)[before - 1], "RIDTabForm");
    EXPECT_EQ(ClassOrder(*dialog)[before], "RIDSplitForm");
    EXPECT_EQ(made->m_labelRect.left, 300);
    EXPECT_EQ(made->m_rect.right, 450);
    EXPECT_TRUE(model.IsModified());

    CRelatedItem link;
    for (const auto& item : model.GetItemList()) {
        // The label has the same record, so IsParentItem is needed to pick the control;
        // GetRelatedItem then fills the link with both windows.
        if (model.GetFieldData(item.get()) == made && model.IsParentItem(item.get())) {
            ASSERT_TRUE(model.GetRelatedItem(item.get(), link));
        }
    }
    ASSERT_NE(link.parent, nullptr);
    // A copy, because the moves change the record in place. The label's top goes from 400 to 370,
    // then the field moves 5 to the right and the label's top stays at 370.
    const archive::Rect fieldRect = made->m_rect;
    model.MoveItem(link.associated, link.associated->geometry().translated(0, -30), 1);
    EXPECT_EQ(made->m_labelRect.top, 370);
    EXPECT_EQ(made->m_rect, fieldRect) << "the label moves alone";
    model.MoveItem(link.parent, link.parent->geometry().translated(5, 0), 1);
    EXPECT_EQ(made->m_rect.left, fieldRect.left + 5);
    EXPECT_EQ(made->m_labelRect.top, 370);

    // A second tab control is not offered; deleting the tab item offers it again.
    CFormEditorController* controller = canvas.Ctrl().GetViewport().GetFormController();
    ASSERT_NE(controller, nullptr);
    ui::CommandRouter& router = controller->Router();
    // The command states are refreshed before they are checked, because records and the armed tool
    // change in between. The splitter has no window on the form, so its command works as a switch
    // that is checked while the record exists.
    router.UpdateCommand(KindTabs, true);
    EXPECT_FALSE(router.Action(KindTabs).isEnabled());
    router.UpdateCommand(KindSplitter, false);
    EXPECT_TRUE(router.Action(KindSplitter).isChecked());
    CFormItemWnd* tabItem = nullptr;
    for (const auto& item : model.GetItemList())
        if (model.GetFieldData(item.get()) == model.GetTabRecord())
            tabItem = item.get();
    ASSERT_NE(tabItem, nullptr);
    // The delete works on the selection, so the tab item is selected alone. Afterwards tabItem
    // points to a deleted window and must not be used.
    model.SetSelection(tabItem, false);
    model.DeleteSelItems();
    EXPECT_EQ(model.GetTabRecord(), nullptr);
    EXPECT_EQ(dialog->m_fields.size(), before);
    router.UpdateCommand(KindTabs, true);
    EXPECT_TRUE(router.Action(KindTabs).isEnabled());
    model.SetInsertMode(KindEdit);
    router.UpdateCommand(KindTabs, true);
    router.UpdateCommand(KindSplitter, false);
    EXPECT_FALSE(router.Action(KindTabs).isEnabled()) << "an insert tool is armed";
    EXPECT_FALSE(router.Action(KindSplitter).isEnabled());
    model.ClearInsertMode();

    // Deleting an input field removes one record and both windows.
    const int items = model.GetItemCount();
    // Only the control is selected, and its label goes with it. After the delete neither made nor
    // the link may be used, so only counts are compared.
    model.SetSelection(link.parent, false);
    model.DeleteSelItems();
    EXPECT_EQ(model.GetItemCount(), items - 2);
    EXPECT_EQ(dialog->m_fields.size(), before - 1);
}

TEST(FormModel, TabOrderCommitKeepsRecordsWithoutItemsAndRebindingDropsNothing)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    const auto records = Records(*dialog);
    // Labels are left out because they share their control's record. It also means that a
    // CLabelCtrl found below is the static text and not the label of some field.
    std::vector<CFormItemWnd*> controls;
    for (const auto& item : model.GetItemList())
        if (!model.IsAssociatedItem(item.get()))
            controls.push_back(item.get());
    // Click the frame first, then the static text.
    model.SetTabOrderMode();
    designertest::SavePicture(canvas.Window(), "dialog-designer-tab-order.png");
    CFormItemWnd* frame = nullptr;
    CFormItemWnd* text = nullptr;
    for (CFormItemWnd* control : controls) {
        // A cast to CGroupBoxCtrl also succeeds for classes derived from it, so the two further
        // casts are needed to leave the plain frame as the only match.
        if (dynamic_cast<CGroupBoxCtrl*>(control) && !dynamic_cast<CRadioCheckList*>(control)
            && !dynamic_cast<CMaximizeBoxCtrl*>(control))
            frame = control;
        if (dynamic_cast<CLabelCtrl*>(control))
            text = control;
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(text, nullptr);
    // The calls give out places in turn, the frame 0 and the text 1, although the bind had the
    // text first. The order is read after the mode is left.
    model.PlaceNextInTabOrder(frame);
    model.PlaceNextInTabOrder(text);
    model.ClearTabOrderMode();
    const auto order = ClassOrder(*dialog);
    // Guards the fixed indexes below and shows that no record was lost. The items' records fill 0
    // to 11: thirteen placed fields less the tab, which stays at 14.
    ASSERT_EQ(order.size(), records.size());
    EXPECT_EQ(order[0], "RIDRectForm");
    EXPECT_EQ(order[1], "RIDStaticTextForm");
    // The ActiveX field and the implant of kind 5 keep their order behind the items'
    // records, before the tab and splitter records.
    EXPECT_EQ(order[12], "RIDActiveXForm");
    EXPECT_EQ(order[13], "RIDImplantForm");
    EXPECT_EQ(order[14], "RIDTabForm");
    EXPECT_EQ(order[15], "RIDSplitForm");

    // Binding another dialog while in tab-order mode leaves the first one whole.
    model.SetTabOrderMode();
    auto other = designertest::EveryKindDialog();
    // Taken inside tab-order mode with no place given yet, so equal bytes afterwards show that the
    // bind left the mode without writing a half-made order into the old dialog.
    const std::vector<std::uint8_t> kept = Stored(*dialog);
    model.SetResFormDlg(other.get(), 1);
    EXPECT_FALSE(model.IsTabOrderMode());
    EXPECT_EQ(Stored(*dialog), kept);
    EXPECT_EQ(model.GetResFormDlg(), other.get());
}

TEST(FormModel, UndoAndRedoSwapRecordsSizeSelectionAndTheModifiedFlag)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    const std::vector<std::uint8_t> bound = Stored(*dialog);

    // One selected item: the snapshot's main entry is -1, 0, -1.
    CFormItemWnd* first = model.GetItemList().front().get();
    model.SetSelection(first, false);
    std::vector<std::uint8_t> snapshot;
    ASSERT_EQ(model.SaveModel(snapshot), 1);
    // The selection stands at the end, behind records of varying length, so it is found from the
    // back: 4 bytes for the count, 12 for the main entry and 12 for the one selected item. Five
    // values are read, ending with that item's kind.
    const std::size_t tail = snapshot.size() - 28;
    archive::Reader entries(std::span<const std::uint8_t>(snapshot).subspan(tail));
    EXPECT_EQ(entries.ReadInt32(), 1) << "one selected";
    EXPECT_EQ(entries.ReadInt32(), -1);
    EXPECT_EQ(entries.ReadInt32(), 0);
    EXPECT_EQ(entries.ReadInt32(), -1);
    EXPECT_EQ(entries.ReadInt32(), static_cast<int>(KindStaticText));

    // A move logs the state before it; undo brings it back and redo the move.
    designertest::Drag(canvas.Form(), QPoint(40, 48), QPoint(60, 78));
    EXPECT_EQ(model.UndoCount(), 1u);
    // Taken before the resize, so these bytes hold the moved item with the 600 by 470 window.
    const std::vector<std::uint8_t> moved = Stored(*dialog);
    ASSERT_NE(moved, bound);
    EXPECT_TRUE(model.IsModified());
    // The resize adds no step, yet undo brings back 600 by 470 and redo 620 by 480: a swap
    // exchanges the whole current state for the stored one, so redo holds what stood when undo
    // ran.
    model.SetFormSize(QSize(620, 480));
    ASSERT_TRUE(model.UndoChange());
    EXPECT_EQ(Stored(*dialog), bound);
    EXPECT_FALSE(model.IsModified());
    ASSERT_EQ(model.GetSelectedCount(), 1);
    // Compared by record and not by the pointer first, because a restore may replace windows; the
    // front item is fetched anew below for the same reason.
    EXPECT_EQ(model.GetFieldData(model.GetSelectionList()[0]), dialog->m_fields[0].get());
    EXPECT_EQ(model.GetSelectionList().GetMainItem(), nullptr);
    EXPECT_EQ(model.GetFormSize(), QSize(600, 470));
    ASSERT_TRUE(model.RedoChange());
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(model.GetFormSize(), QSize(620, 480));
    dialog->m_windowRect = archive::Rect{0, 0, 600, 470};   // the size was not a logged step
    EXPECT_EQ(Stored(*dialog), moved);

    // Two selected: the main item comes back.
    CFormItemWnd* last = model.GetItemList().back().get();
    model.SetSelection(model.GetItemList().front().get(), false);
    model.SetSelection(last, true);
    QWidget* main = model.GetSelectionList().GetMainItem();
    ASSERT_NE(main, nullptr);
    // The main item is remembered as a record index and a label flag, which outlast its window.
    // The index alone would not tell a control from its label.
    const int mainIndex = model.GetIndexField(model.GetFieldData(main));
    const bool mainIsLabel = model.IsAssociatedItem(main);
    // Gives undo a step taken with two items selected; no delete follows, so only the selection is
    // of interest.
    model.PreDeleteSelItems();
    ASSERT_TRUE(model.UndoChange());
    ASSERT_EQ(model.GetSelectedCount(), 2);
    QWidget* restored = model.GetSelectionList().GetMainItem();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(model.GetIndexField(model.GetFieldData(restored)), mainIndex);
    EXPECT_EQ(model.IsAssociatedItem(restored), mainIsLabel);
}

// The canvas's widgets that stand above its overlay, by position among its children.
std::vector<const QObject*> AboveOverlay(const CFormWnd& form)
{
    std::vector<const QObject*> above;
    bool passed = false;
    // Qt stacks sibling widgets in the order of children(), later ones on top, so a widget found
    // after the overlay would cover it. Objects that are not widgets have no place in the stack.
    for (const QObject* child : form.children()) {
        if (child == &form.Overlay())
            passed = true;
        else if (passed && child->isWidgetType())
            above.push_back(child);
    }
    return above;
}

TEST(FormModel, TheOverlayStaysAboveEveryItemAfterBindsInsertsAndUndo)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    const CFormWnd& form = *model.GetFormWnd();
    // The steps share one model and lean on each other: the undo needs the drawn field and the
    // redo needs the undo. An ASSERT inside run ends only that lambda, not the test.
    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a bind", [&] { model.SetResFormDlg(dialog.get(), 1); }},
        {"a second bind over the first", [&] { model.SetResFormDlg(dialog.get(), 0); }},
        {"a field drawn by hand",
         [&] {
             model.SetInsertMode(KindEdit);
             designertest::Drag(canvas.Form(), QPoint(300, 400), QPoint(450, 420));
         }},
        {"its undo", [&] { ASSERT_TRUE(model.UndoChange()); }},
        {"its redo", [&] { ASSERT_TRUE(model.RedoChange()); }},
    };
    int items = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // On an empty canvas the overlay check would pass without proving anything.
        EXPECT_NE(model.GetItemCount(), 0);
        EXPECT_TRUE(AboveOverlay(form).empty());
        items = model.GetItemCount();
    }
    EXPECT_EQ(items, 13 + 7 + 2) << "the drawn field and its label are back";
}

TEST(FormModel, ADamagedSnapshotLeavesTheDialogAndTheStepAsTheyWere)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    const std::vector<std::uint8_t> bound = Stored(*dialog);
    std::vector<std::uint8_t> snapshot;
    ASSERT_EQ(model.SaveModel(snapshot), 1);
    const int items = model.GetItemCount();
    // The cuts give an empty snapshot, one shorter than a 32-bit value, a half and one that lacks
    // a single byte. The list needs one common type, hence the explicit std::size_t.
    for (const std::size_t cut : {std::size_t(0), std::size_t(3), snapshot.size() / 2,
                                  snapshot.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> shorter(snapshot.begin(),
                                                snapshot.begin() + static_cast<long>(cut));
        // A restore that changed the dialog while still reading would fail at the later cuts, so
        // the snapshot has to be read to its end before records or items are touched.
        EXPECT_EQ(model.RestoreModel(shorter), 0);
        EXPECT_EQ(Stored(*dialog), bound);
        EXPECT_EQ(model.GetItemCount(), items);
    }
    std::vector<std::uint8_t> foreign = snapshot;
    // Flipping seven bits makes the tag differ whatever it was. The offset 24 depends on what the
    // snapshot writes before the first record and has to follow any change there.
    foreign[24] ^= 0x7F;   // the first record's class tag
    EXPECT_EQ(model.RestoreModel(foreign), 0);
    EXPECT_EQ(Stored(*dialog), bound);

    CFormEditorModelCMD command(model, std::vector<std::uint8_t>(snapshot.begin(),
                                                                 snapshot.begin() + 10));
    const std::vector<std::uint8_t> stored = command.Snapshot();
    EXPECT_FALSE(command.Swap());
    EXPECT_EQ(command.Snapshot(), stored) << "a failed swap keeps its snapshot";
    EXPECT_EQ(Stored(*dialog), bound);
    // The full snapshot describes the state the dialog is still in, so even a successful swap
    // leaves the same bytes and item count.
    CFormEditorModelCMD good(model, snapshot);
    EXPECT_TRUE(good.Swap());
    EXPECT_EQ(Stored(*dialog), bound);
    EXPECT_EQ(model.GetItemCount(), items);
}

TEST(FormModel, TheHistoryKeepsTheLastFiftySteps)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    CFormItemWnd* first = model.GetItemList().front().get();
    // The geometry is read anew in each pass, so the steps add up to 55 from a left edge of 20.
    // Undoing the 50 that are kept ends at 25.
    for (int step = 0; step < 55; ++step)
        model.MoveItem(first, first->geometry().translated(1, 0), 1);
    EXPECT_EQ(model.UndoCount(), 50u);
    int undone = 0;
    // UndoChange returns false once the history is empty, which ends the loop.
    while (model.UndoChange())
        ++undone;
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(dialog->m_fields[0]->m_rect.left, 20 + 5) << "the five oldest steps are gone";
}

TEST(FormModel, FieldListsForThePages)
{
    CRookFormEditorModel model;
    QComboBox box;
    // Without field names there is nothing to list and the call returns false.
    EXPECT_FALSE(model.FillCBoxFieldList(nullptr, box, "a"));
    model.m_fieldNames = {"A", "B", "a"};
    EXPECT_TRUE(model.FillCBoxFieldList(nullptr, box, "a"));
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), QStringLiteral("001 A"));
    EXPECT_EQ(box.currentIndex(), 0) << "matched without case: the first";
    QComboBox second;
    EXPECT_TRUE(model.FillCBoxFieldList(nullptr, second, "B"));
    EXPECT_EQ(second.currentIndex(), 1);
    QComboBox none;
    // A name that is not in the list still gives true and the first entry, so the result tells
    // that names exist, not that this one was found.
    EXPECT_TRUE(model.FillCBoxFieldList(nullptr, none, "Z"));
    EXPECT_EQ(none.currentIndex(), 0);
}

TEST(FormModel, TheItemListShowsEveryField)
{
    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    auto dialog = designertest::EveryKindDialog();
    model.SetResFormDlg(dialog.get(), 1);
    CFormItemListDlg::ForgetLastRect();
    testsupport::ModalDriver driver;
    // The handler is registered first because ItemListDlg does not return until its dialog closes,
    // and the reject here closes it. AllHandled then proves that the dialog appeared.
    driver.HandleDialog<QDialog>([](QDialog& dialog) {
        designertest::SavePicture(dialog, "dialog-designer-item-list.png");
        dialog.reject();
    });
    model.ItemListDlg();
    EXPECT_TRUE(driver.AllHandled());
}

}
