// The workstation's settings section and the profile colours.
#include "shell/CLaunchpadApp.h"

#include <interpreter/sSqlManager.h>
#include <folders/Folders.h>
#include <profile/Profile.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/Colors.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <QFont>
#include <QFontInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ReadARMSection replaces this default only when IDLE is stored, and then keeps it a multiple of
// 100 and at least 100.
std::uint32_t CLaunchpadApp::m_idle = 3000;
std::string CLaunchpadApp::s_viewver;
std::string CLaunchpadApp::s_strTmpHtmlPath;
std::string CLaunchpadApp::s_FontList;
std::string CLaunchpadApp::s_FontButton;
std::string CLaunchpadApp::s_FontDialog;
std::int32_t CLaunchpadApp::m_eCallDesignerMainFrame = 0;
std::int32_t CLaunchpadApp::m_eCallDesignerChildFrame = 0;
std::uint32_t CLaunchpadApp::s_global_form_options = 0;
std::int32_t CLaunchpadApp::s_use_windows_color = 1;
std::int32_t CLaunchpadApp::s_zoomX = 100;
std::int32_t CLaunchpadApp::s_zoomY = 100;

namespace {

constexpr const char* Section = "ARM";
// This bit lies above the 24 bits of a colour. GetProfileColor sets it on every colour it returns,
// which lets FindProfileColor tell a colour from the plain 255 that means none was stored.
constexpr std::uint32_t ColorBit = 0x8000000;

std::string Read(const char* key)
{
    return GetPrivateProfileStringPP(Section, key, "");
}

// A number in decimal or with "0x" in hexadecimal; what follows it is ignored.
std::uint32_t ReadNumber(const std::string& text)
{
    // Base 0 also takes a leading zero as octal, so "010" gives 8 while "0x10" gives 16. Text
    // without a number gives 0.
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

const char* BuiltInColor(int number)
{
    static const char* const Defaults[] = {
        "255,0,0:Red", "0,255,0:Green", "0,0,255:Blue", "0,0,255:Blue", "64,128,128:SQL",
        "0,0,255:x-language", "128,128,128:HTML", "128,128,128:Z", "128,0,128:Vb",
        "17,111,33:JScript", "128,128,128:", "128,128,128:", "255,255,255:Списки",
        "255,0,0:Отрицательные Числа", "128,255,128:Фон Подсказки",
        "0,0,255:Подсказка - ключевое слово", "255,0,0:Подсказка - обратить внимание",
        "128,128,128:Подсказка - ключевое слово", "128,128,128:", "128,128,128:",
        "218,218,218:Запрет редактирования", "128,255,128:Фон редактирования",
        "0,0,0:Текст редактирования", "255,0,255:Модальность", "255,255,0:Текст в Диалогах",
        "128,128,255:Текст в Ст.Строке", "0,255,0:Текст в Списках", "128,64,0:Текст ?",
        "192,192,192:Текст"};
    // The table starts at number 227: 227 takes entry 0, red, and 255 takes entry 28, the last.
    // Adding or removing an entry means changing these bounds too. Other numbers get an empty
    // text, which GetProfileColor turns into a system colour.
    return number >= 227 && number <= 255 ? Defaults[number - 227] : "";
}

// The password is a secret: it counts only in the user's own copy, and only while nobody
// else may read that file.
std::string ReadPassword()
{
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    std::string value;
    // Only the first path is searched here, unlike Read, which goes through the general settings
    // lookup.
    if (!paths.empty() && profile::Lookup(Section, "PWD", value, paths.front())) {
        struct stat status {};
        const std::string osPath = folders::ToOsPath(paths.front());
        // The file must belong to the current user and its mode must equal 0600 exactly, so even
        // 0400 is refused. A failed stat also refuses the password.
        if (::stat(osPath.c_str(), &status) == 0 && status.st_uid == ::getuid()
            && (status.st_mode & 0777) == 0600)
            return value;
        std::fprintf(stderr, "%s: PWD ignored, the file may be read by others (mode %03o); "
                             "it counts only at mode 0600.\n",
                     osPath.c_str(), static_cast<unsigned>(status.st_mode & 0777));
        return {};
    }
    // Reached when the user's own copy gives no password. One found by the general lookup causes a
    // warning and is still not used.
    if (!Read("PWD").empty())
        std::fputs("PWD ignored: a password counts only in the user's own settings file.\n",
                   stderr);
    return {};
}

}

void CLaunchpadApp::ReadARMSection()
{
    const std::string dataSource = Read("DSN");
    const std::string user = Read("UID");
    std::string password = ReadPassword();
    if (sSqlManager* first = GetFirstConnect())
        first->SetAttributes("@@", dataSource.c_str(), user.c_str(), password.c_str());
    // The local copy is wiped once the connection has been given it, and also when there is no
    // first connection.
    text::Wipe(password);
    m_strUserDatabase = Read("USERDB");
    const std::string module = Read("MODULE");
    // An empty setting keeps the current module code. TIMEOUT, helphtml, IDLE and XY below follow
    // the same rule, whereas SHOW and the two font keys overwrite their fields even when empty.
    if (!module.empty())
        m_moduleCode = module;
    s_viewver = Read("SHOW");
    m_moduleCheck = GetPrivateProfileIntPP(Section, "DEVMODE", 0);
    if (const std::string timeout = Read("TIMEOUT"); !timeout.empty())
        m_timeout = static_cast<std::uint32_t>(std::strtoul(timeout.c_str(), nullptr, 10));
    s_global_form_options = ReadNumber(Read("FormOptions"));
    s_setup = ReadNumber(Read("SETUP"));
    if (const std::string help = Read("helphtml"); !help.empty())
        s_strTmpHtmlPath = folders::FromWindowsSeparators(help);
    if (const std::string idle = Read("IDLE"); !idle.empty()) {
        const long value = std::strtol(idle.c_str(), nullptr, 10);
        // Integer division rounds down to whole hundreds: 3456 becomes 3400. Values up to 100,
        // negative ones and text without a number become 100.
        m_idle = value <= 100 ? 100u : static_cast<std::uint32_t>(value / 100 * 100);
    }
    if (const std::string zoom = Read("XY"); !zoom.empty())
        DefineZoom(zoom.c_str());
    s_FontList = Read("DefListFont");
    s_FontButton = Read("DefButtonFont");
    m_eCallDesignerMainFrame = static_cast<std::int32_t>(
        GetPrivateProfileIntPP(Section, "DesignerMainFrame", 0));
    m_eCallDesignerChildFrame = static_cast<std::int32_t>(
        GetPrivateProfileIntPP(Section, "DesignerChildFrame", 0));
    // The OR sets the lowest bit whatever is stored: 0 gives 1, and 2 gives 3.
    s_use_windows_color = static_cast<std::int32_t>(
        GetPrivateProfileIntPP("COLOR", "USEWINCOLOR", 0) | 1);
    // The results are dropped; the calls are made to fill m_colors and m_colorNames, which
    // WriteARMSection later saves. Numbers already cached are not read again, so a repeated read
    // of the section keeps the colours in memory.
    for (int number = 255; number >= 227; --number)
        GetProfileColor(static_cast<std::uint32_t>(number));
}

void CLaunchpadApp::WriteARMSection()
{
    // With bit 0x2 of the setup flags set, or with no active connection, the stored DSN, UID and
    // MODULE stay as they are. The password is not written in either case.
    if (!(s_setup & 0x2)) {
        if (sSqlManager* active = GetActiveConnect()) {
            WritePrivateProfileStringPP(Section, "DSN", active->GetDictionary().c_str());
            WritePrivateProfileStringPP(Section, "UID", active->GetUser().c_str());
            WritePrivateProfileStringPP(Section, "MODULE", m_moduleCode.c_str());
        }
    }
    // The "0x" prefix is needed for the way back, since ReadNumber picks the base from it.
    WritePrivateProfileStringPP(Section, "FormOptions",
                                text::Format("0x%x", s_global_form_options).c_str());
    WritePrivateProfileIntPP(Section, "IDLE", static_cast<int>(m_idle));
    // The dialog font goes after a second comma, where DefineZoom looks for it, as in
    // "100,100,Arial". Without a font the text ends after the two numbers.
    std::string zoom = text::Format("%d,%d", s_zoomX, s_zoomY);
    if (!s_FontDialog.empty())
        zoom += "," + s_FontDialog;
    WritePrivateProfileStringPP(Section, "XY", zoom.c_str());
    if (!s_FontList.empty())
        WritePrivateProfileStringPP(Section, "DefListFont", s_FontList.c_str());
    if (!s_FontButton.empty())
        WritePrivateProfileStringPP(Section, "DefButtonFont", s_FontButton.c_str());
    WritePrivateProfileIntPP("COLOR", "USEWINCOLOR", s_use_windows_color);
    // Every cached colour is written, including those that came from defaults, for example as
    // "255,0,0:Red". A colour without a name ends in a bare colon, which GetProfileColor reads
    // back as no name.
    for (const auto& [number, color] : m_colors) {
        const auto name = m_colorNames.find(number);
        WritePrivateProfileStringPP(
            "COLOR", std::to_string(number).c_str(),
            text::Format("%d,%d,%d:%s", GetRValue(color), GetGValue(color), GetBValue(color),
                         name != m_colorNames.end() ? name->second.c_str() : "")
                .c_str());
    }
    WritePrivateProfileIntPP(Section, "DesignerMainFrame", m_eCallDesignerMainFrame);
    WritePrivateProfileIntPP(Section, "DesignerChildFrame", m_eCallDesignerChildFrame);
}

std::uint32_t CLaunchpadApp::GetProfileColor(std::uint32_t value, const char* defaultText)
{
    // Values 1 to 255 are numbers in the colour table; 0 and anything larger are treated as
    // colours in themselves further down.
    if (value >= 1 && value <= 255) {
        const int number = static_cast<int>(value);
        // The cache comes before the settings, so a colour set by SetProfileColor holds even if
        // the stored text differs.
        if (const auto cached = m_colors.find(number); cached != m_colors.end())
            return cached->second | ColorBit;
        const std::string key = std::to_string(number);
        std::string text;
        if (defaultText) {
            text = GetPrivateProfileStringPP("COLOR", key.c_str(), defaultText);
            // An empty default asks whether the colour is stored at all. The answer 255 lacks
            // ColorBit and nothing is cached, so a later call with other defaults can still find a
            // colour.
            if (text.empty() && !*defaultText)
                return 255;
        } else {
            text = GetPrivateProfileStringPP("COLOR", key.c_str(), BuiltInColor(number));
        }
        COLORREF color;
        int red = 0, green = 0, blue = 0;
        if (text.empty())
            color = GetSysColor(COLOR_INACTIVECAPTION);
        else {
            // The count of numbers read picks the case: "255,0,0:Red" gives three and is a colour,
            // "5:Name" gives one and is system colour 5, and "1,2" or plain words fall back to the
            // window frame colour. Each part keeps its low 8 bits, so 256 becomes 0.
            const int read = std::sscanf(text.c_str(), "%d,%d,%d", &red, &green, &blue);
            if (read == 3)
                color = RGB(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                            static_cast<std::uint8_t>(blue));
            else if (read == 1)
                color = GetSysColor(red);
            else
                color = GetSysColor(COLOR_WINDOWFRAME);
            const std::size_t colon = text.find(':');
            // An empty name after the colon is skipped, so a name already held for this number
            // stays.
            if (colon != std::string::npos && colon + 1 < text.size())
                m_colorNames[number] = text.substr(colon + 1);
        }
        m_colors[number] = color;
        return color | ColorBit;
    }
    COLORREF color = value;
    // Bit 0x10000000 marks a system colour index: 0x10000005 asks for system colour 5 once both
    // flag bits are removed.
    if (value & 0x10000000)
        color = GetSysColor(static_cast<int>(value & ~0x18000000u));
    color &= 0xFFFFFF;
    // The red and blue bytes change places: 0xFF0000 has 255 in its blue byte and comes back as
    // 0x80000FF, with red in the low byte and ColorBit on top.
    return (GetBValue(color) | (GetGValue(color) << 8) | (GetRValue(color) << 16)) | ColorBit;
}

void CLaunchpadApp::SetProfileColor(int number, std::uint32_t color, const std::string* name)
{
    // The mask strips ColorBit and other high bits, so a value returned by GetProfileColor can be
    // passed straight in. The number is not checked against 1 to 255, and a null name keeps the
    // old one.
    m_colors[number] = color & 0xFFFFFF;
    if (name)
        m_colorNames[number] = *name;
}

bool CLaunchpadApp::FindProfileColor(int number, std::uint32_t& color)
{
    // The cache is asked before the range check, so a number outside 1 to 255 is found too if
    // SetProfileColor stored it.
    if (const auto cached = m_colors.find(number); cached != m_colors.end()) {
        color = cached->second & 0xFFFFFF;
        return true;
    }
    // A number of the settings' range is read from them, without a built-in default.
    if (number < 1 || number > 255)
        return false;
    const std::uint32_t read = GetProfileColor(static_cast<std::uint32_t>(number), "");
    // Without the bit the result is the 255 for a colour that is not stored, and the caller's
    // colour is left unchanged.
    if (!(read & ColorBit))
        return false;
    color = read & 0xFFFFFF;
    return true;
}

std::string CLaunchpadApp::GetProfileColorName(int number) const
{
    // A name is known only after GetProfileColor has read the number or SetProfileColor has named
    // it; this lookup does not read the settings itself.
    const auto found = m_colorNames.find(number);
    return found != m_colorNames.end() ? found->second : std::string();
}

void CLaunchpadApp::DefineZoom(const char* text)
{
    // The two percentages are read and not applied: forms keep their own scale.
    s_zoomX = 100;
    s_zoomY = 100;
    if (!text)
        return;
    // The font starts after the second comma: "100,100, Arial" gives "Arial". With fewer commas,
    // as in "120,80", the dialog font stays as it was.
    const char* first = std::strchr(text, ',');
    const char* second = first ? std::strchr(first + 1, ',') : nullptr;
    if (!second)
        return;
    const char* font = second + 1;
    while (*font == ' ' || *font == '\t')
        ++font;
    // A font part that is empty or only blanks does not erase the current dialog font.
    if (*font)
        s_FontDialog = font;
}

std::string CLaunchpadApp::MatchedFontFamily(const std::string& name)
{
    // An empty name is answered here, because Qt would otherwise resolve it to some default
    // family.
    if (name.empty())
        return {};
    // QFontInfo reports the font actually matched, so the family may differ from the requested
    // name when that font is not installed.
    return ui::FromQString(QFontInfo(QFont(ui::ToQString(name))).family());
}
