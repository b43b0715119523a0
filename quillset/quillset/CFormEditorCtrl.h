// The form editor as a child control of a dialog (CFormEditorCtrl) and as the view of a
// multiple-document frame (CFormEditorView): a scroll area whose viewport hosts the form
// window, paints only around it (CFormEditorViewPort) and carries the controller.
#pragma once
#include "quillset/CFormEditorController.h"

#include <ui/Documents.h>

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class CFormEditorModel;
class QPainter;
struct CFormSizeInfo;

// The visual part: ties a model to the window that hosts its form.
class CFormEditorViewPort
{
public:
    explicit CFormEditorViewPort(QWidget& window);
    ~CFormEditorViewPort();

    // Attaches the model (null detaches) and makes its form window in the host window.
    void SetModel(CFormEditorModel* model);
    CFormEditorModel* GetModel() const { return m_model; }
    CFormEditorController* GetFormController() const { return m_controller.get(); }
    // Paints the host around the form: the window colour and the form's frame.
    void Draw(QPainter& painter);
    // The scrollable extent: the form with room for handles and scroll bars.
    QSize GetVirtualSize() const;

private:
    QWidget& m_window;
    CFormEditorModel* m_model = nullptr;
    std::unique_ptr<CFormEditorController> m_controller;
};

class CFormEditorCtrl : public QAbstractScrollArea
{
public:
    explicit CFormEditorCtrl(QWidget* parent = nullptr);
    ~CFormEditorCtrl() override;

    // Takes the place of the dialog's placeholder control `id` (its place, id and tab
    // order); false when the control is already placed or there is no such placeholder.
    virtual bool Initialize(int id, QWidget* dialog, std::uint32_t exStyle = 0);
    // The model, made by CreateNewForm when there is none yet.
    CFormEditorModel* GetFormModel();
    CFormEditorViewPort& GetViewport() { return m_viewport; }
    const CFormEditorViewPort& GetViewport() const { return m_viewport; }
    QPoint GetScrollPosition() const;
    void SetVirtualSize(int cx, int cy);
    void RecalcScrollBars();
    // The edit control's focus notices: 0x0100 on getting the focus, 0x0200 on losing it.
    void SetFocusNotice(std::function<void(int code)> notice) { m_focusNotice = std::move(notice); }

protected:
    // Makes the control's own model when it has none; a derived control makes its own.
    virtual void CreateNewForm();
    // The control owns the model and makes its form window in the viewport.
    void AttachModel(std::unique_ptr<CFormEditorModel> model);
    virtual void OnFormSizeChanged(const CFormSizeInfo& info);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<CFormEditorModel> m_model;
    CFormEditorViewPort m_viewport;
    QSize m_virtualSize;
    bool m_placed = false;
    std::function<void(int)> m_focusNotice;
};

// The form editor in a document frame: the derived view gives the model and loads the
// form; the form window scrolls by being moved, with the handle size as its margin. The
// controller's tool bars show while the view is its frame's active view in the active
// frame, wherever the focus goes.
class CFormEditorView : public CFormEditorCtrl, public ui::IActivatedView
{
public:
    explicit CFormEditorView(QWidget* parent = nullptr);
    ~CFormEditorView() override;

    // Attaches CreateNewModel's model; sizes the scroll area when InitialModel loaded one.
    virtual void OnInitialUpdate();
    // Moves the form to (handle size - scroll.x, handle size - scroll.y).
    virtual void DoScrollViewport(QPoint scroll);
    // The controller's commands, which its frame routes to while the view is its active
    // one; null before a model is attached.
    ui::CommandRouter* Router() const;
    void OnActivateView(bool activate) override;

protected:
    // None in the base.
    virtual std::unique_ptr<CFormEditorModel> CreateNewModel();
    virtual bool InitialModel() { return false; }
    void CreateNewForm() override {}
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void OnFormSizeChanged(const CFormSizeInfo& info) override;

private:
    // The tool bars were asked for and not put away since.
    bool m_toolBarsShown = false;
};
