// The message box front end of the system's programs and the expansion of escapes.
#include "quorkit/RookMessageBox.h"

#include "quorkit/CMessageDlg.h"

#include "MessageKinds_p.h"

#include <ui/MainWindow.h>
#include <ui/MessageBox.h>

#include <cstring>

namespace quorkit {
namespace {

constexpr std::size_t MaxNumberLength = 31;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}

std::uint32_t ButtonStyle(unsigned short buttons)
{
    switch (buttons & 0xFF) {
    case 6: return MB_YESNO;
    case 9: return MB_OKCANCEL;
    case 14: return MB_YESNOCANCEL;
    case 40: return MB_RETRYCANCEL;
    case 112: return MB_ABORTRETRYIGNORE;
    default: return MB_OK;
    }
}

std::uint32_t DefaultStyle(unsigned short buttons)
{
    switch (buttons & 0xFF00) {
    case 0x400:
    case 0x2000: return MB_DEFBUTTON2;
    case 0x800: return (buttons & 0xFF) == 14 ? MB_DEFBUTTON3 : MB_DEFBUTTON2;
    case 0x4000: return MB_DEFBUTTON3;
    default: return MB_DEFBUTTON1;
    }
}

std::uint32_t IconStyleOfKind(unsigned char kind)
{
    switch (kind) {
    case 1: return MB_ICONSTOP;
    case 2: return MB_ICONQUESTION;
    case 3: return MB_ICONEXCLAMATION;
    case 4: return MB_ICONINFORMATION;
    case 5: return MB_USERICON;
    default: return 0;
    }
}

const char* CaptionOfKind(unsigned char kind)
{
    switch (kind) {
    case 0:
    case 1: return "Ошибка";
    case 2: return "Подтвердить";
    case 3: return "Предупреждение";
    case 4: return "Информация";
    default: return " ";
    }
}

std::string ExpandEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out.push_back(c);
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case '"':
        case '\'':
        case '\\': out.push_back(next); ++i; continue;
        case 'n':
        case 'r': out += "\r\n"; ++i; continue;
        case 't': out.push_back('\t'); ++i; continue;
        default: break;
        }
        if (!(next >= '0' && next <= '9') && next != 'x' && next != 'X') {
            out.push_back(c);   // an unknown escape keeps both characters
            continue;
        }
        std::size_t j = i + 1;
        bool hexadecimal = false;
        if (j < text.size() && text[j] == '0')
            ++j;
        if (j < text.size() && (text[j] == 'x' || text[j] == 'X')) {
            hexadecimal = true;
            ++j;
        }
        const std::size_t start = j;
        while (j < text.size() && j - start < MaxNumberLength && IsHexDigit(text[j])) {
            if (text[j] > '9')
                hexadecimal = true;
            ++j;
        }
        unsigned value = 0;
        bool tooLarge = false;
        for (std::size_t k = start; k < j && !tooLarge; ++k) {
            const char d = text[k];
            const unsigned digit = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
            value = value * (hexadecimal ? 16 : 10) + digit;
            tooLarge = value > 255;
        }
        i = j - 1;
        if (tooLarge)
            continue;
        switch (value) {
        case 0: return out;
        case 1:
        case 2:
        case 3:
        case 7: break;
        case 9: out.push_back('\t'); break;
        case 10:
        case 13: out += "\r\n"; break;
        default: out.push_back(static_cast<char>(value)); break;
        }
    }
    return out;
}

}

int RookMessageBox(const char* text, unsigned char kind, unsigned short buttons,
                   const char* caption, QWidget* parent, const char* help,
                   bool expandEscapes)
{
    if (!parent)
        parent = ui::MainWindow();
    const std::string_view original = text ? text : "";
    if (original.size() > quorkit::LongMessageLength) {
        CMessageDlg dialog(text, kind, buttons, caption, parent, help, expandEscapes);
        return dialog.DoModal();
    }
    const std::uint32_t style = quorkit::ButtonStyle(buttons) | quorkit::DefaultStyle(buttons)
                                | quorkit::IconStyleOfKind(kind);
    const char* shownCaption = caption ? caption : quorkit::CaptionOfKind(kind);
    const std::string shown =
        expandEscapes ? quorkit::ExpandEscapes(original) : std::string(original);
    return ui::MessageBox(parent, shown, shownCaption, style);
}
