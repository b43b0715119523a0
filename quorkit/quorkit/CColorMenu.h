// A pop-up menu of 17 colours: each item is drawn as a swatch of its colour followed by its
// text; the command of the chosen item (23230 to 23246, the action's data) gives its colour.
// In the library namespace: the editor library has a colour menu of the same name with
// commands of its own, drawn the same way (it derives from this one).
#pragma once
#include <ui/Colors.h>

#include <QMenu>

#include <cstdint>
#include <memory>

class QAction;

namespace ui {
class ResourceModule;
}

namespace quorkit {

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

protected:
    using ColorOfCommand = COLORREF (*)(std::uint32_t command);
    // A colour menu of the commands first to last, their texts the strings of the same ids
    // in `strings`, their swatches coloured by `colorOf`.
    CColorMenu(QWidget* parent, std::uint32_t first, std::uint32_t last,
               ui::ResourceModule& strings, ColorOfCommand colorOf);
    // The command of an action whose data lies in the range; 0 for any other.
    static std::uint32_t CommandInRange(const QAction* action, std::uint32_t first,
                                        std::uint32_t last);

private:
    class Style;
    std::unique_ptr<Style> m_style;
};

}
