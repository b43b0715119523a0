// Command routing over QAction, as the framework routes commands: each command id has
// one action of its window (text, keys, enabled and check state), a handler that runs
// the command and an update handler that enables, checks or names it. A router without a
// handler for a command hands it to the next router of its chain (a view's to its
// frame's, the frame's to the application's).
#pragma once
#include <ui/AcceleratorFlags.h>

#include <QKeySequence>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;

namespace ui {
class CommandRouter;
}

// What an update handler sets on its command's action, or on another user-interface item
// of the command (a status bar's pane) in a derived state.
class CCmdUI
{
public:
    CCmdUI(std::uint32_t id, QAction& action);
    virtual ~CCmdUI();

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked; the action becomes checkable.
    virtual void SetCheck(int check = 1);
    // As a check, for items without a radio mark of their own.
    virtual void SetRadio(bool on = true);
    // Code page 1251.
    virtual void SetText(std::string_view text);
    // Runs the command's update handler found along the target's chain; a command that
    // nobody handles is then disabled when asked and the handler did not decide. True when
    // a command or update handler was found.
    bool DoUpdate(ui::CommandRouter& target, bool disableWithoutHandler);

    std::uint32_t m_nID;
    // The item's place among its owner's, where the owner counts them (a status bar).
    int m_nIndex = 0;
    int m_nIndexMax = 0;
    // Set by Enable.
    bool m_bEnableChanged = false;

protected:
    // A state of an item that is no action.
    explicit CCmdUI(std::uint32_t id);

private:
    QAction* m_action;
};

namespace ui {

// One entry of an accelerator table: FVIRTKEY and the modifier flags, a virtual-key code
// (or a character code without FVIRTKEY), and the command.
struct Accelerator
{
    std::uint8_t flags = FVIRTKEY;
    std::uint16_t key = 0;
    std::uint32_t command = 0;
};

// The key sequence of an accelerator's keys; empty for a key Qt has no name for.
QKeySequence KeySequenceOf(std::uint8_t flags, std::uint16_t key);

// The virtual-key code of a key Qt reports (its key and modifiers), as the window system
// would give it: the number pad's keys have their own codes, a shifted character of the
// US layout and a letter of the Russian layout give the key they lie on; 0 for a key
// without a code here.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The command an accelerator table gives a key press (its virtual key and its Shift,
// Control and Alt state exactly), or 0 when the table has none for it.
std::uint32_t AcceleratorCommand(const std::vector<Accelerator>& table, const QKeyEvent& event);
// The accelerator flags FSHIFT, FCONTROL and FALT of the modifiers held.
std::uint8_t AcceleratorModifiers(Qt::KeyboardModifiers modifiers);

class CommandRouter
{
public:
    // The actions belong to `window`, so their keys work while it is active.
    explicit CommandRouter(QWidget& window);
    ~CommandRouter();
    CommandRouter(const CommandRouter&) = delete;
    CommandRouter& operator=(const CommandRouter&) = delete;

    // The router asked for what this one does not handle; null ends the chain.
    void SetNext(CommandRouter* next);
    CommandRouter* Next() const;

    // The command's action, made on first use; triggering it routes the command. Its data
    // is the command id.
    QAction& Action(std::uint32_t id);
    void OnCommand(std::uint32_t id, std::function<void()> handler);
    void OnUpdate(std::uint32_t id, std::function<void(CCmdUI&)> handler);

    // Runs the command's handler, here or along the chain; false when nobody has one.
    bool Route(std::uint32_t id);
    // The update pass over this router's actions: an action is enabled exactly when a
    // handler for it is found along the chain, then its update handler (found along the
    // chain as well) has its say.
    void UpdateCommands();
    // The update pass of one command; without a handler along the chain its action is
    // disabled only when asked. True when a handler was found.
    bool UpdateCommand(std::uint32_t id, bool disableWithoutHandler);
    // The update pass of the state's command on the state (CCmdUI::DoUpdate).
    bool DoUpdate(CCmdUI& state, bool disableWithoutHandler);
    // Gives the commands' actions the table's keys (a command may have several); keys of
    // an earlier table are replaced.
    void SetAccelerators(const std::vector<Accelerator>& table);

private:
    // Whether a router of the chain handles the command; its first update handler.
    bool Handlers(std::uint32_t id, const std::function<void(CCmdUI&)>*& update) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

}
