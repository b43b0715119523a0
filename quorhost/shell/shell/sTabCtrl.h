// The page tabs of an MDI window's container view, as the view drives them: one page per
// pane, only the selected one shown below the tab row. The dialog forms bring the runtime's
// own tabs and register their maker at start-up; without one the view gets the plain tab
// strip of this library.
#pragma once
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLaunchpadDoc;
class QRect;
class QWidget;

class sTabCtrl
{
public:
    virtual ~sTabCtrl() = default;

    // The control's window, a child of the view that owns the control with it.
    virtual QWidget* Window() = 0;
    // One page per pane in the area below the tab row, captioned with the pane document's
    // title or the window's text (none with option 0x40); the first is shown, the others
    // hidden. The first pane, null without panes.
    virtual QWidget* CreatePages(const std::vector<QPointer<QWidget>>& panes,
                                 CLaunchpadDoc* document, const QRect& area,
                                 std::uint32_t options) = 0;
    // The pane as the last page, selected when asked, else hidden; its index.
    virtual int AddPage(QWidget* pane, bool select) = 0;
    // Takes the page off; the pane is the caller's again.
    virtual bool DeleteItem(int index) = 0;
    // A text that reads as a number of 1 or more is a page number from 1; any other is
    // compared with the beginning of each caption (at most 20 characters unless whole).
    // The page's index, negative when none answers.
    virtual int FindTab(const std::string& text, bool whole) const = 0;
    // The page FindTab gives, kept between the first and the last, selected and shown; -1
    // without pages.
    virtual int SelectTab(const std::string& text, bool whole) = 0;
    // First, last, next or previous page (0xE900 to 0xE903), past the ends only with
    // `wrap`; the index or -1.
    virtual int SelectByCommand(std::uint32_t command, bool wrap) = 0;
    virtual int GetCurSel() const = 0;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemText(int index) const = 0;
    // The height of the tab row with its edges.
    virtual int GetTabHeight() const = 0;
    // Refreshes the current tab's caption and shows its page, which takes the focus when
    // `activate` is set; false without pages.
    virtual bool ShowCurrentPage(bool activate) = 0;

    // The index FindTab gives among the titles: a text that reads as a whole number of 1 or
    // more is that number less 1; any other finds the first title that begins with it.
    static int FindInTitles(const std::vector<std::string>& titles, const std::string& text,
                            bool whole);

    // What the program registers: a control made in the parent.
    using Maker = std::function<sTabCtrl*(QWidget* parent)>;
    static void SetMaker(Maker maker);
    // The registered control, else the plain one.
    static sTabCtrl* Make(QWidget* parent);
};
