// QuorGuideDesk: the help manager program.
#include "quorguidedeskapp/CRookHelpManagerApp.h"

#include <QApplication>

#include <clocale>

// Runs the help manager once and returns InitInstance's status, 0 or 1, as the process's exit
// code.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Must follow QApplication, which on Unix adopts the environment's locale and with it perhaps
    // a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    CRookHelpManagerApp app;
    const int status = app.InitInstance(argc, argv);
    app.ExitInstance();
    return status;
}
