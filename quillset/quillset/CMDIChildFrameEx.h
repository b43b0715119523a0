// The base frame of the editors' documents: the view in the middle of a window of its own
// that docks the frame's bars on every side; instead of maximising, the frame zooms to
// fill the document area and back; print preview takes the view's place until closed.
#pragma once
#include <ui/CommandRouter.h>
#include <ui/Documents.h>

#include <QPointer>
#include <QRect>

#include <memory>

class CToolBarTrueColor;
class QMainWindow;
class QStackedWidget;

class CMDIChildFrameEx : public CMDIChildWnd
{
    Q_OBJECT

public:
    explicit CMDIChildFrameEx(QWidget* parent = nullptr);
    ~CMDIChildFrameEx() override;

    // The window that holds the view and the frame's bars.
    QMainWindow& Client() const { return *m_client; }
    // The frame's commands (the document's close and save, the preview's close); views
    // chain to it.
    ui::CommandRouter& Router() const { return *m_router; }
    // Puts the view in the middle and makes it the active view.
    void SetView(QWidget* view);

    // Fills the document area or goes back to the remembered placement; with force it
    // fills the area whatever it showed.
    void Zoom(bool force);
    // The remembered normal placement, in the document area's coordinates.
    const QRect& RestoreRect() const { return m_restoreRect; }
    // Beside a maximised sibling the frame zooms instead.
    void ActivateFrame(int show = -1) override;
    // The zoom request of other windows: fills the area.
    int OnZoom();
    // The print-preview query of other windows.
    bool OnIsPrintPreviewMode() const { return !m_preview.isNull(); }
    // Shows the preview (the frame owns it) in place of the view and the bars.
    void ShowPrintPreview(QWidget* preview);
    void ClosePrintPreview();

    // The commands of the frame: the document's close and save, the preview's close.
    static constexpr std::uint32_t FileCloseCommand = 57602;
    static constexpr std::uint32_t FileSaveCommand = 57603;
    static constexpr std::uint32_t PreviewCloseCommand = 58112;

protected:
    // The frame's tool bar: tool bar and picture `id` on the view's commands, docked on the
    // side remembered under `barName` of "Toolbars"; null when it cannot be loaded.
    CToolBarTrueColor* CreateViewToolBar(ui::CommandRouter& viewRouter, std::uint32_t id,
                                         const char* barName);
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The document area's client rectangle, its scroll bars' room included.
    QRect ClientRect() const;
    void PostPreviewClose();

    QMainWindow* m_client;
    QStackedWidget* m_pages;
    std::unique_ptr<ui::CommandRouter> m_router;
    QPointer<QWidget> m_preview;
    QList<QWidget*> m_barsHidden;
    QRect m_restoreRect;
    bool m_zooming = false;
};

// A frame with one tool bar on its view's commands, docked on the side it had when the
// last frame of its kind closed (kept under the bar's name).
class CToolBarFrame : public CMDIChildFrameEx
{
    Q_OBJECT

public:
    CToolBarFrame(std::uint32_t toolBarId, const char* barName, QWidget* parent = nullptr);
    ~CToolBarFrame() override;

    // Makes the tool bar on the view's commands; false without a view of the frame's kind
    // or when the bar cannot be made or loaded.
    bool OnCreate() override;
    CToolBarTrueColor* ToolBar() const { return m_toolBar; }

protected:
    // The active view's commands; null when the view is not of the frame's kind.
    virtual ui::CommandRouter* ViewRouter() = 0;
    void closeEvent(QCloseEvent* event) override;

private:
    std::uint32_t m_toolBarId;
    const char* m_barName;
    CToolBarTrueColor* m_toolBar = nullptr;
};
