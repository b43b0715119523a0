// The resizable dialog: placeholder texts, the splitter tree they make, anchored controls
// and bars where the layout arithmetic puts them at the opening size and larger, bar drags
// stopped by the panes' minimum sizes, and the dialog never smaller than it opened.
#include <quorcore/CSizingDialog.h>
#include <quorcore/CSplitter.h>
#include <quorcore/CSplitterBuilder.h>

#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the parsing of placeholder texts, the splitter tree built from labels, the placing of
// controls in a panel, and then whole dialogs made from the test resources. In a dialog, Create
// leads to InitPanel, which links controls to the panes; after that a resize or a mouse drag moves
// the bars and the panes lay out their controls again. Expected places are worked out from the
// geometry at opening, so a dialog's opening size and m_opened must be read before the first
// resize. Widgets belong to their parent dialog, and the splitter tree comes back from the builder
// as a unique_ptr.
TEST(CSplitterBuilder, ReadsOnlyWellFormedPlaceholderTexts)
{
    struct Case
    {
        const char* text;
        bool placeholder;
        bool vertical;
        int id, parent;
    };
    // The last two columns matter only where placeholder is true. The direction letter must be a
    // capital V or H, a dot must follow it, and at most two numbers may come after that, made of
    // digits alone: "1a" or a third number rejects the whole text.
    const Case cases[] = {
        {"Splitter.V.1.0", true, true, 1, 0},
        {"Splitter.H.2.1", true, false, 2, 1},
        {"Splitter.H.12.340", true, false, 12, 340},
        {"Splitter.V.7", true, true, 7, 0},       // no parent: the root's
        {"Splitter.V.", true, true, 0, 0},        // empty numbers read as 0
        {"Splitter.V", false, false, 0, 0},       // too short
        {"Splitter.v.1.0", false, false, 0, 0},
        {"Splitter.h.1.0", false, false, 0, 0},
        {"Splitter.X.1.0", false, false, 0, 0},
        {"Splitter.V.1a.0", false, false, 0, 0},
        {"Splitter.V.1.0b", false, false, 0, 0},
        {"Splitter.V.1.0.5", false, false, 0, 0},
        {"Splitter.V-1.0", false, false, 0, 0},
        {"SplitterX.V.1.0", false, false, 0, 0},
        {"Splitter .V.1.0", false, false, 0, 0},
        {"splitter.V.1.0", false, false, 0, 0},
        {"", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool vertical = false;
        // Starting at -1 shows that an accepted text really writes both numbers, since a missing
        // parent must come back as 0 and not stay untouched.
        int id = -1, parent = -1;
        // The text alone, with no terminator behind it: the parser stays inside.
        const std::string text(c.text);
        EXPECT_EQ(CSplitterBuilder::GetInfo(std::string_view(text.data(), text.size()),
                                            vertical, id, parent),
                  c.placeholder);
        if (c.placeholder) {
            EXPECT_EQ(vertical, c.vertical);
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(parent, c.parent);
        }
    }
}

QLabel* Placeholder(QWidget& dialog, const char* text, const QRect& place)
{
    // The dialog owns the label as its parent, so the test never deletes it; the returned pointer
    // serves only for comparison with the labels that are left.
    auto* label = new QLabel(QString::fromLatin1(text), &dialog);
    label->setGeometry(place);
    return label;
}

TEST(CSplitterBuilder, BuildsTheTreeFromThePlaceholdersSides)
{
    QWidget dialog;
    dialog.resize(400, 300);
    // The builder's margin of 5 is taken off the place: the bar at x 109 gets position 109 - 5 =
    // 104, and the label's width of 4 becomes the bar width.
    Placeholder(dialog, "Splitter.V.1.0", QRect(109, 5, 4, 290));
    Placeholder(dialog, "Splitter.H.2.1", QRect(5, 150, 100, 3));     // left of the root's
    // Starts at x 109, exactly where the root's bar starts, so it lies on neither side of it and
    // is not taken into the tree, although its text is well formed and names parent 1.
    QLabel* level = Placeholder(dialog, "Splitter.H.3.1", QRect(109, 60, 100, 3));
    QLabel* ordinary = Placeholder(dialog, "Splitter.V.x.1", QRect(200, 5, 3, 100));

    CSplitterBuilder builder(&dialog, 5, 5);
    std::unique_ptr<CSplitter> root = builder.Build();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetId(), 1);
    EXPECT_TRUE(root->IsVertical());
    EXPECT_EQ(root->GetPosition(), 104);
    EXPECT_EQ(root->GetBarWidth(), 4);
    auto* first = dynamic_cast<CSplitter*>(root->Pane(PanelFirst));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 2);
    EXPECT_FALSE(first->IsVertical());
    // For a horizontal bar the same sum uses y and height: 150 - 5 = 145, with a bar 3 high.
    EXPECT_EQ(first->GetPosition(), 145);
    EXPECT_EQ(first->GetBarWidth(), 3);
    EXPECT_NE(first->GetPanel(2, PanelFirst), nullptr);
    EXPECT_NE(first->GetPanel(2, PanelSecond), nullptr);
    EXPECT_NE(root->GetPanel(1, PanelSecond), nullptr);
    EXPECT_EQ(root->GetPanel(1, PanelFirst), nullptr);   // a splitter, not a panel
    // GetPanel searches the nested splitters too, so asking the root for id 2 finds the very panel
    // that the inner splitter holds. An id that is nowhere in the tree gives null.
    EXPECT_EQ(root->GetPanel(2, PanelFirst), first->GetPanel(2, PanelFirst));
    EXPECT_EQ(root->GetPanel(9, PanelFirst), nullptr);
    // The claimed placeholders are gone; a level one and a text that is none stay.
    EXPECT_EQ(dialog.findChildren<QLabel*>().size(), 2);
    // The comparison depends on order: findChildren lists direct children in the order they were
    // created, so level comes before ordinary.
    EXPECT_EQ(dialog.findChildren<QLabel*>(), (QList<QLabel*>{level, ordinary}));

    QWidget plain;
    CSplitterBuilder none(&plain, 5, 5);
    EXPECT_EQ(none.Build(), nullptr);
}

TEST(CPanel, PlacesControlsByTheirAnchors)
{
    struct Case
    {
        const char* what;
        ELinkType top, left, bottom, right;
        QRect after;   // the control at (30, 20, 40, 10) in (0, 0, 100, 60) grown to 160 x 100
    };
    // Each edge is tied on its own. Far keeps the distance to the far side: left 30 is 70 short of
    // 100, so it becomes 160 - 70 = 90. Centre keeps the offset from the middle: left 30 is 20
    // before 50, so it becomes 80 - 20 = 60. With near and far mixed, left stays 30 while right
    // goes from 70 to 130, which gives width 100.
    const Case cases[] = {
        {"anchored near keeps its place", LinkNear, LinkNear, LinkNear, LinkNear,
         QRect(30, 20, 40, 10)},
        {"near and far stretches", LinkNear, LinkNear, LinkFar, LinkFar, QRect(30, 20, 100, 50)},
        {"far keeps its size at the bottom right", LinkFar, LinkFar, LinkFar, LinkFar,
         QRect(90, 60, 40, 10)},
        {"centred keeps its size in the middle", LinkCenter, LinkCenter, LinkCenter, LinkCenter,
         QRect(60, 40, 40, 10)},
        {"an unset edge goes to 0", LinkUnset, LinkNear, LinkNear, LinkNear,
         QRect(30, 0, 40, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget dialog;
        // Declared after the dialog so that it is destroyed first and leaves its parent's child
        // list; in the other order the dialog would try to delete an object on the stack.
        QWidget control(&dialog);
        control.setGeometry(30, 20, 40, 10);
        CPanel panel(0, -4);
        // Minimum sizes below 3 are raised to 3 in both directions, here from 0 and from -4.
        EXPECT_EQ(panel.GetMinSize(), QSize(3, 3));
        panel.AddControl(&control, c.top, c.left, c.bottom, c.right);
        // FixControls measures the links against the rectangle the control was placed in, so it
        // must run before the first Layout and with the opening rectangle.
        panel.FixControls(&dialog, QRect(0, 0, 100, 60));
        panel.Layout(QRect(0, 0, 100, 60));
        // Laying out at the unchanged size must move nothing. The unset edge is the exception,
        // because its top goes to 0 in the first layout already.
        if (c.top != LinkUnset) {
            EXPECT_EQ(control.geometry(), QRect(30, 20, 40, 10));
        }
        panel.Layout(QRect(0, 0, 160, 100));
        EXPECT_EQ(control.geometry(), c.after);
    }
}

TEST(CPanel, ReplacingTheMainControlKeepsOnlyItsLinks)
{
    QWidget dialog;
    QWidget old(&dialog), other(&dialog), replacement(&dialog);
    CPanel panel(10, 10);
    panel.AddControl(&other, LinkNear, LinkNear, LinkNear, LinkNear);
    panel.AddControl(&old, LinkNear, LinkNear, LinkFar, LinkFar);
    // The list is rebuilt around the control being replaced: the link of other is dropped, old
    // stays first, and replacement follows with the far bottom link that old had.
    panel.ReplaceMainControl(old, replacement);
    ASSERT_EQ(panel.Links().Count(), 2);
    const auto* first = static_cast<const CPanel::TControlLink*>(panel.Links().First());
    const auto* second = static_cast<const CPanel::TControlLink*>(first->Next());
    EXPECT_EQ(first->control, &old);
    EXPECT_EQ(second->control, &replacement);
    EXPECT_EQ(second->bottom.type, LinkFar);

    CPanel empty(10, 10);
    empty.AddControl(&other, LinkNear, LinkNear, LinkNear, LinkNear);
    // If the control to replace has no link in the panel, the existing links are dropped all the
    // same and none is added, so the list ends up empty.
    empty.ReplaceMainControl(old, replacement);
    EXPECT_EQ(empty.Links().Count(), 0);
}

// Attaches controls 1001 to 1004 of dialog 9001 to the three panes of a vertical root splitter
// with a horizontal one in its second pane. InitPanel also records their places as the resource
// gave them, before any resize, and the tests measure every later place from these.
class TwoSplittersDialog : public CSizingDialog
{
public:
    TwoSplittersDialog() : CSizingDialog(9001) {}

    QRect m_opened[4];

protected:
    void InitPanel() override
    {
        // The unchecked cast relies on the resource having a root placeholder; without one Root()
        // is a plain panel.
        auto* root = static_cast<CSplitter*>(Root());
        root->GetPanel(1, PanelFirst)->AddControl(GetDlgItem(1001), LinkNear, LinkNear, LinkFar,
                                                  LinkFar);
        root->GetPanel(2, PanelFirst)->AddControl(GetDlgItem(1002), LinkNear, LinkNear, LinkFar,
                                                  LinkFar);
        CPanel* bottom = root->GetPanel(2, PanelSecond);
        bottom->AddControl(GetDlgItem(1003), LinkFar, LinkFar, LinkFar, LinkFar);
        bottom->AddControl(GetDlgItem(1004), LinkCenter, LinkCenter, LinkCenter, LinkCenter);
        for (int i = 0; i < 4; ++i)
            m_opened[i] = GetDlgItem(1001 + i)->geometry();
    }
};

class SizingTest : public ::testing::Test
{
protected:
    // A fixture member outlives the dialogs, which are locals of the test body, so the resources
    // stay registered until those are destroyed.
    ui::ResourceModule m_module{"QuorCoreTest", QStringLiteral(":/quorcoretest")};

    static void Save(QWidget& dialog, const char* name)
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                       + QLatin1String(name) + QStringLiteral(".png")));
    }
};

// The horizontal centre offset of a control anchored to the centre of [near, far).
int Centred(int near, int far, int offset)
{
    // Far is exclusive and the half is rounded down. For near 155, far 355 and offset -20 the
    // result is 155 + 100 - 20 = 235. It serves for heights as well.
    return near + (far - near) / 2 + offset;
}

TEST_F(SizingTest, AnchoredControlsAndBarsFollowTheDialog)
{
    TwoSplittersDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const QSize opened = dialog.size();
    EXPECT_EQ(dialog.GetMinSize(), opened);
    EXPECT_EQ(dialog.minimumSize(), opened);
    auto* root = dynamic_cast<CSplitter*>(dialog.Root());
    ASSERT_NE(root, nullptr);
    const int rootBar = root->GetPosition();
    auto* inner = dynamic_cast<CSplitter*>(root->Pane(PanelSecond));
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->IsVertical());
    const int innerBar = inner->GetPosition();
    // The placeholders' places, less the margin and the first pane.
    EXPECT_EQ(rootBar, 150 - 5);
    EXPECT_EQ(root->GetBarWidth(), 5);
    EXPECT_EQ(innerBar, 114 - 5);
    EXPECT_EQ(dialog.GetDlgItem(1100), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(1101), nullptr);
    // The first layout has run by now, so this shows that it leaves the controls where the
    // resource put them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.GetDlgItem(1001 + i)->geometry(), dialog.m_opened[i]);
    Save(dialog, "CSizingDialog-opened");

    const int dx = 120, dy = 80;
    dialog.resize(opened.width() + dx, opened.height() + dy);
    EXPECT_EQ(dialog.PanelRect(), QRect(5, 5, opened.width() + dx - 10, opened.height() + dy - 10));
    // Both bars stay put, so the whole growth goes to the second panes; the checks below follow
    // from this.
    EXPECT_EQ(root->GetPosition(), rootBar);
    EXPECT_EQ(inner->GetPosition(), innerBar);
    // Left list: the first pane keeps its width and grows down.
    const QRect* was = dialog.m_opened;
    EXPECT_EQ(dialog.GetDlgItem(1001)->geometry(), was[0].adjusted(0, 0, 0, dy));
    // Upper right: the second pane's first part grows to the right only.
    EXPECT_EQ(dialog.GetDlgItem(1002)->geometry(), was[1].adjusted(0, 0, dx, 0));
    // The button keeps its size in the lower right corner.
    EXPECT_EQ(dialog.GetDlgItem(1003)->geometry(), was[2].translated(dx, dy));
    // The label stays in the middle of the lower right pane.
    const int paneLeft = 5 + rootBar + root->GetBarWidth();
    const int paneTop = 5 + innerBar + inner->GetBarWidth();
    const int oldRight = opened.width() - 5, newRight = oldRight + dx;
    const int oldBottom = opened.height() - 5, newBottom = oldBottom + dy;
    // With offset 0 Centred gives the middle itself, so the difference is the label's distance
    // from it at opening. Growing by 120 and 80 then moves the label by 60 and 40.
    const int leftOffset = was[3].x() - Centred(paneLeft, oldRight, 0);
    const int topOffset = was[3].y() - Centred(paneTop, oldBottom, 0);
    EXPECT_EQ(dialog.GetDlgItem(1004)->geometry(),
              QRect(Centred(paneLeft, newRight, leftOffset), Centred(paneTop, newBottom, topOffset),
                    was[3].width(), was[3].height()));
    Save(dialog, "CSizingDialog-enlarged");

    // Smaller than it opened: put back.
    dialog.resize(opened.width() - 50, opened.height() - 50);
    EXPECT_EQ(dialog.size(), opened);
}

TEST_F(SizingTest, ABarDragStopsAtThePanesMinimumSize)
{
    TwoSplittersDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const QSize opened = dialog.size();
    auto* root = static_cast<CSplitter*>(dialog.Root());
    const int bar = root->GetPosition();
    // The bar covers x 150 to 154 in dialog coordinates, margin included; adding 2 aims at its
    // middle, 152.
    const QPoint onBar(5 + bar + 2, 100);
    // The result is one more than the id of the splitter whose bar was hit, and 1 for a point on
    // no bar.
    EXPECT_EQ(root->HitTest(dialog.PanelRect(), onBar), 2u);
    EXPECT_EQ(root->HitTest(dialog.PanelRect(), QPoint(5 + bar + 200, 5 + 109 + 2)), 3u);
    EXPECT_EQ(root->HitTest(dialog.PanelRect(), QPoint(20, 20)), 1u);

    // At the opening size the right pane has no room to give.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, onBar);
    QTest::mouseMove(&dialog, onBar + QPoint(40, 0));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, onBar + QPoint(40, 0));
    EXPECT_EQ(root->GetPosition(), bar);

    // Enlarged by 60, the bar follows 30 to the right, then stops after 60 in all.
    dialog.resize(opened.width() + 60, opened.height());
    QTest::mousePress(&dialog, Qt::LeftButton, {}, onBar);
    QTest::mouseMove(&dialog, onBar + QPoint(30, 0));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, onBar + QPoint(30, 0));
    EXPECT_EQ(root->GetPosition(), bar + 30);
    const QRect list = dialog.GetDlgItem(1001)->geometry();
    EXPECT_EQ(list.width(), dialog.m_opened[0].width() + 30);
    // The next press must start from the bar's new place: it now covers x 180 to 184, and a press
    // at 152 would miss it.
    const QPoint moved = onBar + QPoint(30, 0);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, moved);
    QTest::mouseMove(&dialog, moved + QPoint(100, 0));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, moved + QPoint(100, 0));
    // The drag asks for 100 more, but only 30 of the 60 added pixels are left, so the bar stops at
    // 145 + 60 = 205.
    EXPECT_EQ(root->GetPosition(), bar + 60);

    // Back to the opening size: the bar gives way to the right pane's minimum.
    dialog.resize(opened);
    // At 205 the right pane would be 60 short of its minimum, so the layout pushes the bar back to
    // 145.
    EXPECT_EQ(root->GetPosition(), bar);
}

TEST_F(SizingTest, ADialogWithoutPlaceholdersHasOnePanel)
{
    struct OnePanel : CSizingDialog
    {
        OnePanel() : CSizingDialog(9000) {}
        void InitPanel() override
        {
            static_cast<CPanel*>(Root())->AddControl(GetDlgItem(IDOK), LinkFar, LinkFar, LinkFar,
                                                     LinkFar);
        }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.Root(), nullptr);
    EXPECT_FALSE(dialog.Root()->IsSplitter());
    // The single panel takes its size at opening as its minimum.
    EXPECT_EQ(dialog.Root()->GetMinSize(), dialog.PanelRect().size());
    const QRect ok = dialog.GetDlgItem(IDOK)->geometry();
    dialog.resize(dialog.size() + QSize(10, 20));
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->geometry(), ok.translated(10, 20));
}

}
