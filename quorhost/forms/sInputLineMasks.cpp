// The input line's number masks: the field's display mask turned into the unit edit's
// mask of digit places, and a masked number read back as the value the server reads.
#include "forms/sInputLine.h"

#include <controls/CqrnMaskModel.h>
#include <controls/CqrnUnitModel.h>
#include <interpreter/sField.h>
#include <interpreter/sString.h>

#include <cstdlib>
#include <cstring>

namespace {

using controls::CqrnUnitModel;

// A separator that is itself a mask character stands in the mask as a literal.
std::string Literal(char character)
{
    if (!character)
        return {};
    if (controls::CqrnMaskModel::IsMaskChar(character) || character == '\\')
        return std::string("\\") + character;
    return std::string(1, character);
}

// The count of digits after the point of a value in the server's form.
int PlacesOf(const std::string& value)
{
    const std::size_t point = value.find('.');
    if (point == std::string::npos)
        return 0;
    int places = 0;
    for (std::size_t i = point + 1; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        ++places;
    return places;
}

}

std::string sInputLine::PercentMask(int width, int decimals, bool sign)
{
    std::string mask = sign ? "-" : "";
    const int places = std::abs(width);
    const unsigned grouping = sString::Grouping;
    if (grouping == 0) {
        mask.append(static_cast<std::size_t>(places), '#');
    } else {
        const int group = static_cast<int>(grouping);
        int written = places % group;
        mask.append(static_cast<std::size_t>(written), '#');
        while (written < places && written < 50) {
            if (written > 0)
                mask += Literal(sString::ThousandSep);
            mask.append(static_cast<std::size_t>(group), '#');
            written += group;
        }
    }
    if (decimals > 0) {
        mask += Literal(CqrnUnitModel::s_decimal_sep);
        mask.append(static_cast<std::size_t>(decimals), '#');
    }
    return mask;
}

int sInputLine::ShowNumberByMask(const std::string& value, const std::string& mask)
{
    m_numberMasked = false;
    if (mask.empty() || mask.front() == 'x')
        return 0;
    const bool integer = (m_state & StateInteger) != 0;
    CqrnUnitModel& unit = Unit();
    if (!integer) {
        const double number = std::atof(value.c_str());
        const int valuePlaces = PlacesOf(value);
        int places = -1;
        if (mask.find('#') != std::string::npos) {
            // A mask of its own; a value with more decimals than it has is shown whole.
            const std::size_t point = mask.find_first_of(".,");
            const int maskPlaces = point == std::string::npos
                                       ? 0
                                       : static_cast<int>(mask.size() - point - 1);
            if (valuePlaces > maskPlaces)
                return 0;
            // The unit edit's number entry keeps the places of the mask.
            SetDynamicMode();
            unit.m_fractionDigits = maskPlaces;
            unit.m_numberFormat = true;
            if (!SetMaskAndType(mask, CqrnUnitModel::KindDecimal) || !SetDouble(number))
                return 0;
            m_numberMasked = true;
            return GetDataShown;
        }
        if (mask.front() == '%') {
            char* end = nullptr;
            const long width = std::strtol(mask.c_str() + 1, &end, 10);
            int decimals = static_cast<int>(sString::NumDigits);
            if (end && *end == '.')
                decimals = static_cast<int>(std::strtol(end + 1, nullptr, 10));
            unit.m_numberFormat = width < 0 || !(m_state & StateNoSignPercent);
            places = std::max(decimals, valuePlaces);
            unit.m_fractionDigits = places;
            if (width != 0) {
                SetDynamicMode();
                SetMaskAndType(PercentMask(static_cast<int>(width), places, unit.m_numberFormat),
                               CqrnUnitModel::KindDecimal);
                SetDouble(number);
                SetDynamicMode();
                m_numberMasked = true;
                return GetDataShown;
            }
        } else if (const std::size_t z = mask.find('Z'); z != std::string::npos) {
            const std::size_t point = mask.find('.', z);
            if (point != std::string::npos) {
                places = std::max(static_cast<int>(mask.size() - point - 1), valuePlaces);
                unit.m_fractionDigits = places;
                if (point + 1 < mask.size() && mask[point + 1] == '9')
                    unit.m_numberFormat = true;
            }
        }
        SetDynamicMode();
        SetMaskByType(CqrnUnitModel::KindDecimal, places);
        SetDouble(number);
        SetDynamicMode();
        m_numberMasked = true;
        return GetDataShown;
    }
    int width = 16;
    const std::uint32_t kind = CqrnUnitModel::KindInteger;
    SetDynamicMode();
    const std::size_t percent = mask.find('%');
    if (percent != std::string::npos && (percent + 1 >= mask.size() || mask[percent + 1] != 'x')) {
        width = std::abs(std::atoi(mask.c_str() + percent + 1));
        if (width == 0)
            width = 16;
    } else if (mask.find('#') != std::string::npos) {
        const std::string rest = mask.substr(1);
        std::size_t others = 0;
        for (char c : rest)
            others += c != '#';
        const bool grouped = others <= 1;
        if (grouped) {
            SetDynamicMode();
        } else {
            SetPromptChar('_');
        }
        if (!SetMaskAndType(mask, kind)
            || !SetMaskedText(value, 0, false, true, false))
            return 0;
        if (grouped)
            SetDynamicMode();
        m_numberMasked = true;
        return GetDataShown;
    } else if (mask.find('Z') != std::string::npos) {
        width = static_cast<int>(mask.size());
    }
    // A value wider than the places is shown whole.
    width = std::max<int>(width, static_cast<int>(value.size()));
    SetDynamicMode();
    SetNumberMask(kind, width, true);
    if (!SetMaskedText(value, 0, false, true, false))
        return 0;
    SetDynamicMode();
    m_numberMasked = true;
    return GetDataShown;
}

std::string sInputLine::MaskedNumberText() const
{
    std::string raw = GetMaskedText(true);
    std::string number;
    for (char c : raw) {
        if (c == sString::ThousandSep && c != CqrnUnitModel::s_decimal_sep)
            continue;
        if (c == CqrnUnitModel::s_decimal_sep)
            number.push_back('.');
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            number.push_back(c);
    }
    return number;
}
