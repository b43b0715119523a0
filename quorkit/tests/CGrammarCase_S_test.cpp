// Declension of Russian names: each rule set's rows with the five case forms of an
// example, and the name handling around them.
#include <quorkit/CGrammarCase_S.h>

#include <gtest/gtest.h>

namespace {

// Names the argument slot and the gender together. A table of one part is therefore run with the
// right Init argument, the right gender flag and the right result bit from a single value.
enum class Part { FirstMale, FirstFemale, MiddleMale, MiddleFemale, LastMale, LastFemale };

// Declines one part on its own. The other two slots are passed as null and only the bit of the
// filled slot is asked for, so the returned text holds nothing but that part. A wrong return code
// is recorded without stopping the helper, and the caller still compares the text.
std::string Decline(Part part, const char* name, EGrammarCase grammarCase)
{
    // The gender has to go along with the slot, because an ending alone does not settle the rule:
    // as a male last name "Мельник" becomes "Мельника", while the female "Гусак" stays as it is.
    const bool male = part == Part::FirstMale || part == Part::MiddleMale
                      || part == Part::LastMale;
    CGrammarCase_S person;
    // This start value serves both first-name cases, which leave it alone; the middle and last
    // name cases replace it.
    unsigned int bit = CGrammarCase_S::FirstName;
    switch (part) {
    case Part::FirstMale:
    case Part::FirstFemale: person.Init(name, nullptr, nullptr, male); break;
    case Part::MiddleMale:
    case Part::MiddleFemale:
        person.Init(nullptr, name, nullptr, male);
        bit = CGrammarCase_S::MiddleName;
        break;
    case Part::LastMale:
    case Part::LastFemale:
        person.Init(nullptr, nullptr, name, male);
        bit = CGrammarCase_S::LastName;
        break;
    }
    std::string result;
    EXPECT_EQ(person.GetGrammarCase(result, grammarCase, bit), 0u);
    return result;
}

// A name and its genitive, dative, accusative, instrumental and prepositional forms.
struct Forms
{
    const char* name;
    // The order is that of EGrammarCase from the genitive on. The nominative is not stored, since
    // it has to equal name.
    const char* forms[5];
};

// The array is taken by reference so that N is deduced from the table, and a row can be added
// without changing a count.
template <std::size_t N>
void ExpectForms(Part part, const Forms (&table)[N])
{
    for (const Forms& row : table) {
        // The checks below share their source lines between all rows, so the trace is what tells
        // which name failed.
        SCOPED_TRACE(row.name);
        // This holds only for names written with a capital first letter, as a name in small
        // letters comes back capitalised even in the nominative.
        EXPECT_EQ(Decline(part, row.name, gcNominative), row.name);
        // The cast relies on the genitive being 1 and the other cases following in table order.
        // For "Павел", c = 3 gives case 4, the instrumental, and expects "Павлом".
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Decline(part, row.name, static_cast<EGrammarCase>(c + 1)), row.forms[c])
                << "case " << c + 1;
    }
}

TEST(CGrammarCase_S, MaleFirstNames)
{
    // Close pairs keep neighbouring rules apart. "Василий" and "Сергей" differ in the
    // prepositional (-ии against -ее). "Павел" drops its vowel and "Лев" turns it into a soft
    // sign, where "Михаил" and "Иван" keep the whole stem.
    static const Forms table[] = {
        {"Марко", {"Марко", "Марко", "Марко", "Марко", "Марко"}},
        {"Али", {"Али", "Али", "Али", "Али", "Али"}},
        {"Василий", {"Василия", "Василию", "Василия", "Василием", "Василии"}},
        {"Сергей", {"Сергея", "Сергею", "Сергея", "Сергеем", "Сергее"}},
        {"Илья", {"Ильи", "Илье", "Илью", "Ильей", "Илье"}},
        {"Игорь", {"Игоря", "Игорю", "Игоря", "Игорем", "Игоре"}},
        {"Никита", {"Никиты", "Никите", "Никиту", "Никитой", "Никите"}},
        {"Павел", {"Павла", "Павлу", "Павла", "Павлом", "Павле"}},
        {"Михаил", {"Михаила", "Михаилу", "Михаила", "Михаилом", "Михаиле"}},
        {"Лев", {"Льва", "Льву", "Льва", "Львом", "Льве"}},
        {"Иван", {"Ивана", "Ивану", "Ивана", "Иваном", "Иване"}},
        {"Мэй", {"Мэя", "Мэю", "Мэя", "Мэем", "Мэе"}},
        {"Ираклиз", {"Ираклиз", "Ираклиз", "Ираклиз", "Ираклиз", "Ираклиз"}},   // з: no row
    };
    ExpectForms(Part::FirstMale, table);
}

TEST(CGrammarCase_S, FemaleFirstNames)
{
    // The letter before the ending matters: "Даша" and "Ольга" take -и in the genitive where
    // "Анна" takes -ы, and "Мария" has -ии in the dative where "Наталья" has -ье. "Любовь" keeps
    // its nominative form in the accusative.
    static const Forms table[] = {
        {"Ольга", {"Ольги", "Ольге", "Ольгу", "Ольгой", "Ольге"}},
        {"Даша", {"Даши", "Даше", "Дашу", "Дашой", "Даше"}},
        {"Анна", {"Анны", "Анне", "Анну", "Анной", "Анне"}},
        {"Мария", {"Марии", "Марии", "Марию", "Марией", "Марии"}},
        {"Наталья", {"Натальи", "Наталье", "Наталью", "Натальей", "Наталье"}},
        {"Любовь", {"Любови", "Любови", "Любовь", "Любовью", "Любови"}},
        {"Ирэн", {"Ирэн", "Ирэн", "Ирэн", "Ирэн", "Ирэн"}},
    };
    ExpectForms(Part::FirstFemale, table);
}

TEST(CGrammarCase_S, MiddleNames)
{
    static const Forms male[] = {
        {"Павлович", {"Павловича", "Павловичу", "Павловича", "Павловичем", "Павловиче"}},
    };
    // The endings are those of "Анна" among the first names: -ы, -е, -у, -ой, -е.
    static const Forms female[] = {
        {"Ильинична", {"Ильиничны", "Ильиничне", "Ильиничну", "Ильиничной", "Ильиничне"}},
    };
    ExpectForms(Part::MiddleMale, male);
    ExpectForms(Part::MiddleFemale, female);
}

TEST(CGrammarCase_S, MaleLastNames)
{
    // Many rows are there for a neighbour with a similar ending. "Волосок" loses its о but "Сок"
    // keeps it; "Кравец" loses its е while "Шульц" has none to lose and takes -ем. "Толстой" and
    // "Крайний" decline as adjectives, "Ной" and "Гордий" as nouns. "Трубецкой" takes -им where
    // "Толстой" takes -ым. A change to one ending should be checked against its neighbour too.
    static const Forms table[] = {
        {"Живаго", {"Живаго", "Живаго", "Живаго", "Живаго", "Живаго"}},
        {"Дурново", {"Дурново", "Дурново", "Дурново", "Дурново", "Дурново"}},
        {"Черных", {"Черных", "Черных", "Черных", "Черных", "Черных"}},
        {"Долгих", {"Долгих", "Долгих", "Долгих", "Долгих", "Долгих"}},
        {"Петров", {"Петрова", "Петрову", "Петрова", "Петровым", "Петрове"}},
        {"Пушкин", {"Пушкина", "Пушкину", "Пушкина", "Пушкиным", "Пушкине"}},
        {"Королёв", {"Королёва", "Королёву", "Королёва", "Королёвым", "Королёве"}},
        {"Руставели", {"Руставели", "Руставели", "Руставели", "Руставели", "Руставели"}},
        {"Шоу", {"Шоу", "Шоу", "Шоу", "Шоу", "Шоу"}},
        {"Гарсиа", {"Гарсиа", "Гарсиа", "Гарсиа", "Гарсиа", "Гарсиа"}},
        {"Глинка", {"Глинки", "Глинке", "Глинку", "Глинкой", "Глинке"}},
        {"Сковорода", {"Сковороды", "Сковороде", "Сковороду", "Сковородой", "Сковороде"}},
        {"Шевченко", {"Шевченко", "Шевченко", "Шевченко", "Шевченко", "Шевченко"}},
        {"Берия", {"Берия", "Берия", "Берия", "Берия", "Берия"}},
        {"Зозуля", {"Зозули", "Зозуле", "Зозулю", "Зозулей", "Зозуле"}},
        {"Штерн", {"Штерна", "Штерну", "Штерна", "Штерном", "Штерне"}},
        {"Кравец", {"Кравца", "Кравцу", "Кравца", "Кравцом", "Кравце"}},
        {"Шульц", {"Шульца", "Шульцу", "Шульца", "Шульцем", "Шульце"}},
        {"Карич", {"Карича", "Каричу", "Карича", "Каричем", "Кариче"}},
        {"Гоголь", {"Гоголя", "Гоголю", "Гоголя", "Гоголем", "Гоголе"}},
        {"Волосок", {"Волоска", "Волоску", "Волоска", "Волоском", "Волоске"}},
        {"Мазурек", {"Мазурька", "Мазурьку", "Мазурька", "Мазурьком", "Мазурьке"}},
        {"Мельник", {"Мельника", "Мельнику", "Мельника", "Мельником", "Мельнике"}},
        {"Сок", {"Сока", "Соку", "Сока", "Соком", "Соке"}},   // too short for -ок
        {"Трубецкой", {"Трубецкого", "Трубецкому", "Трубецкого", "Трубецким", "Трубецком"}},
        {"Толстой", {"Толстого", "Толстому", "Толстого", "Толстым", "Толстом"}},
        {"Ной", {"Ноя", "Ною", "Ноя", "Ноем", "Ное"}},
        {"Достоевский",
         {"Достоевского", "Достоевскому", "Достоевского", "Достоевским", "Достоевском"}},
        {"Крайний", {"Крайнего", "Крайнему", "Крайнего", "Крайним", "Крайнем"}},
        {"Гордий", {"Гордия", "Гордию", "Гордия", "Гордием", "Гордии"}},
        {"Белый", {"Белого", "Белому", "Белого", "Белым", "Белом"}},
        {"Гай", {"Гая", "Гаю", "Гая", "Гаем", "Гае"}},
        {"Шмид", {"Шмид", "Шмид", "Шмид", "Шмид", "Шмид"}},
        {"Брух", {"Брух", "Брух", "Брух", "Брух", "Брух"}},
        {"Будив", {"Будив", "Будив", "Будив", "Будив", "Будив"}},   // в without ов, ев, ёв
    };
    ExpectForms(Part::LastMale, table);
}

TEST(CGrammarCase_S, FemaleLastNames)
{
    // Last names in -ова, -ина and the like take -ой in every case but the accusative, so the
    // first-name rules cannot serve them: "Анна" has the dative "Анне", "Пушкина" has "Пушкиной".
    // Of the adjectives, "Пущая" takes -ей after щ and "Толстая" takes -ой.
    static const Forms table[] = {
        {"Смирнова", {"Смирновой", "Смирновой", "Смирнову", "Смирновой", "Смирновой"}},
        {"Кустодиева", {"Кустодиевой", "Кустодиевой", "Кустодиеву", "Кустодиевой",
                        "Кустодиевой"}},
        {"Пушкина", {"Пушкиной", "Пушкиной", "Пушкину", "Пушкиной", "Пушкиной"}},
        {"Шелена", {"Шеленой", "Шеленой", "Шелену", "Шеленой", "Шеленой"}},
        {"Королёва", {"Королёвой", "Королёвой", "Королёву", "Королёвой", "Королёвой"}},
        {"Птицына", {"Птицыной", "Птицыной", "Птицыну", "Птицыной", "Птицыной"}},
        {"Пущая", {"Пущей", "Пущей", "Пущую", "Пущей", "Пущей"}},
        {"Толстая", {"Толстой", "Толстой", "Толстую", "Толстой", "Толстой"}},
        {"Гусак", {"Гусак", "Гусак", "Гусак", "Гусак", "Гусак"}},
        {"Шевченко", {"Шевченко", "Шевченко", "Шевченко", "Шевченко", "Шевченко"}},
    };
    ExpectForms(Part::LastFemale, table);
}

// Here the whole name is one string, which the constructor splits into last, first and middle name
// in that order before any part is declined.
TEST(CGrammarCase_S, FullNamesInEveryCase)
{
    struct Case
    {
        const char* fullName;
        bool male;
        EGrammarCase grammarCase;
        // A mask: 1 is the first name, 2 the middle name, 4 the last name. The bits choose the
        // parts but not their order, so 6 gives "Петрова Павловича", and 7 on a name of two parts
        // leaves no extra space.
        unsigned int parts;
        const char* result;
    };
    // Besides the endings, the rows fix the letter case and the splitting. An ending added to
    // "ПЕТРОВ" is in capitals too, runs of blanks, tabs and line ends count as one separator, and
    // initials stay unchanged with or without a full stop.
    const Case cases[] = {
        {"Петров Сергей Павлович", true, gcGenitive, 7, "Петрова Сергея Павловича"},
        {"Петров Сергей Павлович", true, gcDative, 7, "Петрову Сергею Павловичу"},
        {"Петров Сергей Павлович", true, gcInstrumental, 7, "Петровым Сергеем Павловичем"},
        {"Смирнова Анна Ильинична", false, gcDative, 7, "Смирновой Анне Ильиничне"},
        {"Смирнова Анна Ильинична", false, gcAccusative, 7, "Смирнову Анну Ильиничну"},
        {"Петров Сергей Павлович", true, gcGenitive, 1, "Сергея"},
        {"Петров Сергей Павлович", true, gcGenitive, 6, "Петрова Павловича"},
        {"Петров Сергей Павлович", true, gcNominative, 7, "Петров Сергей Павлович"},
        {"петров сергей павлович", true, gcNominative, 7, "Петров Сергей Павлович"},
        {"ПЕТРОВ Сергей", true, gcDative, 7, "ПЕТРОВУ Сергею"},
        {"ПЕТРОВ Сергей", true, gcGenitive, 4, "ПЕТРОВА"},
        // One part: the end is declined, every piece after a hyphen capitalised.
        {"Кузнецова Анна-мария", false, gcGenitive, 3, "Анна-Марии"},
        {"  Петров \t Сергей\r\n  Павлович  ", true, gcGenitive, 7,
         "Петрова Сергея Павловича"},
        {"Петров И. П.", true, gcDative, 7, "Петрову И. П."},
        {"Петров И П", true, gcDative, 7, "Петрову И П"},
        // With a comma the parts split only at commas: the first name is two words.
        {"Петров, Сергей Павлович,", true, gcGenitive, 1, "Сергей павловича"},
        {"Петров, Сергей Павлович,", true, gcGenitive, 2, ""},
        {"Петров, Сергей Павлович,", true, gcGenitive, 4, "Петрова"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        // The same full name occurs with several masks, so the name alone would not identify the
        // row.
        SCOPED_TRACE(c.parts);
        const CGrammarCase_S person(c.fullName, c.male);
        // The start text must be gone afterwards, which shows that the result is replaced and not
        // appended to.
        std::string result = "x";
        EXPECT_EQ(person.GetGrammarCase(result, c.grammarCase, c.parts), 0u);
        EXPECT_EQ(result, c.result);
    }
}

TEST(CGrammarCase_S, WithoutANameNothingIsDone)
{
    // The cast gives the null the same type as the string literals; a bare nullptr in the list
    // would stop the element type from being deduced.
    for (const char* fullName : {"", "   ", static_cast<const char*>(nullptr)}) {
        const CGrammarCase_S person(fullName, true);
        EXPECT_FALSE(person.IsInitialized());
        // The text has to survive the call: with return code 2 the result is not even cleared.
        std::string result = "как было";
        EXPECT_EQ(person.GetGrammarCase(result, gcGenitive, 7), 2u);
        EXPECT_EQ(result, "как было");
    }
    // Only the last name is given, yet the object counts as initialised, and mask 7 returns that
    // part without blanks for the two absent ones.
    const CGrammarCase_S copy = CGrammarCase_S(nullptr, nullptr, "Петров", true);
    EXPECT_TRUE(copy.IsInitialized());
    std::string result;
    EXPECT_EQ(copy.GetGrammarCase(result, gcGenitive, 7), 0u);
    EXPECT_EQ(result, "Петрова");
}

}
