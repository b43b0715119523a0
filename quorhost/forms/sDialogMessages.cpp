// The form's answers to the coded requests of scripts and other windows, and to a field's
// report of a change.
#include "forms/sDialog.h"

#include <controls/ControlDefinitions.h>
#include <controls/sStaticText.h>
#include <controls/UserMessage.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDialogDoc.h>
#include <shell/ViewProtocol.h>
#include <text/CaseRules.h>

#include <ui/QtText.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace {

// A request's number, given as a number or as its text.
std::intptr_t NumberOf(const ViewArg& argument)
{
    if (argument.GetKind() == ViewArg::Number)
        return argument.GetNumber();
    if (argument.GetKind() == ViewArg::Text)
        return sUtil::Str2Long(argument.GetText().c_str());
    return 0;
}

}

sLinkView* sDialog::LinkOfName(const std::string& name) const
{
    sTable* table = GetRecordset();
    const std::string wanted(text::TrimView(name));
    if (!table || wanted.empty())
        return nullptr;
    // The record set's names are qualified: the name compares with their last part.
    const int number = table->GetFldIndex(wanted.c_str(), false);
    if (number < 0)
        return nullptr;
    for (const auto& link : m_links)
        if (link && link->m_fieldNo == number)
            return link.get();
    return nullptr;
}

std::intptr_t sDialog::DialogArgument()
{
    return reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this));
}

bool sDialog::DialogUserMsg(std::int32_t code, const ViewArg& argument, std::intptr_t& answer)
{
    answer = code;
    switch (code) {
    case 45: {
        // The mode's action bits and the option word's second byte from the number.
        const auto value = static_cast<std::uint32_t>(NumberOf(argument));
        m_mode = (m_mode & ~0x3Eu) | (value & 0x3Eu);
        m_options |= value & 0xFF00u;
        return true;
    }
    case 54:
    case 55:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71: {
        // "field, number": the number goes on to the named field's window.
        const std::string request = argument.GetKind() == ViewArg::Text ? argument.GetText()
                                                                         : std::string();
        const std::size_t comma = request.rfind(',');
        sLinkView* link = comma == std::string::npos ? nullptr
                                                     : LinkOfName(request.substr(0, comma));
        if (!link || !link->m_control)
            return answer = 0, true;
        controls::SendUserMessage(link->m_control, code,
                                  sUtil::Str2Long(request.c_str() + comma + 1));
        return true;
    }
    case 2041:
        for (const auto& link : m_links)
            if (link && link->m_control)
                controls::SendUserMessage(link->m_control, code, DialogArgument());
        return true;
    case 2053: {
        // The named field takes the focus unless its window refuses it (answers 39); the
        // answer is then the window's own.
        sLinkView* link = argument.GetKind() == ViewArg::Text ? LinkOfName(argument.GetText())
                                                              : nullptr;
        QWidget* window = link ? link->m_control.data() : nullptr;
        if (!window || controls::SendUserMessage(window, CodeTakeFocus, 0) == CodeTakeFocus)
            return answer = 0, true;
        window->setFocus(Qt::OtherFocusReason);
        answer = controls::SendUserMessage(window, code, DialogArgument());
        return true;
    }
    case 2035:
        answer = ReQueryByRequest(argument.GetKind() == ViewArg::Text ? argument.GetText()
                                                                       : std::string());
        return true;
    case 2047:
        OnAddRecord();
        return true;
    case 2054:
        return true;
    case 2091:
        // The texts outside the field links evaluate their sources again.
        for (sStaticText* text : m_client->findChildren<sStaticText*>())
            text->OnUserMsg(controls::CodeReevaluateSql, 0);
        return true;
    case 2092:
        UpdateData(NumberOf(argument) != 0);
        return true;
    case 2128: {
        const std::uint32_t flags =
            argument.GetKind() == ViewArg::None ? m_mode : static_cast<std::uint32_t>(NumberOf(argument));
        if (flags & 0x2)
            OnDlgsave((flags & 0x400) != 0);
        CLaunchpadDoc* document = GetDocument();
        answer = document && document->IsModified() ? 2128 : 0;
        return true;
    }
    case 2147:
    case 2148: {
        if (argument.GetKind() != ViewArg::Text)
            return answer = 0, true;
        sLinkView* link = LinkOfName(argument.GetText());
        if (!link)
            return answer = 0, true;
        const bool show = code == 2148;
        if (link->m_control)
            link->m_control->setVisible(show);
        if (link->m_label)
            link->m_label->setVisible(show);
        return true;
    }
    case VC_CLIENT_RECT:
        // The rectangle the request gives receives the form's client rectangle.
        if (QRect* rect = argument.GetQuery<QRect>())
            *rect = viewport()->rect();
        else
            answer = 0;
        return true;
    case 2157:
        m_options |= static_cast<std::uint32_t>(NumberOf(argument));
        return true;
    case VC_RESTORE_PARENT: {
        // Views of other documents shown in the form go back to their own parents; the
        // form view's own handling follows.
        CLaunchpadDoc* own = GetDocument();
        for (ViewArray* views : {&m_views, &m_tabPages, &m_paneViews}) {
            for (const QPointer<QWidget>& view : *views)
                if (auto* form = dynamic_cast<sFormView*>(view.data());
                    form && form != this && form->GetDocument() != own)
                    form->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
            views->clear();
        }
        return false;
    }
    case 46: {
        // A field's double click: the event procedure gets the field and its window's text;
        // without a procedure the window handles the click itself.
        QWidget* window = argument.GetView();
        const sLinkView* clicked = nullptr;
        for (const auto& link : m_links)
            if (link && window && link->m_control == window)
                clicked = link.get();
        CLaunchpadDoc* document = GetDocument();
        const auto* edit = qobject_cast<QLineEdit*>(window);
        const std::string text = edit ? ui::FromQString(edit->text()) : std::string();
        const int result = document ? document->DoResourceProcedure(
                                          46, clicked ? clicked->m_fieldNo : std::int16_t(-1),
                                          text.c_str())
                                    : -1;
        answer = result == -1 ? 0 : code;
        return true;
    }
    case 2071:
        answer = ReRead();
        return true;
    case 2149:
        answer = CurrentField(argument.GetKind() != ViewArg::None);
        return true;
    default:
        return false;
    }
}

int sDialog::ReQueryByRequest(const std::string& request)
{
    // "condition, action": the action is the number after the last comma; a text whose
    // last part is no number is a condition alone.
    if (!m_mode)
        return 2035;
    std::string condition(text::TrimView(request));
    std::uint32_t action = 0;
    if (const std::size_t comma = condition.rfind(','); comma != std::string::npos) {
        const std::string number(text::TrimView(std::string_view(condition).substr(comma + 1)));
        if (!number.empty()
            && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            action = static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, 10));
            condition = std::string(text::TrimView(std::string_view(condition).substr(0, comma)));
        }
    }
    auto* document = dynamic_cast<sDialogDoc*>(GetDocument());
    if (!document)
        return 0;
    // Without an action the form shows the new rows in the action it has.
    if (!action)
        action = (document->m_action & CLaunchpadDoc::ActionMask) | CLaunchpadDoc::ActionRefresh;
    const QPointer<sDialog> self(this);
    if (document->ReQuest(condition, action))
        return 2035;
    if (self)
        CloseDialog(IdCancel);
    return 0;
}

int sDialog::ReRead()
{
    m_mode &= ~0x8000u;
    const std::uint32_t mode = m_mode;
    m_mode = 0;
    CopyOldRecord();
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    CLaunchpadDoc* owner = table && table->GetFields() && table->GetFields()->GetDocument()
                               ? table->GetFields()->GetDocument()
                               : document;
    if (!owner) {
        m_mode = mode;
        return 2071;
    }
    QPointer<sDialog> self(this);
    if (owner->DoResourceProcedure(2071, -1, std::to_string(mode).c_str()) == 4) {
        if (self) {
            m_mode = mode;
            CloseDialog(IdClose);
        }
        return 4;
    }
    if (!self)
        return 4;
    std::intptr_t ignored = 0;
    DialogUserMsg(2091, ViewArg(), ignored);
    owner->ReReadLinkDoc(0x80);
    UpdateData(false);
    m_mode = mode;
    if (DoTabSQL(-1) != -2 && self)
        ReCalcFields(false);
    return 2071;
}

int sDialog::CurrentField(bool publish)
{
    QWidget* focused = QApplication::focusWidget();
    sLinkView* current = nullptr;
    for (const auto& link : m_links)
        if (link && link->m_control && focused
            && (link->m_control == focused || link->m_control->isAncestorOf(focused))) {
            current = link.get();
            break;
        }
    if (publish) {
        CLaunchpadDoc* document = GetDocument();
        sTable* table = GetRecordset();
        if (document) {
            document->SetActiveView(this);
            document->PutNameField(current ? current->m_fieldNo : static_cast<std::int16_t>(-1),
                                   table ? table->GetFields() : nullptr);
        }
        return 2149;
    }
    QPointer<sDialog> self(this);
    const int tab = DoTabSQL(current ? current->m_fieldNo : static_cast<std::int16_t>(-1));
    if (self && tab != -2 && !(current && (current->m_options & 0x4)))
        ReCalcFields(false);
    return 2149;
}

std::intptr_t sDialog::OnSetModifyItem()
{
    CLaunchpadDoc* document = GetDocument();
    if (document && !document->IsModified()) {
        document->SetModifiedFlag(true);
        if (sFormView* first = document->GetActiveView())
            first->OnUserMsg(VC_MODIFIED_TITLE, ViewArg::OfText("1"));
    }
    return 1;
}

void sDialog::OnActivateView(bool activate, QWidget* activated, QWidget* deactivated)
{
    // Deactivated in favour of itself: nothing changes.
    if (!activate && activated == this)
        return;
    QPointer<sDialog> self(this);
    sFormView::OnActivateView(activate, activated, deactivated);
    if (!self || !activate)
        return;
    m_options &= ~ButtonsCurrent;
    ReReadTitle();
    RefrashStatusLine(true, false);
}
