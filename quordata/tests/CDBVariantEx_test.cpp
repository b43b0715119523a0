// The tagged value's two conversion matrices, by value and by reference, its raw buffers,
// texts, copies and the refusals that leave values as they were.
#include <quordata/CDBVariantEx.h>

#include <text/Format.h>
#include <time/SystemTime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Shared marker for a refused conversion: the read helpers return it and the expected-result
// tables contain it. Negative results also begin with a minus sign, so whole strings have to be
// compared, not the first character.
constexpr const char* Refused = "-";
constexpr const char* DateFormat = "%Y-%m-%d %H:%M:%S";

// The last eight bytes follow in storage order in the text below: 01 23 make the fourth group and
// 45 to EF the fifth.
const GUID SampleGuid = {0x01234567, 0x89AB, 0xCDEF,
                         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
constexpr const char* SampleGuidText = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

// Gives two lowercase digits per byte and no prefix, so 0x0a, 0xff becomes "0aff", whereas the
// value's own text form of the same bytes is "0x0aff".
std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text::Format("%02x", bytes[i]);
    return out;
}

// The Show overloads must stay above Read, because for built-in types a template finds only the
// overloads declared before it. std::to_string promotes the byte to int, so 200 prints as digits
// and not as a character.
std::string Show(std::uint8_t v) { return std::to_string(v); }
std::string Show(std::int16_t v) { return std::to_string(v); }
std::string Show(std::int32_t v) { return std::to_string(v); }
std::string Show(std::int64_t v) { return std::to_string(v); }
// Ten significant digits are just enough for 5000000000 to print in full; plain %g would turn it
// into 5e+09.
std::string Show(float v) { return text::Format("%.10g", v); }
std::string Show(double v) { return text::Format("%.10g", v); }
std::string Show(const DATE_STRUCT& d)
{
    return text::Format("%04d-%02d-%02d", d.year, d.month, d.day);
}
std::string Show(const TIME_STRUCT& t)
{
    return text::Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}
std::string Show(const TIMESTAMP_STRUCT& t)
{
    return text::Format("%04d-%02d-%02d %02d:%02d:%02d.%u", t.year, t.month, t.day, t.hour,
                        t.minute, t.second, t.fraction);
}
// The weekday is printed too, so a read must fill it in: 2024-05-09 is a Thursday, which
// SYSTEMTIME counts as 4 from Sunday at 0. Milliseconds are not shown.
std::string Show(const SYSTEMTIME& t)
{
    return text::Format("%04d-%02d-%02d %02d:%02d:%02d %d", t.wYear, t.wMonth, t.wDay, t.wHour,
                        t.wMinute, t.wSecond, t.wDayOfWeek);
}
// Goes through the value's own text conversion, so the GUID read row depends on both GUID
// assignment and GUID-to-text working.
std::string Show(const GUID& g)
{
    CDBVariantEx v;
    v = g;
    std::string text;
    v.GetData(text, -1);
    return text;
}

// Reads the value into a target of type T; "-" when refused, after checking that the
// target kept its value and the count is the target's size.
template <class T>
std::string Read(const CDBVariantEx& value)
{
    T target{};
    // A recognisable fill pattern makes even a write of zeros detectable. The snapshot is taken
    // with memcpy so that padding bytes match as well, since the memcmp below compares the whole
    // object.
    std::memset(static_cast<void*>(&target), 0x5a, sizeof target);
    T untouched;
    std::memcpy(static_cast<void*>(&untouched), static_cast<const void*>(&target), sizeof target);
    const std::int32_t count = value.GetData(target);
    if (count < 0) {
        EXPECT_EQ(std::memcmp(&target, &untouched, sizeof target), 0) << "a refused read wrote";
        return Refused;
    }
    EXPECT_EQ(count, static_cast<std::int32_t>(sizeof(T)));
    return Show(target);
}

std::string ReadText(const CDBVariantEx& value)
{
    // Text targets follow another rule than the typed ones: a refused read must empty the string
    // rather than leave it, and the old content shows whether that happened.
    std::string text = "stale";
    const std::int32_t count = value.GetData(text, -1);
    if (count < 0) {
        EXPECT_TRUE(text.empty());
        return Refused;
    }
    EXPECT_EQ(count, static_cast<std::int32_t>(text.size()));
    return text;
}

// The returned count decides how many bytes are shown, so the buffer has to be larger than any
// sample read through it. The longest are three bytes, for example "42" with its closing zero.
std::string ReadBytes(const CDBVariantEx& value)
{
    std::uint8_t buffer[16];
    const std::int32_t count = value.GetData(buffer, sizeof buffer);
    if (count < 0)
        return Refused;
    return Hex(buffer, static_cast<std::size_t>(count));
}

// One datum of every type, for values by reference to point at.
struct Data
{
    // The samples straddle the type limits: 200 needs an unsigned byte, -300 a signed 16-bit
    // number, 70000 more than 16 bits and 5000000000 more than 32. The text holds a number so that
    // numeric reads of it have something to parse.
    std::int32_t boolean = 1;
    std::uint8_t uchar = 200;
    std::int16_t shortValue = -300;
    std::int32_t longValue = 70000;
    float single = 1.5f;
    double real = -2.75;
    TIMESTAMP_STRUCT date{2024, 5, 9, 13, 4, 5, 0};
    std::string text = "42";
    std::vector<std::uint8_t> binary{0x0a, 0xff};
    GUID guid = SampleGuid;
    std::int64_t big = 5000000000LL;
};

// This order is an index shared by the address list and the switch in Source and by the result
// columns of ReadMatrix. A new type must be inserted at the same position in all of them.
constexpr std::uint32_t SourceTypes[] = {DBVT_BOOL,   DBVT_UCHAR,  DBVT_SHORT,  DBVT_LONG,
                                         DBVT_SINGLE, DBVT_DOUBLE, DBVT_DATE,   DBVT_STRING,
                                         DBVT_BINARY, DBVT_GUID,   DBVT_INT64};

// Builds the value for one column of the read table. By reference it only stores an address inside
// data, so data must outlive the returned value; by value it goes through the assignment
// operators.
CDBVariantEx Source(Data& data, std::size_t index, bool byReference)
{
    CDBVariantEx v;
    if (byReference) {
        void* const addresses[] = {&data.boolean, &data.uchar,  &data.shortValue, &data.longValue,
                                   &data.single,  &data.real,   &data.date,       &data.text,
                                   &data.binary,  &data.guid,   &data.big};
        v.m_dwType = SourceTypes[index];
        v.m_bRef = true;
        v.m_pvVal = addresses[index];
        return v;
    }
    switch (index) {
    case 0:
        // The type is set by hand because assigning an int produces DBVT_LONG, so no assignment
        // from this field would give a boolean.
        v.m_dwType = DBVT_BOOL;
        v.m_boolVal = data.boolean;
        break;
    case 1:
        v = data.uchar;
        break;
    case 2:
        v = data.shortValue;
        break;
    case 3:
        v = data.longValue;
        break;
    case 4:
        v = data.single;
        break;
    case 5:
        v = data.real;
        break;
    case 6:
        v = data.date;
        break;
    case 7:
        v = data.text.c_str();
        break;
    case 8:
        v = data.binary;
        break;
    case 9:
        v = data.guid;
        break;
    default:
        v = data.big;
    }
    // Catches a switch case that has drifted from SourceTypes, and an assignment that picks
    // another type than the table expects.
    EXPECT_EQ(v.m_dwType, SourceTypes[index]);
    return v;
}

// One row is one kind of read target. The template instances and the plain helpers share one
// signature, which lets a function pointer select the conversion.
struct ReadRow
{
    const char* target;
    std::string (*read)(const CDBVariantEx&);
    const char* results[11];  // BOOL UCHAR SHORT LONG SINGLE DOUBLE DATE STRING BINARY GUID INT64
};

// Expected text for each target and source type. Fractions are cut toward zero when read as int64
// (1.5 gives 1, -2.75 gives -2) but refused for int and short, whatever their size. Text read as
// bytes includes its closing zero, hence 343200 for "42". By default, floating values print with
// two decimals.
const ReadRow ReadMatrix[] = {
    {"unsigned char", Read<std::uint8_t>,
     {"1", "200", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"short", Read<std::int16_t>, {"1", "200", "-300", "-", "-", "-", "-", "42", "-", "-", "-"}},
    {"int", Read<std::int32_t>,
     {"1", "200", "-300", "70000", "-", "-", "-", "42", "-", "-", "-"}},
    {"float", Read<float>,
     {"1", "200", "-300", "70000", "1.5", "-2.75", "-", "42", "-", "-", "5000000000"}},
    {"double", Read<double>,
     {"1", "200", "-300", "70000", "1.5", "-2.75", "-", "42", "-", "-", "5000000000"}},
    {"int64", Read<std::int64_t>,
     {"1", "200", "-300", "70000", "1", "-2", "-", "42", "-", "-", "5000000000"}},
    {"TIMESTAMP_STRUCT", Read<TIMESTAMP_STRUCT>,
     {"-", "-", "-", "-", "-", "-", "2024-05-09 13:04:05.0", "-", "-", "-", "-"}},
    {"DATE_STRUCT", Read<DATE_STRUCT>,
     {"-", "-", "-", "-", "-", "-", "2024-05-09", "-", "-", "-", "-"}},
    {"TIME_STRUCT", Read<TIME_STRUCT>,
     {"-", "-", "-", "-", "-", "-", "13:04:05", "-", "-", "-", "-"}},
    {"SYSTEMTIME", Read<SYSTEMTIME>,
     {"-", "-", "-", "-", "-", "-", "2024-05-09 13:04:05 4", "-", "-", "-", "-"}},
    {"GUID", Read<GUID>, {"-", "-", "-", "-", "-", "-", "-", "-", "-", SampleGuidText, "-"}},
    {"text", ReadText,
     {"TRUE", "200", "-300", "70000", "1.50", "-2.75", "05/09/24 13:04:05", "42", "0x0aff",
      SampleGuidText, "5000000000"}},
    {"buffer", ReadBytes, {"-", "-", "-", "-", "-", "-", "-", "343200", "0aff", "-", "-"}},
};

// Runs 13 targets against 11 sources in both modes, 286 reads, and expects the same table for
// values held and values referred to. LC_ALL is set to C first because the expected date text,
// 05/09/24 13:04:05, is that locale's form.
TEST(CDBVariantEx, ReadingMatrixByValueAndByReference)
{
    ::setenv("LC_ALL", "C", 1);
    for (const bool byReference : {false, true}) {
        for (const ReadRow& row : ReadMatrix) {
            for (std::size_t source = 0; source < std::size(SourceTypes); ++source) {
                SCOPED_TRACE(testing::Message() << (byReference ? "by reference " : "by value ")
                                                << row.target << " from type "
                                                << SourceTypes[source]);
                // Fresh for each read and declared before the value, so it is destroyed after it
                // and a reference into it stays valid throughout.
                Data data;
                const CDBVariantEx value = Source(data, source, byReference);
                EXPECT_EQ(row.read(value), row.results[source]);
            }
        }
    }
}

TEST(CDBVariantEx, ReadingRefusesNullsAndNumbersThatDoNotFit)
{
    // A default-constructed value is DBVT_NULL, and every reader in the table must refuse it, text
    // and raw bytes included.
    CDBVariantEx null;
    for (const ReadRow& row : ReadMatrix) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(row.read(null), Refused);
    }
    // A value can name a type and still refer to nothing. Reads have to check the pointer and
    // refuse instead of following it.
    CDBVariantEx dangling;
    dangling.m_dwType = DBVT_LONG;
    dangling.m_bRef = true;
    dangling.m_pvVal = nullptr;
    EXPECT_EQ(Read<std::int32_t>(dangling), Refused);
    EXPECT_EQ(ReadText(dangling), Refused);

    struct Case
    {
        CDBVariantEx value;
        std::string shortResult, intResult, int64Result;
    };
    // Taking the argument by value turns a string literal into const char*, so it reaches the text
    // assignment; each other argument selects the assignment for its own type.
    auto make = [](auto v) {
        CDBVariantEx out;
        out = v;
        return out;
    };
    // Whether int64 and text sources fit is judged by the number: -40000 is refused as short but
    // read as int. Text is parsed up to the first character that does not belong, so "12 apples"
    // is 12 and "x" is 0, not a refusal. A double is refused for short and int by its type, while
    // int64 accepts -9.99 as -9.
    const Case cases[] = {
        {make(std::int64_t{12}), "12", "12", "12"},
        {make(std::int64_t{-40000}), "-", "-40000", "-40000"},
        {make("12 apples"), "12", "12", "12"},
        {make(" -7"), "-7", "-7", "-7"},
        {make("x"), "0", "0", "0"},
        {make("99999"), "-", "99999", "99999"},
        {make("99999999999999999999"), "-", "-", "-"},
        {make(1e300), "-", "-", "-"},
        {make(-9.99), "-", "-", "-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ReadText(c.value));
        EXPECT_EQ(Read<std::int16_t>(c.value), c.shortResult);
        EXPECT_EQ(Read<std::int32_t>(c.value), c.intResult);
        EXPECT_EQ(Read<std::int64_t>(c.value), c.int64Result);
    }
    // 1e300 is beyond the largest float, about 3.4e38, and must be refused rather than become
    // infinity, both from a double and from text.
    EXPECT_EQ(Read<float>(make(1e300)), Refused);
    EXPECT_EQ(Read<float>(make("1e300")), Refused);
}

TEST(CDBVariantEx, TextForms)
{
    CDBVariantEx value;
    value = 1.5f;
    std::string text;
    // The second argument is the number of decimals, with -1 standing for the default of two. The
    // return value is the length of the text: four characters for "1.50", five for "1.500".
    EXPECT_EQ(value.GetData(text, -1), 4);
    EXPECT_EQ(text, "1.50");
    EXPECT_EQ(value.GetData(text, 3), 5);
    EXPECT_EQ(text, "1.500");
    value = 2.0 / 3.0;
    // Zero decimals rounds rather than cuts: 0.666... becomes "1", with no decimal point.
    // Conversions to integer types cut instead.
    value.GetData(text, 0);
    EXPECT_EQ(text, "1");
    value = std::vector<std::uint8_t>{};
    value.GetData(text, -1);
    EXPECT_EQ(text, "0x");

    value = TIMESTAMP_STRUCT{2024, 5, 9, 13, 4, 5, 0};
    value.m_pszDateFormat = "%d.%m.%Y %H:%M";
    value.GetData(text, -1);
    EXPECT_EQ(text, "09.05.2024 13:04");
    // February 30 is still stored by the assignment; only the text conversion notices it, and
    // answers with a fixed phrase instead of a refusal.
    value = TIMESTAMP_STRUCT{2024, 2, 30, 0, 0, 0, 0};
    value.GetData(text, -1);
    EXPECT_EQ(text, "Invalid DateTime");
    // Without a pattern there is no text at all: the read returns -1, where the same invalid date
    // with a pattern still gave a phrase.
    value.m_pszDateFormat = nullptr;
    EXPECT_EQ(value.GetData(text, -1), -1);
}

// The value each write starts from, and how the result is shown.
CDBVariantEx Target(std::uint32_t type)
{
    CDBVariantEx v;
    switch (type) {
    case DBVT_BOOL:
        v.m_dwType = DBVT_BOOL;
        v.m_boolVal = 0;
        break;
    case DBVT_UCHAR:
        v = std::uint8_t{0};
        break;
    case DBVT_SHORT:
        v = std::int16_t{0};
        break;
    case DBVT_LONG:
        v = std::int32_t{0};
        break;
    case DBVT_SINGLE:
        v = 0.0f;
        break;
    case DBVT_DOUBLE:
        v = 0.0;
        break;
    case DBVT_DATE:
        // Every part is distinct and non-zero so that partial writes show what they keep: a date
        // alone leaves 03:04:05 and a time alone leaves 2000-01-02. The fraction of 123 lets
        // WritingMatrix see that a write resets it.
        v = TIMESTAMP_STRUCT{2000, 1, 2, 3, 4, 5, 123};
        break;
    case DBVT_STRING:
        v = "";
        break;
    case DBVT_BINARY:
        v = std::vector<std::uint8_t>{};
        break;
    case DBVT_GUID:
        v = GUID{};
        break;
    case DBVT_INT64:
        v = std::int64_t{0};
        break;
    // DBVT_NULL ends up here and stays as constructed, ready to take the type of whatever is
    // written.
    default:
        break;
    }
    // Set for every type, not just dates, because a null target may become a date and then needs
    // this pattern to match the tables.
    v.m_pszDateFormat = DateFormat;
    return v;
}

// The order is that of the result columns in WriteMatrix, with DBVT_NULL first.
constexpr std::uint32_t TargetTypes[] = {DBVT_NULL,   DBVT_BOOL,   DBVT_UCHAR, DBVT_SHORT,
                                         DBVT_LONG,   DBVT_SINGLE, DBVT_DOUBLE, DBVT_DATE,
                                         DBVT_STRING, DBVT_BINARY, DBVT_GUID,  DBVT_INT64};

struct WriteRow
{
    const char* source;
    bool (*write)(CDBVariantEx&);
    // The type an empty value takes from this source. Targets that already have a type must keep
    // it.
    std::uint32_t nullBecomes;
    // NULL BOOL UCHAR SHORT LONG SINGLE DOUBLE DATE STRING BINARY GUID INT64
    const char* results[12];
};

// The letters A and B without a closing zero, so the count passed along is the only thing that
// bounds them.
const std::uint8_t SampleBytes[] = {0x41, 0x42};

// Expected text after each write, read back from the target. A number written into a string gets
// six decimals (-2.500000), while a floating target prints two. A time written into a null value
// gets the day 1899-12-30. Text written into binary carries its closing zero, 0x343200, but bytes
// written into a string give just "AB". Text "42" is not a true boolean, though the number 7 is.
const WriteRow WriteMatrix[] = {
    {"unsigned char 7", [](CDBVariantEx& v) { return v.PutData(std::uint8_t{7}); }, DBVT_UCHAR,
     {"7", "TRUE", "7", "7", "7", "7.00", "7.00", "-", "7", "-", "-", "7"}},
    {"short -300", [](CDBVariantEx& v) { return v.PutData(std::int16_t{-300}); }, DBVT_SHORT,
     {"-300", "TRUE", "-", "-300", "-300", "-300.00", "-300.00", "-", "-300", "-", "-", "-300"}},
    {"int 70000", [](CDBVariantEx& v) { return v.PutData(std::int32_t{70000}); }, DBVT_LONG,
     {"70000", "TRUE", "-", "-", "70000", "70000.00", "70000.00", "-", "70000", "-", "-",
      "70000"}},
    {"float -2.5", [](CDBVariantEx& v) { return v.PutData(-2.5f); }, DBVT_SINGLE,
     {"-2.50", "TRUE", "-", "-2", "-2", "-2.50", "-2.50", "-", "-2.500000", "-", "-", "-2"}},
    {"double 1e10", [](CDBVariantEx& v) { return v.PutData(1e10); }, DBVT_DOUBLE,
     {"10000000000.00", "TRUE", "-", "-", "-", "10000000000.00", "10000000000.00", "-",
      "10000000000.000000", "-", "-", "10000000000"}},
    {"int64 5000000000", [](CDBVariantEx& v) { return v.PutData(std::int64_t{5000000000LL}); },
     DBVT_INT64,
     {"5000000000", "TRUE", "-", "-", "-", "-", "-", "-", "5000000000", "-", "-",
      "5000000000"}},
    {"DATE_STRUCT", [](CDBVariantEx& v) { return v.PutData(DATE_STRUCT{2024, 5, 9}); },
     DBVT_DATE,
     {"2024-05-09 00:00:00", "-", "-", "-", "-", "-", "-", "2024-05-09 03:04:05", "-", "-",
      "-", "-"}},
    {"TIME_STRUCT", [](CDBVariantEx& v) { return v.PutData(TIME_STRUCT{13, 4, 5}); },
     DBVT_DATE,
     {"1899-12-30 13:04:05", "-", "-", "-", "-", "-", "-", "2000-01-02 13:04:05", "-", "-",
      "-", "-"}},
    {"TIMESTAMP_STRUCT",
     [](CDBVariantEx& v) { return v.PutData(TIMESTAMP_STRUCT{2024, 5, 9, 13, 4, 5, 0}); },
     DBVT_DATE,
     {"2024-05-09 13:04:05", "-", "-", "-", "-", "-", "-", "2024-05-09 13:04:05", "-", "-",
      "-", "-"}},
    {"SYSTEMTIME",
     [](CDBVariantEx& v) { return v.PutData(SYSTEMTIME{2024, 5, 4, 9, 13, 4, 5, 700}); },
     DBVT_DATE,
     {"2024-05-09 13:04:05", "-", "-", "-", "-", "-", "-", "2024-05-09 13:04:05", "-", "-",
      "-", "-"}},
    {"text 42", [](CDBVariantEx& v) { return v.PutData("42"); }, DBVT_STRING,
     {"42", "FALSE", "42", "42", "42", "42.00", "42.00", "-", "42", "0x343200", "-", "42"}},
    {"bytes 41 42",
     [](CDBVariantEx& v) { return v.PutData(SampleBytes, std::uint32_t{2}); }, DBVT_BINARY,
     {"0x4142", "-", "-", "-", "-", "-", "-", "-", "AB", "0x4142", "-", "-"}},
    {"GUID", [](CDBVariantEx& v) { return v.PutData(SampleGuid); }, DBVT_GUID,
     {SampleGuidText, "-", "-", "-", "-", "-", "-", "-", SampleGuidText, "-", SampleGuidText,
      "-"}},
};

TEST(CDBVariantEx, WritingMatrix)
{
    for (const WriteRow& row : WriteMatrix) {
        for (std::size_t target = 0; target < std::size(TargetTypes); ++target) {
            SCOPED_TRACE(testing::Message()
                         << row.source << " into type " << TargetTypes[target]);
            CDBVariantEx value = Target(TargetTypes[target]);
            // Taken before the write, because a refusal must leave the type and the content as
            // they were. Success is then checked by type first and by text second.
            const std::string before = ReadText(value);
            const bool written = row.write(value);
            if (std::string(row.results[target]) == Refused) {
                EXPECT_FALSE(written);
                EXPECT_EQ(value.m_dwType, TargetTypes[target]);
                EXPECT_EQ(ReadText(value), before);
                continue;
            }
            EXPECT_TRUE(written);
            EXPECT_EQ(value.m_dwType,
                      TargetTypes[target] == DBVT_NULL ? row.nullBecomes : TargetTypes[target]);
            EXPECT_EQ(ReadText(value), row.results[target]);
            if (value.m_dwType == DBVT_DATE) {
                // The date pattern does not print the fraction, so it is checked apart. The target
                // started with 123 and the SYSTEMTIME source carries 700 milliseconds; neither may
                // survive.
                EXPECT_EQ(value.m_pdate->fraction, 0u);
            }
        }
    }
}

// Same refusal rule as in WritingMatrix, applied to the parsing of text. The text pointer may be
// null, and what that means depends on the target type.
TEST(CDBVariantEx, TextWrittenIntoNumbers)
{
    struct Case
    {
        const char* text;
        std::uint32_t type;
        const char* result;
    };
    // Null text counts as zero, false or empty, but is refused for dates and GUIDs, which have no
    // such value. Integer parsing stops at the e in "1e5" and gives 1. The hexadecimal limit is
    // the signed one: 0x7FFFFFFF fits DBVT_LONG, 0x100000000 does not. A GUID needs its braces,
    // accepts either letter case and refuses the digit G.
    const Case cases[] = {
        {"TRUE", DBVT_BOOL, "TRUE"},
        {"true", DBVT_BOOL, "TRUE"},
        {"1", DBVT_BOOL, "TRUE"},
        {" 1 ", DBVT_BOOL, "TRUE"},
        {"0", DBVT_BOOL, "FALSE"},
        {"yes", DBVT_BOOL, "FALSE"},
        {nullptr, DBVT_BOOL, "FALSE"},
        // Decimal, and hexadecimal only after "0x".
        {"0x1F", DBVT_LONG, "31"},
        {"-0x10", DBVT_LONG, "-16"},
        {"1A", DBVT_LONG, "1"},
        {"1e5", DBVT_LONG, "1"},
        {"12 apples", DBVT_LONG, "12"},
        {"10 boxes", DBVT_SHORT, "10"},
        {"abc", DBVT_LONG, "0"},
        {" 42", DBVT_LONG, "42"},
        {"-7", DBVT_LONG, "-7"},
        {nullptr, DBVT_LONG, "0"},
        {"0x7FFFFFFF", DBVT_LONG, "2147483647"},
        {"5000000000", DBVT_INT64, "5000000000"},
        {"0xFF", DBVT_UCHAR, "255"},
        // A number that does not fit is refused.
        {"70000", DBVT_SHORT, "-"},
        {"-1", DBVT_UCHAR, "-"},
        {"300", DBVT_UCHAR, "-"},
        {"99999999999", DBVT_LONG, "-"},
        {"0x100000000", DBVT_LONG, "-"},
        {"99999999999999999999", DBVT_INT64, "-"},
        {"1e300", DBVT_SINGLE, "-"},
        {"2.5", DBVT_DOUBLE, "2.50"},
        {nullptr, DBVT_DOUBLE, "0.00"},
        {"2024-05-09 13:04:05", DBVT_DATE, "2024-05-09 13:04:05"},
        {"no date", DBVT_DATE, "-"},
        {nullptr, DBVT_DATE, "-"},
        {nullptr, DBVT_STRING, ""},
        {nullptr, DBVT_BINARY, "0x"},
        {SampleGuidText, DBVT_GUID, SampleGuidText},
        {"{01234567-89ab-cdef-0123-456789abcdef}", DBVT_GUID, SampleGuidText},
        {"01234567-89AB-CDEF-0123-456789ABCDEF", DBVT_GUID, "-"},
        {"{01234567-89AB-CDEF-0123-456789ABCDEG}", DBVT_GUID, "-"},
        {nullptr, DBVT_GUID, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(null)") << " into " << c.type);
        CDBVariantEx value = Target(c.type);
        const std::string before = ReadText(value);
        const bool written = value.PutData(c.text);
        if (std::string(c.result) == Refused) {
            EXPECT_FALSE(written);
            EXPECT_EQ(ReadText(value), before);
        } else {
            EXPECT_TRUE(written);
            EXPECT_EQ(ReadText(value), c.result);
        }
    }
}

TEST(CDBVariantEx, NumbersThatDoNotFitAreRefused)
{
    struct Case
    {
        bool (*write)(CDBVariantEx&);
        std::uint32_t type;
        const char* result;
    };
    // Two kinds of refusal meet here. By range, the fraction is cut first, so 32767.9 fits a short
    // as 32767, while -32769.0, 3e9 and NaN do not fit. By type, int16 into a byte and int64 into
    // a long are refused even for 5. Unsigned sources are stored as the signed type of equal
    // width, so 65535 becomes -1.
    const Case cases[] = {
        {[](CDBVariantEx& v) { return v.PutData(std::int32_t{70000}); }, DBVT_SHORT, "-"},
        {[](CDBVariantEx& v) { return v.PutData(std::int32_t{-32768}); }, DBVT_SHORT, "-32768"},
        {[](CDBVariantEx& v) { return v.PutData(-2.9); }, DBVT_LONG, "-2"},
        {[](CDBVariantEx& v) { return v.PutData(3e9); }, DBVT_LONG, "-"},
        {[](CDBVariantEx& v) { return v.PutData(32767.9); }, DBVT_SHORT, "32767"},
        {[](CDBVariantEx& v) { return v.PutData(-32769.0); }, DBVT_SHORT, "-"},
        {[](CDBVariantEx& v) { return v.PutData(std::nan("")); }, DBVT_LONG, "-"},
        {[](CDBVariantEx& v) { return v.PutData(1e300); }, DBVT_SINGLE, "-"},
        {[](CDBVariantEx& v) { return v.PutData(9.3e18); }, DBVT_INT64, "-"},
        {[](CDBVariantEx& v) { return v.PutData(std::int16_t{5}); }, DBVT_UCHAR, "-"},
        {[](CDBVariantEx& v) { return v.PutData(std::int64_t{5}); }, DBVT_LONG, "-"},
        {[](CDBVariantEx& v) { return v.PutData(std::uint16_t{65535}); }, DBVT_SHORT, "-1"},
        {[](CDBVariantEx& v) { return v.PutData(std::uint32_t{4294967295u}); }, DBVT_LONG, "-1"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CDBVariantEx value = Target(cases[i].type);
        const bool written = cases[i].write(value);
        EXPECT_EQ(written, std::string(cases[i].result) != Refused);
        if (written)
            EXPECT_EQ(ReadText(value), cases[i].result);
        else
            EXPECT_EQ(ReadText(value), ReadText(Target(cases[i].type)));
    }
}

TEST(CDBVariantEx, RawTextBuffer)
{
    char buffer[5];
    // Filled without any zero, so the string comparisons below hold only if each write puts its
    // own terminator.
    std::memset(buffer, 'z', sizeof buffer);
    CDBVariantEx value;
    value.m_dwType = DBVT_STRING;
    value.m_bRef = true;
    value.m_pvVal = buffer;
    // A buffer size marks the pointer as a plain character array. Values that refer to a
    // std::string, as in OutsideStringAndArray, leave the size unset.
    value.m_nBufferSize = sizeof buffer;
    // Every byte but the last carries a character.
    ASSERT_TRUE(value.PutData("abcdef"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(value.m_nLength, SQL_NTS);
    EXPECT_EQ(ReadText(value), "abcd");
    // A number is shortened like any other text: 1234567 leaves "1234" and the write still
    // succeeds, so the return value does not tell that digits were lost.
    ASSERT_TRUE(value.PutData(std::int32_t{1234567}));
    EXPECT_STREQ(buffer, "1234");
    ASSERT_TRUE(value.PutData(SampleBytes, std::uint32_t{2}));
    EXPECT_STREQ(buffer, "AB");
    // A null pointer counts as no bytes whatever length comes with it, so the buffer becomes an
    // empty string. The cast selects the byte overload.
    ASSERT_TRUE(value.PutData(static_cast<const std::uint8_t*>(nullptr), std::uint32_t{9}));
    EXPECT_EQ(buffer[0], 0);
    ASSERT_TRUE(value.PutData(SampleGuid));
    EXPECT_STREQ(buffer, "{012");

    // A buffer without a zero is read only to its end.
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(ReadText(value), "qqqqq");
}

TEST(CDBVariantEx, RawByteBuffer)
{
    std::uint8_t buffer[3] = {0, 0, 0};
    CDBVariantEx value;
    value.m_dwType = DBVT_BINARY;
    value.m_bRef = true;
    value.m_pvVal = buffer;
    value.m_nBufferSize = sizeof buffer;
    const std::uint8_t four[] = {1, 2, 3, 4};
    // Four bytes into room for three are cut and still reported as written; m_nLength then holds
    // the number stored, not the number offered.
    ASSERT_TRUE(value.PutData(four, std::uint32_t{4}));
    EXPECT_EQ(Hex(buffer, 3), "010203");
    EXPECT_EQ(value.m_nLength, 3);
    ASSERT_TRUE(value.PutData(four, std::uint32_t{2}));
    EXPECT_EQ(value.m_nLength, 2);
    EXPECT_EQ(ReadText(value), "0x0102");
    // Text brings its closing zero as a fourth byte, and here that is the byte cut off, leaving
    // just the three letters.
    ASSERT_TRUE(value.PutData("xyz"));
    EXPECT_EQ(Hex(buffer, 3), "78797a");
    // Null text only sets the length to zero. The old bytes stay in the buffer, which is why the
    // read with a forced length further down finds 78797a again.
    ASSERT_TRUE(value.PutData(static_cast<const char*>(nullptr)));
    EXPECT_EQ(value.m_nLength, 0);
    EXPECT_EQ(ReadText(value), "0x");
    // A length larger than the buffer is limited to the buffer size on reading, so three bytes
    // come back and not 99.
    value.m_nLength = 99;
    EXPECT_EQ(ReadBytes(value), "78797a");
}

TEST(CDBVariantEx, OutsideStringAndArray)
{
    std::string outside = "old";
    CDBVariantEx value;
    value.m_dwType = DBVT_STRING;
    value.m_bRef = true;
    value.m_pvVal = &outside;
    ASSERT_TRUE(value.PutData(std::int16_t{-5}));
    EXPECT_EQ(outside, "-5");
    // Clearing a referring value lets go of the string without touching it, since the value does
    // not own it, and the value stops being a reference.
    value.Clear();
    EXPECT_EQ(outside, "-5");
    EXPECT_FALSE(value.m_bRef);

    std::vector<std::uint8_t> bytes;
    CDBVariantEx binary;
    binary.m_dwType = DBVT_BINARY;
    binary.m_bRef = true;
    binary.m_pvVal = &bytes;
    // The outside array grows to fit, from empty to three bytes, with the closing zero of the text
    // included.
    ASSERT_TRUE(binary.PutData("hi"));
    EXPECT_EQ(Hex(bytes.data(), bytes.size()), "686900");

    // A null value normally takes the type of what is written, but a referring one is refused even
    // with a valid pointer, so nothing is written into an object of another type.
    CDBVariantEx nullByReference;
    nullByReference.m_bRef = true;
    nullByReference.m_pvVal = &bytes;
    EXPECT_FALSE(nullByReference.PutData(std::int32_t{1}));
    CDBVariantEx dangling;
    dangling.m_dwType = DBVT_LONG;
    dangling.m_bRef = true;
    EXPECT_FALSE(dangling.PutData(std::int32_t{1}));
}

TEST(CDBVariantEx, BytesOut)
{
    CDBVariantEx value;
    value = "abcdef";
    std::uint8_t buffer[8];
    std::memset(buffer, 0x7f, sizeof buffer);
    // When text is cut, the last byte becomes a zero that is not counted: room for four gives
    // "abc" and a count of 3. Text that fits counts its zero, so "ab" further down also gives 3.
    EXPECT_EQ(value.GetData(buffer, 4), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");
    // With no room the call writes nothing and returns the size needed, six letters and a zero. A
    // valid pointer with size 0 asks the same question.
    EXPECT_EQ(value.GetData(nullptr, 0), 7);
    EXPECT_EQ(value.GetData(buffer, 0), 7);
    value = "ab";
    std::memset(buffer, 0x7f, sizeof buffer);
    EXPECT_EQ(value.GetData(buffer, 4), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "ab");

    std::vector<std::uint8_t> array = {9};
    EXPECT_EQ(value.GetData(array), 3);
    EXPECT_EQ(Hex(array.data(), array.size()), "616200");
    value = std::vector<std::uint8_t>{};
    array = {9};
    // Empty binary data returns 0 and leaves the array as it was, with its old element. Callers
    // must use the count, not the array's size, to know what was read.
    EXPECT_EQ(value.GetData(array), 0);
    EXPECT_EQ(array.size(), 1u);
    value = std::int32_t{1};
    EXPECT_EQ(value.GetData(array), -1);

    std::ostringstream file;
    file << "head:";
    value = "xy";
    EXPECT_EQ(value.GetData(file), 3);
    // The length is given because the expected data ends in a zero that the literal alone would
    // drop: five bytes of head, two letters and the zero make eight.
    EXPECT_EQ(file.str(), std::string("head:xy\0", 8));
}

TEST(CDBVariantEx, FilesIn)
{
    std::istringstream file(std::string("\x01\x00\x02", 3));
    // Moves the read position past the first byte. All three bytes are still expected below, so
    // the whole stream is stored and not just the rest of it.
    file.get();
    CDBVariantEx value;
    ASSERT_TRUE(value.PutData(file));
    EXPECT_EQ(value.m_dwType, DBVT_BINARY);
    EXPECT_EQ(Hex(value.m_pbinary->data(), value.m_pbinary->size()), "010002");
    std::istringstream textFile("Ёлка");
    value = "";
    // A value already holding a string takes the stream as text and keeps its type, where the null
    // value above became binary. The number below refuses a stream.
    ASSERT_TRUE(value.PutData(textFile));
    EXPECT_EQ(*value.m_pstring, "Ёлка");
    value = std::int32_t{3};
    EXPECT_FALSE(value.PutData(textFile));
}

TEST(CDBVariantEx, TypedAssignmentsGiveTheSourcesType)
{
    CDBVariantEx v;
    int line = 0;
    // Checks the type just assigned, then puts an owned string back, so each following assignment
    // has to replace both the type and the storage of the one before. The counter numbers the
    // calls in failure messages.
    auto expect = [&](std::uint32_t type) {
        SCOPED_TRACE(++line);
        EXPECT_EQ(v.m_dwType, type);
        EXPECT_FALSE(v.m_bRef);
        v = "previous";
    };
    std::istringstream file("z");
    v = std::uint8_t{1};
    expect(DBVT_UCHAR);
    v = std::int16_t{1};
    expect(DBVT_SHORT);
    // Unsigned sources have no types of their own and take the signed type of the same width.
    v = std::uint16_t{1};
    expect(DBVT_SHORT);
    v = 1;
    expect(DBVT_LONG);
    v = 1u;
    expect(DBVT_LONG);
    v = 1.0f;
    expect(DBVT_SINGLE);
    v = 1.0;
    expect(DBVT_DOUBLE);
    v = "a";
    expect(DBVT_STRING);
    v = std::int64_t{1};
    expect(DBVT_INT64);
    v = std::uint64_t{1};
    expect(DBVT_INT64);
    v = DATE_STRUCT{2024, 1, 1};
    expect(DBVT_DATE);
    v = TIME_STRUCT{1, 2, 3};
    expect(DBVT_DATE);
    v = TIMESTAMP_STRUCT{};
    expect(DBVT_DATE);
    v = SYSTEMTIME{};
    expect(DBVT_DATE);
    v = SampleGuid;
    expect(DBVT_GUID);
    v = std::vector<std::uint8_t>{1};
    expect(DBVT_BINARY);
    // Assignment drops the string held before and takes the stream as binary, unlike PutData in
    // FilesIn, which keeps a string a string.
    v = file;
    expect(DBVT_BINARY);
}

TEST(CDBVariantEx, CopiesAndClear)
{
    CDBVariantEx first;
    first = "text";
    first.m_pszDateFormat = "%Y";
    // Copy construction duplicates the text and also takes over the date pattern, so clearing the
    // copy leaves the original intact.
    CDBVariantEx second(first);
    EXPECT_EQ(second.m_pszDateFormat, first.m_pszDateFormat);
    second.Clear();
    EXPECT_EQ(*first.m_pstring, "text");
    EXPECT_EQ(second.m_dwType, DBVT_NULL);

    CDBVariantEx third;
    third.m_pszDateFormat = "%H";
    // Assignment, unlike copy construction, keeps the pattern the target already had. The text is
    // duplicated into storage of its own.
    third = first;
    EXPECT_STREQ(third.m_pszDateFormat, "%H");
    EXPECT_NE(third.m_pstring, first.m_pstring);
    EXPECT_EQ(*third.m_pstring, "text");

    char buffer[8] = "abc";
    CDBVariantEx referring;
    referring.m_dwType = DBVT_STRING;
    referring.m_bRef = true;
    referring.m_pvVal = buffer;
    referring.m_nBufferSize = sizeof buffer;
    referring.m_nLength = SQL_NTS;
    CDBVariantEx copy;
    // Copying a reference copies the address and the buffer size, not the characters. Both values
    // then share one buffer, and a write through the copy is seen through the other.
    copy = referring;
    EXPECT_TRUE(copy.m_bRef);
    EXPECT_EQ(copy.m_pvVal, buffer);
    EXPECT_EQ(copy.m_nBufferSize, 8);
    ASSERT_TRUE(copy.PutData("xyz"));
    EXPECT_EQ(ReadText(referring), "xyz");

    // The buffer size and length outlive Clear, and the buffer keeps its content. Code that reuses
    // a cleared value must set these fields again if they no longer apply.
    referring.Clear();
    EXPECT_EQ(referring.m_nBufferSize, 8);
    EXPECT_EQ(referring.m_nLength, SQL_NTS);
    EXPECT_STREQ(buffer, "xyz");

    CDBVariantEx dates;
    dates = TIMESTAMP_STRUCT{2024, 1, 1, 0, 0, 0, 0};
    CDBVariantEx dateCopy(dates);
    // An owned date is duplicated as well: changing the year in the copy must not reach the
    // original.
    dateCopy.m_pdate->year = 1999;
    EXPECT_EQ(dates.m_pdate->year, 2024);
    // Self-assignment has to keep the date, which would be lost if the old content were released
    // before being copied.
    dates = dates;
    EXPECT_EQ(dates.m_pdate->year, 2024);
}

}
