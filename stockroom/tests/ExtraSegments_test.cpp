// Extra code segments on the fixture's repository: which segments a user gets, their code
// without comments, and the composition of sections with and without TRACE statements.
#include "RepositoryFixture.h"

#include <stockroom/CExtraSegments.h>

#include <testing/ModalDriver.h>
#include <text/Format.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// These three numbers are the id_extsegmenttype values in dbo.xreplacement. Add selects a row by
// them and Code hands them to Find as the placement, so they have to agree with the table's
// contents.
constexpr int Before = 1;
constexpr int Instead = 2;
constexpr int After = 3;

// Repository fixture with three users added. Tests write segments through Add, load them with
// CExtraSegments::Load on the fixture's connection and read them back through Code or Compose.
class ExtraSegments : public samples::Repository
{
protected:
    // The base SetUp comes first because the inserts need the repository it prepares. The users
    // differ on purpose: 5 may use extra segments, 6 has support switched off, and 7 carries an
    // apostrophe that is doubled here for the SQL literal. No user has number 0, which the tests
    // use for a segment meant for everyone.
    void SetUp() override
    {
        samples::Repository::SetUp();
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1, 'Склад'), "
            "(2, 'Касса');"
            "INSERT INTO dbo.xusers (id_user, username, supportenabled) VALUES "
            "(5, 'alice', 1), (6, 'bob', 0), (7, 'o''neil', 1)");
    }

    // A segment of the object's section kind in a place, in a group, for users by number.
    void Add(int objectType, const std::string& name, int kind, int placement,
             const char* code, std::initializer_list<int> users, int group = 1)
    {
        // Doubles apostrophes so that a name fits into the SQL literals below: Кот'Д becomes
        // Кот''Д. Working byte by byte is harmless to UTF-8, where no byte of a multibyte
        // character equals an apostrophe.
        std::string quoted;
        for (char c : name)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        // Points into the buffer of quoted, which therefore must stay unchanged until the last
        // Format below.
        const char* object = quoted.c_str();
        // The caller doesn't give id_replacement; the SELECT finds it from object type, kind and
        // placement. A combination missing from dbo.xreplacement inserts no row and raises no
        // error, so the segment would simply be absent. Dollar quoting lets the code hold
        // apostrophes and line breaks as they are, as long as it doesn't contain $code$ itself.
        std::string sql = text::Format(
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
            "SELECT id_replacement, '%s', %d, $code$%s$code$ FROM dbo.xreplacement "
            "WHERE id_objecttype = %d AND id_basesegmenttype = %d AND id_extsegmenttype = %d;",
            object, group, code, objectType, kind, placement);
        // Ties the segment to a user by replacement, object name and group. Two segments for the
        // same place of one object differ in the group alone, which is why tests that need two
        // pass group 2 for the second.
        for (int user : users)
            sql += text::Format("INSERT INTO dbo.xuser_extrasegment SELECT id_replacement, "
                                "'%s', %d, %d FROM dbo.xreplacement WHERE id_objecttype = %d "
                                "AND id_basesegmenttype = %d AND id_extsegmenttype = %d;",
                                object, group, user, objectType, kind, placement);
        Run(sql);
    }

    // A false answer from Find becomes "(none)", so that a missing segment can't be mistaken for
    // one whose code is empty.
    std::string Code(CExtraSegments& segments, int kind, int placement)
    {
        std::string code;
        return segments.Find(kind, placement, &code) ? code : "(none)";
    }
};

TEST_F(ExtraSegments, AUsersOwnSegmentsComeBeforeThoseOfEveryUser)
{
    // Both segments aim at the same place. Alice gets the one assigned to her number 5, which
    // displaces the one for user 0 there, while bob falls back to the latter.
    Add(4, "Orders", 2, Before, "own before", {5});
    Add(4, "Orders", 2, Before, "everyone before", {0}, 2);
    Add(4, "Orders", 2, After, "everyone after", {0});
    Add(4, "Orders", 2, Instead, "", {0});
    Add(4, "Others", 2, After, "another object", {5, 0});

    CExtraSegments alice;
    // The names are stored as Orders and alice, so this call also shows that the lookup ignores
    // case.
    ASSERT_EQ(alice.Load(&db, 4, "ORDERS", "Alice"), 0);
    // Two of the five rows remain: her own Before and everyone's After. Everyone's Before is
    // displaced, the empty Instead is dropped and the last row belongs to another object.
    EXPECT_EQ(alice.GetCount(), 2);
    EXPECT_EQ(Code(alice, 2, Before), "own before");
    EXPECT_EQ(Code(alice, 2, After), "everyone after");
    // An empty segment of every user is no segment.
    EXPECT_EQ(Code(alice, 2, Instead), "(none)");

    // Without support of extra segments a user gets only those of every user.
    CExtraSegments bob;
    ASSERT_EQ(bob.Load(&db, 4, "Orders", "bob"), 0);
    EXPECT_EQ(Code(bob, 2, Before), "everyone before");
    std::vector<TInfoES> info;
    bob.GetInfo(info);
    // Has to be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(info.size(), 2u);
    EXPECT_TRUE(info[0].m_forAllUsers);

    CExtraSegments none;
    // The segments were added for object type 4, so type 1 finds none. Load answers 2 for nothing
    // found, which differs from 0 for loaded and 1 for a failed query.
    EXPECT_EQ(none.Load(&db, 1, "Orders", "alice"), 2);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(ExtraSegments, AUsersEmptyInsteadSegmentEmptiesTheSectionAndTheLaterOfTwoWins)
{
    // An empty Instead counts when it is the user's own, whereas the same empty code for user 0 is
    // ignored.
    Add(4, "Orders", 2, Instead, "", {5});
    Add(4, "Orders", 2, After, "first", {5}, 1);
    Add(4, "Orders", 2, After, "second", {5}, 2);
    CExtraSegments segments;
    ASSERT_EQ(segments.Load(&db, 4, "Orders", "alice"), 0);
    std::string out;
    // The empty Instead replaces "SELECT 1" with nothing, and then the After segment is appended.
    // The result is "second" alone, without a semicolon, and both flags are reported although one
    // of the pieces is empty.
    EXPECT_EQ(segments.Compose(2, "SELECT 1", out, false),
              CExtraSegments::AppliedInstead | CExtraSegments::AppliedAfter);
    EXPECT_EQ(out, "second");
}

TEST_F(ExtraSegments, CommentsAreRemovedButNotFromQuotedTexts)
{
    struct Case
    {
        const char* code;
        const char* stripped;
    };
    // A line comment goes together with its line break, so "b" moves up behind "a ". A block
    // comment leaves the spaces on both sides, hence two of them in the second case. An unclosed
    // block runs to the end of the text. In the last case the lone apostrophe of "it's" finds no
    // partner and doesn't protect the comment after it.
    const Case cases[] = {
        {"a -- comment\r\nb", "a b"},
        {"a /* block */ b", "a  b"},
        {"a /* never closed", "a "},
        {"a -- to the end", "a "},
        {"x = 'not -- a comment' /* gone */", "x = 'not -- a comment' "},
        {"y = \"/* kept */\" -- gone\r\n;", "y = \"/* kept */\" ;"},
        {"it's -- gone\r\nhere", "it's here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CExtraSegments::RemoveComments(c.code), c.stripped);
    }
    // The same stripping applies to a segment that comes from the repository, not just to a direct
    // call of RemoveComments.
    Add(1, "Orders", 2, Before, "a -- comment\r\nb", {5});
    CExtraSegments segments;
    ASSERT_EQ(segments.Load(&db, 1, "Orders", "alice"), 0);
    EXPECT_EQ(Code(segments, 2, Before), "a b");
}

TEST_F(ExtraSegments, SectionsAreComposedAsThePlacementsSay)
{
    Add(4, "Orders", 2, Before, "SET y = 1", {5});
    Add(2, "Orders", 11, After, "AND 1 = 1", {5});
    Add(2, "Orders", 4, After, "UPDATE t SET a = 1", {5});
    CExtraSegments procedure;
    ASSERT_EQ(procedure.Load(&db, 4, "Orders", "alice"), 0);
    CExtraSegments browser;
    ASSERT_EQ(browser.Load(&db, 2, "Orders", "alice"), 0);

    struct Case
    {
        // Points at one of the two local objects above, which are loaded before the table is built
        // and outlive it.
        CExtraSegments* segments;
        int kind;
        const char* section;
        int flags;
        const char* composed;
    };
    // Pieces are joined without a separator, as in "SET y = 1SET x = 1;". In the first case the
    // leading spaces go, the header up to its semicolon is followed by a line break, then come the
    // segment and the rest of the section. A closing semicolon is added to a procedure's section
    // when it has none, so "SET x = 1;" keeps its single one. In the last case the section is
    // empty and the segment stands alone.
    const Case cases[] = {
        // A procedure's parameter header stays first.
        {&procedure, 2, "  (a, b); SET x = a", CExtraSegments::AppliedBefore,
         "(a, b);\r\nSET y = 1SET x = a;"},
        {&procedure, 2, "SET x = 1;", CExtraSegments::AppliedBefore, "SET y = 1SET x = 1;"},
        // Without a segment the section only gets its end; top and bottom SQL not even that.
        {&procedure, 3, "SET x = 1", 0, "SET x = 1;"},
        {&browser, 11, "WHERE a = 2", CExtraSegments::AppliedAfter, "WHERE a = 2AND 1 = 1"},
        {&browser, 12, "ORDER BY 1", 0, "ORDER BY 1"},
        {&browser, 4, "", CExtraSegments::AppliedAfter, "UPDATE t SET a = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::string out;
        EXPECT_EQ(c.segments->Compose(c.kind, c.section, out, false), c.flags);
        EXPECT_EQ(out, c.composed);
    }
}

TEST_F(ExtraSegments, TraceStatementsNameEachPieceWithTheirQuotesDoubled)
{
    // User 7 and the object name both contain an apostrophe, so the doubling is checked in both
    // parts of the TRACE text.
    Add(4, "Кот'Д", 2, After, "SET z = 3", {7});
    CExtraSegments segments;
    ASSERT_EQ(segments.Load(&db, 4, "Кот'Д", "o'neil"), 0);
    std::string out;
    EXPECT_EQ(segments.Compose(2, "SET x = 1", out, true), CExtraSegments::AppliedAfter);
    const std::string line = "TRACE 'EXTRA_SEGMENTS o''neil PROC Кот''Д: SCRIPT - ";
    // The base text gets its semicolon before the END line is written. Otherwise the following
    // TRACE would run into an unfinished statement. The After segment keeps its own ending and
    // gets a line break.
    EXPECT_EQ(out, line + "base - BEGIN';\r\nSET x = 1;\r\n" + line + "base - END';\r\n" + line
                       + "after - BEGIN';\r\nSET z = 3\r\n" + line + "after - END';\r\n");
    // Nothing applied: no trace even when asked.
    EXPECT_EQ(segments.Compose(3, "SET x = 1", out, true), 0);
    EXPECT_EQ(out, "SET x = 1;");

    std::string notice;
    // The notice is plain text, not SQL, so its apostrophes stay single. It is built from the kind
    // and flags passed in: no segment of kind 11 was loaded here.
    EXPECT_TRUE(segments.LoadedMessage(11, CExtraSegments::AppliedBefore
                                               | CExtraSegments::AppliedAfter,
                                       notice));
    EXPECT_EQ(notice, "EXTRA_SEGMENTS o'neil PROC Кот'Д: SQL_TOP - before, after - LOADED");
    // Flags of 0 give false and also empty the string, so the text of the previous call doesn't
    // linger.
    EXPECT_FALSE(segments.LoadedMessage(11, 0, notice));
    EXPECT_EQ(notice, "");
}

TEST_F(ExtraSegments, AQueryThatFailsIsShownAndAnswersOne)
{
    // Renaming the table makes the query fail while the connection itself stays usable.
    Run("ALTER TABLE dbo.xreplacement RENAME TO xreplacement_gone");
    testsupport::ModalDriver driver;
    // The answer has to be prepared before Load, which shows the error in a message box and waits
    // for it.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("xreplacement"), std::string::npos) << request.text;
    });
    CExtraSegments segments;
    EXPECT_EQ(segments.Load(&db, 4, "Orders", "alice"), 1);
}

}
