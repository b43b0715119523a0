// Command routing: handlers along the chain, the update pass, and accelerator keys.
#include <ui/CommandRouter.h>

#include <QAction>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks how command ids find their handlers and how keys find command ids. Routers are linked by
// SetNext, and a command or an update not handled by one goes on to the next. An update pass then
// sets actions from those handlers, or disables an action nobody handles. The key tests translate
// accelerator entries to Qt sequences and Qt keys back to virtual-key codes. The last test runs
// the same update handlers on a state object that is no action.
TEST(CommandRouter, RoutesAlongTheChain)
{
    QMainWindow window;
    ui::CommandRouter frame(window);
    ui::CommandRouter view(window);
    // The link goes one way: the view falls back on the frame, but the frame knows nothing of the
    // view.
    view.SetNext(&frame);
    std::vector<std::string> calls;
    frame.OnCommand(100, [&] { calls.push_back("frame 100"); });
    frame.OnCommand(101, [&] { calls.push_back("frame 101"); });
    view.OnCommand(101, [&] { calls.push_back("view 101"); });

    EXPECT_TRUE(view.Route(100));
    // Both routers handle 101, and the view, asked first, keeps it from the frame. The next line
    // starts at the frame and so reaches the frame's own handler.
    EXPECT_TRUE(view.Route(101));
    EXPECT_TRUE(frame.Route(101));
    EXPECT_FALSE(view.Route(102));
    // Triggering the action routes from the view that made it, which adds the second "frame 100".
    view.Action(100).trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"frame 100", "view 101", "frame 101",
                                               "frame 100"}));
}

TEST(CommandRouter, TheUpdatePassEnablesChecksAndNames)
{
    QMainWindow window;
    ui::CommandRouter frame(window);
    ui::CommandRouter view(window);
    view.SetNext(&frame);
    // Captured by reference, so the second pass sees the new value without a new handler.
    bool canSave = false;
    frame.OnCommand(1, [] {});
    // With a command handler present, the disabled state in the first pass can come from the
    // update handler alone.
    frame.OnCommand(2, [] {});
    frame.OnUpdate(2, [&](CCmdUI& state) {
        EXPECT_EQ(state.m_nID, 2u);
        state.Enable(canSave);
        state.SetCheck(canSave ? 1 : 0);
        state.SetText(canSave ? "&Сохранить" : "Нечего сохранять");
    });
    // Command 4 has no command handler; the explicit Enable() is what leaves it enabled.
    view.OnUpdate(4, [](CCmdUI& state) { state.Enable(); });
    QAction& handled = view.Action(1);
    QAction& updated = view.Action(2);
    QAction& nobody = view.Action(3);
    QAction& updateOnly = view.Action(4);

    view.UpdateCommands();
    EXPECT_TRUE(handled.isEnabled());
    EXPECT_FALSE(updated.isEnabled());
    // SetCheck makes the action checkable even when the check is 0.
    EXPECT_TRUE(updated.isCheckable());
    EXPECT_FALSE(updated.isChecked());
    EXPECT_EQ(updated.text(), QStringLiteral("Нечего сохранять"));
    // Neither kind of handler exists for 3, so the pass disables it.
    EXPECT_FALSE(nobody.isEnabled());
    EXPECT_TRUE(updateOnly.isEnabled());

    canSave = true;
    view.UpdateCommands();
    EXPECT_TRUE(updated.isEnabled());
    EXPECT_TRUE(updated.isChecked());
    EXPECT_EQ(updated.text(), QStringLiteral("&Сохранить"));
}

TEST(CommandRouter, KeySequencesOfAcceleratorEntries)
{
    struct Case
    {
        std::uint8_t flags;
        std::uint16_t key;
        const char* sequence;
    };
    // With FVIRTKEY the key is a virtual-key code, without it a character: 'q' with FCONTROL still
    // gives "Ctrl+Q". In "Num++" the first plus belongs to the keypad prefix and the second is the
    // key. A code with no Qt key gives an empty sequence.
    const Case cases[] = {
        {FVIRTKEY | FCONTROL, 'S', "Ctrl+S"},
        {FVIRTKEY | FCONTROL | FSHIFT, 'Z', "Ctrl+Shift+Z"},
        {FVIRTKEY, 0x70, "F1"},
        {FVIRTKEY | FALT, 0x73, "Alt+F4"},
        {FVIRTKEY, 0x2E, "Del"},
        {FVIRTKEY | FSHIFT, 0x2D, "Shift+Ins"},
        {FVIRTKEY, 0x0D, "Return"},
        {FVIRTKEY | FCONTROL, 0x21, "Ctrl+PgUp"},
        {FVIRTKEY, 0x6B, "Num++"},
        {FVIRTKEY, 0x61, "Num+1"},
        {FVIRTKEY | FCONTROL, '5', "Ctrl+5"},
        {FCONTROL, 'q', "Ctrl+Q"},
        {FVIRTKEY, 0xE5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        // toString() gives the portable text by default, so the expected names do not depend on
        // the language.
        EXPECT_EQ(ui::KeySequenceOf(c.flags, c.key).toString(),
                  QString::fromLatin1(c.sequence));
    }
}

TEST(CommandRouter, VirtualKeysOfTheKeysQtReports)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t code;
    };
    // Qt reports the character typed, while the code wanted is that of the key, so Key_At with
    // Shift goes back to '2'. The keypad modifier separates keys that share a character: Key_7 is
    // '7' or 0x67. Cyrillic letters take the code of the Latin key in the same place, and a key
    // with no code gives 0.
    const Case cases[] = {
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_C, Qt::ShiftModifier, 'C'},
        {Qt::Key_At, Qt::ShiftModifier, '2'},          // Shift+2
        {Qt::Key_Percent, Qt::ShiftModifier, '5'},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},       // Shift+=
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Equal, Qt::NoModifier, 0xBB},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {Qt::Key_Period, Qt::NoModifier, 0xBE},
        {Qt::Key_Period, Qt::KeypadModifier, 0x6E},
        {Qt::Key_Comma, Qt::KeypadModifier, 0x6E},
        {Qt::Key_Slash, Qt::NoModifier, 0xBF},
        {Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Home, Qt::KeypadModifier, 0x24},      // the pad without Num Lock
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_F9, Qt::NoModifier, 0x78},
        {0x421, Qt::NoModifier, 'C'},                  // С lies on C
        {0x411, Qt::NoModifier, 0xBC},                 // Б on the comma
        {0x42F, Qt::ControlModifier, 'Z'},             // Я
        {0x401, Qt::NoModifier, 0xC0},                 // Ё
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ui::VirtualKeyOf(c.key, c.modifiers), c.code);
    }
    // Every code an accelerator names comes back from the key Qt makes of it.
    for (std::uint16_t code : {0x08, 0x2E, 0x61, 0x6B, 0x70, 0xBD, 0xDE, int('Q')}) {
        SCOPED_TRACE(code);
        // Taking the first combination needs a sequence that is not empty, so a code added to this
        // list must be one KeySequenceOf knows.
        const QKeyCombination key = ui::KeySequenceOf(FVIRTKEY, code)[0];
        // The modifiers must go back too: Key_Plus is 0x6B with the keypad modifier but 0xBB with
        // Shift.
        EXPECT_EQ(ui::VirtualKeyOf(key.key(), key.keyboardModifiers()), code);
    }
}

TEST(CommandRouter, AcceleratorsRunTheirCommands)
{
    QMainWindow window;
    ui::CommandRouter router(window);
    int saved = 0;
    int found = 0;
    router.OnCommand(57603, [&] { ++saved; });
    router.OnCommand(57636, [&] { ++found; });
    // Two entries name 57636, and its action gets both shortcuts.
    router.SetAccelerators({{FVIRTKEY | FCONTROL, 'S', 57603},
                            {FVIRTKEY | FCONTROL, 'F', 57636},
                            {FVIRTKEY, 0x72, 57636}});
    EXPECT_EQ(router.Action(57636).shortcuts().size(), 2);
    window.show();
    // Shortcuts need an active window, so the key clicks below would run nothing without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(found, 1);

    // A new table replaces the old one whole: F3 now runs 57603, so `saved` goes from 1 to 2 while
    // `found` stays at 1.
    router.SetAccelerators({{FVIRTKEY, 0x72, 57603}});
    EXPECT_TRUE(router.Action(57636).shortcuts().isEmpty());
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(found, 1);
}


TEST(CommandRouter, OneCommandIsUpdatedAndActionsCarryTheirCommand)
{
    QMainWindow window;
    ui::CommandRouter router(window);
    router.OnUpdate(0xF060, [](CCmdUI& state) { state.SetText("Закрыть"); });
    QAction& close = router.Action(0xF060);
    EXPECT_EQ(close.data().toUInt(), 0xF060u);
    // Without a handler: disabled when asked, else left as it is, the update handler run.
    EXPECT_FALSE(router.UpdateCommand(0xF060, false));
    EXPECT_TRUE(close.isEnabled());
    EXPECT_EQ(close.text(), QStringLiteral("Закрыть"));
    // The result tells of a command handler and not of the update handler, which has already set
    // the text.
    EXPECT_FALSE(router.UpdateCommand(0xF060, true));
    EXPECT_FALSE(close.isEnabled());
    router.OnCommand(0xF060, [] {});
    EXPECT_TRUE(router.UpdateCommand(0xF060, false));
    // Enabled again because a handler now exists, although the call did not ask for disabling.
    EXPECT_TRUE(close.isEnabled());
}

// A state of an item that is no action, as a status bar's pane is.
class RecordingState : public CCmdUI
{
public:
    explicit RecordingState(std::uint32_t id) : CCmdUI(id) {}
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        enabled = on;
    }
    // SetRadio arrives here as well, which is why the row for 11 expects a check of 1.
    void SetCheck(int check) override { checked = check; }
    // Assigning to a string copies the text, so it does not depend on the view after the call.
    void SetText(std::string_view text) override { shown = text; }

    // Empty means Enable was not called, which a plain bool could not tell from a call with false.
    std::optional<bool> enabled;
    std::optional<int> checked;
    std::string shown;
};

TEST(CommandRouter, AStateOfItsOwnRunsTheUpdateHandlersOfTheChain)
{
    QMainWindow window;
    ui::CommandRouter frame(window);
    ui::CommandRouter view(window);
    view.SetNext(&frame);
    frame.OnUpdate(10, [](CCmdUI& state) { state.SetText("Ln 1, Col 1"); });
    view.OnUpdate(11, [](CCmdUI& state) { state.SetRadio(true); });
    frame.OnCommand(12, [] {});
    // This sits on the view and 10 on the frame, so the rows cover both ends of the chain.
    view.OnUpdate(13, [](CCmdUI& state) { state.Enable(false); });

    struct Case {
        std::uint32_t id;
        bool disableWithoutHandler;
        bool found;
        std::optional<bool> enabled;
        std::optional<int> checked;
        const char* shown;
    };
    // `found` is true for an update handler or a command handler alone, and false just for 14,
    // which has neither. In the second row for 10 the text is set first, and the missing command
    // handler then disables the item. For 12 the command handler alone enables it.
    const Case cases[] = {
        {10, false, true, std::nullopt, std::nullopt, "Ln 1, Col 1"},
        {10, true, true, false, std::nullopt, "Ln 1, Col 1"},   // no command handler
        {11, false, true, std::nullopt, 1, ""},                 // a radio is a check here
        {12, true, true, true, std::nullopt, ""},
        {13, true, true, false, std::nullopt, ""},              // the handler decided
        {14, false, false, std::nullopt, std::nullopt, ""},     // left alone
        {14, true, false, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.disableWithoutHandler);
        // A new state for each row, so the empty optionals show what this one update did.
        RecordingState state(c.id);
        // The search starts at the view, so the frame's handlers for 10 and 12 are reached through
        // the link.
        EXPECT_EQ(state.DoUpdate(view, c.disableWithoutHandler), c.found);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
        EXPECT_EQ(state.shown, c.shown);
    }
}

}
