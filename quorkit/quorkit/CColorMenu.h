// A pop-up menu of 17 colours: each item is drawn as a swatch of its colour followed by its
// text; the command of the chosen item (23230 to 23246, the action's data) gives its colour.
#pragma once
#include <ui/Colors.h>

#include <QMenu>

#include <cstdint>
#include <memory>

class QAction;

class CColorMenu : public QMenu
{
public:
    static constexpr std::uint32_t FirstCommand = 23230;
    static constexpr std::uint32_t LastCommand = 23246;

    explicit CColorMenu(QWidget* parent = nullptr);
    ~CColorMenu() override;

    // The colour of a command of the menu; the window text colour for any other.
    static COLORREF GetColor(std::uint32_t command);
    // The command of one of the menu's actions (as exec gives it); 0 for none.
    static std::uint32_t CommandOf(const QAction* action);

private:
    class Style;
    std::unique_ptr<Style> m_style;
};
