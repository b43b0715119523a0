// The designer's windows as the settings grids reach them.
#include "tabulator/IDesignerWindow.h"

#include <ui/Documents.h>
#include <ui/MainWindow.h>

namespace tabulator {

IDesignerWindow* DesignerWindow()
{
    return dynamic_cast<IDesignerWindow*>(ui::MainWindow());
}

IDesignerFrame* DesignerFrame(QWidget* window)
{
    return dynamic_cast<IDesignerFrame*>(CMDIChildWnd::FrameOf(window));
}

}
