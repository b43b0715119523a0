// Object identities, their lists, their stored form, and the nodes of the reference graph.
#include <stockroom/PlaceLabels.h>
#include <stockroom/TObject.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <gtest/gtest.h>

#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The rows go through both operator== and IsEqual(type, name), so the two must agree. Case has to
// be folded for Cyrillic too, including Ё, which Unicode places outside the А to Я run. A
// different type or a shorter name makes two identities differ.
TEST(TObject, EqualityIgnoresTheCaseOfTheName)
{
    struct Case
    {
        TObject left;
        TObject right;
        bool equal;
    };
    const Case cases[] = {
        {TObject(1, "Orders"), TObject(1, "ORDERS"), true},
        {TObject(1, "Заказы"), TObject(1, "ЗАКАЗЫ"), true},
        {TObject(1, "Ёлка"), TObject(1, "ёлка"), true},
        {TObject(1, "Orders"), TObject(2, "Orders"), false},
        {TObject(1, "Orders"), TObject(1, "Order"), false},
        {TObject(), TObject(0, ""), true},
    };
    for (const Case& c : cases) {
        // The checks sit on the same lines for all rows, so the trace is what tells which pair
        // failed.
        SCOPED_TRACE(c.left.m_name + "/" + c.right.m_name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left.IsEqual(c.right.m_type, c.right.m_name), c.equal);
    }
    // A graph node compares by type and name like a plain object; its title takes no part.
    TObjectGraph node(1, "orders");
    node.m_title = "only the identity counts";
    EXPECT_TRUE(node.IsEqual(TObject(1, "ORDERS")));
}

// AddUnique gives the index of the new element, or -1 when an equal one is there; Find gives an
// index or -1; Merge gives the number of elements it added.
TEST(TObjectArray, FindAddUniqueMergeCopy)
{
    TObjectArray objects;
    EXPECT_EQ(objects.AddUnique(TObject(1, "a")), 0);
    EXPECT_EQ(objects.AddUnique(TObject(1, "A")), -1);
    EXPECT_EQ(objects.AddUnique(TObject(2, "a")), 1);
    EXPECT_EQ(objects.Find(TObject(2, "A")), 1);
    EXPECT_EQ(objects.Find(TObject(3, "a")), -1);

    // Type 2 with "A" equals the element at index 1, so only "p" and "m" are appended, in their
    // order: 2 + 2 elements, with "p" at 2 and "m" at 3.
    const TObjectArray other = {TObject(2, "A"), TObject(4, "p"), TObject(5, "m")};
    EXPECT_EQ(objects.Merge(other), 2);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[2].m_name, "p");
    EXPECT_EQ(objects[3].m_name, "m");

    // The array starts with an element of its own to show that Copy replaces the content, while
    // Merge adds to it.
    TObjectArray copy = {TObject(9, "x")};
    copy.Copy(other);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0].m_name, "A");
}

// Pins the byte layout: a four-byte count, low byte first, then for each element a four-byte type,
// a length byte and the name's bytes.
TEST(TObjectArray, StoredForm)
{
    archive::Writer empty;
    TObjectArray().Serialize(empty);
    EXPECT_EQ(empty.Bytes(), (Bytes{0, 0, 0, 0}));

    archive::Writer writer;
    const TObjectArray objects = {TObject(4, "P"), TObject(1, "")};
    objects.Serialize(writer);
    // Count 2; type 4, length 1, 'P'; type 1, length 0. That is 4 + 6 + 5 = 15 bytes, and an empty
    // name still takes its length byte.
    EXPECT_EQ(writer.Bytes(),
              (Bytes{2, 0, 0, 0, 4, 0, 0, 0, 1, 'P', 1, 0, 0, 0, 0}));

    // Three elements before the read and two after it: reading replaces what the array held.
    TObjectArray read = {TObject(7, "a"), TObject(7, "b"), TObject(7, "c")};
    archive::Reader reader(writer.Bytes());
    read.Serialize(reader);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].m_type, 4);
    EXPECT_EQ(read[1].m_name, "");
}

TEST(TObjectArray, ShortImage)
{
    // Count 3, two whole elements, then a name cut short: the array holds three
    // elements, what was not read in its default state, and the read fails.
    const Bytes cut = {3, 0, 0, 0, 4, 0, 0, 0, 1, 'P', 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 'a', 'b'};
    TObjectArray read;
    archive::Reader reader(cut);
    EXPECT_THROW(read.Serialize(reader), CArchiveException);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].m_name, "P");
    // The second element was read whole: its five zero bytes are type 0 and an empty name.
    EXPECT_EQ(read[1].m_type, 0);
    // The third name announces five bytes and two are left, so the name stays empty.
    EXPECT_EQ(read[2].m_name, "");

    // A count that the image cannot hold is refused before anything is sized.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0};
    TObjectArray none;
    archive::Reader hugeReader(huge);
    EXPECT_THROW(none.Serialize(hugeReader), CArchiveException);
    EXPECT_TRUE(none.empty());
}

// A new node gives its index. A node already present gives -1, and its labels are joined to those
// of the stored node.
TEST(TObjectArrayGraph, AddOrMergeCarriesThePlacesOfUse)
{
    TObjectArrayGraph graph;
    TObjectGraph present(1, "Card");
    present.AddPlaceLabel("L2");
    EXPECT_EQ(graph.AddOrMerge(present), 0);

    TObjectGraph node(1, "CARD");
    EXPECT_TRUE(node.AddPlaceLabel("L1"));
    EXPECT_TRUE(node.AddPlaceLabel("L2"));
    EXPECT_FALSE(node.AddPlaceLabel("L2"));
    // Labels, unlike object names, are compared with their case, so "l2" is a third label beside
    // "L2".
    EXPECT_TRUE(node.AddPlaceLabel("l2"));
    EXPECT_EQ(graph.AddOrMerge(node), -1);
    ASSERT_EQ(graph.size(), 1u);
    // The stored node had "L2"; the merge skips that one and appends "L1" and "l2" in order. The
    // name keeps the spelling that was stored first.
    EXPECT_EQ(graph[0].m_placesOfUse, (std::vector<std::string>{"L2", "L1", "l2"}));
    EXPECT_EQ(graph[0].m_name, "Card");
}

TEST(TObjectArrayGraph, MergeAndDescriptors)
{
    TObjectArrayGraph graph;
    // The third identity equals the first but for case, so two nodes remain.
    graph.AddObjects({TObject(1, "a"), TObject(2, "b"), TObject(1, "A")});
    ASSERT_EQ(graph.size(), 2u);
    EXPECT_EQ(graph[1].m_protection, 1);

    TObjectArrayGraph other;
    other.AddObjects({TObject(2, "B"), TObject(4, "c")});
    other[0].AddPlaceLabel("x");
    // Type 2 "B" meets the stored "b" and hands over its label "x"; type 4 "c" is the one node
    // added, hence 1.
    EXPECT_EQ(graph.Merge(other), 1);
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_EQ(graph[1].m_placesOfUse, (std::vector<std::string>{"x"}));
    EXPECT_EQ(graph.Find(TObject(4, "C")), 2);

    // Labelling twice must leave a single copy of the label on a node.
    graph.LabelAll(stockroom::PlaceCalledObjects);
    graph.LabelAll(stockroom::PlaceCalledObjects);
    EXPECT_EQ(graph[1].m_placesOfUse, (std::vector<std::string>{"x", "Вызываемые объекты"}));
    EXPECT_EQ(graph[0].m_placesOfUse.size(), 1u);
}

// The position in the array is the place code. Codes 0, 14 and 22 have an empty label.
TEST(PlaceLabels, Table)
{
    const char* const labels[] = {
        "",                      "LET инициализация",     "SCRIPT",
        "Процедура TAB",         "Конечный SQL",          "BEFORE_INS",
        "BEFORE_UPD",            "BEFORE_DEL",            "AFTER_INS",
        "AFTER_UPD",             "AFTER_DEL",             "Верхний SQL",
        "Нижний SQL",            "Контекстное Меню",      "",
        "Триггер INSERT",        "Триггер DELETE",        "Триггер UPDATE",
        "Код инициализации",     "SQL-запрос",            "Секция QBE",
        "Описание",              "",                      "Связка-ограничение",
        "Конструктор",           "Деструктор",            "Список объектов",
        "Динамический ресурс",   "Директива View",        "Директива Запроса",
        "Директива Подстановки", "Директива Копирования", "Форма",
        "Свойства",              "Вызываемые объекты",    "Иконка модуля",
    };
    // A changed number of codes stops the build here until the table is brought into line;
    // otherwise the loop could read past its end.
    static_assert(std::size(labels) == stockroom::PlaceCodeCount);
    for (int code = 0; code < stockroom::PlaceCodeCount; ++code)
        EXPECT_STREQ(stockroom::PlaceLabel(code), labels[code]) << code;
    // One past the last code and a negative code both give an empty string.
    EXPECT_STREQ(stockroom::PlaceLabel(36), "");
    EXPECT_STREQ(stockroom::PlaceLabel(-1), "");
}

TEST(KindNames, Table)
{
    const char* const names[] = {
        "",     "Диалоги", "Списки", "MDI-окна", "Процедуры", "Меню",        "RESERVED",
        "ERROR", "HELP",   "HINT",   "REPORT",   "Модули",    "Z процедуры", "?????",
    };
    for (int kind = 0; kind <= BRTypeEnd; ++kind)
        EXPECT_STREQ(stockroom::KindName(kind), names[kind]) << kind;
    EXPECT_STREQ(stockroom::KindName(99), "?????");
    EXPECT_STREQ(stockroom::KindName(-1), "?????");
}

}
