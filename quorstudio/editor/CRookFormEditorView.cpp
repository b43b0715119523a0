// The dialog canvas view.
#include "editor/CRookFormEditorView.h"

#include "editor/CResSettingsDoc.h"

#include <quorwidgets/CRookFormEditorCtrl.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRType.h>

CRookFormEditorView::CRookFormEditorView(CResSettingsDoc& document, QWidget* parent)
    : CFormEditorView(parent), m_document(document)
{
    // Run from this constructor's body, where virtual calls already reach this class's overrides;
    // from the base constructor they would not.
    OnInitialUpdate();
}

CRookFormEditorView::~CRookFormEditorView()
{
    // The controller was built on the model, so it goes first. The model then lets go of the form,
    // which belongs to the document.
    m_controller.reset();
    if (m_model)
        m_model->SetResFormDlg(nullptr, 0);
}

std::unique_ptr<CFormEditorModel> CRookFormEditorView::CreateNewModel()
{
    auto model = std::make_unique<CRookFormEditorModel>();
    // Ownership passes to the caller; m_model is a plain pointer kept for this view's own calls.
    m_model = model.get();
    return model;
}

bool CRookFormEditorView::InitialModel()
{
    BRItemForm* form = m_document.m_pForm.get();
    // The object type checked here is what makes the cast to BRDialogForm below valid.
    if (!m_model || !form || form->m_objectType != BRTypeDialog)
        return false;
    m_model->m_fieldNames.clear();
    m_document.QueryFieldNames(m_model->m_fieldNames);
    m_model->SetResFormDlg(static_cast<BRDialogForm*>(form), 1);
    if (CFormEditorController* controller = GetViewport().GetFormController())
        m_controller = std::make_unique<CRookFormEditorController>(*controller, *m_model);
    return true;
}

int CRookFormEditorView::OnEditorNotify(std::uint32_t code, std::intptr_t)
{
    if (!m_model)
        return 0;
    switch (code) {
    case ui::SegmentLoad:
        m_model->SetModified(0);
        return 0;
    case ui::SegmentStore:
        // Tab order mode is ended before the modified flag is read, and the flag is passed to the
        // document before it is cleared.
        if (m_model->IsTabOrderMode())
            m_model->ClearTabOrderMode();
        // What the model changed stays known to the document.
        if (m_model->IsModified())
            m_document.SetModifiedFlag(true);
        m_model->SetModified(0);
        return 0;
    case ui::SegmentIsModified:
        return m_model->IsModified() ? 1 : 0;
    default:
        return 0;
    }
}
