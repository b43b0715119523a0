// The find-objects dialog over the comparison page, on the demo's dialogs compared with its
// customer's card: objects found by type and a part of a name or a whole name, nothing of
// another type, the texts found kept across openings, one dialog for the whole program.
#include "ArchiveFixture.h"

#include "admin/COutCompareDlg.h"

#include <demo/DemoApplication.h>
#include <editor/CFindObjectsDlg.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/CompareObjects.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <sstream>

namespace {

std::string Text(const QString& text)
{
    return ui::FromQString(text);
}

class FindObjects : public archivetest::DesignerFixture
{
protected:
    void SetUp() override
    {
        archivetest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        ASSERT_NE(demo::MakeDemoApplication(database, message, demo::TestMovements),
                  demo::Outcome::Failed)
            << message;
        // The card compared with every dialog of the repository, in the order of their names.
        CQueryObjectCompare query;
        query.m_objectType = BRTypeDialog;
        query.m_first = TObjectFullData(BRTypeDialog, demo::CustomerDialog);
        std::istringstream names(studiotest::Query(
            "SELECT string_agg(objectname, ' ' ORDER BY objectname) FROM dbo.xobjects WHERE "
            "id_objecttype = 1"));
        for (std::string name; names >> name;)
            query.m_objects.emplace_back(BRTypeDialog, name);
        ASSERT_NE(CompareObjects(app.GetDatabase(), app.GetDatabase(), query), eCompareFailed);
        pane.Fill(query);
        pane.resize(900, 300);
        pane.show();
        pane.SetTarget(&pane.Right());
        pane.Right().topLevelItem(0)->setSelected(true);
    }
    void TearDown() override
    {
        if (CFindObjectsDlg* dialog = AfxGetFindObjectState().m_pFindDialog)
            delete dialog;
        AfxGetFindObjectState().m_history.clear();
        archivetest::DesignerFixture::TearDown();
    }
    CFindObjectsDlg& Open()
    {
        pane.OnFind();
        QApplication::processEvents();
        CFindObjectsDlg* dialog = AfxGetFindObjectState().m_pFindDialog;
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Typed into the text box as a user types, then "Найти далее" pressed.
    static void Find(CFindObjectsDlg& dialog, const char* text)
    {
        QLineEdit* line = dialog.TextCombo()->lineEdit();
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(text));
        auto* find = qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
        ASSERT_TRUE(find && find->isEnabled());
        QTest::mouseClick(find, Qt::LeftButton);
    }
    std::string Selected()
    {
        const QList<QTreeWidgetItem*> rows = pane.Right().selectedItems();
        return rows.isEmpty() ? std::string() : Text(rows.front()->text(0));
    }
    static std::vector<std::string> Listed(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(Text(box.itemText(i)));
        return items;
    }

    admin::COutCompareDlg pane;
};

TEST_F(FindObjects, FindsTheDemosDialogsByTypeAndNameAndKeepsTheTexts)
{
    ASSERT_EQ(Selected(), "DEMO_CLIENT");
    CFindObjectsDlg& dialog = Open();
    EXPECT_EQ(Text(dialog.windowTitle()), "Найти");
    // The types by default; the page's type chosen, the selected row's name to find.
    EXPECT_EQ(Listed(*dialog.TypeCombo()),
              (std::vector<std::string>{"Все объекты", stockroom::KindName(11),
                                        stockroom::KindName(1), stockroom::KindName(2),
                                        stockroom::KindName(3), stockroom::KindName(4),
                                        stockroom::KindName(5), stockroom::KindName(10)}));
    EXPECT_EQ(GetSelectedObjectType(*dialog.TypeCombo()), BRTypeDialog);
    EXPECT_FALSE(dialog.TypeCombo()->itemIcon(2).isNull());
    EXPECT_EQ(Text(dialog.TextCombo()->currentText()), "DEMO_CLIENT");
    auto* whole = qobject_cast<QCheckBox*>(dialog.GetDlgItem(CFindObjectsDlg::WholeWordId));
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->isChecked());

    // A part of a name, from the row after the selected one on.
    Find(dialog, "card");
    EXPECT_EQ(Selected(), "DEMO_GOODS_CARD");
    EXPECT_EQ(dialog.m_nResult, 1);
    Find(dialog, "card");
    EXPECT_EQ(Selected(), "DEMO_NEW_CUSTOMER_CARD");
    EXPECT_TRUE(boxes.empty());
    // A whole name: past the last row, asked once to start again from the top.
    whole->setChecked(true);
    answers = {IDOK};
    Find(dialog, "demo_customer");
    EXPECT_EQ(Selected(), "DEMO_CUSTOMER");
    EXPECT_TRUE(AfxGetFindObjectState().m_bWholeWord);
    ASSERT_EQ(boxes.size(), 1u);
    // Lists: the page holds none, nothing is selected anew.
    whole->setChecked(false);
    boxes.clear();
    dialog.TypeCombo()->setCurrentIndex(FindObjectTypeComboItem(BRTypeBrowser, *dialog.TypeCombo()));
    answers = {IDOK};
    Find(dialog, "card");
    EXPECT_EQ(Selected(), "DEMO_CUSTOMER");
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(AfxGetFindObjectState().m_request.m_type, BRTypeBrowser);
    EXPECT_EQ(Listed(*dialog.TextCombo()), (std::vector<std::string>{"card", "demo_customer"}));
    dialog.move(pane.mapToGlobal(QPoint(150, 70)));
    QApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/find-objects.png")));

    // While it is open the command brings the same dialog.
    pane.OnFind();
    EXPECT_EQ(AfxGetFindObjectState().m_pFindDialog.data(), &dialog);
    EXPECT_EQ(pane.FindDialog(), &dialog);

    // "Выход" closes it; opened again, the texts found are there, the latest first, and
    // the page's type is chosen again.
    const QPointer<CFindObjectsDlg> gone(&dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(AfxGetFindObjectState().m_pFindDialog.isNull());
    CFindObjectsDlg& again = Open();
    EXPECT_EQ(Listed(*again.TextCombo()), (std::vector<std::string>{"card", "demo_customer"}));
    EXPECT_EQ(GetSelectedObjectType(*again.TypeCombo()), BRTypeDialog);
    // All objects, the text taken from the list.
    again.TypeCombo()->setCurrentIndex(0);
    again.TextCombo()->setCurrentIndex(1);
    emit again.TextCombo()->activated(1);
    EXPECT_EQ(AfxGetFindObjectState().m_request.m_name, "demo_customer");
    pane.Right().clearSelection();
    QTest::mouseClick(qobject_cast<QPushButton*>(again.GetDlgItem(IDOK)), Qt::LeftButton);
    EXPECT_EQ(Selected(), "DEMO_CUSTOMER");
    EXPECT_EQ(Listed(*again.TextCombo()), (std::vector<std::string>{"demo_customer", "card"}));
}

TEST_F(FindObjects, TheHistoryHoldsSixteenDistinctTextsAndAnEmptyRequestWaitsForText)
{
    // With nothing selected and nothing found before, Find waits for a text.
    pane.Right().clearSelection();
    CFindObjectsDlg& dialog = Open();
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    QTest::keyClicks(dialog.TextCombo()->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.TextCombo()->lineEdit()->clear();
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());

    struct Step
    {
        const char* text;
        std::vector<std::string> head;
    };
    const Step steps[] = {
        {"t1", {"t1"}},
        {"t2", {"t2", "t1"}},
        // The same text again moves to the head; another case is another text.
        {"t1", {"t1", "t2"}},
        {"T1", {"T1", "t1", "t2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        answers = {IDCANCEL};
        Find(dialog, step.text);
        EXPECT_EQ(AfxGetFindObjectState().m_history, step.head);
    }
    for (int i = 3; i <= 17; ++i) {
        answers = {IDCANCEL};
        Find(dialog, ("t" + std::to_string(i)).c_str());
    }
    const std::vector<std::string>& history = AfxGetFindObjectState().m_history;
    ASSERT_EQ(history.size(), CFindObjectsDlg::HistoryLimit);
    EXPECT_EQ(history.front(), "t17");
    EXPECT_EQ(history.back(), "T1");
    EXPECT_EQ(dialog.TextCombo()->count(), 16);
    // A new dialog with an empty request starts from the latest text.
    dialog.SendCommand(IDCANCEL);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CFindObjectsDlg& again = Open();
    EXPECT_EQ(Text(again.TextCombo()->currentText()), "t17");
    EXPECT_TRUE(again.GetDlgItem(IDOK)->isEnabled());
}

}
