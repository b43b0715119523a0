// The engine of the unit edit: a mask kind (plain, number, text, date, time), static masks
// of the masked edit, and the dynamic number mode, whose shown mask grows and shrinks with
// the number typed, with digit groups, a decimal separator and a minus sign. The standard
// masks come from the user's number and date formats, once per process.
#pragma once
#include "controls/CqrnMaskModel.h"

#include <cstdint>
#include <string>
#include <string_view>

class COleDateTime;
class sOleDateTime;

namespace controls {

class CqrnUnitModel : public CqrnMaskModel
{
public:
    // Mask kinds; the field holds bits.
    enum Kind : std::uint32_t {
        KindPlain = 0x1,
        KindInteger = 0x2,
        KindDecimal = 0x4,
        KindText = 0x8,
        KindDate = 0x10,
        KindTime = 0x20,
        KindDateTime = 0x40,
        // Not a kind: the window was read-only when the last key came.
        KindReadOnlyKey = 0x80,
        KindTimeShort = 0x100,
        KindDateTimeShort = 0x200,
    };
    static constexpr std::uint32_t DateOrTimeKinds = 0x370;
    static constexpr std::uint32_t KindsWithDate = 0x250;
    static constexpr std::uint32_t TimeOnlyKinds = 0x120;

    // `unit`: a unit edit, which uses the dynamic mode only once it is switched on; else
    // a dynamic edit, always in the dynamic mode.
    explicit CqrnUnitModel(bool unit);
    ~CqrnUnitModel() override;

    // The standard masks of the user's formats (sString's separators and grouping, the
    // short date's order). Built at the first construction; again when called.
    static void BuildStandardMasks();
    static std::string s_mask_integer;
    static std::string s_mask_decimal;
    static std::string s_mask_string;
    static std::string s_mask_date;
    static std::string s_mask_time;
    static std::string s_mask_time_short;
    static char s_decimal_sep;
    static int s_num_digits;
    // Dates are read and written day before month (cleared for a month-first format).
    static bool s_day_first;

    int SetMask(std::string_view mask) override;
    int SetMaskedText(std::string_view text, int start, bool insert, bool strict,
                      bool notify) override;
    void GetMaskedText(std::string& text, bool trim) const override;
    using CqrnMaskModel::GetMaskedText;
    KeyResult OnKeyDown(MaskKey key, bool shift, bool control) override;
    void OnChar(char character) override;
    int Cut() override;
    int Paste() override;
    bool MaskActive() const override;

    // The dynamic edit's own operations.
    void SetRightAligned() { m_rightAligned = true; }
    bool IsRightAligned() const { return m_rightAligned; }
    std::uint32_t GetMaskKind() const { return m_kind; }
    void SetDecimalSep(char separator) { m_decimalSep = separator; }
    void MakeUnsigned();
    bool IsPlain() const { return (m_kind & KindPlain) != 0; }
    bool IsNegative() const { return m_negative; }
    // The read-only marker of the last key.
    void SetReadOnlyKey(bool readOnly);

    // The unit edit's operations.
    void SetDynamicMode();
    bool IsDynamic() const { return m_dynamic; }
    int SetMaskAndType(std::string_view mask, std::uint32_t kind);
    // The standard mask of a single kind (the marker 0x80 ignored); 0 for any other kind.
    int SetMaskByType(std::uint32_t kind, int length);
    void SetNumberMask(std::uint32_t kind, int places, bool sign);
    bool GetDateTime(sOleDateTime& value) const;
    bool SetDateTime(const COleDateTime& value);
    bool SetDouble(double value);
    bool SetInteger(int value);
    bool GetInteger(int& value) const;
    bool GetDouble(double& value) const;

    // Set by the input line when the field's number format allows a sign: SetDouble then
    // keeps trailing fraction zeros.
    bool m_numberFormat = false;
    int m_fractionDigits;

private:
    bool UsesDynamicMode() const { return !m_unit || m_dynamic; }
    int SetDynamicMask(std::string_view mask);
    int SetDynamicText(std::string_view text, int start, bool insert, bool strict, bool notify);
    void NormalizeNumber(std::string& text, CompiledMask& integer);
    // The trimmed value of the mask as it is, without the sign of the number.
    std::string MaskValue() const;
    void InsertTypedChar(char character);
    KeyResult DynamicKeyDown(MaskKey key, bool shift, bool control);
    void DynamicChar(char character);
    void ToggleSign();
    bool IntegerMaskSigned() const;
    // Sets the value again from the start (re-formatting it).
    void SetValue(const std::string& value);

    bool m_unit;
    bool m_dynamic = false;
    bool m_negative = false;
    bool m_rightAligned = false;
    // While a typed character is tried the mask is not widened: typing stops at the mask.
    bool m_typing = false;
    CompiledMask m_integerMask;
    CompiledMask m_fractionMask;
    char m_decimalSep;
    std::uint32_t m_kind = KindPlain;
};

}
