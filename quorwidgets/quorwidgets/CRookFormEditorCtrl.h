// The dialog designer on screen: the form editor control that owns a dialog form model,
// the designer's commands on the form editor's router, and the controls tool bar.
#pragma once
#include <quillset/CFormEditorCtrl.h>

#include <cstdint>

class CRookFormEditorModel;

namespace ui {
class ResourceModule;
}

// The controls tool bar (21208) and, when asked, the module that holds it.
std::uint32_t GetResIDControlsTB(ui::ResourceModule** module = nullptr);

// The splitter command (32913) and the tab and splitter buttons' states on the form
// editor's router.
class CRookFormEditorController
{
public:
    CRookFormEditorController(CFormEditorController& controller, CRookFormEditorModel& model);
    CRookFormEditorModel& GetModel() const { return m_model; }
    // Opens the splitter settings of the bound dialog.
    void OnSplitterItem();
    void OnUpdateSplitterItem(CCmdUI& state) const;
    void OnUpdateTabItem(CCmdUI& state) const;

private:
    CFormEditorController& m_controller;
    CRookFormEditorModel& m_model;
};

class CRookFormEditorCtrl : public CFormEditorCtrl
{
public:
    explicit CRookFormEditorCtrl(QWidget* parent = nullptr);
    ~CRookFormEditorCtrl() override;
    // The model, made on first use.
    CRookFormEditorModel* GetRookFormModel();
    CRookFormEditorController* GetRookController() const { return m_rookController.get(); }

protected:
    void CreateNewForm() override;

private:
    std::unique_ptr<CRookFormEditorController> m_rookController;
};
