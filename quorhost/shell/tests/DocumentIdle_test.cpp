// The documents' idle pass: once per idle cycle, two passes over the runtime templates;
// what each document does with its idle bits, its one-shot routine and its activation.
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A document that records what the idle pass makes it do instead of doing it. DocumentIdlePass
// calls OnIdle on the open documents in two passes; OnIdle notes the pass flags and hands over to
// the base class, which reads the idle bits and calls the two overrides that write to the log. The
// log therefore shows both which actions ran and in what order.
struct IdleDoc : CLaunchpadDoc
{
    int ReCompile() override
    {
        log.push_back("refresh");
        return 0;
    }
    void ReReadLinkDoc(std::int32_t hint) override { log.push_back("dependents " + std::to_string(hint)); }
    void OnIdle() override
    {
        // Taken before the base class runs, and masked to the two pass bits so that other host
        // flags cannot upset the comparison.
        passes.push_back(sRuntimeHost::m_flags
                         & (CLaunchpadApp::FirstDocumentIdlePass
                            | CLaunchpadApp::DocumentIdlePassDone));
        CLaunchpadDoc::OnIdle();
    }
    std::vector<std::string> log;
    std::vector<std::uint32_t> passes;
};

class DocumentIdle : public ::testing::Test
{
protected:
    DocumentIdle()
    {
        // The factory makes IdleDoc objects, which is what makes the static_cast in Open valid.
        browsers = std::make_unique<sDocTemplate>(129, [] { return new IdleDoc; }, nullptr,
                                                  nullptr, 33023);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, browsers.get());
    }
    ~DocumentIdle() override
    {
        // Loops over a copy, because deleting a document removes it from the template's own list.
        for (CDocument* document : std::vector<CDocument*>(browsers->Documents()))
            delete document;
        // The application holds a plain pointer, and browsers is destroyed before app, as members
        // go in reverse order.
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        // The flags are static and outlive the fixture. A done bit left set would keep the next
        // test's first pass from running.
        sRuntimeHost::m_flags = 0;
    }
    IdleDoc* Open() { return static_cast<IdleDoc*>(browsers->CreateNewDocument()); }

    CLaunchpadApp app;
    std::unique_ptr<sDocTemplate> browsers;
};

}

TEST_F(DocumentIdle, TwoPassesRunOncePerCycleFromCount34)
{
    IdleDoc* document = Open();
    // The default cycle is 3000 counts: 33 × 90 does not exceed it, 34 × 90 does.
    struct Step { std::int32_t count; bool runs; };
    // After the run at 34, 35 and 2999 stay quiet because the cycle has had its pass. A count back
    // at 0 or 1 begins a new cycle without running, and 40 (3600) or 50 (4500) then runs again.
    const Step steps[] = {{0, false}, {1, false}, {2, false}, {33, false}, {34, true},
                          {35, false}, {2999, false}, {0, false}, {40, true}, {1, false},
                          {50, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        const std::size_t before = document->passes.size();
        EXPECT_EQ(app.DocumentIdlePass(step.count), step.runs);
        EXPECT_EQ(document->passes.size() - before, step.runs ? 2u : 0u);
    }
    // The done bit is already set during the first pass, and the first-pass bit is what tells the
    // two apart. Three runs of two passes give the six records.
    const std::uint32_t both = CLaunchpadApp::FirstDocumentIdlePass
        | CLaunchpadApp::DocumentIdlePassDone;
    ASSERT_EQ(document->passes.size(), 6u);
    EXPECT_EQ(document->passes[0], both);
    EXPECT_EQ(document->passes[1], CLaunchpadApp::DocumentIdlePassDone);
    EXPECT_EQ(sRuntimeHost::m_flags & both, CLaunchpadApp::DocumentIdlePassDone);
}

TEST_F(DocumentIdle, WhatADocumentDoesWithItsIdleBits)
{
    struct Case
    {
        const char* what;
        std::uint32_t idleCount;
        bool callback;
        std::vector<std::string> log;
        std::uint32_t after;
    };
    // The bits combine: 0x22 is 0x20 for the refresh and 0x02 for the dependents. In the marked
    // case 0x20 is set too, yet no refresh follows.
    const Case cases[] = {
        {"refresh asked", 0x20, false, {"refresh"}, 0},
        {"the one-shot routine first, the refresh in the second pass", 0x20, true,
         {"routine", "refresh"}, 0},
        {"dependents, then the refresh", 0x22, false, {"dependents 128", "refresh"}, 0},
        {"marked: dependents only, reset in the first pass", 0x23 | 0x8000, false,
         {"dependents 128"}, 0},
        {"the once bit goes", 0x8000, false, {}, 0},
        {"nothing asked", 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdleDoc* document = Open();
        document->m_idleCount = c.idleCount;
        if (c.callback)
            document->m_idleCallback = [](CLaunchpadDoc* held) {
                static_cast<IdleDoc*>(held)->log.push_back("routine");
            };
        // All cases share one application, so the cycle is reopened by hand; otherwise the second
        // case would find its pass already done.
        sRuntimeHost::m_flags &= ~(CLaunchpadApp::FirstDocumentIdlePass
                                   | CLaunchpadApp::DocumentIdlePassDone);
        ASSERT_TRUE(app.DocumentIdlePass(100));
        EXPECT_EQ(document->log, c.log);
        EXPECT_EQ(document->m_idleCount, c.after);
        EXPECT_FALSE(document->m_idleCallback);
        // The next case must be alone in the template.
        delete document;
    }
}

TEST_F(DocumentIdle, ActivationAsksForARefreshAndADocumentClosedInThePassIsSkipped)
{
    IdleDoc* first = Open();
    IdleDoc* second = Open();
    // Activation has to clear the closed bit and leave the view bit as it was.
    first->m_action = CLaunchpadDoc::ActionView | CLaunchpadDoc::ActionClosed;
    first->Activate(1);
    EXPECT_EQ(first->m_idleCount, CLaunchpadDoc::IdleRefresh);
    EXPECT_EQ(first->m_action, CLaunchpadDoc::ActionView);
    // The first document's routine closes the second one before its turn.
    first->m_idleCallback = [second](CLaunchpadDoc*) { delete second; };
    ASSERT_TRUE(app.DocumentIdlePass(40));
    EXPECT_EQ(browsers->Documents().size(), 1u);
    EXPECT_EQ(first->m_idleCount, 0u) << "the refresh came in the second pass";
}
