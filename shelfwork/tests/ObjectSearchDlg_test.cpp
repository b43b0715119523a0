// The search dialog on the fixture: validation of both pages, the histories, the section
// combo after the kinds, the role combo's enabling, the object choice, and a search that
// runs on the worker while the dialog stays open.
#include "FakeDesigner.h"

#include <shelfwork/CObjectSearch.h>
#include <shelfwork/CObjectSearchDlg.h>
#include <shelfwork/LibraryFrame.h>

#include <stockroom/BRProcForm.h>

#include <ui/CAnimateCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Collects what a search reports in a plain vector. The fixture passes its address to engine.Init,
// so the tests can read the hits back directly.
class Results : public shelfwork::IObjectSearchResults
{
public:
    void AddSearchHit(const OS_RETURN_DATA& hit) override { hits.push_back(hit); }
    void ClearSearchHits() override { hits.clear(); }
    std::vector<OS_RETURN_DATA> SearchHits() const override { return hits; }
    std::vector<OS_RETURN_DATA> hits;
};

// A null combo gives an empty list, because the loop condition tests the pointer first. A wrong
// control id then shows up as a failed comparison instead of a crash.
std::vector<std::string> Items(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items.push_back(ui::FromQString(combo->itemText(i)));
    return items;
}

// The ASSERT needs a void function and leaves only this helper: when the folder can't be made, no
// picture is written and the calling test goes on.
void SavePicture(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)
                                   + QStringLiteral(".png")));
}

class SearchDialog : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        Run("INSERT INTO dbo.xusers (id_user, username) VALUES (7, 'Кладовщик');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('SALES', 'Продажи')");
        // In a LIKE pattern an underscore matches any single character, so an unescaped a_b would
        // also find axb. Both scripts hold the same text, which leaves the name as the only thing
        // that tells the two objects apart.
        for (const char* name : {"a_b", "axb"}) {
            BRProcForm procedure;
            procedure.m_objectType = BRTypeProc;
            procedure.m_objectName = name;
            procedure.m_scriptText = "call Needle";
            ASSERT_EQ(manager.SaveResource(procedure), RM_OK);
        }
        // Runs after the saves, since the rows must exist. With no WHERE clause every object gets
        // the same two names, so the creator and editor combos list one entry each.
        Run("UPDATE dbo.xobjects SET creator = 'Ann', editor = 'Bob'");
        engine.Init(&results);
    }
    // Kept out of SetUp so that a test can prepare the profile before the dialog reads it. A
    // failed ASSERT returns from here only and leaves page1 and page2 null.
    void Open()
    {
        dialog = std::make_unique<CObjectSearchDlg>(engine, &window);
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        ASSERT_TRUE(dialog->Create(&window));
        page1 = dialog->Page1();
        page2 = dialog->Page2();
    }
    QCheckBox* Box(CDialog* page, int id) { return qobject_cast<QCheckBox*>(page->GetDlgItem(id)); }
    QComboBox* Combo(CDialog* page, int id)
    {
        return qobject_cast<QComboBox*>(page->GetDlgItem(id));
    }
    // setChecked emits no clicked signal, so the section combo is refilled by an explicit call
    // after all seven boxes have their new state.
    void SetKinds(bool checked)
    {
        for (const int id : {1024, 1025, 1033, 1031, 1034, 1035, 1077})
            Box(page1, id)->setChecked(checked);
        page1->FillSections();
    }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(dialog->GetDlgItem(id)); }

    // Members are destroyed in reverse order: the dialog goes before the engine and window it
    // refers to, and the engine before the results it was given. Keep this order when adding
    // members.
    fake::DesignerWindow window;
    Results results;
    CObjectSearch engine;
    std::unique_ptr<CObjectSearchDlg> dialog;
    // Set by Open and not deleted here; null until then.
    shelfwork::CPage1* page1 = nullptr;
    shelfwork::CPage2* page2 = nullptr;
};

TEST_F(SearchDialog, IdleStateAndValidationOfBothPages)
{
    Open();
    EXPECT_EQ(ui::FromQString(dialog->windowTitle()), "Поиск");
    EXPECT_EQ(dialog->Tabs()->count(), 2);
    EXPECT_TRUE(Button(1014)->isEnabled());
    EXPECT_FALSE(Button(1003)->isEnabled());
    EXPECT_EQ(ui::FromQString(Combo(page1, 1027)->currentData().toString()), "@ALL_AND_FREE");
    EXPECT_TRUE(Box(page1, 1019)->isChecked());
    EXPECT_FALSE(Box(page1, 1042)->isEnabled()) << "the text options wait for a text";
    Combo(page1, 1021)->setEditText(QStringLiteral("x"));
    EXPECT_TRUE(Box(page1, 1042)->isEnabled());
    auto* animation = dynamic_cast<CAnimateCtrl*>(dialog->GetDlgItem(1000));
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->movie(), nullptr) << "the clip opens";
    dialog->show();
    SavePicture(*dialog, "CObjectSearchDlg");
    dialog->SelectTab(1);
    SavePicture(*dialog, "CObjectSearchDlg-CPage2");

    // No kind: text 2002 and the first page; nothing starts.
    SetKinds(false);
    dialog->OnSearch();
    // The list of shown messages is not cleared between steps, so the next message is expected at
    // index 1 with a size of 2.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Не определен тип объекта.");
    EXPECT_EQ(dialog->Tabs()->currentIndex(), 0);
    EXPECT_FALSE(dialog->IsSearching());

    // No area, No: the second page; Yes: base objects searched.
    SetKinds(true);
    // This is the only area ticked on a fresh page, so clearing it leaves the request without one.
    Box(page2, 1029)->setChecked(false);
    shownAnswer = IDNO;
    dialog->OnSearch();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Не определена область поиска. Произвести поиск в базовых сегментах кода?");
    EXPECT_EQ(dialog->Tabs()->currentIndex(), 1);
    EXPECT_FALSE(dialog->IsSearching());
    shownAnswer = IDYES;
    // The box is still off after the No, so the same question comes up again. Yes ticks the box
    // and goes straight on to the search.
    dialog->OnSearch();
    EXPECT_TRUE(Box(page2, 1029)->isChecked());
    EXPECT_TRUE(dialog->IsSearching());
    // Lets the worker finish before the fixture takes the dialog and the engine apart.
    engine.WaitForSearch();
}

TEST_F(SearchDialog, HistoriesOfTwentyJoinedByToken)
{
    // An entry counts only once its closing mark is read: "old" and "older" have one, "rest" does
    // not.
    fake::Profile()["SearchDialog/SearchField"] = "old#tokenolder#tokenrest";
    Open();
    QComboBox* text = Combo(page1, 1021);
    EXPECT_EQ(Items(text), (std::vector<std::string>{"old", "older"}))
        << "what follows the last mark is no entry";
    // Each accepted text goes to the top. Twenty new ones on top of the two loaded make 22, and
    // the limit of 20 pushes out "old" and "older".
    for (int i = 1; i <= 20; ++i) {
        text->setEditText(ui::ToQString("t" + std::to_string(i)));
        ASSERT_TRUE(page1->Validate());
    }
    // The list is full here, running from t20 down to t1. Using t5 again gives t5, t20, t19 and so
    // on, with t1 still last.
    text->setEditText(QStringLiteral("t5"));
    ASSERT_TRUE(page1->Validate());
    std::vector<std::string> items = Items(text);
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items[0], "t5") << "moved to the top, not added twice";
    EXPECT_EQ(items[1], "t20");
    EXPECT_EQ(items[19], "t1") << "the two old entries were dropped";
    // Closing the dialog is what writes the histories to the profile.
    dialog->reject();
    const std::string stored = fake::Profile()["SearchDialog/SearchField"];
    // rfind with position 0 tests only the start of the string, so this is a prefix check.
    EXPECT_EQ(stored.rfind("t5#tokent20#tokent19#token", 0), 0u) << stored;
    // The last entry carries its mark too; without it the next load would drop t1.
    EXPECT_EQ(stored.substr(stored.size() - 8), "t1#token");
    EXPECT_EQ(fake::Profile()["SearchDialog/ObjectField"], "");
}

TEST_F(SearchDialog, TheSectionComboFollowsTheKinds)
{
    Open();
    auto* sections = Combo(page1, 1038);
    std::vector<std::string> all = Items(sections);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "Все Разделы");
    EXPECT_EQ(std::count(all.begin(), all.end(), "Динамический ресурс"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "BEFORE_INS"), 0) << "no kind maps it";
    // The 25 are the "all" entry plus the 24 sections.
    EXPECT_EQ(all.size(), 25u) << "the 24 sections some kind maps, section 27 aside";

    // Picks a section that the next step removes, to see what becomes of the choice when its kind
    // returns.
    sections->setCurrentIndex(sections->findText(QStringLiteral("Свойства")));
    SetKinds(false);
    EXPECT_EQ(Items(sections), std::vector<std::string>{"Все Разделы"});
    Box(page1, 1034)->setChecked(true);
    page1->FillSections();
    EXPECT_EQ(Items(sections),
              (std::vector<std::string>{"Все Разделы", "SCRIPT", "Директива Копирования",
                                        "Свойства", "Вызываемые объекты"}));
    EXPECT_EQ(ui::FromQString(sections->currentText()), "Все Разделы")
        << "gone once, not chosen again";
    sections->setCurrentIndex(sections->findText(QStringLiteral("SCRIPT")));
    Box(page1, 1077)->setChecked(true);
    page1->FillSections();
    EXPECT_EQ(ui::FromQString(sections->currentText()), "SCRIPT") << "still offered";
    OS_INPUT_DATA request;
    // The request carries the section as a number, 2 for SCRIPT, and one flag for each of the two
    // kinds ticked above.
    page1->FillRequest(request);
    EXPECT_EQ(request.m_nSection, 2);
    EXPECT_EQ(request.m_nFlags, OS_PROCEDURES | OS_ZPROCEDURES | OS_DESCRIPTIONS);

    // A double click in the kind group: all on, then (all object kinds on) all off.
    page1->ToggleKinds();
    // Only 1034 and 1077 were on before the first toggle, so these two boxes show a real change
    // both times.
    EXPECT_TRUE(Box(page1, 1024)->isChecked());
    EXPECT_TRUE(Box(page1, 1035)->isChecked());
    page1->ToggleKinds();
    EXPECT_FALSE(Box(page1, 1024)->isChecked());
    EXPECT_FALSE(Box(page1, 1035)->isChecked());
}

TEST_F(SearchDialog, TheRoleComboAndTheDatesFollowTheirBoxes)
{
    Open();
    dialog->show();
    dialog->SelectTab(1);
    QComboBox* role = Combo(page2, 1013);
    EXPECT_FALSE(role->isEnabled());
    // The users are not loaded until the box is first ticked.
    EXPECT_EQ(role->count(), 0);
    EXPECT_EQ(Items(Combo(page2, 1011)), std::vector<std::string>{"Ann"});
    EXPECT_EQ(Items(Combo(page2, 1012)), std::vector<std::string>{"Bob"});
    // click() emits clicked as a user's press would, so the page's own handler does the enabling
    // here.
    Box(page2, 1028)->click();
    EXPECT_TRUE(role->isEnabled());
    EXPECT_EQ(Items(role), (std::vector<std::string>{"Для всех", "Кладовщик"}));
    Box(page2, 1028)->click();
    EXPECT_FALSE(role->isEnabled());
    EXPECT_FALSE(page2->GetDlgItem(3089)->isEnabled());
    Box(page2, 3095)->click();
    EXPECT_TRUE(page2->GetDlgItem(3089)->isEnabled());

    // Patterns are taken literally and found anywhere.
    Combo(page2, 1011)->setEditText(QStringLiteral("a_n"));
    OS_INPUT_DATA request;
    page2->FillRequest(request);
    // The underscore is escaped and the text wrapped in percent signs, so a_n becomes %a\_n%. The
    // untouched editor field stays empty and does not turn into a bare %%.
    EXPECT_EQ(request.m_strCreator, "%a\\_n%");
    EXPECT_EQ(request.m_strEditor, "");
    // The role box was ticked and cleared again, so it leaves no flag; the date flag comes from
    // box 3095.
    EXPECT_EQ(request.m_nFlags, OS_AREA_BASE | OS_CREATED_FROM);
    EXPECT_EQ(request.m_CreateDateFrom.GetStatus(), COleDateTime::valid);
}

TEST_F(SearchDialog, TheObjectChoiceFillsTheNameAndChecksItsKind)
{
    Open();
    // With all kinds off, the tick on 1077 below can only come from the chosen object's type.
    SetKinds(false);
    // Scripts the fake window's chooser: it accepts and returns one object, whose full name
    // replaces the typed "Z".
    window.chooserAnswer = 1;
    window.chosen = {TObject(BRTypeZScript, "Z1")};
    Combo(page1, 1022)->setEditText(QStringLiteral("Z"));
    qobject_cast<QPushButton*>(page1->GetDlgItem(1045))->click();
    EXPECT_EQ(ui::FromQString(Combo(page1, 1022)->currentText()), "Z1");
    EXPECT_TRUE(Box(page1, 1077)->isChecked());
    EXPECT_FALSE(Box(page1, 1024)->isChecked());
}

TEST_F(SearchDialog, ASearchRunsOnTheWorkerAndTheDialogStaysOpenMeanwhile)
{
    Open();
    dialog->show();
    Combo(page1, 1022)->setEditText(QStringLiteral("a_b"));
    // The stored script says "Needle", so the single hit expected below also shows that case is
    // ignored.
    Combo(page1, 1021)->setEditText(QStringLiteral("needle"));
    Box(page1, 1042)->setChecked(true);
    Button(1014)->click();
    // The worker waits for this thread to take its first request.
    ASSERT_TRUE(dialog->IsSearching());
    EXPECT_FALSE(Button(1014)->isEnabled());
    EXPECT_TRUE(Button(1003)->isEnabled());
    EXPECT_TRUE(Button(1003)->isDefault());
    // 2 is IDCANCEL.
    EXPECT_FALSE(dialog->GetDlgItem(2)->isEnabled());
    EXPECT_FALSE(dialog->Tabs()->isEnabled());
    SavePicture(*dialog, "CObjectSearchDlg-searching");
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible()) << "no closing while a search runs";
    // The worker needs this thread to answer its requests, so the wait has to serve them; a plain
    // blocking join would hang. The controls are already restored when it returns.
    engine.WaitForSearch();
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_TRUE(Button(1014)->isEnabled());
    EXPECT_FALSE(Button(1003)->isEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(2)->isEnabled());
    ASSERT_EQ(results.hits.size(), 1u) << "the name taken literally: a_b, not axb";
    EXPECT_EQ(results.hits[0].m_strObjectName, "a_b");
    // The hit carries the options it was found with, here the one from box 1042.
    EXPECT_TRUE(results.hits[0].m_nFlags & OS_WHOLE_WORD);
    EXPECT_TRUE(shown.empty());

    // "Стоп" after the end only brings the dialog back; a search stopped at once keeps
    // what it found.
    dialog->OnStop();
    EXPECT_TRUE(Button(1014)->isEnabled());
    Button(1014)->click();
    ASSERT_TRUE(dialog->IsSearching());
    Button(1003)->click();
    engine.WaitForSearch();
    // The stop races with the worker, so zero or one hit is right. Two would mean that the first
    // search's hit was not cleared.
    EXPECT_LE(results.hits.size(), 1u);
    EXPECT_TRUE(Button(1014)->isEnabled());
}

}
