// The bound field editors of picture fields and of memo fields kept in file tables live
// above the forms: the program hands the form's field factory their maker at start-up.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CDatabaseEx;
class QRect;
class QWidget;

class sBoundEditorMaker
{
public:
    virtual ~sBoundEditorMaker() = default;
    // Item kind 8 or 14: the memo editor the memo options choose; 15: the picture editor.
    // `table` names the file table (empty: the kind's own); `connection` is the form's
    // (null: the runtime's main connection). Null when none is made.
    virtual QWidget* MakeBoundEditor(QWidget* parent, const QRect& rect, int kind,
                                     std::uint32_t memoOptions, const std::string& table,
                                     CDatabaseEx* connection) = 0;

    static sBoundEditorMaker*& Current()
    {
        static sBoundEditorMaker* maker = nullptr;
        return maker;
    }
};

// What the form sets on a bound editor after making it.
class sBoundEditor
{
public:
    virtual ~sBoundEditor() = default;
    // The memo size of the field item (0: no limit).
    virtual void SetTextLimit(int limit) = 0;
    // The form's notices: `changed` when the user changed the editor, `left` when the focus
    // left it changed after such a notice (once for each).
    void SetFormNotices(std::function<void()> changed, std::function<void()> left)
    {
        m_changed = std::move(changed);
        m_left = std::move(left);
    }

protected:
    // A change the user made, `modified` the editor's state after it: a modified editor
    // tells the form, and later once of the focus leaving it still modified.
    void NoticeChange(bool modified)
    {
        if (!modified)
            return;
        m_changePosted = true;
        if (m_changed)
            m_changed();
    }
    void NoticeLeave(bool modified)
    {
        if (!modified || !m_changePosted)
            return;
        m_changePosted = false;
        if (m_left)
            m_left();
    }

private:
    std::function<void()> m_changed;
    std::function<void()> m_left;
    bool m_changePosted = false;
};
