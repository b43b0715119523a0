// The rich-text editor's settings in the application's profile, its unit table and the
// twips fields of its dialogs.
#include "quillset/RtfOptions.h"

#include "QuillsetResources_p.h"

#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <text/CaseRules.h>
#include <text/Hex.h>
#include <ui/CDialog.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Keeps the editor's settings and converts lengths between twips and the units the user sees.
// LoadRtfEditorOptions fills one shared options object from the profile, the accessors read and
// change it, and SaveRtfEditorOptions writes it back. ParseTwips and FormatTwips work from the
// unit table, taking the chosen unit from the same object. ExchangeTwipsField and CheckTwipsRange
// build on them for dialog fields, show a message for bad input and then fail the exchange.
constexpr int UnitCount = 7;
// The first four rows can be chosen as the unit. The other three serve ParseTwips, which accepts
// their abbreviations in typed text.
constexpr int SelectableUnits = 4;

// Twips per unit, small, medium and large division, least move, abbreviation, space.
CUnit UnitTable[UnitCount] = {
    {1440, 180, 720, 1440, 90, 18169, false, {}},
    {568, 142, 284, 568, 142, 18173, true, {}},
    {20, 120, 720, 720, 100, 18174, true, {}},
    {240, 240, 1440, 1440, 120, 18175, true, {}},
    {1440, 180, 720, 1440, 90, 18170, false, {}},
    {1440, 180, 720, 1440, 90, 18171, false, {}},
    {1440, 180, 720, 1440, 90, 18172, false, {}},
};

// The abbreviations are resource strings and are loaded on first use, once for the run. Code that
// reads m_strAbbrev has to call this first.
void LoadAbbreviations()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    CSetResourceHandle resources(&quillset::Resources());
    for (CUnit& unit : UnitTable)
        unit.m_strAbbrev = ui::LoadString(unit.m_nAbbrevID);
}

// A value of bytes as the profile stores structs: two hex digits a byte and a checksum,
// read back only when the digits and the checksum agree.
std::optional<QByteArray> ReadBytes(const char* section, const char* key)
{
    std::string stored;
    // A stored value needs whole digit pairs and at least the checksum pair.
    if (!profile::Lookup(section, key, stored, profile::ApplicationProfileName())
        || stored.size() < 2 || stored.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
        const int high = text::HexDigitValue(stored[i]);
        const int low = text::HexDigitValue(stored[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The last pair is the checksum, the low eight bits of the sum of the bytes before it.
        // "01FF00" holds the bytes 1 and 255, whose sum 256 leaves 0, so it is accepted.
        if (i + 2 == stored.size()) {
            if (static_cast<unsigned>(high * 16 + low) != (sum & 0xFF))
                return std::nullopt;
            return bytes;
        }
        bytes.append(static_cast<char>(high * 16 + low));
        sum += static_cast<unsigned>(high * 16 + low);
    }
    return std::nullopt;
}

void WriteBytes(const char* section, const char* key, const QByteArray& bytes)
{
    // An empty value is not written, so a layout stored earlier stays in the profile.
    if (bytes.isEmpty())
        return;
    profile::WriteStruct(section, key, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                         profile::ApplicationProfileName());
}

struct StoredRect
{
    std::int32_t left, top, right, bottom;
};
// The struct is stored as raw memory, so its size must not change or rectangles already in the
// profile would no longer be read.
static_assert(sizeof(StoredRect) == 16);

// A rectangle is taken only when it is exactly the 16 bytes it was written as.
std::optional<StoredRect> ReadRect(const char* key)
{
    StoredRect rect{};
    if (!profile::GetStruct("Options", key, &rect, sizeof rect, profile::ApplicationProfileName()))
        return std::nullopt;
    return rect;
}

void WriteRect(const char* key, const StoredRect& rect)
{
    profile::WriteStruct("Options", key, &rect, sizeof rect, profile::ApplicationProfileName());
}

bool MeasuresInInches()
{
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem;
}

// "%1" and "%2" of a message, as the framework's message formatting fills them.
std::string FillMessage(std::string message, const std::string& first, const std::string& second)
{
    // The marks are filled in turn, the first occurrence of each; a mark the message lacks is
    // skipped.
    for (const auto& [mark, value] : {std::pair{"%1", &first}, std::pair{"%2", &second}}) {
        const std::size_t at = message.find(mark);
        if (at != std::string::npos)
            message.replace(at, 2, *value);
    }
    return message;
}

}

void CDocOptions::LoadOptions(const char* section)
{
    // A missing or damaged layout leaves the member as it was.
    if (auto layout = ReadBytes(section, "Layout2"))
        m_ds1 = *layout;
    if (auto layout = ReadBytes(section, "LayoutAux2"))
        m_ds2 = *layout;
    m_nWordWrap = static_cast<int>(profile::GetProfileInt(section, "Wrap", m_nDefWrap));
    // Just 0, 1 and 2 are valid wrap modes; whatever else the profile holds falls back to the
    // default.
    if (m_nWordWrap < 0 || m_nWordWrap > 2)
        m_nWordWrap = m_nDefWrap;
}

void CDocOptions::SaveOptions(const char* section) const
{
    WriteBytes(section, "Layout2", m_ds1);
    WriteBytes(section, "LayoutAux2", m_ds2);
    profile::WriteProfileInt(section, "Wrap", m_nWordWrap);
}

namespace quillset {

RtfEditorOptions& RtfOptions()
{
    static RtfEditorOptions options;
    return options;
}

RtfPrinterNotifier& RtfPrinters()
{
    static RtfPrinterNotifier notifier;
    return notifier;
}

void LoadRtfEditorOptions()
{
    LoadAbbreviations();
    RtfEditorOptions& o = RtfOptions();
    // Resets everything first, so that a setting missing from the profile returns to its default
    // instead of keeping the value of an earlier load.
    o = RtfEditorOptions();
    o.wordSel = profile::GetProfileInt("Options", "WordSel", 1) != 0;
    o.units = static_cast<int>(profile::GetProfileInt("Options", "Units", MeasuresInInches() ? 0 : 1));
    // The unit indexes UnitTable, so a number outside the selectable rows is replaced: row 0, the
    // inch of 1440 twips, for US measurement and row 1 otherwise.
    if (o.units < 0 || o.units >= SelectableUnits)
        o.units = MeasuresInInches() ? 0 : 1;
    o.maximized = profile::GetProfileInt("Options", "Maximized", 0) != 0;
    if (const auto rect = ReadRect("FrameRect")) {
        // The stored right and bottom lie one past the frame, while a QRect built from corners
        // includes them. Stored edges 0 and 800 make a frame of width 800 whose right is 799;
        // saving adds the 1 back.
        const QRect frame(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
        QRect screen(0, 0, 0, 0);
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            screen = QRect(QPoint(0, 0), primary->size());
        // At least 10 by 10 pixels have to fall on the primary screen, taken as starting at 0,0.
        // With no screen the overlap is empty and the frame is not restored.
        const QRect visible = frame.intersected(screen);
        // A rectangle remembered on a larger screen that now lies off it is forgotten.
        if (visible.width() >= 10 && visible.height() >= 10)
            o.frameRect = frame;
    }
    if (const auto rect = ReadRect("PageMargin"))
        o.pageMargins = {rect->left, rect->top, rect->right, rect->bottom};
    o.text.LoadOptions("Text");
    o.richText.LoadOptions("RTF");
    o.write.LoadOptions("Write");
    o.inPlace.LoadOptions("IP");
}

void SaveRtfEditorOptions()
{
    const RtfEditorOptions& o = RtfOptions();
    profile::WriteProfileInt("Options", "WordSel", o.wordSel ? 1 : 0);
    profile::WriteProfileInt("Options", "Units", o.units);
    profile::WriteProfileInt("Options", "Maximized", o.maximized ? 1 : 0);
    // An empty frame is not written, so the rectangle stored before remains.
    if (!o.frameRect.isEmpty())
        WriteRect("FrameRect", {o.frameRect.left(), o.frameRect.top(), o.frameRect.right() + 1,
                                o.frameRect.bottom() + 1});
    WriteRect("PageMargin", {o.pageMargins.left, o.pageMargins.top, o.pageMargins.right,
                             o.pageMargins.bottom});
    o.text.SaveOptions("Text");
    o.richText.SaveOptions("RTF");
    o.write.SaveOptions("Write");
    o.inPlace.SaveOptions("IP");
}

}

// Returns a reference into the shared options, so changes through it reach the next save. Types 2
// and 3 share one set. Unknown types share the fallback, which is neither loaded nor saved.
CDocOptions& OptionsForDocType(int type)
{
    quillset::RtfEditorOptions& o = quillset::RtfOptions();
    switch (type) {
    case 2: case 3: return o.text;
    case 1: return o.richText;
    case 0: return o.write;
    case 6: return o.inPlace;
    default: return o.fallback;
    }
}

QByteArray& DockStateForDocType(int type, bool primary)
{
    return OptionsForDocType(type).GetDockState(primary);
}

bool IsTextDocType(int type)
{
    return type == 2 || type == 3;
}

int GetUnits()
{
    return quillset::RtfOptions().units;
}

void SetUnits(int unit)
{
    // A number out of range is ignored and the current unit stays, which keeps the index used by
    // GetUnit inside the table.
    if (unit >= 0 && unit < SelectableUnits)
        quillset::RtfOptions().units = unit;
}

const CUnit& GetUnit()
{
    LoadAbbreviations();
    return UnitTable[GetUnits()];
}

int GetTPU()
{
    return GetUnit().m_nTPU;
}

const std::string& GetAbbrev()
{
    return GetUnit().m_strAbbrev;
}

// The index is not checked: it has to be within the table, 0 to 6.
int GetTPU(int unit)
{
    return UnitTable[unit].m_nTPU;
}

const std::string& GetAbbrev(int unit)
{
    LoadAbbreviations();
    return UnitTable[unit].m_strAbbrev;
}

// Reads a number with an optional unit after it. On failure twips is left untouched.
bool ParseTwips(const std::string& text, int& twips)
{
    if (text.empty())
        return false;
    LoadAbbreviations();
    const char* start = text.c_str();
    char* end = nullptr;
    const float number = std::strtof(start, &end);
    while (*end == ' ' || *end == '\t')
        ++end;
    // A bare number is in the chosen unit; an abbreviation after it overrides that.
    int tpu = GetTPU();
    if (*end != 0) {
        int found = -1;
        // All seven rows are tried, not just the selectable ones. The whole rest of the text has
        // to match, ignoring case, and the first matching row wins.
        for (int unit = 0; unit < UnitCount && found < 0; ++unit)
            if (text::EqualNoCase(end, UnitTable[unit].m_strAbbrev))
                found = unit;
        if (found < 0)
            return false;
        tpu = UnitTable[found].m_nTPU;
    }
    const float value = static_cast<float>(tpu) * number;
    // The cast cuts toward zero, so half is added away from zero first: 0.18 of a 568-twip unit is
    // 102.24 and gives 102, and -0.18 gives -102.
    twips = static_cast<int>(value >= 0 ? value + 0.5f : value - 0.5f);
    return true;
}

void FormatTwips(std::string& text, int twips, int decimals)
{
    const CUnit& unit = GetUnit();
    const int tpu = unit.m_nTPU;
    // Widened before taking the absolute value, because the smallest int has no positive
    // counterpart.
    const long long x = std::llabs(static_cast<long long>(twips));
    // The digit array has ten places: the whole part and at most nine decimals.
    decimals = std::clamp(decimals, 0, 9);
    int digits[10] = {};
    digits[0] = static_cast<int>(x / tpu);
    long long remainder = x % tpu;
    for (int i = 1; i <= decimals; ++i) {
        digits[i] = static_cast<int>(remainder * 10 / tpu);
        remainder = remainder * 10 % tpu;
    }
    if (decimals > 0 && remainder * 10 >= tpu / 2) {
        for (int i = decimals; i >= 1; --i) {
            if (++digits[i] < 10)
                break;
            digits[i] = 0;
            if (i == 1)
                ++digits[0];
        }
    }
    // The digits serve just to count the decimals worth showing; the number printed, sign
    // included, comes from twips itself. 720 twips at 1440 to the unit give the digits 0, 5, 0, so
    // one decimal is kept and the text is 0.5.
    int shown = decimals;
    while (shown > 0 && digits[shown] == 0)
        --shown;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", shown,
                  static_cast<double>(static_cast<float>(twips) / static_cast<float>(tpu)));
    text = buffer;
    if (unit.m_bSpaceAbbrev)
        text += ' ';
    text += unit.m_strAbbrev;
}

namespace {

QLineEdit* FieldEdit(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    // A combo box that is not editable has no line edit and gives null, which the exchange treats
    // as no field.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

}

void ExchangeTwipsField(CDataExchange* pDX, int id, int& twips)
{
    QLineEdit* edit = FieldEdit(pDX->PrepareEditCtrl(id));
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate) {
        const std::string text = ui::FromQString(edit->text().left(64));
        // An empty field is no error here: it becomes TwipsNoValue, and the caller decides whether
        // that is allowed.
        if (text.empty()) {
            twips = TwipsNoValue;
            return;
        }
        int value = 0;
        if (!ParseTwips(text, value)) {
            CSetResourceHandle resources(&quillset::Resources());
            ui::AppMessageBox(ui::LoadString(18103), MB_ICONINFORMATION);
            // Fail has to leave by an exception, which TypedPosition catches as CUserException. If
            // it returned, the 0 in value would be stored below.
            pDX->Fail();
        }
        // What is stored is the value of the text shown.
        std::string shown;
        // At 568 twips to the unit, a typed 0.176 is 100 twips, shows as 0.18 and is stored as
        // 102, which shows as 0.18 again the next time.
        FormatTwips(shown, value, 2);
        ParseTwips(shown, twips);
    } else if (twips != TwipsNoValue) {
        std::string shown;
        FormatTwips(shown, twips, 2);
        edit->setText(ui::ToQString(shown));
    }
}

void CheckTwipsRange(CDataExchange* pDX, int twips, int minimum, int maximum)
{
    // Both limits are allowed values, and nothing is checked while loading.
    if (!pDX->m_bSaveAndValidate || (minimum <= twips && twips <= maximum))
        return;
    std::string low, high;
    // The limits are told in the user's unit: 31680 twips read as 22 at 1440 to the unit.
    FormatTwips(low, minimum, 2);
    FormatTwips(high, maximum, 2);
    CSetResourceHandle resources(&quillset::Resources());
    ui::AppMessageBox(FillMessage(ui::LoadString(18119), low, high), MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The argument is not passed on; listeners get 0 whatever the caller gave.
void NotifyPrinterChanged(int)
{
    emit quillset::RtfPrinters().PrinterChanged(0);
}

void ShowRtfEditorHelp(std::uint32_t command, std::uintptr_t data)
{
    (void)command;
    (void)data;
    // The help file is not part of the system: the call fails as the help system does
    // when the file is missing, and says so in its own box.
    ui::MessageBox(nullptr, "Не удаётся открыть файл справки \"wordpad.chm\".", "Help Error",
                   MB_OK | MB_ICONEXCLAMATION);
}
