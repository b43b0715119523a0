// The export object kinds: literals, keys, captions and the statements of the
// insert script.
#include <quormover/CExpManager.h>
#include <quormover/ExpObject.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

ExpDate Date(int year, int month, int day, int hour, int minute, int second)
{
    ExpDate date{};
    date.year = static_cast<SQLSMALLINT>(year);
    date.month = static_cast<SQLUSMALLINT>(month);
    date.day = static_cast<SQLUSMALLINT>(day);
    date.hour = static_cast<SQLUSMALLINT>(hour);
    date.minute = static_cast<SQLUSMALLINT>(minute);
    date.second = static_cast<SQLUSMALLINT>(second);
    return date;
}

// Writes the object as a list of one, so the result holds its insert statement and the GO
// separator after it. The list takes ownership and destroys the object on return.
std::string Statement(CExpManager& manager, std::unique_ptr<ExpObject> object,
                      const char* editor = nullptr, const char* creator = nullptr)
{
    CArrayPtrsEx<ExpObject> list;
    list.Add(std::move(object));
    std::ostringstream script;
    manager.WriteInsertList(script, list, editor, creator);
    return script.str();
}

} // namespace

TEST(ExpObjectLiterals, TextsNumbersDatesAndBytes)
{
    ExpApp object;
    std::string out;
    // The calls append to one text, and the third argument asks for a comma after the literal, so
    // the last call passes false to end the row. The index -1 names no column.
    object.FormatText("O'Neil", out, true, -1);
    object.FormatInt(-5, out, true, -1);
    object.FormatDate(Date(2012, 3, 5, 14, 7, 9), out, true, -1);
    // An all-zero date becomes NULL without a flag, while empty bytes become 0x, an empty binary
    // value and not NULL.
    object.FormatDate(ExpDate{}, out, true, -1);
    object.FormatBinary({}, out, true, -1);
    object.FormatBinary({0xAB, 0x00, 0x0F}, out, false, -1);
    EXPECT_EQ(out, "'O''Neil',-5,'2012-03-05T14:07:09',NULL,0x,0xAB000F");

    // NullFlag returns a reference to the stored flag. With flag 3 set the text x is dropped and
    // NULL written; column 4 has no flag, so y is quoted as usual. The two entries counted below
    // are 3 and 4, which shows that the calls with -1 added none.
    object.NullFlag(3) = 1;
    out.clear();
    object.FormatText("x", out, false, 3);
    object.FormatText("y", out, false, 4);
    EXPECT_EQ(out, "NULL'y'");
    // The lookup adds a column it does not know, with flag 0.
    EXPECT_EQ(object.m_NullFlags.size(), 2u);

    std::string hex;
    // The temporary vector lives until the end of the full expression, so its pointer stays valid
    // for the call.
    BytesToHex(std::vector<std::uint8_t>{0x00, 0x0A, 0xFF}.data(), 3, hex);
    EXPECT_EQ(hex, "000AFF");
}

TEST(ExpObjectStatements, OneOfEachKindAsTheScriptHoldsIt)
{
    ExpInOut io;
    CExpManager manager(io);

    auto base = std::make_unique<ExpBaseObject>();
    base->id_ObjectType = 4;
    base->ObjectName = "Calc'1";
    base->Description = "Описание";
    // The names given to Statement replace the object's own: ivan becomes 'CR' and petr becomes
    // 'ED'.
    base->Creator = "ivan";
    base->CreateDate = Date(2020, 1, 2, 3, 4, 5);
    base->Editor = "petr";
    base->CRC = 77;
    base->DevID = "{11111111-2222-3333-4444-555555555555}";
    base->ObjectData = {1, 2};
    // Flag numbers of this kind run one ahead of the zero-based position in the column list:
    // CompiledData stands at position 12 and Link at 7. The report, application and developer
    // below use the position itself.
    base->NullFlag(13) = 1; // CompiledData NULL
    base->NullFlag(8) = 1;  // Link NULL
    EXPECT_EQ(Statement(manager, std::move(base), "ED", "CR"),
              "INSERT INTO [dbo].[#quortmp_xObjects]\r\n"
              "([id_ObjectType], [ObjectName], [Description], [Creator], "
              "[CreateDate],[Editor], "
              "[EditDate], [Link], [FileName],  [CRC], [DevId],[ObjectData], "
              "[CompiledData])\r\n"
              "VALUES(4,'Calc''1','Описание','CR','2020-01-02T03:04:05','ED',"
              "NULL,NULL,'',77,"
              "'{11111111-2222-3333-4444-555555555555}',0x0102,NULL)"
              "\r\n\r\nGO\r\n\r\n");

    auto report = std::make_unique<ExpReport>();
    report->name_report = "Счет";
    report->extention = "rpt";
    report->NullFlag(4) = 1; // owner NULL stays NULL under an editor name
    // The size is written from this field, not taken from the data: the row holds 3 beside the
    // single byte 0xFF.
    report->filesize = 3;
    report->data = {0xFF};
    const std::string reportText = Statement(manager, std::move(report), "ED", "CR");
    EXPECT_NE(reportText.find("VALUES('Счет','','rpt','',NULL,3,0,0,NULL,'',0xFF)"),
              std::string::npos)
        << reportText;

    auto app = std::make_unique<ExpApp>();
    app->AppName = "Склад";
    app->AppVer = "1.0";
    app->DevID = "D01";
    app->NullFlag(2) = 1;
    EXPECT_EQ(Statement(manager, std::move(app)),
              "INSERT INTO [dbo].[#quortmp_xApp]\r\n"
              "([AppName], [AppVer], [CopyrightInfo], [DevID])\r\n"
              "VALUES('Склад','1.0',NULL,'D01')\r\n\r\nGO\r\n\r\n");

    auto developer = std::make_unique<ExpDeveloper>();
    developer->DevId = "D01";
    developer->CompanyName = "ООО 'Ромашка'";
    developer->Logotype = {0x42, 0x4D};
    // Columns 2 and 4 are flagged and give NULL; column 5, PageAbout, is just as empty but has no
    // flag and is written as 0x.
    developer->NullFlag(2) = 1;
    developer->NullFlag(4) = 1;
    EXPECT_NE(Statement(manager, std::move(developer))
                  .find("([DevId], [CompanyName], [E_mail],[Logotype], "
                        "[SupportLetterTemplate], "
                        "[PageAbout])\r\nVALUES('D01','ООО "
                        "''Ромашка''',NULL,0x424D,NULL,0x)"),
              std::string::npos);
}

TEST(ExpObjectStatements, DeletionsByTypeCode)
{
    ExpInOut io;
    CExpManager manager(io);
    CArrayPtrsEx<ExpObject> list;
    // Code 10 is deleted by name and extension, codes 14 and 8 by name and developer id. A part
    // left empty is written as NULL, not as an empty literal.
    for (const CommonExpObject& key :
         {CommonExpObject{1, "Dlg'1", "", ""}, CommonExpObject{10, "Rep", "r'pt", ""},
          CommonExpObject{14, "Pic", "", "D1"}, CommonExpObject{8, "Help", "", "D2"}})
        list.Add(CreateExpObject(key));
    std::ostringstream script;
    manager.WriteDeleteList(script, list);
    const char* prefix = "INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], "
                         "[ObjectName], [ReportExt], "
                         "[DevID])VALUES( ";
    const std::string go = "\r\n\r\nGO\r\n\r\n";
    EXPECT_EQ(script.str(), prefix + std::string("1, 'Dlg''1', NULL, NULL )") + go + prefix
                                + "10, 'Rep', 'r''pt', NULL )" + go + prefix
                                + "14, 'Pic', NULL, 'D1' )" + go + prefix
                                + "8, 'Help', NULL, 'D2' )" + go);
}

TEST(ExpObjectKeys, CreatedFromKeysAndCompared)
{
    struct Case
    {
        int code;
        int kind; // -1: no object
    };
    // Several codes share kind 0, so the kind alone cannot give the code back; the object has to
    // keep it, as the comparison of id_ObjectType checks. Codes without a kind must yield a null
    // pointer.
    const Case cases[] = {{1, 0},  {5, 0},  {12, 0},  {8, 4},   {10, 2}, {11, 1},
                          {13, 5}, {14, 3}, {15, -1}, {16, -1}, {0, -1}, {6, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto object = CreateExpObject({c.code, "N", "E", "D"});
        if (c.kind < 0) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetKind(), c.kind);
        // A key alone brings no contents, so the object must count as not loaded.
        EXPECT_EQ(object->m_bLoaded, 0);
        CommonExpObject key;
        object->GetCommonKey(key);
        EXPECT_EQ(key.id_ObjectType, c.code);
        EXPECT_EQ(key.ObjectName, "N");
    }
    // Braces and letter case of the developer id do not count, nor does the case of the name; the
    // third object differs only in the last digit of its id, 0 for 9, and is another key.
    auto help = CreateExpObject({8, "h.chm", "", "{ABCDEF01-2345-6789-ABCD-EF0123456789}"});
    auto same = CreateExpObject({8, "H.CHM", "", "abcdef01-2345-6789-abcd-ef0123456789"});
    auto other = CreateExpObject({8, "h.chm", "", "abcdef01-2345-6789-abcd-ef0123456780"});
    EXPECT_TRUE(help->IsSame(same.get()));
    EXPECT_FALSE(help->IsSame(other.get()));
    EXPECT_FALSE(help->IsSame(nullptr));
    auto dialog = CreateExpObject({1, "Ёлка", "", ""});
    // Case folding reaches beyond ASCII, yet Ё and Е stay different letters, and the type code is
    // part of the key.
    EXPECT_TRUE(dialog->IsSame(CreateExpObject({1, "ёЛКА", "", ""}).get()));
    EXPECT_FALSE(dialog->IsSame(CreateExpObject({2, "Ёлка", "", ""}).get()));
    EXPECT_FALSE(dialog->IsSame(CreateExpObject({1, "Елка", "", ""}).get()));
}

// The folded form indexes keys: it agrees with the comparison on every pair.
TEST(ExpObjectKeys, FoldedKeysAgreeWithTheComparison)
{
    // The later keys catch a folded form that merely joins its parts: a with bc and ab with c both
    // join to abc, and the name a:1:b holds characters that could pass for separators.
    const CommonExpObject keys[] = {
        {1, "Ёлка", "", ""},
        {1, "ёЛКА", "", ""},
        {1, "Елка", "", ""},
        {2, "Ёлка", "", ""},
        {8, "h.chm", "", "{ABCDEF01-2345-6789-ABCD-EF0123456789}"},
        {8, "H.CHM", "", "abcdef01-2345-6789-abcd-ef0123456789"},
        {8, "h.chm", "", "abcdef01-2345-6789-abcd-ef0123456780"},
        {10, "a", "bc", ""},
        {10, "ab", "c", ""},
        {10, "A", "BC", ""},
        {14, "a:1:b", "", ""},
        {14, "a", "", "b"},
    };
    // All 144 ordered pairs are compared, so a folded form that is too coarse fails as well as one
    // that is too fine.
    for (const CommonExpObject& left : keys)
        for (const CommonExpObject& right : keys) {
            SCOPED_TRACE(left.ObjectName + "|" + left.ReportExt + " / " + right.ObjectName + "|"
                         + right.ReportExt);
            EXPECT_EQ(FoldedKey(left) == FoldedKey(right), IsSameKey(left, right));
        }
}

TEST(ExpObjectKeys, CaptionsAndConditions)
{
    auto procedure = CreateExpObject({4, "Calc", "", ""});
    EXPECT_EQ(procedure->GetProtocolName(), "Процедуры : Calc");
    auto module = std::make_unique<ExpModule>();
    module->ModuleCode = "O'K";
    EXPECT_EQ(module->GetKeyWhere(), "[ModuleCode] = 'O''K'");
    ExpApp app;
    EXPECT_EQ(app.GetFieldCount(), 4);
    EXPECT_EQ(app.GetBinFieldCount(), 0);
    ExpBaseObject base;
    EXPECT_EQ(base.GetFieldCount(), 12);
    EXPECT_EQ(base.GetBinFieldCount(), 2);
    // A copy starts with the default limit.
    base.m_nMaxDataLen = 600000;
    ExpBaseObject copy(base);
    EXPECT_EQ(copy.m_nMaxDataLen, ExpObject::DefaultMaxDataLen);
}

TEST(ExpObjectRelations, QueryOfModulesAndObjects)
{
    CArrayPtrsEx<ExpObject> objects;
    CArrayPtrsEx<ExpObject> modules;
    // Without objects and modules there is no condition to write, so the result is empty text
    // rather than a query with a bare WHERE.
    EXPECT_EQ(CExpManager::BuildRelationsQuery(objects, modules), "");
    objects.Add(CreateExpObject({1, "A'1", "", ""}));
    // Stands between two objects of type 1, whose names must still end up in one IN list.
    objects.Add(CreateExpObject({12, "Z", "", ""}));
    objects.Add(CreateExpObject({1, "B", "", ""}));
    const std::string prefix = "SELECT [id_ObjectType], [ObjectName], "
                               "[ModuleCode] FROM dbo.[xModule_Object] WHERE ";
    const std::string objectPart = prefix
                                   + "[id_ObjectType] = 1 AND [ObjectName] IN ( 'A''1','B' ) OR "
                                     "[id_ObjectType] = 12 AND [ObjectName] IN ( 'Z' )";
    // AND binds tighter than OR in SQL, so each type stays tied to its own names without
    // parentheses.
    EXPECT_EQ(CExpManager::BuildRelationsQuery(objects, modules), objectPart);
    modules.Add(CreateExpObject({11, "SAL", "", ""}));
    const std::string modulePart = prefix + "[ModuleCode] IN ( 'SAL' )";
    EXPECT_EQ(CExpManager::BuildRelationsQuery({}, modules), modulePart);
    // The module part comes first although it is the second argument. UNION drops duplicate rows,
    // so a relation that both parts find comes back once.
    EXPECT_EQ(CExpManager::BuildRelationsQuery(objects, modules),
              modulePart + "\r\nUNION\r\n" + objectPart);
}
