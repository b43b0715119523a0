// The dialog part of [ObjectData]: the field bodies, the order of tab and split fields,
// the object archive form of the field records, their copies and their comparison.
#include "CRIDlgField.h"
#include "RecordSamples.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace stockroom;

namespace {

using samples::Bytes;
using samples::Concat;
using samples::Hex;

// Builds text for Hex, one "00 " per byte, so Zeros(16) stands for an all-zero rectangle of four
// 32-bit values. A count of zero or less gives an empty string.
std::string Zeros(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "00 ";
    return text;
}

// The dialog owns the new record through a unique_ptr, so the returned reference stays valid when
// m_fields grows: only the pointers move. The flags are stored as given and not checked against
// the class, which lets tests build records whose flags and class disagree.
template <class Field>
Field& AddField(BRDialogForm& dialog, std::uint32_t flags, const char* name = "")
{
    auto field = std::make_unique<Field>();
    field->m_flags = flags;
    field->m_fieldName = name;
    Field& added = *field;
    dialog.m_fields.push_back(std::move(field));
    return added;
}

// Every entry is dereferenced, so the dialog must hold no null entries. FieldNames has the same
// precondition; the test that adds a null entry therefore asks for the names of the dialog read
// back, not of the one it filled.
std::vector<std::string> ClassNames(const BRDialogForm& dialog)
{
    std::vector<std::string> names;
    for (const auto& field : dialog.m_fields)
        names.push_back(field->GetClassName());
    return names;
}

std::vector<std::string> FieldNames(const BRDialogForm& dialog)
{
    std::vector<std::string> names;
    for (const auto& field : dialog.m_fields)
        names.push_back(field->m_fieldName);
    return names;
}

// A field's flags and body as a stored dialog holds them.
template <class Field>
void WriteStoredField(archive::Writer& archive, std::uint32_t flags, const char* name)
{
    Field field;
    field.m_flags = flags;
    field.m_fieldName = name;
    // The flags go in front because the reader needs them to know which body follows. The body
    // writer is chosen from the same flags, so Field must be the class that belongs to them.
    // Unlike storing a whole dialog, this keeps the order of the calls, so a test can lay out
    // fields in an order that Pack would not produce.
    archive.WriteUInt32(flags);
    stockroom::StoreFieldBody(RIDlgFieldForm::KindOfFlags(flags), archive, field);
}

// The bytes of an empty new dialog up to, and without, its field count.
Bytes DialogWithoutFieldCount()
{
    Bytes image = samples::StoreBytes(CBRDialog());
    // With no fields stored, the 32-bit field count is the last thing in the image, so cutting
    // four bytes leaves what comes before it. Tests append their own count and fields, and use the
    // size of this image as the offset of the count.
    image.resize(image.size() - 4);
    return image;
}

// The image is returned so that callers can look at single bytes as well as at the dialog read
// back. The checks are EXPECT ones because the ASSERT macros need a function returning void; after
// a failure the helper goes on and the caller sees what was read.
Bytes PackAndUnpack(CBRDialog& dialog, CBRDialog& read)
{
    Bytes image;
    EXPECT_EQ(dialog.Pack(image), RM_OK);
    // Created after Pack, so the catcher covers only the reading: Unpack has to succeed without
    // raising a message.
    samples::MessageCatcher catcher;
    EXPECT_EQ(read.Unpack(image), RM_OK);
    EXPECT_TRUE(catcher.messages.empty());
    return image;
}

// Pins the exact bytes of each kind's body, then reads them and stores them again. Comparing with
// fixed bytes matters because a round trip alone would still pass if writer and reader changed
// their layout together.
TEST(DialogData, FieldBodiesOfEveryKind)
{
    CBRDialog item;
    BRDialogForm& dialog = item.GetKindForm();
    auto& input = AddField<RIDInputLineForm>(dialog, 0x22, "F");
    // The numbers run from 1 to 13, with the lookup option and the two texts between them, so that
    // two members written in the wrong order show up as different bytes.
    input.m_rect = {1, 2, 3, 4};
    input.m_fieldNumber = 5;
    input.m_properties[1] = "L";
    input.m_inputOptions = RIDInputLineForm::InputLookup;
    input.m_hint = "h";
    input.m_labelOptions = 6;
    input.m_linkOrSize = 7;
    input.m_drawOrMemoOptions = 8;
    input.m_data = 9;
    input.m_labelRect = {10, 11, 12, 13};
    // The tab is added second but expected sixth, after the ActiveX field and before the split, so
    // the expected bytes also fix the order used for storing.
    auto& tab = AddField<RIDTabForm>(dialog, RIDlgFieldForm::KindTab, "Tabs");
    tab.m_properties[1] = "A;B";
    tab.m_options = 1;
    tab.m_count = 2;
    auto& text = AddField<RIDStaticTextForm>(dialog, RIDlgFieldForm::KindStaticText);
    text.m_text = "Hi";
    text.m_options = 3;
    AddField<RIDRectForm>(dialog, RIDlgFieldForm::KindRect).m_options = 0x10;
    AddField<RIDImplantForm>(dialog, RIDlgFieldForm::KindImplant, "Br");
    AddField<RIDActiveXForm>(dialog, RIDlgFieldForm::KindActiveX);
    auto& split = AddField<RIDSplitForm>(dialog, RIDlgFieldForm::KindSplit, "S");
    split.m_properties = {{0, "A"}, {1, "B"}};
    split.m_count = 2;

    // The part shared by fields without name, number and properties: 16 bytes of rectangle, a zero
    // length byte for the name, a 32-bit field number and a 32-bit property count, 25 bytes in
    // all. Kinds with a name or properties spell this part out below.
    const std::string noCommon = Zeros(16) + "00  00 00 00 00  00 00 00 00 ";
    // Each body starts with its 32-bit flags, lowest byte first, and each text has its length byte
    // in front, as in 02 'Hi'. The 04 after the tab's property and the 05 after the split's are
    // not set by this test; the option and count values it does set follow them.
    const Bytes expected = Concat({
        DialogWithoutFieldCount(),
        Hex("07 00 00 00"),
        Hex("22 00 00 00  01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00  01 'F'  05 00 00 00"
            "  01 00 00 00  01 00 00 00 01 'L'  04 00 00 00  01 'h'  06 00 00 00  07 00 00 00"
            "  08 00 00 00  09 00 00 00  0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00"),
        Hex("08 00 00 00 " + noCommon + " 02 'Hi'  03 00 00 00"),
        Hex("04 00 00 00 " + noCommon + " 10 00 00 00"),
        Hex("00 08 00 00 " + Zeros(16) + " 02 'Br'  00 00 00 00  00 00 00 00"
            "  00 00 00 00  00 00 00 00"),
        Hex("00 10 00 00 " + noCommon + Zeros(16) + " 00 00 00 00 " + Zeros(16)),
        Hex("00 00 01 00 " + Zeros(16) + " 04 'Tabs'  00 00 00 00  01 00 00 00"
            "  01 00 00 00 03 'A;B'  04 00 00 00  01 00 00 00  02 00 00 00"),
        Hex("00 00 02 00 " + Zeros(16) + " 01 'S'  00 00 00 00  02 00 00 00"
            "  00 00 00 00 01 'A'  01 00 00 00 01 'B'  05 00 00 00  00 00 00 00  02 00 00 00"),
    });
    EXPECT_EQ(samples::StoreBytes(item), expected);

    CBRDialog read;
    ASSERT_EQ(read.LoadFromBytes(expected), RM_OK);
    const std::vector<std::string> order = {"RIDInputLineForm", "RIDStaticTextForm",
                                            "RIDRectForm",      "RIDImplantForm",
                                            "RIDActiveXForm",   "RIDTabForm",
                                            "RIDSplitForm"};
    EXPECT_EQ(ClassNames(read.GetKindForm()), order);
    // Storing what was read must give the same bytes, so no value is lost even where no member is
    // checked singly.
    EXPECT_EQ(samples::StoreBytes(read), expected);
    const BRDialogForm& readDialog = read.GetKindForm();
    EXPECT_EQ(readDialog.m_fields[0]->m_flags, 0x22u);
    // The cast to a reference throws std::bad_cast if the record read is of another class, which
    // fails the test.
    EXPECT_EQ(dynamic_cast<const RIDInputLineForm&>(*readDialog.m_fields[0]).m_hint, "h");
    EXPECT_EQ(dynamic_cast<const RIDSplitForm&>(*readDialog.m_fields[6]).m_properties,
              split.m_properties);
}

TEST(DialogData, DefaultOptionsReadBackAsModalUncachedAndResettingTheModifiedFlag)
{
    CBRDialog dialog;
    CBRDialog read;
    PackAndUnpack(dialog, read);
    const std::int32_t options = read.GetKindForm().m_dialogOptions;
    // 0xC80 is 0x800 + 0x400 + 0x80, so the three bits tested below are the only ones set. The
    // value is taken from the dialog read back, so it has passed through the stored form.
    EXPECT_EQ(options, 0xC80);
    EXPECT_TRUE(options & 0x400);
    EXPECT_TRUE(options & 0x800);
    EXPECT_TRUE(options & 0x80);
}

// The tab is added between the other two fields and comes back behind them, while input and text
// keep their order.
TEST(DialogData, TabAndSplitFieldsAreStoredLastAndReadBackLast)
{
    CBRDialog item;
    AddField<RIDInputLineForm>(item.GetKindForm(), RIDlgFieldForm::KindInputLine, "input");
    AddField<RIDTabForm>(item.GetKindForm(), RIDlgFieldForm::KindTab, "tab");
    AddField<RIDStaticTextForm>(item.GetKindForm(), RIDlgFieldForm::KindStaticText, "text");
    CBRDialog read;
    PackAndUnpack(item, read);
    EXPECT_EQ(FieldNames(read.GetKindForm()),
              (std::vector<std::string>{"input", "text", "tab"}));
}

// Here the order is wrong in the stored bytes themselves, so it is the reader that has to sort.
// The split is stored before the tab and still ends up after it: the result is other fields, then
// tabs, then splits.
TEST(DialogData, StoredSplitAndTabBeforeOtherFieldsMoveToTheEnd)
{
    archive::Writer fields;
    // The count must equal the number of fields written below, since the reader relies on it to
    // know how many follow.
    fields.WriteInt32(3);
    WriteStoredField<RIDSplitForm>(fields, RIDlgFieldForm::KindSplit, "split");
    WriteStoredField<RIDTabForm>(fields, RIDlgFieldForm::KindTab, "tab");
    WriteStoredField<RIDRectForm>(fields, RIDlgFieldForm::KindRect, "rect");

    CBRDialog read;
    ASSERT_EQ(read.LoadFromBytes(Concat({DialogWithoutFieldCount(), fields.Bytes()})), RM_OK);
    EXPECT_EQ(FieldNames(read.GetKindForm()),
              (std::vector<std::string>{"rect", "tab", "split"}));
}

// Fields of one kind keep the order in which they were added: tab1 stays before tab2 and split1
// before split2, although a split was added between the tabs.
TEST(DialogData, SeveralTabAndSplitFieldsAreAllStoredAndReadBack)
{
    CBRDialog item;
    BRDialogForm& dialog = item.GetKindForm();
    AddField<RIDTabForm>(dialog, RIDlgFieldForm::KindTab, "tab1");
    AddField<RIDRectForm>(dialog, RIDlgFieldForm::KindRect, "rect");
    AddField<RIDSplitForm>(dialog, RIDlgFieldForm::KindSplit, "split1");
    AddField<RIDTabForm>(dialog, RIDlgFieldForm::KindTab, "tab2");
    AddField<RIDSplitForm>(dialog, RIDlgFieldForm::KindSplit, "split2");
    CBRDialog read;
    const Bytes image = PackAndUnpack(item, read);
    EXPECT_EQ(FieldNames(read.GetKindForm()),
              (std::vector<std::string>{"rect", "tab1", "tab2", "split1", "split2"}));
    // The count in front of the fields says all five.
    const std::size_t countOffset = DialogWithoutFieldCount().size();
    EXPECT_EQ(Bytes(image.begin() + countOffset, image.begin() + countOffset + 4),
              Hex("05 00 00 00"));
}

// Three entries go in: a record with only a memo flag, a rectangle and a null pointer. Only the
// rectangle is stored, and the count has to say 1 and not 3, or a reader would look for fields
// that are not there.
TEST(DialogData, FieldsWithoutAKindBitAreNotStored)
{
    CBRDialog item;
    AddField<RIDlgFieldForm>(item.GetKindForm(), RIDlgFieldForm::FlagMemo, "no kind");
    AddField<RIDRectForm>(item.GetKindForm(), RIDlgFieldForm::KindRect, "rect");
    item.GetKindForm().m_fields.push_back(nullptr);
    CBRDialog read;
    const Bytes image = PackAndUnpack(item, read);
    EXPECT_EQ(FieldNames(read.GetKindForm()), (std::vector<std::string>{"rect"}));
    const std::size_t countOffset = DialogWithoutFieldCount().size();
    EXPECT_EQ(Bytes(image.begin() + countOffset, image.begin() + countOffset + 4),
              Hex("01 00 00 00"));
}

TEST(DialogData, StoredFlagsWithoutAKindAreReadAloneAndMakeNoRecord)
{
    archive::Writer fields;
    fields.WriteInt32(2);
    // These flags resolve to no kind because NotStaticText cancels the static text bit. Only the
    // four flag bytes are written, without a body. The entry still takes one of the two counted
    // places, and the reader must go straight on to the next flags; reading a body here would eat
    // into the rectangle.
    fields.WriteUInt32(RIDlgFieldForm::KindStaticText | RIDlgFieldForm::NotStaticText);
    WriteStoredField<RIDRectForm>(fields, RIDlgFieldForm::KindRect, "rect");
    CBRDialog read;
    ASSERT_EQ(read.LoadFromBytes(Concat({DialogWithoutFieldCount(), fields.Bytes()})), RM_OK);
    EXPECT_EQ(FieldNames(read.GetKindForm()), (std::vector<std::string>{"rect"}));
}

TEST(DialogData, FlagsOfAnotherKindThanTheRecordsClassCannotBeStored)
{
    CBRDialog item;
    // The flags choose the body to write, and an input line body cannot be taken from a tab
    // record. Pack reports this with its return code, not with an exception.
    AddField<RIDTabForm>(item.GetKindForm(), RIDlgFieldForm::KindInputLine, "tab");
    Bytes image;
    EXPECT_EQ(item.Pack(image), RM_READERROR);
}

TEST(DialogData, AShortImageKeepsTheFieldsReadBeforeIt)
{
    CBRDialog item;
    AddField<RIDRectForm>(item.GetKindForm(), RIDlgFieldForm::KindRect, "first");
    AddField<RIDRectForm>(item.GetKindForm(), RIDlgFieldForm::KindRect, "second");
    AddField<RIDStaticTextForm>(item.GetKindForm(), RIDlgFieldForm::KindStaticText, "third")
        .m_text = "text";
    const Bytes image = samples::StoreBytes(item);
    CBRDialog read;
    // The last field ends with its text and then four bytes of options, so cutting three bytes
    // leaves one byte of the options. The name and text of the third field are complete, yet the
    // record is dropped as a whole, while the two finished ones stay although the load returns an
    // error.
    EXPECT_EQ(read.LoadFromBytes(std::span(image.data(), image.size() - 3)), RM_READERROR);
    EXPECT_EQ(FieldNames(read.GetKindForm()), (std::vector<std::string>{"first", "second"}));
}

TEST(DialogData, PropertiesOutsideZeroToFiveStayOutOfObjectData)
{
    RIDRectForm field;
    field.m_flags = RIDlgFieldForm::KindRect;
    field.m_properties = {{1, "a"}, {6, "b"}};

    archive::Writer objectData;
    // StoreField writes the body alone, without the flags. Property 6 is left out and the property
    // count says 1, so count and entries still agree.
    CRIDRect().StoreField(objectData, field);
    EXPECT_EQ(objectData.Bytes(),
              Hex(Zeros(16) + "00  00 00 00 00  01 00 00 00  01 00 00 00 01 'a'  00 00 00 00"));

    archive::Writer objectForm;
    // The object form keeps both properties and counts them in 16 bits, not 32. In front of the
    // flags stands the class tag: FF FF, the schema 1, then the name length, 0B for the 11 letters
    // of RIDRectForm.
    RIDlgFieldForm::WriteObject(objectForm, field);
    EXPECT_EQ(objectForm.Bytes(),
              Hex("FF FF 01 00 0B 00 'RIDRectForm'  04 00 00 00 " + Zeros(16)
                  + "00  00 00 00 00  02 00  01 00 00 00 01 'a'  06 00 00 00 01 'b'"
                    "  04 00 00 00  00 00 00 00"));
}

// The two forms order an input line differently. In the dialog image the hint follows the input
// options directly; here all five integers come first, then the hint, then the label rectangle.
// The values 1 to 5 make any exchange visible.
TEST(DialogData, ObjectFormOfAnInputLineWritesTheHintAfterItsIntegers)
{
    RIDInputLineForm field;
    field.m_flags = RIDlgFieldForm::KindInputLine;
    field.m_inputOptions = 1;
    field.m_labelOptions = 2;
    field.m_linkOrSize = 3;
    field.m_drawOrMemoOptions = 4;
    field.m_data = 5;
    field.m_hint = "h";
    archive::Writer writer;
    RIDlgFieldForm::WriteObject(writer, field);
    EXPECT_EQ(writer.Bytes(),
              Hex("FF FF 01 00 10 00 'RIDInputLineForm'  20 00 00 00 " + Zeros(16)
                  + "00  00 00 00 00  00 00  01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"
                    " 05 00 00 00  01 'h' "
                  + Zeros(16)));
}

TEST(DialogData, ObjectFormRoundTripOfEveryClass)
{
    // The fixed seed starts the generator in the same state on each run. All rounds fill the same
    // dialog, and the size check below makes sure that enough fields have gathered for the loops
    // to test something.
    std::mt19937 random(3);
    CBRDialog item;
    for (int round = 0; round < 20; ++round)
        samples::FillRandom(item, random);
    const auto& fields = item.GetKindForm().m_fields;
    ASSERT_GT(fields.size(), 20u);
    archive::Writer writer;
    std::vector<std::unique_ptr<RIDlgFieldForm>> extra;
    // A plain base record with property number 40 is written last, to show that the object form is
    // not bound to the 0 to 5 range of the dialog image.
    extra.push_back(std::make_unique<RIDlgFieldForm>());
    extra.back()->m_properties[40] = "any number";
    for (const auto& field : fields)
        RIDlgFieldForm::WriteObject(writer, *field);
    RIDlgFieldForm::WriteObject(writer, *extra.back());

    // One reader goes through all objects in the order they were written. A record that takes too
    // many or too few bytes spoils the next one, and the final check that nothing remains covers
    // the last.
    archive::Reader reader(writer.Bytes());
    for (const auto& field : fields) {
        auto read = RIDlgFieldForm::ReadObject(reader);
        ASSERT_TRUE(read);
        EXPECT_EQ(typeid(*read), typeid(*field));
        archive::Writer expected;
        // Serialized bytes are compared instead of calling Compare, because Compare leaves out
        // some properties and would not notice their loss.
        field->Serialize(expected);
        archive::Writer actual;
        read->Serialize(actual);
        EXPECT_EQ(actual.Bytes(), expected.Bytes());
    }
    EXPECT_EQ(RIDlgFieldForm::ReadObject(reader)->m_properties, extra.back()->m_properties);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(DialogData, ObjectFormRefusesUnknownClassesAndSchemas)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    // Each image breaks at a later point: the class name, the schema number, which is 2 here while
    // WriteObject writes 1, and finally the body, where two of the four flag bytes are present.
    const Case cases[] = {
        {"unknown class", Hex("FF FF 01 00 05 00 'Other'"), CArchiveException::Cause::BadClass},
        {"other schema", Hex("FF FF 02 00 0B 00 'RIDRectForm'"),
         CArchiveException::Cause::BadSchema},
        {"cut body", Hex("FF FF 01 00 0B 00 'RIDRectForm' 04 00"),
         CArchiveException::Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive::Reader reader(c.bytes);
        try {
            RIDlgFieldForm::ReadObject(reader);
            // Without this line a case that reads without an exception would pass unnoticed. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
    // A zero tag stands for a null object: the result is a null pointer and no exception, so
    // callers of ReadObject have to check for it.
    const Bytes nullTag = Hex("00 00");
    archive::Reader reader(nullTag);
    EXPECT_EQ(RIDlgFieldForm::ReadObject(reader), nullptr);
}

TEST(DialogData, CopiesMakeNewFieldRecordsOfTheSameClasses)
{
    BRDialogForm source;
    source.m_title = "T";
    source.m_dialogOptions = 5;
    AddField<RIDActiveXForm>(source, RIDlgFieldForm::KindActiveX, "x").m_controlBlock[3] = 9;
    // A record without a kind is not copied, so the copies hold two fields, and the split at index
    // 2 of the source is at index 1 there.
    AddField<RIDlgFieldForm>(source, 0, "no kind");
    AddField<RIDSplitForm>(source, RIDlgFieldForm::KindSplit, "split").m_count = 3;

    BRDialogForm copy(source);
    BRDialogForm assigned;
    // Assign has to replace the fields already present; if it only appended, the class list below
    // would begin with RIDRectForm.
    AddField<RIDRectForm>(assigned, RIDlgFieldForm::KindRect, "old");
    assigned.Assign(source);
    for (const BRDialogForm* target : {&copy, &assigned}) {
        EXPECT_EQ(target->m_title, "T");
        EXPECT_EQ(target->m_dialogOptions, 5);
        ASSERT_EQ(ClassNames(*target),
                  (std::vector<std::string>{"RIDActiveXForm", "RIDSplitForm"}));
        // Different addresses show that each dialog owns records of its own, so changing or
        // destroying one does not touch the other. Compare then confirms the content, including
        // the control block byte set above.
        EXPECT_NE(target->m_fields[0].get(), source.m_fields[0].get());
        EXPECT_TRUE(target->m_fields[0]->Compare(*source.m_fields[0]));
        EXPECT_EQ(dynamic_cast<const RIDSplitForm&>(*target->m_fields[1]).m_count, 3);
    }
}

// One row of the comparison table: make is called twice for two separate but equal records, change
// alters the second, and equal is the result Compare must then give.
struct CompareCase
{
    const char* name;
    std::function<std::unique_ptr<RIDlgFieldForm>()> make;
    std::function<void(RIDlgFieldForm&)> change;
    bool equal;
};

template <class Field>
std::function<std::unique_ptr<RIDlgFieldForm>()> Maker()
{
    return [] {
        auto field = std::make_unique<Field>();
        field->m_fieldName = "Name";
        // Property 2 contains a line break so that the table can vary its white space. Properties
        // 1 to 3 are present in every class, which lets one row show that a property counts and
        // another that it is ignored.
        field->m_properties = {{1, "one"}, {2, "SELECT a\r\nFROM t"}, {3, "three"}};
        return field;
    };
}

template <class Field>
std::function<void(RIDlgFieldForm&)> Change(std::function<void(Field&)> change)
{
    // Adapts a change to one class to the common signature of the table. The function is captured
    // by value, so it outlives the call. A row that pairs it with a Maker of an unrelated class
    // throws std::bad_cast.
    return [change](RIDlgFieldForm& field) { change(dynamic_cast<Field&>(field)); };
}

// The rows with equal set to true matter as much as the others: they record which differences
// Compare ignores. For tabs and input lines, property 2 may differ in white space, so " SELECT  a
// FROM\tt " equals "SELECT a\r\nFROM t", but leaving it out on one side is a difference. Names,
// texts and hints are compared with their letter case.
const CompareCase CompareCases[] = {
    {"base: properties are not compared", Maker<RIDlgFieldForm>(),
     [](RIDlgFieldForm& f) { f.m_properties.clear(); }, true},
    {"base: flags", Maker<RIDlgFieldForm>(), [](RIDlgFieldForm& f) { f.m_flags = 2; }, false},
    {"base: field name case", Maker<RIDlgFieldForm>(),
     [](RIDlgFieldForm& f) { f.m_fieldName = "NAME"; }, false},
    {"base: rectangle", Maker<RIDlgFieldForm>(),
     [](RIDlgFieldForm& f) { f.m_rect.bottom = 1; }, false},
    {"base: field number", Maker<RIDlgFieldForm>(),
     [](RIDlgFieldForm& f) { f.m_fieldNumber = 1; }, false},
    {"rectangle: options", Maker<RIDRectForm>(),
     Change<RIDRectForm>([](RIDRectForm& f) { f.m_options = 1; }), false},
    {"static text: text case", Maker<RIDStaticTextForm>(),
     Change<RIDStaticTextForm>([](RIDStaticTextForm& f) { f.m_text = "A"; }), false},
    {"static text: properties", Maker<RIDStaticTextForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[1] = "other"; }, true},
    {"implant: kind", Maker<RIDImplantForm>(),
     Change<RIDImplantForm>([](RIDImplantForm& f) { f.m_implantKind = 3; }), false},
    {"implant: properties", Maker<RIDImplantForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[1] = "other"; }, true},
    {"split: count", Maker<RIDSplitForm>(),
     Change<RIDSplitForm>([](RIDSplitForm& f) { f.m_count = 2; }), false},
    {"split: properties", Maker<RIDSplitForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[1] = "other"; }, true},
    {"tab: property 2 in other spaces", Maker<RIDTabForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[2] = " SELECT  a FROM\tt "; }, true},
    {"tab: property 1", Maker<RIDTabForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[1] = "two"; }, false},
    {"tab: property 3 is not compared", Maker<RIDTabForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[3] = "other"; }, true},
    {"tab: count", Maker<RIDTabForm>(),
     Change<RIDTabForm>([](RIDTabForm& f) { f.m_count = 1; }), false},
    {"input line: property 2 in other spaces and line breaks", Maker<RIDInputLineForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[2] = "SELECT a FROM t\n"; }, true},
    {"input line: property 2 missing on one side", Maker<RIDInputLineForm>(),
     [](RIDlgFieldForm& f) { f.m_properties.erase(2); }, false},
    {"input line: property 3", Maker<RIDInputLineForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[3] = "four"; }, false},
    {"input line: property 4 is not compared", Maker<RIDInputLineForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[4] = "other"; }, true},
    {"input line: hint case", Maker<RIDInputLineForm>(),
     Change<RIDInputLineForm>([](RIDInputLineForm& f) { f.m_hint = "H"; }), false},
    {"input line: label rectangle", Maker<RIDInputLineForm>(),
     Change<RIDInputLineForm>([](RIDInputLineForm& f) { f.m_labelRect.left = 1; }), false},
    {"input line: data", Maker<RIDInputLineForm>(),
     Change<RIDInputLineForm>([](RIDInputLineForm& f) { f.m_data = 1; }), false},
    {"ActiveX: control block", Maker<RIDActiveXForm>(),
     Change<RIDActiveXForm>([](RIDActiveXForm& f) { f.m_controlBlock[15] = 1; }), false},
    {"ActiveX: control rectangle", Maker<RIDActiveXForm>(),
     Change<RIDActiveXForm>([](RIDActiveXForm& f) { f.m_controlRect.top = 1; }), false},
    {"ActiveX: property 1", Maker<RIDActiveXForm>(),
     [](RIDlgFieldForm& f) { f.m_properties[1] = "Other.Control"; }, false},
};

TEST(DialogFieldCompare, ComparesTheFieldsOfEachClass)
{
    for (const CompareCase& c : CompareCases) {
        SCOPED_TRACE(c.name);
        const auto first = c.make();
        auto second = c.make();
        // The records must be equal before the change; otherwise a false result afterwards would
        // prove nothing. After the change both directions are asked, since Compare has to be
        // symmetric.
        EXPECT_TRUE(first->Compare(*second));
        c.change(*second);
        EXPECT_EQ(first->Compare(*second), c.equal);
        EXPECT_EQ(second->Compare(*first), c.equal);
    }
}

TEST(DialogFieldCompare, RecordsOfAnotherClassDiffer)
{
    const RIDTabForm tab;
    RIDSplitForm split;
    // The split gets the implant kind of a tab, so that this value cannot be what tells the two
    // apart.
    split.m_implantKind = RIDImplantForm::ImplantTab;
    EXPECT_FALSE(tab.Compare(split));
    EXPECT_FALSE(split.Compare(tab));
    // A rectangle record is also a RIDlgFieldForm, but the base class must still not accept it as
    // equal: the exact class counts.
    EXPECT_FALSE(RIDlgFieldForm().Compare(RIDRectForm()));
}

TEST(DialogFieldKinds, FirstMatchingKindBitChoosesTheKind)
{
    using Kind = RIDlgFieldForm::Kind;
    struct Case
    {
        std::uint32_t flags;
        Kind kind;
    };
    // Some rows combine bits to fix the precedence. 0x8 alone is static text, but 0x18 is no kind,
    // because 0x10 rules static text out; 0x38 is an input line, as 0x20 still counts. ActiveX
    // wins over the rectangle bit, tab and split win over the implant bit, and with both 0x10000
    // and 0x20000 set the result is a tab.
    const Case cases[] = {
        {0, Kind::None},
        {0x2 | 0x4000000, Kind::None},
        {0x4, Kind::Rect},
        {0x8, Kind::StaticText},
        {0x18, Kind::None},
        {0x38, Kind::InputLine},
        {0x20, Kind::InputLine},
        {0x800, Kind::Implant},
        {0x1000 | 0x4, Kind::ActiveX},
        {0x10000 | 0x800, Kind::Tab},
        {0x20000 | 0x800, Kind::Split},
        {0x10000 | 0x20000, Kind::Tab},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RIDlgFieldForm::KindOfFlags(c.flags), c.kind) << std::hex << c.flags;
}

}
