// The canvas's window offscreen: painting with open submenus, pictures and keys, the view
// as a popup, a drag under the mouse, the accelerators and commands, the item editor it
// opens, and a program without the designer's entry point.
#include "TestDesigner.h"

#include <dropline/CMenuFormDesignerView.h>
#include <dropline/CMenuItemEditorDlg.h>
#include <dropline/LibraryFrame.h>
#include <dropline/MenuCanvas.h>
#include <dropline/MenuPicture.h>

#include <quorcore/CBrowserEdit.h>
#include <shelfwork/ObjectSearchData.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using droplinetest::Item;
using Level = CMenuFormLevel;

// Decodes a picture of the test corpus through the same DecodeMenuPicture that stored pictures go
// through. A file that cannot be opened gives a null image, just as undecodable bytes do, so a
// missing corpus shows up later, in the checks on an entry's m_picture.
QImage CorpusPicture(const char* name)
{
    QFile file(QStringLiteral(QUOR_PICTURE_CORPUS "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return dropline::DecodeMenuPicture(
        ui::ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Saves what the widget paints as a picture file for a person to look at; no test compares it.
// ASSERT_TRUE returns from this helper alone, so when the directory cannot be made the test counts
// as failed but its remaining steps still run.
void Grab(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

// The system's own texts are Russian.
struct RussianUi
{
    RussianUi() { ui::SetUiLanguage(ui::Language::Russian); }
};

// Each test starts with a shown view over the same ten entries. Their places in pre-order, which
// Saved() and search hits use, are 0 Документы, 1 Счета, 2 Клиенты, 3 the separator, 4 Отчёты, 5
// Сводный, 6 По дням, 7 Калькулятор, 8 Сервис, 9 Склад.
class CanvasView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.m_form.m_objectName = "Главное";
        document.m_form.m_developerId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
        view.resize(460, 260);
        // Set before the menu is built, so the entries' pictures come from the corpus. The name
        // "red" gives the bitmap and every other name the icon, which covers both formats the
        // decoder reads.
        view.Canvas().m_loadPicture = [](const std::string& name) {
            return CorpusPicture(name == "red" ? "red-4x4.bmp" : "blue-8x8.ico");
        };
        // The second argument is the depth: an entry of depth 1 belongs to the last one of depth 0
        // before it. The fourth is the hot key, for example 0x3341 = 0x3000 Shift + 0x0300 Ctrl +
        // 0x41, the letter A.
        view.BuildFormFromResorce(
            {Item(9, 0, "Документы"), Item(5, 1, "Счета", 0x0300 | 0x74, "red"),
             Item(2, 1, "Клиенты", 0x3341, "blue"), Item(8, 1, ""), Item(9, 1, "Отчёты"),
             Item(3, 2, "Сводный", 0x0C00 | 'S'), Item(3, 2, "По дням"), Item(0, 1, "Калькулятор"),
             Item(9, 0, "Сервис"), Item(7, 0, "Склад")});
        view.show();
    }
    // Walks to an entry by its place at each depth: {0, 3, 0} is Документы, then its fourth entry
    // Отчёты, then that one's first, Сводный. The separator and placeholders count as places here.
    // at() throws on a place that does not exist, but an entry without a submenu must not be
    // followed by a further index.
    Level& Entry(std::initializer_list<int> path)
    {
        Level* node = &view.Canvas().Root();
        bool first = true;
        for (int index : path) {
            // The entries of a submenu are not direct children of their entry: a box node lies
            // between them. Every step after the first therefore goes through the entry's first
            // child, while the bar's entries hang directly under the root.
            if (!first)
                node = node->m_children.front().get();
            node = node->m_children.at(static_cast<std::size_t>(index)).get();
            first = false;
        }
        return *node;
    }
    // The rectangle comes from the last layout, so take the centre only after the step that shows
    // the entry; an earlier point may lie elsewhere or hit nothing.
    static QPoint Centre(const Level& node)
    {
        return QPoint((node.m_rect.left + node.m_rect.right) / 2,
                      (node.m_rect.top + node.m_rect.bottom) / 2);
    }
    // Sends the event straight to the viewport, so no real pointer is involved. `buttons` is what
    // is still held after the event: the left button for a press or a drag, none for a release.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt wants the button that caused the event here, and a move has none.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, static_cast<Qt::Key>(key), modifiers);
    }
    // The menu as it would be stored, one "depth:caption" per entry, so a single comparison checks
    // order, nesting and count. A separator reads "1:", and placeholders do not appear.
    std::vector<std::string> Saved()
    {
        std::vector<RIMenuItemForm> items;
        view.SaveFormToResource(items);
        std::vector<std::string> captions;
        for (const RIMenuItemForm& item : items)
            captions.push_back(std::to_string(item.m_level) + ":" + item.m_caption);
        return captions;
    }

    // Members are built in this order and destroyed in reverse. The language is therefore set
    // before the view exists, and the document and the designer, which the view gets as pointers,
    // outlive it.
    RussianUi russian;
    droplinetest::TestDesigner designer;
    droplinetest::MenuDocument document;
    CMenuFormDesignerView view{&document, &designer};
    testsupport::ModalDriver driver;
};

// Focusing an entry two submenus down opens both boxes, so one picture shows the bar, both
// submenus, an entry's picture and the focus.
TEST_F(CanvasView, PaintsTheBarWithTheSubmenusAlongTheFocus)
{
    view.Canvas().ChangeFocus(&Entry({0, 3, 0}));
    ASSERT_FALSE(Entry({0, 0}).m_picture.isNull());
    EXPECT_EQ(Entry({0, 0}).m_picture.size(), QSize(16, 16));
    Grab(view, "menu-canvas.png");
    const QImage shot = view.viewport()->grab().toImage();
    // A point well inside the 16 x 16 picture at the entry's left edge. The corpus bitmap is plain
    // red there, and the mask drops the alpha byte before comparing.
    const QPoint picture(Entry({0, 0}).m_rect.left + 8, Entry({0, 0}).m_rect.top + 10);
    EXPECT_EQ(shot.pixel(picture) & 0xFFFFFF, 0xFF0000u) << "the entry's picture";
    const Level& summary = Entry({0, 3, 0});
    // Two pixels from the left and one from the top lies outside the text, so only the background
    // counts. The same spot of the neighbour Сводный is compared with, По дням, must show the
    // plain face colour.
    EXPECT_NE(shot.pixel(summary.m_rect.left + 2, summary.m_rect.top + 1) & 0xFFFFFF, 0xD4D0C8u)
        << "the focused entry is inverted";
    const Level& byDay = Entry({0, 3, 1});
    EXPECT_EQ(shot.pixel(byDay.m_rect.left + 2, byDay.m_rect.top + 1) & 0xFFFFFF, 0xD4D0C8u)
        << "the face colour";

    view.Router().Route(CMenuFormDesignerView::ViewAsPopupCommand);
    EXPECT_TRUE(view.Canvas().IsViewAsPopup());
    // UpdateCommand carries the canvas's state over to the action, so the check mark is read only
    // after it.
    view.Router().UpdateCommand(CMenuFormDesignerView::ViewAsPopupCommand, true);
    EXPECT_TRUE(view.Router().Action(CMenuFormDesignerView::ViewAsPopupCommand).isChecked());
    Grab(view, "menu-canvas-popup.png");
}

// Drags Сервис from the bar over Документы onto Клиенты. The way over Документы matters: its
// submenu is closed at first, and hit tests find only shown entries.
TEST_F(CanvasView, TheMouseDragsAnEntryIntoAnotherSubmenu)
{
    const QPoint service = Centre(Entry({1}));
    Mouse(QEvent::MouseButtonPress, service, Qt::LeftButton);
    EXPECT_EQ(view.Canvas().Focus(), &Entry({1}));
    Mouse(QEvent::MouseMove, service, Qt::LeftButton);
    const QPoint documents = Centre(Entry({0}));
    Mouse(QEvent::MouseMove, documents, Qt::LeftButton);
    Mouse(QEvent::MouseMove, documents, Qt::LeftButton);
    // Taken only now, when the submenu of Документы has been opened by the drag and Клиенты has
    // its place on the canvas.
    const QPoint customers = Centre(Entry({0, 1}));
    Mouse(QEvent::MouseMove, customers, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(view.Canvas().IsDragging());
    EXPECT_EQ(view.Canvas().DropTarget(), &Entry({0, 1}));
    // A standard cursor shape has no pixmap, so a pixmap here means one of the library's own
    // cursors is set.
    EXPECT_FALSE(view.viewport()->cursor().pixmap().isNull()) << "the copy cursor";
    Grab(view, "menu-canvas-drag.png");
    Mouse(QEvent::MouseButtonRelease, customers, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(view.Canvas().IsDragging());
    // The dragged entry lands before the target and takes its depth: Сервис appears as "1:Сервис"
    // ahead of Клиенты. The original stays at the end of the bar because Alt was held at the
    // release; without Alt it would have moved.
    EXPECT_EQ(Saved(),
              (std::vector<std::string>{"0:Документы", "1:Счета", "1:Сервис", "1:Клиенты",
                                        "1:", "1:Отчёты", "2:Сводный", "2:По дням", "1:Калькулятор",
                                        "0:Сервис", "0:Склад"}))
        << "with Alt the entry is copied";
    EXPECT_TRUE(document.IsModified());
}

TEST_F(CanvasView, TheAcceleratorsRunTheCommands)
{
    using View = CMenuFormDesignerView;
    ui::CommandRouter& router = view.Router();
    // An action's enabled state is brought up to date by UpdateCommand, so each check asks for it
    // first. Paste needs a filled clipboard and Delete a focus, and a fresh view has neither.
    router.UpdateCommand(View::PasteCommand, true);
    EXPECT_FALSE(router.Action(View::PasteCommand).isEnabled()) << "nothing to paste yet";
    router.UpdateCommand(View::DeleteCommand, true);
    EXPECT_FALSE(router.Action(View::DeleteCommand).isEnabled()) << "nothing focused";
    EXPECT_EQ(router.Action(View::DeleteCommand).statusTip(),
              QStringLiteral("Удалить элеиент меню"));
    EXPECT_EQ(router.Action(View::DeleteCommand).toolTip(), QStringLiteral("Удалить"));

    // Copies Склад, steps left to Сервис and pastes twice. A paste goes before the focused entry,
    // so the bar reads Документы, Склад, Склад, Сервис, Склад.
    view.Canvas().ChangeFocus(&Entry({2}));
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_Left);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Saved(),
              (std::vector<std::string>{"0:Документы", "1:Счета", "1:Клиенты", "1:", "1:Отчёты",
                                        "2:Сводный", "2:По дням", "1:Калькулятор", "0:Склад",
                                        "0:Склад", "0:Сервис", "0:Склад"}));
    // Ctrl+Right moves the focused entry, and the focus is now on a pasted copy. Two moves leave
    // Склад, Сервис, Склад, Склад at places 8 to 11; had Сервис kept the focus, it would have gone
    // to the end instead.
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Saved()[9], "0:Сервис");
    EXPECT_EQ(Saved()[10], "0:Склад");
    // Delete takes the focused copy away, so twelve entries become eleven.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Saved().size(), 11u);
    EXPECT_TRUE(document.IsModified());
}

// A right click focuses the entry under the pointer and opens the canvas's ten commands,
// each enabled as the canvas allows; a command chosen there acts on that entry.
TEST_F(CanvasView, TheContextMenuOffersTheCommandsForTheEntryClicked)
{
    using View = CMenuFormDesignerView;
    // One right click: where it lands, the command picked, the commands that must be enabled, in
    // menu order, and the menu expected after the pick.
    struct Case
    {
        const char* label;
        int bar;     // the bar entry clicked, or whose submenu holds it; -1: beside them all
        int inner;   // the submenu's entry clicked; -1: the bar entry
        std::uint32_t pick;
        std::vector<std::uint32_t> enabled;
        std::vector<std::string> saved;
    };
    const std::vector<std::uint32_t> commands = {45700, 45701, 45702, 45706, 45705,
                                                 45704, 45703, 45709, 45708, 45710};
    const std::vector<std::string> all = {"0:Документы", "1:Счета", "1:Клиенты", "1:",
                                          "1:Отчёты", "2:Сводный", "2:По дням", "1:Калькулятор",
                                          "0:Сервис", "0:Склад"};
    // A bar entry can move sideways and a submenu's entry up and down, so the two cases differ in
    // which pair of moves is enabled. Paste is off throughout, because nothing was copied. With
    // nothing clicked, only the switch to the popup view remains.
    const Case cases[] = {
        {"a bar entry, deleted", 1, -1, View::DeleteCommand,
         {45700, 45701, 45702, 45706, 45705, 45709, 45708},
         {"0:Документы", "1:Счета", "1:Клиенты", "1:", "1:Отчёты", "2:Сводный", "2:По дням",
          "1:Калькулятор", "0:Склад"}},
        {"a popup entry, moved down", 0, 1, View::MoveDownCommand,
         {45700, 45701, 45702, 45704, 45703, 45709, 45708},
         {"0:Документы", "1:Счета", "1:", "1:Клиенты", "1:Отчёты", "2:Сводный", "2:По дням",
          "1:Калькулятор", "0:Сервис", "0:Склад"}},
        {"nothing, shown as a popup", -1, -1, View::ViewAsPopupCommand, {45700}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The menu is built anew for each case, because the command picked in the case before has
        // changed it.
        view.BuildFormFromResorce(
            {Item(9, 0, "Документы"), Item(5, 1, "Счета"), Item(2, 1, "Клиенты"), Item(8, 1, ""),
             Item(9, 1, "Отчёты"), Item(3, 2, "Сводный"), Item(3, 2, "По дням"),
             Item(0, 1, "Калькулятор"), Item(9, 0, "Сервис"), Item(7, 0, "Склад")});
        view.Canvas().SetViewAsPopup(false);
        // A popup entry is hit only once it was painted with its submenu open.
        if (c.inner >= 0)
            view.Canvas().ChangeFocus(&Entry({c.bar}));
        view.viewport()->grab();
        // The point at 440, 240 lies near the lower right corner of the 460 x 260 view, beside all
        // entries. The other points use rectangles that the steps above have brought up to date.
        const QPoint at = c.bar < 0     ? QPoint(440, 240)
                          : c.inner < 0 ? Centre(Entry({c.bar}))
                                        : Centre(Entry({c.bar, c.inner}));
        std::vector<std::uint32_t> offered;
        std::vector<std::uint32_t> enabled;
        const Level* focused = nullptr;
        // The context menu runs its own event loop inside sendEvent below, which returns only when
        // the menu closes. The timer must be started first, so that it fires in that loop; the
        // captured locals are still alive then, and the results are read after sendEvent.
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            focused = view.Canvas().Focus();
            for (QAction* action : popup->actions()) {
                if (action->isSeparator())
                    continue;
                // The action carries its command id as data, which lets the test compare ids
                // instead of texts.
                offered.push_back(action->data().toUInt());
                if (action->isEnabled())
                    enabled.push_back(action->data().toUInt());
                if (action->data().toUInt() == c.pick)
                    popup->setActiveAction(action);
            }
            if (c.pick == View::DeleteCommand) {
                // The canvas with the menu where it opened, over the entry clicked.
                view.resize(460, 420);
                QImage picture = view.grab().toImage();
                QPainter painter(&picture);
                painter.drawPixmap(view.mapFromGlobal(popup->pos()), popup->grab());
                painter.end();
                ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
                EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES
                                                        "/menu-canvas-context-menu.png")));
            }
            // Return triggers the active action and closes the menu, which lets the sendEvent
            // below come back. Without it the test would hang in the menu's loop.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(popup, &key);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        EXPECT_EQ(offered, commands);
        EXPECT_EQ(enabled, c.enabled);
        // Only the click beside all entries leaves the canvas without a focus. It was recorded
        // while the menu was open, since the command may change it.
        EXPECT_EQ(focused == nullptr, c.bar < 0);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(view.Canvas().IsViewAsPopup(), c.pick == View::ViewAsPopupCommand);
    }
}

// Qt delivers a press before the double click, and the test keeps that order. With Ctrl the
// included menu itself is opened through the designer; no item editor is expected here.
TEST_F(CanvasView, ADoubleClickWithCtrlOpensAnIncludedMenu)
{
    const QPoint store = Centre(Entry({2}));
    Mouse(QEvent::MouseButtonPress, store, Qt::LeftButton);
    Mouse(QEvent::MouseButtonDblClick, store, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(designer.m_requests, (std::vector<std::string>{"open 5 Склад"}));
}

// The bar has three entries, so place 3 is the placeholder at its end. It is turned into a group
// before the editor opens, and accepting the editor makes it a stored entry and adds another
// placeholder at place 4.
TEST_F(CanvasView, ANewBarEntryStartsAsAGroup)
{
    Level& placeholder = Entry({3});
    ASSERT_TRUE(placeholder.m_placeholder);
    // The handler must be registered before ShowMenuItemEditor, which does not return until the
    // dialog has ended.
    driver.HandleDialog<CMenuItemEditorDlg>([](CMenuItemEditorDlg& editor) {
        EXPECT_EQ(editor.m_page1->m_typeBox->currentText(), QStringLiteral("Группа"));
        editor.m_page1->m_captionEdit->setText(QStringLiteral("Окна"));
        editor.SendCommand(IDOK);
    });
    view.ShowMenuItemEditor(placeholder);
    EXPECT_EQ(Saved().back(), "0:Окна");
    EXPECT_EQ(Entry({3}).m_type, Level::Group);
    EXPECT_TRUE(Entry({4}).m_placeholder) << "the bar has a new placeholder";
    EXPECT_TRUE(document.IsModified());
}

// A hit names its entry by the index in the stored list, where boxes and placeholders do not count
// but the separator does. Index 5 is therefore Сводный, reached here as {0, 3, 0}.
TEST_F(CanvasView, ASearchHitOpensTheEditorOnItsEntry)
{
    OS_RETURN_DATA hit;
    hit.m_nItem = 5;
    hit.m_nSubPlace = 0;
    driver.HandleDialog<CMenuItemEditorDlg>([](CMenuItemEditorDlg& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Свойства: Сводный"));
        EXPECT_EQ(editor.focusWidget(), editor.m_page1->m_captionEdit);
        editor.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(view.OnEditorNotify(3, reinterpret_cast<std::intptr_t>(&hit)), 0);
    EXPECT_EQ(view.Canvas().Focus(), &Entry({0, 3, 0}));
    // The menu has only ten entries, so index 99 finds none: no editor opens, and the call still
    // returns 0. The first editor was cancelled, so the document stays unmodified.
    hit.m_nItem = 99;
    EXPECT_EQ(view.OnEditorNotify(3, reinterpret_cast<std::intptr_t>(&hit)), 0) << "no entry";
    EXPECT_FALSE(document.IsModified());
}

TEST_F(CanvasView, WithoutTheDesignersEntryPointTheMissingHostIsToldOnce)
{
    // The lookup and its report are remembered for the whole process, so a lookup by an earlier
    // test would otherwise hide the message expected here.
    dropline::ForgetHostInterface();
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("QueryGlobalAPP"), std::string::npos) << request.text;
    });
    // A second view on the same document. Both notifications need the host, but only the first
    // shows the message, and the canvas keeps nothing but the bar's placeholder.
    CMenuFormDesignerView fresh(&document, &designer);
    EXPECT_EQ(fresh.OnEditorNotify(1, 0), 0);
    EXPECT_EQ(fresh.OnEditorNotify(1, 0), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    ASSERT_EQ(fresh.Canvas().Root().m_children.size(), 1u) << "the canvas stays empty";
    EXPECT_TRUE(fresh.Canvas().Root().m_children[0]->m_placeholder);
}

TEST(LibraryResources, CursorsAndTheToolbarJoinTheResourceChain)
{
    CSetResourceHandle resources(&dropline::LibraryResources());
    for (std::uint32_t id : {5003u, 5004u}) {
        SCOPED_TRACE(id);
        const QCursor cursor = ui::LoadCursor(id);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
    }
    // An id that no module of the chain has falls back to the arrow.
    EXPECT_EQ(ui::LoadCursor(4999).shape(), Qt::ArrowCursor);

    ui::ToolbarResource toolbar;
    ASSERT_TRUE(ui::LoadToolbarResource(5001, toolbar));
    // Zeros stand for separators. The ten other ids are the context menu's commands in the same
    // order, and only they have a picture, hence a bitmap ten buttons wide.
    EXPECT_EQ(toolbar.items, (std::vector<std::uint16_t>{45700, 45701, 45702, 0, 45706, 45705,
                                                         45704, 45703, 0, 45709, 45708, 45710}));
    EXPECT_EQ(ui::LoadBitmap(5001).size(), QSize(10 * toolbar.width, toolbar.height));
    EXPECT_EQ(ui::LoadBitmap(5002).size(), QSize(160, 16)) << "ten pictures of 16 x 16";
}

}
