// The modeless find and replace dialog: preset from the flags, reporting find next,
// replace and replace all with the user's choices, closing once and deleting itself.
#include <ui/CFindReplaceDialog.h>
#include <ui/MessageBoxStyles.h>

#include <testing/ModalDriver.h>
#include <testing/Typing.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Works the find and replace dialog with mouse and keys, and checks what it reports. Listen copies
// the strings and flags into a notice as each of the four signals arrives, so a test can compare
// them after later clicks have changed the dialog. The dialogs live on the heap under a QPointer,
// since a closed one deletes itself. That deletion is deferred, so DeleteClosedWindows must run
// before the pointer is expected to be null.
template <class T>
T* Item(const CDialog& dialog, int id)
{
    // Null both for a missing id and for a control of another type, so a test can also use it to
    // show that a field is absent.
    return qobject_cast<T*>(dialog.GetDlgItem(id));
}

void DeleteClosedWindows()
{
    // Deferred deletes wait for an event loop, and the test body runs none; a null receiver
    // delivers them for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What each notification saw.
struct Notice
{
    std::string signal;
    std::string findWhat;
    std::string replaceWith;
    std::uint32_t flags;
};

void Listen(CFindReplaceDialog& dialog, std::vector<Notice>& notices)
{
    // Each connection keeps a copy of this lambda, which holds references: the vector must live as
    // long as the dialog can still signal.
    const auto add = [&dialog, &notices](const char* signal) {
        notices.push_back({signal, dialog.GetFindString(), dialog.GetReplaceString(),
                           dialog.Flags()});
    };
    QObject::connect(&dialog, &CFindReplaceDialog::FindNextRequested, [add] { add("find"); });
    QObject::connect(&dialog, &CFindReplaceDialog::ReplaceRequested, [add] { add("replace"); });
    QObject::connect(&dialog, &CFindReplaceDialog::ReplaceAllRequested, [add] { add("all"); });
    QObject::connect(&dialog, &CFindReplaceDialog::Closing, [add] { add("closing"); });
}

class FindReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override { m_owner.show(); }

    testsupport::ModalDriver m_driver;
    QWidget m_owner;
};

TEST_F(FindReplaceTest, FindsWithTheChoicesTheUserMade)
{
    QPointer<CFindReplaceDialog> dialog = new CFindReplaceDialog;
    // The first argument picks find only (true) or find and replace (false). FR_DOWN is not given,
    // so the direction starts as up.
    ASSERT_TRUE(dialog->Create(true, "Объект", {}, FR_WHOLEWORD, &m_owner));
    std::vector<Notice> notices;
    Listen(*dialog, notices);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), &m_owner);
    auto* find = Item<QLineEdit>(*dialog, CFindReplaceDialog::IdFindWhat);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Объект"));
    EXPECT_TRUE(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdWholeWord)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdMatchCase)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdUp)->isChecked());
    // The find-only form has no replace field.
    EXPECT_EQ(Item<QLineEdit>(*dialog, CFindReplaceDialog::IdReplaceWith), nullptr);

    find->selectAll();
    testsupport::TypeText(*find, QStringLiteral("ёж"));
    QTest::mouseClick(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdMatchCase), Qt::LeftButton);
    // Choosing down must clear up, as the two buttons exclude each other.
    QTest::mouseClick(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdDown), Qt::LeftButton);
    EXPECT_FALSE(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdUp)->isChecked());
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].signal, "find");
    EXPECT_EQ(notices[0].findWhat, "ёж");
    // Whole word comes from the preset, match case and down from the two clicks, and FR_FINDNEXT
    // from the kind of notice. Equality also proves that no other bit is set.
    EXPECT_EQ(notices[0].flags, FR_FINDNEXT | FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
    EXPECT_TRUE(dialog->isVisible()) << "find next leaves the dialog open";

    // Without a text there is nothing to find: the button is off and Enter does nothing.
    find->clear();
    EXPECT_FALSE(Item<QPushButton>(*dialog, IDOK)->isEnabled());
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(notices.size(), 1u);

    QTest::keyClick(find, Qt::Key_Escape);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].signal, "closing");
    EXPECT_TRUE(notices[1].flags & FR_DIALOGTERM);
    // The bit of the earlier find must not linger in the closing notice.
    EXPECT_FALSE(notices[1].flags & FR_FINDNEXT);
    // Escape has closed the dialog, but the object exists until this call.
    DeleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(FindReplaceTest, ReplacesAndClosesOnce)
{
    QPointer<CFindReplaceDialog> dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(false, "цена", "стоимость", FR_DOWN | FR_MATCHCASE, &m_owner));
    std::vector<Notice> notices;
    Listen(*dialog, notices);
    EXPECT_EQ(Item<QLineEdit>(*dialog, CFindReplaceDialog::IdReplaceWith)->text(),
              QStringLiteral("стоимость"));
    EXPECT_TRUE(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdMatchCase)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdDown)->isChecked());
    // Saving a picture does not create folders. mkpath also succeeds when the folder is already
    // there.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CFindReplaceDialog-replace.png")));

    QTest::mouseClick(Item<QPushButton>(*dialog, CFindReplaceDialog::IdReplace), Qt::LeftButton);
    QTest::mouseClick(Item<QPushButton>(*dialog, CFindReplaceDialog::IdReplaceAll),
                      Qt::LeftButton);
    // Three clicks in a row work because none of the actions closes the dialog.
    QTest::mouseClick(Item<QPushButton>(*dialog, IDOK), Qt::LeftButton);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].signal, "replace");
    // Exactly one action bit, FR_REPLACE, beside the two presets.
    EXPECT_EQ(notices[0].flags, FR_REPLACE | FR_DOWN | FR_MATCHCASE);
    EXPECT_EQ(notices[0].replaceWith, "стоимость");
    EXPECT_EQ(notices[1].signal, "all");
    EXPECT_EQ(notices[2].signal, "find");
    // These tell of the latest action: find next came last, so replace all is no longer true.
    EXPECT_TRUE(dialog->FindNext());
    EXPECT_FALSE(dialog->ReplaceAll());

    // Closed by its owner (as a hidden tree closes it) and by Cancel after it: one notice.
    dialog->close();
    // The object is still there after close(), as its deletion is deferred; ending it a second
    // time must add no notice.
    dialog->reject();
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[3].signal, "closing");
    EXPECT_TRUE(dialog->IsTerminating());
    DeleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(FindReplaceTest, ChoicesCanBeDisabledOrHidden)
{
    QPointer<CFindReplaceDialog> dialog = new CFindReplaceDialog;
    // Direction and whole word are hidden, while match case stays visible but disabled.
    ASSERT_TRUE(dialog->Create(true, "x", {},
                               FR_DOWN | FR_HIDEUPDOWN | FR_NOMATCHCASE | FR_HIDEWHOLEWORD,
                               &m_owner));
    std::vector<Notice> notices;
    Listen(*dialog, notices);
    EXPECT_TRUE(Item<QGroupBox>(*dialog, CFindReplaceDialog::IdDirection)->isHidden());
    // isHidden() speaks of the widget itself and not of its parent, so the radio buttons are
    // checked apart from their group box.
    EXPECT_TRUE(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdUp)->isHidden());
    EXPECT_TRUE(Item<QRadioButton>(*dialog, CFindReplaceDialog::IdDown)->isHidden());
    EXPECT_TRUE(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdWholeWord)->isHidden());
    EXPECT_FALSE(Item<QCheckBox>(*dialog, CFindReplaceDialog::IdMatchCase)->isEnabled());
    // The preset "x" is a text to find, so Enter works at once.
    QTest::keyClick(Item<QLineEdit>(*dialog, CFindReplaceDialog::IdFindWhat), Qt::Key_Return);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].flags & FR_DOWN) << "a hidden direction keeps its preset";
    // Deleted while `notices` still lives, because the listeners refer to it; left alone, the
    // dialog would last until m_owner is destroyed.
    delete dialog;
}

}
