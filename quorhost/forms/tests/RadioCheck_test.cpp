// Radio and check groups: their lists as read from a text, a statement and a query, and the
// groups of a stored dialog over dbo.demo_flags on a repository clone: values loaded and
// saved, a null that writes nothing until a click, the buttons in columns, the linked
// statement run by a click and not by the load.
#include "DialogFixture.h"

#include <forms/sRadioCheck.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/RIDlgFieldForm.h>

#include <QAbstractButton>

TEST_F(DialogForm, AGroupsListIsReadFromATextAStatementOrTheRowsOfAQuery)
{
    const struct
    {
        const char* source;
        std::vector<std::string> items;
    } cases[] = {
        {"Один\r  Д~в~а \r\n\tТри", {"Один", "Д&ва", "Три"}},
        {"'a\rb'\rc", {"'a\rb'", "c"}},
        {"", {}},
        {"@Первый\nВторой", {"Первый", "Второй"}},
        {"+SELECT name FROM dbo.demo_client ORDER BY id", {"Петров", "Сидоров"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sRadioCheck::ReadItems(c.source), c.items) << c.source;
}

class GroupForm : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        if (HasFatalFailure())
            return;
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_flags");
        FrameApp::Outside("CREATE TABLE dbo.demo_flags (id int PRIMARY KEY, kind smallint, "
                          "mask int)");
        FrameApp::Outside("INSERT INTO dbo.demo_flags VALUES (1, 2, 5), (2, NULL, NULL)");
    }
    void TearDown() override
    {
        DialogForm::TearDown();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_flags");
    }
    // A radio group over the kind and a check group over the mask, each with its items.
    sDialog* OpenGroups(const char* condition, const char* radioItems, const char* checkItems,
                        std::int32_t radioOptions = 0, const char* tab = "",
                        int radioHeight = 60)
    {
        BRDialogForm form;
        form.m_objectType = BRTypeDialog;
        // Each form its own object: a stored object is read once.
        const std::string name = "DEMO_GROUPS" + std::to_string(++m_forms);
        form.m_objectName = name;
        form.m_developerId = demo::DeveloperId;
        form.m_title = "Признаки";
        form.m_windowTexts[1] = std::string(tab) + "SELECT id, kind, mask FROM dbo.demo_flags";
        form.m_windowRect = {0, 0, 520, 200};
        const auto group = [&](int field, std::int32_t options, int top, int height,
                               const char* label, const char* items) {
            auto item = std::make_unique<RIDInputLineForm>();
            item->m_flags = RIDlgFieldForm::KindInputLine;
            item->m_fieldNumber = field;
            item->m_inputOptions = options;
            item->m_labelRect = {12, top, 100, top + 20};
            item->m_rect = {104, top, 400, top + height};
            item->m_properties[1] = label;
            item->m_properties[2] = items;
            return item;
        };
        form.m_fields.push_back(group(1, RIDInputLineForm::InputRadioGroup | radioOptions, 10,
                                      radioHeight, "Вид", radioItems));
        form.m_fields.push_back(
            group(2, RIDInputLineForm::InputCheckGroup, 90, 80, "Признаки", checkItems));
        app.Save(form);
        return OpenStored(name, condition);
    }
    static sRadioCheck* Group(sDialog& dialog, int field)
    {
        return dynamic_cast<sRadioCheck*>(dialog.FindWindowA(static_cast<std::int16_t>(field)));
    }
    static std::vector<bool> Checked(const sRadioCheck& group)
    {
        std::vector<bool> checked;
        for (int i = 0; i < group.GetCountButton(); ++i)
            checked.push_back(group.ButtonAt(i)->isChecked());
        return checked;
    }
    static std::string Flags(const char* id)
    {
        return FrameApp::OutsideValue(std::string("SELECT coalesce(kind::text, '<null>') || '|' "
                                                  "|| coalesce(mask::text, '<null>') FROM "
                                                  "dbo.demo_flags WHERE id = ")
                                      + id);
    }
    int m_forms = 0;
};

TEST_F(GroupForm, ValuesLoadIntoTheButtonsAndAClickIsWrittenBySignedOrUnsignedWidth)
{
    sDialog* dialog = OpenGroups("id = 1", "Розница\rОпт\rСклад", "Новый\rСрочный\rОплачен");
    ASSERT_NE(dialog, nullptr);
    sRadioCheck* radio = Group(*dialog, 1);
    sRadioCheck* check = Group(*dialog, 2);
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(radio->GetCountButton(), 3);
    EXPECT_EQ(Checked(*radio), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Checked(*check), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(dialog->GetDocument()->IsModified());
    radio->ButtonAt(0)->click();
    check->ButtonAt(1)->click();
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    EXPECT_EQ(radio->GetValue(), 0u);
    EXPECT_EQ(check->GetValue(), 7u);
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sRadioCheck.png")));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Flags("1"), "0|7");

    // The last of 32 boxes is the sign bit of a signed 32-bit number, written unsigned; the
    // small field takes a signed 16-bit number.
    std::string boxes;
    for (int i = 0; i < 32; ++i)
        boxes += (i ? "\r" : "") + std::to_string(i);
    FrameApp::Outside("ALTER TABLE dbo.demo_flags ALTER COLUMN mask TYPE bigint");
    sDialog* wide = OpenGroups("id = 1", "Розница\rОпт\rСклад", boxes.c_str());
    ASSERT_NE(wide, nullptr);
    Group(*wide, 2)->ButtonAt(31)->click();
    Press(*wide, sDialog::IdUpdate);
    EXPECT_EQ(Flags("1"), "0|2147483655");
}

TEST_F(GroupForm, ANullChecksNothingAndWritesNothingUntilAClick)
{
    sDialog* dialog = OpenGroups("id = 2", "Розница\rОпт\rСклад", "Новый\rСрочный");
    ASSERT_NE(dialog, nullptr);
    sRadioCheck* radio = Group(*dialog, 1);
    sRadioCheck* check = Group(*dialog, 2);
    EXPECT_EQ(Checked(*radio), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Checked(*check), (std::vector<bool>{false, false}));
    EXPECT_TRUE(radio->IsEmpty());
    // A save and stay writes neither group.
    dialog->GetDocument()->SetModifiedFlag(true);
    dialog->OnDlgsave(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Flags("2"), "<null>|<null>");
    // A click on the first radio button is the value 0, written.
    radio->ButtonAt(0)->click();
    EXPECT_FALSE(radio->IsEmpty());
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Flags("2"), "0|<null>");
}

TEST_F(GroupForm, EightItemsInThreeLinesMakeThreeColumnsOfThreeThreeAndTwo)
{
    // A group three lines high: the line is the dialog font's.
    const int line = QFontMetrics(app.GetMainFrame()->font()).height() + 2;
    sDialog* dialog = OpenGroups("id = 1", "1\r2\r3\r4\r5\r6\r7\r8", "a", 0, "", 3 * line + 2);
    ASSERT_NE(dialog, nullptr);
    sRadioCheck* radio = Group(*dialog, 1);
    ASSERT_EQ(radio->GetCountButton(), 8);
    ASSERT_EQ(radio->ButtonAt(0)->height(), line);
    std::vector<int> lefts;
    for (int i = 0; i < 8; ++i)
        lefts.push_back(radio->ButtonAt(i)->x());
    EXPECT_EQ(lefts[0], lefts[2]);
    EXPECT_LT(lefts[2], lefts[3]);
    EXPECT_EQ(lefts[3], lefts[5]);
    EXPECT_LT(lefts[5], lefts[6]);
    EXPECT_EQ(lefts[6], lefts[7]);
    EXPECT_EQ(radio->ButtonAt(3)->y(), radio->ButtonAt(0)->y());
    // The hot letter of an item between two "~".
    sDialog* hot = OpenGroups("id = 1", "Р~о~зница\rОпт", "a");
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(Group(*hot, 1)->ButtonAt(0)->text(), QStringLiteral("Р&озница"));
    Discard(*hot);
    Discard(*dialog);
}

TEST_F(GroupForm, TheLinkedStatementRunsOnAClickAndNotOnTheLoad)
{
    FrameApp::Outside("DELETE FROM dbo.demo_log");
    sDialog* dialog = OpenGroups(
        "id = 1", "Розница\rОпт\rСклад", "a", sRadioCheck::OptLinkedStatement,
        "TAB {INSERT INTO dbo.demo_log (station, note) VALUES (1, 'tab')}; ");
    ASSERT_NE(dialog, nullptr);
    // The form's refresh runs its TAB text once for no field; the load adds nothing.
    const std::string loaded =
        FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log WHERE note = 'tab'");
    Group(*dialog, 1)->ButtonAt(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(std::stoi(FrameApp::OutsideValue(
                  "SELECT count(*) FROM dbo.demo_log WHERE note = 'tab'")),
              std::stoi(loaded) + 1);
    // The same button again is no change.
    Group(*dialog, 1)->ButtonAt(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(std::stoi(FrameApp::OutsideValue(
                  "SELECT count(*) FROM dbo.demo_log WHERE note = 'tab'")),
              std::stoi(loaded) + 1);
    Discard(*dialog);
}
