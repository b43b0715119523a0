// The dialog form built from a text description: the model read from the text, its fields
// made through the factory.
#include "forms/sDialog.h"

#include "forms/DialogText.h"
#include "forms/sInputLine.h"

#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CLaunchpadDoc.h>

#include <algorithm>

namespace {

QRect RectOf(const forms::RectValues& values)
{
    return QRect(values[0], values[1], values[2], values[3]);
}

// A part of a line without its enclosing brackets.
std::string WithoutBrackets(std::string text)
{
    if (text.size() >= 2 && (text.front() == '(' || text.front() == '[' || text.front() == '{')) {
        const char close = text.front() == '(' ? ')' : text.front() == '[' ? ']' : '}';
        if (text.back() == close)
            text = text.substr(1, text.size() - 2);
    }
    return text;
}

}

std::int16_t sDialog::BuildFromString(const std::string& text, std::uint32_t& id, int& lowest,
                                      int& lastBottom, int& rightmost, std::uint32_t& firstFocus)
{
    const forms::DialogTextModel model = forms::ParseDialogText(text);
    // Each line that could not be read says why; the others are built.
    for (const auto& [code, line] : model.errors) {
        sException error(code, line);
        sUtil::ReportError(error, true, nullptr, false);
    }
    m_formRect = RectOf(model.header);
    m_centre = model.centre;
    if (!model.menu.empty())
        m_strMenuName = model.menu;
    m_options |= static_cast<std::uint16_t>(model.header[4]);
    m_oldFormat = !model.currentFormat;
    for (std::size_t i = 0; i < model.triggers.size(); ++i)
        if (m_triggers[i].empty())
            m_triggers[i] = model.triggers[i];
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    std::int16_t links = 0;
    for (const forms::DialogTextItem& item : model.items) {
        const QRect rect = RectOf(item.rect);
        switch (item.letter) {
        case 'T':
            InsertStaticText(item.text, id, static_cast<std::uint32_t>(item.rect[4]), rect, lowest,
                             lastBottom, rightmost);
            continue;
        case 'X':
            InsertBox(static_cast<std::uint32_t>(item.rect[4]), rect, lowest, lastBottom,
                      rightmost);
            continue;
        case 'E':
            break;
        case 'A':
            // The tab list, its procedure and number; the container in the rectangle.
            if (!m_tabView) {
                const auto part = [&item](std::size_t i) {
                    return i < item.parts.size() ? WithoutBrackets(item.parts[i]) : std::string();
                };
                m_tabList = part(0);
                m_tabProcedure = part(1);
                m_tabOptions = static_cast<std::uint16_t>(item.rect[4]);
                m_tabNumber = static_cast<std::uint16_t>(sUtil::Str2Long(part(2).c_str()));
                m_buildFlags |= BuildTabs;
                CreateMDIView(rect, id, nullptr, true);
            }
            continue;
        case 'S': {
            // The pane texts (the first seven) and the splitter's x, y, width and height.
            m_splitOptions = static_cast<std::uint16_t>(item.rect[4]);
            const std::size_t panes = std::min<std::size_t>(item.parts.size(), 7);
            for (std::size_t i = 0; i < panes; ++i)
                m_splitTexts[i] = item.parts[i];
            m_splitCount = std::max(m_splitCount, static_cast<std::uint16_t>(panes));
            m_splitSizes = {item.rect[0], item.rect[1], item.rect[2], item.rect[3]};
            m_buildFlags |= BuildSplitter;
            continue;
        }
        case 'M':
            links += BuildMemoLine(item, fields, id, firstFocus, links);
            continue;
        default:
            // Tabs, splitters, embedded views, buttons, groups and ActiveX controls are
            // later kinds of this form.
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug(std::string("not created: ") + item.letter + " " + item.text, 0,
                                 0);
            continue;
        }
        if (!fields)
            continue;
        const int fieldNo = fields->GetFieldNo(item.field.c_str());
        sField* field = fieldNo >= 0 ? fields->GetsField(fieldNo) : nullptr;
        if (!field)
            continue;
        std::uint32_t options = static_cast<std::uint16_t>(item.control[4]);
        if (!(options & sInputLine::OptHidden))
            ExtendExtents(RectOf(item.control), lowest, lastBottom, rightmost);
        const std::string caption = ConvertHeading(item.text, field->GetNoPointName());
        QRect control = RectOf(item.control);
        const int kind = (options & sInputLine::OptLookup) ? 2 : 1;
        QWidget* edit = GetDialogEdit(m_client, control, kind, options, field, fields,
                                      static_cast<std::int16_t>(fieldNo), caption, item.extra);
        if (!edit)
            continue;
        std::string hint = item.rest;
        if (kind == 2)
            if (const std::size_t comma = hint.find(','); comma != std::string::npos)
                hint = hint.substr(comma + 1);
        if (!CreateEditLabelAndLink(id, edit, control, caption, rect, firstFocus,
                                    static_cast<std::int16_t>(fieldNo), field, links,
                                    (options & sInputLine::OptHidden) != 0, options, hint,
                                    static_cast<std::uint16_t>(item.rect[4])))
            continue;
    }
    return links;
}

int sDialog::BuildMemoLine(const forms::DialogTextItem& item, sFieldsManager* fields,
                           std::uint32_t& id, std::uint32_t& firstFocus, std::int16_t links)
{
    if (!fields)
        return 0;
    const int fieldNo = fields->GetFieldNo(item.field.c_str());
    sField* field = fieldNo >= 0 ? fields->GetsField(fieldNo) : nullptr;
    if (!field)
        return 0;
    // The control options are the memo's: its kind of editor, file row and frame.
    const auto memoOptions = static_cast<std::uint32_t>(item.control[4]);
    const auto memoSize = static_cast<std::uint32_t>(
        std::max<std::int32_t>(0, sUtil::Str2Long(sUtil::skipBlank(item.rest.c_str()))));
    std::string hint;
    if (const std::size_t comma = item.rest.find(','); comma != std::string::npos)
        hint = sUtil::skipBlank(item.rest.c_str() + comma + 1);
    const int kind = ((sRuntimeHost::s_setup & 0x400) || (memoOptions & 0x90E)) ? 14 : 8;
    const std::string caption = ConvertHeading(item.text, field->GetNoPointName());
    QRect control = RectOf(item.control);
    std::uint32_t options = 0;
    QWidget* edit = GetDialogEdit(m_client, control, kind, options, field, fields,
                                  static_cast<std::int16_t>(fieldNo), caption, item.extra,
                                  memoSize, memoOptions);
    if (!edit)
        return 0;
    std::int16_t made = links;
    CreateEditLabelAndLink(id, edit, control, caption, RectOf(item.rect), firstFocus,
                           static_cast<std::int16_t>(fieldNo), field, made, false, options, hint,
                           static_cast<std::uint16_t>(item.rect[4]));
    return made - links;
}
