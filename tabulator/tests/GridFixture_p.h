// What the grid tests share: a designer main window and an object frame that record the
// grids' requests and answer them as a test says, a hierarchical view the tests can make,
// and the pictures.
#pragma once
#include <tabulator/CSettingsHerGridView.h>
#include <tabulator/IDesignerWindow.h>

#include <QMainWindow>

#include <string>
#include <vector>

namespace gridtest {

struct Request
{
    int message = 0;    // 1026, 1052, 1053 or 1050
    int kind = 0;
    std::string name;
    bool operator==(const Request&) const = default;
};

class TestDesigner : public QMainWindow, public tabulator::IDesignerWindow
{
public:
    TestDesigner();
    ~TestDesigner() override;

    int ChooseObjectOfKind(QWidget* owner, int kind, std::string& name) override;
    int ChooseObjectName(int kind, std::string& name) override;
    void EditObjectNamed(int kind, const std::string& name) override;

    // The choosers' answer: the name chosen, or Cancel when empty.
    std::string chosen;
    std::vector<Request> requests;
};

class TestFrame : public CMDIChildWnd, public tabulator::IDesignerFrame
{
public:
    void EditHelpPage() override { ++helpPageRequests; }
    int helpPageRequests = 0;
};

// The hierarchical view as the designer's derived views make it.
class TestHerGridView : public tabulator::CSettingsHerGridView
{
public:
    explicit TestHerGridView(QWidget* parent = nullptr) : CSettingsHerGridView(parent) {}
    using CSettingsHerGridView::GetActiveChildGrid;
    using CSettingsHerGridView::OnEditUndo;
    using CSettingsHerGridView::OnEditRedo;
};

// Saves a grab of the window as build/pictures/<name>.
void SavePicture(QWidget& window, const char* name);

}
