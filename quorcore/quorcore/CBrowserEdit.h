// An edit with a push button of its dialog inside its right edge (the "browse" button that
// opens a chooser): the button becomes the edit's child, the edit's text stops short of
// it, and a click of it, like every command that reaches the edit, first puts the focus
// into the edit and then goes to the dialog as the button's command. The clipboard and
// the keys are those of CEditUnicodeBase.
#pragma once
#include <QLineEdit>

#include <cstdint>
#include <memory>
#include <string>

class QPushButton;

namespace quorcore {
class EditCommands;
}

class CBrowserEdit : public QLineEdit
{
public:
    explicit CBrowserEdit(QWidget* parent = nullptr);
    ~CBrowserEdit() override;

    // Takes the dialog's push button `buttonId`, `width` pixels wide: 0 (and nothing
    // changes) when the dialog has no such button, else 1.
    int Init(QWidget* dialog, int buttonId, int width);
    void ShowButton(bool show);
    void EnableButton(bool enable);
    // The bound button, or null when none is bound or it is gone.
    QPushButton* GetButton() const;

    bool GetSelectedText(std::string& text) const;
    // A command reaching the edit: the focus goes into it, its edit commands run theirs,
    // any other goes to the dialog (with a bound button). True when it was handled.
    bool OnCommand(std::uint32_t id);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();

    std::unique_ptr<quorcore::EditCommands> m_commands;
    struct Bound;
    std::unique_ptr<Bound> m_bound;
};
