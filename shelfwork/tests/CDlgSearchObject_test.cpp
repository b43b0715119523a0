// The find dialog of the object tree: the request its parent gets, the shared history, and
// the message when nothing is found.
#include <shelfwork/CDlgSearchObject.h>

#include <quorcore/CEditUnicodeBase.h>
#include <quorcore/CSearchHistory.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// The object tree as the dialog sees it: it records the requests and finds what it is told.
class Tree : public QWidget, public shelfwork::IObjectFinder
{
public:
    // Writes each request as one string, such as "1 Orders whole" for type 1, name Orders and
    // whole word on. Any name but Orders gives 0, which is how a test brings up the not-found
    // message.
    int FindNextObject(const TObject& object, bool wholeWord) override
    {
        requests.push_back(std::to_string(object.m_type) + " " + object.m_name
                           + (wholeWord ? " whole" : ""));
        return object.m_name == "Orders" ? 1 : 0;
    }
    std::vector<std::string> requests;
};

// Keeps the order of the linked list, so the expected values also check that the newest text comes
// first. The cast is unchecked and relies on every item being a THistoryItem.
std::vector<std::string> Entries(const CSearchHistory& history)
{
    std::vector<std::string> texts;
    for (const TListItem* item = history.First(); item; item = item->Next())
        texts.push_back(static_cast<const THistoryItem*>(item)->m_strText);
    return texts;
}

// Gives an empty vector when control 1063 is missing or of another class, because the loop
// condition tests the pointer first.
std::vector<std::string> ComboItems(const CDlgSearchObject& dialog)
{
    std::vector<std::string> items;
    auto* box = dynamic_cast<CComboBoxUnicodeBase*>(dialog.GetDlgItem(1063));
    for (int i = 0; box && i < box->count(); ++i)
        items.push_back(ui::FromQString(box->itemText(i)));
    return items;
}

// Changes just the edit text and adds no item to the list, so a text that later turns up in the
// list must have come through the history.
void Type(CDlgSearchObject& dialog, const char* text)
{
    if (auto* box = dynamic_cast<CComboBoxUnicodeBase*>(dialog.GetDlgItem(1063)))
        box->setEditText(ui::ToQString(text));
}

TEST(CDlgSearchObject, RequestsHistoryAndNotFound)
{
    Tree tree;
    CSearchHistory history(3);
    history.AddToHistory("Clients");
    // The starting text "Ord" is shown in the box but isn't a search yet: the list still holds
    // only "Clients" when the dialog opens.
    CDlgSearchObject dialog(&tree, false, "Ord", &history);
    testsupport::ModalDriver driver;
    // Registered before DoModal, which blocks until the dialog closes; the steps inside run while
    // it is open.
    driver.HandleDialog<CDlgSearchObject>([&](CDlgSearchObject& live) {
        EXPECT_EQ(ComboItems(live), std::vector<std::string>{"Clients"});
        auto* box = dynamic_cast<CComboBoxUnicodeBase*>(live.GetDlgItem(1063));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QStringLiteral("Ord"));
        Type(live, "Orders");
        live.SendCommand(3044);
        EXPECT_TRUE(live.isVisible()) << "stays open for the next search";
        // Whole word travels with the request; the same text twice is one entry.
        qobject_cast<QCheckBox*>(live.GetDlgItem(1060))->click();
        // The second search for the same text reaches the finder again, now with whole word, but
        // adds nothing to the history.
        live.SendCommand(3044);
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(live.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CDlgSearchObject.png")));
        Type(live, "Nothing");
        live.SendCommand(3044);
        // The list reads the history again as it opens.
        box->showPopup();
        box->hidePopup();
        // Three searches on top of one seeded entry give three entries, not four, since Orders was
        // searched twice. The newest comes first.
        EXPECT_EQ(ComboItems(live), (std::vector<std::string>{"Nothing", "Orders", "Clients"}));
        EXPECT_EQ(box->currentText(), QStringLiteral("Nothing")) << "the typed text stays";
        live.SendCommand(2);
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Объект не найден");
        EXPECT_EQ(box.caption, "Поиск");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(tree.requests, (std::vector<std::string>{"1 Orders", "1 Orders whole",
                                                       "1 Nothing whole"}));
    EXPECT_EQ(Entries(history), (std::vector<std::string>{"Nothing", "Orders", "Clients"}));
    // The last searched text is kept in the member although the dialog was left with cancel.
    EXPECT_EQ(dialog.m_strFindText, "Nothing");
}

TEST(CDlgSearchObject, WithoutHistoryOrFinderNothingIsRememberedOrFound)
{
    // A plain widget doesn't implement IObjectFinder, so the dialog has no one to ask. The null
    // history and null starting text must be accepted as well.
    QWidget plain;
    CDlgSearchObject dialog(&plain, false, nullptr, nullptr);
    dialog.m_nObjectType = -1;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgSearchObject>([&](CDlgSearchObject& live) {
        Type(live, "Orders");
        live.SendCommand(3044);
        EXPECT_TRUE(ComboItems(live).empty());
        live.SendCommand(2);
    });
    // With no finder the search counts as not found, so a message box is expected here too.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_strFindText, "Orders");
}

}
