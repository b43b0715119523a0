// Command ids routed to handlers along a chain of routers, their actions and keys.
#include "ui/CommandRouter.h"

#include "ui/QtText.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

#include <map>

CCmdUI::CCmdUI(std::uint32_t id, QAction& action) : m_nID(id), m_action(&action) {}

// For asking about a command that has no action: the setters then change nothing visible, but
// Enable still records that it was called.
CCmdUI::CCmdUI(std::uint32_t id) : m_nID(id), m_action(nullptr) {}

CCmdUI::~CCmdUI() = default;

void CCmdUI::Enable(bool on)
{
    // Recorded even without an action, since CommandRouter::DoUpdate uses it to see whether the
    // update handler decided the enabled state itself.
    m_bEnableChanged = true;
    if (m_action)
        m_action->setEnabled(on);
}

void CCmdUI::SetCheck(int check)
{
    if (!m_action)
        return;
    // Has to come first, because Qt ignores setChecked() on an action that is not checkable.
    m_action->setCheckable(true);
    m_action->setChecked(check != 0);
}

void CCmdUI::SetRadio(bool on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(std::string_view text)
{
    if (m_action)
        m_action->setText(ui::ToQString(text));
}

bool CCmdUI::DoUpdate(ui::CommandRouter& target, bool disableWithoutHandler)
{
    return target.DoUpdate(*this, disableWithoutHandler);
}

namespace ui {
namespace {

// Virtual-key codes of the window system and Qt's keys, for the keys that are not letters
// or digits (those have the codes of their characters).
struct VirtualKey
{
    std::uint16_t code;
    int key;
};

// Codes are unique here but keys are not: Key_Minus stands for 0x6D on the number pad and 0xBD on
// the main keys. A search by key must therefore also check IsNumberPadCode to pick the right row.
constexpr VirtualKey VirtualKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},     {0x1B, Qt::Key_Escape},   {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},    {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},     {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},     {0x2C, Qt::Key_Print},
    {0x2D, Qt::Key_Insert},    {0x2E, Qt::Key_Delete},   {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},      {0x6D, Qt::Key_Minus},    {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},     {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},    {0xBE, Qt::Key_Period},
    {0xBF, Qt::Key_Slash},     {0xC0, Qt::Key_QuoteLeft}, {0xDB, Qt::Key_BracketLeft},
    {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},
};

// The characters that Shift gives on the keys of the US layout, and the key under each.
constexpr VirtualKey ShiftedKeys[] = {
    {'1', Qt::Key_Exclam},      {'2', Qt::Key_At},          {'3', Qt::Key_NumberSign},
    {'4', Qt::Key_Dollar},      {'5', Qt::Key_Percent},     {'6', Qt::Key_AsciiCircum},
    {'7', Qt::Key_Ampersand},   {'8', Qt::Key_Asterisk},    {'9', Qt::Key_ParenLeft},
    {'0', Qt::Key_ParenRight},  {0xBD, Qt::Key_Underscore}, {0xBB, Qt::Key_Plus},
    {0xBA, Qt::Key_Colon},      {0xBC, Qt::Key_Less},       {0xBE, Qt::Key_Greater},
    {0xBF, Qt::Key_Question},   {0xC0, Qt::Key_AsciiTilde}, {0xDB, Qt::Key_BraceLeft},
    {0xDC, Qt::Key_Bar},        {0xDD, Qt::Key_BraceRight}, {0xDE, Qt::Key_QuoteDbl},
};

// The keys of the Russian layout: А to Я, in alphabetical order, and the key each lies on.
constexpr std::uint16_t RussianLayoutKeys[32] = {
    'F', 0xBC, 'D', 'U', 'L', 'T', 0xBA, 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',
    'H', 'C', 'N', 'E', 'A', 0xDB, 'W', 'X', 'I', 'O', 0xDD, 'S', 'M', 0xDE, 0xBE, 'Z',
};

bool IsNumberPadCode(std::uint16_t code)
{
    return code >= 0x60 && code <= 0x6F;
}

// Returns the Qt key for a virtual-key code, or 0 if there is none, and adds KeypadModifier for
// number pad codes. Other modifiers already in the argument are kept.
int QtKeyOfVirtualKey(std::uint16_t code, Qt::KeyboardModifiers& modifiers)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return code;
    if (code >= 0x60 && code <= 0x69) {   // the number pad's digits
        modifiers |= Qt::KeypadModifier;
        // For example 0x65 is 0x60 + 5 and gives Key_5 with the keypad modifier, distinct from the
        // 5 of the main row.
        return Qt::Key_0 + (code - 0x60);
    }
    if (code >= 0x70 && code <= 0x87)     // F1 .. F24
        return Qt::Key_F1 + (code - 0x70);
    // The pad's operator keys only get their modifier here; the key itself comes from the table
    // below.
    if (code >= 0x6A && code <= 0x6F)
        modifiers |= Qt::KeypadModifier;
    for (const VirtualKey& entry : VirtualKeys)
        if (entry.code == code)
            return entry.key;
    return 0;
}

}

// Turns an accelerator entry into a Qt shortcut. With FVIRTKEY the key is a virtual-key code,
// otherwise a character; a key that cannot be translated gives an empty sequence, which
// SetAccelerators skips.
QKeySequence KeySequenceOf(std::uint8_t flags, std::uint16_t key)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (flags & FALT)
        modifiers |= Qt::AltModifier;
    int qtKey = 0;
    if (flags & FVIRTKEY) {
        qtKey = QtKeyOfVirtualKey(key, modifiers);
    } else if (key > ' ' && key < 0x100) {
        // A character: its Unicode key, the letter's upper case as Qt names keys.
        qtKey = ToQString(std::string(1, static_cast<char>(key))).toUpper().at(0).unicode();
    }
    if (!qtKey)
        return {};
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)));
}

// Finds the virtual-key code for a key event's key, 0 if unknown. Qt reports the character
// produced, so shifted signs and Russian letters are traced back to the key they lie on. The
// number pad is tried first: plus from the pad gives 0x6B, from the main keys 0xBB.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<std::uint16_t>(0x60 + (qtKey - Qt::Key_0));
        if (qtKey == Qt::Key_Comma)   // the decimal key of layouts with a decimal comma
            return 0x6E;
        // A pad key without a pad code is not refused but goes on to the general cases, so the
        // pad's Enter still becomes 0x0D.
        for (const VirtualKey& entry : VirtualKeys)
            if (entry.key == qtKey && IsNumberPadCode(entry.code))
                return entry.code;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    // The range covers exactly the 32 capitals of the table: 0x410 is index 0 and gives 'F', 0x42F
    // is index 31 and gives 'Z'. This keeps shortcuts on Latin letters working while the Russian
    // layout is active.
    if (qtKey >= 0x410 && qtKey <= 0x42F)   // Qt names a letter's key by its capital
        return RussianLayoutKeys[qtKey - 0x410];
    switch (qtKey) {
    case 0x401: return 0xC0;   // Ё
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Backtab: return 0x09;
    default: break;
    }
    for (const VirtualKey& entry : ShiftedKeys)
        if (entry.key == qtKey)
            return entry.code;
    // Pad codes are passed over, so a plain minus skips the 0x6D row and gives 0xBD.
    for (const VirtualKey& entry : VirtualKeys)
        if (entry.key == qtKey && !IsNumberPadCode(entry.code))
            return entry.code;
    return 0;
}

// Neither the window nor the next router is owned. Handlers hands out pointers to functions stored
// in updates, which std::map keeps in place while other entries are added.
struct CommandRouter::Impl
{
    QWidget* window = nullptr;
    CommandRouter* next = nullptr;
    std::map<std::uint32_t, QAction*> actions;   // owned by the window
    std::map<std::uint32_t, std::function<void()>> handlers;
    std::map<std::uint32_t, std::function<void(CCmdUI&)>> updates;
};

CommandRouter::CommandRouter(QWidget& window) : d(std::make_unique<Impl>())
{
    d->window = &window;
}

CommandRouter::~CommandRouter() = default;

void CommandRouter::SetNext(CommandRouter* next)
{
    d->next = next;
}

CommandRouter* CommandRouter::Next() const
{
    return d->next;
}

// Returns the one action of a command, making it on first use. Adding it to the window lets its
// shortcuts work even when no menu shows it.
QAction& CommandRouter::Action(std::uint32_t id)
{
    // operator[] inserts a null pointer for a new id, and the reference lets the code below fill
    // that same entry.
    QAction*& action = d->actions[id];
    if (!action) {
        action = new QAction(d->window);
        // The action carries its command, as a menu item carries its id.
        action->setData(QVariant::fromValue(id));
        d->window->addAction(action);
        // The lambda holds this router while the window owns the action, so the router must still
        // exist whenever the action can be triggered.
        QObject::connect(action, &QAction::triggered, action, [this, id] { Route(id); });
    }
    return *action;
}

void CommandRouter::OnCommand(std::uint32_t id, std::function<void()> handler)
{
    d->handlers[id] = std::move(handler);
}

void CommandRouter::OnUpdate(std::uint32_t id, std::function<void(CCmdUI&)> handler)
{
    d->updates[id] = std::move(handler);
}

// Walks the chain from this router and runs the first non-empty handler, so a nearer router hides
// those behind it. False means nobody handled the command. The chain must end in null, as a ring
// would never stop for an unknown id.
bool CommandRouter::Route(std::uint32_t id)
{
    for (CommandRouter* router = this; router; router = router->d->next) {
        const auto found = router->d->handlers.find(id);
        if (found != router->d->handlers.end() && found->second) {
            found->second();
            return true;
        }
    }
    return false;
}

void CommandRouter::UpdateCommands()
{
    for (const auto& [id, action] : d->actions)
        UpdateCommand(id, true);
}

// Sets the action's enabled state from whether a handler exists, and then lets the update handler
// change it. Without disableWithoutHandler, a command nobody handles keeps its present state.
bool CommandRouter::UpdateCommand(std::uint32_t id, bool disableWithoutHandler)
{
    QAction& action = Action(id);
    const std::function<void(CCmdUI&)>* update = nullptr;
    const bool handled = Handlers(id, update);
    if (handled || disableWithoutHandler)
        action.setEnabled(handled);
    if (update && *update) {
        CCmdUI state(id, action);
        (*update)(state);
    }
    return handled;
}

std::uint8_t AcceleratorModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint8_t state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        state |= FALT;
    return state;
}

// Gives the command of the first matching entry, or 0 for none. Entries that hold characters
// instead of virtual keys are passed over.
std::uint32_t AcceleratorCommand(const std::vector<Accelerator>& table, const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const std::uint16_t key = VirtualKeyOf(event.key(), modifiers);
    if (key == 0)
        return 0;
    const std::uint8_t state = FVIRTKEY | AcceleratorModifiers(modifiers);
    // Masks out other flag bits of an entry before the comparison, which must then be exact:
    // Ctrl+S matches 'S' with FVIRTKEY and FCONTROL, but not an entry that also asks for FSHIFT.
    const std::uint8_t keyState = FVIRTKEY | FSHIFT | FCONTROL | FALT;
    for (const Accelerator& entry : table)
        if ((entry.flags & FVIRTKEY) && entry.key == key && (entry.flags & keyState) == state)
            return entry.command;
    return 0;
}

// Updates a state object supplied by the caller. Unlike in UpdateCommand, the default comes last
// and is applied only if the update handler did not call Enable. True means a handler or an update
// handler was found.
bool CommandRouter::DoUpdate(CCmdUI& state, bool disableWithoutHandler)
{
    const std::function<void(CCmdUI&)>* update = nullptr;
    const bool handled = Handlers(state.m_nID, update);
    // Cleared before the handler runs, so a state object used for an earlier update does not pass
    // for one already decided.
    state.m_bEnableChanged = false;
    if (update && *update)
        (*update)(state);
    if (disableWithoutHandler && !state.m_bEnableChanged)
        state.Enable(handled);
    return handled || (update && *update);
}

// Looks along the whole chain for two separate things: whether the command has a handler, and the
// nearest update handler. They may come from different routers. The pointer refers into that
// router's map, so use it before that router's update handler is set anew.
bool CommandRouter::Handlers(std::uint32_t id,
                             const std::function<void(CCmdUI&)>*& update) const
{
    bool handled = false;
    update = nullptr;
    for (const CommandRouter* router = this; router; router = router->d->next) {
        if (!handled && router->d->handlers.count(id))
            handled = true;
        const auto found = router->d->updates.find(id);
        if (!update && found != router->d->updates.end())
            update = &found->second;
    }
    return handled;
}

void CommandRouter::SetAccelerators(const std::vector<Accelerator>& table)
{
    // Sequences are gathered per command first because setShortcuts() replaces the whole list;
    // setting them one by one would leave just the last key of a command with several.
    std::map<std::uint32_t, QList<QKeySequence>> keys;
    for (const Accelerator& entry : table) {
        const QKeySequence sequence = KeySequenceOf(entry.flags, entry.key);
        if (!sequence.isEmpty())
            keys[entry.command].push_back(sequence);
    }
    // Actions whose command is absent from the new table lose their old shortcuts, so the table
    // replaces the previous one instead of adding to it.
    for (const auto& [id, action] : d->actions)
        if (!keys.count(id))
            action->setShortcuts({});
    // Action() creates what is missing, so a key works for a command that has had no action until
    // now.
    for (const auto& [id, sequences] : keys)
        Action(id).setShortcuts(sequences);
}

}
