// The administration's way to the designer's main window.
#include "admin/IDesignerWindow.h"

#include <ui/MainWindow.h>

#include <QWidget>

namespace admin {

IDesignerWindow* DesignerWindow()
{
    return dynamic_cast<IDesignerWindow*>(ui::MainWindow());
}

}
