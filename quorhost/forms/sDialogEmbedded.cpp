// The form's embedded views: browsers and dialogs opened inside it, the pages of its tab
// container, the panes of its splitter, reports and controls, and the views laid out by a
// record's layout text.
#include "forms/sDialog.h"

#include "forms/EmbeddedItem.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorstores/sBitmap.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/StoredPictures.h>
#include <shell/ViewProtocol.h>
#include <shell/sDialogDoc.h>
#include <shell/sMDISplitter.h>
#include <shell/sMDIView.h>
#include <shell/sReportView.h>
#include <shell/sTabCtrl.h>
#include <controls/sLabel.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t BrowserCommand = 33033;
constexpr std::int32_t OwnBrowserCommand = CLaunchpadDoc::CmdBrowser;
constexpr std::int32_t DialogCommand = 33034;
constexpr std::int32_t DialogSearchCommand = 33038;
constexpr std::uint32_t EmbeddedOpen = 0x2000000;
constexpr std::uint32_t FirstPaneId = 0xE900;

std::string Trimmed(const std::string& text)
{
    return std::string(text::TrimView(text));
}

// A page's title: the text of the item's label, or the document's own.
void TitlePage(QWidget& page, const std::string& title)
{
    if (auto* view = dynamic_cast<sFormView*>(&page))
        if (CLaunchpadDoc* document = view->GetDocument()) {
            document->m_title = title;
            return;
        }
    page.setWindowTitle(ui::ToQString(title));
}

// The application's local document for the scope: what opens in it takes its parent's
// record from there (a browser's "@name" references).
class LocalDocument
{
public:
    LocalDocument(CLaunchpadDoc* document, sTable* record) : m_app(CLaunchpadApp::App())
    {
        if (!m_app)
            return;
        m_saved = m_app->GetLocalDocument();
        m_app->SetActiveDocument(document);
        // The form's record is the first the references look in.
        if (sFieldsManager* fields = record ? record->GetFields() : nullptr) {
            fields->SetCookieAlias(record->sqlManager(), document);
            m_app->Queries().upstack(fields);
        }
    }
    ~LocalDocument()
    {
        if (m_app)
            m_app->SetActiveDocument(m_saved);
    }
    LocalDocument(const LocalDocument&) = delete;
    LocalDocument& operator=(const LocalDocument&) = delete;

private:
    CLaunchpadApp* m_app;
    QPointer<CLaunchpadDoc> m_saved;
};

}

bool sDialog::SharesRecord(const CLaunchpadDoc* document)
{
    return document && (document->m_showOptions & CLaunchpadDoc::OtherFetches);
}

sMDIView* sDialog::TabView() const
{
    return static_cast<sMDIView*>(m_tabView.data());
}

std::string sDialog::SubstitutedObject(const std::string& text) const
{
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    if (!connection)
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            connection = app->GetActiveConnect();
    sStatement statement(Trimmed(text).c_str(), connection);
    if (sFieldsManager* fields = table ? table->GetFields() : nullptr)
        statement + *fields;
    std::string result = statement.getString();
    if (!result.empty() && result.front() == '!')
        result.erase(0, 1);
    return Trimmed(result);
}

sMDIView* sDialog::CreateMDIView(const QRect& rect, std::uint32_t& id, QWidget* parent,
                                 bool addLink)
{
    if (!m_tabView) {
        auto* view = new sMDIView(m_client);
        view->setGeometry(rect);
        m_tabView = view;
    }
    QWidget* owner = parent ? parent : m_client;
    if (m_tabView->parentWidget() != owner)
        m_tabView->setParent(owner);
    ui::SetDialogItemId(*m_tabView, owner == m_client ? static_cast<int>(id++)
                                                      : static_cast<int>(FirstPaneId));
    m_tabView->show();
    // Link messages reach the container without the link owning it.
    if (addLink)
        m_links.push_back(
            std::make_unique<sLinkView>(0, -1, m_tabView, -1, nullptr, sLinkView::NotOwned));
    return TabView();
}

int sDialog::InsertItem(const std::string& text, std::uint32_t& id, ViewArray& views,
                        std::uint32_t& container, int& count, CLaunchpadDoc*& itemDoc,
                        CLaunchpadDoc* opening, int defaultWidth, int defaultHeight, int size)
{
    CLaunchpadDoc* document = GetDocument();
    itemDoc = opening;
    forms::EmbeddedItem item =
        forms::ParseEmbeddedItem(text, defaultWidth, defaultHeight, m_oldFormat);
    std::uint32_t options = static_cast<std::uint32_t>(item.values[4]);
    if (container & ForTabs) {
        options |= 0x4000000;
    } else if (size < 0) {
        item.height = m_oldFormat ? -size * 12 : -size;
    } else if (size > 0) {
        item.width = m_oldFormat ? size * 4 : size;
    }
    if (item.focus)
        container |= WantsFocus;
    QRect rect(0, 0, std::max(item.width, 1), std::max(item.height, 1));
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    if (!connection)
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            connection = app->GetActiveConnect();

    switch (item.kind) {
    case forms::EmbeddedKind::None:
        return 1;
    case forms::EmbeddedKind::DialogItself:
        if (!(container & ContainsDialog)) {
            container |= ContainsDialog;
            m_buildFlags |= BuildDialogPage;
            views.emplace_back(this);
            ++count;
            resize(rect.size());
        }
        return 1;
    case forms::EmbeddedKind::DialogTab:
        if (container & (ForTabs | ContainsTabView))
            return 1;
        container |= ContainsTabView;
        if (sMDIView* view = CreateMDIView(rect, id, this, false)) {
            views.emplace_back(view);
            view->SetEmbeddedOptions(0x40000000);
            ++count;
            view->resize(rect.size());
        }
        return 1;
    case forms::EmbeddedKind::DialogFields: {
        container |= FieldPages;
        sFieldsManager* fields = table ? table->GetFields() : nullptr;
        for (const forms::EmbeddedItem::FieldPage& page : item.fields) {
            QIcon icon;
            if (!page.picture.empty()) {
                const CBRItem* resource = document ? document->GetResource() : nullptr;
                const std::string developer = resource ? resource->m_strDeveloperId : std::string();
                if (sBitmap* picture = LoadBitmapFromDB(page.picture.c_str(), nullptr, true,
                                                        developer.c_str()))
                    icon = sBitmap::GetIconFromBMP(picture->Bitmap(), 16, 16);
            }
            const int number = fields ? fields->GetFieldNo(page.field.c_str()) : -1;
            sLinkView* link = nullptr;
            QWidget* control =
                number >= 0 ? FindWindowA(static_cast<std::int16_t>(number), &link) : nullptr;
            if (!control)
                continue;
            if (!icon.isNull())
                control->setWindowIcon(icon);
            if (link && link->m_label) {
                if (auto* label = dynamic_cast<sLabel*>(link->m_label.data())) {
                    std::string title = label->DrawnText().empty() ? label->Text() : label->DrawnText();
                    title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
                    TitlePage(*control, title);
                }
                delete link->m_label.data();
                link->m_label = nullptr;
            }
            views.emplace_back(control);
            ++count;
            control->resize(rect.size());
        }
        return 1;
    }
    case forms::EmbeddedKind::Report:
    case forms::EmbeddedKind::Ocx: {
        auto* view = new sReportView(m_client);
        ui::SetDialogItemId(*view, static_cast<int>(id++));
        view->SetDocument(document);
        view->setGeometry(rect);
        view->hide();
        ++count;
        m_options |= 0x400000;
        views.emplace_back(view);
        if (item.kind == forms::EmbeddedKind::Report) {
            view->setWindowTitle(ui::ToQString(item.title));
            if (!connection)
                return 0;
            const std::string report = SubstitutedObject(text.substr(text.find_first_not_of(" \t") + 6));
            return connection->doReport(report.c_str(), view) >= 1 ? 0 : 1;
        }
        CqrnDispatch* object = nullptr;
        const std::uint32_t style = options ? options : 0x50000000u;
        const int result = CLaunchpadApp::xDoOcx(connection, Trimmed(item.object).c_str(), object,
                                                 style, &rect, view, &m_ocxNames);
        if (result >= 1 || !object)
            return 0;
        view->setWindowTitle(ui::ToQString(item.title));
        return 1;
    }
    case forms::EmbeddedKind::Statement: {
        if (!connection)
            return 0;
        std::string statement = item.object;
        return connection->sqlPrepare(statement.data(), false) < 1 ? 1 : 0;
    }
    case forms::EmbeddedKind::Browser:
    case forms::EmbeddedKind::Dialog:
        break;
    }

    const bool browser = item.kind == forms::EmbeddedKind::Browser;
    std::int32_t command = 0;
    std::uint32_t mode = EmbeddedOpen;
    std::uint8_t tableFlag = 0;
    if (browser) {
        command = (options & 0x10) ? OwnBrowserCommand : BrowserCommand;
        NoteEmbeddedBrowser(options);
    } else {
        mode |= m_mode & 0x3E;
        if (options & 0x2)
            mode |= 0x200000;
        command = (options & 0x3) ? DialogCommand : DialogSearchCommand;
        if (options & 0x40)
            tableFlag = 0x40;
    }
    const std::string object = SubstitutedObject(item.object);
    if (object.empty())
        return 1;
    CLaunchpadDoc* host = opening ? opening : document;
    if (!host)
        return 0;
    CLaunchpadDoc* created = nullptr;
    const std::size_t before = views.size();
    LocalDocument local(host, table);
    const int placed = host->BuildsWindowEmbedded(
        nullptr, views, rect, object.c_str(), mode, &created,
        command == BrowserCommand ? opening : nullptr, command, m_strMenuName.c_str(),
        m_strStatusText.c_str(), (options & 0x2) ? table : nullptr, tableFlag, options);
    if (placed <= 0 || !created) {
        if (document)
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
        return 0;
    }
    // The views leave their own hidden frame for this form; they go back when their
    // document closes.
    for (std::size_t i = before; i < views.size(); ++i)
        if (auto* view = dynamic_cast<sFormView*>(views[i].data()))
            view->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(view->parentWidget()));
    itemDoc = created;
    count += placed;
    // The page's title is its document's, with its record's values.
    created->ReReadTitle(nullptr, nullptr, false);
    m_options |= 0x400000;
    if (!browser) {
        LinkDocForEdit(m_embedLinkState, created, options);
        // A linked dialog edits its own record as this form does, and saves with it.
        if (!(options & LinkNone) && (m_mode & (0x02 | 0x08)) && !SharesRecord(created)) {
            created->SetAction((created->m_action & ~CLaunchpadDoc::ActionMask) | (m_mode & 0x0A));
            for (std::size_t i = before; i < views.size(); ++i)
                if (auto* dialog = dynamic_cast<sDialog*>(views[i].data()))
                    dialog->Refresh(static_cast<std::int32_t>(m_mode & 0x7E));
        }
    }
    return 1;
}

QWidget* sDialog::CreateTab(std::uint32_t& id, QWidget* parent, std::uint32_t& container)
{
    container = (container | ForTabs) & ~ContainsDialog;
    QWidget* focus = this;
    CLaunchpadDoc* opening = GetDocument();
    int count = 0;
    for (const std::string& entry : forms::SplitEmbeddedItems(m_tabList)) {
        CLaunchpadDoc* created = nullptr;
        const int width = m_oldFormat ? forms::OldTabPageWidth : forms::TabPageWidth;
        const int height = m_oldFormat ? forms::OldTabPageHeight : forms::TabPageHeight;
        if (!InsertItem(entry, id, m_tabPages, container, count, created, opening, width, height,
                        0))
            break;
        if (created)
            opening = created;
        if (container & WantsFocus) {
            container &= ~WantsFocus;
            if (!m_tabPages.empty())
                focus = m_tabPages.back();
        }
    }
    bool any = false;
    for (const QPointer<QWidget>& page : m_tabPages)
        any = any || page;
    if (!any)
        return nullptr;
    if (!(container & ContainsTabView)) {
        const bool itself = (container & ContainsDialog) != 0;
        if (!CreateMDIView(QRect(0, 0, 100, 100), id, itself ? parent : nullptr, !itself))
            return nullptr;
        if (itself && !PutContainerInFrame(*m_tabView))
            return nullptr;
    }
    std::uint32_t style = 0;
    const std::pair<std::uint32_t, std::uint32_t> styles[] = {
        {0x1, 0x80}, {0x2, 0x800}, {0x4, 0x1000}, {0x8, 0x10000}, {0x10, 0x20000}, {0x20, 0x40000}};
    for (const auto& [bit, word] : styles)
        if (m_tabNumber & bit)
            style |= word;
    TabView()->Tabs()->CreatePages(m_tabPages, GetDocument(), m_tabView->rect(), style);
    return focus;
}

bool sDialog::PutContainerInFrame(QWidget& container)
{
    // The form becomes a page: the container takes its place among the frame's pages.
    auto* pages = qobject_cast<QStackedWidget*>(parentWidget());
    if (!pages)
        return false;
    pages->addWidget(&container);
    pages->setCurrentWidget(&container);
    container.show();
    return true;
}

QWidget* sDialog::CreateSplitter(std::uint32_t& id, QWidget* parent, std::uint32_t& container)
{
    const int texts = std::min<int>(m_splitCount, 7);
    if (texts <= 0)
        return nullptr;
    QWidget* focus = this;
    CLaunchpadDoc* opening = GetDocument();
    std::vector<std::uint8_t> perPane;
    const bool stacked = static_cast<std::int16_t>(m_splitOptions) > 0;
    for (int i = 0; i < texts; ++i) {
        const std::string& text = m_splitTexts[static_cast<std::size_t>(i)];
        const std::vector<std::string> entries = forms::SplitEmbeddedItems(text);
        int n = 0;
        for (const std::string& entry : entries) {
            const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
            if (first == 'D' || first == 'B' || first == 'R')
                ++n;
        }
        n = std::max(n, 1);
        int size = i < 4 && i < static_cast<int>(m_splitSizes.size()) ? m_splitSizes[static_cast<std::size_t>(i)]
                                                                      : 0;
        if (size == 0)
            size = m_oldFormat ? 10 : 200;
        int width = 0;
        int height = 0;
        if (stacked) {
            width = m_oldFormat ? 100 / n + 1 : 200 / n;
            height = m_oldFormat ? 20 : 200;
            size = -size;
        } else {
            width = m_oldFormat ? 100 : 200;
            height = m_oldFormat ? 30 / n + 1 : 200 / n;
        }
        const std::size_t before = m_paneViews.size();
        int count = 0;
        for (const std::string& entry : entries) {
            CLaunchpadDoc* created = nullptr;
            if (!InsertItem(entry, id, m_paneViews, container, count, created, opening, width, height,
                            size))
                break;
            if (created)
                opening = created;
            if (container & WantsFocus) {
                container &= ~WantsFocus;
                if (!m_paneViews.empty())
                    focus = m_paneViews.back();
            }
        }
        const std::size_t got = m_paneViews.size() - before;
        if (got > 0)
            perPane.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(got, 255)));
    }
    if (perPane.size() < 2)
        return nullptr;
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return nullptr;
    QWidget* holder = parent ? SplitterHolder() : nullptr;
    document->InsertMDISplitter(m_splitters, holder, static_cast<std::int16_t>(stacked ? -1 : 1),
                                m_paneViews, static_cast<int>(perPane.size()), perPane.data());
    if (holder && !m_splitters.empty() && m_splitters.front())
        holder->layout()->addWidget(m_splitters.front());
    if (!(container & ContainsDialog))
        hide();
    if (focus == this && !m_splitters.empty())
        focus = m_splitters.front();
    return focus;
}

QWidget* sDialog::SplitterHolder()
{
    auto* holder = new QWidget;
    if (!PutContainerInFrame(*holder)) {
        delete holder;
        return nullptr;
    }
    auto* fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    return holder;
}

bool sDialog::BuildEmbedded(std::uint32_t& id)
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return false;
    sTable* table = GetRecordset();
    CLaunchpadDoc* opening = document;
    for (const EmbeddedEntry& entry : m_embedded) {
        QRect rect = entry.rect;
        const bool dialog = entry.kind == 1;
        const std::uint32_t mode = (dialog && (entry.options & 0x2)) ? 0x200000u : 0u;
        std::int32_t command = dialog ? ((entry.options & 0x3) ? DialogCommand : DialogSearchCommand)
                                      : ((entry.options & 0x10) ? OwnBrowserCommand : BrowserCommand);
        CLaunchpadDoc* created = nullptr;
        const std::size_t before = m_views.size();
        LocalDocument local(opening, table);
        const int placed = opening->BuildsWindowEmbedded(
            nullptr, m_views, rect, SubstitutedObject(entry.name).c_str(), mode, &created,
            document, command, m_strMenuName.c_str(), m_strStatusText.c_str(),
            (dialog && (entry.options & 0x2)) ? table : nullptr,
            static_cast<std::uint8_t>((dialog && (entry.options & 0x40)) ? 0x40 : 0),
            entry.options);
        if (placed <= 0 || !created) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return false;
        }
        for (std::size_t i = before; i < m_views.size(); ++i)
            if (auto* view = dynamic_cast<sFormView*>(m_views[i].data()))
                view->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(view->parentWidget()));
        m_options |= 0x400000;
        if (dialog) {
            LinkDocForEdit(m_embedLinkState, created, entry.options);
            if (!(entry.options & LinkNone) && (m_mode & (0x02 | 0x08)) && !SharesRecord(created)) {
                created->SetAction((created->m_action & ~CLaunchpadDoc::ActionMask)
                                   | (m_mode & 0x0A));
                for (std::size_t i = before; i < m_views.size(); ++i)
                    if (auto* form = dynamic_cast<sDialog*>(m_views[i].data()))
                        form->Refresh(static_cast<std::int32_t>(m_mode & 0x7E));
            }
        }
        opening = created;
    }
    std::uint32_t container = 0;
    QWidget* parent = GetParentFrame();
    if (m_buildFlags & BuildSplitter)
        CreateSplitter(id, parent, container);
    if (m_buildFlags & BuildTabs)
        CreateTab(id, parent, container);
    ArrangeEmbedded(id);
    return true;
}

void sDialog::ArrangeEmbedded(std::uint32_t& id)
{
    if (m_views.empty())
        return;
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    // A layout text "{orientation, panes, counts...}" comes only from a calculated column:
    // what a user typed into a record never rearranges the form.
    std::string layout;
    int layoutField = -1;
    if (fields)
        for (int i = 0; i < table->getCount() && i != table->GetMemoColumn(); ++i) {
            sField* field = fields->GetsField(i);
            if (!field || !field->IsItCalc())
                continue;
            const std::string text = Trimmed(table->GetFldText(i));
            if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
                layout = text.substr(1, text.size() - 2);
                layoutField = i;
                break;
            }
        }
    if (layout.empty()) {
        // Each view sits in the form at its place, in the tab order after the fields.
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            QWidget* view = CLaunchpadDoc::InsertView(m_views, static_cast<int>(i), m_client);
            if (!view)
                continue;
            view->setFocusPolicy(Qt::TabFocus);
            const std::uint32_t viewId =
                i < m_embedded.size() ? m_embedded[i].id : id++;
            ui::SetDialogItemId(*view, static_cast<int>(viewId));
            if (i < m_embedded.size())
                view->setGeometry(m_embedded[i].rect);
            if (!m_firstFocus)
                m_firstFocus = viewId;
            view->raise();
        }
        return;
    }
    if (m_lastBottom > 0) {
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(layoutField), m_views.size());
        m_views.insert(m_views.begin() + static_cast<std::ptrdiff_t>(at), QPointer<QWidget>(this));
    }
    std::vector<int> numbers;
    const char* at = layout.c_str();
    while (*at && numbers.size() < 18) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at) {
            ++at;
            continue;
        }
        numbers.push_back(static_cast<int>(value));
        at = end;
    }
    const int orientation = numbers.empty() ? 0 : numbers[0];
    QWidget* frame = GetParentFrame();
    if (orientation == 0 || (GetEmbeddedOptions() & 0x10000000)) {
        if (CreateMDIView(m_formRect, id, frame, false) && PutContainerInFrame(*m_tabView)) {
            TabView()->Tabs()->CreatePages(m_views, GetDocument(), m_tabView->rect(), 0);
            return;
        }
        return;
    }
    std::vector<std::uint8_t> counts;
    for (std::size_t i = 2; i < numbers.size() && counts.size() < 16; ++i) {
        if (numbers[i] <= 0)
            break;
        counts.push_back(static_cast<std::uint8_t>(std::min(numbers[i], 255)));
    }
    const int panes = numbers.size() > 1 ? numbers[1] : static_cast<int>(counts.size());
    if (m_lastBottom > 0)
        resize(m_rightmost / 2, m_lastBottom / 2);
    else
        hide();
    CLaunchpadDoc* document = GetDocument();
    QWidget* holder = document ? SplitterHolder() : nullptr;
    if (!holder)
        return;
    document->InsertMDISplitter(m_splitters, holder, static_cast<std::int16_t>(orientation),
                                m_views, std::min<int>(panes, static_cast<int>(counts.size())),
                                counts.data());
    if (!m_splitters.empty() && m_splitters.front())
        holder->layout()->addWidget(m_splitters.front());
}

bool sDialog::DelTabItem(int index, bool keep)
{
    if (!m_tabView || index < 0 || index >= TabView()->PageCount()
        || index >= static_cast<int>(m_tabPages.size()))
        return false;
    if (!TabView()->RemoveTab(index))
        return false;
    QPointer<QWidget> page = m_tabPages[static_cast<std::size_t>(index)];
    m_tabPages.erase(m_tabPages.begin() + index);
    if (!page || keep)
        return true;
    auto* view = dynamic_cast<sFormView*>(page.data());
    if (view && view != this) {
        view->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
        if (CLaunchpadDoc* owner = view->GetDocument(); owner && owner != GetDocument()) {
            const auto drop = [owner](std::vector<QPointer<CLaunchpadDoc>>& list) {
                list.erase(std::remove(list.begin(), list.end(), owner), list.end());
            };
            drop(m_insertList);
            drop(m_updateList);
            drop(m_deleteList);
            owner->CloseDocument();
        }
        return true;
    }
    for (const auto& link : m_links)
        if (link && link->m_control == page) {
            page->setParent(m_client);
            page->hide();
            return true;
        }
    if (page != this)
        page->deleteLater();
    return true;
}
