// The bare Qt program the runtime's start is measured beside: a QMainWindow with a menu bar
// shown, ending at its first idle moment.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Демо"));
    menu->addAction(QStringLiteral("Привет"));
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
