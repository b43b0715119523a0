// The dialog form as the dialog built-ins see it: the insert that goes on as an update,
// the pages of the MDI window holding the form, its web page, the browser linked to it.
#include "forms/sDialog.h"

#include "forms/EmbeddedItem.h"

#include <shell/sMDIView.h>
#include <shell/sTabCtrl.h>
#include <text/CaseRules.h>

#include <interpreter/sField.h>
#include <interpreter/sTable.h>
#include <quillset/CHtmlCtrlWnd.h>
#include <shell/sDialogDoc.h>
#include <shell/sXFunction.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool IsNumber(const std::string& text)
{
    return !text.empty()
           && std::all_of(text.begin(), text.end(),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The condition that finds the row just inserted again: its identity column equal to the
// value the insert took back; empty when the record set has no such column.
std::string InsertedRowCondition(sTable& table)
{
    sFieldsManager* fields = table.GetFields();
    if (!fields)
        return {};
    for (int i = 0; i < table.getCount() && i < fields->GetSize(); ++i) {
        if (!table.IsFieldAutoIncrement(i))
            continue;
        const sField* field = fields->GetsField(i);
        const std::string value = fields->GetFldBuffer(i);
        // An identity is a whole number; anything else is not put into the condition.
        if (field && IsNumber(value))
            return std::string(field->GetFldName()) + " = " + value;
    }
    return {};
}

}

int sDialog::ChangeInsertToUpdate()
{
    sDialogDoc* document = GetDialogDoc();
    sTable* table = GetRecordset();
    // In update mode there is no new record: writing it as one would add the row twice.
    if (!document || !table || !(m_mode & CLaunchpadDoc::ActionAdd) || !IsInsertEnable())
        return 0;
    if (InsertLinkDialog(document) != WriteDone)
        return 0;
    document->UpdateWindowDoc(CLaunchpadDoc::ActionAdd);
    const std::string condition = InsertedRowCondition(*table);
    if (condition.empty() || !document->ReQuest(condition, CLaunchpadDoc::ActionEdit)
        || !table->IsOnRow()) {
        CloseDialog(IdCancel);
        return 8009;
    }
    CopyOldRecord();
    return -102;
}

shell::PageOperations* sDialog::PageView()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* pages = dynamic_cast<shell::PageOperations*>(up))
            return pages;
    return nullptr;
}

int sDialog::AddView(const std::string& name, bool select)
{
    // A form with a tab container of its own adds the described item to its pages;
    // otherwise the pages are those of the MDI window holding the form.
    if (sMDIView* container = TabView()) {
        if (name.empty())
            return -1;
        sTabCtrl* tabs = container->Tabs();
        std::uint32_t id = static_cast<std::uint32_t>(tabs->GetItemCount()) + 4000;
        std::uint32_t flags = ForTabs;
        if (m_buildFlags & BuildDialogPage)
            flags |= ContainsDialog;
        int count = 0;
        CLaunchpadDoc* created = nullptr;
        const std::size_t before = m_tabPages.size();
        if (!InsertItem(name, id, m_tabPages, flags, count, created, GetDocument(),
                        forms::OldTabPageWidth, forms::OldTabPageHeight, 0))
            return -1;
        for (std::size_t i = before; i < m_tabPages.size(); ++i)
            if (m_tabPages[i])
                tabs->AddPage(m_tabPages[i], select);
        return tabs->GetItemCount() - 1;
    }
    shell::PageOperations* pages = PageView();
    return pages && !name.empty() ? pages->AddPageOf(name, select) : -1;
}

int sDialog::DelView(const std::string& name, bool exact)
{
    sMDIView* container = TabView();
    if (!container) {
        shell::PageOperations* pages = PageView();
        return pages ? pages->DeletePage(name, exact) : -1;
    }
    sTabCtrl* tabs = container->Tabs();
    const std::size_t word = text::FindNoCase(name, "Field");
    if (word != std::string::npos) {
        // The field windows named after the word leave the pages; they stay in the form.
        sFieldsManager* fields = GetRecordset() ? GetRecordset()->GetFields() : nullptr;
        for (const std::string& entry : forms::SplitDialogText(name.substr(word + 5), ',')) {
            std::string field = entry;
            field.erase(std::remove_if(field.begin(), field.end(),
                                       [](char c) { return c == '(' || c == ')' || c == ' '; }),
                        field.end());
            const int number = fields ? fields->GetFieldNo(field.c_str()) : -1;
            QWidget* window = number >= 0 ? FindWindowA(static_cast<std::int16_t>(number)) : nullptr;
            for (std::size_t i = 0; window && i < m_tabPages.size(); ++i)
                if (m_tabPages[i] == window) {
                    DelTabItem(static_cast<int>(i), true);
                    break;
                }
        }
    } else if (const int index = tabs->FindTab(name, exact); index >= 0) {
        DelTabItem(index, false);
    }
    tabs->SelectTab(std::to_string(tabs->GetItemCount()), false);
    return tabs->GetCurSel();
}

bool sDialog::LinkBrowser(CLaunchpadDoc& browser)
{
    CLaunchpadDoc* own = GetDocument();
    if (!own || &browser == own)
        return false;
    own->SetWindowDoc(&browser);
    browser.SetOwnerDoc(own);
    return true;
}

bool sDialog::ExecWB(const sParamStringArray& arguments, std::string& result)
{
    // The page of the field the fourth argument names, else the form's first page.
    CHtmlCtrlWnd* page = nullptr;
    const std::string fieldName = arguments.GetAtString(3);
    sFieldsManager* fields = GetRecordset() ? GetRecordset()->GetFields() : nullptr;
    if (!fieldName.empty()) {
        const int number = fields ? fields->GetFieldNo(fieldName.c_str()) : -1;
        QWidget* window = number >= 0 ? FindWindowA(static_cast<std::int16_t>(number)) : nullptr;
        page = qobject_cast<CHtmlCtrlWnd*>(window);
        if (!page && window)
            page = window->findChild<CHtmlCtrlWnd*>();
        if (!page)
            return true;
    } else {
        for (const auto& link : m_links)
            if (QWidget* window = link->m_control) {
                page = qobject_cast<CHtmlCtrlWnd*>(window);
                if (!page)
                    page = window->findChild<CHtmlCtrlWnd*>();
                if (page)
                    break;
            }
    }
    if (!page)
        return true;
    const std::string first = arguments.GetAtString(0);
    const int command = IsNumber(first) ? std::stoi(first) : 0;
    // The page has no command interface of its own beyond the moves below.
    if (!arguments.GetAtString(1).empty())
        return false;
    switch (command) {
    case 0:
        if (CMDIChildWnd* frame = GetParentFrame())
            frame->setWindowTitle(ui::ToQString(first));
        if (!page->Navigate2(first))
            return false;
        break;
    case 1:
        page->OnGoBack();
        break;
    case 2:
        page->OnGoForward();
        break;
    case 3:
    case 4:
        page->OnGoStartPage();
        break;
    case 5:
        page->OnViewRefresh();
        break;
    case 6:
        break;
    case 7:
        page->OnViewStop();
        break;
    case 20:
        // A page has no documents of frames beside its own.
        result = "0";
        return true;
    case 21:
        result = page->GetLocationURL();
        return true;
    case 99:
        result = page->IsBusy() ? "1" : "0";
        return true;
    default:
        // The objects behind the page (8 to 13) are not offered to scripts here.
        return false;
    }
    result = page->GetLocationName();
    return true;
}
