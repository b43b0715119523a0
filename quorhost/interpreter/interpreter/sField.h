// One column of a script query: its name as the query wrote it, heading, display mask, type
// bits and field number; and the display mask language that turns raw values into text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct CODBCFieldInfo;
class sFieldsManager;

class sField
{
public:
    // Type bits of fields (and of variables' types).
    enum Type : std::uint32_t {
        Numeric = 0x20000,
        Memo = 0x80000,
        Text = 0x100000,
        Calculated = 0x200000,
        Date = 0x400000,
        Integer = 0x800000,
        Nullable = 0x1000000,
        Binary = 0x10000000,
    };

    // From an ODBC column description; no manager, field number -1, the name set later.
    sField(std::string_view name, int sqlType, std::uint32_t precision, int scale,
           int nullability);
    explicit sField(const CODBCFieldInfo& column);
    sField(const sField& other);
    sField& operator=(const sField& other);
    // A copy for another manager at another field number.
    sField(const sField& other, sFieldsManager* manager, int index);
    ~sField();

    // The ODBC 3 date, time and timestamp codes (91-93) as the interpreter's 9-11.
    static int NormalizedSqlType(int sqlType);
    // The type bits of an ODBC SQL type.
    static std::uint32_t TypeBitsFromSQL(int sqlType);

    // A non-null name replaces the name (an expression marks the field calculated); a
    // non-null heading or mask replaces the old one.
    void SetNameHeadingMask(const char* name, const char* heading, const char* mask);
    const char* GetFldName() const { return m_name.c_str(); }
    const char* GetFldHeadOrName() const;
    const char* GetFldMask() const { return m_mask.c_str(); }
    const char* GetFldHeading() const { return m_heading.c_str(); }
    // The name after its last ".".
    const char* GetNoPointName() const;
    // The name before its last "."; empty without one; nothing for an expression.
    bool GetFldTable(std::string& table) const;
    // The mask, else "%x" for a date, "-" and a Z per digit (and decimals) for a number,
    // "x" and the width for the rest; a built default is kept as the mask.
    const char* GetFldMaskOrDefault();

    // The value as stored for an empty buffer: "" for text, "0" for integers, "0.0" for
    // other numbers, "NULL" for the rest.
    std::string GetNullBuffer(std::string_view buffer) const;
    // The value shown by the mask, or aligned to the width (the field's width, negative
    // for text) when there is no mask or a width is given.
    std::string GetFormatText(std::string_view value, const char* mask, int width) const;

    std::uint32_t GetFlags() const { return m_flags; }
    bool IsItInteger() const { return m_flags & Numeric; }
    bool IsItMemo() const { return m_flags & Memo; }
    bool IsItString() const { return m_flags & Text; }
    bool IsItCalc() const { return m_flags & Calculated; }
    bool IsItDate() const { return m_flags & Date; }
    bool IsItInt() const { return m_flags & Integer; }
    bool IsItBinary() const { return m_flags & Binary; }
    int GetTypeFromODBC() const { return m_sqlType; }
    int GetScaleFromODBC() const { return m_scale; }
    int GetNullabilityFromODBC() const { return (m_flags & Nullable) ? 1 : 0; }
    std::int32_t GetWidth() const { return m_width; }
    // The display width: how many characters a line editing the field takes.
    void SetWidth(std::int32_t width) { m_width = width; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = static_cast<std::int16_t>(index); }
    sFieldsManager* GetManager() const { return m_manager; }

    // 1 for an expression: empty, beginning with a digit or a delimiter, or holding a
    // delimiter; with the table-part flag a "." ends the scan.
    static int is_it_Calc_Field(const char* text, bool tablePart);
    static bool IsAlNum(char c);

    // The display text of a value by the mask language; the date as an automation date
    // when the caller has it.
    static std::string FormatText(const char* value, const char* mask, std::uint32_t bits,
                                  const double* date = nullptr);

private:
    sFieldsManager* m_manager = nullptr;
    std::int32_t m_width = 0;
    std::int16_t m_sqlType = 0;
    std::int16_t m_scale = 0;
    std::uint32_t m_flags = 0;
    std::int16_t m_index = -1;
    std::string m_name;
    std::string m_heading;
    std::string m_mask;
};

// The seven attribute texts of one column by letter: H heading, M mask, R range, V value,
// D default, I invisible, E edit. A text beginning with "+" names another column whose
// attribute of the same letter is taken in its place.
class sFieldAttrib
{
public:
    static constexpr int SlotCount = 7;
    static int Slot(char letter);
    // The attribute, or null when empty or when the letter has no slot.
    const char* GetAttrib(char letter) const;
    void SetAttrib(const char* text, char letter);

private:
    std::string m_texts[SlotCount];
};
