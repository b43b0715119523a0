// The user's export and import: the wizard driven through its pages on the fixture, the
// settings it keeps, the ways out before a file is written, and the import dialog.
#include "MoverFixture.h"

#include <quormover/CDlgExportMain.h>
#include <quormover/CDlgImport.h>
#include <quormover/CDlgObjectManual.h>
#include <quormover/CDlgSqlQuery.h>
#include <quormover/CImpManager.h>
#include <quormover/ExportPages.h>
#include <quormover/IExpProtocol.h>
#include <quormover/Installation.h>
#include <quormover/QuorMover.h>

#include <folders/Folders.h>
#include <quillset/CColorEditCtrl.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CAnimation.h>
#include <quorcore/CBrowserEdit.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CStatusBar.h>
#include <ui/IdleUpdate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using movertest::Mover;
using testsupport::ModalDriver;

// Apostrophes and Cyrillic letters are there on purpose: the name passes through the header, the
// export file and the target's tables, and a slip in quoting or encoding would show in the
// comparisons.
constexpr const char* Company = "ООО 'Ромашка'";
// Three lines and a backslash, as the header page's edit gives them.
constexpr const char* Comment = "Первая строка\r\nC:\\Обмен\\\r\nтретья";

// Binary mode keeps CR LF pairs as they are stored. A file that cannot be opened gives an empty
// string, so a caller that compares two readings has to make sure first that they are not empty.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces earlier content. The stream closes on return, so the file can be read or chosen in a
// dialog right after the call.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(folders::ToOsPath(path), std::ios::binary | std::ios::trunc);
    file << bytes;
}

// `name` carries its extension, from which Qt picks the image format when the picture is saved.
// The folder comes from the build.
std::string Picture(const char* name)
{
    return std::string(QUOR_TEST_PICTURES) + "/" + name;
}

// Pending events are handled first, so that the picture holds the changes just made to the window.
void Grab(QWidget& window, const char* name)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString::fromStdString(Picture(name))));
}

// The index and the type have to agree: 0 header, 1 options, 2 install, 3 delete, 4 extended. A
// common base works as well; the test of the install and delete pages asks for both as
// `CDlgPageTabbedObjectsCommon`.
template <class T>
T& PageOf(CDlgExportMain& wizard, int i)
{
    T* page = dynamic_cast<T*>(wizard.Pages().Page(i));
    EXPECT_NE(page, nullptr);
    return *page;
}

// `setText` signals a changed text but not an edit by the user. The assertion leaves this helper
// alone, not the calling test, which goes on after a failure here.
void Type(QWidget* control, const std::string& text)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    edit->setText(ui::ToQString(text));
}

// `setChecked` emits `toggled` when the state changes and does not emit `clicked`; setting the
// state the box already has does nothing.
void Check(CDialog& page, int id, bool on)
{
    auto* box = qobject_cast<QCheckBox*>(page.GetDlgItem(id));
    ASSERT_NE(box, nullptr);
    box->setChecked(on);
}

// Qt also reports a control as disabled when a widget above it is disabled. A missing control
// counts as disabled and fails the test.
bool IsEnabled(CDialog& page, int id)
{
    QWidget* control = page.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << id;
    return control && control->isEnabled();
}

// The row whose first column holds the text; -1 for none.
int RowOf(CListBase& list, const std::string& text)
{
    // The text must match exactly, letter case included, and the first of equal rows wins.
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == text)
            return row;
    return -1;
}

// In the list control's state image 1 is an empty check box and 2 a ticked one. The mask limits
// the change to that image, so selection and focus stay. The check above it stops the -1 of
// `RowOf`, which list controls take to mean all rows.
void CheckRow(CListBase& list, int row)
{
    ASSERT_GE(row, 0);
    list.SetItemState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
}

bool IsRowChecked(CListBase& list, int row)
{
    return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

// Gives the tests a source repository with rows of all kinds, a host window for the dialogs and a
// developer identity, so that `DoUIObjectsExport` gets as far as the wizard. A test either calls
// that entry point or runs the wizard alone through `RunWizard` over its own `CExpManager`.
class WizardTest : public Mover
{
protected:
    void SetUp() override
    {
        Mover::SetUp();
        // The rows can be written only after the base has set up the repositories. A small binary
        // of 1024 bytes is enough here, as these tests look at the dialogs and not at volume.
        SeedKinds(1024);
        host.resize(1000, 700);
        io.m_pDatabase = &db;
        io.m_pParentWnd = &host;
        // Without an identity the export is refused before the wizard opens, as the last test
        // shows. It is set for the whole process and not in the record, hence the reset in
        // `TearDown`.
        quormover::SetInstallationDeveloper(movertest::DevId, Company);
    }
    void TearDown() override
    {
        // Clears the identity before the base goes down, so that it does not leak into a test that
        // runs later in the same process.
        quormover::SetInstallationDeveloper("", "");
        Mover::TearDown();
    }

    static std::string SettingsPath()
    {
        std::string folder;
        EXPECT_TRUE(GetUserAppDataFolderPath(folder));
        // The folder has to end with a separator, since the name is appended directly.
        return folder + "QuorMover.ini";
    }
    static std::string SelectionsPath()
    {
        // The store itself is asked for the path, so the tests read the very file the wizard
        // writes and need not repeat its name.
        CExpSelectionStore store;
        return store.GetFilePath();
    }
    static std::string RepositoryVersion(CDatabase& database)
    {
        // Reading the version takes a record with nothing but a database: no window is involved.
        // The expected texts come from this call and not from a constant, so the tests hold for
        // whatever version the repository has.
        ExpInOut record;
        record.m_pDatabase = &database;
        CImpManager context(record);
        std::string version;
        EXPECT_TRUE(context.GetRepositoryVersion(version, nullptr));
        return version;
    }

    // The wizard of a context over the test's record, handed to `drive`, which ends it;
    // the dialog's result.
    int RunWizard(CExpManager& manager, const std::function<void(CDlgExportMain&)>& drive)
    {
        CDlgExportMain wizard(manager);
        ModalDriver driver;
        // The handler runs while `DoModal` is on the stack. `drive` has to end the dialog with
        // IDOK or IDCANCEL, otherwise `DoModal` does not return; the code sent is what the caller
        // gets back.
        driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& shown) {
            shown.ContinueModal();
            drive(shown);
        });
        return wizard.DoModal();
    }

    // An export file of that header over a pack of a few bytes; its header image.
    std::vector<std::uint8_t> WriteHeaderFile(const std::string& path, const char* devId,
                                              const char* company, const char* repository,
                                              const char* comment)
    {
        // The record has no database, as building a header needs only the members set below.
        ExpInOut record;
        CImpManager context(record);
        context.m_strFormatTag = CExpContextBase::FormatTag;
        context.m_strDevID = devId;
        context.m_strCompany = company;
        context.m_strFileVersion = "1";
        context.m_strRepositoryVersion = repository;
        context.m_strComment = comment;
        std::vector<std::uint8_t> header;
        // With `true` the members are written into the empty `header`. The bytes are returned too,
        // so that a test can cut them and write a damaged copy.
        context.SerializeHeader(header, true);
        WriteHeaderImage(path, header);
        return header;
    }
    // The file begins with the header's length in four bytes, low byte first, followed by the
    // header and the pack. A header of 300 bytes, 0x012C, gives 2C 01 00 00. Two bytes of the
    // length are filled in, so the header must stay below 65536 bytes. The pack is four letters
    // and no archive: such a file serves for reading the header, not for an import.
    static void WriteHeaderImage(const std::string& path, const std::vector<std::uint8_t>& header)
    {
        const auto length = static_cast<std::uint32_t>(header.size());
        std::string bytes = {static_cast<char>(length), static_cast<char>(length >> 8), 0, 0};
        bytes.append(header.begin(), header.end());
        WriteBytes(path, bytes + "PACK");
    }

    // Lives as long as the fixture. The records hold a plain pointer to it, so it has to outlast
    // the dialogs opened over it.
    QWidget host;
    // Carries the database and parent window into the entry points and brings back the result
    // code, the protocol and the errors.
    ExpInOut io;
};

// A missing field fails the test and reads as empty, so the comparison that follows reports a
// difference and does not crash.
std::string FieldText(CDialog& dialog, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit ? ui::FromQString(edit->text()) : std::string();
}

} // namespace

// Everything happens in nested modal loops: the waiting window holds the export, the export holds
// the wizard, and the wizard's buttons open the choice and file dialogs. The handlers are
// therefore registered in advance, and those for the same dialog type serve in the order of
// registration. Afterwards the file is imported into the second database and read back there.
TEST_F(WizardTest, TheUsersRoadThroughEveryPageExportsAndImportsIntoASecondDatabase)
{
    // What the file deletes at the target.
    RunOther("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Старый')");
    // These two rows have to be gone after the import. The object is put on the delete list by
    // hand and the report by a query, so both ways into that list are tried.
    RunOther("INSERT INTO dbo.x_report (name_report, extention) VALUES ('Старый', 'rpt')");
    const std::string before = folders::FromOsPath(folder.Path() + "before.sql");
    const std::string after = folders::FromOsPath(folder.Path() + "after.sql");
    // Each script adds a row of its own to xApp, which makes it visible at the end that both
    // travelled in the file and ran at the target.
    WriteBytes(before, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('Before', '8')"
                       "\r\nGO\r\n");
    WriteBytes(after, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('After', '9')"
                      "\r\nGO\r\n");
    const std::string exportPath = folders::FromOsPath(folder.Path() + "road.qxe");

    ModalDriver driver;
    eExpErrState exported = eExpErrFailure;
    // Set by the handler once the export has returned. It lets the wait below tell a finished run
    // from one that is still inside its dialogs.
    bool done = false;
    // The run's waiting window is shown by the test first, so that the driver holds it
    // while the wizard and the run go on inside.
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
        exported = DoUIObjectsExport(io);
        done = true;
    });
    driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& wizard) {
        wizard.ContinueModal();
        EXPECT_EQ(ui::FromQString(wizard.windowTitle()), "Экспорт базовых объектов");
        EXPECT_EQ(wizard.parentWidget(), &host);
        ASSERT_EQ(wizard.PageList()->count(), 5);
        EXPECT_EQ(ui::FromQString(wizard.PageList()->item(4)->text()), "Дополнительно");
        EXPECT_EQ(wizard.PageList()->item(0)->sizeHint().height(), 20);

        auto& header = PageOf<CDlgPageHeader>(wizard, 0);
        EXPECT_TRUE(header.isVisible());
        const std::pair<int, std::string> shown[] = {
            {CDlgPageHeader::DevIdId, movertest::DevId},
            {CDlgPageHeader::CompanyId, Company},
            {CDlgPageHeader::FileVersionId, "1"},
            {CDlgPageHeader::RepositoryVersionId, RepositoryVersion(db)},
        };
        // The four values are derived from the installation and the repository, so they are shown
        // but cannot be edited; the comment is what the user fills in on this page.
        for (const auto& [id, text] : shown) {
            auto* edit = qobject_cast<QLineEdit*>(header.GetDlgItem(id));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(ui::FromQString(edit->text()), text) << id;
            EXPECT_TRUE(edit->isReadOnly());
        }
        // The edit works with its own line ends, so the text with CR LF is converted on the way
        // in. The import at the end of this test shows that the three lines and the backslash
        // survive the whole road.
        header.CommentEdit()->setPlainText(ui::ToDisplayText(Comment));
        wizard.ContinueModal();
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(1), "Заголовок файла экспорта");
        Grab(wizard, "QuorMover-wizard-header.png");

        wizard.PageList()->setCurrentRow(1);
        auto& options = PageOf<CDlgPageOptions>(wizard, 1);
        EXPECT_TRUE(options.isVisible());
        EXPECT_FALSE(header.isVisible());
        // With all four flags on, the editor and creator names typed next replace those of the
        // source. The target is checked for this pair at the end.
        for (const int id : {CDlgPageOptions::IncludeModId, CDlgPageOptions::DisableArchId,
                             CDlgPageOptions::WriteEditorId, CDlgPageOptions::WriteCreatorId})
            Check(options, id, true);
        Type(options.GetDlgItem(CDlgPageOptions::EditorNameId), "Редактор");
        Type(options.GetDlgItem(CDlgPageOptions::CreatorNameId), "Автор");
        wizard.ContinueModal();
        Grab(wizard, "QuorMover-wizard-options.png");

        wizard.PageList()->setCurrentRow(2);
        auto& install = PageOf<CDlgPageInstallObjects>(wizard, 2);
        // The same button opens a different dialog depending on the tab: the first tab asks
        // through `CDlgChoiceBaseObject`, the second through `CDlgChoiceExpBase`. That is why the
        // tab is changed between the two commands.
        install.SendCommand(CDlgPageTabbedObjectsCommon::FromListId);
        install.SelectTab(1);
        install.SendCommand(CDlgPageTabbedObjectsCommon::FromListId);
        wizard.ContinueModal();
        EXPECT_EQ(install.TabPages().Page(0)->GetList()->GetItemCount(),
                  Count(testsupport::TestDatabaseName(), "xobjects"));
        EXPECT_EQ(install.TabPages().Page(1)->GetList()->GetItemCount(), 1);
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(0),
                  install.TabPages().Page(1)->GetList()->IndicatorText());
        Grab(wizard, "QuorMover-wizard-install.png");

        wizard.PageList()->setCurrentRow(3);
        auto& remove = PageOf<CDlgPageDeleteObjects>(wizard, 3);
        // The manual dialog fills the tab that is open, and the query places its row by the type
        // it returns. Type 10 belongs to tab 2, so the page is expected to move there by itself.
        remove.SendCommand(CDlgPageTabbedObjectsCommon::ManualId);
        remove.SendCommand(CDlgPageTabbedObjectsCommon::QueryId);
        EXPECT_EQ(remove.Tabs()->currentIndex(), 2);
        wizard.ContinueModal();
        EXPECT_EQ(wizard.StatusBar()->GetPaneText(1), "Списки объектов удаления");
        Grab(wizard, "QuorMover-wizard-delete.png");

        wizard.PageList()->setCurrentRow(4);
        auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
        // Rows are found by their text and not by position, so the order of the lists does not
        // matter. The application not ticked here must stay away from the target.
        CheckRow(extended.Developers(), RowOf(extended.Developers(), Company));
        CheckRow(extended.Applications(), RowOf(extended.Applications(), "Склад"));
        ASSERT_NE(extended.ScriptBeforeEdit()->GetButton(), nullptr);
        EXPECT_EQ(extended.ScriptBeforeEdit()->GetButton()->width(), 17);
        // Each button opens a file dialog, so these clicks use up the first two file handlers in
        // this order; the third is left for the save dialog that follows OK.
        extended.ScriptBeforeEdit()->GetButton()->click();
        extended.ScriptAfterEdit()->GetButton()->click();
        wizard.ContinueModal();
        EXPECT_EQ(extended.m_strScriptBefore, before);
        EXPECT_EQ(extended.m_strScriptAfter, after);
        Grab(wizard, "QuorMover-wizard-extended.png");
        wizard.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
        // Opens the choice to objects of any module and type before all rows are selected; with a
        // narrower filter the count on the install page would fall short of the table's.
        dialog.ModuleCombo()->setCurrentIndex(
            dialog.ModuleCombo()->findText(ui::ToQString("Все объекты")));
        dialog.TypeCombo()->setCurrentIndex(0);
        dialog.GetList()->SelectAll();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgChoiceExpBase>([&](CDlgChoiceExpBase& dialog) {
        dialog.GetList()->SelectAll();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgObjectManual>([&](CDlgObjectManual& dialog) {
        // Setting the text from code may leave the Add button as it was, so the controls are
        // brought up to date before the command. The object is taken over at Add, and Cancel then
        // closes the dialog without undoing it.
        Type(dialog.GetDlgItem(CDlgObjectManual::NameId), "Старый");
        dialog.UpdateControls();
        dialog.SendCommand(CDlgObjectManual::AddId);
        dialog.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<CDlgSqlQuery>([&](CDlgSqlQuery& dialog) {
        // The query has to give these four columns. The values name the report that was put into
        // the target at the start.
        dialog.Editor()->SetWindowText("SELECT 10 AS [id_ObjectType], 'Старый' AS [ObjectName], "
                                       "'rpt' AS [ReportExt], '' AS [DevID]");
        dialog.UpdateControls();
        dialog.SendCommand(IDOK);
    });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, before); });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, after); });
    // The save dialog, then the report.
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, exportPath); });
    driver.AnswerMessageBox(IDOK);
    // Showing the waiting window sets off its handler, which runs the export inside. `qWaitFor`
    // keeps the event loop going meanwhile, for at most 120000 ms, that is two minutes.
    CAnimation::BeginAnimation("Компиляция файла экспорта", "", "", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    // A fatal check: without a finished file the import below would only add failures that hide
    // the cause.
    ASSERT_TRUE(IsExpSuccess(exported)) << io.m_strErrors;
    EXPECT_EQ(io.m_eResult, exported);
    ASSERT_TRUE(std::filesystem::exists(folders::ToOsPath(exportPath)));

    ExpInOut target;
    target.m_pDatabase = &other;
    target.m_pParentWnd = &host;
    {
        ModalDriver importDriver;
        importDriver.HandleDialog<quormover::CDlgImport>([&](quormover::CDlgImport& dialog) {
            // Browsing is what loads the header, so the fields are compared after it and before
            // OK.
            dialog.OnBrowse();
            const std::pair<int, std::string> fields[] = {
                {quormover::CDlgImport::DevIdId, movertest::DevId},
                {quormover::CDlgImport::CompanyId, Company},
                {quormover::CDlgImport::FileVersionId, "1"},
                {quormover::CDlgImport::RepositoryVersionId, RepositoryVersion(db)},
            };
            for (const auto& [id, text] : fields)
                EXPECT_EQ(FieldText(dialog, id), text) << id;
            EXPECT_EQ(ui::FromQString(dialog.CommentEdit()->toPlainText()),
                      "Первая строка\nC:\\Обмен\\\nтретья");
            Grab(dialog, "QuorMover-import.png");
            dialog.SendCommand(IDOK);
        });
        importDriver.HandleDialog<CFileDialogEx>(
            [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, exportPath); });
        ASSERT_TRUE(IsExpSuccess(DoUIObjectsImport(target))) << target.m_strErrors;
    }
    // No waiting window may remain after either run, successful or not; a leftover one would
    // disturb the tests that follow.
    EXPECT_EQ(CAnimation::IsAnimation(), 0);

    // What a second connection sees at the target.
    const std::string source = testsupport::TestDatabaseName();
    // One text per table, ordered by the column itself so that it does not depend on the order of
    // insertion. `string_agg` over no rows gives NULL, which `coalesce` turns into an empty text:
    // that is how the emptied report table compares equal to "".
    const auto names = [](const std::string& database, const char* table, const char* column) {
        return testsupport::QueryOnServer(database, std::string("SELECT coalesce(string_agg(") + column
                                                        + ", ',' ORDER BY " + column
                                                        + "), '') FROM dbo." + table);
    };
    EXPECT_EQ(names(otherName, "xobjects", "objectname"), names(source, "xobjects", "objectname"));
    EXPECT_EQ(names(otherName, "xmodules", "modulecode"), "Sales");
    EXPECT_EQ(names(otherName, "x_report", "name_report"), "");
    // DISTINCT reduces equal pairs to one, so a single pair in the answer means that no object
    // kept a name from the source.
    EXPECT_EQ(testsupport::QueryOnServer(otherName, "SELECT string_agg(DISTINCT editor || '/' || "
                                                    "creator, ',') FROM dbo.xobjects"),
              "Редактор/Автор");
    EXPECT_EQ(Content(otherName)[8], Content(source)[8]);
    EXPECT_EQ(names(otherName, "xdevelopers", "devid::text"), movertest::DevId);
    // Name and version are joined: 'After' and '9' become After9. The list proves three things at
    // once: both scripts ran, the ticked application arrived, and no other one did.
    EXPECT_EQ(names(otherName, "xapp", "appname || appver"), "After9,Before8,Склад1.0");
}

// One wizard is filled in and closed with OK, then a second one over a fresh context shows what
// was kept. Values are checked in the settings file, in the first context and in the controls of
// the second wizard.
TEST_F(WizardTest, SettingsAfterOkHoldEveryValueAndComeBack)
{
    CExpManager manager(io);
    ASSERT_EQ(RunWizard(manager,
                        [&](CDlgExportMain& wizard) {
                            PageOf<CDlgPageHeader>(wizard, 0).CommentEdit()->setPlainText(
                                ui::ToDisplayText(Comment));
                            auto& options = PageOf<CDlgPageOptions>(wizard, 1);
                            Check(options, CDlgPageOptions::IncludeModId, true);
                            Check(options, CDlgPageOptions::WriteCreatorId, true);
                            // A name whose flag is off is kept all the same.
                            Type(options.GetDlgItem(CDlgPageOptions::EditorNameId), "Редактор");
                            Type(options.GetDlgItem(CDlgPageOptions::CreatorNameId), "Автор");
                            // Tabs 4 and 3 differ from each other and from the first one, so a
                            // mixed-up or lost setting cannot pass for the right one.
                            PageOf<CDlgPageInstallObjects>(wizard, 2).SelectTab(4);
                            PageOf<CDlgPageDeleteObjects>(wizard, 3).SelectTab(3);
                            auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
                            Type(extended.ScriptBeforeEdit(), "/обмен/до.sql");
                            Type(extended.ScriptAfterEdit(), "/обмен/после.sql");
                            // The page that is open at OK is the one stored, so this call has to
                            // come right before the command.
                            wizard.SelectPage(1);
                            wizard.SendCommand(IDOK);
                        }),
              IDOK);
    // The comparison goes byte by byte, so the encoding, line ends, order of keys and escaping of
    // the comment are all fixed. A deliberate change of the format needs a new expected file.
    EXPECT_EQ(ReadBytes(SettingsPath()), ReadBytes(QUOR_MOVER_GOLDEN "/QuorMover.ini"));
    EXPECT_EQ(manager.m_strComment, Comment);
    EXPECT_EQ(manager.m_strDevID, movertest::DevId);
    EXPECT_EQ(manager.m_strCompany, Company);
    EXPECT_TRUE(manager.m_bIncludeModuleLinks);
    // The two flags left alone must arrive as off; a mistake that turns all flags on would
    // otherwise go unseen.
    EXPECT_FALSE(manager.m_bDisableArchive);
    EXPECT_FALSE(manager.m_bWriteEditor);
    EXPECT_TRUE(manager.m_bWriteCreator);
    EXPECT_EQ(manager.m_strEditorName, "Редактор");
    EXPECT_EQ(manager.m_strCreatorName, "Автор");
    EXPECT_EQ(manager.m_strScriptBefore, "/обмен/до.sql");
    EXPECT_EQ(manager.m_strScriptAfter, "/обмен/после.sql");

    // A context that has seen none of the values: whatever this wizard shows can only come from
    // the stored settings.
    CExpManager again(io);
    RunWizard(again, [&](CDlgExportMain& wizard) {
        EXPECT_EQ(wizard.PageList()->currentRow(), 1);
        EXPECT_TRUE(wizard.Pages().Page(1)->isVisible());
        auto& header = PageOf<CDlgPageHeader>(wizard, 0);
        EXPECT_EQ(header.m_strComment, Comment);
        EXPECT_EQ(ui::FromQString(header.CommentEdit()->toPlainText()),
                  "Первая строка\nC:\\Обмен\\\nтретья");
        auto& options = PageOf<CDlgPageOptions>(wizard, 1);
        EXPECT_EQ(options.m_bIncludeMod, 1);
        EXPECT_EQ(options.m_bDisableArch, 0);
        EXPECT_EQ(options.m_bWriteEditor, 0);
        EXPECT_EQ(options.m_bWriteCreator, 1);
        EXPECT_EQ(FieldText(options, CDlgPageOptions::EditorNameId), "Редактор");
        // The editor's name is back in its field although the field is disabled. The flag governs
        // whether the name can be edited, not whether it is remembered.
        EXPECT_FALSE(IsEnabled(options, CDlgPageOptions::EditorNameId));
        EXPECT_TRUE(IsEnabled(options, CDlgPageOptions::CreatorNameId));
        EXPECT_EQ(PageOf<CDlgPageInstallObjects>(wizard, 2).Tabs()->currentIndex(), 4);
        EXPECT_EQ(PageOf<CDlgPageDeleteObjects>(wizard, 3).Tabs()->currentIndex(), 3);
        EXPECT_EQ(PageOf<CDlgPageExtended>(wizard, 4).m_strScriptAfter, "/обмен/после.sql");
        wizard.SendCommand(IDCANCEL);
    });
}

TEST_F(WizardTest, TheHeaderShowsWhatItCanReadAndNothingElse)
{
    struct Case
    {
        const char* name;
        // Whether the installation has a developer id and company.
        bool identity;
        // Whether the repository still has its version row.
        bool versionRow;
    };
    // The order matters: the second case deletes the version row and does not put it back, while
    // the first one needs it.
    const Case cases[] = {
        {"no developer identity", false, true},
        {"no repository version", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quormover::SetInstallationDeveloper(c.identity ? movertest::DevId : "",
                                            c.identity ? Company : "");
        // Read before the row may be deleted, since afterwards there would be nothing left to
        // compare with.
        const std::string version = RepositoryVersion(db);
        if (!c.versionRow)
            Run("DELETE FROM dbo.xrepositoryver");
        // The wizard's driver fails the test on any message box.
        CExpManager manager(io);
        RunWizard(manager, [&](CDlgExportMain& wizard) {
            auto& header = PageOf<CDlgPageHeader>(wizard, 0);
            EXPECT_EQ(FieldText(header, CDlgPageHeader::DevIdId), c.identity ? movertest::DevId : "");
            EXPECT_EQ(FieldText(header, CDlgPageHeader::CompanyId), c.identity ? Company : "");
            EXPECT_EQ(FieldText(header, CDlgPageHeader::RepositoryVersionId),
                      c.versionRow ? version : "");
            EXPECT_EQ(FieldText(header, CDlgPageHeader::FileVersionId), "1");
            wizard.SendCommand(IDCANCEL);
        });
    }
}

// The stored numbers are ordinary text in a settings file, so they may be edited by hand or left
// from another set of pages. Anything that does not name a page or tab has to fall back to 0.
TEST_F(WizardTest, AStoredPageOrTabOutOfRangeOpensTheFirst)
{
    struct Case
    {
        const char* page;
        int pageShown;
        const char* tab;
        int tabShown;
    };
    // Too large, negative and not a number at all lead to 0. The last row is the counterpart:
    // valid values 3 and 2 must be used, or a wizard that ignored the settings would pass.
    const Case cases[] = {
        {"7", 0, "6", 0}, {"-3", 0, "-1", 0}, {"x", 0, "x", 0}, {"3", 3, "2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CExpManager manager(io);
        // The settings have to be written before the wizard is created, as it picks its page and
        // tabs from them.
        manager.WriteSetting("DlgExport", "DlgExportSelPage", c.page);
        manager.WriteSetting("PageInstall", "PageInstallSelectTab", c.tab);
        RunWizard(manager, [&](CDlgExportMain& wizard) {
            EXPECT_EQ(wizard.PageList()->currentRow(), c.pageShown);
            // Checks that exactly one page is visible and that it agrees with the row selected in
            // the list.
            for (int i = 0; i < CArrayPages::PageCount; ++i)
                EXPECT_EQ(wizard.Pages().Page(i)->isVisible(), i == c.pageShown) << i;
            auto& install = PageOf<CDlgPageInstallObjects>(wizard, 2);
            EXPECT_EQ(install.Tabs()->currentIndex(), c.tabShown);
            // The install page is itself hidden unless it is the stored one, and then `isVisible`
            // would be false for its children. `isVisibleTo` asks whether the tab's page would
            // show if its parent did.
            EXPECT_TRUE(install.TabPages().Page(c.tabShown)->isVisibleTo(&install));
            // No page name selected: both panes empty.
            wizard.PageList()->clearSelection();
            wizard.ContinueModal();
            EXPECT_EQ(wizard.StatusBar()->GetPaneText(0), "");
            EXPECT_EQ(wizard.StatusBar()->GetPaneText(1), "");
            wizard.SendCommand(IDCANCEL);
        });
    }
}

// The first wizard stores a comment, an object and a ticked developer. The two rounds after it
// change these values and leave with Cancel; files and context must be as if the wizard had not
// been opened.
TEST_F(WizardTest, CancelStoresNothingAndNeitherDoesClearThenCancel)
{
    CExpManager first(io);
    ASSERT_EQ(RunWizard(first,
                        [&](CDlgExportMain& wizard) {
                            PageOf<CDlgPageHeader>(wizard, 0).CommentEdit()->setPlainText(
                                QStringLiteral("Was"));
                            CArrayPtrsEx<ExpObject> objects;
                            objects.Add(CreateExpObject({1, "Orders", "", ""}));
                            PageOf<CDlgPageInstallObjects>(wizard, 2)
                                .TabPages()
                                .Page(0)
                                ->AddObjects(objects);
                            auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
                            CheckRow(extended.Developers(), 0);
                            wizard.SendCommand(IDOK);
                        }),
              IDOK);
    // The state after OK is the reference for both rounds. Because `ReadBytes` gives an empty text
    // for a missing file, the two assertions make sure that there is something to compare.
    const std::string settings = ReadBytes(SettingsPath());
    const std::string selections = ReadBytes(SelectionsPath());
    ASSERT_FALSE(settings.empty());
    ASSERT_FALSE(selections.empty());

    // Both rounds begin by finding the values of the first wizard, so the second also fails if the
    // first one stored anything.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "Clear, then Cancel" : "Cancel");
        CExpManager manager(io);
        EXPECT_EQ(RunWizard(manager,
                            [&](CDlgExportMain& wizard) {
                                auto& header = PageOf<CDlgPageHeader>(wizard, 0);
                                auto& install = PageOf<CDlgPageInstallObjects>(wizard, 2);
                                auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
                                EXPECT_EQ(header.m_strComment, "Was");
                                EXPECT_EQ(install.TabPages().Page(0)->GetList()->GetItemCount(), 1);
                                EXPECT_TRUE(IsRowChecked(extended.Developers(), 0));
                                header.CommentEdit()->setPlainText(QStringLiteral("Changed"));
                                Check(PageOf<CDlgPageOptions>(wizard, 1),
                                      CDlgPageOptions::DisableArchId, true);
                                Type(extended.ScriptBeforeEdit(), "/x.sql");
                                if (clear) {
                                    // Clear empties what the user has entered, on all pages at
                                    // once. The developer id and the file version remain, since
                                    // they are not the user's choices.
                                    wizard.SendCommand(CDlgExportMain::ClearId);
                                    wizard.ContinueModal();
                                    EXPECT_EQ(header.m_strComment, "");
                                    EXPECT_EQ(FieldText(header, CDlgPageHeader::DevIdId),
                                              movertest::DevId);
                                    EXPECT_EQ(FieldText(header, CDlgPageHeader::FileVersionId), "1");
                                    EXPECT_EQ(install.TabPages().Page(0)->GetList()->GetItemCount(),
                                              0);
                                    EXPECT_FALSE(IsRowChecked(extended.Developers(), 0));
                                    EXPECT_EQ(extended.m_strScriptBefore, "");
                                    EXPECT_EQ(PageOf<CDlgPageOptions>(wizard, 1).m_bDisableArch, 0);
                                }
                                wizard.SendCommand(IDCANCEL);
                            }),
                  IDCANCEL);
        EXPECT_EQ(ReadBytes(SettingsPath()), settings);
        EXPECT_EQ(ReadBytes(SelectionsPath()), selections);
        // The wizard displayed the stored comment, object and developer, yet the context stays
        // empty: values pass into it at OK and not while the pages load.
        EXPECT_EQ(manager.m_strComment, "");
        EXPECT_TRUE(manager.m_installLists[0].IsEmpty());
        EXPECT_TRUE(manager.m_developers.IsEmpty());
        EXPECT_EQ(manager.m_strScriptBefore, "");
    }
}

// Saved choices are keys and not rows. The wizard looks them up in the lists it has read from the
// repository, ticks those it finds, and at OK stores the ticked rows anew.
TEST_F(WizardTest, SavedDevelopersAndApplicationsCheckTheRowsOfTheirKeys)
{
    // Reduces an object to the key the store keeps. The result is a `unique_ptr` because the
    // store's list takes it over.
    const auto keyOf = [](const ExpObject& object) {
        auto key = std::make_unique<CommonExpObject>();
        EXPECT_TRUE(object.GetCommonKey(*key));
        return key;
    };
    {
        // The block ends the life of this store before the wizard reads the file, so nothing is
        // shared through memory.
        CExpSelectionStore store;
        ExpDeveloper developer;
        developer.DevId = movertest::DevId;
        developer.CompanyName = Company;
        // Same company, different id: a lookup by the displayed name would tick the wrong
        // developer here.
        ExpDeveloper vanished;
        vanished.DevId = "99999999-2222-3333-4444-555555555555";
        vanished.CompanyName = Company;
        // The repository compares names without regard to case: "склад" is "Склад".
        ExpApp application;
        application.AppName = "склад";
        ExpApp gone;
        gone.AppName = "Пропало";
        // List 6 holds developers and list 7 applications. The key without a row comes first in
        // both, so the lookup must go on after a miss and must not rely on positions.
        store.List(CExpSelectionStore::Install, 6).Add(keyOf(vanished));
        store.List(CExpSelectionStore::Install, 6).Add(keyOf(developer));
        store.List(CExpSelectionStore::Install, 7).Add(keyOf(gone));
        store.List(CExpSelectionStore::Install, 7).Add(keyOf(application));
        store.Save();
    }
    CExpManager manager(io);
    ASSERT_EQ(RunWizard(manager,
                        [&](CDlgExportMain& wizard) {
                            auto& extended = PageOf<CDlgPageExtended>(wizard, 4);
                            CListBase& developers = extended.Developers();
                            CListBase& applications = extended.Applications();
                            // A key that finds no row must not add one: the list shows what the
                            // repository has.
                            ASSERT_EQ(developers.GetItemCount(), 1);
                            EXPECT_TRUE(IsRowChecked(developers, 0));
                            EXPECT_TRUE(IsRowChecked(applications, RowOf(applications, "Склад")));
                            EXPECT_FALSE(IsRowChecked(applications, RowOf(applications, "O'K")));
                            wizard.SendCommand(IDOK);
                        }),
              IDOK);
    ASSERT_EQ(manager.m_developers.GetSize(), 1u);
    EXPECT_EQ(static_cast<ExpDeveloper*>(manager.m_developers.GetAt(0))->DevId, movertest::DevId);
    ASSERT_EQ(manager.m_applications.GetSize(), 1u);
    // The saved key was spelled in lower case; the context gets the row of the repository with its
    // own spelling, and the store takes that over below.
    EXPECT_EQ(static_cast<ExpApp*>(manager.m_applications.GetAt(0))->AppName, "Склад");
    // Only the checked rows are stored: the vanished keys are gone.
    CExpSelectionStore stored;
    // A new store starts without the file's content, so it has to be loaded before its lists can
    // be read.
    stored.Load();
    ASSERT_EQ(stored.List(CExpSelectionStore::Install, 6).GetSize(), 1u);
    EXPECT_TRUE(IsSameKey(*stored.List(CExpSelectionStore::Install, 6).GetAt(0),
                          *keyOf(*manager.m_developers.GetAt(0))));
    ASSERT_EQ(stored.List(CExpSelectionStore::Install, 7).GetSize(), 1u);
    EXPECT_EQ(stored.List(CExpSelectionStore::Install, 7).GetAt(0)->ObjectName, "Склад");
}

// The two pages share their base class and differ in the buttons they offer: the install page
// chooses from existing objects, the delete page takes names by hand, because what is to be
// deleted need not exist in the source. Both accept a query.
TEST_F(WizardTest, InstallAndDeletePagesOfferTheirOwnButtonsAndShowFilledTabs)
{
    CExpManager manager(io);
    RunWizard(manager, [&](CDlgExportMain& wizard) {
        using Page = CDlgPageTabbedObjectsCommon;
        struct Case
        {
            int page;
            bool fromList;
            bool manual;
        };
        for (const Case c : {Case{2, true, false}, Case{3, false, true}}) {
            SCOPED_TRACE(c.page);
            wizard.SelectPage(c.page);
            auto& page = PageOf<Page>(wizard, c.page);
            wizard.ContinueModal();
            EXPECT_EQ(IsEnabled(page, Page::FromListId), c.fromList);
            EXPECT_EQ(IsEnabled(page, Page::ManualId), c.manual);
            EXPECT_TRUE(IsEnabled(page, Page::QueryId));
            EXPECT_FALSE(IsEnabled(page, Page::DeleteId));
            // An empty tab shows the image with its own index plus 6, a filled one the image with
            // the plain index. For tab 2 this is 8 while empty and 2 with an object in it.
            for (int tab = 0; tab < Page::TabCount; ++tab)
                EXPECT_EQ(page.TabImage(tab), tab + 6) << tab;

            CArrayPtrsEx<ExpObject> objects;
            objects.Add(CreateExpObject({10, "Акт", "rpt", ""}));
            page.TabPages().Page(2)->AddObjects(objects);
            // Adding objects does not touch the image at once. It changes in the update that runs
            // when the modal loop continues, so the old value is expected here and the new one
            // after `ContinueModal`.
            EXPECT_EQ(page.TabImage(2), 8);
            wizard.ContinueModal();
            EXPECT_EQ(page.TabImage(2), 2);
            EXPECT_EQ(IsEnabled(page, Page::FromListId), c.fromList);
            EXPECT_EQ(IsEnabled(page, Page::ManualId), c.manual);

            page.SelectTab(2);
            CListBase& list = *page.TabPages().Page(2)->GetList();
            // A state of 0 under the selection mask takes the selection away. The row is
            // deselected explicitly, so the check does not depend on how adding an object leaves
            // it.
            list.SetItemState(0, 0, LVIS_SELECTED);
            wizard.ContinueModal();
            EXPECT_FALSE(IsEnabled(page, Page::DeleteId));
            list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            wizard.ContinueModal();
            EXPECT_TRUE(IsEnabled(page, Page::DeleteId));
            // Removing the last row must undo all that followed from it: the image returns to the
            // empty one and the Delete button goes off again.
            page.SendCommand(Page::DeleteId);
            wizard.ContinueModal();
            EXPECT_EQ(list.GetItemCount(), 0);
            EXPECT_EQ(page.TabImage(2), 8);
            EXPECT_FALSE(IsEnabled(page, Page::DeleteId));
        }

        wizard.SelectPage(1);
        auto& options = PageOf<CDlgPageOptions>(wizard, 1);
        // Each flag is paired with the name field it opens. The loop leaves the flag off again, so
        // the second pair starts from the same state.
        for (const auto& [flag, edit] : {std::pair{CDlgPageOptions::WriteEditorId,
                                                   CDlgPageOptions::EditorNameId},
                                         std::pair{CDlgPageOptions::WriteCreatorId,
                                                   CDlgPageOptions::CreatorNameId}}) {
            SCOPED_TRACE(flag);
            wizard.ContinueModal();
            EXPECT_FALSE(IsEnabled(options, edit));
            Check(options, flag, true);
            // The step runs in the idle pass after an input.
            ui::RunIdleUpdate();
            EXPECT_TRUE(IsEnabled(options, edit));
            // Enter inside a page closes neither the page nor the wizard.
            QTest::keyClick(options.GetDlgItem(edit), Qt::Key_Return);
            EXPECT_TRUE(wizard.isVisible());
            EXPECT_TRUE(options.isVisible());
            Check(options, flag, false);
            wizard.ContinueModal();
            EXPECT_FALSE(IsEnabled(options, edit));
        }
        wizard.SendCommand(IDCANCEL);
    });
}

// Four ways to leave the export, each one step further than the one before. They share the result
// `eExpCancelled`, and neither the texts in the record, the work folder nor the existing file may
// show a trace.
TEST_F(WizardTest, EveryWayOutBeforeTheFileIsWrittenGives6AndTouchesNothing)
{
    const std::string path = folders::FromOsPath(folder.Path() + "earlier.qxe");
    WriteBytes(path, "earlier");
    struct Case
    {
        const char* name;
        bool ok;                // the wizard ends with OK, nothing chosen
        int emptyAnswer;        // to the question about an empty export; 0: not asked
        const char* chosen;     // in the save dialog; null: no dialog, "": Cancel
        int overwriteAnswer;    // 0: not asked
    };
    const Case cases[] = {
        {"Cancel of the wizard", false, 0, nullptr, 0},
        {"No to the empty export", true, IDNO, nullptr, 0},
        {"Cancel of the save dialog", true, IDYES, "", 0},
        {"No to the overwrite question", true, IDYES, "earlier.qxe", IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is filled with values a cancelled run would not produce. The result has to be
        // overwritten, while protocol and errors of an earlier run must stay.
        io.m_eResult = eExpOk;
        io.m_strProtocol = "протокол";
        io.m_strErrors = "ошибки";
        ModalDriver driver;
        // The handlers are added in the order the user meets the windows, and just those the case
        // expects. A question that is not announced would fail the test.
        driver.HandleDialog<CDlgExportMain>(
            [&](CDlgExportMain& wizard) { wizard.SendCommand(c.ok ? IDOK : IDCANCEL); });
        if (c.emptyAnswer)
            driver.AnswerMessageBox(c.emptyAnswer, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Файл не содержит данных для инсталляции!\r\n"
                                    "Продолжить формирование файла?");
            });
        if (c.chosen)
            driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
                // An empty path stands for Cancel in the file dialog. A name is that of the file
                // written at the start, which is what brings up the overwrite question.
                testsupport::ChooseInFileDialog(
                    dialog, *c.chosen ? folders::FromOsPath(folder.Path() + c.chosen) : "");
            });
        if (c.overwriteAnswer)
            driver.AnswerMessageBox(c.overwriteAnswer);
        EXPECT_EQ(DoUIObjectsExport(io), eExpCancelled);
        // Confirms that all announced windows did appear. Without it a run that gave up too early
        // would pass, as the result is the same.
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(io.m_eResult, eExpCancelled);
        EXPECT_EQ(io.m_strProtocol, "протокол");
        EXPECT_EQ(io.m_strErrors, "ошибки");
        EXPECT_FALSE(WorkFolderExists(CExpManager::WorkFolderName));
        EXPECT_EQ(ReadBytes(path), "earlier");
    }

    // Without a database neither entry point shows a window.
    ExpInOut none;
    none.m_pParentWnd = &host;
    {
        ModalDriver driver;
        EXPECT_EQ(DoUIObjectsExport(none), eExpCancelled);
        EXPECT_EQ(none.m_eResult, eExpCancelled);
        // Set back to success, so that the next check sees the import write the result itself and
        // not what the export left.
        none.m_eResult = eExpOk;
        EXPECT_EQ(DoUIObjectsImport(none), eExpCancelled);
        EXPECT_EQ(none.m_eResult, eExpCancelled);
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }

    // Without a parent window the dialogs and boxes go over the main window.
    QWidget main;
    // The main window is a process-wide pointer to a local widget. It is reset at the end of the
    // test, before the widget is destroyed, so that no later dialog takes a dead window as its
    // parent.
    ui::SetMainWindow(&main);
    ExpInOut orphan;
    orphan.m_pDatabase = &db;
    {
        ModalDriver driver;
        driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& wizard) {
            EXPECT_EQ(wizard.parentWidget(), &main);
            wizard.SendCommand(IDOK);
        });
        // No to the empty export ends the run early; the owner of the box is what matters here.
        driver.AnswerMessageBox(IDNO, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.owner, &main);
        });
        EXPECT_EQ(DoUIObjectsExport(orphan), eExpCancelled);
    }
    ExpInOut orphanImport;
    orphanImport.m_pDatabase = &other;
    {
        ModalDriver driver;
        driver.HandleDialog<quormover::CDlgImport>([&](quormover::CDlgImport& dialog) {
            EXPECT_EQ(dialog.parentWidget(), &main);
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(DoUIObjectsImport(orphanImport), eExpCancelled);
    }
    ui::SetMainWindow(nullptr);
}

// A single dialog is led through four uses of Browse: a good file, Cancel, a damaged file and
// another good one. The file handlers below are registered in the same order, and the comparison
// after each step shows which fields were replaced.
TEST_F(WizardTest, TheImportDialogShowsTheHeaderOfTheChosenFile)
{
    const std::string first = folders::FromOsPath(folder.Path() + "first.qxe");
    const std::string second = folders::FromOsPath(folder.Path() + "second.qxe");
    const std::string damaged = folders::FromOsPath(folder.Path() + "damaged.qxe");
    WriteHeaderFile(first, movertest::DevId, "Первая", "1.2.3.4", "Раз");
    std::vector<std::uint8_t> header =
        WriteHeaderFile(second, "22222222-2222-3333-4444-555555555555", "Вторая", "5.6.7.8",
                        "Два\r\nстроки");
    // The second file's header cut inside its company: what it holds before the cut is
    // not taken either.
    header.resize(66);
    // The length written in front is that of the shortened header, so length and bytes agree and
    // the damage is found while the header's values are read.
    WriteHeaderImage(damaged, header);

    ExpInOut target;
    target.m_pDatabase = &other;
    target.m_pParentWnd = &host;
    CImpManager context(target);
    quormover::CDlgImport dialog(context);
    // Joins all header fields into one text, so that a single comparison catches a partly updated
    // dialog.
    const auto fields = [&](quormover::CDlgImport& shown) {
        return FieldText(shown, quormover::CDlgImport::DevIdId) + "|" + FieldText(shown, quormover::CDlgImport::CompanyId)
               + "|" + FieldText(shown, quormover::CDlgImport::FileVersionId) + "|"
               + FieldText(shown, quormover::CDlgImport::RepositoryVersionId) + "|"
               + ui::FromQString(shown.CommentEdit()->toPlainText());
    };
    const std::string firstFields = std::string(movertest::DevId) + "|Первая|1|1.2.3.4|Раз";
    ModalDriver driver;
    driver.HandleDialog<quormover::CDlgImport>([&](quormover::CDlgImport& shown) {
        EXPECT_EQ(ui::FromQString(shown.windowTitle()), "Импорт базовых объектов");
        // The state of the buttons is worked out in the idle pass. It is run by hand here, so that
        // OK is judged before a file is chosen.
        ui::RunIdleUpdate();
        EXPECT_FALSE(shown.GetDlgItem(IDOK)->isEnabled());
        const std::pair<int, const char*> tips[] = {
            {quormover::CDlgImport::PathId, "Выбор файла экспорта."},
            {quormover::CDlgImport::DevIdId, "Идентификатор разработчика."},
            {quormover::CDlgImport::CompanyId, "Компания."},
            {quormover::CDlgImport::FileVersionId, "Версия файла экспорта."},
            {quormover::CDlgImport::RepositoryVersionId, "Версия репозитория."},
            {quormover::CDlgImport::CommentId, "Комментарий."},
            {IDOK, "Выполнить импорт."},
            {IDCANCEL, ""},
            {quormover::CDlgImport::BrowseId, ""},
        };
        // An empty expected text means that the control has no tip.
        for (const auto& [id, tip] : tips)
            EXPECT_EQ(shown.ToolTipOf(static_cast<std::uint32_t>(id)), tip) << id;

        shown.OnBrowse();
        EXPECT_EQ(FieldText(shown, quormover::CDlgImport::PathId), first);
        EXPECT_EQ(fields(shown), firstFields);
        EXPECT_TRUE(shown.GetDlgItem(IDOK)->isEnabled());
        // Cancel of the file dialog changes nothing.
        shown.OnBrowse();
        EXPECT_EQ(FieldText(shown, quormover::CDlgImport::PathId), first);
        EXPECT_EQ(fields(shown), firstFields);
        // A damaged header: one message, the fields as they were, the new path.
        shown.OnBrowse();
        EXPECT_EQ(FieldText(shown, quormover::CDlgImport::PathId), damaged);
        // The path moves on to the damaged file while the fields keep the values of the first one:
        // a header is taken over whole or not at all.
        EXPECT_EQ(fields(shown), firstFields);
        EXPECT_TRUE(shown.GetDlgItem(IDOK)->isEnabled());
        shown.OnBrowse();
        EXPECT_EQ(fields(shown), "22222222-2222-3333-4444-555555555555|Вторая|1|5.6.7.8|Два\nстроки");
        shown.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& shown) { testsupport::ChooseInFileDialog(shown, first); });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& shown) { testsupport::ChooseInFileDialog(shown, ""); });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& shown) { testsupport::ChooseInFileDialog(shown, damaged); });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Ошибка чтения заголовка файла экспорта!");
    });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& shown) { testsupport::ChooseInFileDialog(shown, second); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Of the four uses of Browse just the damaged file may speak up; Cancel and the good files
    // stay silent.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);

    // Cancel through the entry point: 6, and no waiting window.
    ModalDriver cancelled;
    cancelled.HandleDialog<quormover::CDlgImport>([&](quormover::CDlgImport& shown) { shown.SendCommand(IDCANCEL); });
    EXPECT_EQ(DoUIObjectsImport(target), eExpCancelled);
    EXPECT_EQ(target.m_eResult, eExpCancelled);
    EXPECT_EQ(target.m_strProtocol, "");
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
}

// The import runs a script that sleeps in the server while a second thread cuts its connection.
// This exercises the path where the program is told to end while the waiting window is still open.
// The window has to close, the failure must not look like a cancel, and the target must be
// unchanged.
TEST_F(WizardTest, AKilledConnectionDuringTheUsersImportClosesTheWaitingWindow)
{
    const std::string path = folder.Path() + "sleep.qxe";
    // The sleep of 30 seconds stands in place of the inserts and gives the other thread time to
    // find the session. The version is read from the target, so that the file fits it.
    WriteExportFile(path, {{"InstApp_CreateStruct.sql", FixedScript("InstApp_CreateStruct.sql")},
                           {"InstApp_Scenary.sql", FixedScript("InstApp_Scenary.sql")},
                           {"InstApp_DropStruct.sql", FixedScript("InstApp_DropStruct.sql")},
                           {"InstApp_Insert.sql", "SELECT pg_sleep(30)\r\nGO\r\n"}},
                    RepositoryVersion(other));
    const std::vector<std::string> before = Content(otherName);
    // Starts at -1 so that "not called" can be told from "called with no window open".
    int windowsWhileEnding = -1;
    std::string caption;
    bool cancelOffered = true;
    // Replaces the ending of the program by a function that records what is on screen at that
    // moment. The values are judged after the run.
    quordata::SetEndProgramFunction([&] {
        ++endings;
        windowsWhileEnding = CAnimation::IsAnimation();
        if (CDlgAnimate* window = CAnimation::Window()) {
            caption = ui::FromQString(window->windowTitle());
            cancelOffered = window->GetDlgItem(IDCANCEL)->isEnabled();
        }
    });
    // Written by the test and read by the thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread killer([&] {
        // The same condition finds the session and ends it. The polling query contains the
        // searched words itself, but it runs in the database `postgres`, so the filter on the
        // target's name keeps it from finding itself.
        const std::string running = " FROM pg_stat_activity WHERE datname = '" + otherName
                                    + "' AND query LIKE '%pg_sleep(30)%'";
        // Asks again after 20 ms until the sleeping query shows up. `done` ends the loop when the
        // import has failed before reaching the script; the thread would otherwise wait for good.
        while (!done && testsupport::QueryOnServer("postgres", "SELECT count(*)" + running) == "0")
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        testsupport::ExecuteOnServer("postgres", "SELECT pg_terminate_backend(pid)" + running);
    });
    ExpInOut target;
    target.m_pDatabase = &other;
    target.m_pParentWnd = &host;
    eExpErrState result = eExpOk;
    {
        ModalDriver driver;
        driver.HandleDialog<quormover::CDlgImport>([&](quormover::CDlgImport& dialog) {
            dialog.OnBrowse();
            dialog.SendCommand(IDOK);
        });
        driver.HandleDialog<CFileDialogEx>([&](CFileDialogEx& dialog) {
            testsupport::ChooseInFileDialog(dialog, folders::FromOsPath(path));
        });
        // The lost link's report.
        driver.AnswerMessageBox(IDOK);
        result = DoUIObjectsImport(target);
    }
    // Must come before `join`, or a thread that is still polling would not leave its loop and the
    // test would hang.
    done = true;
    killer.join();
    EXPECT_FALSE(IsExpSuccess(result));
    // The user did not ask to stop, so a lost connection has to be reported as an error and not as
    // a cancel.
    EXPECT_NE(result, eExpCancelled);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(windowsWhileEnding, 1);
    EXPECT_EQ(caption, "Импорт данных");
    EXPECT_FALSE(cancelOffered);
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
    // Read over another connection. The server rolls back the open transaction when a session is
    // ended, so nothing the earlier scripts of the pack did may remain.
    EXPECT_EQ(Content(otherName), before);
    // The killed connection can no longer be used, so the fixture gets a new one before it is torn
    // down.
    ReopenOther();
}

namespace {

// Receives the export's protocol lines as the designer's output window does, from inside
// the window the export is given.
class ProtocolPane : public QWidget, public IExpProtocol
{
public:
    using QWidget::QWidget;
    // Copies the text, as the view need not stay valid after the call. The clear flag is put in
    // front of the line, so one list records both the texts and the moment the window is emptied.
    void OnExpProtocol(std::string_view text, bool clear) override
    {
        lines.push_back((clear ? "clear:" : "") + std::string(text));
    }
    std::vector<std::string> lines;
};

} // namespace

// Two rounds are refused without an id, one with a function to ask the user and one without. In
// the third the function sets the id and the same call goes on to a finished file.
TEST_F(WizardTest, WithoutADeveloperIdTheExportIsRefusedUntilTheUserSetsOne)
{
    const std::string path = folders::FromOsPath(folder.Path() + "maker.qxe");
    // The export is given the host and has to find the pane among its children. The pane is a
    // local object and goes before the host does, which takes it off the parent's list in time.
    ProtocolPane pane(&host);
    int asked = 0;
    bool givesId = false;
    // Stands for the host's dialog. `givesId` is captured by reference, so changing it later turns
    // a user who sets nothing into one who enters the id.
    const auto request = [&](QWidget* parent) {
        ++asked;
        EXPECT_EQ(parent, &host);
        if (givesId)
            quormover::SetInstallationDeveloper(movertest::DevId, Company);
    };
    const auto refusal = [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, CExpManager::NoDeveloperText());
        EXPECT_NE(box.text.find("«DevID» раздела «DEVELOPER»"), std::string::npos);
        EXPECT_EQ(box.icon, ui::MessageIcon::Exclamation);
        EXPECT_EQ(box.caption, ui::MessageCaption(MB_ICONWARNING));
    };
    // Takes back the identity that `SetUp` has given.
    quormover::SetInstallationDeveloper("", "");
    // Refused before the wizard, with the host's dialog offered or without one.
    for (const bool withRequest : {true, false}) {
        SCOPED_TRACE(withRequest);
        quormover::SetDeveloperRequest(withRequest ? quormover::DeveloperRequest(request)
                                                   : quormover::DeveloperRequest());
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, refusal);
        EXPECT_EQ(DoUIObjectsExport(io), eExpCancelled);
        EXPECT_TRUE(driver.AllHandled());
        // One in both rounds: the first raises the count to 1, and the second has no function that
        // could be called. The user is thus asked once per export and not again after leaving the
        // id empty.
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(path)));
        EXPECT_FALSE(WorkFolderExists(CExpManager::WorkFolderName));
    }

    // The user gives the id in the host's dialog: the export goes on, its file names the
    // maker, and the protocol reaches the pane inside the parent window.
    givesId = true;
    quormover::SetDeveloperRequest(request);
    ModalDriver driver;
    eExpErrState exported = eExpErrFailure;
    bool done = false;
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
        exported = DoUIObjectsExport(io);
        done = true;
    });
    // The refusal still comes first; the request follows it, and when it has brought an id the
    // wizard opens without a second call by the user.
    driver.AnswerMessageBox(IDOK, refusal);
    driver.HandleDialog<CDlgExportMain>([&](CDlgExportMain& wizard) {
        wizard.ContinueModal();
        EXPECT_EQ(FieldText(PageOf<CDlgPageHeader>(wizard, 0), CDlgPageHeader::DevIdId),
                  movertest::DevId);
        wizard.SendCommand(IDOK);
    });
    // Nothing was chosen in the wizard, so the question about an empty export appears and has to
    // be answered with Yes for the run to reach the save dialog.
    driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, ui::MessageCaption(MB_ICONQUESTION));
    });
    driver.HandleDialog<CFileDialogEx>(
        [&](CFileDialogEx& dialog) { testsupport::ChooseInFileDialog(dialog, path); });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, ui::MessageCaption(MB_ICONINFORMATION));
    });
    CAnimation::BeginAnimation("Компиляция файла экспорта", "", "", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    EXPECT_EQ(exported, eExpOk) << io.m_strErrors;
    // One call from the first refused round and one from this export.
    EXPECT_EQ(asked, 2);
    ExpFileData data;
    // Reads the header back from the finished file, independently of the record and the wizard.
    // The values in it were set while the export was already under way.
    ASSERT_EQ(GetExpFileData(path.c_str(), data), 1);
    EXPECT_EQ(data.m_strDevID, movertest::DevId);
    EXPECT_EQ(data.m_strCompany, Company);
    // The whole list is compared, so the refused rounds must not have sent a line, and the
    // clearing has to come with the first line of the run.
    EXPECT_EQ(pane.lines, (std::vector<std::string>{
                              "clear:Формирование файла экспорта…\r\n",
                              "Формирование файла экспорта – операция завершена.\r\n"}));
    // The function captures locals of this test by reference and is kept for the whole process, so
    // it has to be taken out before they go out of scope.
    quormover::SetDeveloperRequest({});
}
