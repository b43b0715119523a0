// Argument helpers of the built-ins, the number texts, the xput formatter and the trace of
// built-in calls.
#include "BuiltinHandlers.h"
#include "BuiltinTrace.h"

#include <tallyman/ZBuiltinTable.h>
#include <tallyman/ZEnvironment.h>

#include <text/Format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zbuiltin {

std::size_t StringArgument::Length() const
{
    return strnlen(text, Capacity());
}

std::vector<ZCell> PopVariableArguments(Z2VM& machine)
{
    std::int32_t count = machine.popNum();
    const std::int32_t available = machine.stackDepth();
    if (count < 0)
        count = 0;
    if (count > available)
        count = available;
    std::vector<ZCell> cells(static_cast<std::size_t>(count));
    for (std::int32_t i = count - 1; i >= 0; --i)
        cells[static_cast<std::size_t>(i)] = machine.popCell();
    return cells;
}

VariableArguments::VariableArguments(Z2VM& machine)
{
    std::int32_t count = machine.popNum();
    count = std::clamp(count, 0, machine.stackDepth());
    m_count = static_cast<std::size_t>(count);
    ZCell* cells = m_local;
    if (m_count > LocalCells) {
        m_more.resize(m_count);
        cells = m_more.data();
    }
    m_cells = cells;
    for (std::size_t i = m_count; i-- > 0;)
        cells[i] = machine.popCell();
}

void DropArguments(Z2VM& machine, const ZBuiltinRow& row)
{
    if (row.Kind() >= Values && row.Kind() <= TextReferences) {
        PopVariableArguments(machine);
        return;
    }
    const int count = row.Kind() == LastOptional ? row.Count() - 1 : row.Count();
    for (int i = 0; i < count; ++i)
        machine.popCell();
}

bool IsStringReference(const Z2VM& machine, ZCell cell)
{
    return machine.checkAddress(cell, 3, 1) == 0;
}

std::string TextOfCell(const Z2VM& machine, ZCell cell)
{
    if (!IsStringReference(machine, cell))
        return std::string();
    const char* text = machine.cellAt(cell.pair[0])->bytes;
    return std::string(text, strnlen(text, static_cast<std::size_t>(cell.pair[1]) * 8));
}

bool StoreText(const StringArgument& target, const std::string& text)
{
    const std::size_t capacity = target.Capacity();
    if (capacity == 0)
        return false;
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memmove(target.text, text.data(), n);
    target.text[n] = 0;
    return n == text.size();
}

void StoreOrReport(Z2VM& machine, const StringArgument& target, std::string_view text,
                   const char* call)
{
    const std::size_t capacity = target.Capacity();
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memmove(target.text, text.data(), n);
    target.text[n] = 0;
    if (n < text.size())
        ReportTooSmall(machine, call, target.cells, text.size() + 1);
}

Reference ReferenceOf(Z2VM& machine, ZCell cell)
{
    Reference reference;
    reference.text = StringOf(machine, cell);
    if (!reference.IsText() && machine.checkAddress(cell, 1, 0) == 0)
        reference.number = const_cast<double*>(&machine.cellAt(Z2VM::ToInt(cell.number))->number);
    return reference;
}

StringArgument StringOf(Z2VM& machine, ZCell cell)
{
    StringArgument argument;
    if (!IsStringReference(machine, cell))
        return argument;
    argument.cells = cell.pair[1];
    argument.address = cell.pair[0];
    // The machine's memory is the program's own: the cell is the variable a built-in writes.
    argument.text = const_cast<char*>(machine.cellAt(argument.address)->bytes);
    return argument;
}

void ReportTooSmall(Z2VM& machine, const char* call, std::int32_t cells, std::size_t needed)
{
    machine.zRuntimeErrorF("Мала размерность строки назначения в функции %s\nВыделено %d "
                           "(8-байтовых слов) - необходимо > %d слов",
                           call, cells, static_cast<int>(needed / 8));
}

std::string numToStr(double value)
{
    if (value > 1e23 || value < -1e23)
        return text::Format("%.18g", value);
    if (value > -1e-23 && value < 1e-23)
        return "0";
    // A whole number's six decimals are all zeros and go: its digits alone.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<std::int64_t>(value)).ptr;
        return std::string(digits, end);
    }
    // Six decimals, as printf's "%.6f" gives them, cut to 31 characters.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::fixed, 6).ptr;
    std::string text(buffer, std::min<std::size_t>(static_cast<std::size_t>(end - buffer), 31));
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

std::string NumberText(double value)
{
    std::string text = numToStr(value);
    if (text.size() > 15)
        text = text::Format("%.9g", value);
    if (text.size() > 15)
        text.resize(15);
    if (!text.empty() && !(text.back() >= '0' && text.back() <= '9'))
        text.pop_back();
    return text;
}

double roundTo(double value, double step)
{
    if (std::fabs(step) < 1e-10)
        return value;
    const double c = step / 2 + 5e-8;
    value = value > 0 ? value + c : value - c;
    return value - std::fmod(value, step);
}

double truncTo(double value, double step)
{
    if (std::fabs(step) < 1e-10)
        return value;
    value = value > 0 ? value + 5e-8 : value - 5e-8;
    return value - std::fmod(value, step);
}

std::string xput(Z2VM& machine, std::size_t size, const std::string& format,
                 const std::vector<ZCell>& args)
{
    std::string out;
    if (size == 0 || args.empty())
        return out;
    const std::size_t limit = size - 1;
    std::size_t next = 1;
    auto append = [&](const std::string& piece) {
        if (out.size() < limit)
            out.append(piece, 0, std::min(piece.size(), limit - out.size()));
    };
    std::size_t i = 0;
    while (i < format.size() && out.size() < limit) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (next >= args.size()) {
            machine.environment().Information(
                false, 0,
                text::Format("Количество аргументов в функции xput(%s) меньше кол-ва форматов",
                             format.c_str()));
            return out;
        }
        ++i;
        char flag = 0;
        if (i < format.size() && (format[i] == '+' || format[i] == '-'))
            flag = format[i++];
        bool zeroFill = false;
        std::string widthDigits;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            if (widthDigits.empty() && format[i] == '0')
                zeroFill = true;
            widthDigits += format[i++];
        }
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                precision = std::min(precision * 10 + (format[i++] - '0'), 30);
        }
        const std::size_t width
            = widthDigits.empty()
                  ? 0
                  : static_cast<std::size_t>(std::min(std::atoi(widthDigits.c_str()), 8000));
        const char letter = i < format.size() ? format[i++] : 0;
        if (letter == 's') {
            const ZCell cell = args[next];
            std::string textValue;
            if (!IsStringReference(machine, cell)) {
                machine.zRuntimeErrorF("xput(...%%s ...) %d-й аргумент должен быть строкой",
                                       static_cast<int>(next + 1));
                textValue = ">:<";
            } else {
                textValue = TextOfCell(machine, cell);
                ++next;
            }
            const std::size_t w = widthDigits.empty() ? textValue.size() : width;
            const std::string shown = textValue.substr(0, std::min(w, textValue.size()));
            const std::string pad(w - shown.size(), ' ');
            append(flag == '+' ? pad + shown : shown + pad);
        } else if (letter == 'd' || letter == 'g') {
            double value = args[next++].number;
            std::string number;
            if (letter == 'g' && std::fabs(value) < 1e-14) {
                number = " ";
            } else {
                if (precision >= 0) {
                    if (value > 1e24)
                        value = 1e24;
                    number = text::Format("%-*.*f", 24, precision, value);
                    if (number.size() > 31)
                        number.resize(31);
                    while (!number.empty() && number.back() == ' ')
                        number.pop_back();
                    if (number.size() > 1 && number[0] == '-'
                        && number.find_first_not_of("0.", 1) == std::string::npos)
                        number.erase(0, 1);
                } else {
                    number = numToStr(value);
                }
                if (!number.empty() && !(number.back() >= '0' && number.back() <= '9'))
                    number.pop_back();
                if (zeroFill && number.size() < width) {
                    // The zeros go after a minus sign.
                    const std::size_t sign = !number.empty() && number[0] == '-' ? 1 : 0;
                    number.insert(sign, width - number.size(), '0');
                }
            }
            const std::size_t w = widthDigits.empty() ? number.size() : width;
            const std::string pad(w > number.size() ? w - number.size() : 0, ' ');
            append(flag == '-' ? number + pad : pad + number);
        } else if (letter != 0) {
            append(widthDigits);
            append(std::string(1, letter));
        }
    }
    if (next < args.size())
        machine.environment().Information(
            false, 0,
            text::Format("Количество аргументов в функции xput(%s) превышает кол-во форматов",
                         format.c_str()));
    return out;
}

double NotBuilt(Z2VM& machine)
{
    const ZBuiltinRow* rows = machine.builtinTable() == 1 ? Table1() : Table2();
    const ZBuiltinRow& row = rows[machine.builtinRow()];
    DropArguments(machine, row);
    machine.zRuntimeErrorF("Встроенная функция %s недоступна в этой сборке библиотеки", row.name);
    return 0;
}

}

int exchGetHostVariable(const char*, char*, int)
{
    return -1;
}

int exchSetHostVariable(const char*, const char*)
{
    return -1;
}

namespace {

std::string Flatten(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}

BuiltinCallCopy CopyBuiltinArguments(const Z2VM& machine, const ZBuiltinRow& row)
{
    BuiltinCallCopy copy;
    std::int32_t top = machine.stackTop();
    int count = 0;
    if (row.Kind() >= zbuiltin::Values && row.Kind() <= zbuiltin::TextReferences) {
        const ZCell* cell = machine.cellAt(top);
        count = cell != nullptr ? Z2VM::ToInt(cell->number) : 0;
        --top;
    } else {
        count = row.Kind() == zbuiltin::LastOptional ? row.Count() - 1 : row.Count();
    }
    count = std::clamp(count, 0, 50);
    copy.count = count;
    copy.position = top - count + 1;
    for (int i = 0; i < count; ++i) {
        const ZCell* cell = machine.cellAt(top - count + 1 + i);
        if (cell != nullptr)
            copy.cells[i] = *cell;
    }
    return copy;
}

void TraceBuiltinCall(Z2VM& machine, const ZBuiltinRow& row, const BuiltinCallCopy& copy,
                      double result, std::int32_t address)
{
    std::string call = text::Format("%s(", row.name);
    auto pairText = [&](ZCell cell, std::string& out) {
        if (cell.pair[1] > 0 && cell.pair[0] >= 0
            && cell.pair[0] < copy.position
            && zbuiltin::IsStringReference(machine, cell)) {
            out = text::Format("\"%-.50s\"", Flatten(zbuiltin::TextOfCell(machine, cell)).c_str());
            return true;
        }
        return false;
    };
    auto addressed = [&](ZCell cell) {
        const std::int32_t at = cell.number >= 0 && cell.number < 2147483647.0
                                    ? static_cast<std::int32_t>(cell.number) : -1;
        const ZCell* target = machine.cellAt(at);
        return target != nullptr ? target->number : 0.0;
    };
    for (int i = 0; i < copy.count; ++i) {
        call += i == 0 ? "\n     " : "\n    ,";
        const ZCell cell = copy.cells[i];
        std::string piece;
        if (row.Kind() == zbuiltin::References || row.Kind() == zbuiltin::TextReferences) {
            if (!pairText(cell, piece))
                piece = text::Format("%.13g", addressed(cell));
        } else if (row.Kind() == zbuiltin::Values) {
            if (!pairText(cell, piece))
                piece = text::Format("%.13g", cell.number);
        } else {
            switch (row.ArgumentType(i)) {
            case zbuiltin::Number:
                piece = text::Format("%.13g", cell.number);
                break;
            case zbuiltin::NumberReference:
                piece = text::Format("%.13g", addressed(cell));
                break;
            case zbuiltin::NumberArray: {
                piece = "[";
                const std::int32_t cells = cell.pair[1];
                for (std::int32_t k = 0; k < cells && k < 30; ++k) {
                    if (piece.size() > 578) {
                        piece += ",...";
                        break;
                    }
                    if (k > 0)
                        piece += ", ";
                    if (k == 10 || k == 20)
                        piece += "  ";
                    const ZCell* element = machine.cellAt(cell.pair[0] + k);
                    piece += text::Format("%.13g", element != nullptr ? element->number : 0.0);
                }
                piece += " ]";
                break;
            }
            default:
                piece = text::Format("\"%-.50s\"",
                                     Flatten(zbuiltin::TextOfCell(machine, cell)).c_str());
                break;
            }
        }
        if (call.size() + piece.size() > 2469) {
            call += "\n    ,...";
            break;
        }
        call += piece;
    }
    machine.environment().DebugWrite(
        false, text::Format("%s:%5d: %.13g = %s)", machine.moduleName(-1).c_str(), address,
                            result, call.c_str()));
}
