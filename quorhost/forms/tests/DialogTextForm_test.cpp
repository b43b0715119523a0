// A dialog form of a text description held in _DLGRESOURCE: every line builds its kind of
// item as the stored dialog's builders do (input lines, lookups, radio and check groups, a
// line of buttons of a stored menu, an embedded browser and dialog, a control of the class
// table), and the lines of no kind it knows are said once.
#include "DialogFixture.h"

#include <browsers/BrowserTemplate.h>
#include <controls/sButton.h>
#include <controls/sStatusLine.h>
#include <forms/sLookUp.h>
#include <forms/sRadioCheck.h>

#include <QLabel>

namespace {

constexpr char ButtonsMenu[] = "DEMO_TEXT_BUTTONS";
constexpr char NoteDialog[] = "DEMO_TEXT_NOTE";

}

TEST_F(DialogForm, ATextDescriptionMakesEveryKindOfItemAsTheStoredBuildersDo)
{
    browsers::BrowserTemplate browserWindows{app};
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.text_kind");
    FrameApp::Outside("CREATE TABLE dbo.text_kind (id int PRIMARY KEY, name varchar(20)); "
                      "INSERT INTO dbo.text_kind VALUES (1, 'Частный'), (2, 'Фирма')");
    FrameApp::Outside("INSERT INTO dbo.demo_log (station, note) VALUES (1, 'запись')");
    app.SaveMenu(ButtonsMenu, {Item(5, 0, "~Первая", "П1", "first"),
                               Item(5, 0, "Вторая", "П2", "second")});
    BRDialogForm note = ClientForm(NoteDialog, "Заметка", 60);
    note.m_fields.push_back(InputItem(1, 0, 4, "Фамилия"));
    app.Save(note);
    const std::string description =
        std::string("ver=4011; (0, 0, 640, 460, 0);")
        + "E, (5, 10, 60, 15), Фамилия, (70, 10, 150, 15), name, , фамилия клиента;"
          "E, (5, 30, 60, 15), Вид, (70, 30, 150, 15, 4), kind, "
          "(SELECT id, name FROM dbo.text_kind ORDER BY id), 0, 1, 0, вид клиента;"
          "R, (5, 55, 60, 15), Кнопкой, (70, 55, 240, 20), kind, (Частный\\13Фирма\\13Иной);"
          "C, (5, 80, 60, 15), Признаки, (70, 80, 240, 20), kind, (Красный\\13Зелёный);"
          "N, (440, 10, 160, 50), " + ButtonsMenu + ";"
          // Each embedded view opens in the document opened before it: the note's dialog
          // edits the form's row, the log lists its own rows.
          "D, (5, 270, 600, 60), " + NoteDialog + ";"
          "B, (5, 110, 600, 150), " + demo::LogBrowser + ";"
          "O, (330, 30, 100, 15), Элемент, (330, 50, 100, 40), No.Such.Control AS textOcx;"
          "Q, (1, 1, 1, 1), неведомое;"
          "7, {не триггер}";
    testsupport::ModalDriver driver;
    std::vector<std::string> said;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said.push_back(box.text); });
    sDialog* dialog = OpenText(description, "SELECT id, name, kind FROM dbo.demo_client WHERE id = 1",
                               CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(driver.AllHandled());
    // The two lines of no known kind, in one message.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Q, (1, 1, 1, 1), неведомое"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("7, {не триггер}"), std::string::npos) << said[0];

    // The name's line, the kind's lookup and its two groups: four links.
    ASSERT_EQ(dialog->Links().size(), 4u);
    ASSERT_EQ(dialog->LookUps().size(), 1u);
    sLookUp* kind = dialog->LookUps()[0];
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsItLookUp());
    EXPECT_EQ(kind->text(), QStringLiteral("Частный"));
    EXPECT_EQ(ui::FromQString(kind->toolTip()), "вид клиента");
    std::vector<sRadioCheck*> groups;
    for (const auto& link : dialog->Links())
        if (auto* group = link ? dynamic_cast<sRadioCheck*>(link->m_control.data()) : nullptr)
            groups.push_back(group);
    ASSERT_EQ(groups.size(), 2u);
    std::vector<int> buttons;
    for (sRadioCheck* group : groups)
        buttons.push_back(group->GetCountButton());
    EXPECT_EQ(buttons, (std::vector<int>{3, 2}));
    // The menu's buttons in their rectangle.
    sStatusLine* line = dialog->ButtonLine();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetButtonCount(), 2);
    EXPECT_EQ(ui::FromQString(line->GetButton(1)->text()), "Вторая");
    EXPECT_TRUE(line->GetButton(0)->isVisible());
    EXPECT_GE(line->GetButton(0)->x(), 440);
    // The browser and the dialog embedded in their places, each with its rows.
    ASSERT_EQ(dialog->EmbeddedViews().size(), 2u);
    EXPECT_EQ(dialog->EmbeddedViews()[1]->geometry().topLeft(), QPoint(5, 110));
    auto* embeddedNote = dynamic_cast<sDialog*>(dialog->EmbeddedViews()[0].data());
    ASSERT_NE(embeddedNote, nullptr);
    EXPECT_EQ(Line(*embeddedNote, 1)->text(), QStringLiteral("Петров"));
    // The control without a class shows its program id in its place.
    QLabel* placeholder = nullptr;
    for (QLabel* label : dialog->Client()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("No.Such.Control"))
            placeholder = label;
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->geometry(), QRect(330, 50, 100, 40));
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sDialog-text-items.png")));
    Discard(*dialog);
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.text_kind");
}

// A stored dialog's button line item: its menu's buttons in the item's rectangle, laid out
// in a column when three character rows high, each running its item.
TEST_F(DialogForm, AStoredButtonLineItemShowsItsMenusButtonsAndAClickRunsItsProcedure)
{
    app.SaveProcedure("DEMO_BUTTON_WRITES",
                      "INSERT INTO dbo.demo_log (station, note) VALUES (9, 'нажата')");
    app.SaveMenu(ButtonsMenu, {Item(5, 0, "~Записать", "DEMO_BUTTON_WRITES", "write"),
                               Item(5, 0, "Вторая", "DEMO_BUTTON_WRITES", "second")});
    BRDialogForm form = ClientForm("DEMO_BUTTON_LINE", "Кнопки", 200);
    form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
    auto line = std::make_unique<RIDImplantForm>();
    line->m_flags = RIDlgFieldForm::KindImplant;
    line->m_implantKind = RIDImplantForm::ImplantButtons;
    line->m_fieldName = ButtonsMenu;
    line->m_rect = {12, 60, 140, 150};
    form.m_fields.push_back(std::move(line));
    app.Save(form);
    sDialog* dialog = OpenStored("DEMO_BUTTON_LINE", "id = 1");
    ASSERT_NE(dialog, nullptr);
    sStatusLine* buttons = dialog->ButtonLine();
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->GetButtonCount(), 2);
    sButton* first = buttons->GetButton(0);
    sButton* second = buttons->GetButton(1);
    EXPECT_TRUE(first->isVisible());
    // The column's buttons one under the other, each of half its height.
    EXPECT_EQ(first->x(), second->x());
    EXPECT_EQ(second->y(), first->y() + first->height());
    EXPECT_EQ(first->height(), second->height());
    EXPECT_EQ(first->height(), 45);
    EXPECT_EQ(ui::FromQString(first->toolTip()), "&Записать");
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sDialog-button-line.png")));
    first->click();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log WHERE note = 'нажата'"),
              "1");
    Discard(*dialog);
}
