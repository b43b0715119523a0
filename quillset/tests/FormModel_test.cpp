// The form model through its test kinds: creation by rubber band, selection, layout
// commands, keys with snapping, undo and redo, tab order, mouse input and the dialogs.
#include "FormEditorTestModel_p.h"
#include "QuillsetTest_p.h"

#include <quillset/CFormItemListDlg.h>
#include <quillset/CFormWnd.h>
#include <quillset/CGridPropertiesDlg.h>
#include <profile/ApplicationProfile.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <archive/Reader.h>
#include <archive/Writer.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace quillsettest {
namespace {

// Drives a form model inside a shown host widget and checks the items' geometry, order, selection
// and undo steps. Each test starts with a fresh model whose grid is off, then acts on it through
// model commands, through mouse events addressed to the form, or through dialogs whose handlers
// are queued on a modal driver before the blocking call. Results are read back from the model's
// item list, whose order is also the tab order. Because undo builds the items anew, tests that
// undo compare stored rectangles and not item pointers.
class FormModelTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the model reads and writes profile settings that have
        // to belong to this test.
        QuillsetTest::SetUp();
        m_host.resize(760, 560);
        m_host.show();
        m_model = std::make_unique<TestFormModel>();
        ASSERT_TRUE(m_model->Init(&m_host));
        // With the grid off, drags and key steps land on exact pixels, so the expected rectangles
        // are plain sums. Tests that want snapping switch it on themselves.
        m_model->m_grid = false;
        // The item list's last rectangle is static and outlives the dialog, so it is dropped here,
        // or one test's window place would leak into the next.
        CFormItemListDlg::ForgetLastRect();
    }
    void TearDown() override
    {
        // The model goes while the host widget and the base fixture's set-up still exist.
        m_model.reset();
        QuillsetTest::TearDown();
    }

    CFormWnd& Form() const { return *m_model->GetFormWnd(); }
    // Returns copies in item order, so a result taken before an undo can still be compared after
    // the items themselves were replaced.
    std::vector<QRect> Geometries() const
    {
        std::vector<QRect> rects;
        for (CFormItemWnd* item : m_model->Items())
            rects.push_back(item->geometry());
        return rects;
    }

    QWidget m_host;
    std::unique_ptr<TestFormModel> m_model;
};

TEST_F(FormModelTest, ProfileSettingsAndTheBaseModel)
{
    // Both values must be written before the model is constructed: the steps are checked ahead of
    // Init, so the constructor is what reads them.
    profile::WriteProfileInt("Form_Editor", "Step_X", 8);
    profile::WriteProfileInt("Form_Editor", "Step_Y", 4);
    CFormEditorModel base;
    EXPECT_EQ(base.m_gridStepV, 8) << "Step_X is the vertical step";
    EXPECT_EQ(base.m_gridStepH, 4);
    EXPECT_TRUE(base.Init(&m_host));
    EXPECT_EQ(base.GetFormWnd()->GetDlgCtrlID(), 100u);
    EXPECT_EQ(base.GetFormWnd()->GetWindowText(), "Dialog");
    EXPECT_EQ(base.GetFormWnd()->geometry(), QRect(4, 4, 640, 480));
    base.SetInsertMode(32950);
    Drag(*base.GetFormWnd(), QPoint(10, 10), QPoint(100, 40));
    EXPECT_EQ(base.GetItemCount(), 0) << "no kind described: nothing is made";
    EXPECT_EQ(base.CreateItemID(), 101u);
    // Without a parent there is nowhere to put the form window, and Init reports that by returning
    // false.
    EXPECT_FALSE(CFormEditorModel().Init(nullptr));

    // The background: dots Step_Y apart in a row, rows Step_X apart, also where a paint
    // starts away from the form's origin; steps too wide for a tile keep their dots.
    base.m_grid = true;
    struct Grid { int stepH, stepV; QPoint dot, face; };
    // Each dot point is a multiple of both steps and each face point is not: 636 = 159 * 4 and 472
    // = 59 * 8, while 634 lies between two columns. In the wide grid 600 = 2 * 300 and 400 = 1 *
    // 400, and the face is one row below that dot. All four points lie in the second region
    // painted below.
    const Grid grids[] = {{4, 8, QPoint(636, 472), QPoint(634, 472)},
                          {300, 400, QPoint(600, 400), QPoint(600, 401)}};
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.stepH);
        base.m_gridStepH = grid.stepH;
        base.m_gridStepV = grid.stepV;
        // Changing the step fields alone is not enough for this check; the background is rebuilt
        // so that the following paints use the new steps.
        base.GetFormWnd()->OnRebuildBackground(0);
        QImage background(base.GetFormWnd()->size(), QImage::Format_RGB32);
        background.fill(Qt::black);
        // This first paint covers just 2 x 2 pixels at the origin, which supply the reference
        // colours: a dot at (0, 0) and plain face beside it.
        base.GetFormWnd()->render(&background, QPoint(), QRegion(QRect(QPoint(0, 0), QSize(2, 2))),
                                  QWidget::DrawWindowBackground);
        // The target offset equals the region's corner, so image coordinates stay form
        // coordinates. A pattern that restarted at the paint's own corner would put the dots in
        // the wrong places.
        base.GetFormWnd()->render(&background, QPoint(500, 300), QRegion(QRect(500, 300, 140, 180)),
                                  QWidget::DrawWindowBackground);
        const QRgb dot = background.pixel(0, 0);
        EXPECT_NE(background.pixel(1, 0), dot);
        EXPECT_EQ(background.pixel(grid.dot), dot);
        EXPECT_NE(background.pixel(grid.face), dot);
        EXPECT_EQ(background.pixel(grid.face), background.pixel(1, 1));
        if (grid.stepH == 4)
            SavePicture(m_host, "form-grid.png");
    }
}

TEST_F(FormModelTest, RubberBandsMakeItemsWithLabelsAndDefaultSizes)
{
    m_model->SetInsertMode(EditKind);
    // The band is 102 wide and 25 high. A gap of 2 is taken off and the rest halved, which gives
    // the label 50 from x = 20 and the control 50 from x = 20 + 50 + 2 = 72.
    Drag(Form(), QPoint(20, 20), QPoint(122, 45));
    ASSERT_EQ(m_model->GetItemCount(), 2);
    EXPECT_FALSE(m_model->IsInsertMode()) << "one tool, one item";
    const auto items = m_model->Items();
    // The control comes first in the list although its label stands to its left; other tests also
    // rely on index 0 being the control.
    CFormItemWnd* control = items[0];
    CFormItemWnd* label = items[1];
    EXPECT_EQ(label->geometry(), QRect(20, 20, 50, 25));
    EXPECT_EQ(control->geometry(), QRect(72, 20, 50, 25));
    EXPECT_EQ(label->GetWindowText(), "Метка");
    EXPECT_TRUE(m_model->IsParentItem(control));
    EXPECT_EQ(m_model->GetRelatedItem(label), control);
    // After the insertion the control leads the selection, so a following command acts on it and
    // not on the label.
    EXPECT_EQ(m_model->GetSelectionList()[0], control);
    EXPECT_NE(control->GetDlgCtrlID(), label->GetDlgCtrlID());

    struct Band
    {
        QPoint to;
        QSize size;
    };
    // The two bands sit on either side of the width limit: 10 pixels wide is replaced by the
    // kind's default size, 11 is kept, even with a height of 6.
    const Band bands[] = {{QPoint(210, 220), QSize(100, 20)},   // 10 x 20: default size
                          {QPoint(211, 206), QSize(11, 6)}};    // its own size
    for (const Band& band : bands) {
        // The insert mode ends with each item made, so it is set again for every band.
        m_model->SetInsertMode(LabelKind);
        Drag(Form(), QPoint(200, 200), band.to);
        EXPECT_EQ(m_model->Items().back()->size(), band.size);
    }
    // A click without a drag makes nothing.
    m_model->SetInsertMode(LabelKind);
    Click(Form(), QPoint(300, 300));
    // The four are the control with its label and the two banded labels; the click added none.
    EXPECT_EQ(m_model->GetItemCount(), 4);
}

TEST_F(FormModelTest, LayoutKeysUndoAndRedo)
{
    CFormItemWnd* a = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    CFormItemWnd* b = m_model->AddItem(LabelKind, QRect(40, 60, 80, 30));
    CFormItemWnd* c = m_model->AddItem(LabelKind, QRect(25, 160, 40, 20));
    // Drops the undo steps logged by the three insertions. Without it, undoing everything further
    // down would also take the items away and could not end at the start geometry.
    m_model->Reset();
    const std::vector<QRect> start = Geometries();

    // Clicks with Shift add; the last one clicked is the main item.
    Click(Form(), QPoint(15, 15));
    Click(Form(), QPoint(45, 65), Qt::ShiftModifier);
    Click(Form(), QPoint(30, 165), Qt::ShiftModifier);
    ASSERT_EQ(m_model->GetSelectedCount(), 3);
    // The call passes false, yet the other two stay selected because this item was already in the
    // selection. The layout commands below need all three, with this one as their reference.
    m_model->SetSelection(a, false);   // a selected one clicked again becomes main
    EXPECT_EQ(m_model->GetSelectionList().GetMainItem(), a);

    m_model->LayoutAction2(32002);   // align left with the main item
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(c->x(), 10);
    EXPECT_EQ(a->geometry(), start[0]);
    m_model->LayoutAction2(32010);   // same size
    EXPECT_EQ(b->size(), QSize(60, 20));
    // The free height is 160 - 30 - 20 = 110 between the first item's bottom at 30 and the last
    // one's top at 160, less the middle height of 20. Half of it is 55, so the middle item starts
    // at 30 + 55 = 85.
    m_model->LayoutAction3(32013);   // space evenly: first and last stay
    EXPECT_EQ(a->y(), 10);
    EXPECT_EQ(c->y(), 160);
    EXPECT_EQ(b->y(), 85) << "gaps of 55 both sides";

    m_model->m_grid = true;
    m_model->m_gridStepH = 5;
    m_model->m_gridStepV = 5;
    // With the grid on, one key press moves by the horizontal step: 10 + 5 = 15.
    m_model->MoveSelItem(32018);
    EXPECT_EQ(a->x(), 15);
    m_model->m_gridStepH = 0;
    m_model->MoveSelItem(32017);
    EXPECT_EQ(a->x(), 14) << "a step of 0 moves by a pixel";
    m_model->m_grid = false;
    // Twenty steps of one pixel from x = 14 would reach -6, so the last ones have to be stopped at
    // the edge.
    for (int i = 0; i < 20; ++i)
        m_model->MoveSelItem(32017);
    EXPECT_EQ(a->x(), 0) << "no key takes an item out of the form";

    SavePicture(m_host, "form-editor.png");

    // The count is taken before the loop because undoing changes it, and the same number is needed
    // again for the redo.
    const std::size_t steps = m_model->UndoCount();
    ASSERT_GT(steps, 4u);
    for (std::size_t i = 0; i < steps; ++i)
        EXPECT_TRUE(m_model->UndoChange());
    EXPECT_FALSE(m_model->UndoChange());
    // The pointers to the three items are stale from here on, since undo rebuilds the items; the
    // checks go through fresh geometry.
    EXPECT_EQ(Geometries(), start);
    // Redoing the same number of steps must restore the final state. The second item shows all of
    // it at once: x = 0 from the key moves, y = 85 from the spacing and 60 x 20 from the sizing.
    const std::vector<QRect> end = [&] {
        for (std::size_t i = 0; i < steps; ++i)
            m_model->RedoChange();
        return Geometries();
    }();
    EXPECT_EQ(end[0].x(), 0);
    EXPECT_EQ(end[1], QRect(0, 85, 60, 20));
    m_model->SetTabOrderMode();
    EXPECT_FALSE(m_model->IsUndo()) << "no undo in tab-order mode";
}

TEST_F(FormModelTest, DraggingOneOfASelectionMovesThemAllInsideTheForm)
{
    CFormItemWnd* a = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    CFormItemWnd* b = m_model->AddItem(LabelKind, QRect(100, 50, 60, 20));
    // Passing true adds to the selection: the second item was selected by its own insertion and
    // has to stay so for the group drag.
    m_model->SetSelection(a, true);
    ASSERT_EQ(m_model->GetSelectedCount(), 2);
    m_model->Reset();
    // The press lies inside the first item and the drag covers (25, 20), which is added to both
    // positions.
    Drag(Form(), QPoint(20, 15), QPoint(45, 35));
    EXPECT_EQ(a->pos(), QPoint(35, 30));
    EXPECT_EQ(b->pos(), QPoint(125, 70));
    // Far past the left edge: the group stops at the form's edge.
    Drag(Form(), QPoint(40, 35), QPoint(-300, 35));
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), 90);
    // Undo makes the items again from the stored form: the old pointers are gone.
    while (m_model->UndoChange()) {
    }
    ASSERT_EQ(m_model->Items().size(), 2u);
    EXPECT_EQ(m_model->Items()[0]->pos(), QPoint(10, 10));
    EXPECT_EQ(m_model->Items()[1]->pos(), QPoint(100, 50));
}

TEST_F(FormModelTest, ItemsHearTheNewFormSizeBeforeTheFormChangesAndTipsComeFromThem)
{
    // An item that notes the form's size when it is told of a new one.
    class Watcher : public TestLabel
    {
    public:
        void OnFormSizeChanged(const CFormSizeInfo& info) override
        {
            // Reads the form's live size at the moment of the call, while the other member takes
            // the announced size. The two differ just when the notice comes ahead of the resize.
            seen = info.form->size();
            told = QSize(info.cx, info.cy);
        }
        QSize seen;
        QSize told;
    };
    // The class is registered under a name first, because the factory call that follows looks it
    // up by that name.
    m_model->RegisterItemClass("CWatcher", 1, {"Static"}, [] { return std::make_unique<Watcher>(); });
    std::unique_ptr<CFormItemWnd> made = m_model->CreateItemObject("CWatcher");
    // The raw pointer is taken before ownership moves into the model, which keeps the item alive
    // for the checks below. The window is created before the item is inserted.
    auto* watcher = static_cast<Watcher*>(made.get());
    ASSERT_TRUE(watcher->Create(QRect(10, 10, 50, 20), m_model->CreateItemID(), &Form()));
    m_model->InsertItem(std::move(made), LabelKind, nullptr, false);
    QSize parentTold;
    // The callback writes to a local by reference, so it must not run after this test's body has
    // ended.
    m_model->SetFormSizeNotice([&](const CFormSizeInfo& info) { parentTold = info.form->size(); });
    m_model->SetFormSize(QSize(300, 200));
    EXPECT_EQ(watcher->seen, QSize(640, 480)) << "items first";
    EXPECT_EQ(watcher->told, QSize(300, 200));
    EXPECT_EQ(parentTold, QSize(300, 200)) << "the parent after";
    // The form has 100 and the watcher took 101, so the next free id is 102.
    EXPECT_EQ(m_model->CreateItemID(), 102u);

    std::string tip;
    // A hit returns the item's id and fills in the tip; a point over bare form returns -1.
    EXPECT_EQ(Form().OnToolHitTest(QPoint(20, 15), tip), 101);
    EXPECT_EQ(tip, "Элемент 101");
    EXPECT_EQ(Form().OnToolHitTest(QPoint(200, 150), tip), -1);
}

TEST_F(FormModelTest, ItemsTakeEveryFormFont)
{
    CFormItemWnd* own = m_model->AddItem(LabelKind, QRect(10, 10, 80, 20));
    own->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 30));   // a font of its own
    m_model->AddItem(EditKind, QRect(10, 40, 160, 20));
    // The two descriptions differ in every field, so a value left over from the first font would
    // show up after the second.
    const FormFontDescription fonts[] = {{"DejaVu Serif", -20, 400, 0},
                                         {"DejaVu Sans", -9, 700, 1}};
    int top = 70;
    for (const FormFontDescription& font : fonts) {
        m_model->SetFont(font);
        m_model->AddItem(LabelKind, QRect(10, top, 80, 20));   // made after the change
        top += 30;
        // The first pass covers four items, among them the one with its own font, the field and
        // the field's label; the second covers five. Items made before and after the font change
        // are held to the same result.
        for (CFormItemWnd* item : m_model->Items()) {
            SCOPED_TRACE(testing::Message() << font.face << ", item " << item->GetDlgCtrlID());
            EXPECT_EQ(item->font(), m_model->GetFont());
        }
    }
}

TEST_F(FormModelTest, KeysSizeItemsAndTheForm)
{
    m_model->SizeSelItem(32024);   // nothing selected: the form grows a step
    EXPECT_EQ(m_model->GetFormSize(), QSize(640, 481));
    // From 481, five hundred steps of one pixel would go below zero, so the lower limit has to
    // take effect.
    for (int i = 0; i < 500; ++i)
        m_model->SizeSelItem(32023);
    EXPECT_EQ(m_model->GetFormSize().height(), 70) << "not below the least form size";
    CFormItemWnd* item = m_model->AddItem(LabelKind, QRect(100, 20, 40, 20));
    // The same kind of command now acts on the item, because inserting it also selected it; the
    // form keeps its size.
    m_model->SizeSelItem(32022);
    EXPECT_EQ(item->geometry(), QRect(100, 20, 41, 20));
    // Integer halves give 320 for the form and 120 for the item, so it moves by 200, from 100 to
    // 300.
    m_model->LayoutAction1(32012);
    EXPECT_EQ(item->x(), 300) << "centres (0 + 640) / 2 and (100 + 141) / 2";
}

TEST_F(FormModelTest, ItemsNeverSeeTheMouse)
{
    m_model->SetInsertMode(EditKind);
    Drag(Form(), QPoint(20, 20), QPoint(222, 45));
    auto* edit = dynamic_cast<TestEdit*>(m_model->Items()[0]);
    ASSERT_NE(edit, nullptr);
    // The new field is selected by its insertion. Clearing that first makes the selection check
    // below depend on the click alone.
    m_model->ClearSelection();
    const QPoint inside = edit->Inner()->rect().center();
    // The click is addressed to the inner edit in that edit's own coordinates, the hardest case
    // for keeping the mouse away from it.
    Click(*edit->Inner(), inside);
    EXPECT_EQ(edit->m_innerMouseEvents, 0);
    EXPECT_EQ(m_model->GetSelectionList()[0], edit) << "the form took the click";
}

TEST_F(FormModelTest, DeletingEitherMemberDeletesTheLink)
{
    // Both directions are tried, since the pair could be looked up from the control or from the
    // label.
    for (int deleteLabel = 0; deleteLabel < 2; ++deleteLabel) {
        SCOPED_TRACE(deleteLabel);
        m_model->DeleteAllItem();
        CFormItemWnd* control = m_model->AddItem(EditKind, QRect(10, 10, 102, 20));
        ASSERT_NE(control, nullptr);
        CFormItemWnd* label = m_model->GetRelatedItem(control);
        m_model->AddItem(LabelKind, QRect(10, 50, 50, 20));
        // The unrelated label was selected by its insertion; passing false replaces that
        // selection, so the deletion starts from one member of the pair.
        m_model->SetSelection(deleteLabel ? label : control, false);
        m_model->DeleteSelItems();
        // Three items existed. The selected member takes its partner along, and the unrelated
        // label is what remains.
        EXPECT_EQ(m_model->GetItemCount(), 1);
        EXPECT_EQ(m_model->GetRelatedItemCount(), 0);
    }
}

TEST_F(FormModelTest, TabOrderByClicksNumbersControlsAndLabels)
{
    CFormItemWnd* first = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    CFormItemWnd* control = m_model->AddItem(EditKind, QRect(10, 50, 142, 20));
    CFormItemWnd* label = m_model->GetRelatedItem(control);
    CFormItemWnd* last = m_model->AddItem(LabelKind, QRect(10, 100, 60, 20));
    m_model->ClearSelection();
    m_model->SetTabOrderMode();
    // The hook runs once on entering the mode, before any click has changed the order.
    EXPECT_EQ(m_model->m_tabOrderHooks, 1);

    Click(Form(), last->geometry().center());
    Click(Form(), label->geometry().center());   // the label places itself and its control
    Click(Form(), first->geometry().center());
    // The label is put directly before its control, although the list held them the other way
    // round after the insertion.
    EXPECT_EQ(m_model->Items(), (std::vector<CFormItemWnd*>{last, label, control, first}));
    // Control and label share a number, so the four items count to 3 and the last one gets 3, not
    // 4.
    EXPECT_EQ(m_model->GetItemTabNum(control), 2);
    EXPECT_EQ(m_model->GetItemTabNum(label), 2);
    EXPECT_EQ(m_model->GetItemTabNum(first), 3);
    // The numbers are recorded while painting, and repaint paints at once where update would wait
    // for the event loop.
    Form().Overlay().repaint();
    std::vector<std::string> numbers;
    for (const auto& number : Form().Overlay().LastTabNumbers())
        numbers.push_back(number.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{" 1 ", " 2 ", " 2 ", " 3 "}));
    SavePicture(m_host, "form-tab-order.png");

    // A click on bare form ends the mode, which makes the clicked order final.
    Click(Form(), QPoint(400, 400));
    EXPECT_FALSE(m_model->IsTabOrderMode());
    EXPECT_EQ(m_model->GetItemTabNum(first), 3) << "ending the mode keeps the order";
}

TEST_F(FormModelTest, NewTabOrderKeepsEveryItemOnce)
{
    CFormItemWnd* a = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    CFormItemWnd* b = m_model->AddItem(LabelKind, QRect(10, 40, 60, 20));
    CFormItemWnd* c = m_model->AddItem(LabelKind, QRect(10, 70, 60, 20));
    // The insertions marked the model as modified, so the flag is cleared before testing that an
    // equal order leaves it alone.
    m_model->SetModified(0);
    m_model->SetNewTabOrder({a, b, c});
    EXPECT_FALSE(m_model->IsModified()) << "the same order changes nothing";
    QWidget stranger;
    // The list has a widget that is no item, one item twice and one missing. The stranger is
    // dropped, the first mention of the repeated item counts and the missing item goes to the end.
    m_model->SetNewTabOrder({c, &stranger, c, a});
    EXPECT_EQ(m_model->Items(), (std::vector<CFormItemWnd*>{c, a, b}));
    EXPECT_TRUE(m_model->IsModified());
    EXPECT_FALSE(m_model->IsTabOrderMode());
}

TEST_F(FormModelTest, ItemListRowMovesBecomeTheTabOrder)
{
    CFormItemWnd* a = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    // The width of 142 is split like a rubber band's: less the gap of 2 and halved, 70 for each of
    // the two.
    CFormItemWnd* control = m_model->AddItem(EditKind, QRect(10, 50, 142, 20));
    CFormItemWnd* label = m_model->GetRelatedItem(control);
    CFormItemWnd* c = m_model->AddItem(LabelKind, QRect(10, 100, 60, 20));
    QRect closedAt;
    testsupport::ModalDriver driver;
    // The handler is queued before the list opens, because opening it blocks until the handler has
    // closed it.
    driver.HandleDialog<CFormItemListDlg>([&](CFormItemListDlg& dialog) {
        auto* table = static_cast<QStandardItemModel*>(dialog.Grid()->model());
        ASSERT_EQ(table->rowCount(), 3) << "the label has no row";
        EXPECT_EQ(table->item(1, 7)->text().toStdString(), "X=10, Y=50, CX=70, CY=20 ");
        dialog.Grid()->selectRow(0);
        dialog.SendCommand(2003);   // up from the first row: nothing
        EXPECT_EQ(dialog.RowItem(0), a);
        dialog.Grid()->selectRow(2);
        dialog.SendCommand(2004);   // down from the last row: nothing
        // The third row is still selected after the refused move, so this one lifts it by one
        // place and the rows become first, third, second.
        dialog.SendCommand(2003);
        EXPECT_EQ(dialog.RowItem(1), c);
        SavePicture(dialog, "form-item-list.png");
        dialog.move(40, 30);
        // Taken after the move and before closing, as this is the place the dialog should
        // remember.
        closedAt = dialog.geometry();
        // Closing with command 2 does not discard the row moves: the new order is found in the
        // model afterwards.
        dialog.SendCommand(2);
    });
    m_model->ItemListDlg();
    EXPECT_TRUE(driver.AllHandled());
    // The list showed one row for the pair, and moving that row's place carries the label along,
    // directly before its control.
    EXPECT_EQ(m_model->Items(), (std::vector<CFormItemWnd*>{a, c, label, control}));
    EXPECT_EQ(CFormItemListDlg::LastRect(), closedAt);
    // The next list opens there.
    testsupport::ModalDriver again;
    again.HandleDialog<CFormItemListDlg>([&](CFormItemListDlg& dialog) {
        EXPECT_EQ(dialog.geometry(), closedAt);
        dialog.SendCommand(2);
    });
    m_model->ItemListDlg();
}

TEST_F(FormModelTest, TransparentItemsAreHitOnTheirBorderUnlessSelected)
{
    CFormItemWnd* frame = m_model->AddItem(LabelKind, QRect(100, 100, 100, 80));
    // The 0x20 bit in the extended style is what makes the hit test treat this item as
    // transparent.
    frame->ModifyStyleEx(0, 0x20);
    m_model->ClearSelection();
    struct Case
    {
        QPoint point;
        bool selected;
        bool hit;
    };
    // The order matters: once the last case has selected the frame it stays selected, so the
    // unselected cases come first. The point (102, 140) is 2 pixels from the left edge, and (150,
    // 140) is the middle.
    const Case cases[] = {
        {QPoint(150, 140), false, false},   // inside, not selected: through it
        {QPoint(102, 140), false, true},    // on the 5-pixel border
        {QPoint(150, 140), true, true},     // a selected one is grabbed anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x());
        if (c.selected)
            m_model->SetSelection(frame, false);
        int hit = -1;
        EXPECT_EQ(m_model->GetHitItem(c.point, &hit) == frame, c.hit);
        // This lookup pays no heed to the selection: the border point finds the frame, while the
        // middle misses it even in the selected case.
        EXPECT_EQ(m_model->GetChildFromPoint(c.point) == frame, c.point.x() == 102);
    }
}

TEST_F(FormModelTest, LabelOfAnInvisibleControlIsInvisible)
{
    CFormItemWnd* control = m_model->AddItem(EditKind, QRect(10, 10, 102, 20));
    CFormItemWnd* label = m_model->GetRelatedItem(control);
    // This is the default stored style 0x50000000 without the visible bit 0x10000000. The label's
    // own stored style keeps that bit, so its state can come just from the control.
    static_cast<TestLabel*>(control)->m_storedStyle = 0x40000000;   // stored hidden
    EXPECT_TRUE(m_model->IsVisibleItem(label)) << "shown anyway while invisible items show";
    m_model->ShowInvisibleItem(false);
    EXPECT_FALSE(m_model->IsVisibleItem(label));
    EXPECT_FALSE(label->isVisible());
    // The default passed is 1, so reading 0 proves that the setting was written to the profile.
    EXPECT_EQ(profile::GetProfileInt("Form_Editor", "ShowInvisible", 1), 0u);
    EXPECT_EQ(m_model->GetSelectedCount(), 0) << "a hidden item leaves the selection";
}

TEST_F(FormModelTest, PropertySheetEditsTheSelectedItem)
{
    CFormItemWnd* item = m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    m_model->SetModified(0);
    testsupport::ModalDriver driver;
    driver.HandleDialog<QDialog>([&](QDialog& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Настройки элемента"));
        EXPECT_NE(sheet.findChild<QLineEdit*>(QStringLiteral("text")), nullptr);
        // Accepting applies the page even though its text was left alone, so the model counts as
        // modified and the text stays the same.
        sheet.accept();
    });
    // A null item means the selected one, here the label just inserted.
    m_model->EditPropertiesItem(nullptr);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_TRUE(m_model->IsModified());
    EXPECT_EQ(item->GetWindowText(), "Метка");
    m_model->SetTabOrderMode();
    EXPECT_FALSE(m_model->IsEditPropertiesItem()) << "not in tab-order mode";
}

TEST_F(FormModelTest, ItemListReopensInsideTheScreen)
{
    m_model->AddItem(LabelKind, QRect(10, 10, 60, 20));
    testsupport::ModalDriver driver;
    // Two handlers are queued, one for each of the two openings below, and they are used in that
    // order. The first leaves behind the rectangle that the second has to correct.
    driver.HandleDialog<CFormItemListDlg>([&](CFormItemListDlg& dialog) {
        dialog.setGeometry(5000, 4000, 400, 300);   // a place off the screen of today
        dialog.SendCommand(2);
    });
    driver.HandleDialog<CFormItemListDlg>([&](CFormItemListDlg& dialog) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog.geometry()));
        // The size is kept while the position is brought back, so the dialog is shifted and not
        // shrunk.
        EXPECT_EQ(dialog.size(), QSize(400, 300));
        dialog.SendCommand(2);
    });
    m_model->ItemListDlg();
    m_model->ItemListDlg();
    EXPECT_TRUE(driver.AllHandled());
}

// The widgets of the form that stand above its overlay, by position among its children.
std::vector<const QObject*> AboveOverlay(const CFormWnd& form)
{
    std::vector<const QObject*> above;
    bool passed = false;
    // Qt keeps a widget's children in stacking order, lowest first, and raising one moves it to
    // the end. Whatever follows the overlay in this list therefore lies above it.
    for (const QObject* child : form.children()) {
        if (child == &form.Overlay())
            passed = true;
        else if (passed && child->isWidgetType())
            above.push_back(child);
    }
    return above;
}

TEST_F(FormModelTest, TheOverlayStaysAboveItemsHoweverTheyCome)
{
    const QRect cell(10, 10, 102, 20);
    // A stored form of a field, its label and a second label.
    std::vector<std::uint8_t> stored;
    {
        // The model that writes the form lives in its own scope, so the bytes are all that reaches
        // the later reads.
        TestFormModel source;
        QWidget host;
        ASSERT_TRUE(source.Init(&host));
        source.AddItem(EditKind, cell);
        source.AddItem(LabelKind, cell.translated(0, 30));
        archive::Writer writer;
        source.Serialize(writer);
        stored = writer.TakeBytes();
    }
    struct Case
    {
        const char* how;
        int items;   // how many the model gains
        std::function<void(TestFormModel&)> add;
    };
    const Case cases[] = {
        {"one item by hand", 1, [&](TestFormModel& model) { model.AddItem(LabelKind, cell); }},
        {"a field with its label", 2,
         [&](TestFormModel& model) { model.AddItem(EditKind, cell.translated(0, 30)); }},
        {"a stored form read in", 3,
         [&](TestFormModel& model) {
             archive::Reader reader(stored);
             model.Serialize(reader);
         }},
        {"items made in nested batches", 2,
         [&](TestFormModel& model) {
             // The inner batch ends while the outer one is open, and another item follows. The
             // overlay is checked after both have ended, when the lambda has returned.
             const CFormWnd::ItemBatch outer(model.GetFormWnd());
             {
                 const CFormWnd::ItemBatch inner(model.GetFormWnd());
                 model.AddItem(LabelKind, cell);
             }
             model.AddItem(LabelKind, cell.translated(0, 60));
         }},
        {"a widget of someone else's", 0,
         [](TestFormModel& model) { new QWidget(model.GetFormWnd()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Emptying the model first makes the total count equal to the number each case adds.
        m_model->DeleteAllItem();
        c.add(*m_model);
        EXPECT_EQ(m_model->GetItemCount(), c.items);
        EXPECT_TRUE(AboveOverlay(Form()).empty());
    }
    // A stored form cut short is refused after its items were made; items added by hand
    // afterwards still go below the overlay.
    m_model->DeleteAllItem();
    // Losing a single byte at the end lets nearly the whole form be read before the failure, so
    // items already made have to be taken back.
    const std::vector<std::uint8_t> cut(stored.begin(), stored.end() - 1);
    archive::Reader damaged(cut);
    EXPECT_ANY_THROW(m_model->Serialize(damaged));
    EXPECT_EQ(m_model->GetItemCount(), 0);
    m_model->AddItem(LabelKind, cell);
    EXPECT_EQ(m_model->GetItemCount(), 1);
    EXPECT_TRUE(AboveOverlay(Form()).empty());
}

TEST_F(FormModelTest, GridDialogRefusesValuesOutOfRange)
{
    struct Case
    {
        int id;
        const char* value;
    };
    const Case cases[] = {{1000, "0"}, {1001, "51"}, {1004, "99"}, {1008, "9"}, {1009, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CGridPropertiesDlg dialog(RGB(0, 0, 0), RGB(128, 0, 0), &m_host);
        // The fields start with values that pass, so the refusal can come just from the one edited
        // below.
        dialog.m_gridStepX = 5;
        dialog.m_gridStepY = 5;
        dialog.m_screenWidth = 640;
        dialog.m_screenHeight = 480;
        dialog.m_itemWidth = 100;
        dialog.m_itemHeight = 20;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CGridPropertiesDlg>([&](CGridPropertiesDlg& shown) {
            auto* ok = qobject_cast<QPushButton*>(shown.GetDlgItem(1));
            EXPECT_FALSE(ok->isEnabled()) << "nothing changed yet";
            auto* edit = qobject_cast<QLineEdit*>(shown.GetDlgItem(c.id));
            edit->setText(QString::fromLatin1(c.value));
            // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by
            // hand; the OK button depends on it.
            emit edit->textEdited(edit->text());
            EXPECT_TRUE(ok->isEnabled());
            if (c.id == 1000)
                SavePicture(shown, "form-grid-dialog.png");
            // Command 1 is OK. It opens the range message, whose answer is queued below, before
            // DoModal starts.
            shown.SendCommand(1);
            EXPECT_TRUE(shown.isVisible()) << "the range message keeps it open";
            shown.SendCommand(2);
        });
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("Введите целое число от"), std::string::npos);
        });
        // Getting IDCANCEL shows that the OK command did not end the dialog and the later cancel
        // did.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.AllHandled());
    }
}

}
}
