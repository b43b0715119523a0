// Controls of the class table: listed when they are programmable controls, made and
// released by the property object, and their pages shown in the property dialog.
#include <quorkit/CActiveXProperty.h>

#include <testing/ModalDriver.h>

#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using automation::Guid;

// Ids differ only in their first field, so tests can name a class by a small number. Id(1) written
// as text is {00000001-1234-5678-0102-030405060708}, the form the constructor from text is tested
// with.
Guid Id(std::uint32_t data1)
{
    return {data1, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// A control with a Caption, counted while alive.
class Label : public automation::DispatchObject
{
public:
    // Both accessors capture this, so the property works on the caption of this very object. The
    // constructor and destructor keep the count that the release test reads.
    Label() { ++alive; AddProperty("Caption", [this] { return automation::Variant(caption); },
                                   [this](const automation::Variant& value) {
                                       caption = value.ToText();
                                   }); }
    ~Label() override { --alive; }
    std::string caption = "Надпись";
    static int alive;
};
// Shared by all tests of the program and never reset: the exact counts below hold only if no Label
// outlives its test.
int Label::alive = 0;

// A page that edits the caption of the control it is made for.
automation::PropertyPage CaptionPage()
{
    // The page is a child of the widget passed in, which therefore deletes it.
    return {"Общие", [](QWidget& parent, const automation::DispatchPtr& object) -> QWidget* {
                auto* page = new QWidget(&parent);
                auto* form = new QFormLayout(page);
                auto* edit = new QLineEdit(page);
                edit->setObjectName(QStringLiteral("caption"));
                // The edit shows ASCII "Nadpis" only if the caption read through the object is
                // still the initial one, and "?" otherwise, so the dialog test can tell that the
                // page reached its control.
                edit->setText(QString::fromStdString(
                    automation::Get(*object, "Caption").ToText() == "Надпись"
                        ? std::string("Nadpis") : std::string("?")));
                // textEdited reports typing but not setText, so filling the field above does not
                // write "Nadpis" back into the control.
                QObject::connect(edit, &QLineEdit::textEdited, page,
                                 [object](const QString& text) {
                                     automation::Put(*object, "Caption", text.toStdString());
                                 });
                form->addRow(new QLabel(QStringLiteral("Заголовок:"), page), edit);
                return page;
            }};
}

class ActiveX : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The two flags are control and programmable. Ids 3 and 4 each lack one of them, which
        // leaves 1, 2 and 5 for the list.
        Register(Id(1), "Test.Label", "Надпись тестов", true, true, {CaptionPage()});
        Register(Id(2), "Test.NoPages", "Без страниц", true, true, {});
        Register(Id(3), "Test.Engine", "Не элемент", false, true, {});
        Register(Id(4), "Test.Hidden", "Не программируемый", true, false, {});
        // A page whose maker returns null, to provoke the error message of a page that cannot be
        // built.
        Register(Id(5), "Test.BadPage", "Плохая страница", true, true,
                 {{"Пусто", [](QWidget&, const automation::DispatchPtr&) -> QWidget* {
                       return nullptr;
                   }}});
    }
    void TearDown() override
    {
        // The bound must follow the ids registered in SetUp, or a class added there stays
        // registered after the test.
        for (std::uint32_t id = 1; id <= 5; ++id)
            automation::UnregisterClass(Id(id));
    }
    static void Register(const Guid& id, const char* programId, const char* name, bool control,
                         bool programmable, std::vector<automation::PropertyPage> pages)
    {
        // Every class makes a Label, whatever its name, so the alive count covers instances of all
        // five.
        automation::ClassInfo info{id, programId, name, control, programmable,
                                   [] { return std::make_shared<Label>(); }, std::move(pages),
                                   {}, {}};
        ASSERT_TRUE(automation::RegisterClass(std::move(info)));
    }
};

TEST_F(ActiveX, OnlyProgrammableControlsAreListed)
{
    // Starts with three empty entries: the expected size of 3 with Id(1) first shows that the list
    // is replaced, as appending would give 6.
    std::vector<CObjectOleProperty> list(3);
    ASSERT_TRUE(GetAllOleControlList(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].clsid, Id(1));
    EXPECT_EQ(list[0].name, "Надпись тестов");
    EXPECT_EQ(list[1].clsid, Id(2));
    EXPECT_EQ(list[2].clsid, Id(5));
}

TEST_F(ActiveX, AControlItMadeIsReleasedOneItWasGivenIsNot)
{
    {
        CActiveXProperty made(Id(1));
        ASSERT_TRUE(made.GetDispatch());
        EXPECT_EQ(Label::alive, 1);
        CActiveXProperty byText("{00000001-1234-5678-0102-030405060708}");
        EXPECT_TRUE(byText.GetDispatch());
        EXPECT_EQ(Label::alive, 2);
        // The new instance raises the count to 3 and the release of the old one brings it back to
        // 2.
        EXPECT_TRUE(byText.CreateInstance(Id(2)));   // the first is released
        EXPECT_EQ(Label::alive, 2);
    }
    EXPECT_EQ(Label::alive, 0);
    auto own = std::make_shared<Label>();
    {
        // Only the raw pointer is handed over; own keeps the object, so the count must still be 1
        // once given is gone.
        CActiveXProperty given(own.get());
        EXPECT_EQ(given.GetDispatch(), own.get());
    }
    EXPECT_EQ(Label::alive, 1);
    CActiveXProperty unknown(Id(99));
    EXPECT_FALSE(unknown.GetDispatch());
    EXPECT_FALSE(unknown.CreateInstance(Id(99)));
    CActiveXProperty badText("not a class id");
    EXPECT_FALSE(badText.GetDispatch());
}

TEST_F(ActiveX, ThePagesShowInThePropertyDialog)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    CActiveXProperty property(Id(1));
    // Not owned here: the pointer is good only while property holds the control, which lasts past
    // the final check.
    auto* label = dynamic_cast<Label*>(property.GetDispatch());
    ASSERT_TRUE(label);
    testsupport::ModalDriver driver;
    driver.HandleDialog<QDialog>([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Свойства обьекта"));
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Общие"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("caption"));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QStringLiteral("Nadpis"));
        edit->setFocus();
        // With the old text selected, typing replaces it; otherwise the caption would not end up
        // as just "Title".
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Title"));
        dialog.adjustSize();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(
            dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CActiveXProperty.png")));
        dialog.findChild<QPushButton*>()->click();
    });
    EXPECT_TRUE(property.ShowProperty(&parent));
    EXPECT_EQ(label->caption, "Title");
}

TEST_F(ActiveX, AControlWithoutPagesOrWithABrokenPageIsTold)
{
    testsupport::ModalDriver driver;
    // Answers are queued in the order of the calls below: no control, a control without pages, a
    // page maker that returns null. The first two cases share one text.
    for (const char* text : {"Объект не имеет свойств.", "Объект не имеет свойств.",
                             "Ошибка GetPages ()"})
        driver.AnswerMessageBox(IDOK, [text](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, text);
        });
    CActiveXProperty none;
    EXPECT_FALSE(none.ShowProperty(nullptr));
    CActiveXProperty noPages(Id(2));
    EXPECT_FALSE(noPages.ShowProperty(nullptr));
    CActiveXProperty badPage(Id(5));
    EXPECT_FALSE(badPage.ShowProperty(nullptr));
}

}
