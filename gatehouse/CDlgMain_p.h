// The access-rights manager: a resizable window with the tabs "Настройка прав" and
// "Привилегированные роли", one page at a time, and the menu of the copy of permission
// sets and the garbage collection.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <memory>
#include <string>

class CTab;
class QMenuBar;

class CDlgMain : public CSizingDialog
{
public:
    static constexpr std::uint32_t CommandCopy = 32771;
    static constexpr std::uint32_t CommandGarbage = 32772;

    CDlgMain(QWidget* parent, int type, const char* object);
    ~CDlgMain() override;

    CTab* Tab() const { return m_tab; }
    // The page of the selected tab; null when none.
    CDialog* Page() const { return m_page.get(); }
    void SelectTab(int index);
    void OnMenuCommand(std::uint32_t id);

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void resizeEvent(QResizeEvent* event) override;
    // The tabs lay their inside out only when shown: the page follows each place it gets.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnCancel() override;

private:
    void CreatePage();
    void PlacePage();
    void DestroyPage();

    CTab* m_tab = nullptr;
    QMenuBar* m_menu = nullptr;
    std::unique_ptr<CDialog> m_page;
    int m_type;
    std::string m_object;
};
