// The full-text search on the fixture: the text in every place of every kind, the matching
// rules, the request's filters, a search in the hits found, a stop, damaged objects and a
// killed search connection, and the worker's own connection.
#include "FakeDesigner.h"

#include <shelfwork/CObjectSearch.h>

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/RIDlgFieldForm.h>

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <text/Format.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Kinds and areas are separate bit groups of one flags word, so a request needs bits from both.
// OS_MODULES is added by hand because OS_OBJECT_KINDS does not cover modules: the filter tests
// have to set it to get them. OS_DESCRIPTIONS is in neither constant, so a search with these two
// masks gives no description hits.
constexpr std::int32_t AllKinds = OS_OBJECT_KINDS | OS_MODULES;
constexpr std::int32_t AllAreas = OS_AREA_BASE | OS_AREA_EXT_SEGMENTS | OS_AREA_SUBSTITUTES;

// The result is the zero-based start of the match, or -1 for none. In "selected Select select"
// with both flags, position 0 fails as part of a longer word, 9 fails on case, and 16 is returned,
// so a rejected candidate must not end the scan. An empty pattern matches at 0. The Cyrillic rows
// make sure that ignoring case is not limited to ASCII.
TEST(FindInString, Matching)
{
    struct Case
    {
        std::int32_t flags;
        const char* text;
        const char* pattern;
        int expected;
    };
    const Case cases[] = {
        {0, "x ab(y)", "ab", 2},
        {0, "xab y", "ab", 1},
        {OS_WHOLE_WORD, "x ab(y)", "ab", 2},
        {OS_WHOLE_WORD, "xab y", "ab", -1},
        {OS_WHOLE_WORD, "xab ab", "ab", 4},      // a later whole word after a part of one
        {OS_WHOLE_WORD, "ab", "ab", 0},          // both ends of the text
        {OS_WHOLE_WORD, "abc ab", "ab", 4},
        {OS_WHOLE_WORD, "ab_c", "ab", -1},       // '_' is no delimiter
        {OS_WHOLE_WORD, "a\tab\n", "ab", 2},
        {OS_WHOLE_WORD, "[ab]", "ab", 1},
        {OS_WHOLE_WORD, "'ab'", "ab", 1},
        {OS_WHOLE_WORD, "x.ab;", "ab", 2},
        {OS_WHOLE_WORD, "a=ab?", "ab", 2},
        {OS_WHOLE_WORD, "a|ab&", "ab", 2},
        {OS_WHOLE_WORD, "\"ab\"", "ab", 1},
        {OS_WHOLE_WORD, "1ab2", "ab", -1},
        {0, "ЁЛКА", "ёлка", 0},
        {0, "Select", "SELECT", 0},
        {OS_MATCH_CASE, "ЁЛКА", "ёлка", -1},
        {OS_MATCH_CASE, "Select select", "select", 7},
        {OS_MATCH_CASE | OS_WHOLE_WORD, "selected Select select", "select", 16},
        {0, "", "ab", -1},
        {0, "abc", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInString(c.flags, c.text, c.pattern), c.expected)
            << c.text << " / " << c.pattern << " / " << c.flags;
}

// The excerpt is the engine's own member.
struct Excerpts : CObjectSearch
{
    // The unqualified call finds the inherited member, which hides the free function of the same
    // name tested above. It returns the excerpt as text instead of a position; flags of 0 mean any
    // case and parts of words.
    std::string Of(const std::string& text, const std::string& pattern)
    {
        return FindInString(0, text, pattern);
    }
};

// An excerpt starts at the match, with "..." in front if text was dropped there, and runs for up
// to 100 characters past the match, with "..." behind if more follows. After "Needle", 100 letters
// are kept whole, and a 101st character is replaced by the dots.
TEST(FindInString, Excerpts)
{
    Excerpts search;
    const std::string tail(100, 'z');
    EXPECT_EQ(search.Of("Needle", "needle"), "Needle");
    EXPECT_EQ(search.Of("a Needle b", "needle"), "...Needle b");
    EXPECT_EQ(search.Of("Needle" + tail, "needle"), "Needle" + tail);
    EXPECT_EQ(search.Of("Needle" + tail + "!", "needle"), "Needle" + tail + "...");
    // A miss gives an empty excerpt, and so does an empty text with an empty pattern, so an empty
    // string alone does not tell the two apart.
    EXPECT_EQ(search.Of("x", "needle"), "");
    // Without a pattern: the text's first 100 characters.
    EXPECT_EQ(search.Of(tail + "!", ""), tail + "...");
    EXPECT_EQ(search.Of("", ""), "");
}

// Window text numbers and section numbers are different scales, and the mapping depends on the
// kind: segment 1 of a dialog is section 19, while in the seeded data segment 1 of an MDI form
// comes out as section 26. Zero means no mapping in either direction.
TEST(ObjectSearchSections, TheLowestSectionOfASegmentAndTheOwnSearches)
{
    EXPECT_EQ(SegmentSection(BRTypeDialog, 1), 19);
    EXPECT_EQ(SegmentSection(BRTypeBrowser, 27), 27);
    EXPECT_EQ(SegmentSection(BRTypeDialog, 2), 0) << "no section maps it";
    EXPECT_EQ(SectionSegment(19, BRTypeMDI), 0);
    // A procedure's copy directive is a field of its own and not a numbered window text, so
    // section 31 gives a marker value here instead of a segment number.
    EXPECT_EQ(SectionSegment(31, BRTypeProc), SectionOwnSearch);
    EXPECT_EQ(EscapeLikePattern("a_b%[c]\\"), "a\\_b\\%\\[c]\\\\");
}

// The designer's results list: the hits it was given, and what the test does on each.
class Results : public shelfwork::IObjectSearchResults
{
public:
    void AddSearchHit(const OS_RETURN_DATA& hit) override
    {
        // The hit is stored before onHit runs, so a callback that stops the search or kills its
        // connection does not lose the hit that triggered it.
        hits.push_back(hit);
        if (onHit)
            onHit(hit);
    }
    void ClearSearchHits() override
    {
        // The counter tells a list that was cleared and stayed empty from one that was not
        // touched, which the content alone cannot show.
        hits.clear();
        ++clears;
    }
    // The list is returned by value, so a caller still holds the old hits after ClearSearchHits
    // has emptied the member. A search in the hits found takes its objects from the list the tests
    // put here.
    std::vector<OS_RETURN_DATA> SearchHits() const override { return hits; }

    std::vector<OS_RETURN_DATA> hits;
    int clears = 0;
    std::function<void(const OS_RETURN_DATA&)> onHit;
};

// Area, kind, name, section, place, sub-place and item of a hit.
std::string Describe(const OS_RETURN_DATA& hit)
{
    // A hit with neither the extra segment bit nor the substitution bit counts as a base object.
    // The extra segment bit is tested first and would win if both were set.
    const char* area = hit.m_nFlags & OS_AREA_EXT_SEGMENTS ? "E"
                       : hit.m_nFlags & OS_AREA_SUBSTITUTES ? "S"
                                                            : "B";
    return text::Format("%s %d %s %d %d/%d #%d", area, static_cast<int>(hit.m_nObjectType),
                        hit.m_strObjectName.c_str(), static_cast<int>(hit.m_nSection),
                        static_cast<int>(hit.m_nPlace), static_cast<int>(hit.m_nSubPlace),
                        static_cast<int>(hit.m_nItem));
}

std::vector<std::string> Described(const std::vector<OS_RETURN_DATA>& hits)
{
    std::vector<std::string> lines;
    for (const OS_RETURN_DATA& hit : hits)
        lines.push_back(Describe(hit));
    // Sorting makes the comparison independent of the order in which areas and rows are read. The
    // order is that of strings, not of numbers: "B 1 " comes before "B 11", and that before "B 2".
    // Expected lists must be written in this order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Duplicates are kept, so an object listed twice fails a comparison that names it once. The byte
// order puts capitals and '[' before small letters, and Cyrillic names last.
std::vector<std::string> Names(const std::vector<OS_RETURN_DATA>& hits)
{
    std::vector<std::string> names;
    for (const OS_RETURN_DATA& hit : hits)
        names.push_back(hit.m_strObjectName);
    std::sort(names.begin(), names.end());
    return names;
}

// The common ground of the search tests: a repository with one group and two users, and an engine
// that reports into a recording list. Tests store rows through Store, StoreImage or plain SQL, run
// a request, and compare what arrived in results.
class ObjectSearch : public fake::Repository
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Run needs the repository it prepares.
        fake::Repository::SetUp();
        // Group 3 is used by the extra segments and substitution objects stored later; users 7 and
        // 8 are the ones the role filter looks for. "Склад" contains "клад" just as "Кладовщик"
        // does, so a role filter that looked at group names would show up as additional hits.
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад');"
            "INSERT INTO dbo.xusers (id_user, username) VALUES (7, 'Кладовщик'), "
            "(8, 'Кассир')");
        search.Init(&results);
    }

    // The record's image in a row of the table; `columns` and `values` add to it.
    void Store(const BRItemForm& form, const std::string& extraColumns = {},
               const std::string& extraValues = {}, std::vector<std::uint8_t>* image = nullptr)
    {
        std::vector<std::uint8_t> data;
        // A failed ASSERT returns from this function alone; the calling SetUp goes on without the
        // row.
        ASSERT_EQ(CResourceManager::PackResourceToArray(form, data), RM_OK);
        // A copy of the packed bytes goes to the caller on request, so that a test can store a
        // damaged variant of a record known to be readable.
        if (image)
            *image = data;
        StoreImage(form.m_objectType, form.m_objectName, data, form.m_description, extraColumns,
                   extraValues);
    }
    // The texts are pasted into the SQL as they are, so a quote in a name must arrive doubled, as
    // in O''Brien. The extra columns and values must each begin with a comma, because they are
    // appended to a list. For a module the name serves as its code, and the stored name gets a
    // prefix: MOD1 is reported as "Модуль MOD1".
    void StoreImage(std::int32_t kind, const std::string& name,
                    const std::vector<std::uint8_t>& data, const std::string& description,
                    const std::string& extraColumns = {}, const std::string& extraValues = {})
    {
        const std::string hex = "decode('" + fake::Hex(data) + "', 'hex')";
        if (kind == BRTypeModule)
            Run("INSERT INTO dbo.xmodules (modulecode, modulename, description, objectdata"
                + extraColumns + ") VALUES ('" + name + "', 'Модуль " + name + "', '"
                + description + "', " + hex + extraValues + ")");
        else
            Run(text::Format("INSERT INTO dbo.xobjects (id_objecttype, objectname, description, "
                             "objectdata%s) VALUES (%d, '%s', '%s', %s%s)",
                             extraColumns.c_str(), static_cast<int>(kind), name.c_str(),
                             description.c_str(), hex.c_str(), extraValues.c_str()));
    }
    // Looks up the id of the replacement rule for a kind and base segment type, with the extra
    // segment type fixed at 1. It stays text because the callers paste it into further SQL.
    std::string Replacement(int kind, int baseSegment)
    {
        return Value(text::Format("SELECT id_replacement FROM dbo.xreplacement WHERE "
                                  "id_objecttype = %d AND id_basesegmenttype = %d AND "
                                  "id_extsegmenttype = 1",
                                  kind, baseSegment));
    }
    // By default a request covers the kinds and areas of both masks, ignores case and accepts
    // parts of words. Flags passed by a caller replace this default completely, so they must name
    // kinds and areas again.
    OS_INPUT_DATA Request(const char* textToFind, std::int32_t flags = AllKinds | AllAreas)
    {
        OS_INPUT_DATA request;
        request.m_strSearchText = textToFind;
        request.m_nFlags = flags;
        return request;
    }

    // The engine is given the address of results. Members are destroyed in reverse order, so with
    // results declared first the list outlives the engine that points to it.
    Results results;
    CObjectSearch search;
};

// One object of every kind holding "Needle" in each of its places.
class SeededSearch : public ObjectSearch
{
protected:
    void SetUp() override
    {
        // The group must exist in the repository before the extra segment and the substitution
        // object below refer to it, and results must be connected before a test searches.
        ObjectSearch::SetUp();
        BRDialogForm dialog;
        dialog.m_objectType = BRTypeDialog;
        dialog.m_objectName = "D1";
        dialog.m_description = "the Needle dialog";
        dialog.m_parentObject = "Needle header";
        dialog.m_calledObjects.push_back({BRTypeProc, "NeedleProc"});
        dialog.m_dialogName = "NeedleEdit";
        dialog.m_menuName = "NeedleMenu";
        dialog.m_statusLineName = "NeedleStatus";
        dialog.m_title = "Needle title";
        // Text 1 is reported as section 19 and text 7 as section 1. Text 2 holds the word too but
        // belongs to no section, so it must give no hit.
        dialog.m_windowTexts = {{1, "select Needle"}, {2, "Needle unmapped"}, {7, "let Needle"}};
        auto label = std::make_unique<RIDStaticTextForm>();
        label->m_flags |= RIDlgFieldForm::KindStaticText;
        label->m_fieldName = "NeedleLabel";
        label->m_text = "a Needle text";
        // Property 5 is reported as place 4, sub-place 5, so the sub-place is the property's id
        // and not its position. The empty property 6 must add nothing.
        label->m_properties = {{5, "Needle property"}, {6, ""}};
        auto input = std::make_unique<RIDInputLineForm>();
        input->m_flags |= RIDlgFieldForm::KindInputLine;
        // The name does not contain the searched word, so this field can be found by its hint
        // alone. As the second field it proves that the item number counts from zero: the hit ends
        // in #1.
        input->m_fieldName = "Amount";
        input->m_hint = "Needle hint";
        dialog.m_fields.push_back(std::move(label));
        dialog.m_fields.push_back(std::move(input));
        Store(dialog);

        BRBrowserForm browser;
        browser.m_objectType = BRTypeBrowser;
        browser.m_objectName = "B1";
        // The first column stays untitled, so the hit must carry item 1 and not 0.
        browser.m_columns.resize(2);
        browser.m_columns[1].m_title = "Needle column";
        browser.m_windowTexts = {{1, "Needle query"}, {11, "Needle view"}};
        Store(browser);

        BRMDIForm mdi;
        mdi.m_objectType = BRTypeMDI;
        mdi.m_objectName = "M1";
        // The same text number 1 is a query in the dialog and the browser, reported as section 19;
        // in an MDI form it is section 26.
        mdi.m_windowTexts = {{1, "Needle list"}};
        mdi.m_dialogName = "NeedleQBE";
        Store(mdi);

        BRProcForm procedure;
        procedure.m_objectType = BRTypeProc;
        procedure.m_objectName = "P1";
        procedure.m_scriptText = "call Needle";
        procedure.m_copyDirective = "copy Needle";
        // The packed image is kept for the test of damaged objects, which alters and shortens it.
        Store(procedure, {}, {}, &procedureImage);

        BRMenuForm menu;
        menu.m_objectType = BRTypeMenu;
        menu.m_objectName = "Menu1";
        menu.m_parentObject = "NeedleParent";
        menu.m_startProcedure = "NeedleStart";
        RIMenuItemForm item;
        item.m_caption = "Needle caption";
        item.m_icon = "Needle icon";
        item.m_identifier = "Needle id";
        item.m_hint = "Needle hint";
        item.m_objectName = "Needle object";
        // This item shows that a caption is searched as displayed. With the "+ARM " prefix the
        // match no longer stands at the start, so its excerpt is "...Needle" although the stored
        // caption is just "Needle".
        RIMenuItemForm arm;
        arm.m_itemKind = 7;
        arm.m_caption = "Needle";
        // The leading default item has no text to match but takes index 0, so the hits of the
        // other two carry items 1 and 2.
        menu.m_items = {RIMenuItemForm(), item, arm};
        Store(menu);

        BRModuleForm module;
        module.m_objectType = BRTypeModule;
        module.m_objectName = "MOD1";
        module.m_constructorText = "Needle on";
        module.m_destructorText = "Needle off";
        Store(module);

        BRZScriptForm z;
        z.m_objectName = "Z1";
        z.m_zText = "z Needle";
        // The compiled import list is not part of the stored record; its names are linked.
        z.m_calledObjects.push_back({BRTypeProc, "NeedleImport"});
        Store(z);

        // An extra segment of the dialog's LET, a substitution version of the procedure.
        Run("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, "
            "segmentcode) VALUES (" + Replacement(1, 1) + ", 'D1', 3, 'more Needle')");
        // The substitution version shares kind and name with P1 and differs in its area and group.
        // Its copy directive is emptied, so it gives one hit, in section 2, where the base
        // procedure gives two.
        BRProcForm substitute = procedure;
        substitute.m_scriptText = "substituted Needle";
        substitute.m_copyDirective.clear();
        std::vector<std::uint8_t> data;
        ASSERT_EQ(CResourceManager::PackResourceToArray(substitute, data), RM_OK);
        Run("INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, objectdata) "
            "VALUES (4, 'P1', 3, decode('" + fake::Hex(data) + "', 'hex'))");
        // The link to MOD1 is what makes the dialog's hits carry that module code.
        Run("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('MOD1', 1, 'D1')");
    }
    std::vector<std::uint8_t> procedureImage;
};

TEST_F(SeededSearch, EveryPlaceOfEveryKindGivesItsSectionAndPlace)
{
    // OS_DESCRIPTIONS adds exactly one hit here, the dialog's description at place 1/5: 34 lines
    // with it, 33 without.
    OS_INPUT_DATA request = Request("needle", AllKinds | AllAreas | OS_DESCRIPTIONS);
    std::vector<OS_RETURN_DATA> collected;
    // The hits go two ways, to the list given to Init and to the vector passed here. Both are
    // compared below, and the list must have been cleared once.
    ASSERT_EQ(search.FindObjects(false, request, &collected), 1);
    const std::vector<std::string> expected = {
        "B 1 D1 1 0/0 #0",        // LET
        "B 1 D1 19 0/0 #0",       // SQL query
        "B 1 D1 32 3/0 #0",       // the field's name
        "B 1 D1 32 3/1 #1",       // an input field's hint
        "B 1 D1 32 3/2 #0",       // a static text
        "B 1 D1 32 4/5 #0",       // a field property by its id
        "B 1 D1 33 1/0 #0",       // header reference
        "B 1 D1 33 1/1 #0",       // menu link
        "B 1 D1 33 1/2 #0",       // status line link
        "B 1 D1 33 1/3 #0",       // edit dialog link
        "B 1 D1 33 1/4 #0",       // caption
        "B 1 D1 33 1/5 #0",       // description
        "B 1 D1 34 0/0 #0",       // called objects
        "B 11 Модуль MOD1 24 0/0 #0",
        "B 11 Модуль MOD1 25 0/0 #0",
        "B 12 Z1 2 0/0 #0",
        "B 12 Z1 34 0/0 #0",
        "B 2 B1 19 0/0 #0",
        "B 2 B1 28 0/0 #0",
        "B 2 B1 32 5/0 #1",       // the second column
        "B 3 M1 26 0/0 #0",
        "B 3 M1 33 1/3 #0",       // the QBE dialog
        "B 4 P1 2 0/0 #0",
        "B 4 P1 31 0/0 #0",
        "B 5 Menu1 32 2/0 #1",    // caption
        "B 5 Menu1 32 2/0 #2",    // "+ARM " before a kind 7 item's caption
        "B 5 Menu1 32 2/1 #1",    // identifier
        "B 5 Menu1 32 2/2 #1",    // hint
        "B 5 Menu1 32 2/3 #1",    // icon
        "B 5 Menu1 32 2/4 #1",    // object
        "B 5 Menu1 33 1/0 #0",    // parent menu
        "B 5 Menu1 33 1/6 #0",    // start procedure
        "E 1 D1 1 0/0 #0",        // the extra segment: its base segment type
        "S 4 P1 2 0/0 #0",
    };
    EXPECT_EQ(Described(results.hits), expected);
    EXPECT_EQ(Described(collected), expected);
    EXPECT_EQ(results.clears, 1);

    // What a hit carries besides its place.
    const auto find = [&](const char* line) {
        return std::find_if(results.hits.begin(), results.hits.end(),
                            [&](const OS_RETURN_DATA& hit) { return Describe(hit) == line; });
    };
    // The code is "more Needle", so the excerpt drops the leading word. The segment's hit carries
    // "@FREE" although its dialog is linked to MOD1; the dialog's own hit below carries the
    // module.
    const auto segment = find("E 1 D1 1 0/0 #0");
    ASSERT_NE(segment, results.hits.end());
    EXPECT_EQ(segment->m_strFoundText, "...Needle");
    EXPECT_EQ(segment->m_nGroupId, 3);
    EXPECT_EQ(segment->m_strGroupName, "Склад");
    EXPECT_EQ(std::to_string(segment->m_nReplacementId), Replacement(1, 1));
    EXPECT_EQ(segment->m_nExtSegmentType, 1);
    EXPECT_EQ(segment->m_strModuleCode, "@FREE");
    const auto arm = find("B 5 Menu1 32 2/0 #2");
    ASSERT_NE(arm, results.hits.end());
    EXPECT_EQ(arm->m_strFoundText, "...Needle");
    const auto dialog = find("B 1 D1 19 0/0 #0");
    ASSERT_NE(dialog, results.hits.end());
    EXPECT_EQ(dialog->m_strModuleCode, "MOD1");
    EXPECT_EQ(dialog->m_strFoundText, "...Needle");
    EXPECT_EQ(dialog->m_strSearchText, "needle");
    // D1 was stored without a creation date, yet its hit must still carry a valid one.
    EXPECT_EQ(dialog->m_CreateDateFrom.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(find("S 4 P1 2 0/0 #0")->m_strFoundText, "...Needle");
    EXPECT_EQ(find("S 4 P1 2 0/0 #0")->m_nGroupId, 3);
}

TEST_F(SeededSearch, ASectionSearchesOnlyItsSegmentAndItsProperties)
{
    struct Case
    {
        int section;
        std::vector<std::string> expected;
    };
    // A section narrows base and substitution objects: the substituted P1 appears under section 2
    // and under no other one listed. Extra segments are not narrowed, so the D1 segment comes back
    // in all five cases, even for section 21. Under section 33 the description is absent because
    // its flag is not set.
    const Case cases[] = {
        {19, {"B 1 D1 19 0/0 #0", "B 2 B1 19 0/0 #0", "E 1 D1 1 0/0 #0"}},
        {2, {"B 12 Z1 2 0/0 #0", "B 4 P1 2 0/0 #0", "E 1 D1 1 0/0 #0", "S 4 P1 2 0/0 #0"}},
        {26, {"B 3 M1 26 0/0 #0", "E 1 D1 1 0/0 #0"}},
        {33,
         {"B 1 D1 33 1/0 #0", "B 1 D1 33 1/1 #0", "B 1 D1 33 1/2 #0", "B 1 D1 33 1/3 #0",
          "B 1 D1 33 1/4 #0", "B 3 M1 33 1/3 #0", "B 5 Menu1 33 1/0 #0", "B 5 Menu1 33 1/6 #0",
          "E 1 D1 1 0/0 #0"}},
        // A section that maps no segment of any seeded kind.
        {21, {"E 1 D1 1 0/0 #0"}},
    };
    for (const Case& c : cases) {
        OS_INPUT_DATA request = Request("needle");
        request.m_nSection = c.section;
        // Passing null for the vector leaves the results list as the sole output. Each run
        // replaces the hits of the previous one, so one engine can serve the whole loop.
        search.FindObjects(false, request, nullptr);
        EXPECT_EQ(Described(results.hits), c.expected) << "section " << c.section;
    }
}

TEST_F(SeededSearch, WholeWordMatchCaseAndAnEmptyTextListingEveryRow)
{
    // These flags leave out extra segments and substitution objects, so only the two texts of the
    // base P1 can match. "Needle" is found in both, "NEEDLE" fails on case, and "need" fails as
    // part of a word.
    OS_INPUT_DATA request = Request("Needle", OS_PROCEDURES | OS_AREA_BASE | OS_MATCH_CASE);
    search.FindObjects(false, request, nullptr);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 4 P1 2 0/0 #0", "B 4 P1 31 0/0 #0"}));
    request = Request("NEEDLE", OS_PROCEDURES | OS_AREA_BASE | OS_MATCH_CASE);
    search.FindObjects(false, request, nullptr);
    EXPECT_TRUE(results.hits.empty());
    request = Request("need", OS_PROCEDURES | OS_AREA_BASE | OS_WHOLE_WORD);
    search.FindObjects(false, request, nullptr);
    EXPECT_TRUE(results.hits.empty());

    // Without a text every selected row is listed once, segments with their code's start.
    request = Request("");
    search.FindObjects(false, request, nullptr);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 1 D1 0 6/0 #0", "B 11 Модуль MOD1 0 6/0 #0",
                                        "B 12 Z1 0 6/0 #0", "B 2 B1 0 6/0 #0", "B 3 M1 0 6/0 #0",
                                        "B 4 P1 0 6/0 #0", "B 5 Menu1 0 6/0 #0",
                                        "E 1 D1 1 6/0 #0", "S 4 P1 0 6/0 #0"}));
    for (const OS_RETURN_DATA& hit : results.hits)
        EXPECT_EQ(hit.m_strFoundText, hit.m_nFlags & OS_AREA_EXT_SEGMENTS ? "more Needle" : "");
}

TEST_F(SeededSearch, SearchInFoundSearchesTheListedObjectsOnly)
{
    // Nothing listed: nothing searched, the list left as it is.
    OS_INPUT_DATA request = Request("needle");
    // A search in an empty list still returns 1, and the clear counter proves that the list was
    // not even reset.
    EXPECT_EQ(search.FindObjects(true, request, nullptr), 1);
    EXPECT_TRUE(results.hits.empty());
    EXPECT_EQ(results.clears, 0);

    // "call" occurs in the procedure's script but not in its copy directive. The next search then
    // finds both, so a listed hit selects its whole object and not just the place found. The
    // substituted P1 stays out, because the listed hit belongs to the base area.
    request = Request("call");
    search.FindObjects(false, request, nullptr);
    ASSERT_EQ(Described(results.hits), std::vector<std::string>{"B 4 P1 2 0/0 #0"});
    request = Request("needle");
    search.FindObjects(true, request, nullptr);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 4 P1 2 0/0 #0", "B 4 P1 31 0/0 #0"}));

    // A module, an extra segment and a substitution object found before are found again,
    // each once however many hits it had.
    std::vector<OS_RETURN_DATA> all;
    request = Request("needle");
    search.FindObjects(false, request, &all);
    // The list is refilled by hand, since it is the input of a search in the hits found. Two of
    // the four hits belong to one module, which must be searched once: otherwise its constructor
    // and destructor would be reported twice.
    results.hits.clear();
    for (const OS_RETURN_DATA& hit : all)
        if (hit.m_nObjectType == BRTypeModule
            || hit.m_nFlags & (OS_AREA_EXT_SEGMENTS | OS_AREA_SUBSTITUTES))
            results.hits.push_back(hit);
    ASSERT_EQ(results.hits.size(), 4u);
    request = Request("needle");
    search.FindObjects(true, request, nullptr);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 11 Модуль MOD1 24 0/0 #0",
                                        "B 11 Модуль MOD1 25 0/0 #0", "E 1 D1 1 0/0 #0",
                                        "S 4 P1 2 0/0 #0"}));
}

TEST_F(SeededSearch, AStopKeepsTheHitsSoFar)
{
    // The callback runs inside FindObjects, on the same thread, so the stop arrives in the middle
    // of a row.
    results.onHit = [&](const OS_RETURN_DATA&) { search.RequestStop(); };
    OS_INPUT_DATA request = Request("needle");
    search.FindObjects(false, request, nullptr);
    // The module area runs first: the row it was in is searched to its end (constructor and
    // destructor); every later row of every area is not.
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 11 Модуль MOD1 24 0/0 #0",
                                        "B 11 Модуль MOD1 25 0/0 #0"}));
    // A stop on request is not a failure, so no message is left.
    EXPECT_EQ(search.FailureMessage(), "");
}

TEST_F(SeededSearch, ADamagedObjectIsSearchedAsFarAsReadAndNamedAtTheEnd)
{
    // One image whose checksum does not fit, one cut short.
    std::vector<std::uint8_t> damaged = procedureImage;
    // The directive's bytes stand unchanged in the packed image, so a search for them gives a
    // fixed point to damage. Replacing one letter by its capital keeps all lengths, so the fields
    // can still be read; "Copy Needle" matches as before, and both places of this object are
    // found.
    const std::string copy = "copy Needle";
    const auto at = std::search(damaged.begin(), damaged.end(), copy.begin(), copy.end());
    ASSERT_NE(at, damaged.end());
    *at = 'C';
    StoreImage(BRTypeProc, "Damaged", damaged, "");
    // The iterator points into the damaged copy, so it is turned into an offset before use on the
    // original. The cut falls right after "copy": the script before it can still be read and gives
    // a hit, the directive does not.
    std::vector<std::uint8_t> cut(procedureImage.begin(),
                                  procedureImage.begin() + (at - damaged.begin()) + 4);
    StoreImage(BRTypeProc, "Cut", cut, "");
    OS_INPUT_DATA request = Request("needle", OS_PROCEDURES | OS_AREA_BASE);
    // Unreadable objects do not change the return value; they show up in the failure message. It
    // names Cut before Damaged although Damaged was stored first.
    EXPECT_EQ(search.FindObjects(false, request, nullptr), 1);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 4 Cut 2 0/0 #0", "B 4 Damaged 2 0/0 #0",
                                        "B 4 Damaged 31 0/0 #0", "B 4 P1 2 0/0 #0",
                                        "B 4 P1 31 0/0 #0"}));
    EXPECT_EQ(search.FailureMessage(),
              "Поиск завершен, но просмотрено не все:\nОбъекты, прочитанные не полностью (2): "
              "Процедуры Cut, Процедуры Damaged");
}

TEST_F(SeededSearch, AnAreaThatFailsIsNamedAndTheOthersStillRun)
{
    // With the table renamed, the queries of the extra segment area fail while the other two areas
    // have what they need.
    Run("ALTER TABLE dbo.xextrasegments RENAME TO xextrasegments_gone");
    OS_INPUT_DATA request = Request("needle", OS_PROCEDURES | AllAreas);
    EXPECT_EQ(search.FindObjects(false, request, nullptr), 1);
    EXPECT_EQ(Described(results.hits),
              (std::vector<std::string>{"B 4 P1 2 0/0 #0", "B 4 P1 31 0/0 #0",
                                        "S 4 P1 2 0/0 #0"}));
    const std::vector<std::string> failures = search.Failures();
    ASSERT_EQ(failures.size(), 1u);
    // rfind with position 0 tests the beginning of the text. What follows the area's name is not
    // compared.
    EXPECT_EQ(failures[0].rfind("Доп. сегменты: ", 0), 0u) << failures[0];
}

TEST_F(SeededSearch, TheWorkerReadsThroughItsOwnConnection)
{
    // Each hit reaches the list on this thread, while the designer's connection is free.
    std::vector<std::string> designerSeen;
    // Value runs a query on the fixture's connection in the middle of the search. It must give an
    // answer at each hit, which is checked by the count of 33 below.
    results.onHit = [&](const OS_RETURN_DATA&) {
        designerSeen.push_back(Value("SELECT count(*) FROM dbo.xobjects"));
    };
    bool ended = false;
    OS_INPUT_DATA request = Request("needle");
    // The end callback is a plain function with a context pointer, so the lambda captures nothing
    // and gets the flag by address. The flag must live until the search has ended.
    ASSERT_TRUE(search.StartSearch(false, request, [](void* flag) { *static_cast<bool*>(flag) = true; },
                                   &ended));
    EXPECT_TRUE(search.IsSearching());
    // The hits are delivered to this thread during the wait, so the list and designerSeen need no
    // lock.
    search.WaitForSearch();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(search.IsFinished());
    EXPECT_EQ(results.hits.size(), 33u) << "all but the description";
    ASSERT_EQ(designerSeen.size(), 33u);
    // Six rows: the dialog, browser, MDI form, procedure, menu and Z script. The module and the
    // substitution version are kept in tables of their own.
    EXPECT_EQ(designerSeen.front(), "6");
    EXPECT_EQ(search.FailureMessage(), "");
}

TEST_F(SeededSearch, AKilledSearchConnectionKeepsTheHitsAndIsNamedAtTheEnd)
{
    // The first hit ends every other session of the database: the search's own.
    bool killed = false;
    // The condition on pg_backend_pid spares the connection that runs this statement, and the flag
    // keeps later hits from repeating it.
    results.onHit = [&](const OS_RETURN_DATA&) {
        if (!killed)
            Run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                "current_database() AND pid <> pg_backend_pid()");
        killed = true;
    };
    OS_INPUT_DATA request = Request("needle", OS_PROCEDURES | AllAreas);
    ASSERT_TRUE(search.StartSearch(false, request, nullptr, nullptr));
    search.WaitForSearch();
    // Without a hit nothing would have been killed, and the checks below would say nothing about a
    // lost connection.
    ASSERT_TRUE(killed);
    EXPECT_FALSE(results.hits.empty());
    // The connection is lost while base objects are being read, so both later areas must be named,
    // each under its own heading.
    const std::string message = search.FailureMessage();
    EXPECT_NE(message.find("Доп. сегменты: "), std::string::npos) << message;
    EXPECT_NE(message.find("Объекты замещения: "), std::string::npos) << message;
    // The designer's connection is untouched.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects"), "6");
}

// Rows with names, authors, dates, modules and users to filter by; listed without a text.
class SearchFilters : public ObjectSearch
{
protected:
    void SetUp() override
    {
        ObjectSearch::SetUp();
        // The names hold the characters that mean something to LIKE or to SQL. "axb" is there
        // because an unescaped "a_b" would match it too. The quote is doubled for pasting and
        // stored as O'Brien.
        const struct
        {
            std::int32_t kind;
            const char* name;
            const char* creator;
            const char* created;
        } rows[] = {
            {BRTypeDialog, "a_b", "Ann", "2020-01-01"},
            {BRTypeDialog, "axb", "Bob", "2020-01-02 18:00"},
            {BRTypeBrowser, "O''Brien", "Ann", "2020-01-03"},
            {BRTypeProc, "100%", "Bob", "2020-01-04"},
            {BRTypeMenu, "[x]", "Ann", "2020-01-05"},
            {BRTypeZScript, "back\\slash", "Bob", "2020-01-06"},
        };
        for (const auto& row : rows) {
            // A single zero byte takes the place of a record. The filter tests search without a
            // text and expect no failure message, so this content must not be reported as
            // unreadable. The editor is the creator with " Jr" added, and the edit date is ten
            // days after creation, which lets the filters on creation and editing be told apart.
            StoreImage(row.kind, row.name, {0}, "",
                       ", creator, createdate, editor, editdate",
                       std::string(", '") + row.creator + "', '" + row.created + "', '"
                           + row.creator + " Jr', '" + row.created + "'::timestamp + "
                           "interval '10 days'");
        }
        // a_b belongs to SALES and O'Brien to STOCK; the other objects have no module. Both have a
        // substitution version, for user 7 and user 8, and an extra segment each, but only the
        // segment of O'Brien is assigned to a user.
        Run("INSERT INTO dbo.xmodules (modulecode, modulename, objectdata) VALUES "
            "('SALES', 'Продажи', '\\x00'), ('STOCK', 'Склад', '\\x00');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('SALES', 1, 'a_b'), ('STOCK', 2, 'O''Brien');"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, objectdata) "
            "VALUES (1, 'a_b', 3, '\\x00'), (2, 'O''Brien', 3, '\\x00');"
            "INSERT INTO dbo.xuser_objectsubst VALUES (1, 'a_b', 3, 7), (2, 'O''Brien', 3, 8);"
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
            "creator) VALUES (" + Replacement(1, 1) + ", 'a_b', 3, 'x', 'Ann'), ("
            + Replacement(2, 2) + ", 'O''Brien', 3, 'y', 'Bob');"
            "INSERT INTO dbo.xuser_extrasegment VALUES (" + Replacement(2, 2)
            + ", 'O''Brien', 3, 8)");
    }
    COleDateTime Date(int day)
    {
        // Noon is chosen on purpose: rows created at midnight or at 18:00 of the same day show
        // whether the time of day wrongly takes part in the comparison.
        return COleDateTime(2020, 1, day, 12, 0, 0);
    }
};

TEST_F(SearchFilters, EachConditionSelectsItsRows)
{
    // Escapes the text and then adds the wildcards at both ends, so it is found literally anywhere
    // in a name. A case that sets the field directly passes its own pattern: "a%" matches both a_b
    // and axb.
    const auto like = [](const char* text) { return "%" + EscapeLikePattern(text) + "%"; };
    struct Case
    {
        const char* what;
        std::function<void(OS_INPUT_DATA&)> change;
        std::vector<std::string> expected;
    };
    // The names are in the byte order that Names produces; another order would fail the
    // comparison.
    const std::vector<std::string> all = {"100%", "O'Brien", "[x]", "a_b", "axb", "back\\slash"};
    const Case cases[] = {
        {"nothing", [](OS_INPUT_DATA&) {}, all},
        {"dialogs only", [](OS_INPUT_DATA& r) { r.m_nFlags = OS_DIALOGS | OS_AREA_BASE; },
         {"a_b", "axb"}},
        {"browsers, menus and Z procedures",
         [](OS_INPUT_DATA& r) { r.m_nFlags = OS_BROWSERS | OS_MENUS | OS_ZPROCEDURES | OS_AREA_BASE; },
         {"O'Brien", "[x]", "back\\slash"}},
        {"_ literally", [&](OS_INPUT_DATA& r) { r.m_strObjectName = like("a_b"); }, {"a_b"}},
        {"% literally", [&](OS_INPUT_DATA& r) { r.m_strObjectName = like("0%"); }, {"100%"}},
        {"[ literally", [&](OS_INPUT_DATA& r) { r.m_strObjectName = like("[x"); }, {"[x]"}},
        {"' literally", [&](OS_INPUT_DATA& r) { r.m_strObjectName = like("O'B"); }, {"O'Brien"}},
        {"\\ literally", [&](OS_INPUT_DATA& r) { r.m_strObjectName = like("k\\s"); },
         {"back\\slash"}},
        {"a pattern of the user's", [](OS_INPUT_DATA& r) { r.m_strObjectName = "a%"; },
         {"a_b", "axb"}},
        {"creator", [&](OS_INPUT_DATA& r) { r.m_strCreator = like("ann"); },
         {"O'Brien", "[x]", "a_b"}},
        {"editor", [&](OS_INPUT_DATA& r) { r.m_strEditor = like("bob j"); },
         {"100%", "axb", "back\\slash"}},
        {"created from (the date alone counts)",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags |= OS_CREATED_FROM;
             // The limit is noon of 5 January, and [x] was created at midnight of that day. It
             // must still be selected.
             r.m_CreateDateFrom = Date(5);
         },
         {"[x]", "back\\slash"}},
        {"created until",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags |= OS_CREATED_UNTIL;
             // The limit is noon of 2 January, and axb was created at 18:00. The last day counts
             // in full.
             r.m_CreateDateTo = Date(2);
         },
         {"a_b", "axb"}},
        {"edited between",
         [&](OS_INPUT_DATA& r) {
             // Edit dates lie ten days after creation, so O'Brien falls on the 13th and "100%" on
             // the 14th; axb on the 12th and [x] on the 15th are just outside.
             r.m_nFlags |= OS_EDITED_FROM | OS_EDITED_UNTIL;
             r.m_EditDateFrom = Date(13);
             r.m_EditDateTo = Date(14);
         },
         {"100%", "O'Brien"}},
        {"@ALL", [](OS_INPUT_DATA& r) { r.m_strModuleCode = "@ALL"; }, {"O'Brien", "a_b"}},
        {"@FREE", [](OS_INPUT_DATA& r) { r.m_strModuleCode = "@FREE"; },
         {"100%", "[x]", "axb", "back\\slash"}},
        {"a module", [](OS_INPUT_DATA& r) { r.m_strModuleCode = "STOCK"; }, {"O'Brien"}},
        {"a module's code with a quote", [](OS_INPUT_DATA& r) { r.m_strModuleCode = "ST'OCK"; },
         {}},
        {"modules too",
         [](OS_INPUT_DATA& r) { r.m_nFlags |= OS_MODULES; },
         {"100%", "O'Brien", "[x]", "a_b", "axb", "back\\slash", "Продажи", "Склад"}},
        {"modules by name or code",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_MODULES | OS_AREA_BASE;
             // "sal" occurs in the code SALES and not in the name "Продажи", so this hit comes
             // from the code, while the hit itself reports the name.
             r.m_strObjectName = like("sal");
         },
         {"Продажи"}},
        {"a module among modules",
         [](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_MODULES | OS_AREA_BASE;
             r.m_strModuleCode = "STOCK";
         },
         {"Склад"}},
        {"@FREE finds no module",
         [](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_MODULES | OS_AREA_BASE;
             r.m_strModuleCode = "@FREE";
         },
         {}},
        {"substitution objects of a role",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_OBJECT_KINDS | OS_AREA_SUBSTITUTES;
             // Both substitution objects are in group "Склад", which also contains "клад". Only
             // a_b is expected, so the role is compared with the user's name and not with the
             // group's.
             r.m_strRole = like("клад");
         },
         {"a_b"}},
        {"extra segments of a role",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_OBJECT_KINDS | OS_AREA_EXT_SEGMENTS;
             r.m_strRole = like("касс");
         },
         {"O'Brien"}},
        {"extra segments by creator",
         [&](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_OBJECT_KINDS | OS_AREA_EXT_SEGMENTS;
             // The segment's own creator counts. The object O'Brien was created by Ann, but its
             // segment by Bob, so it must not appear.
             r.m_strCreator = like("ann");
         },
         {"a_b"}},
        {"extra segments in a module",
         [](OS_INPUT_DATA& r) {
             r.m_nFlags = OS_OBJECT_KINDS | OS_AREA_EXT_SEGMENTS;
             // A segment has no module of its own here; it is selected through the link of its
             // object a_b to SALES.
             r.m_strModuleCode = "SALES";
         },
         {"a_b"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh request without a text, so its change is the only
        // condition and every selected row is listed once.
        OS_INPUT_DATA request = Request("", OS_OBJECT_KINDS | OS_AREA_BASE);
        c.change(request);
        EXPECT_EQ(search.FindObjects(false, request, nullptr), 1) << c.what;
        EXPECT_EQ(Names(results.hits), c.expected) << c.what;
        // A query that failed would also leave the list empty, and some cases expect just that.
        // The empty message proves that a code such as ST'OCK was looked up and not rejected as
        // broken SQL.
        EXPECT_EQ(search.FailureMessage(), "") << c.what;
    }
    // A hit of a role carries the user.
    OS_INPUT_DATA request = Request("", OS_OBJECT_KINDS | OS_AREA_SUBSTITUTES);
    // The pattern matches any user name but still makes the role a condition, so the hits carry
    // the user they were matched by.
    request.m_strRole = "%";
    search.FindObjects(false, request, nullptr);
    ASSERT_EQ(results.hits.size(), 2u);
    for (const OS_RETURN_DATA& hit : results.hits)
        EXPECT_EQ(hit.m_strUserName, hit.m_nUserId == 7 ? "Кладовщик" : "Кассир");
}

}
