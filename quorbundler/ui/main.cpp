// QuorBundler: the package builder program.
#include "quorbundlerui/CQuorBundlerApp.h"

#include <QApplication>

#include <clocale>

// Hands the command line to the application object and returns its exit status.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Must follow QApplication, which on Unix adopts the system locale.
    std::setlocale(LC_NUMERIC, "C");
    CQuorBundlerApp app;
    return app.InitInstance(argc, argv);
}
