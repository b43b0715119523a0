// The progress window of a connection: one window for nested users, the inner users not
// moving the bar, Cancel rolling the connection back, a window left open by a run, and the
// window over the records of a scan, whose Cancel also ends the text report.
#include "RecordingHost.h"
#include "ScriptHost.h"

#include <interpreter/sRuntimeHost.h>

#include <quorpanes/CProgressDlg.h>
#include <ui/CProgressCtrl.h>
#include <ui/QtText.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What a scan's body finds of the progress window, pass by pass; the pass that presses
// Cancel.
struct ScanSample
{
    bool shown = false;
    int upper = -1;
    int position = -1;
};
std::vector<ScanSample> g_samples;
sSqlManager* g_scanning = nullptr;
int g_cancelAt = -1;

std::int32_t Probe(CDatabaseEx*, char*, std::string*, QWidget*, bool (*)(const char*, std::string&))
{
    ScanSample sample;
    if (CProgressDlg* window = g_scanning->GetProgress()) {
        sample.shown = window->isVisible();
        auto* bar = dynamic_cast<CProgressCtrl*>(window->GetDlgItem(1008));
        int lower = 0;
        bar->GetRange(lower, sample.upper);
        sample.position = bar->GetPos();
        if (static_cast<int>(g_samples.size()) == g_cancelAt)
            window->findChild<QPushButton*>()->click();
    }
    g_samples.push_back(sample);
    return 0;
}

class ScanProgress : public Progress
{
protected:
    void SetUp() override
    {
        Progress::SetUp();
        ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'a'), "
                            "(2, 'b'), (3, 'c')");
        sRuntimeHost::RegisterFunction("PROBE", Probe);
        g_samples.clear();
        g_scanning = &host.main;
        g_cancelAt = -1;
    }
};

TEST_F(ScanProgress, TheWindowFollowsTheRecords)
{
    struct Case
    {
        const char* script;
        int upper;
    };
    // A cursor over rows read two at a time (the range is the rows read at the start), rows
    // read in one block, rows read whole, a query's own records.
    const Case cases[] = {
        {"SCAN 2 SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }", 2},
        {"SCAN SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }", 3},
        {"SCAN #f SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }", 3},
        {"STABLE @s SELECT id FROM dbo.script_items ORDER BY id; "
         "SCAN #s EXECUTE { EXECUTE xProbe() }", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        g_samples.clear();
        host.Run(c.script);
        ASSERT_EQ(g_samples.size(), 3u);
        for (std::size_t i = 0; i < g_samples.size(); ++i) {
            EXPECT_TRUE(g_samples[i].shown);
            EXPECT_EQ(g_samples[i].upper, c.upper);
            EXPECT_EQ(g_samples[i].position, static_cast<int>(i));
        }
        EXPECT_EQ(Window(), nullptr) << "the scan's end closes its window";
    }
}

TEST_F(ScanProgress, CancelEndsTheScanAtTheNextRecord)
{
    g_cancelAt = 0;
    EXPECT_EQ(host.Run("ALIAS after = 0; SCAN SELECT id FROM dbo.script_items ORDER BY id "
                       "EXECUTE { EXECUTE xProbe() }; ALIAS after = 1"),
              -100);
    EXPECT_EQ(g_samples.size(), 1u);
    EXPECT_EQ(host.Text("AFTER"), "0") << "the script ends with the scan";
    EXPECT_EQ(Window(), nullptr);
    // The next scan shows its window again.
    g_samples.clear();
    g_cancelAt = -1;
    host.Run("SCAN SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }");
    ASSERT_EQ(g_samples.size(), 3u);
    EXPECT_TRUE(g_samples[2].shown);
}

// A scan cancelled from its window finishes the connection's open text report as
// cancelled; a scan that runs to its end leaves the report open.
TEST(ScanCancel, EndsTheTextReportAsCancelled)
{
    ScriptHost::PrepareTables();
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'a'), (2, 'b'), "
                        "(3, 'c')");
    sRuntimeHost::RegisterFunction("PROBE", Probe);
    RecordingHost host;
    host.reportWriter = true;
    g_scanning = &host.main;
    struct Case
    {
        const char* scan;
        int cancelAt;   // -1: not cancelled
        int result;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> open = {"report 16", "report open 'Итоги' 16"};
    auto with = [&open](std::vector<std::string> more) {
        std::vector<std::string> all = open;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        // A cursor over the server's rows, and a query's rows read into memory.
        {"SCAN SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }", 0,
         -100, with({"report finish -100"})},
        {"STABLE @s SELECT id FROM dbo.script_items ORDER BY id; "
         "SCAN #s EXECUTE { EXECUTE xProbe() }", 1, -100, with({"report finish -100"})},
        {"SCAN SELECT id FROM dbo.script_items ORDER BY id EXECUTE { EXECUTE xProbe() }", -1,
         0, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        g_samples.clear();
        g_cancelAt = c.cancelAt;
        host.calls.clear();
        EXPECT_EQ(host.Run(std::string("PREVIEW Итоги; ") + c.scan), c.result);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(host.main.GetPreview() != nullptr, c.cancelAt < 0);
        host.Run("DELPREVIEW");
    }
    g_cancelAt = -1;
    g_scanning = nullptr;
}

TEST_F(ScanProgress, AnInnerScanKeepsTheOuterWindow)
{
    host.Run("SCAN SELECT id FROM dbo.script_items WHERE id < 3 ORDER BY id EXECUTE { "
             "SCAN SELECT id FROM dbo.script_items ORDER BY id EXECUTE ALIAS x = 1; "
             "EXECUTE xProbe() }");
    ASSERT_EQ(g_samples.size(), 2u);
    EXPECT_TRUE(g_samples[1].shown);
    EXPECT_EQ(g_samples[1].upper, 2);
    EXPECT_EQ(g_samples[1].position, 1) << "the inner scan did not move the bar";
    EXPECT_EQ(Window(), nullptr);
}

}
