// The options dialog of a whole unload and the overwrite question, offscreen.
#include <scripts/CDlgCreateScript.h>
#include <scripts/CDlgReplaceFile.h>

#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Finds a control by its id. A wrong id or a control of another class gives null, which is
// reported with the id; ASSERT_NE cannot be used here because the function returns a value.
template <class T>
T* Control(CDialog& dialog, int id)
{
    T* control = qobject_cast<T*>(dialog.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Keeps a picture of the dialog for viewing; nothing compares it. mkpath also succeeds when the
// folder exists, and a failed ASSERT_TRUE leaves this helper but not the calling test.
void SavePicture(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") +
                                   QString::fromLatin1(name)));
}

// The options start with values that differ from the defaults, omitCollation 0 and "Other.sql", so
// the first checks prove that the dialog replaced them and did not merely find them right.
TEST(CDlgCreateScript, StartsFromItsDefaultsAndAllowsOkOnlyForACompleteChoice)
{
    TScriptOptions options;
    options.folder = "/tmp/scripts";
    options.omitCollation = 0;
    options.kinds[eSqlViews].fileName = "Other.sql";
    testsupport::ModalDriver driver;
    // The handler is queued first and runs inside DoModal. It reads the caller's options while the
    // dialog is open, which works because the dialog writes each change to them at once and does
    // not wait for OK.
    driver.HandleDialog<CDlgCreateScript>([&](CDlgCreateScript& dialog) {
        SavePicture(dialog, "script-options.png");
        EXPECT_TRUE(Control<QCheckBox>(dialog, 1076)->isChecked());
        EXPECT_EQ(options.omitCollation, 1);
        for (int kind = 0; kind < SqlKindCount; ++kind) {
            EXPECT_TRUE(Control<QCheckBox>(dialog, CDlgCreateScript::KindCheckIds[kind])
                            ->isChecked());
            EXPECT_EQ(options.kinds[kind].fileName,
                      CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind)));
        }
        // Id 1 is IDOK; whether this button is enabled shows if the present choice is complete.
        QPushButton* ok = Control<QPushButton>(dialog, 1);
        EXPECT_TRUE(ok->isEnabled());

        // An unticked kind's edit is disabled, and its empty name does not matter.
        Control<QCheckBox>(dialog, 1001)->setChecked(false);
        // Check box 1001 and edit 1013 form the row of the views, as the change of
        // kinds[eSqlViews] shows; edit 1012 belongs to the tables.
        EXPECT_FALSE(dialog.GetDlgItem(1013)->isEnabled());
        EXPECT_EQ(options.kinds[eSqlViews].selected, 0);
        Control<QLineEdit>(dialog, 1013)->clear();
        EXPECT_TRUE(ok->isEnabled());
        // An empty name in a ticked row disables OK.
        Control<QLineEdit>(dialog, 1012)->clear();
        EXPECT_FALSE(ok->isEnabled());
        Control<QLineEdit>(dialog, 1012)->setText(QStringLiteral("T.sql"));
        EXPECT_TRUE(ok->isEnabled());

        // Button 1031 unticks every kind. OK is then disabled although the folder is filled in,
        // since a choice without a kind is not complete.
        Control<QPushButton>(dialog, 1031)->click();
        EXPECT_FALSE(ok->isEnabled());
        for (const TScriptKindEntry& entry : options.kinds)
            EXPECT_EQ(entry.selected, 0);
        // Button 1030 ticks the kinds again. The name of the views was cleared above while their
        // row was unticked, so it has to be filled in before OK is enabled.
        Control<QPushButton>(dialog, 1030)->click();
        Control<QLineEdit>(dialog, 1013)->setText(QStringLiteral("Views.sql"));
        EXPECT_TRUE(ok->isEnabled());
        // Edit 1010 holds the target folder, which must not be empty either.
        Control<QLineEdit>(dialog, 1010)->clear();
        EXPECT_FALSE(ok->isEnabled());
        Control<QLineEdit>(dialog, 1010)->setText(QStringLiteral("/tmp/other"));
        ok->click();
    });
    CDlgCreateScript dialog(options);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(options.folder, "/tmp/other");
    EXPECT_EQ(options.kinds[eSqlTables].fileName, "T.sql");
    EXPECT_EQ(options.kinds[eSqlViews].selected, 1);
}

TEST(CDlgReplaceFile, NamesTheFileAndSetsTheAnswerOfItsButton)
{
    struct Case
    {
        int button;
        // For a single file, Yes to all has no later file to apply to, so its button 23013 is
        // disabled.
        bool single;
        CDlgReplaceFile::Answers answers;
    };
    const Case cases[] = {
        {23014, false, {true, false, false}},
        {23013, false, {false, true, false}},
        {23010, true, {false, false, true}},
        {IDCANCEL, false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgReplaceFile>([&](CDlgReplaceFile& dialog) {
            // The label puts m_fileName into its sentence, so this also shows that the name set
            // before DoModal reached the control.
            EXPECT_EQ(ui::FromQString(Control<QLabel>(dialog, 23012)->text()),
                      "Папка уже содержит файл Views.sql");
            EXPECT_EQ(dialog.GetDlgItem(23013)->isEnabled(), !c.single);
            if (c.button == 23014)
                SavePicture(dialog, "script-replace.png");
            if (c.button == IDCANCEL)
                dialog.reject();
            else
                Control<QPushButton>(dialog, c.button)->click();
        });
        CDlgReplaceFile dialog;
        // Both members must be set before DoModal, because the label and the state of button 23013
        // depend on them when the dialog opens.
        dialog.m_fileName = "Views.sql";
        dialog.m_bSingleFile = c.single;
        // No ends the dialog with IDOK just as Yes does, so a caller has to read the flags. Cancel
        // returns IDCANCEL and leaves the three flags false.
        EXPECT_EQ(dialog.DoModal(), c.button == IDCANCEL ? IDCANCEL : IDOK);
        EXPECT_EQ(dialog.m_bYes, c.answers.yes);
        EXPECT_EQ(dialog.m_bYesToAll, c.answers.yesToAll);
        EXPECT_EQ(dialog.m_bNo, c.answers.no);
    }
}

}
