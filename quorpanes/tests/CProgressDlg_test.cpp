// The progress window on the offscreen platform: its owner disabled while it lives, the
// status lines, the bar and its percent, Cancel, and the layout by options.
#include <quorpanes/CProgressDlg.h>

#include <ui/CAnimateCtrl.h>
#include <ui/CProgressCtrl.h>
#include <ui/QtText.h>

#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs real progress windows over one shown owner widget and reads the results back from the child
// controls. A test gets its window from Make, drives it through the public calls, and looks at the
// controls by id: 2 is Cancel, 1008 the bar, 1009 the status, 1010 the percent and 1011 the clip.
// The owner is a member of the fixture, so it outlives the windows that the tests hold in local
// pointers.
class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.resize(400, 300);
        m_owner.show();
    }
    // A null clip name leaves the choice of the built-in clip to the option bits. The check is an
    // EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<CProgressDlg> Make(std::uint16_t options)
    {
        std::unique_ptr<CProgressDlg> dialog(
            CProgressDlg::CreateProgressDlg(options, nullptr, &m_owner));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static std::string Status(CProgressDlg& dialog)
    {
        return ui::FromQString(qobject_cast<QLabel*>(dialog.GetDlgItem(1009))->text());
    }
    static std::string Percent(CProgressDlg& dialog)
    {
        return ui::FromQString(qobject_cast<QLabel*>(dialog.GetDlgItem(1010))->text());
    }
    static CProgressCtrl& Bar(CProgressDlg& dialog)
    {
        return *dynamic_cast<CProgressCtrl*>(dialog.GetDlgItem(1008));
    }

    QWidget m_owner;
};

TEST_F(ProgressTest, DisablesItsOwnerUntilItsWindowEnds)
{
    auto dialog = Make(0);
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_FALSE(m_owner.isEnabled());
    dialog->Show(true);
    EXPECT_TRUE(dialog->IsShow());
    dialog->Show(false);
    // Hiding is not ending: the owner stays disabled until the object is deleted below.
    EXPECT_FALSE(m_owner.isEnabled());
    dialog.reset();
    EXPECT_TRUE(m_owner.isEnabled());
}

TEST_F(ProgressTest, TheOwnersFocusedWidgetHasTheFocusAgainWhenTheWindowEnds)
{
    auto* line = new QLineEdit(&m_owner);
    line->show();
    m_owner.activateWindow();
    line->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), line);
    // The window ends in two ways, by deletion alone and by a Cancel click before the deletion.
    // Both must give the focus back to the same line edit.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "ended");
        auto dialog = Make(0);
        dialog->Show(true);
        // Qt takes the focus from a widget that becomes disabled, so the owner has no focus widget
        // while the window exists.
        EXPECT_EQ(m_owner.focusWidget(), nullptr);
        if (cancelled) {
            auto* cancel = qobject_cast<QPushButton*>(dialog->GetDlgItem(2));
            QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
            EXPECT_TRUE(dialog->IsCanceled());
        }
        dialog.reset();
        // Lets pending activation and focus events arrive before the focus is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_owner.focusWidget(), line);
    }
}

TEST_F(ProgressTest, JoinsStatusLinesAndKeepsTheLastSeven)
{
    auto dialog = Make(0);
    dialog->Show(true);
    EXPECT_EQ(Status(*dialog), "");
    dialog->SetStatus("Чтение...");
    // The leading line feed joins this text to the line before. The space after it survives as the
    // separator, while the trailing space, carriage return and line feed are dropped.
    dialog->SetStatus("\n готово \r\n");
    EXPECT_EQ(Status(*dialog), "Чтение... готово");
    // The control byte 1 and the X after it do not reach the label. The empty and null texts that
    // follow add no line.
    dialog->SetStatus("\x01Xвторая");
    dialog->SetStatus("");
    dialog->SetStatus(nullptr);
    EXPECT_EQ(Status(*dialog), "Чтение... готово\nвторая");
    // Two lines are there already, so six more make eight and the oldest, the joined one, falls
    // out.
    for (int i = 3; i <= 8; ++i)
        dialog->SetStatus(("строка " + std::to_string(i)).c_str());
    EXPECT_EQ(Status(*dialog),
              "вторая\nстрока 3\nстрока 4\nстрока 5\nстрока 6\nстрока 7\nстрока 8");
    // One call with two line feeds adds three lines, so the three oldest of the seven go and
    // "строка 5" becomes the first.
    dialog->SetStatus("a\nb\nc");
    EXPECT_EQ(Status(*dialog), "строка 5\nстрока 6\nстрока 7\nстрока 8\na\nb\nc");

    auto quiet = Make(8);
    quiet->SetStatus("ничего");
    EXPECT_EQ(Status(*quiet), "");
}

TEST_F(ProgressTest, MovesTheBarForwardAndShowsItsPercent)
{
    auto dialog = Make(0);
    dialog->SetHeader("Выгрузка");
    dialog->Show(true);
    // One step of three gives 33.3, which shows the percent is kept to one decimal.
    dialog->SetRange(0, 3);
    EXPECT_EQ(dialog->SetPos(1), 0);
    EXPECT_EQ(Percent(*dialog), "33.3%");
    dialog->SetStatus("Таблица dbo.orders");
    dialog->SetStatus("\n...");
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/progress-window.png")));
    auto* animation = dynamic_cast<CAnimateCtrl*>(dialog->GetDlgItem(1011));
    ASSERT_NE(animation->Movie(), nullptr);
    EXPECT_EQ(animation->Movie()->frameCount(), 17);
    EXPECT_EQ(animation->Movie()->frameRect().size(), QSize(260, 40));

    dialog->SetRange(0, 100);
    // Position -1 puts the bar at 99 in a range of 0 to 100. The later 50 lies behind that, so the
    // bar stays, and the call returns 0 rather than 99.
    EXPECT_EQ(dialog->SetPos(-1), 0);
    EXPECT_EQ(Bar(*dialog).GetPos(), 99);
    EXPECT_EQ(dialog->SetPos(50), 0);
    EXPECT_EQ(Bar(*dialog).GetPos(), 99);
    EXPECT_EQ(Percent(*dialog), "99.0%");

    // Bounds the wrong way round are swapped, with their full values.
    dialog->SetRange(100000, 5);
    int lower = 0;
    int upper = 0;
    Bar(*dialog).GetRange(lower, upper);
    EXPECT_EQ(lower, 5);
    EXPECT_EQ(upper, 100000);
    // The bar starts at the lower bound 5, so the offset gives 50000. The percent counts from that
    // bound: 49995 of 99995 rounds to 50.0.
    EXPECT_EQ(dialog->OffsetPos(49995), 5);
    EXPECT_EQ(Percent(*dialog), "50.0%");
    // The step was already 10, and the call returns the step before. StepIt likewise returns
    // 50000, the position before its move.
    EXPECT_EQ(dialog->SetStep(10), 10);
    EXPECT_EQ(dialog->StepIt(), 50000);
}

TEST_F(ProgressTest, AnEmptyRangeLeavesAHiddenBarHidden)
{
    auto dialog = Make(4);
    dialog->Show(true);
    // With equal bounds the stepping calls return the lower bound, here 0, and the percent is a
    // plain "0%" without a decimal.
    dialog->SetRange(0, 0);
    EXPECT_TRUE(Bar(*dialog).isHidden());
    EXPECT_EQ(dialog->StepIt(), 0);
    EXPECT_EQ(dialog->SetStep(5), 0);
    EXPECT_EQ(Percent(*dialog), "0%");
    // A range with some extent shows the bar even though option 4 had hidden it.
    dialog->SetRange(0, 10);
    EXPECT_FALSE(Bar(*dialog).isHidden());
}

TEST_F(ProgressTest, CancelIsSeenByTheNextIsCanceledWithTheOwnerEnabled)
{
    auto dialog = Make(0);
    dialog->Show(true);
    dialog->SetRange(0, 10);
    EXPECT_FALSE(dialog->IsCanceled());
    auto* cancel = qobject_cast<QPushButton*>(dialog->GetDlgItem(2));
    // The click waits among the events, as the user's click does while the operation runs.
    QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
    EXPECT_TRUE(dialog->IsCanceled());
    EXPECT_TRUE(m_owner.isEnabled());
    EXPECT_FALSE(dialog->IsExistWindow());
    // The object outlives its window: after Cancel the bar calls must still be callable and return
    // 0.
    EXPECT_EQ(dialog->SetPos(5), 0);
    EXPECT_EQ(dialog->StepIt(), 0);
    EXPECT_EQ(dialog->OffsetPos(1), 0);
}

TEST_F(ProgressTest, OptionsRemoveTheAreasOfWhatTheyHide)
{
    auto full = Make(0);
    const int fullHeight = full->height();
    auto barOnly = Make(1 | 2 | 8);
    EXPECT_TRUE(barOnly->GetDlgItem(1011)->isHidden());
    EXPECT_TRUE(barOnly->GetDlgItem(1010)->isHidden());
    EXPECT_TRUE(barOnly->GetDlgItem(1009)->isHidden());
    EXPECT_LT(barOnly->height(), fullHeight);
    // With both the percent and the clip turned off their area goes too, so the bar moves up to
    // where the clip was.
    EXPECT_EQ(barOnly->GetDlgItem(1008)->y(), full->GetDlgItem(1011)->y());
    // Cancel takes the place of the status text, which moved up with the bar.
    EXPECT_EQ(barOnly->GetDlgItem(2)->y(), full->GetDlgItem(1009)->y() -
                                               (full->GetDlgItem(1008)->y() -
                                                full->GetDlgItem(1011)->y()));
    // The frame count tells the clips apart; the default clip has 17 frames, so none of these can
    // be mistaken for it.
    for (const auto& [options, frames] :
         {std::pair{16, 24}, std::pair{32, 29}, std::pair{64, 8}}) {
        auto dialog = Make(static_cast<std::uint16_t>(options));
        auto* animation = dynamic_cast<CAnimateCtrl*>(dialog->GetDlgItem(1011));
        ASSERT_NE(animation->Movie(), nullptr) << options;
        EXPECT_EQ(animation->Movie()->frameCount(), frames) << options;
    }
}

}
