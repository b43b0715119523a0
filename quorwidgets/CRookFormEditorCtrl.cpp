// The dialog designer's control, its commands and the controls tool bar.
#include "quorwidgets/CRookFormEditorCtrl.h"

#include "QuorWidgetsResources_p.h"
#include "quorwidgets/CRookFormEditorModel.h"
#include "quorwidgets/CSplitterPropertyDlg.h"

#include <quillset/CFormWnd.h>
#include <ui/Resources.h>

// Puts the splitter and tab commands on top of the base form editor. CreateNewForm attaches a
// dialog model to the viewport and then builds the command controller, whose handlers read the
// model's state whenever a command is updated. The controller keeps only references to the base
// controller and the model, so both have to outlive it.
std::uint32_t GetResIDControlsTB(ui::ResourceModule** module)
{
    if (module)
        *module = &quorwidgets::Resources();
    return 21208;
}

CRookFormEditorController::CRookFormEditorController(CFormEditorController& controller,
                                                     CRookFormEditorModel& model)
    : m_controller(controller), m_model(model)
{
    ui::CommandRouter& router = m_controller.Router();
    router.OnCommand(KindSplitter, [this] { OnSplitterItem(); });
    router.OnUpdate(KindSplitter, [this](CCmdUI& state) { OnUpdateSplitterItem(state); });
    router.OnUpdate(KindTabs, [this](CCmdUI& state) { OnUpdateTabItem(state); });
}

void CRookFormEditorController::OnUpdateSplitterItem(CCmdUI& state) const
{
    state.Enable(!m_model.IsInsertMode() && !m_model.IsTabOrderMode());
    state.SetCheck(m_model.GetSplitterRecord() ? 1 : 0);
}

void CRookFormEditorController::OnUpdateTabItem(CCmdUI& state) const
{
    // A dialog takes one tab strip, so the command is disabled as soon as the model has a tab
    // record.
    state.Enable(!m_model.GetTabRecord() && !m_model.IsInsertMode() && !m_model.IsTabOrderMode());
    state.SetCheck(m_model.GetNewItemID() == KindTabs ? 1 : 0);
}

void CRookFormEditorController::OnSplitterItem()
{
    RunSplitterSettings(m_model, static_cast<QWidget*>(m_model.GetFormWnd()));
}

CRookFormEditorCtrl::CRookFormEditorCtrl(QWidget* parent) : CFormEditorCtrl(parent)
{
}

CRookFormEditorCtrl::~CRookFormEditorCtrl()
{
    m_rookController.reset();
}

CRookFormEditorModel* CRookFormEditorCtrl::GetRookFormModel()
{
    return dynamic_cast<CRookFormEditorModel*>(GetFormModel());
}

void CRookFormEditorCtrl::CreateNewForm()
{
    if (GetViewport().GetModel())
        return;
    auto model = std::make_unique<CRookFormEditorModel>();
    // The reference is taken before the move, which leaves the pointer empty; the controller still
    // needs the model afterwards.
    CRookFormEditorModel& made = *model;
    AttachModel(std::move(model));
    if (CFormEditorController* controller = GetViewport().GetFormController())
        m_rookController = std::make_unique<CRookFormEditorController>(*controller, made);
}
