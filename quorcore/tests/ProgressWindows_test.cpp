// The progress dialog and the animation window: a busy GUI thread's loop is stopped by
// "Стоп", a worker thread drives the dialog through queued calls, the caller-thread dialog
// has no button and never stops; the animation window plays its clip, ignores Escape with
// the no-cancel flag and is gone once cancelled.
#include <quorcore/CAnimation.h>
#include <quorcore/CDlgProgress.h>

#include <testing/ModalDriver.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CProgressCtrl.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using testsupport::ModalDriver;

// ASSERT_TRUE returns from this helper alone, which is why the helper returns void: if the folder
// can't be made, the picture is skipped and the calling test goes on.
void SavePicture(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

// The caller must pass a CDialog that has a CProgressCtrl under id 1049, because neither cast is
// checked before it is used.
CProgressCtrl& Bar(QWidget& dialog)
{
    return *dynamic_cast<CProgressCtrl*>(static_cast<CDialog&>(dialog).GetDlgItem(1049));
}

// Reads the label straight from the widget, so call it on the GUI thread; the id must name a
// QLabel of a CDialog.
QString Text(QWidget& dialog, int id)
{
    return qobject_cast<QLabel*>(static_cast<CDialog&>(dialog).GetDlgItem(id))->text();
}

// The loop below runs no events itself, so the handler gets its turn inside the calls made on
// progress. It expects the caption and the text, so it must not run before SetText has returned.
TEST(CDlgProgress, AGuiThreadLoopStopsWhenStopIsPressed)
{
    CDlgProgress progress(nullptr, true);
    ModalDriver driver;
    driver.HandleDialog<CDlgProgress>([](CDlgProgress& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Копирование объектов"));
        EXPECT_EQ(Text(shown, 1026), QStringLiteral("Объект «Накладная»"));
        auto* stop = qobject_cast<QPushButton*>(shown.GetDlgItem(IDCANCEL));
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(stop->isVisible());
        EXPECT_EQ(stop->text(), QStringLiteral("Стоп"));
        SavePicture(shown, "CDlgProgress");
        stop->click();
    });
    progress.Show();
    progress.SetCaption("Копирование объектов");
    progress.SetText("Объект «Накладная»");
    progress.SetRange(1000);
    progress.SetPos(420);
    int steps = 0;
    // The cap turns a stop that never arrives into a failed expectation instead of an endless
    // loop; steps then equals 1000000 and EXPECT_LT fails.
    while (!progress.GetStopFlag() && steps < 1000000) {
        progress.StepIt();
        ++steps;
    }
    EXPECT_TRUE(progress.GetStopFlag());
    EXPECT_LT(steps, 1000000);
    EXPECT_FALSE(progress.isVisible());
    // The window is gone: the calls do nothing, and a new Show makes it again.
    progress.SetText("после");
    // The label outlives the window and keeps its last text, which shows that the SetText after
    // the stop was dropped.
    EXPECT_EQ(Text(progress, 1026), QStringLiteral("Объект «Накладная»"));
}

// Covers two ways to end a dialog made with true, besides its button: the Escape key and a Hide
// called while the owner's loop is running. Each dialog needs its own handler, registered before
// its Show.
TEST(CDlgProgress, EscapeAndHideEndTheOwnThreadDialog)
{
    CDlgProgress progress(nullptr, true);
    ModalDriver driver;
    driver.HandleDialog<CDlgProgress>(
        [](CDlgProgress& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    progress.Show();
    while (!progress.GetStopFlag())
        progress.OffsetPos(1);
    EXPECT_FALSE(progress.isVisible());

    CDlgProgress hidden(nullptr, true);
    driver.HandleDialog<CDlgProgress>([](CDlgProgress& shown) { shown.Hide(); });
    hidden.Show();
    // Here the loop watches visibility, not the flag, so that the flag can be checked separately:
    // Hide on this kind of dialog also counts as a stop.
    while (hidden.isVisible())
        hidden.SetPos(1);
    EXPECT_TRUE(hidden.GetStopFlag());
}

// The two threads take turns through stage: 1 means the worker has filled the dialog, 2 that the
// GUI thread has checked it, 3 that the worker has hidden it and read the flag.
TEST(CDlgProgress, AWorkerThreadDrivesTheDialogThroughQueuedCalls)
{
    CDlgProgress progress(nullptr, true);
    std::atomic<int> stage{0};
    // Both flags start at the opposite of the expected value, so a worker that never writes them
    // fails the test.
    std::atomic<bool> stoppedBefore{true};
    std::atomic<bool> stoppedAfter{false};
    std::thread worker([&] {
        progress.Show();
        progress.SetCaption("Сравнение");
        progress.SetText("Шаг 1");
        progress.SetRange(10);
        for (int i = 0; i < 7; ++i)
            progress.StepIt();
        stoppedBefore = progress.GetStopFlag();
        stage = 1;
        // Holds the dialog open and unchanged while the GUI thread looks at its widgets.
        while (stage != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        progress.Hide();
        stoppedAfter = progress.GetStopFlag();
        stage = 3;
    });
    // qWaitFor runs events while it waits, and the worker's queued calls need that to be carried
    // out; a plain blocking wait on the GUI thread would leave them in the queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage == 1; }, 10000));
    // The dialog is one window among the others: the program goes on taking input.
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Сравнение"));
    EXPECT_EQ(Text(progress, 1026), QStringLiteral("Шаг 1"));
    // Seven StepIt calls from the start give 7 in a range of 0 to 10, so one step is worth 1. The
    // calls must have taken effect by the time stage 1 is seen.
    EXPECT_EQ(Bar(progress).GetPos(), 7);
    int lower = 0, upper = 0;
    Bar(progress).GetRange(lower, upper);
    EXPECT_EQ(upper, 10);
    stage = 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage == 3; }, 10000));
    // Joined only after stage 3, when the worker makes no more calls that need this thread's
    // events.
    worker.join();
    EXPECT_FALSE(stoppedBefore);
    EXPECT_TRUE(stoppedAfter);
    EXPECT_FALSE(progress.isVisible());
}

TEST(CDlgProgress, TheCallerThreadDialogHasNoStopAndNeverStops)
{
    QWidget owner;
    CDlgProgress progress(&owner, false);
    progress.SetText("до окна");   // no window yet: nothing
    progress.Show();
    ASSERT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.parentWidget(), &owner);
    EXPECT_FALSE(progress.isModal());
    QWidget* stop = progress.GetDlgItem(IDCANCEL);
    // The button still exists as a control, but the dialog's height ends exactly at the button's
    // top edge, so it lies outside the visible area.
    EXPECT_EQ(progress.height(), stop->y());
    progress.SetText("Чтение");
    progress.SetRange(50);
    progress.SetPos(20);
    SavePicture(progress, "CDlgProgress-caller-thread");

    // n is the value passed to SetRange, upper the bound the bar must have afterwards.
    struct Range
    {
        int n;
        int upper;
    };
    // The range is 50 and the position 20 on entry. Zero and -5 are ignored and leave 50; 10 is
    // taken and pulls the position down from 20 to 10.
    for (const Range& range : {Range{0, 50}, Range{-5, 50}, Range{10, 10}}) {
        SCOPED_TRACE(range.n);
        progress.SetRange(range.n);
        int lower = 0, upper = 0;
        Bar(progress).GetRange(lower, upper);
        EXPECT_EQ(upper, range.upper);
    }
    EXPECT_EQ(Bar(progress).GetPos(), 10);   // kept, inside the range

    progress.Hide();
    EXPECT_FALSE(progress.isVisible());
    // Unlike a dialog made with true, hiding this one does not raise the stop flag.
    EXPECT_FALSE(progress.GetStopFlag());
    // Its window still exists: Show shows nothing.
    progress.Show();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.GetStopFlag());
}

// The animation window of a busy GUI thread is the one taking input: the driver gets it.
TEST(CAnimation, TheWindowPlaysItsClipAndIgnoresEscapeWithoutCancel)
{
    ModalDriver driver;
    // Set at the handler's end; without it the test could pass although the handler never ran.
    bool checked = false;
    driver.HandleDialog<CDlgAnimate>([&checked](CDlgAnimate& shown) {
        EXPECT_EQ(CAnimation::Window(), &shown);
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Загрузка"));
        EXPECT_EQ(Text(shown, 1026), QStringLiteral("Чтение объектов"));
        EXPECT_EQ(Text(shown, 5007), QStringLiteral("Ждите…"));
        CAnimateCtrl* clip = shown.Animation();
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(clip->Movie(), nullptr);
        EXPECT_TRUE(clip->IsPlaying());
        const int first = clip->Movie()->currentFrameNumber();
        // The clip advances through events, so the wait runs them inside the handler; a frame
        // number other than the first one seen proves that it moves.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return clip->Movie()->currentFrameNumber() != first; }, 3000));
        EXPECT_FALSE(shown.windowIcon().isNull());
        // The true passed as the last argument of BeginAnimation below is what disables the
        // button.
        EXPECT_FALSE(shown.GetDlgItem(IDCANCEL)->isEnabled());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1, and 5 is the margin
        // below. A clip with top 10 and height 60 has bottom 69, giving a window height of 75.
        EXPECT_EQ(shown.height(), clip->geometry().bottom() + 1 + 5);
        // A second begin changes nothing.
        CAnimation::BeginAnimation("Другое", "1", "2", false);
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Загрузка"));
        SavePicture(shown, "CDlgAnimate");

        QTest::keyClick(&shown, Qt::Key_Escape);
        shown.close();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_FALSE(CAnimation::IsCancelAnimation());
        // A null text leaves its line as it was, so only label 1026 changes.
        CAnimation::SetText("Почти всё", nullptr);
        EXPECT_EQ(Text(shown, 1026), QStringLiteral("Почти всё"));
        EXPECT_EQ(Text(shown, 5007), QStringLiteral("Ждите…"));
        CAnimation::EndAnimation();
        checked = true;
    });
    CAnimation::BeginAnimation("Загрузка", "Чтение объектов", "Ждите…", true);
    EXPECT_EQ(CAnimation::IsAnimation(), 1);
    // The window must still be up on the line above, so the handler does its work during this
    // wait, and its EndAnimation is what ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([] { return CAnimation::IsAnimation() == 0; }, 10000));
    EXPECT_TRUE(checked);
    EXPECT_EQ(CAnimation::Window(), nullptr);
    // With no window the cancel query answers true, so a loop that polls it also ends once the
    // animation is over.
    EXPECT_TRUE(CAnimation::IsCancelAnimation());
}

TEST(CAnimation, ACancelledWindowIsGone)
{
    ModalDriver driver;
    driver.HandleDialog<CDlgAnimate>([](CDlgAnimate& shown) {
        EXPECT_FALSE(CAnimation::IsCancelAnimation());
        qobject_cast<QPushButton*>(shown.GetDlgItem(IDCANCEL))->click();
    });
    CAnimation::BeginAnimation("Поиск", "Ищем", nullptr, false);
    // SetCaption is called for the events it lets through, which deliver the click; the caption
    // itself stays the same.
    while (!CAnimation::IsCancelAnimation())
        CAnimation::SetCaption("Поиск");
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
    // The cancel has already ended the animation, so this checks that a late EndAnimation is
    // harmless and leaves the cancel answer at true.
    CAnimation::EndAnimation();
    EXPECT_TRUE(CAnimation::IsCancelAnimation());
}

// Same turn-taking through stage as in the worker test of the progress dialog: the window may be
// inspected only between 1 and 2, while the worker waits.
TEST(CAnimation, AWorkerThreadShowsAWindowAmongTheOthers)
{
    std::atomic<int> stage{0};
    std::thread worker([&] {
        CAnimation::BeginAnimation("Фон", "Строка 1", "Строка 2", false);
        stage = 1;
        while (stage != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CAnimation::SetCaption("Фон 2");
        CAnimation::EndAnimation();
        stage = 3;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage == 1; }, 10000));
    ASSERT_NE(CAnimation::Window(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Text(*CAnimation::Window(), 5007), QStringLiteral("Строка 2"));
    stage = 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage == 3; }, 10000));
    worker.join();
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
}

}
