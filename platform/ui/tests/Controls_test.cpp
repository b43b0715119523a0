// The common controls of templates: the progress bar keeps its position in its range, the
// animation plays its clip, the date picker, the up-down arrows and digit-only edits; a
// control of a dialog's own class takes a template control's place; the progress sink.
#include <ui/CAnimateCtrl.h>
#include <ui/CDateTimeCtrl.h>
#include <ui/CDialog.h>
#include <ui/CProgressCtrl.h>
#include <ui/CSpinButtonCtrl.h>
#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <ui/Resources.h>

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Drives the controls of the dialogs and reads back what they report, partly on controls made
// directly and partly on CDialog objects made from template 106. Tests that need resources are
// TEST_F and hold m_module as long as they run, since gtest makes a new fixture for each test; the
// progress bar and the sink need none and are plain TESTs. The dialog subclasses swap a member
// edit in during OnInitDialog, so Create has to run before the swap can be checked. The current
// progress sink is shared by the whole program, so its test puts it back to null.
class ControlsTest : public ::testing::Test
{
protected:
    ui::ResourceModule m_module{"first", QStringLiteral(":/uitest/first")};
};

TEST(CProgressCtrl, KeepsItsPositionInsideItsRange)
{
    // The rows run in order on one bar, so each starts from the position the row before left, and
    // moving one changes the results of those after it. The offset rows go 0 + 7 = 7, then 7 + 7 =
    // 14, held at 10; the step from 10 lands on 1.
    struct Step
    {
        const char* what;
        int lower, upper, step;   // range and step set before the operation
        char operation;           // 'p' SetPos, 'o' OffsetPos, 's' StepIt, 'r' SetRange only
        int argument;
        int position;             // after it
        int previous;             // what the operation gave
    };
    const Step steps[] = {
        {"a position in the range", 0, 10, 1, 'p', 4, 4, 0},
        {"a position above the range", 0, 10, 1, 'p', 25, 10, 4},
        {"a position below the range", 0, 10, 1, 'p', -3, 0, 10},
        {"an offset", 0, 10, 1, 'o', 7, 7, 0},
        {"an offset past the end", 0, 10, 1, 'o', 7, 10, 7},
        {"a step past the end starts again from the start", 0, 10, 1, 's', 0, 1, 10},
        {"a step", 0, 10, 3, 's', 0, 4, 1},
        {"a smaller range moves the position in", 0, 2, 1, 'r', 0, 2, 0},
        {"a wider range keeps it", 0, 50, 1, 'r', 0, 2, 0},
    };
    CProgressCtrl bar;
    EXPECT_EQ(bar.GetPos(), 0);
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        bar.SetRange32(step.lower, step.upper);
        bar.SetStep(step.step);
        int previous = 0;
        switch (step.operation) {
        case 'p': previous = bar.SetPos(step.argument); break;
        case 'o': previous = bar.OffsetPos(step.argument); break;
        case 's': previous = bar.StepIt(); break;
        // A range change gives no earlier position, so the expected value is copied and the last
        // check holds by itself.
        default: previous = step.previous; break;
        }
        EXPECT_EQ(bar.GetPos(), step.position);
        EXPECT_EQ(bar.value(), step.position);
        EXPECT_EQ(previous, step.previous);
    }
}

TEST_F(ControlsTest, TemplatesHoldTheCommonControls)
{
    CDialog dialog(106);
    ASSERT_TRUE(dialog.Create());
    auto* bar = dynamic_cast<CProgressCtrl*>(dialog.GetDlgItem(20));
    auto* animation = dynamic_cast<CAnimateCtrl*>(dialog.GetDlgItem(21));
    auto* date = dynamic_cast<CDateTimeCtrl*>(dialog.GetDlgItem(22));
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(23));
    auto* number = qobject_cast<QLineEdit*>(dialog.GetDlgItem(24));
    // A control that is missing or of another class casts to null, so this stops the test before
    // one is dereferenced.
    ASSERT_TRUE(bar && animation && date && spin && number);

    // The clip of the template plays at once, centred, and goes round.
    ASSERT_NE(animation->Movie(), nullptr);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(animation->Movie()->frameCount(), 3);
    EXPECT_EQ(animation->alignment(), Qt::AlignCenter);
    std::vector<int> frames;
    QObject::connect(animation->Movie(), &QMovie::frameChanged,
                     [&frames](int frame) { frames.push_back(frame); });
    // Five changes of a three-frame clip can only come from going round. The clip was already
    // playing when the slot was connected, so the first frame seen may be any of the three; five
    // in a row still include 0 and 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 5; }, 3000));
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), 2), frames.end());
    EXPECT_TRUE(animation->Stop());
    EXPECT_FALSE(animation->IsPlaying());
    // Stop keeps the clip open, so Play needs no new Open.
    EXPECT_TRUE(animation->Play(0, 0xFFFF, static_cast<std::uint32_t>(-1)));
    EXPECT_TRUE(animation->IsPlaying());

    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(date->GetDate(), QDate::currentDate());
    date->SetDate(QDate(2021, 5, 10));
    // A null date is ignored and the last valid one stays.
    date->SetDate(QDate());
    EXPECT_EQ(date->GetDate(), QDate(2021, 5, 10));

    QSignalSpy deltas(spin, &CSpinButtonCtrl::DeltaPos);
    spin->Press(true);
    spin->Press(false);
    ASSERT_EQ(deltas.count(), 2);
    EXPECT_EQ(deltas[0][0].toInt(), -1);
    EXPECT_EQ(deltas[1][0].toInt(), 1);

    number->setFocus();
    // The keys arrive one at a time: a refused one is dropped and the next is still taken.
    QTest::keyClicks(number, QStringLiteral("1a2-3"));
    EXPECT_EQ(number->text(), QStringLiteral("123"));

    bar->SetRange32(0, 4);
    bar->SetPos(3);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CommonControls.png")));
}

TEST_F(ControlsTest, AnAnimationWithoutItsClipOpensNothing)
{
    CAnimateCtrl animation;
    EXPECT_FALSE(animation.Open(401));
    EXPECT_EQ(animation.Movie(), nullptr);
    EXPECT_FALSE(animation.Play(0, 0xFFFF, 1));
    EXPECT_FALSE(animation.Close());
    // Open only loads the clip here; unlike the animation of the template, this one waits for
    // Play.
    ASSERT_TRUE(animation.Open(400));
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.Close());
    EXPECT_EQ(animation.Movie(), nullptr);
}

// A dialog whose template edit is a control of its own class, as a member.
class OwnEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

class SubclassingDialog : public CDialog
{
public:
    SubclassingDialog() : CDialog(106) {}
    // The dialog becomes the Qt parent of this member but must not delete it. Members are
    // destroyed before the base class, and a dying widget leaves its parent, so the edit is gone
    // from the child list by the time the base destroys its children.
    OwnEdit m_edit;
    bool m_placed = false;

protected:
    bool OnInitDialog() override
    {
        m_placed = ui::SubclassDlgItem(m_edit, *this, 24);
        return CDialog::OnInitDialog();
    }
};

TEST_F(ControlsTest, AControlOfTheDialogsClassTakesTheTemplateControlsPlace)
{
    SubclassingDialog dialog;
    // The second run builds the template again while m_edit is still the object of the first, so a
    // member has to be able to take its place repeatedly.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(dialog.m_placed);
        EXPECT_EQ(dialog.GetDlgItem(24), &dialog.m_edit);
        EXPECT_EQ(dialog.m_edit.parentWidget(), &dialog);
        EXPECT_EQ(ui::DialogItemId(dialog.m_edit), 24);
        EXPECT_EQ(ui::DialogItemStyles(dialog.m_edit), QStringList{QStringLiteral("number")});
        // With base units of 6 by 13 this is x 60, y 91, width 75 and height 23: the lower edge,
        // 70 units, is 113.75 and rounds to 114.
        EXPECT_EQ(dialog.m_edit.geometry(),
                  ui::DialogRect(ui::BaseUnitsOf(ui::DialogFont()), 40, 56, 50, 14));
        // Qt hides a widget when its parent changes, so the swap has to show it again. isHidden
        // sees that without asking whether the dialog itself is on the screen.
        EXPECT_FALSE(dialog.m_edit.isHidden());
        EXPECT_EQ(dialog.findChildren<QLineEdit*>().size(), 1 + 1);   // the date's own edit
        dialog.EndDialog(IDOK);
    }
    EXPECT_FALSE(ui::SubclassDlgItem(dialog.m_edit, dialog, 99));
}

// The first control of the template taken over: the focus goes to the first control that
// is left of the template's and takes it.
class FirstControlDialog : public CDialog
{
public:
    FirstControlDialog() : CDialog(106) {}
    OwnEdit m_edit;

protected:
    bool OnInitDialog() override
    {
        ui::SubclassDlgItem(m_edit, *this, 20);
        // This has to come before the base OnInitDialog, so that the edit already refuses the
        // focus when the first control is chosen.
        m_edit.setFocusPolicy(Qt::NoFocus);
        return CDialog::OnInitDialog();
    }
};

TEST_F(ControlsTest, TheFocusSkipsATemplateControlTakenOver)
{
    FirstControlDialog dialog;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetDlgItem(20), &dialog.m_edit);
        QWidget* date = dialog.GetDlgItem(22);
        ASSERT_TRUE(date);
        // The date control is made of several widgets, and its inner edit may be the one that
        // holds the focus.
        EXPECT_TRUE(date == dialog.focusWidget() || date->isAncestorOf(dialog.focusWidget()));
        dialog.EndDialog(IDOK);
    }
}

TEST_F(ControlsTest, AButtonsCommandRunsAsItsClickDoes)
{
    // Both overrides write to one list and leave out the base call, so the list shows the order of
    // the commands, and a command that reached both would appear twice.
    struct CommandDialog : CDialog
    {
        CommandDialog() : CDialog(106) {}
        std::vector<int> commands;
        void OnCommand(int id) override { commands.push_back(id); }
        void OnOK() override { commands.push_back(IDOK); }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SendCommand(77);
    dialog.SendCommand(IDOK);
    EXPECT_EQ(dialog.commands, (std::vector<int>{77, IDOK}));
}

// Writes each call down as text, with "-" for a null step text. AskStop is not written down, so
// asking for a stop leaves the list as it was.
class RecordingSink : public ui::ProgressSink
{
public:
    std::vector<std::string> calls;
    int stop = 0;
    int Begin(const ui::ProgressRecord& record) override
    {
        calls.push_back("begin " + record.text + " " + std::to_string(record.upper));
        return 1;
    }
    int Step(const char* text) override
    {
        calls.push_back(std::string("step ") + (text ? text : "-"));
        return 1;
    }
    int End() override
    {
        calls.push_back("end");
        return 1;
    }
    int AskStop() override { return stop; }
};

TEST(ProgressSink, GoesToTheHostsSinkAndIsSilentWithoutOne)
{
    EXPECT_EQ(ui::CurrentProgressSink(), nullptr);
    EXPECT_EQ(ui::ProgressBegin({"Сравнение :", 0, 3, 1, 1}), 1);
    EXPECT_EQ(ui::ProgressStep("x"), 1);
    EXPECT_EQ(ui::ProgressEnd(), 1);
    EXPECT_FALSE(ui::StopRequested());

    RecordingSink sink;
    ui::SetProgressSink(&sink);
    ui::ProgressBegin({"Сравнение :", 0, 3, 1, 1});
    ui::ProgressStep("Объект");
    ui::ProgressStep();
    EXPECT_FALSE(ui::StopRequested());
    sink.stop = 1;
    EXPECT_TRUE(ui::StopRequested());
    ui::ProgressEnd();
    // The sink is a local object, so its pointer must be withdrawn before the test returns. The
    // checks since it was set are EXPECTs, which go on after a failure, so this line is still
    // reached.
    ui::SetProgressSink(nullptr);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin Сравнение : 3", "step Объект",
                                                    "step -", "end"}));
}

}
