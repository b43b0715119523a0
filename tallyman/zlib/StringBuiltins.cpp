// String and number built-ins on strings held in machine cells (capacity cells x 8 bytes,
// zero-terminated inside it); no write leaves the destination.
#include "BuiltinHandlers.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace zbuiltin {
namespace {

// The view borrows the machine cells and owns nothing, so a write to the same string shows through
// it. Strscpy, Strset and Strins copy it into a std::string before storing, since source and
// destination may be the same cells.
std::string_view View(const StringArgument& s)
{
    return std::string_view(s.text, s.Length());
}

// Copies `length` bytes into dest (the bytes may overlap it) and terminates; the caller
// has checked that length < capacity.
void Put(const StringArgument& dest, const char* source, std::size_t length)
{
    std::memmove(dest.text, source, length);
    dest.text[length] = 0;
}

// Callers cast the result to size_t, where a negative number would become a huge count. After the
// report the call goes on with 0: strncpy with n = -1 leaves an empty destination, and strncmp
// finds the strings equal.
std::int32_t NonNegative(Z2VM& machine, std::int32_t n, const char* what, const char* call)
{
    if (n >= 0)
        return n;
    machine.zRuntimeErrorF("Неверное значение %s (%d) в функции %s", what, n, call);
    return 0;
}

// Appends text to dest as strcat does, with the report of `call` when it does not fit.
void Append(Z2VM& machine, const StringArgument& dest, std::string_view text, const char* call)
{
    const std::size_t length = dest.WritableLength();
    const std::size_t capacity = dest.Capacity();
    // The 1 is the terminator. With capacity 8, "abcde" plus "wxyz" needs 5 + 4 + 1 = 10, so only
    // 8 - 1 - 5 = 2 bytes are added, giving "abcdewx", and 10 is reported as the size needed.
    if (length + text.size() + 1 > capacity) {
        const std::size_t fits = capacity - 1 - length;
        std::memmove(dest.text + length, text.data(), fits);
        dest.text[capacity - 1] = 0;
        ReportTooSmall(machine, call, dest.cells, length + text.size() + 1);
        return;
    }
    // The text may be a view of dest itself, as in strcat(s, s). Its size was fixed before this
    // write, so overwriting the old terminator does not lengthen it and the string is simply
    // doubled.
    std::memmove(dest.text + length, text.data(), text.size());
    dest.text[length + text.size()] = 0;
}

// Returns -1, 0 or 1, looking at no more than n bytes of each string. Bytes compare as unsigned,
// so Russian letters sort after Latin ones whatever the sign of char. A proper prefix comes first:
// "ab" against "abc" gives -1, but 0 when n is 2.
int Compare(std::string_view a, std::string_view b, std::size_t n)
{
    const std::size_t la = std::min(a.size(), n);
    const std::size_t lb = std::min(b.size(), n);
    const std::size_t common = std::min(la, lb);
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (la == lb)
        return 0;
    return la < lb ? -1 : 1;
}

}

double Strlen(Z2VM& machine)
{
    return static_cast<double>(PopString(machine).Length());
}

// The last argument of a call is on top of the stack, so operands are popped from right to left;
// swapping the two pops would swap source and destination. The result is 1 whether or not the text
// fitted.
double Strcpy(Z2VM& machine)
{
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    StoreOrReport(machine, dest, View(source), "strcpy(назнач, source)");
    return 1;
}

double Strncpy(Z2VM& machine)
{
    std::int32_t n = NonNegative(machine, machine.popNum(), "n", "strncpy(назнач, source, n)");
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    // No more than the source's capacity can be read, so a larger n is lowered to it before it is
    // weighed against the destination.
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(source.Capacity()));
    const std::string_view text = View(source);
    // The test uses n, not the length of the text. With an 8-byte destination and n = 8, "abc" is
    // stored whole and the report is still made; a longer text is cut to 7 bytes.
    if (dest.Capacity() <= static_cast<std::size_t>(n)) {
        Put(dest, source.text, std::min(text.size(), dest.Capacity() - 1));
        ReportTooSmall(machine, "strncpy(назнач, source, n)", dest.cells,
                       static_cast<std::size_t>(n));
        return 1;
    }
    Put(dest, source.text, std::min(text.size(), static_cast<std::size_t>(n)));
    return 1;
}

double Strcat(Z2VM& machine)
{
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    Append(machine, dest, View(source), "strcat(назнач, source)");
    return 1;
}

double Strncat(Z2VM& machine)
{
    std::int32_t n = NonNegative(machine, machine.popNum(), "n", "strncat(назнач, source, n)");
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(source.Capacity()));
    const std::string_view text = View(source).substr(0, static_cast<std::size_t>(n));
    const std::size_t length = dest.WritableLength();
    // As in Strncpy, n rather than the actual text length decides whether a report is made. What
    // is written depends on the text: the smaller of its length and the room left before the
    // terminator.
    if (length + static_cast<std::size_t>(n) + 1 > dest.Capacity()) {
        const std::size_t fits = std::min(text.size(), dest.Capacity() - 1 - length);
        std::memmove(dest.text + length, text.data(), fits);
        dest.text[length + fits] = 0;
        dest.text[dest.Capacity() - 1] = 0;
        ReportTooSmall(machine, "strncat(назнач, source, n)", dest.cells,
                       length + static_cast<std::size_t>(n) + 1);
        return 1;
    }
    std::memmove(dest.text + length, text.data(), text.size());
    dest.text[length + text.size()] = 0;
    return 1;
}

// Very small values are appended as NumberText gives them; the rounding to "0" is done in Numstr
// only.
double StrcatNumber(Z2VM& machine)
{
    const double value = machine.popDouble();
    const StringArgument dest = PopString(machine);
    Append(machine, dest, NumberText(value), "strcat_n(назнач, число)");
    return 1;
}

double Strcmp(Z2VM& machine)
{
    const StringArgument b = PopString(machine);
    const StringArgument a = PopString(machine);
    // npos as the limit makes Compare take both strings whole.
    return Compare(View(a), View(b), std::string_view::npos);
}

double Strncmp(Z2VM& machine)
{
    const std::int32_t n
        = NonNegative(machine, machine.popNum(), "n", "strncmp(назнач, source, n)");
    const StringArgument b = PopString(machine);
    const StringArgument a = PopString(machine);
    return Compare(View(a), View(b), static_cast<std::size_t>(n));
}

// The position counts bytes from 0, and -1 means not found. An empty pattern is found at 0.
double Strstr(Z2VM& machine)
{
    const StringArgument pattern = PopString(machine);
    const StringArgument s = PopString(machine);
    const std::size_t at = View(s).find(View(pattern));
    return at == std::string_view::npos ? -1 : static_cast<double>(at);
}

double Strnstr(Z2VM& machine)
{
    const StringArgument pattern = PopString(machine);
    const std::int32_t pos = machine.popNum();
    const StringArgument s = PopString(machine);
    // The sign is tested before the cast, because a negative pos would turn into a huge size_t.
    if (pos < 0 || static_cast<std::size_t>(pos) >= s.Capacity())
        return -1;
    const std::string_view text = View(s);
    if (static_cast<std::size_t>(pos) > text.size())
        return -1;
    // The search starts at pos, but the result still counts from the start of s: "abcabc" searched
    // for "b" from 2 gives 4. An empty pattern is found at pos itself.
    const std::size_t at = text.find(View(pattern), static_cast<std::size_t>(pos));
    return at == std::string_view::npos ? -1 : static_cast<double>(at);
}

// Reads a decimal number (sign, digits, point, exponent) from the start of the text.
double Strnum(Z2VM& machine)
{
    // The reference that receives the number is the last argument, so it comes off the stack
    // before the string.
    double* target = machine.popRef();
    const StringArgument s = PopString(machine);
    const std::string text(View(s));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    // A lone point moves i one past digitsStart without a digit, so it is ruled out here. ".5" and
    // "5." both pass, as each moves i by two.
    const bool anyDigit = i > digitsStart && !(i == digitsStart + 1 && text[digitsStart] == '.');
    if (anyDigit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // The exponent is taken only when a digit follows it. In "2e+" i stays at the 'e', so the
        // number is 2 and the result 1.
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    // Without a digit the target is set to 0 and the result is 0, the same result as for a text
    // read to its end.
    if (!anyDigit) {
        *target = 0;
        return 0;
    }
    *target = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // 0 means the number reached the end of the text; otherwise this is the index of the first
    // unread byte, leading blanks included: " 12kg" gives 3. Only the scanned part went to strtod,
    // so forms such as "0x1F" are not read as hexadecimal: that gives 0 and index 1.
    return i == text.size() ? 0 : static_cast<double>(i);
}

double Numstr(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const double value = machine.popDouble();
    // Anything closer to zero than 1e-14, negative zero included, is written as plain "0" and not
    // as a tiny remainder or with a minus sign.
    const std::string text = std::fabs(value) < 1e-14 ? std::string("0") : NumberText(value);
    StoreOrReport(machine, dest, text, "numstr(число, назнач)");
    return 0;
}

double Strupr(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    const std::size_t length = s.Length();
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(s.text[i]);
        // In cp1251 the letters а to я are 224 to 255, exactly 32 above their capitals, as in
        // ASCII. The letter ё lies outside that run, at 184 with its capital at 168, and needs its
        // own case.
        if ((c >= 'a' && c <= 'z') || c >= 224)
            c = static_cast<unsigned char>(c - 32);
        else if (c == 184)
            c = 168;
        s.text[i] = static_cast<char>(c);
    }
    return 1;
}

double Strlow(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    const std::size_t length = s.Length();
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(s.text[i]);
        // The reverse of Strupr. The upper bound 223 matters: without it я (255) would wrap round
        // to 31.
        if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 223))
            c = static_cast<unsigned char>(c + 32);
        else if (c == 168)
            c = 184;
        s.text[i] = static_cast<char>(c);
    }
    return 1;
}

double Strscpy(Z2VM& machine)
{
    const std::int32_t n
        = NonNegative(machine, machine.popNum(), "n", "strscpy(назнач, source, n)");
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    const std::string_view text = View(source);
    // Skips the first n bytes: "abcdef" with n = 2 stores "cdef". The length test keeps substr
    // from throwing when n is past the end; the result is then empty.
    const std::string tail(static_cast<std::size_t>(n) < text.size()
                               ? text.substr(static_cast<std::size_t>(n))
                               : std::string_view());
    StoreOrReport(machine, dest, tail, "strscpy(назнач, source, n)");
    return 1;
}

// Overlays the source on dest from pos and keeps what lies on either side: "xy" at 2 over "ABCDEF"
// gives "ABxyEF". That is why the branch that fits writes no terminator.
double Strdcpy(Z2VM& machine)
{
    const std::int32_t pos = machine.popNum();
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    if (pos < 0 || static_cast<std::size_t>(pos) > dest.Capacity() - 1)
        return 0;
    const std::string text(View(source));
    const std::size_t room = dest.Capacity() - static_cast<std::size_t>(pos);
    // room counts the terminator, so a text of exactly room bytes is already cut by one. The cut
    // is silent, and the result is still 1.
    if (text.size() >= room) {
        std::memmove(dest.text + pos, text.data(), room - 1);
        dest.text[dest.Capacity() - 1] = 0;
    } else {
        std::memmove(dest.text + pos, text.data(), text.size());
    }
    return 1;
}

double Strset(Z2VM& machine)
{
    const std::int32_t count = machine.popNum();
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    const std::string unit(View(source));
    std::string text;
    // The length test stops a huge count from building a huge string: for capacity 8 and "ab" the
    // loop ends after four rounds, with text already too long to fit. An empty unit or a count of
    // 0 or less gives an empty text.
    for (std::int32_t i = 0; i < count && !unit.empty() && text.size() < dest.Capacity(); ++i)
        text += unit;
    StoreOrReport(machine, dest, text, "strset(назнач, source, count)");
    return 0;
}

double Strn2cpy(Z2VM& machine)
{
    const char* call = "strn2cpy(назнач, source, pos, len)";
    std::int32_t len = NonNegative(machine, machine.popNum(), "len", call);
    const std::int32_t pos = NonNegative(machine, machine.popNum(), "pos", call);
    const StringArgument source = PopString(machine);
    const StringArgument dest = PopString(machine);
    // A start outside the source's cells empties the destination and returns 0. A start past the
    // text but inside the cells is lowered to the text length below, and also gives an empty
    // result.
    if (static_cast<std::size_t>(pos) > source.Capacity() - 1) {
        dest.text[0] = 0;
        return 0;
    }
    const std::string text(View(source).substr(
        std::min<std::size_t>(static_cast<std::size_t>(pos), source.Length())));
    len = std::min<std::int32_t>(len, static_cast<std::int32_t>(text.size()));
    if (static_cast<std::size_t>(len) < dest.Capacity()) {
        Put(dest, text.data(), static_cast<std::size_t>(len));
    } else {
        Put(dest, text.data(), dest.Capacity() - 1);
        ReportTooSmall(machine, call, dest.cells, static_cast<std::size_t>(len));
    }
    // This is the number of characters selected from the source, even when the destination held
    // fewer of them.
    return len;
}

double Ltrim(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    const std::size_t length = s.WritableLength();
    std::size_t first = 0;
    while (first < length && s.text[first] == ' ')
        ++first;
    // Source and target overlap here, which Put allows. Only spaces are skipped, not tabs.
    Put(s, s.text + first, length - first);
    return 0;
}

double Rtrim(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    std::size_t length = s.WritableLength();
    while (length > 0 && s.text[length - 1] == ' ')
        --length;
    s.text[length] = 0;
    return 0;
}

// Reduces each run of spaces to one by dropping a space that another space follows: "a   b"
// becomes "a b". Leading and trailing runs also keep one space. Working in place is possible
// because out never passes i, so the byte at i + 1 is still unchanged when tested.
double Mtrim(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    const std::size_t length = s.WritableLength();
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (!(s.text[i] == ' ' && i + 1 < length && s.text[i + 1] == ' '))
            s.text[out++] = s.text[i];
    s.text[out] = 0;
    return 0;
}

double Strdel(Z2VM& machine)
{
    std::int32_t count = machine.popNum();
    const std::int32_t pos = machine.popNum();
    const StringArgument s = PopString(machine);
    const std::size_t length = s.WritableLength();
    if (pos < 0 || static_cast<std::size_t>(pos) >= length || count <= 0)
        return 0;
    // When the deletion reaches the end, writing a terminator is enough. The sum is made in size_t
    // so that a very large count cannot overflow int, and past this test pos + count is known to
    // be below length.
    if (static_cast<std::size_t>(pos) + static_cast<std::size_t>(count) >= length) {
        s.text[pos] = 0;
        return 0;
    }
    // The extra byte moves the terminator too. For "abcdef" with pos 1 and count 2, 6 - 3 + 1 = 4
    // bytes move and leave "adef".
    std::memmove(s.text + pos, s.text + pos + count,
                 length - static_cast<std::size_t>(pos + count) + 1);
    return 0;
}

double Strtrunc(Z2VM& machine)
{
    const std::int32_t pos = machine.popNum();
    const StringArgument s = PopString(machine);
    // Here 1 means that pos lies outside the cells and nothing was changed; 0 means the string was
    // cut.
    if (pos < 0 || static_cast<std::size_t>(pos) >= s.Capacity())
        return 1;
    s.text[pos] = 0;
    return 0;
}

double Strins(Z2VM& machine)
{
    const StringArgument insert = PopString(machine);
    std::int32_t pos = machine.popNum();
    const StringArgument s = PopString(machine);
    const std::string text(View(s));
    const std::string piece(View(insert));
    // A position outside the text is moved to the nearest end, so the piece is then put in front
    // or appended.
    pos = std::clamp<std::int32_t>(pos, 0, static_cast<std::int32_t>(text.size()));
    std::string joined = text.substr(0, static_cast<std::size_t>(pos)) + piece
                         + text.substr(static_cast<std::size_t>(pos));
    const std::size_t size = s.Capacity();
    // With capacity 8, "abcdef" and "XY" make 8 characters and leave no place for the terminator,
    // so the joined text is cut to 7. The caller learns of it only from the result 1.
    const bool cut = text.size() + piece.size() >= size;
    if (cut)
        joined.resize(size - 1);
    Put(s, joined.data(), joined.size());
    return cut ? 1 : 0;
}

double Ord(Z2VM& machine)
{
    const StringArgument s = PopString(machine);
    // The cast keeps the code in 0 to 255: А gives 192, not -64. An empty string gives 0, its
    // terminator.
    return static_cast<unsigned char>(s.text[0]);
}

double Chr(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const std::int32_t code = machine.popNum();
    // One cell of 8 bytes has room for the character and its terminator. Code 0 gives an empty
    // string.
    dest.text[0] = static_cast<char>(code);
    dest.text[1] = 0;
    return 0;
}

double Max(Z2VM& machine)
{
    const double b = machine.popDouble();
    const double a = machine.popDouble();
    // A comparison with NaN is false, so if either operand is NaN the result is b, the last
    // argument. Min behaves alike.
    return a > b ? a : b;
}

double Min(Z2VM& machine)
{
    const double b = machine.popDouble();
    const double a = machine.popDouble();
    return a < b ? a : b;
}

double Abs(Z2VM& machine)
{
    return std::fabs(machine.popDouble());
}

double Round(Z2VM& machine)
{
    // The step is on top of the stack and is popped in a statement of its own, because C++ does
    // not fix the order in which the arguments of one call are evaluated.
    const double step = machine.popDouble();
    return roundTo(machine.popDouble(), step);
}

double Trunc(Z2VM& machine)
{
    const double step = machine.popDouble();
    return truncTo(machine.popDouble(), step);
}

namespace {

// Decides where a word ends for replaceWord. Bytes from 192 up are the letters А to я in cp1251.
bool IsWordCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
           || (byte >= '0' && byte <= '9') || byte == '_' || byte >= 192;
}

// Does no range check: the caller must make sure that at + what.size() is not past the end of src.
bool MatchesAt(std::string_view src, std::size_t at, std::string_view what, bool noCase)
{
    for (std::size_t i = 0; i < what.size(); ++i) {
        const char a = src[at + i];
        const char b = what[i];
        if (noCase ? text::ToLower(a) != text::ToLower(b) : a != b)
            return false;
    }
    return true;
}

}

// Returns the number of replacements. Mode 0 matches exactly, 1 ignores case, 2 takes whole words
// only, and 3 does both. dest is cleared before src is read, so none of the views may point into
// it.
int replaceWord(std::string& dest, std::string_view src, std::string_view what,
                std::string_view with, int mode)
{
    dest.clear();
    if (what.empty()) {
        dest.assign(src);
        return 0;
    }
    const bool noCase = (mode & 1) != 0;
    const bool wholeWords = mode > 1;
    int count = 0;
    std::size_t at = 0;
    while (at < src.size()) {
        // The length test must stay first, as MatchesAt relies on it. Word borders are looked up
        // in src, not in the output: in mode 2 "cat" matches once in "cat concat cat1", since a
        // letter precedes the second and a digit follows the third.
        const bool found = at + what.size() <= src.size() && MatchesAt(src, at, what, noCase)
                           && (!wholeWords
                               || ((at == 0 || !IsWordCharacter(src[at - 1]))
                                   && (at + what.size() == src.size()
                                       || !IsWordCharacter(src[at + what.size()]))));
        if (found) {
            // The replacement goes to the output only and is not searched again, so replacing "a"
            // with "aa" ends.
            dest.append(with);
            at += what.size();
            ++count;
        } else {
            dest += src[at++];
        }
    }
    return count;
}

int replaceWord(char* dest, std::size_t capacity, std::string_view src, std::string_view what,
                std::string_view with, int mode)
{
    // Building the result apart lets dest overlap src. The count covers the full result, even if
    // the cut to capacity - 1 loses some replacements; with capacity 0 nothing is written.
    std::string result;
    const int count = replaceWord(result, src, what, with, mode);
    if (capacity == 0)
        return count;
    const std::size_t n = std::min(result.size(), capacity - 1);
    std::memmove(dest, result.data(), n);
    dest[n] = 0;
    return count;
}

double Beep(Z2VM&)
{
    // The bell goes out only to a terminal, so a redirected error stream does not collect control
    // characters.
    if (isatty(STDERR_FILENO))
        std::fputc('\a', stderr);
    return 0;
}

}
