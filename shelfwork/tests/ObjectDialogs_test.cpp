// The new-object, save-as and new-module dialogs offscreen on the fixture's repository: what
// each confirmation writes (rows, developer id, description, checksum, membership, backups),
// seen from a second connection; refusals and failures that leave nothing written and the
// dialog open; a session killed inside each write; two designers creating one name.
#include "FakeDesigner.h"

#include <shelfwork/CProjectManager.h>
#include <shelfwork/ObjectCombos.h>
#include <shelfwork/ObjectDialogs.h>
#include <shelfwork/TObjectBrowser.h>

#include <stockroom/BRDialogForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ObjectDataSize.h>

#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

namespace {

// Registers the reset while static variables are initialised, before any test runs. The report of
// a lost link is state outside the fixture, and the killed-session tests below each expect to see
// an ending of their own.
const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

// Three different ids, so that the id in a written row tells where it came from: a new empty
// object carries ours, and a copy carries that of the template or the base object it was made
// from.
constexpr char OurDeveloper[] = "11111111-2222-3333-4444-555555555555";
constexpr char TemplateDeveloper[] = "aaaaaaaa-0000-0000-0000-000000000001";
constexpr char SourceDeveloper[] = "bbbbbbbb-0000-0000-0000-000000000002";

void Save(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

// Enters text as a user would leave it in the field. setText emits textChanged but not textEdited,
// so the dialog's reaction to a new text is exercised only where it listens to the former. A wrong
// control id fails here with its number.
void Type(CDialog& dialog, int id, const char* text)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(ui::ToQString(text));
}

class ObjectDialogs : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        // Questions take the answers the test queues, else their first button.
        ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request) -> std::optional<int> {
            shown.push_back(request.text);
            // Answers are used up in the order they were queued, so a test can check afterwards
            // that none is left. With an empty queue the first button is pressed, or 1 is returned
            // when the request names no buttons.
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return request.buttons.empty() ? 1 : request.buttons.front();
        });
        window.developerId = OurDeveloper;
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        // A second resource manager on its own connection plays the other designer: it can hold
        // locks and recalculate checksums independently of the manager under test.
        ASSERT_EQ(otherDesigner.Init(&second, 0, 0, 0, 0), 1);
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи')");
        // Orders is saved through the manager and not inserted by SQL, so that its stored data is
        // a real packed resource which the dialogs can load and copy.
        BRDialogForm orders;
        orders.m_objectType = BRTypeDialog;
        orders.m_objectName = "Orders";
        orders.m_description = "Заказы";
        orders.m_helpPage = "orders.htm";
        orders.m_title = "Заказы клиентов";
        ASSERT_EQ(manager.SaveResource(orders), RM_OK);
        // The template gets the data of Orders plus one zero byte. The md5 values therefore
        // differ, and DataOf can tell a copy of the template from a copy of the object. The
        // substitution object shares name and data with the base object and differs in its
        // description. The help page and file are set on the base object to show later which
        // copies take them along.
        Run(std::string("UPDATE dbo.xobjects SET devid = '") + SourceDeveloper
            + "', link = 'orders.htm', filename = 'help.chm' WHERE objectname = 'Orders';"
              "INSERT INTO dbo.xtemplates (id_objecttype, templatename, description, objectdata, "
              "devid) SELECT 1, 'Blank', 'Шаблон', objectdata || '\\x00'::bytea, '"
            + TemplateDeveloper
            + "' FROM dbo.xobjects WHERE objectname = 'Orders';"
              "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, description, "
              "objectdata, devid) SELECT 1, 'Orders', 3, 'Заказы склада', objectdata, devid "
              "FROM dbo.xobjects WHERE objectname = 'Orders'");
        // Messages from the preparation do not count: the tests compare the exact number shown.
        shown.clear();
    }

    // Asks a session other than the designer's, so rows of an open transaction stay invisible and
    // only committed writes are seen.
    std::string Seen(std::string_view sql)
    {
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }
    // Kind, name, description, developer id and whether the data equals the named row's.
    std::string Row(const char* table, const char* nameColumn, const char* name,
                    const char* extra = "")
    {
        // The aggregate turns all matching rows into one text: a duplicate would appear as a
        // second entry after a comma, and no row reads "(none)". A null description or developer
        // id reads "-", so a row with neither an id nor data still has a readable form such as "1
        // Held [kept] -".
        return Seen(std::string("SELECT coalesce(string_agg(id_objecttype || ' ' || ") + nameColumn
                    + " || ' [' || coalesce(description, '-') || '] ' || coalesce(devid::text, "
                      "'-'), ','), '(none)') FROM dbo."
                    + table + " WHERE " + nameColumn + " = '" + name + "'" + extra);
    }
    // The help page and file of a base or substitution row, "-" for none.
    std::string Help(const char* table, const char* name, const char* extra = "")
    {
        return Seen(std::string("SELECT coalesce(link, '-') || '|' || coalesce(filename, '-') "
                                "FROM dbo.") + table + " WHERE objectname = '" + name + "'" + extra);
    }
    // Compares stored data by digest, so a failure prints two short values instead of the bytes.
    std::string DataOf(const char* table, const char* nameColumn, const char* name)
    {
        return Seen(std::string("SELECT md5(objectdata) FROM dbo.") + table + " WHERE "
                    + nameColumn + " = '" + name + "'");
    }
    std::string Members(const char* name)
    {
        return Seen(std::string("SELECT coalesce(string_agg(modulecode, ','), '') FROM "
                                "dbo.xmodule_object WHERE objectname = '")
                    + name + "'");
    }
    // Adds the copies kept for base objects and for substitution objects, so "0" means neither
    // table received one.
    std::string Backups(const char* name)
    {
        return Seen(std::string("SELECT (SELECT count(*) FROM dbo.xobjautobackup WHERE "
                                "objectname = '")
                    + name + "') + (SELECT count(*) FROM dbo.xosautobackup WHERE objectname = '"
                    + name + "')");
    }
    // Whether the stored checksum is the one the row's data gives.
    bool ChecksumHolds(const char* name)
    {
        // The stored value is read, recalculated from the row's data by the other manager, and
        // read again. The recalculation writes its result, so the check also corrects a wrong
        // checksum; a second call for the same row would tell nothing about what the dialog wrote.
        const std::string before = Seen(std::string("SELECT crc FROM dbo.xobjects WHERE "
                                                     "objectname = '") + name + "'");
        otherDesigner.ReCalcBaseObjCRC(BRTypeDialog, name);
        return before == Seen(std::string("SELECT crc FROM dbo.xobjects WHERE objectname = '")
                              + name + "'");
    }

    // Shows the dialog, lets `fill` set its controls, presses OK; true when it closed with
    // OK, false when it stayed open (then cancelled).
    template <class Dialog>
    bool Confirm(Dialog& dialog, const std::function<void(Dialog&)>& fill,
                 const char* picture = nullptr)
    {
        testsupport::ModalDriver driver;
        bool closed = false;
        // The handler must be registered before DoModal, which does not return until the dialog
        // ends. OK is sent from inside the dialog's loop, and whether the dialog is still visible
        // afterwards tells an accepted confirmation from a refused one.
        driver.HandleDialog<Dialog>([&](Dialog& live) {
            fill(live);
            if (picture)
                Save(live, picture);
            live.SendCommand(IDOK);
            closed = !live.isVisible();
            // A refusal leaves the dialog running, so it is cancelled here; otherwise DoModal
            // would wait for ever.
            if (!closed)
                live.reject();
        });
        const int result = dialog.DoModal();
        // Both signs have to agree: the dialog went away on the command, and DoModal reports OK.
        return closed && result == IDOK;
    }

    fake::DesignerWindow window;
    CDatabaseEx second;
    CResourceManager otherDesigner;
    std::deque<int> answers;
};

TEST_F(ObjectDialogs, NewObjectTable)
{
    struct Case
    {
        int category;
        int source;   // 0 none, 1 the template "Blank", 2 the base object "Orders"
        const char* module;
        const char* name;
        const char* row;        // as Row gives it
        const char* sameDataAs; // the source row whose data the new row holds, or ""
        const char* members;
    };
    // Crosses the three categories with the three kinds of source. The base category is also run
    // with a real module and with the pseudo entries, which give no membership: @FREE and @ALL
    // both leave the member list empty. The description is a single space, the dialog's own, even
    // when the source has one.
    const Case cases[] = {
        {0, 0, "@FREE", "Plain", "1 Plain [ ] " "11111111-2222-3333-4444-555555555555", "", ""},
        {0, 0, "@ALL", "AllScope", "1 AllScope [ ] 11111111-2222-3333-4444-555555555555", "", ""},
        {0, 0, "Sales", "InSales", "1 InSales [ ] 11111111-2222-3333-4444-555555555555", "",
         "Sales"},
        {0, 1, "Sales", "FromBlank", "1 FromBlank [ ] aaaaaaaa-0000-0000-0000-000000000001",
         "xtemplates:templatename:Blank", "Sales"},
        {0, 2, "@FREE", "FromOrders", "1 FromOrders [ ] bbbbbbbb-0000-0000-0000-000000000002",
         "xobjects:objectname:Orders", ""},
        {1, 0, "", "Subst", "1 Subst [ ] 11111111-2222-3333-4444-555555555555", "", ""},
        {1, 1, "", "SubstBlank", "1 SubstBlank [ ] aaaaaaaa-0000-0000-0000-000000000001",
         "xtemplates:templatename:Blank", ""},
        {1, 2, "", "SubstOrders", "1 SubstOrders [ ] bbbbbbbb-0000-0000-0000-000000000002",
         "xobjects:objectname:Orders", ""},
        {2, 0, "", "Tpl", "1 Tpl [ ] 11111111-2222-3333-4444-555555555555", "", ""},
        {2, 1, "", "TplBlank", "1 TplBlank [ ] aaaaaaaa-0000-0000-0000-000000000001",
         "xtemplates:templatename:Blank", ""},
        {2, 2, "", "TplOrders", "1 TplOrders [ ] bbbbbbbb-0000-0000-0000-000000000002",
         "xobjects:objectname:Orders", ""},
    };
    // Indexed by category: 0 base, 1 substitution, 2 template. Templates keep their name in
    // another column, hence the second array.
    const char* const tables[] = {"xobjects", "xobjectssubst", "xtemplates"};
    const char* const names[] = {"objectname", "objectname", "templatename"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.requests.clear();
        shown.clear();
        CDlgObjectNew dialog;
        dialog.m_nCategory = c.category;
        dialog.m_nObjectType = BRTypeDialog;
        dialog.m_strModuleCode = c.module;
        dialog.m_nGroupId = 3;
        const bool closed = Confirm<CDlgObjectNew>(dialog, [&](CDlgObjectNew& live) {
            Type(live, 3008, c.name);
            if (c.source) {
                Type(live, 1005, c.source == 1 ? "Blank" : "Orders");
                // Set after the text, because typing a source name sets the kind to 1. In the
                // other order "Orders" would be looked up among the templates.
                live.m_nSourceKind = c.source;
            }
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(shown.size(), 0u) << (shown.empty() ? "" : shown[0]);
        EXPECT_EQ(Row(tables[c.category], names[c.category], c.name), c.row);
        // The text has the form table:column:name, so "xtemplates:templatename:Blank" splits into
        // the three arguments of DataOf. It is empty for objects made without a source, whose data
        // has nothing to be compared with.
        if (*c.sameDataAs) {
            const QStringList source = QString::fromLatin1(c.sameDataAs).split(QLatin1Char(':'));
            EXPECT_EQ(DataOf(tables[c.category], names[c.category], c.name),
                      DataOf(source[0].toLatin1().constData(), source[1].toLatin1().constData(),
                             source[2].toLatin1().constData()));
        }
        EXPECT_EQ(Members(c.name), c.members);
        // Templates are left out because Help looks rows up by objectname. For FromOrders the
        // result " | " matters most: Orders itself has "orders.htm" and "help.chm".
        if (c.category != CategoryTemplate) {
            EXPECT_EQ(Help(tables[c.category], c.name), " | ")
                << "the new record's own: the source gives its data and developer id only";
        }
        EXPECT_EQ(Backups(c.name), "0") << "the empty record is not kept, nothing deleted";
        if (c.category == CategoryBase) {
            EXPECT_TRUE(ChecksumHolds(c.name));
        }
        // Every lock taken during the creation has to be released by the time the dialog is
        // closed.
        EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
        EXPECT_FALSE(window.requests.empty()) << "the designer is asked to show it";
    }
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjautobackup"), "0");
}

TEST_F(ObjectDialogs, NewObjectRefusalsWriteNothing)
{
    struct Case
    {
        const char* what;
        int category;
        const char* name;
        const char* source;
        const char* message;
    };
    // The existing names are typed in another case where the spelling differs, as "orders" and
    // "BLANK": names are compared regardless of case, and the message repeats what was typed.
    // "Fresh" is a free and valid name, so that case gets past the name checks and fails on the
    // missing source.
    const Case cases[] = {
        {"an existing base object", 0, "orders", "",
         "Объект orders уже существует! Операция прервана!"},
        {"an existing substitution object", 1, "Orders", "",
         "Объект замещения Orders уже существует в группе Склад! Операция прервана!"},
        {"an existing template", 2, "BLANK", "", "Шаблон BLANK уже существует! Операция прервана!"},
        {"a forbidden name", 0, "Bad name", "",
         "Имя ресурса содержит недопустимый символ. Сохранение приостановлено."},
        {"a template that is gone", 0, "Fresh", "Gone", "Шаблон Gone не найден! Операция прервана!"},
    };
    // Digests every column of every row, sorted so that the order of reading does not matter. A
    // change to any field of an existing object would show, which a row count would miss.
    const std::string before = Seen("SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM "
                                    "(SELECT * FROM dbo.xobjects) t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        window.requests.clear();
        CDlgObjectNew dialog;
        dialog.m_nCategory = c.category;
        dialog.m_nGroupId = 3;
        EXPECT_FALSE(Confirm<CDlgObjectNew>(dialog, [&](CDlgObjectNew& live) {
            Type(live, 3008, c.name);
            if (*c.source) {
                Type(live, 1005, c.source);
                live.m_nSourceKind = 1;
            }
        }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        // The designer must not be asked to show an object that was not created.
        EXPECT_TRUE(window.requests.empty());
    }
    EXPECT_EQ(Seen("SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM (SELECT * FROM "
                   "dbo.xobjects) t"),
              before);
    // One template and one substitution object come from the fixture; together with the digest
    // this covers the three tables the dialog writes to.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xtemplates"), "1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjectssubst"), "1");
}

TEST_F(ObjectDialogs, ADeveloperIdThatIsNoUuidIsRefused)
{
    window.developerId = "x'; DROP TABLE dbo.xobjects; --";
    CDlgObjectNew dialog;
    // The id contains a quote and a further statement. It has to be refused as text that is no
    // uuid: one message, no new row, and the table still there with its one object.
    EXPECT_FALSE(Confirm<CDlgObjectNew>(dialog, [](CDlgObjectNew& live) { Type(live, 3008, "Fresh"); }));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Row("xobjects", "objectname", "Fresh"), "(none)");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjects"), "1");
    // No developer: none stored.
    window.developerId.clear();
    CDlgObjectNew again;
    EXPECT_TRUE(Confirm<CDlgObjectNew>(again, [](CDlgObjectNew& live) { Type(live, 3008, "Fresh"); }));
    // An empty id is allowed, unlike a malformed one, and is stored as null, which Row prints as
    // "-".
    EXPECT_EQ(Row("xobjects", "objectname", "Fresh"), "1 Fresh [ ] -");
}

TEST_F(ObjectDialogs, NewObjectKindsAndOk)
{
    CDlgObjectNew dialog;
    dialog.m_nCategory = CategorySubstitute;
    // Leaves the repository without a functional group, so a substitution object has nowhere to
    // go.
    Run("DELETE FROM dbo.xobjectssubst; DELETE FROM dbo.xsegmentgroups");
    CDlgObjectNew noGroup;
    noGroup.m_nCategory = CategorySubstitute;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgObjectNew>([](CDlgObjectNew& live) {
        auto* kinds = qobject_cast<QComboBox*>(live.GetDlgItem(1000));
        ASSERT_NE(kinds, nullptr);
        // The plain kind box has seven rows, the first for all kinds. A new object needs a
        // definite kind, so that row is missing here.
        EXPECT_EQ(kinds->count(), 6) << "no row of all kinds";
        Type(live, 3008, "Name");
        EXPECT_FALSE(live.GetDlgItem(IDOK)->isEnabled()) << "no functional group";
        EXPECT_FALSE(live.GetDlgItem(1001)->isEnabled());
        // The kind change clears the source.
        Type(live, 1005, "Blank");
        EXPECT_EQ(live.m_nSourceKind, 1);
        kinds->setCurrentIndex(2);
        // QComboBox emits activated only when a user picks an item; setCurrentIndex alone does
        // not. The signal is sent by hand so that the dialog reacts as it would to a real choice.
        emit kinds->activated(2);
        EXPECT_EQ(live.m_nSourceKind, 0);
        EXPECT_EQ(qobject_cast<QLineEdit*>(live.GetDlgItem(1005))->text(), QString());
        // Choosing this category lifts the need for a group: with the name typed above OK becomes
        // available, and so does the module box, which was disabled for a substitution object.
        qobject_cast<QRadioButton*>(live.GetDlgItem(9020))->click();
        EXPECT_TRUE(live.GetDlgItem(IDOK)->isEnabled());
        EXPECT_TRUE(live.GetDlgItem(1001)->isEnabled());
        Save(live, "CDlgObjectNew");
        live.reject();
    });
    EXPECT_EQ(noGroup.DoModal(), IDCANCEL);
}

TEST_F(ObjectDialogs, SaveAsTable)
{
    struct Case
    {
        const char* what;
        int sourceCategory;
        const char* sourceName;
        int category;
        const char* name;
        const char* module;
        std::deque<int> answers;
        bool closed;
        const char* row;   // in the target's table
        const char* members;
        const char* backups;
    };
    // The cases run in this order on one repository and build on each other. Copy2 is created by
    // the second, kept after No and replaced after Yes. TplCopy is made before it is overwritten,
    // and Orders enters Sales in the last but one case so that the last can be refused. Moving a
    // case changes what the later ones find.
    const std::vector<Case> cases = {
        {"base to a new base in a module", 0, "Orders", 0, "Copy1", "Sales", {}, true,
         "1 Copy1 [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "Sales", "0"},
        {"base to a new free base", 0, "Orders", 0, "Copy2", "@FREE", {}, true,
         "1 Copy2 [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"substitution to a base", 1, "Orders", 0, "FromSubst", "@ALL", {}, true,
         "1 FromSubst [Заказы склада] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"template to a base", 2, "Blank", 0, "FromTpl", "@FREE", {}, true,
         "1 FromTpl [Шаблон] aaaaaaaa-0000-0000-0000-000000000001", "", "0"},
        {"base to a substitution", 0, "Orders", 1, "SubstCopy", "", {}, true,
         "1 SubstCopy [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"base to a template", 0, "Orders", 2, "TplCopy", "", {}, true,
         "1 TplCopy [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"over an existing base, No", 2, "Blank", 0, "Copy2", "@FREE", {IDNO}, false,
         "1 Copy2 [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"over an existing base, Yes", 2, "Blank", 0, "Copy2", "@FREE", {IDYES}, true,
         "1 Copy2 [Шаблон] aaaaaaaa-0000-0000-0000-000000000001", "", "1"},
        {"over an existing template, Yes", 1, "Orders", 2, "TplCopy", "", {IDYES}, true,
         "1 TplCopy [Заказы склада] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"the same object, Yes", 0, "Orders", 0, "Orders", "", {IDYES}, true,
         "1 Orders [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"a case variant of the source, Yes", 0, "Orders", 0, "ORDERS", "", {IDYES}, true,
         "1 Orders [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "", "0"},
        {"the same object into a module", 0, "Orders", 0, "Orders", "Sales", {}, true,
         "1 Orders [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "Sales", "0"},
        {"the same object into its module again", 0, "Orders", 0, "Orders", "Sales", {}, false,
         "1 Orders [Заказы] bbbbbbbb-0000-0000-0000-000000000002", "Sales", "0"},
    };
    const char* const tables[] = {"xobjects", "xobjectssubst", "xtemplates"};
    const char* const names[] = {"objectname", "objectname", "templatename"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        answers = c.answers;
        // Both digests are taken before the dialog opens, because a case may save over its own
        // source.
        const std::string sourceData =
            DataOf(tables[c.sourceCategory], names[c.sourceCategory], c.sourceName);
        const std::string sourceRows = Seen("SELECT md5(string_agg(t::text, ',' ORDER BY "
                                            "t::text)) FROM (SELECT * FROM dbo.xobjects WHERE "
                                            "objectname = 'Orders') t");
        CDlgObjectSaveAs dialog;
        dialog.m_nCategory = c.sourceCategory;
        dialog.m_nObjectType = BRTypeDialog;
        dialog.m_strObjectName = c.sourceName;
        dialog.m_nGroupId = 3;
        dialog.m_strModuleCode = "";
        EXPECT_EQ(Confirm<CDlgObjectSaveAs>(dialog, [&](CDlgObjectSaveAs& live) {
                      Type(live, 1065, c.name);
                      // The three category buttons have consecutive ids in the order of the
                      // categories: 1067 is base, 1068 substitution and 1069 template, so category
                      // 2 clicks 1067 + 2 = 1069.
                      qobject_cast<QRadioButton*>(live.GetDlgItem(1067 + c.category))->click();
                      if (c.category == CategoryBase) {
                          auto* modules = dynamic_cast<CComboModules*>(live.GetDlgItem(1001));
                          ASSERT_NE(modules, nullptr);
                          modules->setCurrentIndex(modules->Find(c.module));
                      }
                      if (c.category == CategorySubstitute)
                          qobject_cast<QComboBox*>(live.GetDlgItem(1002))->setCurrentIndex(0);
                  }),
                  c.closed);
        // An answer left in the queue would mean that the question about overwriting was not
        // asked. A question too many would take its first button instead and show in the row or in
        // the closed flag.
        EXPECT_TRUE(answers.empty());
        const char* target = c.name;
        // Saving under a case variant writes to the existing object, which keeps its stored
        // spelling, so the row is looked up as Orders.
        if (std::string(c.name) == "ORDERS")
            target = "Orders";
        EXPECT_EQ(Row(tables[c.category], names[c.category], target,
                      c.category == CategorySubstitute ? " AND id_group = 3" : ""),
                  c.row);
        // After a refusal the target keeps its former data, so there is nothing to compare with
        // the source.
        if (c.closed && c.category != CategoryBase) {
            EXPECT_EQ(DataOf(tables[c.category], names[c.category], c.name), sourceData);
        }
        if (std::string(c.name) != "ORDERS" && c.category == CategoryBase) {
            EXPECT_EQ(Members(c.name), c.members);
            EXPECT_TRUE(ChecksumHolds(c.name));
        }
        // Only a base object replaced by a different one leaves a backup: Copy2 overwritten by
        // Blank gives "1". Saving an object over itself or over a template gives "0".
        EXPECT_EQ(Backups(target), c.backups);
        // When the target lies in another table, the base row of Orders has to be identical to
        // what it was before, in every column.
        if (std::string(c.sourceName) == "Orders" && c.category != CategoryBase) {
            EXPECT_EQ(Seen("SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM (SELECT "
                           "* FROM dbo.xobjects WHERE objectname = 'Orders') t"),
                      sourceRows)
                << "one row changed per copy";
        }
        EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
    }
    // Messages are cleared at the start of each case, so the last one here belongs to the final
    // case, the object that is already in the module.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Такой объект уже включен в выбранный модуль!");
    // A copy keeps the source's help page and file between objects; a template has none.
    EXPECT_EQ(Help("xobjects", "Copy1"), "orders.htm|help.chm");
    EXPECT_EQ(Help("xobjectssubst", "SubstCopy", " AND id_group = 3"), "orders.htm|help.chm");
    EXPECT_EQ(Help("xobjects", "FromTpl"), " | ");
}

TEST_F(ObjectDialogs, SaveAsOverAnObjectAnotherDesignerHoldsIsRefused)
{
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, description) VALUES "
        "(1, 'Held', 'kept')");
    // The lock is taken by the other manager in its own session, so for the designer under test
    // the object is held by somebody else.
    ASSERT_EQ(otherDesigner.LockResource(BRTypeDialog, "Held", 0, 0), 1);
    answers = {IDYES};
    CDlgObjectSaveAs dialog;
    dialog.m_strObjectName = "Orders";
    EXPECT_FALSE(Confirm<CDlgObjectSaveAs>(dialog, [](CDlgObjectSaveAs& live) {
        Type(live, 1065, "Held");
    }, "CDlgObjectSaveAs"));
    // The first message is the question about overwriting, answered with Yes from the queue; the
    // second is the refusal. The consent does not override the other's lock.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Объект Диалоги Held заблокирован. Сохранение невозможно!");
    EXPECT_EQ(Row("xobjects", "objectname", "Held"), "1 Held [kept] -");
    // The one lock left is the other designer's: the refused save neither removed it nor left one
    // of its own. No backup remains either, so nothing was replaced.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "1");
    EXPECT_EQ(Backups("Held"), "0");
}

TEST_F(ObjectDialogs, NewModuleTable)
{
    // Kind 11 marks a template for modules. It is inserted without a developer id, which is why
    // the module made from it shows "-" where a module made from nothing shows ours.
    Run("INSERT INTO dbo.xtemplates (id_objecttype, templatename, description, objectdata) "
        "SELECT 11, 'ModTpl', 'Шаблон модуля', objectdata FROM dbo.xobjects WHERE objectname = "
        "'Orders'");
    struct Case
    {
        const char* what;
        int category;
        const char* app;
        const char* code;
        const char* name;
        const char* source;
        bool closed;
        const char* message;
        const char* row;
    };
    // "Мое описание" is not typed by the test; it is what the dialog supplies. "SALES" clashes
    // with the existing Sales because codes are compared regardless of case. The refused cases
    // have no row to check, as their message already tells them apart.
    const Case cases[] = {
        {"a module of an application", 0, "Склад", "Stock", "Склад", "", true, "",
         "Stock Склад [Мое описание] 11111111-2222-3333-4444-555555555555 Склад"},
        {"a module from a template", 0, "Склад", "Stock2", "Склад 2", "ModTpl", true, "",
         "Stock2 Склад 2 [Мое описание] - Склад"},
        {"a duplicate code", 0, "Склад", "SALES", "Другой", "", false, "Код модуля не уникален!",
         ""},
        {"no code", 0, "Склад", "", "Без кода", "", false, "Введите код модуля!", ""},
        {"a forbidden code", 0, "Склад", "a.b", "Точка", "", false,
         "Имя ресурса содержит недопустимый символ. Сохранение приостановлено.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        CDlgModuleNew dialog(nullptr, c.app);
        dialog.m_nCategory = c.category;
        EXPECT_EQ(Confirm<CDlgModuleNew>(dialog, [&](CDlgModuleNew& live) {
                      Type(live, 1030, c.code);
                      Type(live, 1028, c.name);
                      Type(live, 1005, c.source);
                  }),
                  c.closed);
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.message);
        } else {
            // The message is streamed only if the check fails, so shown[0] is not evaluated while
            // the vector is empty.
            EXPECT_TRUE(shown.empty()) << shown[0];
            EXPECT_EQ(Seen(std::string("SELECT modulecode || ' ' || modulename || ' [' || "
                                       "description || '] ' || coalesce(devid::text, '-') || ' ' "
                                       "|| coalesce(appname, '(null)') FROM dbo.xmodules WHERE "
                                       "modulecode = '")
                           + c.code + "'"),
                      c.row);
        }
    }
    // The server compares the two digests, and its boolean arrives as "1" for true.
    EXPECT_EQ(Seen("SELECT md5(objectdata) = (SELECT md5(objectdata) FROM dbo.xtemplates WHERE "
                   "templatename = 'ModTpl') FROM dbo.xmodules WHERE modulecode = 'Stock2'"),
              "1");
    // Sales from the fixture plus Stock and Stock2: the three refused cases added nothing.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xmodules"), "3");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xmoduleautobackup"), "0");

    // A module template; without an application only the template category confirms.
    CDlgModuleNew templates(nullptr, "");
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgModuleNew>([](CDlgModuleNew& live) {
        Type(live, 1028, "Новый шаблон");
        // A name alone is not enough here, because a module needs an application and the dialog
        // was opened with an empty one.
        EXPECT_FALSE(live.GetDlgItem(IDOK)->isEnabled());
        qobject_cast<QRadioButton*>(live.GetDlgItem(9019))->click();
        EXPECT_TRUE(live.GetDlgItem(IDOK)->isEnabled());
        // A module template is identified by its name, so the code field is closed once the
        // template category is chosen.
        EXPECT_FALSE(live.GetDlgItem(1030)->isEnabled());
        Save(live, "CDlgModuleNew");
        live.SendCommand(IDOK);
    });
    EXPECT_EQ(templates.DoModal(), IDOK);
    EXPECT_EQ(Row("xtemplates", "templatename", "Новый шаблон"),
              "11 Новый шаблон [Мое описание] 11111111-2222-3333-4444-555555555555");
}

TEST_F(ObjectDialogs, EntryPointsPresetTheDialogs)
{
    // The handlers are queued before the calls at the end of the test. Three of them wait for the
    // same dialog type, so they have to stand in the order in which the entry points open it:
    // template, object, substitution.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgModuleNew>([](CDlgModuleNew& live) {
        EXPECT_EQ(live.m_strAppName, "") << "the designer shows a pseudo entry";
        live.reject();
    });
    driver.HandleDialog<CDlgObjectNew>([](CDlgObjectNew& live) {
        EXPECT_EQ(live.m_nCategory, CategoryTemplate);
        EXPECT_EQ(live.m_nObjectType, BRTypeDialog);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(live.GetDlgItem(9019))->isChecked());
        live.reject();
    });
    driver.HandleDialog<CDlgObjectNew>([](CDlgObjectNew& live) {
        EXPECT_EQ(live.m_nCategory, CategoryBase);
        EXPECT_EQ(live.m_nObjectType, BRTypeProc);
        // The module code passed to CreateResource has already selected its entry, shown by the
        // module's name. Saving without touching the box must therefore put Started into Sales.
        EXPECT_EQ(qobject_cast<QComboBox*>(live.GetDlgItem(1001))->currentText(),
                  ui::ToQString("Продажи"));
        Type(live, 3008, "Started");
        live.SendCommand(IDOK);
    });
    driver.HandleDialog<CDlgObjectNew>([](CDlgObjectNew& live) {
        EXPECT_EQ(live.m_nCategory, CategorySubstitute);
        EXPECT_EQ(live.m_nGroupId, 3);
        live.reject();
    });
    // An entry point returns 1 when its dialog was confirmed and 0 when it was cancelled; only
    // CreateResource is confirmed here.
    EXPECT_EQ(CProjectManager::CreateModule(), 0);
    EXPECT_EQ(CProjectManager::CreateTemplate(), 0);
    EXPECT_EQ(CProjectManager::CreateResource("Sales", TObject(BRTypeProc, "")), 1);
    EXPECT_EQ(Members("Started"), "Sales");
    EXPECT_EQ(CProjectManager::CreateSubstituteObject(3, TObject(BRTypeMenu, "")), 0);
}

// The designer's session ends inside each write, held there by a trigger on the copy.
TEST_F(ObjectDialogs, AKilledSessionInsideEachWriteLandsNothing)
{
    struct Case
    {
        int category;
        const char* table;
        const char* nameColumn;
    };
    const Case cases[] = {
        {CategoryBase, "xobjects", "objectname"},
        {CategorySubstitute, "xobjectssubst", "objectname"},
        {CategoryTemplate, "xtemplates", "templatename"},
    };
    // The name is read through to_jsonb because the function serves three tables: a direct
    // NEW.objectname would raise an error on xtemplates, which has no such column, while a missing
    // key is just null. Terminating only signals the session, so the sleep keeps it inside the
    // trigger until the signal takes effect.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF coalesce(to_jsonb(NEW)->>'objectname', to_jsonb(NEW)->>'templatename') = 'Doomed' "
        "THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; "
        "RETURN NEW; END $$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The loss of a link is reported once, so the report is reset for each pass; without this
        // the second and third kill would show no message.
        quordata::ResetLostLinkReport();
        int endings = 0;
        // Replaces the ending of the program, which a lost link leads to, by a counter, so that
        // the test survives and can check that it was asked for exactly once.
        quordata::SetEndProgramFunction([&] { ++endings; });
        if (!db.IsOpen()) {
            ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        }
        // Fires only on an update that changes the developer id. That is the step where the row
        // takes over the template's id, so the first insert of the record passes and the session
        // dies with work already done. IS DISTINCT FROM also treats a change from or to null as a
        // change.
        Run(std::string("CREATE TRIGGER vanish BEFORE UPDATE OF devid ON dbo.") + c.table
            + " FOR EACH ROW WHEN (NEW.devid IS DISTINCT FROM OLD.devid) EXECUTE FUNCTION "
              "dbo.vanish()");
        shown.clear();
        window.requests.clear();
        // The kill comes with the copy, after the save of the record and the membership.
        CDlgObjectNew dialog;
        dialog.m_nCategory = c.category;
        dialog.m_strModuleCode = c.category == CategoryBase ? "Sales" : "";
        dialog.m_nGroupId = 3;
        EXPECT_FALSE(Confirm<CDlgObjectNew>(dialog, [](CDlgObjectNew& live) {
            Type(live, 3008, "Doomed");
            Type(live, 1005, "Blank");
            live.m_nSourceKind = 1;
        }));
        EXPECT_EQ(endings, 1);
        EXPECT_EQ(shown.size(), 1u) << "the lost link, once";
        // The record and its membership had been written before the kill. Their absence shows that
        // they belonged to the same transaction as the copy, and the lock must not outlive the
        // session either.
        EXPECT_EQ(Row(c.table, c.nameColumn, "Doomed"), "(none)");
        EXPECT_EQ(Members("Doomed"), "");
        EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
        EXPECT_TRUE(window.requests.empty());
        // The connection object still stands for the killed session. It is closed and opened again
        // because dropping the trigger, and the next pass, need a working link.
        db.Close();
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        Run(std::string("DROP TRIGGER vanish ON dbo.") + c.table);
    }
}

// A source whose stored data is too large to be saved is not copied: the resource
// manager's message, nothing written, the dialog open.
TEST_F(ObjectDialogs, ASourceOfTheSizeLimitWritesNothing)
{
    BRDialogForm huge;
    huge.m_objectType = BRTypeDialog;
    huge.m_objectName = "Huge";
    // The text alone has as many bytes as the limit, so the packed resource, which also holds the
    // other fields, reaches it. The assertion below confirms this before the cases rely on it.
    huge.m_windowTexts[1] = std::string(stockroom::ObjectDataSizeLimit, 'x');
    std::vector<std::uint8_t> data;
    ASSERT_EQ(CResourceManager::PackResourceToArray(huge, data), RM_OK);
    ASSERT_GE(data.size(), stockroom::ObjectDataSizeLimit);
    // Written by SQL, since the resource manager would refuse to save data of this size. The
    // template takes its bytes from the object, so both sources are equally large.
    Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, objectdata) VALUES (1, 'Huge', "
        "decode('" + fake::Hex(data) + "', 'hex'));"
        "INSERT INTO dbo.xtemplates (id_objecttype, templatename, objectdata) SELECT 1, "
        "'HugeBlank', objectdata FROM dbo.xobjects WHERE objectname = 'Huge'");
    const std::string refusal = "Размер объекта превышает 260КБайт. \nЗапись в БД невозможна! ";
    struct Case
    {
        const char* what;
        int category;
        int sourceKind;
        const char* source;
        const char* table;
    };
    const Case cases[] = {
        {"an object from the base object", CategoryBase, 2, "Huge", "xobjects"},
        {"an object from the template", CategoryBase, 1, "HugeBlank", "xobjects"},
        {"a substitution object", CategorySubstitute, 2, "Huge", "xobjectssubst"},
        {"a template", CategoryTemplate, 2, "Huge", "xtemplates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        window.requests.clear();
        CDlgObjectNew dialog;
        dialog.m_nCategory = c.category;
        dialog.m_strModuleCode = c.category == CategoryBase ? "Sales" : "";
        dialog.m_nGroupId = 3;
        EXPECT_FALSE(Confirm<CDlgObjectNew>(dialog, [&](CDlgObjectNew& live) {
            Type(live, 3008, "Copy");
            // The source name goes in before its kind, as typing resets the kind to 1; the rows
            // with kind 2 depend on this order.
            Type(live, 1005, c.source);
            live.m_nSourceKind = c.sourceKind;
        }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], refusal);
        EXPECT_EQ(Row(c.table, c.category == CategoryTemplate ? "templatename" : "objectname",
                      "Copy"),
                  "(none)");
        // The membership in Sales must not remain when the copy is refused, or the module would
        // list an object that does not exist.
        EXPECT_EQ(Members("Copy"), "");
        EXPECT_TRUE(window.requests.empty());
    }
    shown.clear();
    // Save-as takes another path to the same limit: it has to show the same single message and
    // leave neither the object nor its membership.
    CDlgObjectSaveAs saveAs;
    saveAs.m_strObjectName = "Huge";
    saveAs.m_strModuleCode = "Sales";
    EXPECT_FALSE(Confirm<CDlgObjectSaveAs>(saveAs, [](CDlgObjectSaveAs& live) {
        Type(live, 1065, "Copy");
    }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], refusal);
    EXPECT_EQ(Row("xobjects", "objectname", "Copy"), "(none)");
    EXPECT_EQ(Members("Copy"), "");
}

TEST_F(ObjectDialogs, AKilledSessionInsideASaveAsLandsNothing)
{
    int endings = 0;
    quordata::SetEndProgramFunction([&] { ++endings; });
    // The description "Заказы" is the one of Orders, so the trigger lets any update pass that does
    // not yet carry it and kills the session at the one that brings the source's fields into the
    // new row.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.objectname = 'Doomed' AND NEW.description = 'Заказы' THEN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; "
        "RETURN NEW; END $$;"
        "CREATE TRIGGER vanish BEFORE UPDATE ON dbo.xobjects FOR EACH ROW EXECUTE FUNCTION "
        "dbo.vanish()");
    CDlgObjectSaveAs dialog;
    dialog.m_strObjectName = "Orders";
    dialog.m_strModuleCode = "Sales";
    EXPECT_FALSE(Confirm<CDlgObjectSaveAs>(dialog, [](CDlgObjectSaveAs& live) {
        Type(live, 1065, "Doomed");
    }));
    EXPECT_EQ(endings, 1);
    // The row had to exist for an update trigger to fire on it, so finding none means that its
    // creation was rolled back with the rest.
    EXPECT_EQ(Row("xobjects", "objectname", "Doomed"), "(none)");
    EXPECT_EQ(Members("Doomed"), "");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
    EXPECT_TRUE(window.requests.empty());
}

TEST_F(ObjectDialogs, AKilledSessionInsideANewModuleLandsNothing)
{
    int endings = 0;
    quordata::SetEndProgramFunction([&] { ++endings; });
    // Needs no test for a name: the trigger fires for an update that sets appname, and the test
    // saves a single module. The kill thus comes after the module's row exists and while it is
    // being given its application.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;"
        "CREATE TRIGGER vanish BEFORE UPDATE OF appname ON dbo.xmodules FOR EACH ROW EXECUTE "
        "FUNCTION dbo.vanish()");
    CDlgModuleNew dialog(nullptr, "Склад");
    EXPECT_FALSE(Confirm<CDlgModuleNew>(dialog, [](CDlgModuleNew& live) {
        Type(live, 1030, "Doomed");
        Type(live, 1028, "Обреченный");
    }));
    EXPECT_EQ(endings, 1);
    // A module left here without its application would mean that the insert had been committed
    // before the update.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xmodules WHERE modulecode = 'Doomed'"), "0");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
}

TEST_F(ObjectDialogs, TwoDesignersCreatingOneNameMakeOneObject)
{
    // The other designer's row is written, not yet committed, when ours is saved: ours
    // waits for it and then fails, and the other's object stays.
    std::atomic<bool> inserted = false;
    // The thread has the second connection to itself until it is joined. The main thread must not
    // call Seen, Row or the other helpers that read through it before then.
    std::thread other([&] {
        second.BeginTrans();
        second.ExecuteSQL("INSERT INTO dbo.xobjects (id_objecttype, objectname, description) "
                          "VALUES (1, 'Race', 'theirs')",
                          odbc::TextDialect::Native);
        // Set after the insert and before the commit, so the dialog starts while the other row is
        // certain to be pending.
        inserted = true;
        // Holds the transaction open long enough for the dialog to reach its own insert.
        // PostgreSQL makes an insert of an equal unique key wait for the other transaction to end
        // and then fails it if that one committed.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        second.CommitTrans();
    });
    while (!inserted)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    CDlgObjectNew dialog;
    const bool closed = Confirm<CDlgObjectNew>(dialog, [](CDlgObjectNew& live) {
        Type(live, 3008, "Race");
    });
    // Joined before any check, because Row reads through the connection the thread was using.
    other.join();
    EXPECT_FALSE(closed);
    EXPECT_EQ(shown.size(), 1u) << "the second designer is told";
    // The description and the missing developer id are those of the other designer's row; ours
    // would have shown a blank description and our id.
    EXPECT_EQ(Row("xobjects", "objectname", "Race"), "1 Race [theirs] -");
    EXPECT_TRUE(window.requests.empty());
}

}
