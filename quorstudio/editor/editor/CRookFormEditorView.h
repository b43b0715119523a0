// The canvas of a dialog's form: the form editor with the dialog designer's model and
// controller over the dialog's record that the document holds. The model writes into the
// record as it edits.
#pragma once
#include <quillset/CFormEditorCtrl.h>
#include <ui/SegmentView.h>

#include <memory>

class CResSettingsDoc;
class CRookFormEditorController;
class CRookFormEditorModel;

class CRookFormEditorView : public CFormEditorView, public ui::ISegmentView
{
public:
    // The model is made and bound to the record at once.
    explicit CRookFormEditorView(CResSettingsDoc& document, QWidget* parent = nullptr);
    ~CRookFormEditorView() override;

    // Load (1) and store (2) end tab-order mode and clear the model's modified state;
    // modified (6) is the model's.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    CRookFormEditorModel* Model() const { return m_model; }
    CRookFormEditorController* RookController() const { return m_controller.get(); }

protected:
    std::unique_ptr<CFormEditorModel> CreateNewModel() override;
    bool InitialModel() override;

private:
    CResSettingsDoc& m_document;
    CRookFormEditorModel* m_model = nullptr;
    std::unique_ptr<CRookFormEditorController> m_controller;
};
