// The editors' base frame: zooming instead of maximising, and print preview in the frame.
#include "quillset/CMDIChildFrameEx.h"

#include "QuillsetResources_p.h"
#include "quillset/CMDIDocEx.h"
#include "quillset/EditorSettings.h"

#include <quorkit/CToolBarTrueColor.h>
#include <ui/Resources.h>

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

CMDIChildFrameEx::CMDIChildFrameEx(QWidget* parent)
    : CMDIChildWnd(parent), m_client(new QMainWindow), m_pages(new QStackedWidget)
{
    // The frame's own window, so that its bars dock on every side around the view.
    m_client->setWindowFlags(Qt::Widget);
    m_client->setCentralWidget(m_pages);
    setWidget(m_client);
    // CreateViewToolBar links the view's router to this one, so these commands also serve the
    // buttons of the view's bar. Close and save do nothing while the frame has no document.
    m_router = std::make_unique<ui::CommandRouter>(*this);
    m_router->OnCommand(FileCloseCommand, [this] {
        if (CDocument* document = GetActiveDocument())
            document->OnFileClose();
    });
    m_router->OnCommand(FileSaveCommand, [this] {
        if (CDocument* document = GetActiveDocument())
            document->DoFileSave();
    });
    m_router->OnCommand(PreviewCloseCommand, [this] { ClosePrintPreview(); });
}

CMDIChildFrameEx::~CMDIChildFrameEx() = default;

// Returns null if the bar can't be loaded. The link from the view's router to the frame's is made
// first and stays in place even then.
CToolBarTrueColor* CMDIChildFrameEx::CreateViewToolBar(ui::CommandRouter& viewRouter,
                                                       std::uint32_t id, const char* barName)
{
    viewRouter.SetNext(m_router.get());
    CSetResourceHandle resources(&quillset::Resources());
    // The buttons are the view's actions, so the view's commands and states serve them.
    auto* bar = new CToolBarTrueColor(m_client, &viewRouter);
    if (!bar->LoadToolBar(id, id, 0, 0, RGB(255, 0, 255))) {
        delete bar;
        return nullptr;
    }
    bar->setObjectName(QString::fromLatin1(barName));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setMovable(true);
    // The side is looked up under barName, the name CToolBarFrame::closeEvent writes it under; the
    // two must match for a bar to return to its place.
    m_client->addToolBar(static_cast<Qt::ToolBarArea>(ToolBarAreaOfPos(GetToolBarPos(barName))),
                         bar);
    return bar;
}

// The view becomes a page of the stack and the active view, which is the page ClosePrintPreview
// goes back to.
void CMDIChildFrameEx::SetView(QWidget* view)
{
    m_pages->addWidget(view);
    m_pages->setCurrentWidget(view);
    SetActiveView(view);
}

// The whole area a zoomed frame should fill. A visible horizontal bar takes from the height and a
// vertical one from the width, so a viewport 584 high above a 16-pixel bar counts as 600.
QRect CMDIChildFrameEx::ClientRect() const
{
    auto* area = qobject_cast<QMdiArea*>(mdiArea());
    if (!area)
        return parentWidget() ? parentWidget()->rect() : QRect();
    QRect client = area->viewport()->rect();
    // The target leaves no room for the area's scroll bars.
    if (area->horizontalScrollBar()->isVisible())
        client.setHeight(client.height() + area->horizontalScrollBar()->height());
    if (area->verticalScrollBar()->isVisible())
        client.setWidth(client.width() + area->verticalScrollBar()->width());
    return client;
}

// Toggles the frame between filling the area and its remembered rectangle. With force it fills the
// area whatever its size and leaves m_restoreRect alone.
void CMDIChildFrameEx::Zoom(bool force)
{
    if (isMinimized() || isMaximized()) {
        // showNormal raises a state change; the flag keeps changeEvent from taking it for a new
        // request to maximise.
        m_zooming = true;
        showNormal();
        m_zooming = false;
        // Unforced, leaving the minimised or maximised state is the whole job; only a forced zoom
        // goes on to fill the area.
        if (!force)
            return;
    }
    const QRect client = ClientRect();
    const QRect frame = geometry();
    QRect target = client;
    if (!force) {
        // A frame as large as the area counts as zoomed, wherever it stands.
        if (frame.size() == client.size()) {
            // A frame that was never smaller has nothing to go back to, so it gets two thirds of
            // the area, centred: in 900 by 600 that is 600 by 400 at (150, 100).
            if (m_restoreRect.isEmpty()) {
                const int width = client.width() * 2 / 3;
                const int height = client.height() * 2 / 3;
                m_restoreRect = QRect((client.width() - width) / 2, (client.height() - height) / 2,
                                      width, height);
            }
            target = m_restoreRect;
        } else {
            // Remembered before the frame grows, so that the next unforced zoom can bring it back.
            m_restoreRect = frame;
        }
    }
    setGeometry(target);
    update();
}

void CMDIChildFrameEx::ActivateFrame(int show)
{
    QMdiArea* area = mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // With the default show value and another frame maximised, this one is zoomed and activated
    // here instead of going through the base class.
    if (show == -1 && active && active != this && active->isMaximized()) {
        Zoom(false);
        // Unlike the window system's children, a sub-window appears only when shown.
        QMdiSubWindow::show();
        area->setActiveSubWindow(this);
        return;
    }
    CMDIChildWnd::ActivateFrame(show);
}

int CMDIChildFrameEx::OnZoom()
{
    Zoom(true);
    return 0;
}

// The frame takes over the preview widget: it becomes a page of the stack and is deleted when the
// preview closes. A preview already open is closed first, which also brings back its hidden bars
// before the list is emptied.
void CMDIChildFrameEx::ShowPrintPreview(QWidget* preview)
{
    if (!preview)
        return;
    ClosePrintPreview();
    m_preview = preview;
    m_pages->addWidget(preview);
    m_pages->setCurrentWidget(preview);
    // The preview has its own buttons; the frame's bars wait.
    m_barsHidden.clear();
    // Only bars visible now are noted, so a bar the user had hidden stays hidden after the
    // preview.
    for (QToolBar* bar : m_client->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) {
            bar->hide();
            m_barsHidden << bar;
        }
}

// Does nothing without a preview, so closeEvent and ShowPrintPreview can call it unconditionally.
void CMDIChildFrameEx::ClosePrintPreview()
{
    if (!m_preview)
        return;
    QWidget* preview = m_preview;
    // Cleared before the teardown, so a nested call finds no preview and returns.
    m_preview = nullptr;
    m_pages->removeWidget(preview);
    // removeWidget doesn't delete the page. Deletion waits for the event loop, since the call may
    // come from a button inside the preview.
    preview->deleteLater();
    if (GetActiveView())
        m_pages->setCurrentWidget(GetActiveView());
    for (QWidget* bar : m_barsHidden)
        bar->show();
    m_barsHidden.clear();
}

// Routes the close command once the current event is finished, so the preview isn't torn down
// inside the handler that asked for it.
void CMDIChildFrameEx::PostPreviewClose()
{
    QPointer<CMDIChildFrameEx> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->Router().Route(PreviewCloseCommand);
    });
}

void CMDIChildFrameEx::changeEvent(QEvent* event)
{
    CMDIChildWnd::changeEvent(event);
    // A maximise request (button, system menu, caption) becomes a zoom, once the area has
    // finished maximising, so that the normal placement comes back whole.
    if (event->type() == QEvent::WindowStateChange && !m_zooming && isMaximized()) {
        // The frame may be gone or restored by the time the timer fires, so both are checked again
        // there.
        QPointer<CMDIChildFrameEx> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->isMaximized())
                return;
            self->m_zooming = true;
            self->showNormal();
            self->m_zooming = false;
            // The frame has its normal geometry again by now, so Zoom remembers that as the
            // rectangle to return to and not the maximised one.
            self->Zoom(false);
        });
    }
}

void CMDIChildFrameEx::closeEvent(QCloseEvent* event)
{
    // While previewing, closing the frame closes the preview; a document that is going
    // away takes the preview with it.
    if (OnIsPrintPreviewMode() && GetActiveDocument()) {
        event->ignore();
        PostPreviewClose();
        return;
    }
    // Reached without a preview or without a document; in the second case the preview is dropped
    // and the frame closes in the same step.
    ClosePrintPreview();
    CMDIChildWnd::closeEvent(event);
}

void CMDIChildFrameEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Above the contents is the caption.
    if (event->button() == Qt::LeftButton && widget()
        && event->position().y() < widget()->geometry().top() && !isMinimized()) {
        Zoom(false);
        event->accept();
        return;
    }
    CMDIChildWnd::mouseDoubleClickEvent(event);
}

CToolBarFrame::CToolBarFrame(std::uint32_t toolBarId, const char* barName, QWidget* parent)
    : CMDIChildFrameEx(parent), m_toolBarId(toolBarId), m_barName(barName)
{
}

CToolBarFrame::~CToolBarFrame() = default;

// Needs the view's router, so the view must exist by now; without it, or if the bar can't be
// loaded, creation fails.
bool CToolBarFrame::OnCreate()
{
    ui::CommandRouter* router = ViewRouter();
    if (!router)
        return false;
    m_toolBar = CreateViewToolBar(*router, m_toolBarId, m_barName);
    return m_toolBar != nullptr;
}

void CToolBarFrame::closeEvent(QCloseEvent* event)
{
    // Written before the base class handles the close, while the bar still has its place in the
    // frame.
    WriteToolBarPos(m_toolBar, m_barName);
    CMDIChildFrameEx::closeEvent(event);
}
