// The list's filter and search dialogs on the fixture's database: conditions of every
// type (a date "equal" takes the row at midnight), the extended mode with its editor, the
// search one by one, all at once and from the top again; and the (id, name) combo base.
#include "ItemList.h"

#include <quorcore/CComboBase.h>
#include <quorcore/CComboColumns.h>
#include <quorcore/CDlgFilter.h>
#include <quorcore/CDlgSearch.h>
#include <quorcore/CEditUnicodeBase.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CGlobalOptions.h>
#include <quorcore/CSearchHistory.h>

#include <odbc/CDatabase.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/Typing.h>
#include <ui/CDateTimeCtrl.h>
#include <ui/CSpinButtonCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ModalDriver;

using itemlist::Execute;

void Save(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

template <class T>
T& Item(CDialog& dialog, int id)
{
    T* control = dynamic_cast<T*>(dialog.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

void Click(CDialog& dialog, int id)
{
    Item<QAbstractButton>(dialog, id).click();
}

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        itemlist::CreateItemTable();
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        m_list = std::make_unique<CItemList>(&m_db, &m_handler, &m_options, nullptr, &m_history);
        m_list->resize(420, 200);
        m_list->Init();
        m_list->ResetData(false, 0);
    }

    std::vector<std::string> Codes() const { return itemlist::ColumnTexts(*m_list, 0); }
    std::vector<int> Selected() const { return itemlist::SelectedRows(*m_list); }

    // Runs the filter dialog with the steps and presses OK (when `ok`).
    bool Filter(const std::function<void(CDlgFilter&)>& steps)
    {
        m_driver.HandleDialog<CDlgFilter>([&](CDlgFilter& dialog) {
            steps(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        return m_list->OnFilter();
    }

    CDatabase m_db;
    CErrorHandler m_handler{std::string("Список")};
    CGlobalOptions m_options;
    CSearchHistory m_history;
    std::unique_ptr<CItemList> m_list;
    ModalDriver m_driver;
};

TEST(CDlgFilter, BuildsTextAndDateConditions)
{
    struct Case
    {
        const char* typed;
        const char* condition;
    };
    const Case texts[] = {
        {"ab_c", "name LIKE '%ab[_]c%'"},
        {"O'Neil", "name LIKE '%O''Neil%'"},
        {"5%[x]^", "name LIKE '%5[%][[]x[]][^]%'"},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CDlgFilter::TextCondition("name", c.typed), c.condition);
    }
    const QDate may10(2021, 5, 10), may20(2021, 5, 20);
    EXPECT_EQ(CDlgFilter::DateCondition("f", true, nullptr, nullptr, may10),
              "(f >= '2021-05-10' AND f < '2021-05-11')");
    EXPECT_EQ(CDlgFilter::DateCondition("f", false, &may10, nullptr, QDate()),
              "f >= '2021-05-11'");
    EXPECT_EQ(CDlgFilter::DateCondition("f", false, nullptr, &may20, QDate()),
              "f < '2021-05-20'");
    EXPECT_EQ(CDlgFilter::DateCondition("f", false, &may10, &may20, QDate()),
              "(f >= '2021-05-11' AND f < '2021-05-20')");
    const QDate yearEnd(2021, 12, 31);
    EXPECT_EQ(CDlgFilter::DateCondition("f", true, nullptr, nullptr, yearEnd),
              "(f >= '2021-12-31' AND f < '2022-01-01')");
}

TEST_F(DialogsTest, ADateEqualToADayTakesTheRowAtMidnight)
{
    EXPECT_TRUE(Filter([](CDlgFilter& dialog) {
        EXPECT_FALSE(dialog.IsExtended());
        // The standard window ends above the list of lines.
        EXPECT_EQ(dialog.height(), dialog.GetDlgItem(3090)->y());
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        Item<QComboBox>(dialog, 3075).setCurrentIndex(2);
        // A date column: "in a range" and "greater" are set for it.
        EXPECT_TRUE(Item<QAbstractButton>(dialog, 3092).isChecked());
        EXPECT_TRUE(Item<QAbstractButton>(dialog, 3093).isChecked());
        EXPECT_TRUE(dialog.GetDlgItem(3087)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(3076)->isEnabled());
        Click(dialog, 3091);
        EXPECT_FALSE(Item<QAbstractButton>(dialog, 3093).isChecked());
        EXPECT_TRUE(dialog.GetDlgItem(3089)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(3087)->isEnabled());
        Item<CDateTimeCtrl>(dialog, 3089).SetDate(QDate(2021, 5, 10));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_EQ(dialog.BuildCondition(), "(Made >= '2021-05-10' AND Made < '2021-05-11')");
        Save(dialog, "CDlgFilter");
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(m_list->GetFilter(), "(Made >= '2021-05-10' AND Made < '2021-05-11')");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "B2"}));

    // "Greater than" the 10th starts with the 11th, at midnight.
    m_list->SetFilter(nullptr, true);
    EXPECT_TRUE(Filter([](CDlgFilter& dialog) {
        Item<QComboBox>(dialog, 3075).setCurrentIndex(2);
        Item<CDateTimeCtrl>(dialog, 3087).SetDate(QDate(2021, 5, 10));
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"C3"}));
}

TEST_F(DialogsTest, TextAndNumberConditionsFilterTheList)
{
    EXPECT_TRUE(Filter([](CDlgFilter& dialog) {
        Item<QComboBox>(dialog, 3075).setCurrentIndex(1);
        EXPECT_TRUE(dialog.GetDlgItem(3076)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(3091)->isEnabled());
        auto& edit = Item<QLineEdit>(dialog, 3076);
        edit.setFocus();
        testsupport::TypeText(edit, QStringLiteral("ab_c"));
        Click(dialog, IDOK);
    }));
    // The underscore is no wild card: "abXc" stays out.
    EXPECT_EQ(Codes(), std::vector<std::string>{"D4"});

    m_list->SetFilter(nullptr, true);
    EXPECT_TRUE(Filter([](CDlgFilter& dialog) {
        Item<QComboBox>(dialog, 3075).setCurrentIndex(3);
        EXPECT_TRUE(Item<QAbstractButton>(dialog, 3091).isChecked());
        Click(dialog, 3092);
        EXPECT_TRUE(Item<QAbstractButton>(dialog, 3093).isChecked());
        auto& lower = Item<QLineEdit>(dialog, 3077);
        lower.setText(QStringLiteral("5"));
        // The up arrow counts up, the down arrow down.
        Item<CSpinButtonCtrl>(dialog, 3078).Press(true);
        Item<CSpinButtonCtrl>(dialog, 3078).Press(true);
        Item<CSpinButtonCtrl>(dialog, 3078).Press(false);
        EXPECT_EQ(lower.text(), QStringLiteral("6"));
        Click(dialog, 3094);   // "less" ticked, its number left empty: not used
        EXPECT_EQ(dialog.BuildCondition(), "Amount > 6");
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"B2", "C3", "D4", "E5"}));

    // Cancel leaves the list as it was.
    EXPECT_FALSE(Filter([](CDlgFilter& dialog) { Click(dialog, IDCANCEL); }));
    EXPECT_EQ(m_list->GetFilter(), "Amount > 6");
}

TEST_F(DialogsTest, TheExtendedModeJoinsLinesAndEditsThem)
{
    EXPECT_TRUE(Filter([this](CDlgFilter& dialog) {
        const QSize standard = dialog.size();
        Click(dialog, 3107);
        EXPECT_TRUE(dialog.IsExtended());
        EXPECT_GT(dialog.height(), standard.height());
        EXPECT_EQ(Item<QPushButton>(dialog, 3107).text(), QStringLiteral("Стандарт."));
        auto& lines = Item<QListWidget>(dialog, 3090);
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        Item<QComboBox>(dialog, 3075).setCurrentIndex(3);
        Item<QLineEdit>(dialog, 3082).setText(QStringLiteral("5"));
        Click(dialog, 1028);
        Click(dialog, 3112);   // OR
        Item<QLineEdit>(dialog, 3082).setText(QStringLiteral("25"));
        Click(dialog, 1028);
        Click(dialog, 3111);   // AND
        Item<QComboBox>(dialog, 3075).setCurrentIndex(1);
        Item<QLineEdit>(dialog, 3076).setText(QStringLiteral("x"));
        Click(dialog, 1028);
        ASSERT_EQ(lines.count(), 3);
        EXPECT_EQ(lines.item(1)->text(), QStringLiteral("OR Amount = 25"));
        EXPECT_EQ(lines.item(2)->text(), QStringLiteral("AND Name LIKE '%x%'"));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());

        // Editing a line: OK only after a change; an emptied line goes.
        lines.setCurrentRow(2);
        m_driver.HandleDialog<CDlgFilterEdit>([](CDlgFilterEdit& editor) {
            auto& edit = Item<QLineEdit>(editor, 3112);
            EXPECT_EQ(edit.text(), QStringLiteral("AND Name LIKE '%x%'"));
            EXPECT_FALSE(editor.GetDlgItem(IDOK)->isEnabled());
            edit.setFocus();
            edit.selectAll();
            testsupport::TypeText(edit, QStringLiteral("OR Code = 'F6'"));
            EXPECT_TRUE(editor.GetDlgItem(IDOK)->isEnabled());
            Save(editor, "CDlgFilterEdit");
            Click(editor, IDOK);
        });
        Click(dialog, 1022);
        EXPECT_EQ(lines.item(2)->text(), QStringLiteral("OR Code = 'F6'"));
        EXPECT_EQ(lines.currentRow(), 2);
        lines.setCurrentRow(0);
        m_driver.HandleDialog<CDlgFilterEdit>([](CDlgFilterEdit& editor) {
            auto& edit = Item<QLineEdit>(editor, 3112);
            edit.setFocus();
            edit.selectAll();
            QTest::keyClick(&edit, Qt::Key_Delete);
            Click(editor, IDOK);
        });
        emit lines.itemDoubleClicked(lines.item(0));
        ASSERT_EQ(lines.count(), 2);
        // The line that now leads keeps its connector: the server refuses such a
        // condition, the list stays empty.
        lines.setCurrentRow(0);
        Click(dialog, 1014);
        Item<QLineEdit>(dialog, 3082).setText(QStringLiteral("7"));
        Item<QComboBox>(dialog, 3075).setCurrentIndex(3);
        Click(dialog, 1028);
        Save(dialog, "CDlgFilter-extended");
        Click(dialog, IDOK);
        EXPECT_EQ(dialog.m_strFilter, "OR Code = 'F6' AND Amount = 7 ");
        m_driver.AnswerMessageBox(IDOK);
    }));
    EXPECT_EQ(m_list->GetItemCount(), 0);

    // Back to the standard mode the lines are gone.
    m_list->SetFilter(nullptr, true);
    EXPECT_FALSE(Filter([](CDlgFilter& dialog) {
        Click(dialog, 3107);
        Item<QComboBox>(dialog, 3075).setCurrentIndex(3);
        Item<QLineEdit>(dialog, 3082).setText(QStringLiteral("5"));
        Click(dialog, 1028);
        Click(dialog, 3107);
        Click(dialog, 3107);
        EXPECT_EQ(Item<QListWidget>(dialog, 3090).count(), 0);
        Click(dialog, IDCANCEL);
    }));
}

TEST_F(DialogsTest, SearchFindsOneAfterTheOtherAndStartsAgainOnRequest)
{
    m_driver.HandleDialog<CDlgSearch>([this](CDlgSearch& search) {
        auto& text = Item<CComboBoxUnicodeBase>(search, 3099);
        EXPECT_EQ(text.currentText(), QStringLiteral("а"));
        Item<QComboBox>(search, 3098).setCurrentIndex(1);
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{0});   // Ёлка
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{1});   // абрикос
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{2});   // Банан
        // Nothing further: the question, Yes starts at the top.
        m_driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Поиск завершен. Начать с начала списка?");
            EXPECT_EQ(box.caption, "Поиск в списке");
            EXPECT_EQ(box.style, MB_ICONQUESTION | MB_YESNO);
        });
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{0});
        Save(search, "CDlgSearch");
        EXPECT_TRUE(search.isVisible());

        // A text that is nowhere: the question comes back after every Yes, No ends it
        // and the row found before is selected again.
        text.setEditText(QStringLiteral("нигде"));
        m_driver.AnswerMessageBox(IDYES).AnswerMessageBox(IDYES).AnswerMessageBox(IDNO);
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{0});
        Click(search, IDCANCEL);
    });
    m_list->OnFind("а");
    EXPECT_TRUE(m_driver.AllHandled());
    ASSERT_EQ(m_history.Count(), 2);
    EXPECT_EQ(static_cast<THistoryItem*>(m_history.First())->m_strText, "нигде");
}

TEST_F(DialogsTest, SearchSelectsAllMatchesAndSaysHowMany)
{
    m_history.AddToHistory("Банан");
    m_driver.HandleDialog<CDlgSearch>([this](CDlgSearch& search) {
        auto& text = Item<CComboBoxUnicodeBase>(search, 3099);
        EXPECT_EQ(text.count(), 1);
        EXPECT_TRUE(search.GetDlgItem(5005)->isEnabled());
        text.setEditText(QStringLiteral("A"));
        Click(search, 5005);
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Найдено 1 строк.");
            EXPECT_EQ(box.style, MB_ICONEXCLAMATION | MB_OK);
        });
        Click(search, 3044);
        EXPECT_FALSE(search.isVisible());
    });
    m_list->OnFind(nullptr);
    EXPECT_EQ(Selected(), std::vector<int>{0});

    // Whole cells, and no match at all: 0 rows, and the dialog closes.
    m_driver.HandleDialog<CDlgSearch>([this](CDlgSearch& search) {
        Item<QComboBox>(search, 3098).setCurrentIndex(1);
        Item<CComboBoxUnicodeBase>(search, 3099).setEditText(QStringLiteral("АБРИКОС"));
        Click(search, 5003);
        EXPECT_EQ(search.m_nWholeCell, 1);
        Click(search, 3044);
        EXPECT_EQ(Selected(), std::vector<int>{1});
        Item<CComboBoxUnicodeBase>(search, 3099).setEditText(QStringLiteral("абри"));
        Click(search, 5005);
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Найдено 0 строк.");
        });
        Click(search, 3044);
    });
    m_list->OnFind(nullptr);
    EXPECT_EQ(Selected(), std::vector<int>{});

    // The history is read again as the list opens; a single-selection list cannot have
    // every match selected.
    m_list->SetSingleSelection(true);
    m_driver.HandleDialog<CDlgSearch>([this](CDlgSearch& search) {
        EXPECT_FALSE(search.GetDlgItem(5005)->isEnabled());
        auto& text = Item<CComboBoxUnicodeBase>(search, 3099);
        m_history.AddToHistory("новое");
        text.setEditText(QStringLiteral("набранное"));
        text.showPopup();
        text.hidePopup();
        EXPECT_EQ(text.currentText(), QStringLiteral("набранное"));
        EXPECT_EQ(text.itemText(0), QStringLiteral("новое"));
        Click(search, IDCANCEL);
    });
    m_list->OnFind(nullptr);
}

class CTypeCombo : public CComboBase
{
public:
    CTypeCombo(CDatabase* database, CErrorHandler* handler) : CComboBase(database, handler) {}
    std::string m_sql = "SELECT id, name FROM dbo.types ORDER BY id";
    const CImages& Images() const { return m_Images; }

protected:
    void InitImageList() override
    {
        m_Images.Create(16, 16);
        EXPECT_EQ(m_Images.AddBmpAndMask(9100, 9101), 0);
        EXPECT_EQ(m_Images.AddBmpAndMask(9100, 9199), -1);
    }
    void CreateSQL(std::string& sql) override { sql = m_sql; }
    int GetImageIdx(int) override { return 0; }
};

TEST_F(DialogsTest, TheComboBaseFillsFromItsQueryAndSelectsTheId)
{
    ui::ResourceModule resources("QuorCoreTest", QStringLiteral(":/quorcoretest"));
    Execute("DROP TABLE IF EXISTS dbo.types");
    Execute("CREATE TABLE dbo.types (id int, name varchar(300))");
    Execute("INSERT INTO dbo.types VALUES (3, 'Диалоги'), (7, 'Браузеры'), (9, 'Меню')");
    CTypeCombo box(&m_db, &m_handler);
    EXPECT_EQ(box.GetCurData(), -1);
    EXPECT_EQ(box.FindItem(7), -1);
    box.Init();
    ASSERT_EQ(box.Images().GetImageCount(), 1);
    // The mask's white is transparent, its black shows the bitmap.
    const QImage picture = box.Images().GetImage(0).toImage();
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(8, 8)), 255);

    box.ResetData(7);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.GetCurData(), 7);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Диалоги"));
    EXPECT_FALSE(box.itemIcon(0).isNull());
    EXPECT_EQ(box.FindItem(9), 2);
    box.resize(160, box.sizeHint().height());
    Save(box, "CComboBase");

    // Filled again without emptying: the new rows go in front.
    box.ResetData(8);
    EXPECT_EQ(box.count(), 6);
    EXPECT_EQ(box.currentIndex(), 0);

    // A query that fails is shown and leaves the box as it was.
    box.m_sql = "SELECT nothing FROM dbo.nowhere";
    m_driver.AnswerMessageBox(IDOK);
    box.ResetData(9);
    EXPECT_EQ(box.count(), 6);
    EXPECT_EQ(box.currentIndex(), 0);

    CTypeCombo empty(&m_db, nullptr);
    empty.m_sql = "SELECT id, name FROM dbo.types WHERE id < 0";
    empty.ResetData(3);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.GetCurData(), -1);
}

}
