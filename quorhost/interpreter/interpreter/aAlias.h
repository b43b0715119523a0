// A script variable: a named value that always exists as text, with the number or date of
// a typed variable beside it, an owning scope and a type; and the array variable whose
// elements are created on demand.
#pragma once
#include "interpreter/Collection_Alias.h"
#include "interpreter/sString.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class COleDateTime;

// Types of script variables; AliasOwnType stands for a variable's own type.
enum sTypeAlias : int {
    AliasNull = 0,
    AliasString = 1,
    AliasReal = 2,
    AliasLong = 3,
    AliasDate = 4,
    AliasArray = 5,
    AliasObject = 7,        // an object of the object built-in, by its name
    AliasReference = 8,
    AliasOwnType = 0x8000,
};

class aAlias : public sString
{
public:
    static constexpr int NameSize = 40;

    // Type bits of fields, which variables map their types to.
    struct FieldType
    {
        std::uint32_t bits;
    };

    aAlias();
    aAlias(const aAlias& other);
    // A String with the text as received.
    aAlias(const char* value, const char* name, void* cookie);
    // An empty String.
    aAlias(const char* name, void* cookie);
    // The type of the field type bits, then the text read in mode 0.
    aAlias(const char* value, const char* name, FieldType bits, void* cookie);
    aAlias(const char* value, const char* name, sTypeAlias type, void* cookie);
    // Unnamed and global.
    aAlias(const char* value, sTypeAlias type);
    aAlias(double value, const char* name, void* cookie);
    aAlias(long value, const char* name, void* cookie);
    aAlias(int value, const char* name, void* cookie);
    aAlias(char value, const char* name, void* cookie);
    aAlias(const COleDateTime& value, const char* name, void* cookie);
    ~aAlias() override;
    // A copy of the variable with its value, type, name and scope (an array's elements
    // too).
    virtual std::unique_ptr<aAlias> Clone() const;

    aAlias& operator=(const aAlias& other);
    aAlias& operator=(double value);
    aAlias& operator=(long value);
    aAlias& operator=(int value);
    aAlias& operator=(short value);
    aAlias& operator=(char value);
    aAlias& operator=(const COleDateTime& value);
    aAlias& operator=(const char* text);

    // Mode 0 assigns, a positive mode adds (numbers, dates) or appends (text), a negative
    // one subtracts or removes a whole word. 0 when the text is no value of the type (a
    // number followed by other characters: the number read so far stays), else 1.
    virtual int SetText(const char* text, int mode);
    virtual const char* GetText() const;
    // The value at the address: a double for Real and Date, a 32-bit integer for Long,
    // a text for the others.
    virtual void SetData(const void* data);
    virtual const void* GetData() const;
    // The typed assignment: forwards through a reference and may change the type first.
    int SetText(const char* text, int type, int mode);
    // What SetText(text, AliasLong, mode) does to a Long variable with the text of the
    // whole number's digits as std::to_chars writes them, without writing and reading the
    // text; -1, and nothing done, where that would make the variable Real or it is no Long.
    int SetWholeNumber(long long value, int mode);
    // What SetText(text, AliasReal, 0) does to a Real variable with a text of digits with
    // a point, a sign perhaps before them, that reads as `read`, without reading it; false,
    // and nothing done, for a variable of another type.
    bool SetRealDigits(std::string_view text, double read);
    // What SetText(text, AliasString, mode) does to a String variable for a mode of 0 or
    // more; false, and nothing done, for another variable or mode, or a watched one.
    bool SetString(std::string_view text, int mode);
    // The text read as a plain decimal number: a sign, digits with at most one point, and
    // nothing after them (as the text ends where a zero byte stands); false for any other
    // text. `digits` is the text's digits and point. A reading is kept with the text it was
    // made of and serves while the text is the same.
    bool PlainNumber(double& number, bool& point, std::string_view& digits) const
    {
        // The reading kept serves while the text is the one it was made of: a loop's
        // variables are read every pass.
        if (m_ownText && size() == m_reading.size && SameAsReading()) {
            number = m_reading.number;
            point = m_reading.point;
            digits = {data() + (*data() == '-'), m_reading.length};
            return m_reading.plain;
        }
        return ReadPlainNumber(number, point, digits);
    }
    // Reads the value as the type; always 1.
    int ChangeType(int type);

    const aAlias& operator>>(double& value) const;
    const aAlias& operator>>(long& value) const;
    const aAlias& operator>>(unsigned& value) const;
    const aAlias& operator>>(int& value) const;
    const aAlias& operator>>(short& value) const;
    const aAlias& operator>>(char& value) const;
    const aAlias& operator>>(COleDateTime& value) const;

    const char* GetName() const { return m_name; }
    // Copies the name as it stands (no normalising).
    void SetName(const char* name);
    int GetType() const { return m_type; }
    void* GetCookie() const { return m_cookie; }
    void SetCookie(void* cookie)
    {
        m_cookie = cookie;
        Collection_Alias::NamesChanged();
    }
    // The number or date of a typed variable (null for the others, and for a Date whose
    // text is "NULL").
    const void* GetTypedData() const
    {
        return m_type == AliasReal || m_type == AliasLong ? &m_value : GetDateData();
    }
    const char* GetNameType(int type = AliasOwnType) const;
    // A print of the normalised name (length and some letters), by which collections chain
    // their names and which look-ups compare before the name.
    std::uint32_t NamePrint() const { return m_namePrint; }
    // The first letter of the name in upper case.
    char NameFirst() const { return m_nameFirst; }
    // True for a name without delimiters (blanks and the like): one word of a text.
    bool IsSimpleName() const { return m_simpleName; }

    // The newest variable of the name in the collection, seen from the scope (null: any).
    static aAlias* GetaAlias(const char* name, const Collection_Alias& collection, int ignored,
                             const void* cookie);
    static const char* GetText(const char* name, const Collection_Alias& collection,
                               int ignored, const void* cookie);
    // Blanks and control characters removed or folded, at most size-1 characters, upper
    // case by the code page's rules.
    static void MakeName(char* out, const char* name, int size = NameSize);
    // Splits "name(index)": the name is cut at "(", the index text comes out; 1 when split.
    static int FindIndex(char* name, std::string& index);
    static int DefineTypeFromText(const char* text);
    static std::uint32_t GetScType(int type);
    static int GetTypeFromSc(std::uint32_t bits);
    static int GetTypeFromSQL(int sqlType);

    // Names the debugging statement watches; each change asks the user first.
    static std::vector<std::string> s_debug_var;

protected:
    void SetType(int type) { m_type = type; }
    // For a class whose GetText is not the string itself.
    void SetOwnText(bool own) { m_ownText = own; }

private:
    // Stores the received or replacement text by the mode's rules.
    void StoreText(const char* text, int mode);
    int SetNumber(const char* text, int mode);
    int SetDate(const char* text, int mode);
    bool ConfirmChange(const char* text) const;
    void SetRealValue(double value);
    void SetLongValue(std::int32_t value);
    void SetDateValue(double value);
    const void* GetDateData() const;
    void SetNormalisedName(const char* name);
    void TakeNamePrint();

    // The last reading of PlainNumber, with the text it was made of.
    struct Reading
    {
        static constexpr std::size_t Size = 24;
        std::size_t size = static_cast<std::size_t>(-1);
        double number = 0;
        bool plain = false;
        bool point = false;
        std::uint8_t length = 0;
        char text[Size] = {};
    };
    void KeepReading(std::size_t size, double number, bool point, std::size_t length) const
    {
        m_reading.size = size;
        m_reading.number = number;
        m_reading.point = point;
        m_reading.length = static_cast<std::uint8_t>(length);
    }
    bool ReadPlainNumber(double& number, bool& point, std::string_view& digits) const;
    // Whether the text is the reading's, of the same size (below Reading::Size): in words of
    // eight or four bytes, the last overlapping the one before, none read past the text's
    // end (its zero included).
    bool SameAsReading() const
    {
        const char* text = data();
        const char* kept = m_reading.text;
        const std::size_t size = m_reading.size;
        const auto same = [text, kept](std::size_t at, auto word) {
            decltype(word) a;
            decltype(word) b;
            std::memcpy(&a, text + at, sizeof a);
            std::memcpy(&b, kept + at, sizeof b);
            return a == b;
        };
        if (size >= 8) {
            for (std::size_t at = 0; at + 8 < size; at += 8)
                if (!same(at, std::uint64_t{}))
                    return false;
            return same(size - 8, std::uint64_t{});
        }
        if (size >= 4)
            return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
        for (std::size_t k = 0; k < size; ++k)
            if (text[k] != kept[k])
                return false;
        return true;
    }

    char m_name[NameSize] = {};
    mutable Reading m_reading;
    union {
        double real;
        std::int32_t integer;
        double date;
    } m_value = {0};
    void* m_cookie = nullptr;
    int m_type = AliasNull;
    std::uint32_t m_namePrint = 0;
    char m_nameFirst = 0;
    bool m_simpleName = false;
    // GetText is the string itself (an array's is not).
    bool m_ownText = true;
};

class aAliasArray : public aAlias
{
public:
    // The dimension text is substituted and read as positive numbers separated by one
    // character each; no number, or a product outside 1 to 32,767, raises the memory
    // exception.
    aAliasArray(const char* dimensions, const char* name, void* cookie);
    ~aAliasArray() override;
    std::unique_ptr<aAlias> Clone() const override;

    const char* GetText() const override;
    void SetData(const void* data) override;
    const void* GetData() const override;
    int SetText(const char* text, int mode) override;
    virtual int SetText(const char* text);

    // The element at the calculated index, appended (with its predecessors) when past the
    // end and a type is given; null past the end with type 0. A negative index raises the
    // invalid-argument exception.
    aAlias* GetAt(const char* index, int type);
    aAlias* at(short index) const;
    short SetAt(std::unique_ptr<aAlias> element);
    std::size_t GetSize() const { return m_elements.GetSize(); }
    // Deletes the element at the position; the invalid-argument exception outside.
    void atFree(std::size_t position) { m_elements.atFree(position); }

private:
    aAliasArray(const aAliasArray& other);
    Collection_Alias m_elements;
};
