// The base of the runtime windows' views: activation, the status line, the view message.
#include "shell/sFormView.h"

#include "ViewKeys_p.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"
#include "shell/CBRItem.h"
#include "shell/CRuntimeFrame.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorkit/CHotKeyArray.h>
#include <text/Format.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include <algorithm>

namespace {

// The view whose menu and status line the frame shows now: one for the whole program.
QPointer<QWidget>& LastRefreshed()
{
    static QPointer<QWidget> view;
    return view;
}

bool Closing()
{
    return sRuntimeHost::GetExitInstanse() != 0;
}

// A code whose argument must be of its own kind: anything else answers 0 with a line in
// the trace.
bool StrictArgument(std::int32_t code)
{
    return code == VC_ADD_HANDLER || code == VC_MENU_STATUS || code == VC_SAVE_PARENT
        || code == VC_ADD_EMBEDDED_OPTIONS;
}

}

sFormView::sFormView(QWidget* parent) : QScrollArea(parent), m_hotKeys(std::make_unique<CHotKeyArray>())
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    ZeroData();
    shell::InstallViewKeys();
}

sFormView::~sFormView()
{
    if (m_document) {
        if (m_document->GetActiveView() == this)
            m_document->SetActiveView(nullptr);
        m_document->RemoveView(this);
    }
    auto& waiting = CLaunchpadApp::s_idle_init;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [this](const QPointer<sFormView>& view) {
                                     return !view || view == this;
                                 }),
                  waiting.end());
}

void sFormView::ZeroData()
{
    m_viewTable = nullptr;
    m_helpId = 0;
    m_statusFlags = 0;
    m_commandRestrictions = 0;
    m_savedParent = nullptr;
    m_isFocused = 0;
    m_embeddedOptions = 0;
    m_optionByte = 0;
}

CLaunchpadDoc* sFormView::GetDocument() const
{
    return m_document;
}

void sFormView::SetDocument(CLaunchpadDoc* document)
{
    if (m_document == document)
        return;
    if (m_document)
        m_document->RemoveView(this);
    m_document = document;
    if (document)
        document->AddView(this);
}

CMDIChildWnd* sFormView::GetParentFrame() const
{
    return CMDIChildWnd::FrameOf(const_cast<sFormView*>(this));
}

void sFormView::OnUpdate(QWidget*, std::int32_t, const UpdateObject&) {}

void sFormView::UpdateView(std::int32_t hint, const UpdateObject& object)
{
    OnUpdate(this, hint, object);
}

void sFormView::RunInitialUpdate()
{
    m_embeddedOptions &= ~(InitialUpdateEarly | InitialUpdateOnActivation);
    auto& waiting = CLaunchpadApp::s_idle_init;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), QPointer<sFormView>(this)),
                  waiting.end());
    OnInitialUpdate();
}

bool sFormView::IsItActive() const
{
    return m_document && m_document->GetActiveView() == this;
}

void sFormView::ActivateInFrame(CMDIChildWnd* frame, sFormView* view)
{
    if (!frame || !view || frame->GetActiveView() == view)
        return;
    QPointer<QWidget> before(frame->GetActiveView());
    frame->SetActiveView(view);
    if (auto* previous = dynamic_cast<sFormView*>(before.data()))
        previous->OnActivateView(false, view, previous);
    view->OnActivateView(true, view, before);
}

void sFormView::OnActivateView(bool activate, QWidget* activated, QWidget* deactivated)
{
    m_isFocused = activate ? 1 : 0;
    CLaunchpadApp* app = CLaunchpadApp::App();
    QPointer<CLaunchpadDoc> document(m_document);
    if (!document || (m_embeddedOptions & NoDocumentActivation)) {
        if (activate) {
            if (CMDIChildWnd* frame = GetParentFrame(); frame && deactivated)
                frame->SetActiveView(deactivated);
            if (app && document && !app->IsTerminalMode())
                app->SelectDocumentTab(document);
        }
        m_isFocused = 0;
    } else if (activate) {
        if (!Closing()) {
            if (m_embeddedOptions & (InitialUpdateEarly | InitialUpdateOnActivation))
                RunInitialUpdate();
            if (!document)
                return;
            document->m_idleCount &= ~0x07u;
            document->HasResourceProcedure();
            document->SetActiveView(this);
            if ((m_embeddedOptions & EmbeddedView)
                && (!m_strMenuName.empty() || !m_strStatusText.empty()) && m_hotKeys->empty())
                if (auto* previous = dynamic_cast<sFormView*>(deactivated);
                    previous && previous != this && previous->m_strStatusText == m_strStatusText)
                    *m_hotKeys = *previous->m_hotKeys;
            if (app) {
                app->SetActiveDocument(document);
                if (!app->IsTerminalMode())
                    app->SelectDocumentTab(document);
            }
            if (sTable* table = document->GetsTable())
                if (sFieldsManager* fields = table->GetFields()) {
                    fields->SetCookieAlias(table->sqlManager(), document);
                    if (app)
                        app->Queries().upstack(fields);
                }
            document->m_helpId = m_helpId;
            if (CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame()))
                frame->FrameMessage(UM_FRAME_HELP_ID, static_cast<std::intptr_t>(m_helpId));
            if (document->DoResourceProcedure(42, -1, nullptr) < 0 && document)
                document->PutNameField(-1, nullptr);
            if (document && !m_strViewTitle.empty()
                && ((m_embeddedOptions & TitleWhenEmbedded) || !document->IsEmbedded()))
                document->ReReadTitle(m_strViewTitle.c_str(), nullptr, false);
        }
    } else if (!Closing()) {
        document->DoResourceProcedure(43, -1, nullptr);
    }
    (void)activated;
    if (app)
        if (QWidget* main = app->GetMainWindow())
            app->PostUserMessage(main, VC_MAIN_FRAME_REFRESH, std::nullopt);
}

CMDIChildWnd* sFormView::RefrashStatusLine(bool show, bool clearText)
{
    CMDIChildWnd* frame = GetParentFrame();
    if (LastRefreshed() == this)
        return frame;
    LastRefreshed() = this;
    if (!frame)
        return nullptr;
    CRuntimeFrame* runtime = CRuntimeFrame::Of(frame);
    if (!runtime)
        return frame;
    runtime->ChangeResursMenu(m_strMenuName);
    QWidget* bar = runtime->ChangeStatusLine(m_strStatusText, m_statusFlags, this, this);
    if (!bar)
        return frame;
    if (show) {
        // A view without a status line hides the bar; an embedded one leaves it as it is.
        if (m_strStatusText.empty() && !m_statusFlags)
            bar->hide();
        else if (!(m_embeddedOptions & 0x10000000))
            bar->show();
    } else if (clearText) {
        runtime->ClearStatusText();
    }
    return frame;
}

void sFormView::OnUpdateCmdUI() {}

void sFormView::AddCommandHandler(std::uint16_t code, ViewCommandHandler handler)
{
    if (handler)
        m_commandHandlers[code] = std::move(handler);
    else
        m_commandHandlers.erase(code);
}

CHotKeyArray& sFormView::GetHotKey()
{
    return *m_hotKeys;
}

std::intptr_t sFormView::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    const ViewArg::Kind wanted = ViewCodeArgument(code);
    if (StrictArgument(code) && argument.GetKind() != wanted) {
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            app->PutInDebug(text::Format("0x80F0 %d: %s given, %s wanted", code,
                                         ViewArgKindName(argument.GetKind()),
                                         ViewArgKindName(wanted)),
                            0, code);
        return 0;
    }
    QPointer<CLaunchpadDoc> document(m_document);
    CMDIChildWnd* frame = GetParentFrame();
    switch (code) {
    case VC_CLOSE_WINDOW:
    case VC_CLOSE_WINDOW_11:
    case VC_CLOSE_WINDOW_13:
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
            runtime->PostFrameCommand(3944);
        else if (frame)
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return code;
    case VC_FRAME_REQUEST:
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame))
            runtime->PostFrameMessage(UM_FRAME_REQUEST, 0);
        return code;
    case VC_MODIFIED_TITLE: {
        if (!document)
            return 0;
        const std::string& text = argument.GetText();
        const std::size_t comma = text.find(',');
        if (!text.empty() && text[0] != ',')
            document->SetModifiedFlag(sUtil::Str2Long(text.c_str()) != 0);
        if (comma == std::string::npos)
            document->ReReadTitle(nullptr, nullptr, false);
        else
            document->ReReadTitle(text.c_str() + comma + 1, nullptr, false);
        return code;
    }
    case VC_REFETCH: {
        if (!document)
            return 0;
        document->SetBitAction(CLaunchpadDoc::ActionRefetch);
        const std::string& text = argument.GetText();
        if (!text.empty())
            document->m_idleCount = static_cast<std::uint32_t>(sUtil::Str2Long(text.c_str()));
        else
            document->m_idleCount =
                (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) ? 0 : 3;
        return code;
    }
    case VC_UPDATE_ALL:
        if (document)
            document->UpdateAllViews(nullptr, HINT_REQUERY,
                                     UpdateObject::OfView(document->GetActiveView()));
        return code;
    case VC_RESTORE_PARENT:
        if (!(m_embeddedOptions & KeepsBorrowedParent) && m_savedParent) {
            setParent(m_savedParent);
            show();
        }
        m_savedParent = nullptr;
        return code;
    case VC_CLOSE_DOCUMENT:
        if (document && !document->IsEmbedded())
            document->CloseDocument();
        return code;
    case VC_UPDATE_ACTIVE:
        if (document)
            document->UpdateActiveView(HINT_REQUERY);
        return code;
    case VC_REREAD_ALL:
        if (document)
            document->ReReadSelf(HINT_REQUERY, 0, false);
        return code;
    case VC_REREAD_ACTIVE:
        if (document)
            document->ReReadSelf(HINT_REQUERY, 1, false);
        return code;
    case VC_SAVE_EDITS: {
        bool saved = true;
        if (document)
            document->UpdateActiveView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&saved));
        return code;
    }
    case VC_ADD_HANDLER:
        if (const ViewHandlerEntry* entry = argument.GetHandler())
            AddCommandHandler(entry->code, entry->handler);
        return code;
    case VC_ACTIVATE:
        Activate(argument.GetView());
        return code;
    case VC_UPDATE_COMMANDS:
        OnUpdateCmdUI();
        return code;
    case VC_NOTHING:
        return code;
    case VC_MENU_STATUS:
        if (const ViewMenuStatus* names = argument.GetMenuStatus()) {
            if (m_strMenuName.empty())
                m_strMenuName = names->menuName;
            if (m_strStatusText.empty())
                m_strStatusText = names->statusText;
        }
        return code;
    case VC_SAVE_PARENT:
        m_savedParent = argument.GetView();
        return code;
    case VC_REREAD_DEPENDENTS:
        if (document)
            document->ReReadLinkDoc(HINT_REFETCH);
        return code;
    case VC_REPAINT: {
        const std::intptr_t now = argument.GetKind() == ViewArg::Text
                                      ? sUtil::Str2Long(argument.GetText().c_str())
                                      : argument.GetNumber();
        if (now)
            repaint();
        else
            update();
        return code;
    }
    case VC_DISABLE:
    case VC_ENABLE: {
        QWidget* target = document && document->IsEmbedded() ? this : static_cast<QWidget*>(frame);
        if (target)
            target->setEnabled(code == VC_ENABLE);
        return code;
    }
    case VC_SHOW:
    case VC_HIDE: {
        QWidget* target = document && document->IsEmbedded() ? this : static_cast<QWidget*>(frame);
        if (target)
            target->setVisible(code == VC_SHOW);
        return code;
    }
    case VC_ADD_EMBEDDED_OPTIONS:
        m_embeddedOptions |= static_cast<std::uint32_t>(argument.GetNumber());
        return code;
    case VC_DIALOG_OPTION:
        m_optionByte = static_cast<std::uint8_t>(argument.GetNumber());
        return code;
    case VC_MENU_TOOLBAR:
        // The frame's menu toolbar comes with its bars.
        return code;
    default:
        break;
    }
    const auto handler = m_commandHandlers.find(static_cast<std::uint16_t>(code));
    if (code < 0 || code > 0xFFFF || handler == m_commandHandlers.end())
        return 0;
    // The handler may take itself away while it runs.
    const ViewCommandHandler run = handler->second;
    return run(*this, argument) ? code : 0;
}

void sFormView::Activate(QWidget* asking)
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!asking) {
        ActivateInFrame(frame, this);
        if (frame)
            frame->ActivateFrame();
        return;
    }
    if (m_embeddedOptions & NoDocumentActivation)
        return;
    if ((m_embeddedOptions & EmbeddedView) && parentWidget() && parentWidget()->isVisible())
        parentWidget()->setFocus();
    ActivateInFrame(frame, this);
    if (asking != parentWidget()) {
        if (frame)
            frame->ActivateFrame();
        setFocus();
    }
}

void sFormView::OnWindowCommand(std::uint32_t, std::intptr_t) {}

bool sFormView::IsDisabledCommand(const std::string& name) const
{
    return m_disabledCommands.count(name) != 0;
}

void sFormView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint centre = rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre));
        QApplication::sendEvent(this, &menu);
        return;
    }
    QScrollArea::keyPressEvent(event);
}

namespace shell {

int GatehouseInterface(sFormView* view, int function)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = view ? view->GetDocument() : nullptr;
    const CBRItem* item = document ? document->GetResource() : nullptr;
    if (!item)
        ui::AppMessageBox("Ресурс не найден!", MB_ICONINFORMATION | MB_OK);
    return sUtil::GatehouseInterface(app ? app->GetFirstConnect() : nullptr, function,
                                     item ? item->m_strName.c_str() : nullptr);
}

}
