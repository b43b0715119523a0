// The framework's status bar: panes made from command ids (0 the message pane, which
// stretches), each sized by the string of its id and showing a text; a pane's style can
// disable it (greyed text) or pop it out (a raised frame). Texts are code page 1251.
#pragma once
#include <QStatusBar>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;

// Pane styles.
inline constexpr std::uint32_t SBPS_NORMAL = 0x0000;
inline constexpr std::uint32_t SBPS_NOBORDERS = 0x0100;
inline constexpr std::uint32_t SBPS_POPOUT = 0x0200;
inline constexpr std::uint32_t SBPS_DISABLED = 0x04000000;
inline constexpr std::uint32_t SBPS_STRETCH = 0x08000000;

class CStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit CStatusBar(QWidget* parent = nullptr);
    ~CStatusBar() override;

    // Makes one pane per id; a pane's text and width come from the string of its id (the
    // chain's), the message pane has none. False for no ids.
    bool SetIndicators(const std::uint32_t* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // The id of a pane; 0 past the last.
    std::uint32_t GetItemID(int index) const;
    // The pane of an id; -1 for none.
    int CommandToIndex(std::uint32_t id) const;
    std::string GetPaneText(int index) const;
    // Sets and shows the text; false past the last pane.
    bool SetPaneText(int index, const std::string& text);
    std::uint32_t GetPaneStyle(int index) const;
    void SetPaneStyle(int index, std::uint32_t style);
    // The pane's widget (for tests and hosts that look at it); null past the last.
    QLabel* Pane(int index) const;

protected:
    bool event(QEvent* event) override;

private:
    // What the bar's look depends on: each laid-out widget's place and the hints its
    // height is reckoned from, and the font.
    struct LaidOutWidget
    {
        QWidget* widget;
        QRect place;
        bool visible;
        QSize minimum;
        QSize minimumHint;
        int maximumHeight;
        QSizePolicy policy;
        bool operator==(const LaidOutWidget&) const = default;
    };
    std::vector<LaidOutWidget> LaidOut() const;

    struct PaneInfo
    {
        std::uint32_t id = 0;
        std::uint32_t style = SBPS_NORMAL;
        QLabel* label = nullptr;
    };
    void ShowStyle(const PaneInfo& pane);

    std::vector<PaneInfo> m_panes;
    std::vector<LaidOutWidget> m_laidOut;
    int m_laidOutFontHeight = -1;
};

namespace ui {

// The main window's status bar (the application's message bar); null when the main
// window has none.
CStatusBar* MessageBar();

}
