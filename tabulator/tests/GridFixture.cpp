// The recording designer window and the pictures of the grid tests.
#include "GridFixture_p.h"

#include <ui/MainWindow.h>

#include <QDir>

#include <gtest/gtest.h>

namespace gridtest {

TestDesigner::TestDesigner()
{
    // The window announces itself as the main window while it is built, so a test has only to
    // create it for the grids' lookup to find it.
    ui::SetMainWindow(this);
}

TestDesigner::~TestDesigner()
{
    // Clearing the registration keeps a later lookup from reaching a destroyed window.
    ui::SetMainWindow(nullptr);
}

int TestDesigner::ChooseObjectOfKind(QWidget*, int kind, std::string& name)
{
    // The request is stored before the answer is written, so it holds the name the chooser was
    // offered.
    requests.push_back({1026, kind, name});
    if (chosen.empty())
        return 2;
    name = chosen;
    return 1;
}

int TestDesigner::ChooseObjectName(int kind, std::string& name)
{
    requests.push_back({1052, kind, name});
    if (chosen.empty())
        return 0;
    name = chosen;
    return 1;
}

void TestDesigner::EditObjectNamed(int kind, const std::string& name)
{
    requests.push_back({1053, kind, name});
}

void SavePicture(QWidget& window, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    const QString path = QStringLiteral(QUOR_TEST_PICTURES) + u'/' + QString::fromLatin1(name);
    EXPECT_TRUE(window.grab().save(path)) << name;
}

}
