// Stored dialogs along a parent chain: a child's trigger texts name their parents' parts
// (parent.LET, parent.BEFORE, parent.AFTER, parent.INIT, parent.QBE, parent.END), which
// take the place of the words level by level up the chain.
#include "DialogFixture.h"

namespace {

void MakeChainLog()
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.chain_log");
    FrameApp::Outside("CREATE TABLE dbo.chain_log (n serial PRIMARY KEY, what varchar(40))");
}

std::string ChainLog()
{
    return FrameApp::OutsideValue(
        "SELECT coalesce(string_agg(what, ' ' ORDER BY n), '') FROM dbo.chain_log");
}

std::string Logs(const char* what)
{
    return std::string("INSERT INTO dbo.chain_log (what) VALUES ('") + what + "')";
}

}

TEST_F(DialogForm, AChildsTriggerRunsItsParentsPartsInOrderUpTheChain)
{
    MakeChainLog();
    // The grandparent's update text; the parent's and the child's add their own parts
    // around the words that name the level above.
    BRDialogForm top = ClientForm("DEMO_CHAIN_TOP", "Верх", 160);
    top.m_windowTexts[3] = "(kind := 5); BEFORE {" + Logs("top before") + "}; " + Logs("top after");
    top.m_windowTexts[8] = Logs("top end");
    BRDialogForm middle = ClientForm("DEMO_CHAIN_MIDDLE", "Середина", 160);
    middle.m_parentObject = "DEMO_CHAIN_TOP";
    // An after part of two statements is braced to be one part.
    middle.m_windowTexts[3] = "(parent.LET); BEFORE {" + Logs("middle before")
                              + "; parent.BEFORE}; {" + Logs("middle after") + "; parent.AFTER}";
    BRDialogForm child = ClientForm("DEMO_CHAIN_CHILD", "Низ", 160);
    child.m_parentObject = "DEMO_CHAIN_MIDDLE";
    child.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
    child.m_windowTexts[3] = "(parent.LET); BEFORE {" + Logs("child before")
                             + "; parent.BEFORE}; " + Logs("child after") + "; parent.AFTER";
    // The delete text of a parent without a BEFORE part: the word becomes "!".
    child.m_windowTexts[4] = "BEFORE {parent.BEFORE}; " + Logs("child deleted");
    middle.m_windowTexts[4] = Logs("middle deleted");
    // An empty END text takes the parent's whole; parent.END its last part.
    middle.m_windowTexts[8] = Logs("middle end") + "; parent.END";
    app.Save(top);
    app.Save(middle);
    app.Save(child);

    sDialog* dialog = OpenStored("DEMO_CHAIN_CHILD", "id = 1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_triggers[sDialog::WrkUpdate],
              "(kind := 5); BEFORE {" + Logs("child before") + "; " + Logs("middle before")
                  + "; " + Logs("top before") + "}; " + Logs("child after") + "; "
                  + Logs("middle after") + "; " + Logs("top after"));
    EXPECT_EQ(dialog->m_triggers[sDialog::WrkDelete], "BEFORE {!}; " + Logs("child deleted"));
    EXPECT_EQ(dialog->m_triggers[sDialog::WrkEnd],
              Logs("middle end") + "; " + Logs("top end"));

    Type(Line(*dialog, 1), QStringLiteral("Потомков"));
    Press(*dialog, sDialog::IdUpdate);
    // Each level's part wrote its row, the before parts before the write and the after
    // parts after it; the top level's assignment reached the row. The saved dialog closes,
    // and its END text runs then.
    EXPECT_EQ(ChainLog(), "child before middle before top before child after middle after "
                          "top after middle end top end");
    EXPECT_EQ(Row("1"), "Потомков|1980-03-15|1234.50|5");
}

struct InheritCase
{
    int index;
    const char* child;
    const char* parent;
    const char* inherited;
};

// The words each text names and the parts they take.
const InheritCase InheritCases[] = {
    {sDialog::WrkInsert, "(parent.LET); BEFORE {parent.BEFORE}; parent.AFTER",
     "(a := 1); BEFORE {b}; c", "(a := 1); BEFORE {b}; c"},
    {sDialog::WrkInsert, "BEFORE {x; parent.BEFORE}; y", "z", "BEFORE {x; !}; y"},
    {sDialog::WrkInit, "(parent.LET, b := 2); parent.INIT", "(a := 1); init it",
     "(a := 1, b := 2); init it"},
    {sDialog::WrkQbe, "id > 0 AND parent.QBE", "kind = 1", "id > 0 AND kind = 1"},
    {sDialog::WrkEnd, "mine; parent.END", "", "mine; !"},
    // A word of another text is no part of this one.
    {sDialog::WrkQbe, "parent.BEFORE", "BEFORE {b}; c", "parent.BEFORE"},
    {sDialog::WrkUpdate, "PARENT.before", "BEFORE {b /* said */}; c", "b"},
};

TEST(DialogTriggerChain, EachTextTakesTheParentsPartsItNames)
{
    for (const InheritCase& c : InheritCases) {
        SCOPED_TRACE(c.child);
        std::string trigger = c.child;
        sDialog::InheritTrigger(c.index, trigger, c.parent);
        EXPECT_EQ(trigger, c.inherited);
    }
}
