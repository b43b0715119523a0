// The application of the shell's database tests.
#include "ShellApp.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <quordata/FatalDBError.h>
#include <stockroom/BRItemForm.h>
#include <stockroom/CResourceManager.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

// A case that kills its session reports the lost link, once per process; every handler
// raises after that. Each later case of a whole run starts before any.
const bool LostLinkReset = testsupport::AddTestReset(quordata::ResetLostLinkReport);

}

// Builds a working application on the test database and takes it down again, with helpers to store
// objects, open documents and call built-in functions. The statics are reset before anything
// connects, and the browser template is registered last. Outside and OutsideValue go round the
// application's own connections, so tests can prepare and inspect data independently of it.
ShellApp::ShellApp()
{
    ResetSettings();
    Connect(*this);
    browsers = std::make_unique<sDocTemplate>(
        129, [] { return new CLaunchpadDoc; }, nullptr, nullptr, 33023);
    SetDocTemplate(BrowserTemplate, browsers.get());
}

ShellApp::~ShellApp()
{
    // The loop runs over a copy, so a document leaving the template's list as it is deleted cannot
    // upset the iteration.
    for (CDocument* document : std::vector<CDocument*>(browsers->Documents()))
        delete document;
    // Members are destroyed after this body, so the registered pointer must go before the template
    // does.
    SetDocTemplate(BrowserTemplate, nullptr);
    ResetSettings();
}

// The text is taken by value because the handler gets a writable buffer. An unknown family records
// a test failure and returns -1.
std::int32_t ShellApp::CallFunction(sSqlManager* connection, const char* family,
                                    std::string text, std::string& value)
{
    const PlugInFunction handler = sRuntimeHost::GetxFunction(family);
    EXPECT_NE(handler, nullptr) << family;
    if (!handler)
        return -1;
    // The earlier mode is kept and handed back to ModeOff; an sException becomes a code, so the
    // mode is restored on that path too.
    const std::uint32_t before = connection->ModeOn(sSqlManager::IntoFunctionBit);
    value.clear();
    std::int32_t code = 0;
    try {
        code = handler(connection, text.data(), &value, nullptr, sRuntimeHost::ValueCallback);
    } catch (sException& error) {
        code = error.m_code;
    }
    connection->ModeOff(sSqlManager::IntoFunctionBit, before);
    return code;
}

void ShellApp::Connect(CLaunchpadApp& app)
{
    sSqlManager* first = app.GetNewSqlManager();
    first->SetName("main");
    EXPECT_EQ(first->OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);
    app.SetFirstConnect(first);
    app.SetExecutingConnect(first);
    app.SetLookUpConnect(first);
    // Needs the first connection already set, as it is opened as that one's clone; the resource
    // manager then works through it.
    EXPECT_TRUE(app.OpenThreadConnect());
    app.ResourceManager().Init(app.GetThreadConnectPtr(), 0, 0, 0, 0);
    app.ResourceManager().SetExtSegmentStatus(0);
    app.ResourceManager().SetUserPermitionsStatus(0);
}

void ShellApp::ResetSettings()
{
    s_language = 1;
    m_trace = 0;
    m_flags = 0;
    s_setup = 0;
    m_timeout = 15;
    s_lockTimeout = 5;
    // A wallpaper named on a command line stays until another is named.
    s_wallpaper.clear();
}

void ShellApp::Save(BRItemForm& form)
{
    // A failed ASSERT returns from Save alone, so the calling test runs on.
    ASSERT_EQ(ResourceManager().SaveResource(form), RM_OK) << form.m_objectName;
}

CLaunchpadDoc* ShellApp::OpenDocument(const CBRItem* item)
{
    CDocument* made = browsers->CreateNewDocument();
    auto* document = dynamic_cast<CLaunchpadDoc*>(made);
    document->SetResource(item);
    return document;
}

void ShellApp::Outside(std::string_view sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

std::string ShellApp::OutsideValue(std::string_view sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}
