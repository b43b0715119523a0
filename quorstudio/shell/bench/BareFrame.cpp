// The measure's other side: a bare main window with nine toolbars of a few buttons and
// three docks, shown, ended at its first idle moment as the designer is.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    area->setViewMode(QMdiArea::TabbedView);
    window.setCentralWidget(area);
    for (int bar = 0; bar < 9; ++bar) {
        QToolBar* toolBar = window.addToolBar(QStringLiteral("Bar %1").arg(bar));
        for (int button = 0; button < 6; ++button)
            toolBar->addAction(QStringLiteral("%1").arg(button));
    }
    const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea,
                                        Qt::BottomDockWidgetArea};
    for (int dock = 0; dock < 3; ++dock) {
        auto* widget = new QDockWidget(QStringLiteral("Dock %1").arg(dock), &window);
        if (dock == 2)
            widget->setWidget(new QPlainTextEdit(widget));
        else
            widget->setWidget(new QTreeWidget(widget));
        window.addDockWidget(areas[dock], widget);
    }
    window.resize(1100, 760);
    window.show();
    QTimer::singleShot(0, &application, [] { QApplication::quit(); });
    return application.exec();
}
