// QuorIntake: the assembly loader program.
#include "quorintakeui/CRookAsmLoaderDlg.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CRookAsmLoaderApp app;
    return app.InitInstance();
}
