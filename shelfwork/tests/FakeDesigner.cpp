/*
 * Plays the designer program around the library under test. QueryGlobalAPP gives out one Designer
 * object whose getters read two file-level pointers; Lend sets them, and Repository::SetUp calls
 * it after its manager is initialised on the test's connection. DesignerWindow is the main window
 * while it lives: it notes requests as texts and answers from fields a test sets beforehand. The
 * message box hook keeps the texts and picks the answers, and must be removed in TearDown because
 * it holds the fixture's address. A registered reset clears the pointers, the profile and the
 * language.
 */
#include "FakeDesigner.h"

#include <stockroom/IQueryGlobalAPP.h>

#include <shelfwork/LibraryFrame.h>
#include <testing/TestEnvironment.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <optional>

namespace {

// Both pointers are borrowed: the fixture owns the objects, so the pointers are of use only while
// it lives.
CDatabaseEx* g_database = nullptr;
CResourceManager* g_manager = nullptr;

class Designer : public IQueryGlobalAPP
{
public:
    CErrorHandler* GetErrorHandler() override { return nullptr; }
    CResourceManager* GetResourceManager() override { return g_manager; }
    CGlobalOptions* GetGlobalOptions() override { return nullptr; }
    CSearchHistory* GetSearchHistory() override { return nullptr; }
    CDatabaseEx* GetDatabase() override { return g_database; }
    CConfigProfile* GetConfigProfile() override { return nullptr; }
    // What was written; an entry never written reads as "section/key=default".
    std::string GetProfileString(const char* section, const char* key,
                                 const char* value) override
    {
        // A missing entry gives back its own name and default, so a test can see what was asked
        // for. "View/Width" with default "5" reads "View/Width=5", and with a null default
        // "View/Width=".
        const std::string entry = std::string(section) + "/" + key;
        if (const auto written = fake::Profile().find(entry); written != fake::Profile().end())
            return written->second;
        return entry + "=" + (value ? value : "");
    }
    bool WriteProfileString(const char* section, const char* key, const char* value) override
    {
        // Null is stored as an empty text. The entry then counts as written and reads back empty,
        // without the default.
        fake::Profile()[std::string(section) + "/" + key] = value ? value : "";
        return true;
    }
};

Designer g_designer;

// The bool exists only to make the registration run during static initialisation. Without the
// reset, pointers to a finished test's objects and its profile entries would reach the next one.
const bool ResetRegistered = testsupport::AddTestReset([] {
    shelfwork::ForgetHostInterface();
    ui::ResetUiLanguage();
    g_database = nullptr;
    g_manager = nullptr;
    fake::Profile().clear();
});

}

// C linkage keeps the exported name plain, so it can be looked up by that name. The object is
// static, and the caller must not delete it.
extern "C" IQueryGlobalAPP* QueryGlobalAPP()
{
    return &g_designer;
}

namespace fake {

std::string Hex(const std::vector<std::uint8_t>& data)
{
    // High half first, two digits a byte: the bytes 10 and 255 give "0aff". Empty data gives an
    // empty text.
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : data) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

std::map<std::string, std::string>& Profile()
{
    static std::map<std::string, std::string> entries;
    return entries;
}

void Lend(CDatabaseEx* database, CResourceManager* manager)
{
    g_database = database;
    g_manager = manager;
}

DesignerWindow::DesignerWindow()
{
    ui::SetMainWindow(this);
}

// Clears the main window whatever it is by then, so two of these windows should not overlap in
// time.
DesignerWindow::~DesignerWindow()
{
    ui::SetMainWindow(nullptr);
}

int DesignerWindow::ChooseObjects(QWidget*, TObjectBrowser& request)
{
    choiceKinds.push_back(request.m_nObjectType);
    requests.push_back("choose");
    // The prepared objects are handed over for OK only. With another answer the request keeps the
    // array it came with.
    if (chooserAnswer == 1)
        request.m_arrObjects = chosen;
    return chooserAnswer;
}

bool DesignerWindow::ObjectExists(const TObject&)
{
    requests.push_back("exists");
    return false;
}

bool DesignerWindow::OpenObject(const TObject& object)
{
    requests.push_back("open " + object.m_name);
    return true;
}

bool DesignerWindow::OpenTemplate(const TObject& object)
{
    requests.push_back("open template " + object.m_name);
    return true;
}

void DesignerWindow::CompileZProcedures(const std::vector<TObjectSubst>&)
{
    requests.push_back("compile");
}

int DesignerWindow::ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params)
{
    requests.push_back("show " + std::to_string(flags) + " " + params.m_strObjectName);
    // The module code is kept apart, so the request text stays at flags and name, such as "show 1
    // Orders".
    shownModules.push_back(params.m_strModuleCode);
    return showAnswer;
}

void DesignerWindow::RefreshNavigators(bool, bool)
{
    requests.push_back("refresh");
}

void DesignerWindow::RefreshTemplates(bool, bool)
{
    requests.push_back("refresh templates");
}

void DesignerWindow::OpenSubstituteObject(const TESObject& object)
{
    requests.push_back("open substitute " + object.m_name);
}

void DesignerWindow::RefreshSubstitutionManager()
{
    requests.push_back("refresh substitutes");
}

void DesignerWindow::ShowObjectBackup(const TObjectBkp& copy)
{
    requests.push_back("backup " + std::to_string(copy.m_type) + " " + copy.m_name + " "
                       + std::to_string(copy.m_value));
}

void DesignerWindow::ShowSubstituteBackup(const TESObjectBkp& copy)
{
    requests.push_back("substitute backup " + std::to_string(copy.m_type) + " " + copy.m_name
                       + " " + std::to_string(copy.m_value) + " " + std::to_string(copy.m_groupId)
                       + " " + std::to_string(copy.m_backup));
}

void DesignerWindow::ShowExtSegmentBackup(const TESObjectBkp& copy)
{
    requests.push_back("segment backup " + std::to_string(copy.m_type) + " " + copy.m_name + " "
                       + std::to_string(copy.m_first) + " " + std::to_string(copy.m_second) + " "
                       + std::to_string(copy.m_value) + " " + std::to_string(copy.m_backup));
}

void DesignerWindow::ShowObjectGraphs(const TObjectArray&)
{
    requests.push_back("graphs");
}

void DesignerWindow::OpenHelpManager(const std::vector<TESObject>& objects)
{
    std::string names;
    for (const TESObject& object : objects)
        names += " " + object.m_name;
    // Each name brings its own leading space: two objects A and B give "help A B", none gives
    // "help".
    requests.push_back("help" + names);
}

void DesignerWindow::GetApplicationSelection(std::string& text, bool& pseudoEntry)
{
    text = "Все объекты";
    pseudoEntry = true;
}

void Repository::SetUp()
{
    ui::SetUiLanguage(ui::Language::Russian);
    samples::Repository::SetUp();
    // If the manager fails to start, the assertion leaves here: nothing is lent and no hook is
    // set.
    ASSERT_EQ(manager.Init(&db, 0, 0, 0, 0), 1);
    Lend(&db, &manager);
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request) -> std::optional<int> {
        shown.push_back(request.text);
        // Questions are answered with their first button (Yes), the others with OK.
        if (shownAnswer)
            return shownAnswer;
        return request.buttons.empty() ? 1 : request.buttons.front();
    });
}

void Repository::TearDown()
{
    // The hook goes first, as it captures this fixture and must not outlive it.
    ui::SetMessageBoxHook({});
    samples::Repository::TearDown();
}

}
