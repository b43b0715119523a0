// The library's way to the designer's main window.
#include "dropline/IDesignerWindow.h"

#include <ui/MainWindow.h>

#include <QWidget>

namespace dropline {

IDesignerWindow* DesignerWindow()
{
    return dynamic_cast<IDesignerWindow*>(ui::MainWindow());
}

}
