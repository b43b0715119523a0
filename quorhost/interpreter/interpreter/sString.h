// The interpreter's string: text with the conversions to and from numbers and dates in the
// fixed forms written into SQL and variables, texts by id, and the locale's separators.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class COleDateTime;
class sMemoSegments;

class sString : public std::string
{
public:
    sString() = default;
    sString(const char* text) : std::string(text ? text : "") {}
    sString(std::string_view text) : std::string(text) {}
    sString(const std::string& text) : std::string(text) {}
    sString(std::string&& text) : std::string(std::move(text)) {}
    sString(const sString&) = default;
    sString(sString&&) = default;
    explicit sString(double value, const char* format = "%.15g");
    explicit sString(int value, const char* format = "%d");
    explicit sString(unsigned value, const char* format = "%u");
    explicit sString(long value, const char* format = "%ld");
    explicit sString(unsigned long value, const char* format = "%lu");
    explicit sString(short value);
    explicit sString(unsigned short value);
    explicit sString(char value);
    explicit sString(unsigned char value);
    // In the main connection's date format when it has one, else "%Y-%m-%d %H:%M:%S";
    // a null date gives the empty text.
    explicit sString(const COleDateTime& date);
    // The segment's text, exactly as many characters as its length.
    explicit sString(const sMemoSegments& segment);
    virtual ~sString();

    sString& operator=(const sString&) = default;
    sString& operator=(sString&&) = default;
    sString& operator=(const char* text);
    sString& operator=(std::string_view text);
    sString& operator=(const std::string& text);
    sString& operator=(int value);
    sString& operator=(unsigned value);
    sString& operator=(short value);
    sString& operator=(unsigned short value);
    sString& operator=(long value);
    sString& operator=(double value);
    sString& operator=(char value);
    sString& operator=(unsigned char value);
    // Always "%Y-%m-%d %H:%M:%S".
    sString& operator=(const COleDateTime& date);

    sString& operator<<(double value);
    sString& operator<<(long value);
    sString& operator<<(int value);
    sString& operator<<(unsigned value);
    sString& operator<<(char value);
    sString& operator<<(short value);
    sString& operator<<(const COleDateTime& date);
    sString& operator<<(std::string_view text);

    // Each read skips one leading apostrophe or double quote.
    const sString& operator>>(double& value) const;
    const sString& operator>>(long& value) const;
    const sString& operator>>(int& value) const;
    const sString& operator>>(short& value) const;
    // Decimal or hexadecimal with 0x.
    const sString& operator>>(unsigned& value) const;
    // The first character, 0 for an empty string.
    const sString& operator>>(char& value) const;
    // Year first (or day first when the third number is a year); a text that is no date
    // sets the target's status to null and keeps its value.
    const sString& operator>>(COleDateTime& value) const;

    // The text of the id: the database's text in a language above 1, else the string
    // table's. False when neither has it.
    bool LoadStringA(std::uint32_t id);
    // The text of the id with the arguments filled in by printf rules; unchanged when the
    // id has no text. Each conversion takes the next argument only when its kind fits.
    template <class... Arguments>
    sString& sFormat(std::uint32_t id, const Arguments&... arguments)
    {
        const Argument list[] = {Argument(arguments)..., Argument()};
        return FormatArguments(id, list, sizeof...(Arguments));
    }
    // The database's text of the id and kind (4 for a kind below 1); empty when none.
    sString& LoadStringFromDB(std::uint32_t id, int kind);
    // Appends the comma-separated pieces of the text of the id and kind, each trimmed
    // when asked; an empty text appends one empty piece.
    static std::vector<std::string>& LoadStringArrayFromDB(std::vector<std::string>& array,
                                                           std::uint32_t id, int kind,
                                                           bool trim);

    // The last "." becomes DecimalSep.
    sString& ToLocalDecimalPoint();
    // The last DecimalSep becomes ".".
    sString& ToPointDecimalPoint();
    // Every trailing "0" removed.
    sString& TruncateTileZero();
    // "%02d %s %d" of day, month name and year, the month in the genitive for the codes
    // я and z; "(пусто)" for a date that is not valid.
    const char* strMonth(const COleDateTime& date, char code);

    // The user's separators, filled at start-up from the locale.
    static char DecimalSep;
    static char ThousandSep;
    static char DateSep;
    static char TimeSep;
    static unsigned Grouping;
    static unsigned NegativeOrder;
    static unsigned NumDigits;
    static unsigned LeadingZero;
    static std::string DecimalSepCur;
    static char ThousandSepCur;
    static unsigned GroupingCur;
    static unsigned NumDigitsCur;
    static unsigned NegativeOrderCur;
    static unsigned PositiveOrderCur;
    static std::string CurrencySymbol;

private:
    struct Argument
    {
        enum Kind { None, Integer, Unsigned, Real, Text } kind = None;
        long long integer = 0;
        unsigned long long natural = 0;
        double real = 0;
        std::string_view text;
        Argument() = default;
        Argument(int value) : kind(Integer), integer(value) {}
        Argument(long value) : kind(Integer), integer(value) {}
        Argument(long long value) : kind(Integer), integer(value) {}
        Argument(short value) : kind(Integer), integer(value) {}
        Argument(unsigned value) : kind(Unsigned), natural(value) {}
        Argument(unsigned long value) : kind(Unsigned), natural(value) {}
        Argument(double value) : kind(Real), real(value) {}
        Argument(char value) : kind(Integer), integer(static_cast<unsigned char>(value)) {}
        Argument(const char* value) : kind(Text), text(value ? value : "") {}
        Argument(const std::string& value) : kind(Text), text(value) {}
        Argument(std::string_view value) : kind(Text), text(value) {}
    };
    sString& FormatArguments(std::uint32_t id, const Argument* arguments, std::size_t count);
};
