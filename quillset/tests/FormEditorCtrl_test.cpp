// The form-editor control in a dialog (scrolling, the form resized by its handles, focus
// notices), the controller's commands and context menu, and the view.
#include "FormEditorTestModel_p.h"
#include "QuillsetTest_p.h"

#include <quillset/CFormEditorCtrl.h>
#include <quillset/CFormWnd.h>
#include <ui/Colors.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quillsettest {
namespace {

// A control with the tests' model.
class TestFormCtrl : public CFormEditorCtrl
{
protected:
    void CreateNewForm() override { AttachModel(std::make_unique<TestFormModel>()); }
};

class TestFormView : public CFormEditorView
{
protected:
    std::unique_ptr<CFormEditorModel> CreateNewModel() override
    {
        return std::make_unique<TestFormModel>();
    }
};

void Wheel(QWidget& target, int delta, Qt::KeyboardModifiers modifiers = {})
{
    const QPointF at(20, 20);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

class FormEditorCtrlTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        m_dialog.resize(420, 320);
        m_placeholder = new QWidget(&m_dialog);
        m_placeholder->setGeometry(10, 10, 300, 220);
        ui::SetDialogItemId(*m_placeholder, 1100);
        m_dialog.show();
        m_ctrl = new TestFormCtrl;
        ASSERT_TRUE(m_ctrl->Initialize(1100, &m_dialog));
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
    vertical->setValue(10);
    Wheel(*m_ctrl->viewport(), 60);
    EXPECT_EQ(vertical->value(), 10) << "less than a notch does nothing";
    Wheel(*m_ctrl->viewport(), 240);
    EXPECT_EQ(vertical->value(), 9) << "one line, whatever the notches";
    Wheel(*m_ctrl->viewport(), -240, Qt::ControlModifier);
    EXPECT_EQ(horizontal->value(), 1);
    EXPECT_EQ(vertical->value(), 9);
    // The form scrolls with the bars.
    EXPECT_EQ(m_ctrl->GetFormModel()->GetFormWnd()->pos(), QPoint(4 - 1, 4 - 9));
}

TEST_F(FormEditorCtrlTest, BarsFollowAFormResizedByItsHandles)
{
    CFormEditorModel& model = *m_ctrl->GetFormModel();
    QScrollBar* vertical = m_ctrl->verticalScrollBar();
    const int before = vertical->maximum();
    QRect form;
    model.GetFormRect(form);
    const QPoint handle(RightOf(form) + 1, BottomOf(form) + 1);
    Drag(*m_ctrl->viewport(), handle, handle - QPoint(100, 100));
    EXPECT_EQ(model.GetFormSize(), QSize(540, 380));
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(vertical->maximum(), before - 100);

    // Smaller than the control: the bars are not needed and the view is back at the origin.
    vertical->setValue(5);
    model.SetFormSize(QSize(160, 100));
    EXPECT_FALSE(vertical->isEnabled());
    EXPECT_EQ(vertical->value(), 0);
}

TEST_F(FormEditorCtrlTest, RubberBandBesideTheFormSelectsAndAClickClears)
{
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.m_grid = false;
    model.SetFormSize(QSize(200, 150));
    CFormItemWnd* a = model.AddItem(LabelKind, QRect(10, 10, 40, 20));
    CFormItemWnd* b = model.AddItem(LabelKind, QRect(100, 100, 40, 20));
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
    model.SetFormSize(QSize(160, 100));
    model.m_screenWidth = 200;
    model.m_screenHeight = 150;
    model.DrawScreenSizeLine(true);
    const QImage picture = m_ctrl->viewport()->grab().toImage();
    const QColor window = ui::ToQColor(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(picture.pixelColor(240, 20), window) << "beside the form";
    const QColor line = ui::ToQColor(model.m_screenSizeColor);
    bool dotted = false;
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
    m_ctrl->SetFocusNotice([&](int code) { notices.push_back(code); });
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(m_ctrl, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(m_ctrl, &out);
    EXPECT_EQ(notices, (std::vector<int>{0x0100, 0x0200}));
    m_ctrl->SetFocusNotice({});

    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    CFormEditorController& controller = *m_ctrl->GetViewport().GetFormController();
    EXPECT_EQ(controller.PositionText(), "x=0,y=0");
    EXPECT_EQ(controller.SizeText(), "cx=640,cy=480");
    model.AddItem(LabelKind, QRect(10, 10, 60, 20));
    controller.Router().Route(32025);
    EXPECT_FALSE(model.IsTabOrderMode()) << "one item: no tab order to set";
    model.AddItem(LabelKind, QRect(10, 40, 60, 20));
    EXPECT_EQ(controller.PositionText(), "x=10,y=40");

    std::unique_ptr<QMenu> menu = controller.BuildContextMenu(QPoint(-1, -1));
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* insert = menu->actions().front();
    EXPECT_EQ(insert->text(), QStringLiteral("Добавить"));
    ASSERT_NE(insert->menu(), nullptr);
    ASSERT_EQ(insert->menu()->actions().size(), 2);
    EXPECT_EQ(insert->menu()->actions()[1]->text(), QStringLiteral("Поле ввода"));
    EXPECT_TRUE(controller.Router().Action(35771).isEnabled()) << "something is selected";
    controller.Router().Route(35771);
    EXPECT_EQ(model.GetItemCount(), 1);
    controller.Router().Route(57643);
    EXPECT_EQ(model.GetItemCount(), 2) << "undone";

    controller.Router().Route(32025);
    EXPECT_TRUE(model.IsTabOrderMode());
    controller.Router().UpdateCommands();
    EXPECT_FALSE(controller.Router().Action(EditKind).isEnabled()) << "no insert tools now";
    controller.Router().Route(EditKind);
    EXPECT_EQ(model.GetNewItemID(), FormNoInsertTool);
    controller.Router().Route(32026);
    EXPECT_FALSE(model.IsTabOrderMode());
}

TEST_F(FormEditorCtrlTest, KeysOfTheAcceleratorTableReachTheController)
{
    auto& model = static_cast<TestFormModel&>(*m_ctrl->GetFormModel());
    model.m_grid = true;
    model.m_gridStepH = 5;
    model.m_gridStepV = 5;
    CFormItemWnd* item = model.AddItem(LabelKind, QRect(20, 20, 60, 20));
    QWidget& form = *model.GetFormWnd();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&form, &event);
    };
    press(Qt::Key_Left);
    EXPECT_EQ(item->x(), 15) << "a grid step";
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(item->height(), 25);
    press(Qt::Key_Delete);
    EXPECT_EQ(model.GetItemCount(), 0);
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(model.GetItemCount(), 1);
    EXPECT_EQ(model.Items()[0]->geometry(), QRect(15, 20, 60, 25));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model.GetSelectedCount(), 1);
}

// A frame that shows the form editor's tool bars.
class ToolBarsFrame : public QWidget, public IFormToolBarsHost
{
public:
    void OnShowFormToolBars(bool show) override { shown.push_back(show); }
    std::vector<bool> shown;
};

TEST(FormEditorView, ScrollsByMovingTheForm)
{
    QWidget frame;
    frame.resize(400, 300);
    auto* view = new TestFormView;
    view->setParent(&frame);
    view->setGeometry(0, 0, 400, 300);
    frame.show();
    view->OnInitialUpdate();
    CFormEditorModel* model = view->GetViewport().GetModel();
    ASSERT_NE(model, nullptr);
    view->DoScrollViewport(QPoint(30, 10));
    EXPECT_EQ(model->GetFormWnd()->pos(), QPoint(-26, -6));
    view->verticalScrollBar()->setValue(3);
    Wheel(*view->viewport(), -240, Qt::ControlModifier);
    EXPECT_EQ(view->verticalScrollBar()->value(), 3) << "Ctrl+wheel does not scroll the view";
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST(FormEditorView, OpensInADocumentFrame)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    ui::SetDocumentArea(&area);
    TestFormView* made = nullptr;
    CDocTemplate forms(
        0, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [&made](CMDIChildWnd& frame, CDocument&) -> QWidget* {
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
    model->SetTabOrderMode();
    delete frame;
    ui::SetDocumentArea(nullptr);
}

TEST(FormEditorView, ActivationShowsTheToolBars)
{
    ToolBarsFrame frame;
    frame.resize(300, 200);
    auto* view = new TestFormView;
    view->setParent(&frame);
    frame.show();
    view->OnInitialUpdate();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(view, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view, &out);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(GetResIDLayoutTB(), 5000u);
}

}
}
