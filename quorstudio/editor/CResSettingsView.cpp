// The property grid of an object: rows by kind, filled from and written to the record.
#include "editor/CResSettingsView.h"

#include "editor/CResSettingsDoc.h"
#include "editor/PropertyRows.h"

#include <shell/CRookDesignerApp.h>
#include <shell/SegmentTables.h>

#include <dropline/TextFunctions.h>
#include <quorcore/CConfigProfile.h>
#include <shelfwork/ObjectSearchData.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRType.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdlib>

namespace {

// Prefix of the profile entries that remember which topics are expanded. The topic number is
// appended, so topic 2 is kept under CResSettingsView_ShowTopic2, within the section of the
// object's type. Both the destructor and Fill build the name this way and must stay in step.
constexpr const char* TopicKey = "CResSettingsView_ShowTopic";

// Yields null when there is no application object, so callers have to test the result before using
// it.
CConfigProfile* Profile()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

// These three kinds are the ones whose record is cast to BRWindowItemForm in Fill and Store.
// Adding a kind here makes both casts apply to it.
bool IsWindowKind(std::int32_t kind)
{
    return kind == BRTypeDialog || kind == BRTypeBrowser || kind == BRTypeMDI;
}

// A date whose status is not valid becomes an empty cell instead of being formatted.
std::string DateText(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format("%d-%m-%Y") : std::string();
}

}

// Only attaches the document. Rows appear later, when OnEditorNotify receives SegmentLoad.
CResSettingsView::CResSettingsView(CResSettingsDoc& document, QWidget* parent)
    : CSettingsHerGridView(parent), m_document(document)
{
    SetDocument(&document);
}

// Saves the open or collapsed state of each topic for the next object of the same kind. The grid
// base class still exists at this point, so its topics can be queried.
CResSettingsView::~CResSettingsView()
{
    CConfigProfile* profile = Profile();
    // Without a completed Fill there are neither topics to save nor a kind read from the record to
    // name the section.
    if (!profile || !m_filled)
        return;
    for (int topic = 1; topic <= GetTopicCount(); ++topic)
        profile->WriteResourceProfileLong(quorstudio::ObjectTypeName(m_kind),
                                          text::Format("%s%i", TopicKey, topic).c_str(),
                                          IsLineHeaderVisible(topic) ? 1 : 0);
}

// Entry point for editor events: loading builds the rows, storing copies them back, and a search
// hit moves the cursor to the matching row. Each path returns 0.
int CResSettingsView::OnEditorNotify(std::uint32_t code, std::intptr_t data)
{
    switch (code) {
    case ui::SegmentLoad:
        // A repeated load must not append the same topics again. If Fill found no record the flag
        // stays false, so a later load tries once more.
        if (!m_filled)
            Fill();
        return 0;
    case ui::SegmentStore:
        // Row and topic numbers are assigned by Fill, so storing before it would read cells that
        // do not exist.
        if (m_filled)
            Store();
        return 0;
    case ui::SegmentShowHit: {
        if (!data || !m_filled)
            return 0;
        // For this code the integer argument carries the address of an OS_RETURN_DATA.
        const auto& hit = *reinterpret_cast<const OS_RETURN_DATA*>(data);
        if (hit.m_nPlace == OS_PLACE_LISTED) {
            SetCurrentField(1, m_nameRow, 2);
        } else if (hit.m_nPlace == OS_PLACE_PROPERTY) {
            // Sub-places map to fixed topic and row positions, so reordering rows in Fill means
            // changing these numbers too. For a menu, 0 lands on the parent menu and 6 on the
            // start procedure.
            switch (hit.m_nSubPlace) {
            case 0: SetCurrentField(2, 1, 2); break;
            case 1: SetCurrentField(m_linkTopic, m_menuRow, 2); break;
            case 2: SetCurrentField(m_linkTopic, m_statusLineRow, 2); break;
            case 3: SetCurrentField(m_linkTopic, m_dialogRow, 2); break;
            case 4: SetCurrentField(1, 3, 2); break;
            // The creator row follows type and name, giving row 3. Window kinds insert the caption
            // at row 3 and push it to row 4.
            case 5: SetCurrentField(1, IsWindowKind(m_kind) ? 4 : 3, 2); break;
            case 6: SetCurrentField(2, 2, 2); break;
            default: break;
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Builds topics in a fixed order and records the numbers that Store and OnEditorNotify use to find
// the cells again. Common properties come first, then those of the kind, the option topics and the
// comment.
void CResSettingsView::Fill()
{
    BRItemForm* form = m_document.m_pForm.get();
    if (!form)
        return;
    m_kind = form->m_objectType;
    const bool readOnly = m_document.m_bReadOnly != 0;
    const int ro = readOnly ? 1 : 0;
    CRookDesignerApp* app = CRookDesignerApp::App();

    const int base = AddLineHeader("Базовые свойства", 1);
    AddTextLine(base, "Тип", quorstudio::ObjectTypeName(m_kind), 1);
    // The name is editable only when the object has a template name and the document is writable.
    // Store applies the same template test before copying it back.
    m_nameRow = AddTextLine(base, "Имя объекта", form->m_objectName.c_str(),
                            form->m_templateName.empty() || readOnly ? 1 : 0);
    auto* window = IsWindowKind(m_kind) ? static_cast<BRWindowItemForm*>(form) : nullptr;
    if (window)
        m_captionRow = AddTextLine(base, m_kind == BRTypeDialog ? "Добавить к заголовку"
                                                                : "Заголовок окна",
                                   window->m_title.c_str(), ro);
    AddTextLine(base, "Кто создал", form->m_creator.c_str(), 1);
    AddTextLine(base, "Кто редактировал", form->m_editor.c_str(), 1);
    AddTextLine(base, "Дата создания", DateText(form->m_createDate).c_str(), 1);
    AddTextLine(base, "Дата редактирования", DateText(form->m_editDate).c_str(), 1);
    AddTextLine(base, "Идентификатор разработчика", form->m_developerId.c_str(), 1);
    // Protection may be switched only by the developer whose identifier is in the record, compared
    // without regard to case. An empty identifier matches nobody.
    const bool own = app && !form->m_developerId.empty()
                     && text::EqualNoCase(form->m_developerId, app->DeveloperId());
    m_protectedRow = AddCheckBoxLine(base, "Защищен", form->m_protection ? 1 : 0,
                                     own && !readOnly ? 0 : 1);

    if (window) {
        m_linkTopic = AddLineHeader("Ссылки на объекты", 1);
        m_menuRow = AddEditBrowserLine(m_linkTopic, "Меню", window->m_menuName.c_str(), BRTypeMenu);
        // Row numbers double as presence marks: Store reads the status line, dialog and help page
        // only if their row is nonzero.
        if (m_kind != BRTypeMDI)
            m_statusLineRow = AddEditBrowserLine(m_linkTopic, "Статусная строка",
                                                 window->m_statusLineName.c_str(), BRTypeMenu);
        if (m_kind != BRTypeDialog)
            m_dialogRow = AddEditBrowserLine(m_linkTopic,
                                             m_kind == BRTypeBrowser ? "Диалог редактирования"
                                                                     : "Диалог QBE",
                                             window->m_dialogName.c_str(), BRTypeDialog);
        if (m_kind != BRTypeMDI) {
            m_helpPageRow = AddBrowserLine(m_linkTopic, "Страница помощи",
                                           form->m_helpPage.c_str(), 8);
            m_helpFileRow = AddTextLine(m_linkTopic, "Файл помощи", form->m_helpFile.c_str(), 1);
        }
        m_windowTopic = AddLineHeader("Оконные параметры", 1);
        AddTextLine(m_windowTopic, "Ширина",
                    text::Format("%i", window->m_windowRect.right - window->m_windowRect.left).c_str(),
                    ro);
        AddTextLine(m_windowTopic, "Высота",
                    text::Format("%i", window->m_windowRect.bottom - window->m_windowRect.top).c_str(),
                    ro);
        AddObjectsRadioList(m_windowTopic, {"Центрировать", "Максимизировать", "По умолчанию"},
                            quorstudio::WindowPositionOf(window->m_placement));
    }
    if (m_kind == BRTypeMenu) {
        auto& menu = static_cast<BRMenuForm&>(*form);
        m_menuTopic = AddLineHeader("Свойства меню", 1);
        AddEditBrowserLine(m_menuTopic, "Родительское меню", form->m_parentObject.c_str(),
                           BRTypeMenu);
        AddEditBrowserLine(m_menuTopic, "Стартовая процедура", menu.m_startProcedure.c_str(),
                           BRTypeProc);
        // Two parallel lists: the texts shown and the key codes behind them. The first entry has
        // code 0 and stays selected when no item's key equals the menu's own.
        std::vector<std::string> names{"<Отсутствует>"};
        std::vector<std::string> ids{"0"};
        std::string current = names.front();
        for (const RIMenuItemForm& item : menu.m_items) {
            // Items without a key offer nothing to choose, and their code would duplicate the
            // leading 0 entry.
            if (item.m_hotKey == 0)
                continue;
            std::string text;
            FormatHotKeyText(text, static_cast<std::uint32_t>(item.m_hotKey));
            names.push_back(text);
            ids.push_back(text::Format("%i", item.m_hotKey));
            if (item.m_hotKey == menu.m_menuHotKey)
                current = text;
        }
        AddObjectsList(m_menuTopic, "Гор. клавиша", &names, &ids, current.c_str());
    }
    if (m_kind == BRTypeModule) {
        auto& module = static_cast<BRModuleForm&>(*form);
        m_moduleTopic = AddLineHeader("Параметры", 1);
        AddTextLine(m_moduleTopic, "Наименование", module.m_moduleName.c_str(), ro);
        m_helpPageRow = AddBrowserLine(m_moduleTopic, "Страница помощи", form->m_helpPage.c_str(), 8);
        m_helpFileRow = AddTextLine(m_moduleTopic, "Файл помощи", form->m_helpFile.c_str(), 1);
    }
    // Values form one flat sequence with a slot for each row, headers included, in the order of
    // OptionTopicsOf. The index therefore runs on across topics and advances before the row kind
    // is examined.
    const std::vector<int> values = quorstudio::ReadOptionRows(*form);
    std::size_t index = 0;
    // Option topics are numbered consecutively from here. A dialog already has three topics, so
    // its first option topic is 4.
    m_firstOptionTopic = GetTopicCount() + 1;
    for (const quorstudio::OptionTopic& topic : quorstudio::OptionTopicsOf(m_kind)) {
        const int number = AddLineHeader(topic.caption, 1);
        for (const quorstudio::OptionRow& row : topic.rows) {
            const int value = values[index++];
            switch (row.kind) {
            case quorstudio::OptionRow::Header: AddLineHeader(number, row.text); break;
            case quorstudio::OptionRow::Radio: {
                std::vector<std::string> items;
                std::string text = row.text;
                // Splits the row text into radio captions at line feeds. With "A\nB" the first
                // pass takes "A" and moves to position 2; the second finds no line feed, takes "B"
                // and stops. Text without a line feed gives a single item.
                for (std::size_t from = 0;;) {
                    const std::size_t end = text.find('\n', from);
                    items.push_back(text.substr(from, end == std::string::npos ? end : end - from));
                    if (end == std::string::npos)
                        break;
                    from = end + 1;
                }
                AddObjectsRadioList(number, items, value);
                break;
            }
            default: AddCheckBoxLine(number, row.text, value, ro); break;
            }
        }
    }
    m_commentTopic = AddLineHeader("Комментарий", 1);
    AddEditBrowserLargeLine(m_commentTopic, "", form->m_description.c_str(), 6);

    // Runs after the last topic is added so that the count covers them all. A topic with no saved
    // entry defaults to 1 and is shown.
    if (const CConfigProfile* profile = Profile()) {
        for (int topic = 1; topic <= GetTopicCount(); ++topic) {
            const int shown = profile->ReadResourceProfileLong(
                quorstudio::ObjectTypeName(m_kind), text::Format("%s%i", TopicKey, topic).c_str(), 1);
            ShowChildAt(topic, shown != 0);
        }
    }
    m_filled = true;
}

// Refreshes the two help cells from the record when it changed outside the grid. Does nothing for
// kinds that have no help rows.
void CResSettingsView::ShowHelpReference()
{
    BRItemForm* form = m_document.m_pForm.get();
    if (!form || !m_filled || m_helpPageRow == 0)
        return;
    // Help rows sit in the parameters topic for a module and in the links topic for dialogs and
    // browsers.
    const int topic = m_moduleTopic ? m_moduleTopic : m_linkTopic;
    SetTextLineValue(topic, m_helpPageRow, form->m_helpPage);
    SetTextLineValue(topic, m_helpFileRow, form->m_helpFile);
    update();
}

// Copies cells back into the record, mirroring the layout Fill produced. A read-only document is
// left untouched.
void CResSettingsView::Store()
{
    BRItemForm* form = m_document.m_pForm.get();
    if (!form || m_document.m_bReadOnly)
        return;
    if (!form->m_templateName.empty())
        form->m_objectName = GetTextLineValue(1, m_nameRow);
    const std::string developer = form->m_developerId;
    CRookDesignerApp* app = CRookDesignerApp::App();
    // Repeats the ownership test from Fill, so the flag keeps its value for other developers.
    if (app && !developer.empty() && text::EqualNoCase(developer, app->DeveloperId()))
        form->m_protection = GetCheckBoxValue(1, m_protectedRow, 1) != 0;
    if (IsWindowKind(m_kind)) {
        auto& window = static_cast<BRWindowItemForm&>(*form);
        window.m_title = GetTextLineValue(1, m_captionRow);
        window.m_menuName = GetTextLineValue(m_linkTopic, m_menuRow);
        if (m_statusLineRow)
            window.m_statusLineName = GetTextLineValue(m_linkTopic, m_statusLineRow);
        if (m_dialogRow)
            window.m_dialogName = GetTextLineValue(m_linkTopic, m_dialogRow);
        if (m_helpPageRow)
            form->m_helpPage = GetTextLineValue(m_linkTopic, m_helpPageRow);
        // The grid shows sizes while the record holds edges, so left and top stay put and the
        // opposite edges move. With left 10 and width 250, right becomes 260. Text that is not a
        // number reads as 0 and collapses that dimension.
        const long width = std::atol(GetTextLineValue(m_windowTopic, 1).c_str());
        const long height = std::atol(GetTextLineValue(m_windowTopic, 2).c_str());
        window.m_windowRect.right = window.m_windowRect.left + static_cast<std::int32_t>(width);
        window.m_windowRect.bottom = window.m_windowRect.top + static_cast<std::int32_t>(height);
        // The previous placement is passed along with the chosen radio index, so the new value is
        // derived from both.
        window.m_placement = quorstudio::PlacementOf(window.m_placement,
                                                     GetCheckBoxValue(m_windowTopic, 3, 1));
    }
    if (m_kind == BRTypeMenu) {
        auto& menu = static_cast<BRMenuForm&>(*form);
        form->m_parentObject = GetTextLineValue(m_menuTopic, 1);
        menu.m_startProcedure = GetTextLineValue(m_menuTopic, 2);
        std::string shown;
        std::string id;
        // Column 2 supplies the code from the id list. A negative result means no usable
        // selection, and the old key is kept.
        if (GetObjectsListInfo(m_menuTopic, 3, 2, shown, id) >= 0)
            menu.m_menuHotKey = std::atoi(id.c_str());
    }
    if (m_kind == BRTypeModule) {
        auto& module = static_cast<BRModuleForm&>(*form);
        module.m_moduleName = GetTextLineValue(m_moduleTopic, 1);
        form->m_helpPage = GetTextLineValue(m_moduleTopic, m_helpPageRow);
    }
    std::vector<int> values;
    int topicNumber = m_firstOptionTopic;
    for (const quorstudio::OptionTopic& topic : quorstudio::OptionTopicsOf(m_kind)) {
        int line = 0;
        for (const quorstudio::OptionRow& row : topic.rows) {
            ++line;
            // Headers occupy a grid line and a value slot, so a 0 is pushed for them. Skipping it
            // would shift every later value onto the wrong option.
            values.push_back(row.kind == quorstudio::OptionRow::Header
                                 ? 0
                                 : GetCheckBoxValue(topicNumber, line, 1));
        }
        ++topicNumber;
    }
    quorstudio::WriteOptionRows(*form, values);
    form->m_description = GetTextLineValue(m_commentTopic, 1);
}
