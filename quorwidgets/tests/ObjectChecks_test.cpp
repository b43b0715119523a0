// The object checks and field choosers through a test designer window and frame, and
// without them.
#include <quorwidgets/IDesignerWindow.h>
#include <quorwidgets/ObjectChecks.h>

#include <shelfwork/TObjectBrowser.h>

#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Knows the objects it is given and chooses the name it is told to.
class TestDesigner : public QWidget, public quorwidgets::IDesignerWindow
{
public:
    // The request is copied before it is changed, so lastRequest shows what the caller asked for
    // and not the answer. An empty choice plays a cancelled dialog with 2; otherwise the list is
    // replaced by one object of the requested type and 1 is returned.
    int ChooseObjects(QWidget* owner, TObjectBrowser& request) override
    {
        lastOwner = owner;
        lastRequest = request;
        if (choice.empty())
            return 2;
        request.m_arrObjects.clear();
        request.m_arrObjects.push_back(TObject(request.m_nObjectType, choice));
        return 1;
    }
    bool ObjectExists(const TObject& object) override
    {
        // The search relies on the equality of TObject, which takes in the type and compares names
        // without case, as the test below shows.
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }
    int AskRuntime(int, const std::string&, std::string&, std::vector<std::string>*) override
    {
        return 0;
    }
    int DescribeDatabaseObject(const std::string&, std::vector<std::string>*, std::string*,
                               bool) override
    {
        return 0;
    }
    void EditObject(const TObject&) override {}

    std::vector<TObject> objects;
    std::string choice;
    QWidget* lastOwner = nullptr;
    TObjectBrowser lastRequest;
};

// Being both a child window and an IDesignerFrame lets a combo inside it find the field names
// through the windows around it.
class TestFrame : public CMDIChildWnd, public quorwidgets::IDesignerFrame
{
public:
    void GetQueryFieldNames(std::vector<std::string>& out) override { out = names; }
    std::vector<std::string> names;
};

std::vector<std::string> Entries(const QComboBox& box)
{
    std::vector<std::string> entries;
    for (int index = 0; index < box.count(); ++index)
        entries.push_back(ui::FromQString(box.itemText(index)));
    return entries;
}

TEST(ObjectChecks, AskTheDesignerWindowAndAnswerFalseWithoutOne)
{
    // A marker text: a call that fails or is cancelled must leave the caller's string alone.
    std::string chosen = "untouched";
    ui::SetMainWindow(nullptr);
    EXPECT_FALSE(CheckObject(nullptr, BRTypeDialog, "ORDERS"));
    EXPECT_FALSE(ShowObjectsList(nullptr, BRTypeDialog, "ORDERS", chosen));
    EXPECT_EQ(chosen, "untouched");

    TestDesigner designer;
    ui::SetMainWindow(&designer);
    designer.objects = {TObject(BRTypeDialog, "Orders"), TObject(BRTypeModule, "SALES")};
    EXPECT_TRUE(CheckObject(nullptr, BRTypeDialog, "ORDERS")) << "names compare without case";
    EXPECT_FALSE(CheckObject(nullptr, BRTypeBrowser, "ORDERS"));
    EXPECT_FALSE(CheckObject(nullptr, BRTypeDialog, nullptr)) << "an absent name is empty";
    // With an object of empty name present, the same null name is now found, which shows that null
    // is searched for as "" and not refused outright.
    designer.objects.push_back(TObject(BRTypeDialog, ""));
    EXPECT_TRUE(CheckObject(nullptr, BRTypeDialog, nullptr));

    QWidget owner;
    EXPECT_FALSE(ShowObjectsList(&owner, BRTypeDialog, "ORDERS", chosen)) << "cancelled";
    EXPECT_EQ(chosen, "untouched");
    EXPECT_EQ(designer.lastOwner, &owner);
    EXPECT_EQ(designer.lastRequest.m_nObjectType, BRTypeDialog);
    EXPECT_FALSE(designer.lastRequest.m_bTypeChoiceEnabled);
    EXPECT_TRUE(designer.lastRequest.m_bSingleSelection);
    ASSERT_EQ(designer.lastRequest.m_arrObjects.size(), 1u);
    EXPECT_EQ(designer.lastRequest.m_arrObjects[0].m_name, "ORDERS");
    designer.choice = "Customers";
    EXPECT_TRUE(ShowObjectsList(&owner, BRTypeModule, nullptr, chosen));
    EXPECT_EQ(chosen, "Customers");
    // The null name was passed on as one object with an empty name; the copy was taken before the
    // answer "Customers" replaced it.
    EXPECT_EQ(designer.lastRequest.m_arrObjects[0].m_name, "");
    // The designer is a local, so the main window pointer is cleared before it goes out of scope.
    ui::SetMainWindow(nullptr);
}

TEST(ObjectChecks, FieldCombosFromTheFrameAndFixedFields)
{
    QComboBox outside;
    EXPECT_FALSE(FillCBoxFieldList(&outside, outside, "A")) << "no frame around it";
    EXPECT_EQ(outside.count(), 0);

    TestFrame frame;
    auto* box = new QComboBox;
    // Puts the combo inside the frame; the call that failed for the combo without a frame can now
    // reach one.
    frame.setWidget(box);
    EXPECT_FALSE(FillCBoxFieldList(box, *box, "A")) << "no names";
    frame.names = {"A", "B", "a", "UNIT PRICE"};
    box->addItem(QStringLiteral("kept"));
    EXPECT_TRUE(FillCBoxFieldList(box, *box, "a"));
    EXPECT_EQ(Entries(*box),
              (std::vector<std::string>{"kept", "01 A", "02 B", "03 a", "04 UNIT PRICE"}))
        << "the combo is not emptied first";
    // The entry that was already there takes index 0, so the match on "A" is at 1 and not 0.
    EXPECT_EQ(box->currentIndex(), 1) << "the first name equal without case";
    EXPECT_EQ(quorwidgets::FieldNameOfEntry(ui::FromQString(box->itemText(4))), "UNIT PRICE");

    QComboBox fixed;
    // The field index counts from 0 and the entry from 1, so 4 becomes "05" and 120 becomes "121":
    // two digits are the least, not a limit. The second call leaves one entry, so this function
    // does empty the combo.
    FillCBoxResField(fixed, 4, "PRICE");
    EXPECT_EQ(Entries(fixed), std::vector<std::string>{"05 PRICE"});
    EXPECT_EQ(fixed.currentIndex(), 0);
    EXPECT_FALSE(fixed.isEnabled());
    FillCBoxResField(fixed, 120, "PRICE");
    EXPECT_EQ(Entries(fixed), std::vector<std::string>{"121 PRICE"});

    struct Case
    {
        const char* entry;
        const char* name;
    };
    // The name begins after the first blank, so numbers of two or three digits both work, blanks
    // inside a name survive, and an entry with nothing after its number gives an empty name.
    const Case cases[] = {{"01 A", "A"}, {"121 UNIT PRICE", "UNIT PRICE"}, {"07 ", ""},
                          {"003 Имя поля", "Имя поля"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(quorwidgets::FieldNameOfEntry(c.entry), c.name);
    }
}

}
