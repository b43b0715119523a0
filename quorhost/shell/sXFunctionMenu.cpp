// Menus compiled from text into the object cache, beside the stored ones.
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/ObjectCache.h"
#include "shell/sXFunction.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <stockroom/BRMenuForm.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>

#include <cassert>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr std::int32_t KindMenu = 5;
constexpr std::int32_t SeparatorItem = 8;
constexpr std::int32_t GroupItem = 9;
constexpr std::int32_t DialogItem = 2;
constexpr std::int32_t DialogEditItem = 6;

const char* const CommandKinds[6] = {"CMD", "BROWSER", "DIALOG", "REPORT", "MDI", "EXECUTE"};

const char* const SelectRefused =
    "В данной и последующих версиях,\nзагрузка пользовательских меню производится через "
    "объекты замещения!";

// The next piece of the text up to a comma outside quotes and brackets, trimmed; the text
// goes on after the comma.
std::string CutPiece(char*& text)
{
    char* next = sUtil::NextChr(text, ',', 1);
    std::string piece = sUtil::delBlankEnter(text);
    text = next;
    return piece;
}

bool StartsWithWord(const char* text, const char* word)
{
    return text::StartsWithNoCase(text, word)
           && !std::isalnum(static_cast<unsigned char>(text[std::strlen(word)]));
}

RIMenuItemForm Separator(int level)
{
    RIMenuItemForm item;
    item.m_itemKind = SeparatorItem;
    item.m_level = level;
    return item;
}

}

void sXFunction::ParseMenuItems(std::vector<RIMenuItemForm>& items, int level, char* text)
{
    while (text && *text) {
        while (*text && std::strchr("; \n\t\r'", *text))
            ++text;
        if (!*text)
            return;
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
        sParamStringArray arguments;
        char* rest = arguments.FillStringArray(text, true);
        const std::string caption = arguments.GetAtString(1);
        if (caption.empty() || (kind != 'I' && kind != 'S')) {
            items.push_back(Separator(level));
            text = rest;
            continue;
        }
        RIMenuItemForm item;
        item.m_level = level;
        item.m_caption = caption;
        if (kind == 'S') {
            item.m_itemKind = GroupItem;
            item.m_objectName = arguments.GetAtString(2);
            items.push_back(std::move(item));
            ParseMenuItems(items, level + 1, rest);
            return;
        }
        const std::string command = arguments.GetAtString(2);
        int index = 0;
        std::string object = GetFunctionIndex(command.c_str(), CommandKinds, 6, index);
        item.m_itemKind = index;
        if (index == DialogItem) {
            const std::size_t blank = object.find(' ');
            if (blank != std::string::npos) {
                const std::string after = sUtil::delBlankEnter(object.data() + blank);
                object.resize(blank);
                if (StartsWithWord(after.c_str(), "EDIT"))
                    item.m_itemKind = DialogEditItem;
            }
        }
        item.m_objectName = object;
        item.m_identifier = arguments.GetAtString(5);
        item.m_icon = arguments.GetAtString(6);
        item.m_hint = arguments.GetAtString(7);
        item.m_commandId = 0;
        items.push_back(std::move(item));
        text = rest;
    }
}

std::int32_t sXFunction::CompileMenu(sSqlManager* connection, const char* text)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app || !text)
        return 0;
    assert(app->IsInterfaceThread());
    std::string call = text;
    char* at = call.data();
    const std::string mode = CutPiece(at);
    const std::string name = at ? CutPiece(at) : std::string();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(mode.empty() ? 0 : mode[0])));
    shell::ObjectCache& cache = app->Cache();
    std::unique_lock lock(CLaunchpadApp::SharedState());
    auto* menu = dynamic_cast<CBRMenu*>(cache.FindByName(KindMenu, name));
    switch (letter) {
    case 'S':
        return menu ? 0 : -109;
    case 'D':
        if (!menu)
            return -109;
        lock.unlock();
        app->DropResourceItem(KindMenu, name);
        return 0;
    case 'C':
        if (menu)
            return -201;
        break;
    default:
        break;
    }
    if (!menu) {
        auto created = std::make_unique<CBRMenu>();
        created->m_strName = name;
        created->m_strCaption = name;
        created->m_builtAtRunTime = true;
        menu = static_cast<CBRMenu*>(cache.Add(std::move(created)));
    }
    lock.unlock();

    std::string body = GetVarText(at ? sUtil::delBlankEnter(at) : "");
    std::size_t first = body.find_first_not_of(" \t\r\n");
    std::size_t last = body.find_last_not_of(" \t\r\n");
    body = first == std::string::npos ? std::string() : body.substr(first, last - first + 1);
    if (body.size() >= 2 && body.front() == '{' && body.back() == '}')
        body = body.substr(1, body.size() - 2);
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return 0;
    char* menuText = body.data();
    while (*menuText && std::strchr(" \t\r\n", *menuText))
        ++menuText;
    if (StartsWithWord(menuText, "SELECT")) {
        ui::AppMessageBox(SelectRefused, MB_ICONERROR | MB_OK);
        return 8009;
    }
    if (std::toupper(static_cast<unsigned char>(*menuText)) == 'M') {
        sParamStringArray header;
        menuText = header.FillStringArray(menuText, true);
        menu->m_strCaption = header.GetAtString(1);
        menu->m_headerObjectId = GetResIdObject(connection, header.GetAtString(2).c_str(), KindMenu);
        menu->m_strHeaderText = header.GetAtString(3);
        menu->m_headerValue = header.GetAtInt(4);
    }
    ParseMenuItems(menu->m_items, 0, menuText);
    return -221;
}
