// The form-editor control in a dialog (scrolling, the form resized by its handles, focus
// notices), the controller's commands and context menu, and the view.
#include "FormEditorTestModel_p.h"
#include "QuillsetTest_p.h"

#include <quillset/CFormEditorCtrl.h>
#include <quillset/CFormWnd.h>
#include <ui/Colors.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>

#include <testing/ModalDriver.h>

#include <profile/ApplicationProfile.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QStyle>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quillsettest {
namespace {

// A control with the tests' model.
class TestFormCtrl : public CFormEditorCtrl
{
protected:
    // The tests cast GetFormModel() down to TestFormModel with static_cast, so the model attached
    // here must stay of that type.
    void CreateNewForm() override { AttachModel(std::make_unique<TestFormModel>()); }
};

// The view takes its model as a return value, where the control above attaches one itself.
class TestFormView : public CFormEditorView
{
protected:
    std::unique_ptr<CFormEditorModel> CreateNewModel() override
    {
        return std::make_unique<TestFormModel>();
    }
};

// Sends the event at once, so the bars can be read right after the call. The delta is in eighths
// of a degree, 120 to a notch: 60 is half a notch and 240 is two. The pixel delta stays empty and
// the angle is vertical even when Ctrl is held, so a horizontal scroll can come just from the
// modifier.
void Wheel(QWidget& target, int delta, Qt::KeyboardModifiers modifiers = {})
{
    const QPointF at(20, 20);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

// Puts the control into a shown dialog in place of a plain widget. The model is reached through
// m_ctrl, and mouse input goes to the viewport of m_ctrl, whose coordinates equal the form's plus
// 4 while both bars stand at 0.
class FormEditorCtrlTest : public QuillsetTest
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use m_ctrl without
    // checking it again.
    void SetUp() override
    {
        QuillsetTest::SetUp();
        m_dialog.resize(420, 320);
        m_placeholder = new QWidget(&m_dialog);
        m_placeholder->setGeometry(10, 10, 300, 220);
        // The id is the link between the placeholder and the control: Initialize is given 1100 and
        // the dialog, not the widget, so the id must be set first.
        ui::SetDialogItemId(*m_placeholder, 1100);
        m_dialog.show();
        m_ctrl = new TestFormCtrl;
        ASSERT_TRUE(m_ctrl->Initialize(1100, &m_dialog));
        // Lets the events posted by showing and placing the control run before a test reads
        // geometry or scroll ranges.
        QCoreApplication::processEvents();
    }

    QDialog m_dialog;
    QWidget* m_placeholder = nullptr;
    TestFormCtrl* m_ctrl = nullptr;
};

TEST_F(FormEditorCtrlTest, TakesThePlaceholdersPlaceAndScrollsALineANotch)
{
    EXPECT_EQ(ui::DialogItem(m_dialog, 1100), m_ctrl);
    EXPECT_EQ(m_ctrl->geometry(), QRect(10, 10, 300, 220));
    EXPECT_FALSE(m_ctrl->Initialize(1100, &m_dialog)) << "placed once";
    QScrollBar* vertical = m_ctrl->verticalScrollBar();
    QScrollBar* horizontal = m_ctrl->horizontalScrollBar();
    ASSERT_TRUE(vertical->isEnabled());
    // Starts away from both ends, so a step up or down would show. Two notches up then give 10 - 1
    // = 9, not 8.
    vertical->setValue(10);
    Wheel(*m_ctrl->viewport(), 60);
    EXPECT_EQ(vertical->value(), 10) << "less than a notch does nothing";
    Wheel(*m_ctrl->viewport(), 240);
    EXPECT_EQ(vertical->value(), 9) << "one line, whatever the notches";
    Wheel(*m_ctrl->viewport(), -240, Qt::ControlModifier);
    // Ctrl turns the same wheel movement to the other bar: the horizontal one goes from 0 to 1 and
    // the vertical one keeps its 9. At zero the form stands at (4, 4), so these two values put it
    // at (3, -5).
    EXPECT_EQ(horizontal->value(), 1);
    EXPECT_EQ(vertical->value(), 9);
    // The form scrolls with the bars.
    EXPECT_EQ(m_ctrl->GetFormModel()->GetFormWnd()->pos(), QPoint(4 - 1, 4 - 9));
}

// The form starts at 640 by 480, larger than the control, so both directions have something to
// scroll.
TEST_F(FormEditorCtrlTest, BarsFollowAFormResizedByItsHandles)
{
    CFormEditorModel& model = *m_ctrl->GetFormModel();
    QScrollBar* vertical = m_ctrl->verticalScrollBar();
    const int before = vertical->maximum();
    QRect form;
    model.GetFormRect(form);
    // Just past the bottom right corner, where the sizing handle is. The corner lies far beyond
    // the 300 by 220 control, which does not matter here: the events are sent straight to the
    // viewport, with no search for the widget under the mouse.
    const QPoint handle(RightOf(form) + 1, BottomOf(form) + 1);
    Drag(*m_ctrl->viewport(), handle, handle - QPoint(100, 100));
    // 640 - 100 and 480 - 100. The bar's range is in pixels of the form, so its maximum drops by
    // the same 100.
    EXPECT_EQ(model.GetFormSize(), QSize(540, 380));
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(vertical->maximum(), before - 100);

    // Smaller than the control: the bars are not needed and the view is back at the origin.
    vertical->setValue(5);
    // The bar stands at 5 when the form shrinks to fit, so the 0 checked below comes from a reset
    // and not from a bar that had not moved.
    model.SetFormSize(QSize(160, 100));
    EXPECT_FALSE(vertical->isEnabled());
    EXPECT_EQ(vertical->value(), 0);
}

TEST_F(FormEditorCtrlTest, RubberBandBesideTheFormSelectsAndAClickClears)
{
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.m_grid = false;
    // With its origin at (4, 4) the form ends at about (204, 154) in the viewport, which leaves
    // (260, 180) beside it and clear of its handles.
    model.SetFormSize(QSize(200, 150));
    CFormItemWnd* a = model.AddItem(LabelKind, QRect(10, 10, 40, 20));
    CFormItemWnd* b = model.AddItem(LabelKind, QRect(100, 100, 40, 20));
    // One item is selected beforehand, so the count of 2 below shows that the band added to the
    // selection. In the viewport b covers about (104, 104) to (144, 124) and is touched by the
    // band ending at (110, 110); a ends near (54, 34) and stays outside it.
    model.SetSelection(a, false);
    QWidget& host = *m_ctrl->viewport();
    // From beside the form into it over b, with Shift: b joins the selection.
    Drag(host, QPoint(260, 180), QPoint(110, 110), Qt::ShiftModifier);
    EXPECT_EQ(model.GetSelectedCount(), 2);
    EXPECT_TRUE(model.GetSelectionList().HasItem(b));
    // A click there without a drag clears it, Shift or not.
    Click(host, QPoint(260, 180), Qt::ShiftModifier);
    EXPECT_EQ(model.GetSelectedCount(), 0);
}

TEST_F(FormEditorCtrlTest, PaintsAroundTheFormWithTheScreenSizeLine)
{
    CFormEditorModel& model = *m_ctrl->GetFormModel();
    // The form has to be smaller than both the control and the screen size set below, so that the
    // background at (240, 20) and the line at 208 lie outside it and inside the picture.
    model.SetFormSize(QSize(160, 100));
    model.m_screenWidth = 200;
    model.m_screenHeight = 150;
    model.DrawScreenSizeLine(true);
    const QImage picture = m_ctrl->viewport()->grab().toImage();
    const QColor window = ui::ToQColor(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(picture.pixelColor(240, 20), window) << "beside the form";
    const QColor line = ui::ToQColor(model.m_screenSizeColor);
    bool dotted = false;
    // The line has gaps, so ten rows are searched for one coloured pixel; a single row could hit a
    // gap. The column is 200 + 2 * 4 = 208.
    for (int y = 40; y < 50; ++y)
        dotted = dotted || picture.pixelColor(208, y) == line;
    EXPECT_TRUE(dotted) << "the line at the screen width plus twice the handle size";
    EXPECT_EQ(picture.pixelColor(100, 50), ui::ToQColor(GetSysColor(COLOR_BTNFACE)))
        << "the form keeps its own colours";
    SavePicture(m_dialog, "form-editor-control.png");
}

TEST_F(FormEditorCtrlTest, FocusNoticesAndTheCommandsOfTheController)
{
    std::vector<int> notices;
    // The callback holds a reference to the local vector. It is replaced by an empty one below,
    // before the vector goes, because the control outlives this test body and may still lose the
    // focus while it is torn down.
    m_ctrl->SetFocusNotice([&](int code) { notices.push_back(code); });
    // The focus events are made by hand, so the result does not depend on whether the window
    // system really gives the dialog the focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(m_ctrl, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(m_ctrl, &out);
    EXPECT_EQ(notices, (std::vector<int>{0x0100, 0x0200}));
    m_ctrl->SetFocusNotice({});

    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    CFormEditorController& controller = *m_ctrl->GetViewport().GetFormController();
    // With no item yet, the texts describe the form itself: its size and a position of zero. Once
    // items are added the position is that of the item added last, which becomes the selected one.
    EXPECT_EQ(controller.PositionText(), "x=0,y=0");
    EXPECT_EQ(controller.SizeText(), "cx=640,cy=480");
    model.AddItem(LabelKind, QRect(10, 10, 60, 20));
    // 32025 enters the tab order mode and 32026 leaves it. Entering is refused with a single item,
    // so a second one is added before the command is tried again.
    controller.Router().Route(32025);
    EXPECT_FALSE(model.IsTabOrderMode()) << "one item: no tab order to set";
    model.AddItem(LabelKind, QRect(10, 40, 60, 20));
    EXPECT_EQ(controller.PositionText(), "x=10,y=40");

    std::unique_ptr<QMenu> menu = controller.BuildContextMenu(QPoint(-1, -1));
    ASSERT_FALSE(menu->actions().isEmpty());
    // The insert sub-menu comes first, with an entry for each of the model's two kinds; the edit
    // field is the second.
    QAction* insert = menu->actions().front();
    EXPECT_EQ(insert->text(), QStringLiteral("Добавить"));
    ASSERT_NE(insert->menu(), nullptr);
    ASSERT_EQ(insert->menu()->actions().size(), 2);
    EXPECT_EQ(insert->menu()->actions()[1]->text(), QStringLiteral("Поле ввода"));
    EXPECT_TRUE(controller.Router().Action(35771).isEnabled()) << "something is selected";
    // Deletes the selected item, the second of two, which leaves one. The next command undoes that
    // and brings the count back to 2, which the tab order mode below needs.
    controller.Router().Route(35771);
    EXPECT_EQ(model.GetItemCount(), 1);
    controller.Router().Route(57643);
    EXPECT_EQ(model.GetItemCount(), 2) << "undone";

    controller.Router().Route(32025);
    EXPECT_TRUE(model.IsTabOrderMode());
    // The enabled state of the actions is brought up to date by this call, so it must come between
    // the change of mode and the check.
    controller.Router().UpdateCommands();
    EXPECT_FALSE(controller.Router().Action(EditKind).isEnabled()) << "no insert tools now";
    // Routed although its action is disabled: the command itself must also refuse, leaving no
    // insert tool chosen.
    controller.Router().Route(EditKind);
    EXPECT_EQ(model.GetNewItemID(), FormNoInsertTool);
    controller.Router().Route(32026);
    EXPECT_FALSE(model.IsTabOrderMode());
}

// The font dialog opened by the command, handed to `choose`, then OK pressed.
void RunFontCommand(CFormEditorController& controller,
                    const std::function<void(QFontDialog&)>& choose = {})
{
    // The handler has to be in place before the command is routed, because the dialog is modal and
    // Route does not return until it is closed.
    testsupport::ModalDriver driver;
    driver.HandleDialog<QFontDialog>([&](QFontDialog& dialog) {
        // With no function given, OK is pressed on the dialog just as it opened.
        if (choose)
            choose(dialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    controller.Router().Route(45026);
}

// Looks at the stored values alone. The pixel size of the QFont made from them is checked
// separately by the tests.
bool SameFont(const FormFontDescription& left, const FormFontDescription& right)
{
    return left.face == right.face && left.height == right.height && left.weight == right.weight
           && left.subType == right.subType;
}

// The dialog works in points while the model stores pixels, so a plain conversion there and back
// could change the size. At 96 dots per inch, for example, 10 pixels are 7.5 points, which no
// whole point size gives back.
TEST_F(FormEditorCtrlTest, TheFontDialogKeepsTheFontOkPressedWithoutAChange)
{
    // The default, a size of no whole point, a family the dialog lists under another name,
    // bold italic underlined.
    const FormFontDescription cases[] = {{"MS Sans Serif", -11, 400, 0},
                                         {"DejaVu Sans", -10, 400, 0},
                                         {"Liberation Serif", -13, 400, 0},
                                         {"DejaVu Sans Condensed", -15, 700, 3}};
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.AddItem(LabelKind, QRect(10, 10, 60, 20));
    for (const FormFontDescription& stored : cases) {
        SCOPED_TRACE(stored.face);
        model.SetFont(stored);
        // Taken before the dialog is opened, as the value each press must leave unchanged.
        const int pixels = model.GetFont().pixelSize();
        CFormEditorController& controller = *m_ctrl->GetViewport().GetFormController();
        // Each press starts from what the one before it left, so a small change would be caught
        // even if it first shows, or adds up, on a later round.
        for (int press = 1; press <= 3; ++press) {
            RunFontCommand(controller);
            EXPECT_TRUE(SameFont(model.GetFontDescription(), stored))
                << "OK " << press << ": " << model.GetFontDescription().face << " "
                << model.GetFontDescription().height;
            EXPECT_EQ(model.GetFont().pixelSize(), pixels);
        }
        // The profile returns an unsigned number, so the negative height is compared in its
        // wrapped form: -11 is read as 4294967285.
        EXPECT_EQ(profile::GetProfileInt("Form_Editor", "FontHeight", 0),
                  static_cast<std::uint32_t>(stored.height));
        EXPECT_EQ(profile::GetProfileString("Form_Editor", "FontName", ""), stored.face);
    }
}

TEST_F(FormEditorCtrlTest, AFontChosenInTheDialogIsKeptInPixelsAndReadBack)
{
    CFormEditorModel& model = *m_ctrl->GetFormModel();
    FormFontDescription start;
    // Just the face is set; the weight of 400 expected further down is the default of the
    // description, carried through the dialog.
    start.face = "DejaVu Sans";
    model.SetFont(start);
    CFormEditorController& controller = *m_ctrl->GetViewport().GetFormController();
    // Points are turned into pixels with the control's own vertical resolution, so the expected
    // height is computed from it and not written as a constant.
    const int dotsPerInch = m_ctrl->logicalDpiY();
    RunFontCommand(controller, [](QFontDialog& dialog) {
        QFont bigger = dialog.currentFont();
        bigger.setPointSize(12);
        bigger.setUnderline(true);
        dialog.setCurrentFont(bigger);
    });
    const FormFontDescription chosen = model.GetFontDescription();
    EXPECT_EQ(chosen.face, "DejaVu Sans");
    // Heights are stored as negative pixel sizes. At 96 dots per inch 12 points are 12 * 96 / 72 =
    // 16 pixels, stored as -16, and the QFont then has a pixel size of 16.
    EXPECT_EQ(chosen.height, -qRound(12 * dotsPerInch / 72.0)) << "12 points in pixels";
    // The value is a set of bits: 2 is underline alone, and the 3 used for the bold italic
    // underlined case in the test above adds 1 for italic.
    EXPECT_EQ(chosen.subType, 2) << "underlined";
    EXPECT_EQ(chosen.weight, 400);
    EXPECT_EQ(model.GetFont().pixelSize(), -chosen.height);
    // Saved: a new model starts with it, and the dialog shows it as it was chosen.
    TestFormModel fresh;
    EXPECT_TRUE(SameFont(fresh.GetFontDescription(), chosen));
    // Opens the dialog again without changing anything: it must show whole 12 points, worked back
    // from the stored pixels, and pressing OK must keep the description as it was.
    RunFontCommand(controller, [](QFontDialog& dialog) {
        EXPECT_EQ(dialog.currentFont().pointSize(), 12);
        EXPECT_TRUE(dialog.currentFont().underline());
    });
    EXPECT_TRUE(SameFont(model.GetFontDescription(), chosen));
}

// Every command item of a menu and its sub-menus, by its id.
void CommandItems(QMenu& menu, std::map<std::uint32_t, QAction*>& items)
{
    // An entry that opens a sub-menu is followed and not listed itself. Separators and entries
    // with an id of 0 are left out. Should an id occur twice, the later entry replaces the earlier
    // one in the map.
    for (QAction* item : menu.actions()) {
        if (item->menu())
            CommandItems(*item->menu(), items);
        else if (!item->isSeparator() && item->data().toUInt() != 0)
            items[item->data().toUInt()] = item;
    }
}

TEST_F(FormEditorCtrlTest, MenuItemsShowTheirCommandsPicturesInEverySubMenu)
{
    CFormEditorController& controller = *m_ctrl->GetViewport().GetFormController();
    std::unique_ptr<QMenu> menu = controller.BuildContextMenu(QPoint(-1, -1));
    std::map<std::uint32_t, QAction*> items;
    CommandItems(*menu, items);
    // Sits in a nested sub-menu, so finding it shows that the walk went down through the levels.
    // Without it the loop below could pass on a nearly empty map.
    ASSERT_EQ(items.count(32009), 1u) << "Разметка, Выровнять";
    // The layout commands of this library and the tests' label kind have pictures.
    for (const auto& [id, item] : items) {
        SCOPED_TRACE(id);
        // Checked in both directions: an id in this set must have an icon, and one outside it must
        // have none.
        const bool picture = (id >= 32002 && id <= 32012) || id == LabelKind;
        EXPECT_EQ(!item->icon().isNull(), picture) << ui::FromQString(item->text());
    }
    // These ids lie outside the pictured set. Their presence makes sure the loop above really met
    // entries without an icon.
    for (const std::uint32_t id : {32013u, 32014u, 43728u, EditKind})
        EXPECT_EQ(items.count(id), 1u) << id;
    EXPECT_FALSE(controller.GetItemBitmapMenu(32002).isNull());
    // Menu pictures are held to the style's small icon size, while the tool bar gets the picture
    // at its own 16 by 15.
    const int side = m_ctrl->style()->pixelMetric(QStyle::PM_SmallIconSize);
    EXPECT_LE(controller.GetItemBitmapMenu(32002).width(), side);
    EXPECT_EQ(controller.GetItemBitmapTB(32011).size(), QSize(16, 15));
    EXPECT_TRUE(controller.GetItemBitmapTB(32013).isNull());
    // A module given is the one asked; the high half of an id is not looked at.
    EXPECT_TRUE(controller.GetItemBitmapTB(32010, &FormTestResources()).isNull());
    EXPECT_FALSE(controller.GetItemBitmapTB(0x10000u | LabelKind, &FormTestResources()).isNull());
    // What was found, or not found, is kept.
    EXPECT_TRUE(controller.GetItemBitmapTB(32010).isNull()) << "asked of the tests' module first";
}

TEST_F(FormEditorCtrlTest, ADoubleClickBesideTheFormIsNoSecondPress)
{
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.m_grid = false;
    model.SetFormSize(QSize(200, 150));
    CFormItemWnd* item = model.AddItem(LabelKind, QRect(100, 100, 40, 20));
    QWidget& host = *m_ctrl->viewport();
    // Counts double clicks that reach the dialog. Qt passes a mouse event on to the parent widget
    // when it is not accepted, so a count of 0 shows that the viewport took it. The filter returns
    // false and so changes nothing on the way.
    struct DoubleClicks : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::MouseButtonDblClick;
            return false;
        }
        int count = 0;
    } above;
    m_dialog.installEventFilter(&above);
    QRect form;
    model.GetFormRect(form);
    const QPoint handle(RightOf(form) + 1, BottomOf(form) + 1);
    const QPoint beside(260, 180);
    struct Case
    {
        const char* name;
        QPoint at;
        QPoint to;
    };
    const Case cases[] = {{"on the form's handle", handle, handle + QPoint(60, 40)},
                          {"beside the form, over an item", beside, QPoint(110, 110)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves its own state behind, so the selection is set anew for each one.
        model.SetSelection(item, false);
        Click(host, c.at);
        // Read after the first click, not before, since a plain click beside the form clears the
        // selection. What is compared below is then the effect of the double click alone.
        const QSize size = model.GetFormSize();
        const int selected = model.GetSelectedCount();
        // The window system's double click comes in place of the second press; the mouse
        // then moves with the button held and is let go.
        PostDrag(host, c.at, c.to);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(c.at),
                          host.mapToGlobal(QPointF(c.at)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&host, &twice);
        QCoreApplication::processEvents();
        // Taken as a press, the first case would stretch the form by (60, 40) from 200 by 150, and
        // the second would draw a band over the item at (100, 100) and select it.
        EXPECT_EQ(model.GetFormSize(), size) << "no second resize";
        EXPECT_EQ(model.GetSelectedCount(), selected) << "no band";
    }
    EXPECT_EQ(above.count, 0) << "the double click went no further";
    m_dialog.removeEventFilter(&above);
}

TEST_F(FormEditorCtrlTest, KeysOfTheAcceleratorTableReachTheController)
{
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.m_grid = true;
    model.m_gridStepH = 5;
    model.m_gridStepV = 5;
    CFormItemWnd* item = model.AddItem(LabelKind, QRect(20, 20, 60, 20));
    QWidget& form = *model.GetFormWnd();
    // Keys go to the form window, not to the item; they act on the selected item, which is the one
    // just added.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&form, &event);
    };
    press(Qt::Key_Left);
    // One step of 5 to the left, 20 - 5. With Shift the arrow changes the size instead: the height
    // grows from 20 to 25.
    EXPECT_EQ(item->x(), 15) << "a grid step";
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(item->height(), 25);
    press(Qt::Key_Delete);
    EXPECT_EQ(model.GetItemCount(), 0);
    press(Qt::Key_Z, Qt::ControlModifier);
    // Must stop the test on failure, since the next line takes the first element of the list.
    ASSERT_EQ(model.GetItemCount(), 1);
    // Read from the model's list because the old pointer may not be used after the delete. Undo
    // brings the item back with the move and the new height, not as it was first added.
    EXPECT_EQ(model.Items()[0]->geometry(), QRect(15, 20, 60, 25));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model.GetSelectedCount(), 1);
}

TEST(FormEditorView, ScrollsByMovingTheForm)
{
    QWidget frame;
    frame.resize(400, 300);
    auto* view = new TestFormView;
    // The frame now owns the view and deletes it at the end of the test.
    view->setParent(&frame);
    view->setGeometry(0, 0, 400, 300);
    frame.show();
    view->OnInitialUpdate();
    CFormEditorModel* model = view->GetViewport().GetModel();
    ASSERT_NE(model, nullptr);
    view->DoScrollViewport(QPoint(30, 10));
    // Scrolling moves the form the opposite way from its origin at (4, 4): 4 - 30 and 4 - 10.
    EXPECT_EQ(model->GetFormWnd()->pos(), QPoint(-26, -6));
    view->verticalScrollBar()->setValue(3);
    Wheel(*view->viewport(), -240, Qt::ControlModifier);
    // Differs from the control above, where Ctrl with the wheel moves the horizontal bar. Here
    // both bars keep their values.
    EXPECT_EQ(view->verticalScrollBar()->value(), 3) << "Ctrl+wheel does not scroll the view";
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST(FormEditorView, OpensInADocumentFrame)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    // The area is shared program state and must be set before the document is opened. It is a
    // local of this test, so it is taken out again at the end.
    ui::SetDocumentArea(&area);
    TestFormView* made = nullptr;
    CDocTemplate forms(
        0, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [&made](CMDIChildWnd& frame, CDocument&) -> QWidget* {
            // The view is put into the frame before its first update, and the pointer is kept so
            // the test can look at the view the template made.
            made = new TestFormView;
            frame.setWidget(made);
            made->OnInitialUpdate();
            return made;
        });
    CDocument* document = forms.OpenDocumentFile(nullptr);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(made, nullptr);
    CMDIChildWnd* frame = CMDIChildWnd::FrameOf(made);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveView(), made);
    CFormEditorModel* model = made->GetViewport().GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetFormWnd()->parentWidget(), made->viewport());
    // Leaves the tab order mode on, so that the frame and its view are destroyed in that state.
    // The model pointer must not be used after the delete.
    model->SetTabOrderMode();
    delete frame;
    ui::SetDocumentArea(nullptr);
}

// A main window with a document area whose frames hold the views.
class ToolBarsWindow : public QMainWindow, public IFormToolBarsHost
{
public:
    ToolBarsWindow()
    {
        setCentralWidget(&area);
        resize(700, 500);
    }
    // Just keeps a log, in order, so a test can tell one request from a repeated one.
    void OnShowFormToolBars(bool show) override { shown.push_back(show); }
    // A frame of the area with the widget as its active view.
    CMDIChildWnd* AddFrame(QWidget* view)
    {
        // The view sits in a client widget with a layout, not directly in the frame, so a test can
        // place another widget beside it. The frame is therefore told explicitly which widget is
        // its active view.
        auto* frame = new CMDIChildWnd;
        auto* client = new QWidget;
        auto* layout = new QVBoxLayout(client);
        layout->addWidget(view);
        frame->setWidget(client);
        area.addSubWindow(frame);
        frame->SetActiveView(view);
        frame->show();
        return frame;
    }
    // The requests the views posted since the last look.
    std::vector<bool> Requests()
    {
        // The requests arrive through the event queue, so it is run first. The swap empties the
        // log, and the next call returns just what came after this one.
        QCoreApplication::processEvents();
        std::vector<bool> requests;
        requests.swap(shown);
        return requests;
    }

    QMdiArea area;
    std::vector<bool> shown;
};

TEST(FormEditorView, TheToolBarsFollowTheActiveViewNotTheFocus)
{
    ToolBarsWindow window;
    window.show();
    auto* view = new TestFormView;
    view->OnInitialUpdate();
    auto* beside = new QLineEdit;
    CMDIChildWnd* canvas = window.AddFrame(view);
    canvas->widget()->layout()->addWidget(beside);
    using Shown = std::vector<bool>;
    EXPECT_EQ(window.Requests(), Shown{true}) << "the frame shown first is the active one";
    CMDIChildWnd* other = window.AddFrame(new QLineEdit);
    EXPECT_EQ(window.Requests(), Shown{false}) << "the next one shown is";

    // Going back to the first frame asks for the bars again, without its view being given the
    // focus by hand.
    window.area.setActiveSubWindow(canvas);
    EXPECT_EQ(window.Requests(), Shown{true}) << "the active frame's active view";
    // The focus beside the view, a menu and a dialog over it: the bars stay.
    beside->setFocus();
    view->setFocus();
    beside->setFocus();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("пункт"));
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    menu.close();
    QDialog dialog(&window);
    testsupport::ModalDriver driver;
    // Set up before exec, which blocks until the handler accepts the dialog.
    driver.HandleDialog<QDialog>([](QDialog& shownDialog) { shownDialog.accept(); });
    dialog.exec();
    // An empty list is expected, not a hide followed by a show, which would make the bars flicker.
    EXPECT_EQ(window.Requests(), Shown{}) << "the focus and windows over it change nothing";

    window.area.setActiveSubWindow(other);
    EXPECT_EQ(window.Requests(), Shown{false}) << "another frame";
    window.area.setActiveSubWindow(canvas);
    EXPECT_EQ(window.Requests(), Shown{true});
    // Another view of the frame made its active one, then the view again.
    canvas->SetActiveView(beside);
    // The frame stays the active one; the change of its active view to the line edit is enough to
    // ask for hiding.
    EXPECT_EQ(window.Requests(), Shown{false});
    canvas->SetActiveView(view);
    EXPECT_EQ(window.Requests(), Shown{true});
    canvas->close();
    // Closing the frame leaves its deletion to a deferred event. processEvents does not handle
    // those when called from the same level, so they are sent explicitly. The view and the line
    // edit beside it go with the frame and must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Requests(), Shown{false}) << "the frame went";
    EXPECT_EQ(GetResIDLayoutTB(), 5000u);
}

TEST(FormEditorView, AViewDeletedWhileActiveTakesItsToolBarsAlong)
{
    ToolBarsWindow window;
    window.show();
    auto* view = new TestFormView;
    view->OnInitialUpdate();
    CMDIChildWnd* frame = window.AddFrame(view);
    window.area.setActiveSubWindow(frame);
    // Exactly one request, though the frame was both shown and made active. Reading it also clears
    // the log, so the next check sees just what the delete caused.
    EXPECT_EQ(window.Requests(), std::vector<bool>{true});
    // The view goes while its frame lives on. The request to hide the bars must still arrive, and
    // the frame must forget its active view instead of keeping a dangling pointer.
    delete view;
    EXPECT_EQ(window.Requests(), std::vector<bool>{false});
    EXPECT_EQ(frame->GetActiveView(), nullptr);
}

}
}
