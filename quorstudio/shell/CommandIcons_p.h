// The pictures of the designer's commands and of its program, drawn at run time, and the
// user toolbar that takes commands dropped on it.
#pragma once
#include <QIcon>
#include <QToolBar>

#include <cstdint>

namespace ui {
class CommandRouter;
}

namespace quorstudio {

// The mime type of a dragged command: its id as decimal text.
constexpr const char* CommandMimeType = "application/x-quor-command";

QIcon ProgramIcon();
QIcon CommandIcon(std::uint32_t command);
// The context button's picture of the context (0 base, 1 substitution, 2 runtime).
QIcon ContextIcon(int context);

// A toolbar the user made: a command dropped on it becomes one of its buttons.
class CommandDropBar : public QToolBar
{
public:
    CommandDropBar(const QString& title, ui::CommandRouter& router, QWidget* parent);
    // Adds the command's button; false for a command that is already there.
    bool AddCommand(std::uint32_t command);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ui::CommandRouter& m_router;
};

}
