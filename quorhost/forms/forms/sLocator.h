// The locator: the small one-line dialog a browser grid opens above its current column when
// the user starts typing in it, to search or restrict by the column or to edit a cell in
// place; the tree windows use it to search their items. A tool bar chooses the kind of
// search and of match; the input line is the forms' own, so that the value is typed with
// the column's mask, date and number handling and value history. The typed value goes back
// into the caller's text; the chosen kind and match are read back after the dialog.
#pragma once
#include <grid/Locator.h>
#include <ui/CDialog.h>

#include <QFont>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>

class CToolBarTrueColor;
class QAction;
class sField;
class sInputLine;

class sLocator : public CDialog
{
public:
    // Titles, which are also the kind of search.
    enum Title : std::uint32_t {
        TitleFindOnly = 3778,   // a search without the search and restrict buttons
        TitleSearch = 3785,
        TitleEdit = 3790,
        TitleRestrict = 3792,
    };
    // Kinds of match, and the two kinds that are no search.
    enum Type : std::uint32_t {
        TypeStarts = 0,
        TypeContains = 1,
        TypeEdit = 2,           // a cell edited with the field's lookup
        TypePlain = 3,          // a plain input without a tool bar
        TypeEqual = 4,
    };
    // The tool bar's commands.
    enum Command : std::uint32_t {
        CmdSearch = 3835,
        CmdRestrict = 3836,
        CmdStarts = 3837,
        CmdContains = 3838,
        CmdEqual = 3994,
    };
    // The value kinds of the value flags, as a field's flags have them.
    enum ValueFlag : std::uint32_t {
        ValueNumeric = 0x20000,
        ValueText = 0x100000,
        ValueDate = 0x400000,
        ValueInteger = 0x800000,
    };
    static constexpr int LineId = 1010;
    static constexpr std::uint32_t TemplateId = 143;
    static constexpr std::uint32_t ToolBarId = 197;
    // The width a field's line takes at least while the locator edits it.
    static constexpr std::int32_t MinimumFieldWidth = 35;

    // `text` is the caller's: the value shown first and the value typed afterwards.
    sLocator(QWidget* parent, int x, int y, std::string* text, std::uint32_t titleId,
             std::uint32_t type, const char* historyKey, std::uint32_t valueFlags);
    sLocator(QWidget* parent, int x, int y, std::string* text, std::uint32_t titleId,
             std::uint32_t type, const char* historyKey, sField* field);
    ~sLocator() override;

    // The modal run; the caller's frame is activated again after it. IDOK when a value was
    // taken, IDCANCEL otherwise.
    int DoModal() override;

    std::uint32_t GetIdTitle() const { return m_titleId; }
    std::uint32_t GetType() const { return m_type; }
    bool IsFind() const { return m_titleId == TitleSearch; }
    bool IsContains() const { return m_type == TypeContains; }
    bool IsEqual() const { return m_type == TypeEqual; }

    // The locator being shown, null when none is.
    static sLocator* Current();

    // The window title of a title id, history key and match kind; empty for title 0.
    static std::string TitleText(std::uint32_t titleId, const std::string& historyKey,
                                 std::uint32_t type);
    // The tool tip of a tool bar command: its string up to its first line break (unless
    // the text begins with it), 79 characters kept; empty for any other command.
    static std::string ToolTipText(std::uint32_t command);

    // Set by the caller between construction and DoModal.
    std::optional<QFont> m_font;
    int m_hideEquivalent = 0;
    std::uint32_t m_extraLineState = 0;

    // The dialog's parts while it is shown.
    sInputLine* Line() const { return m_lineGuard ? m_line : nullptr; }
    CToolBarTrueColor* ToolBar() const { return m_toolBarGuard ? m_toolBar : nullptr; }
    QAction* ToolAction(std::uint32_t command) const;
    // Runs a tool bar command as its button does.
    void OnToolCommand(std::uint32_t command);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

public:
    // Closing: the completion stops, no line owns the history any more, hot keys again.
    void done(int result) override;

private:
    // The keys the dialog takes before its line: true when consumed.
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers);
    void SetTitleText();
    void SetChecked(std::uint32_t command, bool checked);
    void SetEnabled(std::uint32_t command, bool enabled);
    void StopTimer();
    bool HasTextValue() const;

    int m_x;
    int m_y;
    std::string* m_text;
    std::uint32_t m_titleId;
    std::uint32_t m_type;
    std::uint32_t m_valueFlags;
    std::optional<std::string> m_historyKey;
    // The parts are children of the dialog; the guards tell whether they still live.
    CToolBarTrueColor* m_toolBar = nullptr;
    QPointer<QWidget> m_toolBarGuard;
    int m_timer = 0;
    QPointer<QWidget> m_frame;
    sLocator* m_previous;
    bool m_historyData = false;
    sInputLine* m_line = nullptr;
    QPointer<QWidget> m_lineGuard;
    sField* m_field = nullptr;
    std::int32_t m_savedFieldWidth = 0;
};

namespace forms {

// Registers the locator as the one the browser grids open while it lives (the program
// keeps one from start to end); the one before is put back afterwards.
class LocatorInstall
{
public:
    LocatorInstall();
    ~LocatorInstall();
    LocatorInstall(const LocatorInstall&) = delete;
    LocatorInstall& operator=(const LocatorInstall&) = delete;

    // What the grid's request opens: the locator with the request's values, run modally.
    static grid::LocatorAnswer Run(const grid::LocatorRequest& request);

private:
    grid::Locator m_previous;
};

}
