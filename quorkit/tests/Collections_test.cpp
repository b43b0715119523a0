// The hot-key table, the sorted string array and the owning containers.
#include <quorkit/CCloseDocPtrArrayEx.h>
#include <quorkit/CHInstanceDllArrayEx.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/CSortedStringArray.h>
#include <quorkit/CTypedMapStrToPtrEx.h>
#include <quorkit/CTypedPtrArrayEx.h>
#include <quorkit/KeyboardState.h>

#include <ui/Documents.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Exercises the hot-key table, the sorted strings and the owning containers through their public
// calls, and judges ownership by what is left afterwards. Counted elements add to a counter in the
// test when they die, modules are asked for again with RTLD_NOLOAD, and documents and frames are
// watched through QPointer. Where a container's destructor is under test, the container lives in
// an inner block, and the checks after the closing brace see what it did. The rule behind the
// pointer tests is that an object held in several slots is destroyed once, and an object taken out
// with RemoveItem belongs to the caller again.
TEST(CHotKeyArray, FindsByKeyAndExactModifiers)
{
    CHotKeyArray keys;
    EXPECT_EQ(keys.AddKey('S', FCONTROL, 100), 0);
    EXPECT_EQ(keys.AddKey('S', FCONTROL | FSHIFT, 101), 1);
    EXPECT_EQ(keys.AddKey(0x70, 0, 102), 2);   // F1
    EXPECT_EQ(keys.AddKey('D', FALT, 100), 3);

    EXPECT_EQ(keys.FindCommand('S', FCONTROL), 100u);
    EXPECT_EQ(keys.FindCommand('S', FCONTROL | FSHIFT), 101u);
    // Modifiers must match exactly, so an extra Alt finds nothing, and 0 is the answer for no
    // entry.
    EXPECT_EQ(keys.FindCommand('S', FCONTROL | FSHIFT | FALT), 0u);
    EXPECT_EQ(keys.FindCommand('S', 0), 0u);
    EXPECT_EQ(keys.FindCommand(0x70, 0), 102u);

    keys.RemoveKey('S', FCONTROL | FALT);   // no such entry
    EXPECT_EQ(keys.size(), 4u);
    keys.RemoveKey('S', FCONTROL);
    EXPECT_EQ(keys.FindCommand('S', FCONTROL), 0u);
    EXPECT_EQ(keys.FindCommand('S', FCONTROL | FSHIFT), 101u);

    // A command bound to two keys: only the first entry goes.
    keys.AddKey('E', FCONTROL, 100);
    // Command 100 is now bound to Alt+D and Ctrl+E, because Ctrl+S went above. Alt+D was added
    // earlier and goes; four entries become three.
    keys.RemoveCmd(100);
    EXPECT_EQ(keys.FindCommand('D', FALT), 0u);
    EXPECT_EQ(keys.FindCommand('E', FCONTROL), 100u);
    EXPECT_EQ(keys.size(), 3u);
    keys.RemoveCmd(999);
    EXPECT_EQ(keys.size(), 3u);
}

TEST(CHotKeyArray, FindsWithTheModifiersHeldNow)
{
    QWidget window;
    window.show();
    // The key events below go to the window's handle, which exists only once the window has been
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CHotKeyArray keys;
    keys.AddKey('S', FCONTROL, 100);
    keys.AddKey('S', FCONTROL | FSHIFT, 101);
    keys.AddKey('S', 0, 102);

    struct Case { Qt::KeyboardModifiers held; std::uint8_t flags; std::uint32_t command; };
    const Case cases[] = {
        {Qt::NoModifier, 0, 102},
        {Qt::ControlModifier, FCONTROL, 100},
        {Qt::ControlModifier | Qt::ShiftModifier, FCONTROL | FSHIFT, 101},
        {Qt::ControlModifier | Qt::AltModifier, FCONTROL | FALT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        // The window system learns the held modifiers from a key event.
        QTest::keyPress(window.windowHandle(), Qt::Key_S, c.held);
        // Both calls read the modifiers held at this moment, so they are checked between the press
        // and the release. Ctrl+Alt has no entry and gives 0.
        EXPECT_EQ(GetPressedExtKey(), c.flags);
        EXPECT_EQ(keys.FindCommand('S'), c.command);
        QTest::keyRelease(window.windowHandle(), Qt::Key_S, c.held);
    }
}

TEST(CSortedStringArray, KeepsByteOrder)
{
    CSortedStringArray names;
    for (const char* name : {"c", "a", "Б", "b", "B", "я", "Z", "ё", "А", "a"})
        names.AddSort(name);
    // Capitals before small letters, Cyrillic (0xA8 Ё … 0xFF я) after Latin, ё (0xB8)
    // before А (0xC0); the second a was not added.
    const std::vector<std::string> expected = {"B", "Z", "a", "b", "c", "ё", "А", "Б", "я"};
    // The cast to the base vector compares all the strings and their order in one check.
    EXPECT_EQ(static_cast<const std::vector<std::string>&>(names), expected);
}

TEST(CSortedStringArray, AddSortReturnsThePlaceWithAndWithoutDuplicates)
{
    CSortedStringArray unique;
    unique.AddSort("a");
    unique.AddSort("c");
    EXPECT_EQ(unique.AddSort("b"), 1);
    // The second b is not stored, but its place is still reported: index 1, with the size staying
    // at 3.
    EXPECT_EQ(unique.AddSort("b"), 1);
    EXPECT_EQ(unique.size(), 3u);
    EXPECT_EQ(unique.AddSort("a"), 0);
    EXPECT_EQ(unique.AddSort("d"), 3);

    CSortedStringArray duplicates(true);
    duplicates.AddSort("a");
    duplicates.AddSort("c");
    EXPECT_EQ(duplicates.AddSort("b"), 1);
    EXPECT_EQ(duplicates.AddSort("b"), 1);
    // The place returned is the first of the equal strings, so it stays 1 while the array grows to
    // a, b, b, b, c.
    EXPECT_EQ(duplicates.AddSort("b"), 1);
    EXPECT_EQ(duplicates.size(), 5u);
    EXPECT_EQ(duplicates[3], "b");
    EXPECT_EQ(duplicates[4], "c");
}

// An element that counts its destructions.
struct Counted
{
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    virtual ~Counted() { ++m_destroyed; }
    // Refers to a counter in the test body. The counter is declared before the container, so it is
    // still alive when the container destroys its elements at the end of a scope.
    int& m_destroyed;
};

TEST(CTypedPtrArrayEx, DestroysAnObjectInSeveralSlotsOnce)
{
    int destroyed = 0;
    CTypedPtrArrayEx<Counted*> items;
    auto* shared = new Counted(destroyed);
    items.Add(shared);
    items.Add(nullptr);
    items.Add(shared);
    items.Add(new Counted(destroyed));
    // Four slots hold two different objects and a null, so the counter reaches 2 and not 3.
    items.DestroyAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(items.IsEmpty());

    {
        CTypedPtrArrayEx<Counted*> scoped;
        auto* again = new Counted(destroyed);
        scoped.Add(again);
        scoped.Add(again);
    }
    // The array's destructor follows the same rule as DestroyAll: one object in two slots adds
    // one, 2 + 1 = 3.
    EXPECT_EQ(destroyed, 3);
}

TEST(CTypedPtrArrayEx, DestroyItemClearsTheOtherSlotsAndRemoveItemKeepsTheObject)
{
    int destroyed = 0;
    CTypedPtrArrayEx<Counted*> items;
    auto* first = new Counted(destroyed);
    auto* second = new Counted(destroyed);
    items.Add(first);
    items.Add(second);
    items.Add(first);
    EXPECT_EQ(items.FindItem(first), 0);
    EXPECT_EQ(items.FindItem(second), 1);

    // Slot 2 is removed together with its object. Slot 0 held the same pointer and becomes null
    // but stays in place, so the size drops from 3 to 2 and no slot points to the dead object.
    items.DestroyItem(2);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(items[1], second);
    EXPECT_EQ(items.FindItem(first), -1);

    // The result is the number of slots taken out: 1 when found, 0 the second time. The null slot
    // is what remains.
    EXPECT_EQ(items.RemoveItem(second), 1);
    EXPECT_EQ(items.RemoveItem(second), 0);
    EXPECT_EQ(items.GetSize(), 1);
    items.DestroyAll();
    EXPECT_EQ(destroyed, 1);   // `second` is the caller's again
    delete second;
}

TEST(CHInstanceDllArrayEx, DestroyingAHandleUnloadsItsModule)
{
    // A library of the machine that the test does not load otherwise.
    const char* name = nullptr;
    // RTLD_NOLOAD gives a handle only for a library already in the process. A candidate must be
    // absent, load, and be absent again after dlclose; one that stayed resident could not show
    // that the array unloaded it.
    for (const char* candidate : {"libbz2.so.1.0", "liblzma.so.5", "libmd.so.0", "libutil.so.1"})
        if (!::dlopen(candidate, RTLD_NOW | RTLD_NOLOAD)) {
            if (void* probe = ::dlopen(candidate, RTLD_NOW)) {
                ::dlclose(probe);
                if (!::dlopen(candidate, RTLD_NOW | RTLD_NOLOAD)) {
                    name = candidate;
                    break;
                }
            }
        }
    if (!name)
        GTEST_SKIP() << "no library here that can be loaded and unloaded";
    {
        CHInstanceDllArrayEx modules;
        // The reference taken here is the only one, so a single dlclose by the array is enough to
        // unload the module.
        modules.Add(::dlopen(name, RTLD_NOW));
        modules.Add(modules[0]);   // twice in the array, unloaded once
        // This check takes a reference of its own, which has to be given back or the module would
        // still be loaded after the block.
        EXPECT_NE(::dlopen(name, RTLD_NOW | RTLD_NOLOAD), nullptr);
        ::dlclose(modules[0]);     // the reference NOLOAD took
    }
    EXPECT_EQ(::dlopen(name, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(CCloseDocPtrArrayEx, DestroyingADocumentClosesItsFramesFirst)
{
    QMdiArea area;
    ui::SetDocumentArea(&area);
    // The template is given three functions: one makes the document, one the frame, and the last
    // fills the frame and returns the view.
    CDocTemplate notes(
        0, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
        [](CMDIChildWnd& frame, CDocument&) {
            auto* view = new QLabel(QStringLiteral("вид"));
            frame.setWidget(view);
            return static_cast<QWidget*>(view);
        });
    // A QPointer turns null when its object is destroyed, so these can be read after the block
    // without touching freed memory.
    QPointer<CDocument> kept;
    QPointer<CMDIChildWnd> frame;
    QPointer<CMDIChildWnd> secondFrame;
    QPointer<QWidget> view;
    {
        CCloseDocPtrArrayEx documents;
        CDocument* document = notes.OpenDocumentFile(nullptr);
        ASSERT_NE(document, nullptr);
        documents.Add(document);
        documents.Add(document);   // twice, destroyed once
        documents.Add(nullptr);
        frame = CMDIChildWnd::FrameOf(document->Views().front());
        view = document->Views().front();
        // The document now has two frames, and both must go when it is destroyed.
        secondFrame = notes.CreateNewFrame(document);   // a second view of it
        kept = notes.OpenDocumentFile(nullptr);
        documents.Add(kept);
        EXPECT_EQ(documents.RemoveItem(kept), 1);   // the caller's again
        // Two frames show the first document and one shows the kept one; after the block only the
        // last remains.
        ASSERT_EQ(area.subWindowList().size(), 3);
    }
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(secondFrame.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(area.subWindowList().size(), 1);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(notes.Documents(), std::vector<CDocument*>{kept.data()});
    DocumentCloser()(kept.data());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // The area is a local object, so it is unset before the test returns.
    ui::SetDocumentArea(nullptr);
}

TEST(CTypedMapStrToPtrEx, OwnsItsValues)
{
    int destroyed = 0;
    CTypedMapStrToPtrEx<Counted*> map;
    map.ReplaceAt("один", new Counted(destroyed));
    map.ReplaceAt("два", new Counted(destroyed));
    map.ReplaceAt("один", new Counted(destroyed));   // the old value goes
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(map.GetCount(), 2);

    Counted* found = nullptr;
    EXPECT_TRUE(map.Lookup("два", found));
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(map.Lookup("ДВА", found));   // keys are case sensitive

    // A missing key gives 0 and leaves the map and its values alone.
    EXPECT_EQ(map.DestroyKey("три"), 0);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(map.DestroyKey("два"), 0);
    EXPECT_EQ(destroyed, 2);

    map.ReplaceAt("три", new Counted(destroyed));
    map.DestroyAll();
    // One value went on replacement, one by its key, and DestroyAll took the two left, which makes
    // 4.
    EXPECT_EQ(destroyed, 4);
    EXPECT_TRUE(map.IsEmpty());

    {
        CTypedMapStrToPtrEx<Counted*> scoped;
        scoped.ReplaceAt("x", new Counted(destroyed));
    }
    EXPECT_EQ(destroyed, 5);
}

}
