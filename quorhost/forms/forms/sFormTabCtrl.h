// The runtime's own tab control of an MDI window's container view: a row of tabs over the
// pages, which the caller keeps (its document's array of embedded views). Only the page of
// the selected tab is shown, sized by the control to the space below the tabs; tabs are
// chosen with the mouse, Ctrl+Tab and Ctrl+Shift+Tab (wrapping), Alt with a tab's hot
// letter and the record-navigation commands; titles with variables are substituted when
// their page is shown.
#pragma once
#include <shell/sTabCtrl.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFont;
class QTabBar;

namespace forms {

class sFormTabCtrl : public QWidget, public sTabCtrl
{
    Q_OBJECT

public:
    // Option bits of the container window.
    enum Option : std::uint32_t {
        NoTitles = 0x40,
        TabsBelow = 0x80,
        SeveralRows = 0x800,
        ButtonTabs = 0x1000,
        ItalicFont = 0x10000,
        BoldFont = 0x20000,
        UnderlinedFont = 0x40000,
    };

    explicit sFormTabCtrl(QWidget* parent);
    ~sFormTabCtrl() override;

    // The maker the program registers for the MDI windows.
    static sTabCtrl* Make(QWidget* parent);

    QWidget* Window() override { return this; }
    QWidget* CreatePages(const std::vector<QPointer<QWidget>>& panes, CLaunchpadDoc* document,
                         const QRect& area, std::uint32_t options) override;
    int AddPage(QWidget* pane, bool select) override;
    bool DeleteItem(int index) override;
    int FindTab(const std::string& text, bool whole) const override;
    int SelectTab(const std::string& text, bool whole) override;
    int SelectByCommand(std::uint32_t command, bool wrap) override;
    int GetCurSel() const override;
    int GetItemCount() const override;
    std::string GetItemText(int index) const override;
    int GetTabHeight() const override;
    bool ShowCurrentPage(bool activate) override;

    // The tab whose title has the letter after its "&" (either case), selected and shown.
    bool SelectByHotLetter(char letter);
    bool SelectPage(QWidget* page);
    void HideCurrentPage();
    // The room of the pages: the whole control with option 0x40, else below the tabs.
    QRect GetPageRect() const;
    QWidget* Page(int index) const;
    QTabBar* Bar() const { return m_bar; }
    const QFont* TabFont() const { return m_font.get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetTabFont();
    // The title and icon of a page as its tab shows them.
    std::string TitleOf(QWidget& page) const;
    QIcon IconOf(QWidget& page) const;
    // The tab selected: the current page hidden, the new one shown and activated.
    void Select(int index);
    // Ctrl+Tab, Ctrl+Shift+Tab and Alt with a letter; true when the key was used.
    bool TakeKey(QKeyEvent& key);
    // The keys of the window and its children, those made later too, pass the tabs first.
    void WatchKeys(QWidget& window);

    QTabBar* m_bar;
    std::vector<QPointer<QWidget>> m_pages;
    // The titles as given, before their variables are substituted.
    std::vector<std::string> m_titles;
    std::uint32_t m_options = 0;
    std::unique_ptr<QFont> m_font;
};

}
