// The help window: one help page of the application with its marked ranges, some of them
// links to other pages, and a back button along the chain of links followed. A page that
// names an HTML page, a web address or an HTML text is not shown here: the window closes
// and the page goes to the HTML viewer or the desktop.
#pragma once
#include <QDialog>
#include <QTextEdit>

#include <cstdint>
#include <string>
#include <vector>

class CBRHelp;
class QAction;
class sHelpShow;

// The window's text: read-only, links coloured and followed by a click.
class sHelpShowRichEdit : public QTextEdit
{
public:
    sHelpShowRichEdit(sHelpShow& owner, QWidget* parent);

    // Colours the characters from `start` to `end` (exclusive, past the text: to its end);
    // effects 4 underlines them.
    void SetLight(std::uint32_t start, std::uint32_t end, const QColor& colour,
                  std::uint32_t effects);
    // The character under a point of the viewport, -1 when the point is over no text.
    int CharacterAt(const QPoint& point) const;
    // The first link holding the character, -1 when none.
    int LinkOf(int character) const;

    std::vector<std::uint32_t> m_linkStarts;
    std::vector<std::uint32_t> m_linkEnds;
    std::vector<bool> m_hover;
    QColor m_linkColor;
    QColor m_hoverColor;
    QColor m_highlightColor;
    bool m_overLink = false;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    sHelpShow& m_owner;
};

class sHelpShow : public QDialog
{
public:
    // The page of a help id, or of a name (id 0); `source` goes to every load but those of
    // links.
    sHelpShow(short id, const char* caption, const char* source, QWidget* parent);
    sHelpShow(const char* name, const char* caption, const char* source, QWidget* parent);
    ~sHelpShow() override;

    // Runs the window: QDialog::Rejected when no page could be shown in it. A page to be
    // shown outside is opened once the window is gone.
    int DoModal();
    // Shows a page; false when the window closes instead (an empty or an outside page).
    bool GetSHelp(CBRHelp& item);
    void EnableButton(bool enable);
    // Back along the links followed (command 3844).
    void OnTbHelpshowBack();
    // Follows the link of that index: the page whose name holds the link's text.
    void FollowLink(int link);
    // Ends the window, keeping its place for the next one of this run.
    void done(int result) override;

    sHelpShowRichEdit& View() { return *m_view; }
    QAction& BackAction() { return *m_back; }
    const std::vector<std::int32_t>& History() const { return m_history; }
    // The text shown, its markers gone; the page's name and id.
    const std::string& Text() const { return m_text; }
    const std::string& TopicName() const { return m_topic; }
    short HelpId() const { return m_helpId; }
    bool IsExternal() const { return m_external; }
    // The page shown outside the window, when it is one.
    const std::string& ExternalPage() const { return m_page; }

    // The window's place when it was last closed in this run; empty at first.
    static QRect g_rect;

private:
    bool OnInitDialog();
    // Loads a page through the help reader; false when there is none or the database
    // failed (said to the user).
    bool LoadItem(CBRHelp& item, short id, const std::string& name, const char* source);
    void Close(int result);
    // After the window: the outside page to the HTML viewer or the desktop.
    void OpenExternal();

    bool m_external = false;
    std::string m_page;
    std::string m_topic;
    std::string m_caption;
    short m_helpId = 0;
    std::string m_text;
    std::string m_source;
    std::vector<std::int32_t> m_history;
    sHelpShowRichEdit* m_view = nullptr;
    QAction* m_back = nullptr;
    bool m_closing = false;
};
