// The lookup fields' browser window: made by the program's browser template over the
// lookup's record set, placed next to the field, run modally; the chosen row's key handed
// back to the lookup.
#include "forms/LookUpBrowser.h"

#include "FormsResources_p.h"
#include "forms/sDialog.h"
#include "forms/sLookUp.h"

#include <frame/CChildFrame.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sRuntimeHost.h>
#include <except/CException.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CMainDocOptions.h>
#include <shell/ViewProtocol.h>
#include <shell/sFormView.h>
#include <shell/sLUArray.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QGuiApplication>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <algorithm>
#include <cctype>

namespace forms {

namespace {

constexpr std::int32_t LookUpBrowserCommand = 33033;
// The browser document of a lookup: a choice list (Enter and a double click choose), its
// record set the lookup's, opened by a lookup, not linked to the active document.
constexpr std::uint32_t LookUpDocumentFlags =
    0x8000u | CLaunchpadDoc::SelectionBrowser | 0x2u | 0x4000000u | 0x8000000u;
constexpr QSize DefaultFrameSize(640, 480);

bool Held(Qt::KeyboardModifier key)
{
    return CLaunchpadDoc::s_heldModifiers && (CLaunchpadDoc::s_heldModifiers() & key);
}

template <class T>
T* Up(QWidget* window)
{
    for (QWidget* up = window; up; up = up->parentWidget())
        if (auto* found = dynamic_cast<T*>(up))
            return found;
    return nullptr;
}

bool BeginsWithWord(const std::string& text, const char* word)
{
    const std::size_t length = std::char_traits<char>::length(word);
    return text.size() >= length && text::EqualNoCase(std::string_view(text).substr(0, length), word)
           && (text.size() == length || !std::isalnum(static_cast<unsigned char>(text[length])));
}

// The saved options of the browser's item among the form's lookup browsers (appended when
// asked to make one), or null when options are not kept.
CBrowserOptions* SavedEntry(sLookUp& lookup, const CBRItem* item, bool make)
{
    std::vector<CBrowserOptions>* entries = lookup.ViewOptions();
    if (!item || !entries || !(CLaunchpadApp::s_use_windows_color & 0x02)
        || (sRuntimeHost::s_setup & 0x80))
        return nullptr;
    if (CLaunchpadApp* app = CLaunchpadApp::App(); app && app->IsTerminalMode())
        return nullptr;
    const int found = FindOptions(*entries, *item, true);
    if (found >= 0)
        return &(*entries)[static_cast<std::size_t>(found)];
    if (!make)
        return nullptr;
    CBrowserOptions& entry = entries->emplace_back();
    entry.SetObject(*item);
    return &entry;
}

// The frame sized by the browser's item (or the saved size) and placed next to the field.
void SizeAndPlace(CChildFrame& frame, const CBRItem* item, const QSize& saved, QWidget& field)
{
    if (CLaunchpadApp* app = CLaunchpadApp::App(); app && app->IsTerminalMode())
        return;
    QSize size = DefaultFrameSize;
    if (const auto* window = dynamic_cast<const CBRWindowItem*>(item)) {
        const QSize own(window->m_rect.right - window->m_rect.left,
                        window->m_rect.bottom - window->m_rect.top);
        if (own.width() > 0 && own.height() > 0)
            size = own;
    }
    if (saved.width() > 0 && saved.height() > 0)
        size = saved;
    frame.resize(size);
    QWidget* area = frame.parentWidget();
    QRect available;
    QRect shown;
    if (area) {
        available = area->rect();
        shown = QRect(field.mapTo(area, QPoint(0, 0)), field.size());
    } else {
        QScreen* screen = field.screen() ? field.screen() : QGuiApplication::primaryScreen();
        available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
        shown = QRect(field.mapToGlobal(QPoint(0, 0)), field.size());
    }
    frame.move(PlaceNearField(shown, frame.frameGeometry().size(), available));
}

void PositionOnValue(sShowTable& grid, sLookUp& lookup)
{
    const std::string shown = ui::FromQString(lookup.text());
    int byText = -1;
    for (int row = 0; row < grid.GetItemCount(); ++row) {
        const sOneRecord* record = grid.GetRecord(row);
        if (!record)
            continue;
        if (!lookup.FoundCode().empty()
            && text::EqualNoCase(text::TrimView(record->GetFldText(lookup.KeyColumn())),
                                 lookup.FoundCode())) {
            grid.SetCurrentRow(row);
            return;
        }
        if (byText < 0 && !shown.empty() && record->GetFldText(lookup.TextColumn()) == shown)
            byText = row;
    }
    grid.SetCurrentRow(std::max(byText, 0));
}

// The list of a cached browser filtered in place by the lookup's search, over the rows it
// holds: a text by its beginning, a number as the least value, as the query's search finds
// them; a search that finds nothing, or none, shows every row.
void FilterInPlace(sShowTable& grid, const sLookUp& lookup)
{
    if (grid.HasFilterCache())
        grid.sColumn::DelFiltr();
    const sLookUp::Search& search = lookup.ListFilter();
    if (search.value.empty())
        return;
    constexpr std::uint32_t Modes = sColumn::MatchEqual | sColumn::MatchStarts;
    const std::uint32_t userModes = grid.m_State & Modes;
    grid.m_State &= ~Modes;
    if (lookup.ColumnKind(search.column) == forms::LookUpColumnKind::Text)
        grid.m_State |= sColumn::MatchStarts;
    grid.SetFiltr(static_cast<short>(search.column), search.value.c_str(), 0);
    grid.m_State = (grid.m_State & ~Modes) | userModes;
    if ((grid.m_State & sColumn::NoData) && grid.HasFilterCache())
        grid.sColumn::DelFiltr();
}

}

QPoint PlaceNearField(const QRect& field, const QSize& frame, const QRect& area)
{
    const int below = field.y() + field.height();
    const bool fitsBelow = below + frame.height() <= area.y() + area.height();
    const bool fitsAbove = field.y() - frame.height() >= area.y();
    const bool fitsRight = field.x() + frame.width() <= area.x() + area.width();
    const bool fitsLeft = field.x() + field.width() - area.x() >= frame.width();
    QPoint at(area.x(), area.y());
    if (fitsBelow && fitsRight)
        at = QPoint(field.x(), below);
    else if (fitsBelow && fitsLeft)
        at = QPoint(field.x() + field.width() - frame.width(), below);
    else if (fitsAbove && fitsRight)
        at = QPoint(field.x(), field.y() - frame.height());
    else if (fitsAbove && fitsLeft)
        at = QPoint(field.x() + field.width() - frame.width(), field.y() - frame.height());
    return QPoint(std::max(at.x(), area.x()), std::max(at.y(), area.y()));
}

std::optional<std::string> ShowLookUpBrowser(sLookUp& lookup, sTable& table, bool)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return std::nullopt;
    sDialog* dialog = Up<sDialog>(lookup.parentWidget());
    sFieldsManager* formFields = dialog && dialog->GetRecordset() ? dialog->GetRecordset()->GetFields()
                                                                  : nullptr;
    // The browser's text with the form's values: a title, a statement or a browser's name.
    std::string browserText = lookup.GetBrowser();
    if (!browserText.empty() && formFields && table.sqlManager()) {
        sStatement substituted(browserText.c_str(), table.sqlManager());
        substituted + *formFields;
        browserText = substituted.getString();
    }
    text::Trim(browserText);
    std::string title;
    std::string name;
    if (!browserText.empty() && (browserText.front() == '\'' || browserText.front() == '"')) {
        title = browserText.substr(1, browserText.size() >= 2 && browserText.back() == browserText.front() ? browserText.size() - 2
                                                                               : browserText.size() - 1);
    } else if (BeginsWithWord(browserText, "DIALOG") || BeginsWithWord(browserText, "MDI")
               || BeginsWithWord(browserText, "BROWSER") || BeginsWithWord(browserText, "EXECUTE")) {
        // A statement chooses instead of a browser.
        if (sSqlManager* connection = app->GetFirstConnect())
            connection->sqlPrepare(browserText.data(), true);
        return std::nullopt;
    } else {
        name = browserText;
    }

    // A browser the lookup's query showed before is shown again, over the rows the lookup
    // has just read (see sLookUp::ListRows); a browser text that took values of the form
    // is one choice's and leaves no browser in the cache.
    const bool keep = !lookup.CacheKey().empty()
                      && lookup.GetBrowser().find_first_of("@#") == std::string::npos;
    sLUArray& cache = app->LookUpDocuments();
    QPointer<CLaunchpadDoc> document(cache.FindByTable(&table));
    if (document && !dynamic_cast<CChildFrame*>(document->GetChildFrame())) {
        cache.CloseByTable(&table);
        document = nullptr;
    }
    if (document) {
        if (!title.empty())
            document->ReReadTitle(title.c_str(), nullptr, false);
        auto* grid = document->GetChildFrame()->findChild<sShowTable*>();
        if (lookup.FiltersInPlace() && grid) {
            FilterInPlace(*grid, lookup);
        } else {
            document->UpdateAllViews(nullptr, 0x10000);
            cache.SetHoldsWholeQuery(document, lookup.ListsWholeQuery());
        }
    } else {
        document = app->OpenNewDocument(LookUpBrowserCommand, name.c_str(), LookUpDocumentFlags,
                                        &table, nullptr, 0, true);
        if (!document) {
            ui::MessageBox(lookup.window(), String(3799), nullptr, MB_ICONERROR | MB_OK);
            return std::nullopt;
        }
        if (!dynamic_cast<CChildFrame*>(document->GetChildFrame())) {
            ui::MessageBox(lookup.window(), String(3800), nullptr, MB_ICONERROR | MB_OK);
            document->CloseDocument();
            return std::nullopt;
        }
        if (!title.empty())
            document->ReReadTitle(title.c_str(), nullptr, false);
        cache.SetDocument(document, keep ? lookup.CacheKey() : std::string());
        cache.SetHoldsWholeQuery(document, lookup.ListsWholeQuery());
    }
    QPointer<CChildFrame> frame(dynamic_cast<CChildFrame*>(document->GetChildFrame()));
    document->m_lookUpOwner = dialog;
    // Whatever ends the run, the browser is hidden in the cache for the next choice, or
    // leaves the cache and closes.
    int result = 0;
    struct Done
    {
        QPointer<CLaunchpadDoc>& document;
        sLUArray& cache;
        sLookUp& lookup;
        const bool keep;
        const int& result;
        ~Done()
        {
            if (!document)
                return;
            auto* frame = dynamic_cast<CChildFrame*>(document->GetChildFrame());
            if (keep && frame && result != 3 && !document->IsClosing()) {
                frame->hide();
                document->m_lookUpOwner = &lookup;
                return;
            }
            document->m_lookUpOwner = nullptr;
            cache.ReleaseDocument(document, false);
            document->CloseDocument();
        }
    } done{document, cache, lookup, keep, result};

    const CBRItem* item = document->GetResource();
    QSize saved;
    if (!Held(Qt::ShiftModifier))
        if (CBrowserOptions* entry = SavedEntry(lookup, item, false)) {
            if (sFormView* view = document->GetActiveView())
                view->OnViewMessage(UM_BROWSER_OPTIONS, 2, ViewArg::OfQuery(entry));
            saved = QSize(entry->frame_width, entry->frame_height);
        }
    SizeAndPlace(*frame, item, saved, lookup);
    // The list was filled for the frame's first size: the rows of its new page are read.
    if (auto* grid = frame->findChild<sShowTable*>()) {
        while (!grid->HoldsAllRows()
               && grid->GetItemCount() * std::max(grid->rowHeight(0), 1)
                      < grid->viewport()->height()
               && grid->OnNext()) {
        }
        // With Ctrl the list stands on the lookup's code, else on its text, else the first row.
        if (Held(Qt::ControlModifier))
            PositionOnValue(*grid, lookup);
    }
    frame->ShowFrame(true);
    result = frame->DoModal(Up<CChildFrame>(&lookup));
    if (!document || !frame)
        return std::nullopt;
    if (!Held(Qt::ControlModifier))
        if (CBrowserOptions* entry = SavedEntry(lookup, item, true)) {
            if (sFormView* view = document->GetActiveView())
                view->OnViewMessage(UM_BROWSER_OPTIONS, 1, ViewArg::OfQuery(entry));
            entry->frame_width = frame->width();
            entry->frame_height = frame->height();
        }
    if (result != 1) {
        // Closed without a choice: the entry is to be checked again, unless the field is
        // a draft already, which the save checks.
        if (result == 2 && !lookup.IsItDraft())
            lookup.SetModify(true);
        return std::nullopt;
    }
    return std::string(text::TrimView(table.GetFldText(lookup.KeyColumn())));
}

LookUpBrowserInstall::LookUpBrowserInstall()
{
    sLookUp::SetBrowser(&ShowLookUpBrowser);
}

LookUpBrowserInstall::~LookUpBrowserInstall()
{
    sLookUp::SetBrowser({});
}

}
