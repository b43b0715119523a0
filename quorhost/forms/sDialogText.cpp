// The dialog form built from a text description: the model read from the text, each line
// made by the stored dialog's builders (field items, static texts, boxes, button lines,
// embedded views, tabs, splitters and controls of the class table).
#include "forms/sDialog.h"

#include "forms/DialogText.h"
#include "forms/sInputLine.h"

#include <interpreter/sCharToRect.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sXFunction.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>
#include <cctype>

namespace {

QRect RectOf(const forms::RectValues& values)
{
    return QRect(values[0], values[1], values[2], values[3]);
}

archive::Rect StoredRect(const forms::RectValues& values)
{
    return {values[0], values[1], values[0] + values[2], values[1] + values[3]};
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

// A part that is a whole number as the text's numbers are read.
bool IsNumber(const std::string& part)
{
    if (part.empty())
        return false;
    const char* end = nullptr;
    sUtil::Str2Long(part.c_str(), &end);
    return end && end != part.c_str() && !*end;
}

// The input line item a field line describes: the control's rectangle and options, the
// label's, the field's name, part 6 as the item's text of its kind and what follows.
CRIDInputLine InputItemOf(const forms::DialogTextItem& line)
{
    CRIDInputLine item;
    item.m_flags = 0x20;
    item.m_rect = StoredRect(line.control);
    item.m_labelRect = StoredRect(line.rect);
    item.m_labelOptions = static_cast<std::uint16_t>(line.rect[4]);
    item.m_inputOptions = static_cast<std::uint16_t>(line.control[4]);
    item.m_strField = line.field;
    item.m_properties[1] = line.text;
    switch (line.letter) {
    case 'M': {
        // The memo's size, then its hint; its editor text; the control options are the
        // memo's and the link has none.
        item.m_properties[3] = line.extra;
        item.m_link = std::max<std::int32_t>(
            0, sUtil::Str2Long(sUtil::skipBlank(line.rest.c_str())));
        item.m_drawColumn = item.m_inputOptions;
        item.m_inputOptions = 0;
        item.m_strHint = forms::TextAfterParts(line.rest, 1);
        break;
    }
    case 'C':
    case 'R': {
        // The item texts with their escapes, square brackets removed.
        std::string items = line.extra;
        sUtil::putCtrlCode(items.data(), false);
        item.m_properties[2] = items.c_str();
        item.m_strHint = line.rest;
        item.m_inputOptions |= line.letter == 'C' ? 0x4000 : 0x8000;
        break;
    }
    default:
        item.m_properties[2] = line.extra;
        if (item.m_inputOptions & sInputLine::OptLookup) {
            // Up to three numbers, the link, the text column and the key column, then the
            // hint.
            item.m_link = 0;
            item.m_drawColumn = 2;
            item.m_dataColumn = 1;
            const std::vector<std::string> parts = forms::SplitDialogText(line.rest, ',');
            std::size_t numbers = 0;
            std::int32_t* const targets[] = {&item.m_link, &item.m_drawColumn,
                                             &item.m_dataColumn};
            while (numbers < 3 && numbers < parts.size() && IsNumber(parts[numbers])) {
                *targets[numbers] = sUtil::Str2Long(parts[numbers].c_str());
                ++numbers;
            }
            item.m_strHint = forms::TextAfterParts(line.rest, numbers);
        } else {
            item.m_strHint = line.rest;
        }
        break;
    }
    return item;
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
    if (!model.unknown.empty()) {
        // The lines of no kind the form knows are said once, all of them together.
        std::string said = "Строки описания диалога не распознаны и пропущены:";
        for (const std::string& line : model.unknown)
            said += "\n" + line;
        ui::AppMessageBox(said, MB_ICONEXCLAMATION | MB_OK);
    }
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    m_formRect = RectOf(model.header);
    m_centre = model.centre;
    m_maximise = m_maximise || model.maximise;
    if (!model.menu.empty())
        m_strMenuName = model.menu;
    if (!model.statusLine.empty())
        m_strStatusText = model.statusLine;
    if (!model.help.empty())
        if (const std::int32_t help = sXFunction::GetResIdObject(
                table ? table->sqlManager() : nullptr, model.help.c_str(), 8);
            help > 0)
            m_helpId = static_cast<std::uint32_t>(help);
    SetSdOptions(document, static_cast<std::uint16_t>(model.header[4]));
    m_oldFormat = !model.currentFormat;
    for (std::size_t i = 0; i < model.triggers.size(); ++i)
        if (m_triggers[i].empty())
            m_triggers[i] = model.triggers[i];
    std::int16_t links = 0;
    for (const forms::DialogTextItem& item : model.items) {
        const QRect rect = RectOf(item.rect);
        const auto options = static_cast<std::uint32_t>(item.rect[4]);
        switch (item.letter) {
        case 'T':
            InsertStaticText(item.text, id, options, rect, lowest, lastBottom, rightmost);
            continue;
        case 'X':
            InsertBox(options, rect, lowest, lastBottom, rightmost);
            continue;
        case 'B':
        case 'D':
            AddEmbedded(0, rect, id, item.letter == 'B' ? 0 : 1, options, item.text, lowest,
                        rightmost);
            continue;
        case 'N':
            InsertButtonLine(nullptr, item.text, options, rect, id, firstFocus, lowest,
                             rightmost);
            continue;
        case 'O': {
            // The label of part 2 and the control of part 4, its program id part 5.
            CRIDActiveX control;
            control.m_flags = 0x1000;
            control.m_rect = StoredRect(item.control);
            control.m_labelRect = StoredRect(item.rect);
            control.m_labelStyle = static_cast<std::int32_t>(options);
            control.m_properties[1] = item.text;
            control.m_properties[2] = item.field;
            InsertOcx(control, id, lowest, lastBottom, rightmost);
            continue;
        }
        case 'A':
            // The tab list, its procedure and number; the container in the rectangle.
            if (!m_tabView) {
                const auto part = [&item](std::size_t i) {
                    return i < item.parts.size() ? WithoutBrackets(item.parts[i]) : std::string();
                };
                m_tabList = part(0);
                m_tabProcedure = part(1);
                m_tabOptions = static_cast<std::uint16_t>(options);
                m_tabNumber = static_cast<std::uint16_t>(sUtil::Str2Long(part(2).c_str()));
                m_buildFlags |= BuildTabs;
                CreateMDIView(rect, id, nullptr, true);
            }
            continue;
        case 'S': {
            if (GetEmbeddedOptions() & 0x10000000)
                continue;
            // The pane texts (the first seven) and the splitter's x, y, width and height.
            m_splitOptions = static_cast<std::uint16_t>(options);
            const std::size_t panes = std::min<std::size_t>(item.parts.size(), 7);
            for (std::size_t i = 0; i < panes; ++i)
                m_splitTexts[i] = item.parts[i];
            m_splitCount = std::max(m_splitCount, static_cast<std::uint16_t>(panes));
            m_splitSizes = {item.rect[0], item.rect[1], item.rect[2], item.rect[3]};
            m_buildFlags |= BuildSplitter;
            continue;
        }
        default:
            break;
        }
        // E, M, C and R: a field of the record set, made as a stored input line item is.
        if (!fields)
            continue;
        const int fieldNo = fields->GetFieldNo(item.field.c_str());
        sField* field = fieldNo >= 0 ? fields->GetsField(fieldNo) : nullptr;
        if (!field)
            continue;
        const CRIDInputLine input = InputItemOf(item);
        const std::uint32_t inputOptions = static_cast<std::uint16_t>(input.m_inputOptions);
        if (!(inputOptions & sInputLine::OptHidden))
            ExtendExtents(RectOf(item.control), lowest, lastBottom, rightmost);
        const std::string caption = ConvertHeading(item.text, field->GetNoPointName());
        BuildInputItem(input, item.letter == 'M', RectOf(item.control), inputOptions, field,
                       static_cast<std::int16_t>(fieldNo), caption, 0, id, firstFocus, links);
    }
    return links;
}
