// The progress window of a connection: one window for nested users, the inner users not
// moving the bar, Cancel rolling the connection back, a window left open by a run.
#include "ScriptHost.h"

#include <quorpanes/CProgressDlg.h>
#include <ui/CProgressCtrl.h>
#include <ui/QtText.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Progress : public testing::Test
{
protected:
    void SetUp() override { ScriptHost::PrepareTables(); }

    CProgressCtrl& Bar() { return *dynamic_cast<CProgressCtrl*>(Window()->GetDlgItem(1008)); }
    CProgressDlg* Window() { return host.main.GetProgress(); }

    ScriptHost host;
};

TEST_F(Progress, NestedUsersShareOneWindow)
{
    EXPECT_EQ(host.main.toScrollBar(5, 0, nullptr), 1);
    EXPECT_EQ(host.main.toScrollBar(1, 0, "Чтение"), 1);
    ASSERT_NE(Window(), nullptr);
    CProgressDlg* first = Window();
    int lower = -1;
    int upper = -1;
    Bar().GetRange(lower, upper);
    EXPECT_EQ(upper, 20);  // a start without a count
    EXPECT_EQ(host.main.toScrollBar(2, 5, nullptr), 0);
    EXPECT_EQ(Bar().GetPos(), 5);
    EXPECT_EQ(host.main.toScrollBar(1, 100, "Запись"), 0);
    EXPECT_EQ(Window(), first);
    EXPECT_EQ(host.main.toScrollBar(2, 15, nullptr), 0);
    EXPECT_EQ(Bar().GetPos(), 5);  // the inner user does not move the bar
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(Window()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/script-progress.png")));
    EXPECT_EQ(host.main.toScrollBar(4, 0, nullptr), 0);
    EXPECT_EQ(host.main.toScrollBar(5, 0, nullptr), 1);
    EXPECT_EQ(host.main.toScrollBar(4, 0, nullptr), 0);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(host.main.toScrollBar(4, 0, nullptr), -1);
    // The next start opens a window again.
    EXPECT_EQ(host.main.toScrollBar(1, 3, nullptr), 1);
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(host.main.toScrollBar(6, 0, nullptr), 0);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(Progress, CancelRollsTheConnectionBack)
{
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t; INSERT INTO dbo.script_items (id, name) "
                       "VALUES (1, 'one')"),
              0);
    ASSERT_TRUE(host.main.is_transaction_On());
    EXPECT_EQ(host.main.toScrollBar(1, 10, "Запись"), 1);
    ASSERT_NE(Window(), nullptr);
    QPushButton* cancel = Window()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(host.main.toScrollBar(2, 1, nullptr), 1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(host.main.is_transaction_On());
    EXPECT_EQ(ScriptHost::Item(1), "(no row)");
}

TEST_F(Progress, SuppressingSettingsAndAWindowLeftByARun)
{
    ASSERT_EQ(host.Run("SET CON = 'clip,0x8000'"), -101);
    EXPECT_EQ(host.main.toScrollBar(1, 10, nullptr), -1);
    EXPECT_EQ(host.main.toScrollBar(2, 1, nullptr), -1);
    EXPECT_EQ(Window(), nullptr);
    // The end of a run lifts the suppression.
    ASSERT_EQ(host.Run("SET CON = ',0'"), -101);
    EXPECT_EQ(host.main.toScrollBar(1, 10, nullptr), 1);
    ASSERT_NE(Window(), nullptr);
    // A run that ends leaves no window, and the next run's progress shows.
    host.Run("ALIAS a = 2");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(host.main.toScrollBar(1, 10, nullptr), 1);
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(host.main.toScrollBar(6, 0, nullptr), 0);
}

}
