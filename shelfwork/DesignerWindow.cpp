// The library's requests to the designer's main window.
#include "shelfwork/IDesignerWindow.h"

#include "shelfwork/TObjectBrowser.h"

#include <ui/MainWindow.h>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace shelfwork {

// Passes the library's requests to the application's main window if it implements IDesignerWindow.
// The window is looked up afresh for each request, so none of the functions keeps a pointer to it,
// and without a designer each falls back to a fixed result or does nothing.
IDesignerWindow* DesignerWindow()
{
    return dynamic_cast<IDesignerWindow*>(ui::MainWindow());
}

int DesignerChooseObjects(QWidget* owner, TObjectBrowser& request)
{
    IDesignerWindow* const designer = DesignerWindow();
    // 2 stands apart from the 1 that callers take as a choice made.
    return designer ? designer->ChooseObjects(owner, request) : 2;
}

bool DesignerOpenObject(const TObject& object)
{
    IDesignerWindow* const designer = DesignerWindow();
    return designer && designer->OpenObject(object);
}

int DesignerShowObject(unsigned flags, const TOpenObjectParams& params)
{
    IDesignerWindow* const designer = DesignerWindow();
    return designer ? designer->ShowObject(flags, params) : 0;
}

void DesignerRefreshNavigators(bool moduleTree, bool objectPage)
{
    if (IDesignerWindow* const designer = DesignerWindow())
        designer->RefreshNavigators(moduleTree, objectPage);
}

void DesignerRefreshTemplates(bool moduleTree, bool objectPage)
{
    if (IDesignerWindow* const designer = DesignerWindow())
        designer->RefreshTemplates(moduleTree, objectPage);
}

// Runs the request later from the window's event loop, after the current call has returned. It is
// a plain function pointer, so it can't carry captured data.
void PostToDesigner(void (*request)(IDesignerWindow&))
{
    QWidget* const window = ui::MainWindow();
    if (!window || !dynamic_cast<IDesignerWindow*>(window))
        return;
    QPointer<QWidget> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard, request] {
            // If the window has been destroyed the guard is null, the cast gives null and the
            // request is dropped.
            if (auto* designer = dynamic_cast<IDesignerWindow*>(guard.data()))
                request(*designer);
        },
        Qt::QueuedConnection);
}

}
