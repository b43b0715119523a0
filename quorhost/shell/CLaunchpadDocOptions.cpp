// The saved view options of a group of windows: read when the main document's window is
// built, written when it closes, the frame placed as the user left it.
#include "shell/CLaunchpadDoc.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CMainDocOptions.h"
#include "shell/CxOptionsRec.h"
#include "shell/sFormView.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <text/CaseRules.h>
#include <ui/WindowPlacement.h>

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QSplitter>

std::function<std::uint32_t()> CLaunchpadDoc::s_heldModifiers = [] {
    return static_cast<std::uint32_t>(QGuiApplication::queryKeyboardModifiers().toInt());
};

namespace {

bool Held(Qt::KeyboardModifier key)
{
    return CLaunchpadDoc::s_heldModifiers && (CLaunchpadDoc::s_heldModifiers() & key);
}

// The options table lives with the repository.
CDatabase* RepositoryConnection()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return nullptr;
    if (sSqlManager* repository = app->GetResourceConnect())
        return repository;
    return app->GetFirstConnect();
}

std::size_t SkipBlanks(const std::string& text, std::size_t at)
{
    while (at < text.size() && text::IsSpace(text[at]))
        ++at;
    return at;
}

}

bool CLaunchpadDoc::OptionsAllowed() const
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return (CLaunchpadApp::s_use_windows_color & 0x02) && !(sRuntimeHost::s_setup & 0x80)
           && !(app && app->IsTerminalMode()) && !(m_showOptions & SelectionBrowser);
}

bool CLaunchpadDoc::IsMainDoc() const
{
    return !(m_docState & Embedded) && (!m_parentDoc || m_linkedToActive);
}

CLaunchpadDoc* CLaunchpadDoc::GetMainDoc()
{
    if (IsMainDoc())
        return this;
    if (m_parentDoc && m_parentDoc->IsOpen())
        return m_parentDoc->GetMainDoc();
    return nullptr;
}

CMainDocOptions* CLaunchpadDoc::GetMainOptions()
{
    CLaunchpadDoc* main = GetMainDoc();
    return main ? main->m_mainOptions.get() : nullptr;
}

CObjectOptions* CLaunchpadDoc::GetResOptions(const CBRItem& item)
{
    CMainDocOptions* options = GetMainOptions();
    return options ? options->Find(item, true) : nullptr;
}

QSplitter* CLaunchpadDoc::GetSplitter() const
{
    return m_splitter;
}

void CLaunchpadDoc::SetSplitter(QSplitter* splitter)
{
    m_splitter = splitter;
    if (splitter)
        m_docState |= HasSplitter;
    else
        m_docState &= ~HasSplitter;
}

std::string CLaunchpadDoc::ReadOptions()
{
    m_readOptionsAllowed = !Held(Qt::ShiftModifier);
    const CBRItem* item = m_resource;
    if (!item || !OptionsAllowed() || !m_readOptionsAllowed)
        return {};
    CLaunchpadDoc* main = GetMainDoc();
    if (main && !main->m_mainOptions && main->m_resource) {
        auto options = std::make_unique<CMainDocOptions>();
        if (CDatabase* repository = RepositoryConnection();
            repository && CxOptionsRec(repository).Load(*main->m_resource, *options) == 1)
            main->m_mainOptions = std::move(options);
    }
    if (item->GetType() != 2 || (m_docState & ConditionNotSaved))
        return {};
    const auto* entry = dynamic_cast<const CBrowserOptions*>(GetResOptions(*item));
    return entry ? entry->condition : std::string();
}

std::string CLaunchpadDoc::AddedCondition(const std::string& where, const std::string& sourceWhere)
{
    if (!sourceWhere.empty() && where.size() > sourceWhere.size()
        && where.compare(0, sourceWhere.size(), sourceWhere) == 0) {
        const std::size_t at = SkipBlanks(where, sourceWhere.size());
        if (text::StartsWithNoCase(std::string_view(where).substr(at), "AND")
            && (at + 3 == where.size() || text::IsSpace(where[at + 3]) || where[at + 3] == '('))
            return where.substr(SkipBlanks(where, at + 3));
    }
    return where;
}

void CLaunchpadDoc::SaveSplitBrowserOptions(CMainDocOptions& options)
{
    if (!OptionsAllowed() || !m_saveOptionsAllowed)
        return;
    if (const CBRItem* item = m_resource) {
        const std::int32_t kind = item->GetType();
        if (m_splitter && kind == 1)
            options.DialogEntry(*item).sizes.GetFrom(*m_splitter);
        else if (kind == 3) {
            CSplitterOptions& entry = options.SplitterEntry(*item);
            if (m_splitter)
                entry.sizes.GetFrom(*m_splitter);
        }
        // A browser's own entry is there for its views' columns and the frame's placement
        // even when it keeps no condition.
        if (kind == 2 && IsMainDoc())
            options.BrowserEntry(*item);
        if (kind == 2 && !(m_docState & ConditionNotSaved) && m_pTable && m_pTable->IsFiltered()) {
            std::string condition = m_pTable->m_strFilter;
            if (const std::string values = m_pTable->TypedValuesFilter(); !values.empty()) {
                // The conditions of typed values (the filter builder's, the grid's
                // locator's) are kept marked as such.
                condition = KeptValuesMark + values;
            } else if (!condition.empty() || m_pTable->empty()) {
                // The item's own condition joins the user's when the record set opens; it
                // is not the user's to keep.
                if (!m_extraCondition.empty()) {
                    const std::string joined = ") AND (" + m_extraCondition + ")";
                    if (condition == m_extraCondition)
                        condition.clear();
                    else if (condition.size() > joined.size() + 1 && condition.front() == '('
                             && condition.ends_with(joined))
                        condition = condition.substr(1, condition.size() - joined.size() - 1);
                }
            } else {
                sSqlManager* connection = m_pTable->sqlManager();
                sStatement compiled(m_pTable->GetSourceSql().c_str(), connection);
                sStatement source(m_pTable->GetRequerySql().c_str(), connection);
                condition = AddedCondition(compiled.getKeyWord("WHERE"),
                                           source.getKeyWord("WHERE"));
            }
            options.BrowserEntry(*item).condition = condition;
        }
    }
    for (QWidget* view : Views())
        if (auto* form = dynamic_cast<sFormView*>(view))
            form->SaveOptions(&options);
    for (const QPointer<CLaunchpadDoc>& child : m_childDocs)
        if (child && child->IsOpen() && child->m_windowDoc != this)
            child->SaveSplitBrowserOptions(options);
}

void CLaunchpadDoc::SaveOptions()
{
    m_saveOptionsAllowed = !Held(Qt::ControlModifier);
    if (!OptionsAllowed() || !m_resource || !m_saveOptionsAllowed)
        return;
    if (!IsMainDoc()) {
        if (CLaunchpadDoc* main = GetMainDoc())
            main->SaveOptions();
        return;
    }
    // Once per closing: the dependents closed with it have been written with it.
    if (m_optionsSaved)
        return;
    if (m_closing)
        m_optionsSaved = true;
    if (m_mainOptions)
        m_mainOptions->Clear();
    else
        m_mainOptions = std::make_unique<CMainDocOptions>();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(GetChildFrame())) {
        const ui::WindowPlacement placement = ui::GetWindowPlacement(*frame);
        COptionsPlacement& kept = m_mainOptions->placement;
        kept.flags = placement.flags;
        kept.showCmd = placement.showCmd;
        kept.left = placement.left;
        kept.top = placement.top;
        kept.right = placement.right;
        kept.bottom = placement.bottom;
    }
    SaveSplitBrowserOptions(*m_mainOptions);
    if (CDatabase* repository = RepositoryConnection())
        CxOptionsRec(repository).Save(*m_resource, *m_mainOptions);
}

bool CLaunchpadDoc::RestoreOptionsFramePos(CMDIChildWnd* frame)
{
    if (!OptionsAllowed() || !m_resource || !IsMainDoc() || !m_readOptionsAllowed
        || !m_mainOptions)
        return false;
    if (!(m_resource->GetType() == 2 && IsTree()) && !m_mainOptions->Find(*m_resource, true))
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(frame);
    if (!window)
        return false;
    const COptionsPlacement& kept = m_mainOptions->placement;
    ui::WindowPlacement placement;
    placement.length = kept.length;
    placement.flags = kept.flags;
    placement.showCmd = kept.showCmd;
    placement.left = kept.left;
    placement.top = kept.top;
    placement.right = kept.right;
    placement.bottom = kept.bottom;
    return ui::SetWindowPlacement(*window, placement);
}
