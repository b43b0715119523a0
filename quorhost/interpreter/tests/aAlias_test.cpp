// Script variables: names, reading texts by type, the adding and subtracting forms, dates,
// types, arrays, look-ups by scope and the collections.
#include "TestHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/Collection_Alias.h>

#include <except/CException.h>
#include <testing/ModalDriver.h>
#include <time/COleDateTime.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the variable as a number through the stream operator. The value starts at 0, so an
// operator that wrote nothing would yield 0 and not a stray value.
double Real(const aAlias& variable)
{
    double value = 0;
    variable >> value;
    return value;
}

// Blanks at both ends go, a run of blanks inside becomes one, and letters turn upper case,
// Cyrillic included.
TEST(aAlias, NamesAreNormalised)
{
    const aAlias spaced("v", "  a  b \t", nullptr);
    EXPECT_STREQ(spaced.GetName(), "A B");
    const std::string long45(45, 'x');
    Collection_Alias collection;
    collection.Add(std::make_unique<aAlias>("1", long45.c_str(), nullptr));
    EXPECT_EQ(std::strlen(collection[0]->GetName()), 39u);
    // The look-up gets all 45 lower-case letters and still finds the variable stored under 39, so
    // the sought name has to go through the same folding and cutting as the stored one.
    EXPECT_EQ(aAlias::GetaAlias(long45.c_str(), collection, 0, nullptr), collection[0]);
    const aAlias cyrillic("v", "сумма", nullptr);
    EXPECT_STREQ(cyrillic.GetName(), "СУММА");
    EXPECT_EQ(aAlias::GetaAlias("", collection, 0, nullptr), nullptr);
}

// One SetText call: a variable of the given type and initial text takes a text in mode 0 (assign),
// 1 (add) or -1 (subtract). The rest is the expected return value, type, text and number.
struct TextCase
{
    sTypeAlias type;
    const char* initial;
    int mode;
    const char* given;
    int result;
    sTypeAlias typeAfter;
    const char* textAfter;
    double valueAfter;
};

TEST(aAlias, TextsAreReadByTheType)
{
    // A Long turns Real when the text has a fraction or is too large, as 99999999999 is. A Real
    // written from a whole number ends in a point, so 2 + 3 gives "5.". Trailing letters return 0,
    // yet the text is kept and its leading number counts: "12abc" reads as 12. Subtracting from a
    // String removes the first match whatever its case, so "A B A" less "a" leaves " B A", and a
    // text not found changes nothing.
    const TextCase cases[] = {
        {AliasLong, "0", 0, "12abc", 0, AliasLong, "12abc", 12},
        {AliasLong, "0", 0, "1.5", 1, AliasReal, "1.5", 1.5},
        {AliasLong, "0", 0, "99999999999", 1, AliasReal, "99999999999.", 99999999999.0},
        {AliasLong, "0", 0, "0x10", 1, AliasLong, "0x10", 16},
        {AliasLong, "40", 1, "2", 1, AliasLong, "42", 42},
        {AliasLong, "40", -1, "2", 1, AliasLong, "38", 38},
        {AliasLong, "40", 1, "0.5", 1, AliasReal, "40.5", 40.5},
        {AliasReal, "0", 0, "5", 1, AliasReal, "5.", 5},
        {AliasReal, "0", 0, "1e3", 1, AliasReal, "1e3.", 1000},
        {AliasReal, "2", 1, "3", 1, AliasReal, "5.", 5},
        {AliasReal, "2", 0, "2.5 x", 0, AliasReal, "2.5 x", 2.5},
        {AliasString, "A B A", -1, "a", 1, AliasString, " B A", 0},
        {AliasString, "A B A", -1, "C", 1, AliasString, "A B A", 0},
        {AliasString, "ab", 1, "cd", 1, AliasString, "abcd", 0},
        {AliasNull, "x", 0, "y", 1, AliasNull, "y", 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " given " << c.given << " mode "
                                        << c.mode);
        aAlias variable(c.initial, "V", c.type, nullptr);
        EXPECT_EQ(variable.SetText(c.given, c.mode), c.result);
        EXPECT_EQ(variable.GetType(), c.typeAfter);
        EXPECT_STREQ(variable.GetText(), c.textAfter);
        // The String and Null rows carry a 0 that is not compared, as only Long and Real have a
        // number to read here.
        if (c.typeAfter == AliasReal || c.typeAfter == AliasLong) {
            EXPECT_DOUBLE_EQ(Real(variable), c.valueAfter);
        }
    }
}

TEST(aAlias, DatesAndTheirArithmetic)
{
    aAlias date("", "D", AliasDate, nullptr);
    // Leading blanks and the quotes around the date are dropped before it is read.
    EXPECT_EQ(date.SetText("  '2024-03-01'", 0), 1);
    EXPECT_STREQ(date.GetText(), "2024-03-01");
    ASSERT_NE(date.GetTypedData(), nullptr);
    // A failed assignment does not keep the old date: the variable becomes NULL and has no typed
    // data. Assigning the word NULL ends in the same state but returns 1, so only the result tells
    // the two apart.
    EXPECT_EQ(date.SetText("abc", 0), 0);
    EXPECT_STREQ(date.GetText(), "NULL");
    EXPECT_EQ(date.GetTypedData(), nullptr);
    EXPECT_EQ(date.SetText("NULL", 0), 1);
    EXPECT_STREQ(date.GetText(), "NULL");

    date.SetText("2024-03-01", 0);
    // The number counts days: midnight of 1 March plus 1.5 is noon of 2 March. Taking 2 days off
    // that gives noon of 29 February, as 2024 is a leap year.
    EXPECT_EQ(date.SetText("1.5", 1), 1);
    EXPECT_STREQ(date.GetText(), "2024-03-02 12:00:00");
    EXPECT_EQ(date.SetText("2", -1), 1);
    EXPECT_STREQ(date.GetText(), "2024-02-29 12:00:00");
    // Unlike plain assignment, a failed addition returns 0 and leaves the date as it was.
    EXPECT_EQ(date.SetText("no date", 1), 0);
    EXPECT_STREQ(date.GetText(), "2024-02-29 12:00:00");
    EXPECT_EQ(date.SetText("(пусто)", 1), 1);
    EXPECT_EQ(date.GetType(), AliasDate);

    aAlias week("2024-03-08", "W", AliasDate, nullptr);
    // A date less a date is a count of days, so the variable itself changes from Date to Real: 8
    // March less 1 March is 7.
    EXPECT_EQ(week.SetText("2024-03-01", -1), 1);
    EXPECT_EQ(week.GetType(), AliasReal);
    EXPECT_STREQ(week.GetText(), "7.");

    // Before the epoch the time of day counts forward.
    aAlias early("1899-12-29 06:00:00", "E", AliasDate, nullptr);
    // The start value is stored as -1.25: day -1 with a quarter day after midnight. Plain addition
    // would give -1.0, which is midnight; the right sum is -1.5, day -1 at noon. The sign and the
    // time of day must therefore be handled apart.
    early.SetText("0.25", 1);
    EXPECT_STREQ(early.GetText(), "1899-12-29 12:00:00");

    COleDateTime read;
    aAlias("2024-05-10", "T", AliasString, nullptr) >> read;
    EXPECT_EQ(read.GetMonth(), 5);
    // With points the day comes first, so this is 10 May and not 5 October.
    aAlias("10.05.2024", "T", AliasString, nullptr) >> read;
    EXPECT_EQ(read.GetMonth(), 5);
    // The same object still holds May from the line before, so the null status shows that an
    // unreadable text overwrites the target and does not leave the old date in it.
    aAlias("no", "T", AliasString, nullptr) >> read;
    EXPECT_EQ(read.GetStatus(), COleDateTime::null);
}

TEST(aAlias, TypesFromTextsAndFields)
{
    struct Case
    {
        const char* text;
        int type;
    };
    // An empty text counts as Long. Quotes make a String, while a bare word gives AliasNull,
    // meaning that the text alone does not settle a type.
    const Case cases[] = {
        {"", AliasLong},           {"42", AliasLong},      {"1.5", AliasReal},
        {"2024-01-01", AliasDate}, {"'x'", AliasString},   {"word", AliasNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(aAlias::DefineTypeFromText(c.text), c.type);
    }
    EXPECT_EQ(aAlias::GetScType(AliasString), 0x100000u);
    EXPECT_EQ(aAlias::GetScType(AliasReal), 0x20000u);
    EXPECT_EQ(aAlias::GetScType(AliasLong), 0x800000u);
    EXPECT_EQ(aAlias::GetScType(AliasDate), 0x400000u);
    EXPECT_EQ(aAlias::GetScType(AliasArray), 0x80000u);
    // Field bits may come combined: 0x420000 holds both the Date bit 0x400000 and the Real bit
    // 0x20000, and Date wins.
    EXPECT_EQ(aAlias::GetTypeFromSc(0x420000), AliasDate);
    EXPECT_EQ(aAlias::GetTypeFromSc(0x820000), AliasLong);
    EXPECT_EQ(aAlias::GetTypeFromSc(0x20000), AliasReal);
    // 0x800000 means Long only together with 0x20000; alone it reads as String. GetScType gives
    // just 0x800000 for Long, so GetTypeFromSc is not its inverse.
    EXPECT_EQ(aAlias::GetTypeFromSc(0x800000), AliasString);
    for (int sqlType : {2, 3, 6, 7, 8})
        EXPECT_EQ(aAlias::GetTypeFromSQL(sqlType), AliasReal) << sqlType;
    for (int sqlType : {4, 5, -5, -6, -7, -2})
        EXPECT_EQ(aAlias::GetTypeFromSQL(sqlType), AliasLong) << sqlType;
    for (int sqlType : {9, 10, 11, 91, 92, 93})
        EXPECT_EQ(aAlias::GetTypeFromSQL(sqlType), AliasDate) << sqlType;
    for (int sqlType : {1, 12, -1, -11, -4})
        EXPECT_EQ(aAlias::GetTypeFromSQL(sqlType), AliasString) << sqlType;
    // This constructor takes field bits in place of an alias type and maps them as GetTypeFromSc
    // does.
    const aAlias fromBits("5", "F", aAlias::FieldType{0x820000}, nullptr);
    EXPECT_EQ(fromBits.GetType(), AliasLong);
    EXPECT_STREQ(fromBits.GetNameType(), "Long");
    EXPECT_STREQ(fromBits.GetNameType(AliasReference), "Reference");
    EXPECT_STREQ(fromBits.GetNameType(7), "n/a");
}

TEST(aAlias, TypedAssignmentAndReferences)
{
    TestHost host;
    aAlias& target = host.AddVariable("TARGET", "1", AliasLong);
    aAlias& reference = host.AddVariable("REF", "TARGET", AliasReference);
    // A typed assignment goes through the reference to the variable its text names, and the
    // reference keeps naming TARGET.
    EXPECT_EQ(reference.SetText("5", AliasLong, 0), 1);
    EXPECT_STREQ(target.GetText(), "5");
    EXPECT_STREQ(reference.GetText(), "TARGET");
    // Given the type AliasReference, the text is a new name to point at, so the reference itself
    // changes and TARGET is not written.
    EXPECT_EQ(reference.SetText("OTHER", AliasReference, 0), 1);
    EXPECT_STREQ(reference.GetText(), "OTHER");
    // The reference now names OTHER, which this host was never given; the assignment turns the
    // reference itself into a String.
    EXPECT_EQ(reference.SetText("x", AliasString, 0), 1);
    EXPECT_EQ(reference.GetType(), AliasString);

    struct Case
    {
        sTypeAlias own;
        sTypeAlias given;
        sTypeAlias after;
    };
    // Mostly the variable takes the given type. Two rows keep their own: a Real given a Long stays
    // Real, and a Date given a Real stays Date.
    const Case cases[] = {
        {AliasNull, AliasLong, AliasLong},   {AliasString, AliasReal, AliasReal},
        {AliasLong, AliasString, AliasString}, {AliasLong, AliasReal, AliasReal},
        {AliasReal, AliasLong, AliasReal},   {AliasDate, AliasReal, AliasDate},
        {AliasReal, AliasDate, AliasDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " given " << c.given);
        aAlias variable("1", "V", c.own, nullptr);
        variable.SetText("2", c.given, 0);
        EXPECT_EQ(variable.GetType(), c.after);
    }
    aAlias changed("12", "C", AliasString, nullptr);
    // Changing to Real keeps the text as it stands, without the point SetText would add. Changing
    // to Date empties it.
    changed.ChangeType(AliasReal);
    EXPECT_EQ(changed.GetType(), AliasReal);
    EXPECT_STREQ(changed.GetText(), "12");
    changed.ChangeType(AliasDate);
    EXPECT_EQ(changed.GetType(), AliasDate);
    EXPECT_STREQ(changed.GetText(), "");
    // SetData reads the pointed-to value by the variable's current type, here Date, so the double
    // is a day count: 45352 is 1 March 2024 and .5 is noon.
    const double day = 45352.5;
    changed.SetData(&day);
    EXPECT_STREQ(changed.GetText(), "2024-03-01 12:00:00");
}

TEST(aAlias, ArraysGrowOnDemand)
{
    TestHost host;
    host.AddVariable("N", "3", AliasLong);
    // A size of zero, a negative one, an empty text and 200 by 200 (40000 elements) are all
    // refused by the constructor.
    for (const char* dimensions : {"0", "200,200", "", "-5"}) {
        SCOPED_TRACE(dimensions);
        EXPECT_THROW(aAliasArray(dimensions, "A", nullptr), CMemoryException);
    }
    aAliasArray array("10,20", "A", nullptr);
    EXPECT_EQ(array.GetType(), AliasArray);
    EXPECT_STREQ(array.GetText(), "");
    // AliasNull as the type means look only: a missing element comes back as null and is not
    // created. A real type creates it, and index 5, counted from zero, grows the array to 6.
    EXPECT_EQ(array.GetAt("5", AliasNull), nullptr);
    aAlias* sixth = array.GetAt("5", AliasString);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(array.GetSize(), 6u);
    EXPECT_EQ(array.at(5), sixth);
    // The index is an expression over script variables: N is 3, so N+2 names the element made
    // above.
    EXPECT_EQ(array.GetAt("N+2", AliasString), sixth);
    EXPECT_EQ(array.GetAt("1.9", AliasNull), array.at(1));
    EXPECT_THROW(array.GetAt("-1", AliasString), CInvalidArgException);
    // 6 is the size, one past the last index. Unlike GetAt, at() does not grow the array but
    // throws.
    EXPECT_THROW(array.at(6), CInvalidArgException);
    aAliasArray byVariable("N", "B", nullptr);
    EXPECT_EQ(byVariable.GetType(), AliasArray);

    // FindIndex cuts the name at the bracket in place, so it needs a writable buffer and not a
    // literal. With empty brackets it returns 0 and leaves the buffer whole.
    char name[40] = "X(1+2)";
    std::string index;
    EXPECT_EQ(aAlias::FindIndex(name, index), 1);
    EXPECT_STREQ(name, "X");
    EXPECT_EQ(index, "1+2");
    char whole[40] = "X()";
    EXPECT_EQ(aAlias::FindIndex(whole, index), 0);
    EXPECT_STREQ(whole, "X()");
}

TEST(aAlias, LookUpsByScopeAndTheCollections)
{
    // Only the addresses of these two serve as scope keys; their values are not read.
    int window = 0, procedure = 0;
    Collection_Alias collection;
    collection.Add(std::make_unique<aAlias>("global", "X", nullptr));
    collection.Add(std::make_unique<aAlias>("window", "X", &window));
    collection.Add(std::make_unique<aAlias>("procedure", "X", &procedure));
    collection.Add(std::make_unique<aAlias>("other", "Y", &window));
    // A null scope takes the newest X of any scope, while a given scope sees its own variables
    // alone.
    EXPECT_STREQ(aAlias::GetText("x", collection, 0, nullptr), "procedure");
    EXPECT_STREQ(aAlias::GetText("x", collection, 0, &window), "window");
    EXPECT_EQ(aAlias::GetText("Y", collection, 0, &procedure), nullptr);
    // Both variables of the window scope go, X and Y, which leaves the global X and the
    // procedure's X at index 1.
    collection.freeLocalAlias(&window);
    EXPECT_EQ(collection.GetSize(), 2u);
    EXPECT_STREQ(aAlias::GetText("X", collection, 0, nullptr), "procedure");
    collection.free(collection[1]);
    EXPECT_STREQ(aAlias::GetText("X", collection, 0, nullptr), "global");
    EXPECT_THROW(collection.atFree(3), CInvalidArgException);
    collection.atFree(0);
    EXPECT_EQ(collection.GetSize(), 0u);
    collection.Add(std::make_unique<aAlias>("a", "A", nullptr));
    collection.Add(std::make_unique<aAlias>("b", "B", nullptr));
    collection.MoveToEnd(0);
    EXPECT_STREQ(collection[1]->GetName(), "A");
    collection.FreeTo(1);
    EXPECT_EQ(collection.GetSize(), 1u);
    collection.shutDown();
    EXPECT_EQ(collection.GetSize(), 0u);
}

// A copy has values, types, names and scopes of its own, arrays' elements included, and a
// look-up through it never leads back into the original.
TEST(aAlias, ACopyOfACollectionSharesNothingWithIt)
{
    TestHost host;
    int window = 0;
    Collection_Alias original;
    original.Add(std::make_unique<aAlias>("text", "S", &window));
    original.Add(std::make_unique<aAlias>(7L, "L", nullptr));
    auto array = std::make_unique<aAliasArray>("3", "A", nullptr);
    *array->GetAt("1", AliasString) = "first";
    original.Add(std::move(array));
    Collection_Alias copy;
    // CopyOf replaces what the target held, so this variable must be gone afterwards.
    copy.Add(std::make_unique<aAlias>("dropped", "D", nullptr));
    copy.CopyOf(original);
    ASSERT_EQ(copy.GetSize(), 3u);
    EXPECT_EQ(aAlias::GetaAlias("D", copy, 0, nullptr), nullptr);
    EXPECT_NE(copy.Generation(), original.Generation());
    // The scope key is copied as the same pointer, so the window's address finds the variable in
    // the copy too.
    aAlias* text = aAlias::GetaAlias("S", copy, 0, &window);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, original[0]);
    EXPECT_STREQ(text->GetText(), "text");
    aAlias* number = aAlias::GetaAlias("L", copy, 0, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetType(), AliasLong);
    auto* elements = dynamic_cast<aAliasArray*>(aAlias::GetaAlias("A", copy, 0, nullptr));
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->GetSize(), 2u);
    EXPECT_STREQ(elements->at(1)->GetText(), "first");

    *text = "changed";
    *number = 8L;
    *elements->at(1) = "second";
    // Growing the copy's array to 3 elements must leave the original's at 2.
    elements->GetAt("2", AliasString);
    copy.Add(std::make_unique<aAlias>("new", "N", nullptr));
    EXPECT_STREQ(original[0]->GetText(), "text");
    EXPECT_STREQ(original[1]->GetText(), "7");
    auto* kept = dynamic_cast<aAliasArray*>(original[2]);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetSize(), 2u);
    EXPECT_STREQ(kept->at(1)->GetText(), "first");
    EXPECT_EQ(aAlias::GetaAlias("N", original, 0, nullptr), nullptr);
}

// More names than a collection's first table has chains: each look-up still finds the
// newest variable of its name, and renames and new scopes are seen at once.
TEST(aAlias, LookUpsAmongManyNames)
{
    int window = 0;
    Collection_Alias collection;
    // 300 variables share 200 names: V0 to V99 occur twice, at i and i + 200, and V100 to V199
    // once. A look-up of V7 must therefore give 207, and V150 gives 150.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "V" + std::to_string(i % 200);
        collection.Add(std::make_unique<aAlias>(std::to_string(i).c_str(), name.c_str(), nullptr));
    }
    for (int i = 0; i < 200; ++i) {
        const std::string name = "v" + std::to_string(i);
        SCOPED_TRACE(name);
        const aAlias* found = aAlias::GetaAlias(name.c_str(), collection, 0, nullptr);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetText(), std::to_string(i < 100 ? i + 200 : i));
    }
    EXPECT_EQ(aAlias::GetaAlias("V200", collection, 0, nullptr), nullptr);
    // Index 250 was the newest V50. Once renamed it no longer hides the older one at index 50.
    collection[250]->SetName("RENAMED");
    EXPECT_EQ(aAlias::GetaAlias("renamed", collection, 0, nullptr), collection[250]);
    EXPECT_EQ(aAlias::GetaAlias("V50", collection, 0, nullptr), collection[50]);
    collection[50]->SetCookie(&window);
    EXPECT_EQ(aAlias::GetaAlias("V50", collection, 0, &window), collection[50]);
    // Two variables named V51 exist, but neither has the window scope, and a scoped look-up does
    // not fall back to unscoped ones.
    EXPECT_EQ(aAlias::GetaAlias("V51", collection, 0, &window), nullptr);
    *collection[51] = *collection[50];
    EXPECT_EQ(aAlias::GetaAlias("V51", collection, 0, nullptr), collection[251]);
    // Assigning a variable copies its name and scope as well as its value, so indexes 50 and 51
    // are both V50 of the window and the later one wins.
    EXPECT_EQ(aAlias::GetaAlias("V50", collection, 0, &window), collection[51]);
}

TEST(aAlias, WatchedVariablesAskFirst)
{
    TestHost host;
    aAlias& watched = host.AddVariable("W", "old", AliasString);
    aAlias& other = host.AddVariable("O", "old", AliasString);
    // The watch list matches without regard to case: "w" covers the variable W.
    aAlias::s_debug_var = {"w"};
    sRuntimeHost::m_trace = 0x10;
    testsupport::ModalDriver driver;
    // The answers are queued beforehand, since the box opens inside SetText. They are used in
    // order: first No, then Yes.
    driver.AnswerMessageBox(IDNO, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("old"), std::string::npos);
        EXPECT_NE(request.text.find("new"), std::string::npos);
    });
    driver.AnswerMessageBox(IDYES);
    // A refused change still returns 1, so the result does not tell whether the value was written.
    EXPECT_EQ(watched.SetText("new", 0), 1);
    EXPECT_STREQ(watched.GetText(), "old");
    EXPECT_EQ(watched.SetText("new", 0), 1);
    EXPECT_STREQ(watched.GetText(), "new");
    other.SetText("changed", 0);
    EXPECT_STREQ(other.GetText(), "changed");
    // Two boxes for two writes to W; the write to O asked nothing.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    // The list is static and would make later tests ask about a variable named W.
    aAlias::s_debug_var.clear();
}

}
