// The designer's about box: the versions of the program, the repository, the server, the
// driver and the libraries loaded, with the connection's parameters; "Сохранить..." writes
// the list to a text file.
#pragma once
#include <ui/CDialog.h>

#include <string>
#include <utility>
#include <vector>

class QTreeWidget;

class CDlgAboutDesigner : public CDialog
{
public:
    explicit CDlgAboutDesigner(QWidget* parent = nullptr);
    ~CDlgAboutDesigner() override;

    int DoModal() override;

    // The rows of the list, label and value.
    std::vector<std::pair<std::string, std::string>> Rows() const;
    // Writes the list to the file (code page 1251, CR LF); false when it cannot be written.
    bool SaveTo(const std::string& path) const;
    QTreeWidget* List() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void AddRow(const std::string& label, const std::string& value);
    void OnSave();

    QTreeWidget* m_list = nullptr;
};

namespace quorstudio {

// A library of the system loaded in the process: the name the about box looks for
// ("QuorData.dll", "QuorStudio.exe") and the module's handle.
struct LoadedModule
{
    std::string name;
    void* handle = nullptr;
};
// The modules of the list that are loaded, in the list's order.
std::vector<LoadedModule> LoadedSystemModules();

}
