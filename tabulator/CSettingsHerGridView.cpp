// The hierarchical settings grid: topic bands in a scrolling area, each a caption line
// with its expander over the topic's line grid.
#include "tabulator/CSettingsHerGridView.h"

#include "tabulator/CellControls.h"

#include <quillset/MvcTransactionModel.h>

#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>
#include <ui/DialogUnits.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>

#include <cassert>
#include <functional>

namespace tabulator {

namespace {

constexpr int ExpanderWidth = 14;
constexpr std::uint32_t ExpanderControl = 1;
constexpr std::uint32_t EditRedoCommand = 57644;

int s_nTitleWidth = 200;

// The plus/minus box of a topic; a click expands or collapses the topic.
class ExpanderControl_ : public CGridControl
{
public:
    ExpanderControl_(CLineGrid& grid, std::function<bool()> expanded, std::function<void()> toggle)
        : CGridControl(grid), m_expanded(std::move(expanded)), m_toggle(std::move(toggle))
    {
    }
    QWidget* CreateEditor(QWidget*, int, int, const CellStyle&) override { return nullptr; }
    void Draw(QPainter& painter, const QRect& rect, int, int, const CellStyle&) const override
    {
        const QRect box(rect.left() + (rect.width() - 9) / 2, rect.top() + (rect.height() - 9) / 2,
                        8, 8);
        painter.setPen(ui::ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        painter.setBrush(ui::ToQColor(GetSysColor(COLOR_WINDOW)));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        const QPoint centre = box.center();
        painter.drawLine(box.left() + 2, centre.y(), box.right() - 2, centre.y());
        if (!m_expanded())
            painter.drawLine(centre.x(), box.top() + 2, centre.x(), box.bottom() - 2);
    }
    bool OnClick(int, int, const QRect&, const QPoint&, const CellStyle&) override
    {
        m_toggle();
        return true;
    }
    bool OnSpace(int, int, const CellStyle&) override
    {
        m_toggle();
        return true;
    }

private:
    std::function<bool()> m_expanded;
    std::function<void()> m_toggle;
};

}

struct CSettingsHerGridView::Impl
{
    struct Topic
    {
        CLineGrid* caption = nullptr;
        CSettingsHerGridChildWnd* grid = nullptr;
        bool expanded = true;
    };
    QWidget* content = nullptr;
    std::vector<Topic> topics;
    MvcTransactionModel undo;
    std::unique_ptr<ui::CommandRouter> router;
    QPointer<CDocument> document;
    bool initialised = false;
};

CSettingsHerGridView::CSettingsHerGridView(QWidget* parent)
    : QScrollArea(parent), d(std::make_unique<Impl>())
{
    s_nTitleWidth = 200;
    d->content = new QWidget;
    d->content->setAutoFillBackground(false);
    setWidget(d->content);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(ui::DialogFont());
    d->router = std::make_unique<ui::CommandRouter>(*this);
    d->router->OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    d->router->OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    d->router->OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    d->router->OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    d->router->OnCommand(EditRedoCommand, [this] { OnEditRedo(); });
}

CSettingsHerGridView::~CSettingsHerGridView() = default;

void CSettingsHerGridView::OnInitialUpdate()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ui::ToQColor(GetSysColor(COLOR_WINDOW)));
    viewport()->setPalette(colors);
    viewport()->setAutoFillBackground(true);
    d->undo.Reset();
    d->initialised = true;
}

int CSettingsHerGridView::TitleWidth()
{
    return s_nTitleWidth;
}

void CSettingsHerGridView::SetTitleWidth(int width)
{
    s_nTitleWidth = width;
}

int CSettingsHerGridView::AddLineHeader(const char* text, int)
{
    const int topic = static_cast<int>(d->topics.size()) + 1;
    Impl::Topic band;
    band.caption = new CLineGrid(d->content);
    CLineGrid& caption = *band.caption;
    caption.setFrameShape(QFrame::NoFrame);
    caption.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    caption.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    caption.setFocusPolicy(Qt::NoFocus);
    caption.RegisterControl(ControlCaption, std::make_unique<CGXCaption>(caption));
    caption.RegisterControl(ExpanderControl, std::make_unique<ExpanderControl_>(
        caption, [this, topic] { return IsLineHeaderVisible(topic) != 0; },
        [this, topic] { ShowChildAt(topic, IsLineHeaderVisible(topic) == 0); }));
    {
        CGridBatch batch(caption);
        caption.SetColCount(2);
        caption.SetRowCount(1);
        caption.SetColWidth(1, ExpanderWidth);
        caption.SetColWidth(2, std::max(viewport()->width() - ExpanderWidth, 0));
        caption.SetGridLineStyle(PenNull);
        caption.SetStyleRowCol(1, 1, CellStyle().SetControl(ExpanderControl));
        caption.SetStyleRowCol(1, 2, CellStyle()
                                         .SetEnabled(false)
                                         .SetInterior(SystemColorRef(COLOR_GRAYTEXT))
                                         .SetValue(text ? text : "")
                                         .SetControl(ControlCaption)
                                         .SetTextColor(RGB(255, 255, 255)));
    }
    band.grid = new CSettingsHerGridChildWnd(d->content);
    CSettingsHerGridChildWnd& grid = *band.grid;
    grid.OnInitialUpdate();
    grid.SetUndoModel(&d->undo);
    grid.SetDocument(d->document);
    grid.Router().SetNext(d->router.get());
    {
        CGridBatch batch(grid);
        grid.SetColWidth(1, s_nTitleWidth);
        grid.SetColWidth(2, viewport()->width() - s_nTitleWidth - 18);
    }
    connect(&grid, &CLineGrid::LayoutChanged, this, [this] { LayoutTopics(); });
    d->topics.push_back(band);
    band.caption->show();
    band.grid->show();
    LayoutTopics();
    return topic;
}

CSettingsHerGridChildWnd* CSettingsHerGridView::GetChildAt(int topic) const
{
    if (topic < 1 || topic > static_cast<int>(d->topics.size()))
        return nullptr;
    return d->topics[topic - 1].grid;
}

CLineGrid* CSettingsHerGridView::GetTopicCaption(int topic) const
{
    if (topic < 1 || topic > static_cast<int>(d->topics.size()))
        return nullptr;
    return d->topics[topic - 1].caption;
}

int CSettingsHerGridView::GetTopicCount() const
{
    return static_cast<int>(d->topics.size());
}

CSettingsHerGridChildWnd* CSettingsHerGridView::TopicGrid(int topic) const
{
    CSettingsHerGridChildWnd* grid = GetChildAt(topic);
    assert(grid && "a topic the view created");
    return grid;
}

int CSettingsHerGridView::AddLineHeader(int topic, const char* text)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddLineHeader(text) : 0;
}

int CSettingsHerGridView::AddTextLine(int topic, const char* caption, const char* value,
                                      int readOnly)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddTextLine(caption, value, readOnly) : 0;
}

int CSettingsHerGridView::AddTextLineLimit(int topic, const char* caption, const char* value,
                                           int readOnly, int maxLength)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddTextLineLimit(caption, value, readOnly, maxLength) : 0;
}

int CSettingsHerGridView::AddMaskTextLine(int topic, const char* caption, const char* mask,
                                          const char* value, int readOnly)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddMaskTextLine(caption, mask, value, readOnly) : 0;
}

int CSettingsHerGridView::AddNumberLine(int topic, const char* caption, int number, int readOnly)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddNumberLine(caption, number, readOnly) : 0;
}

int CSettingsHerGridView::AddCheckBoxLine(int topic, const char* text, int state, int readOnly)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddCheckBoxLine(text, state, readOnly) : 0;
}

int CSettingsHerGridView::AddCheckBoxSubline(int topic, int line, int column, const char* text,
                                             int value, int readOnly)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddCheckBoxSubline(line, column, text, value, readOnly) : 0;
}

int CSettingsHerGridView::AddEditBrowserLine(int topic, const char* caption, const char* value,
                                             int kind)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddEditBrowserLine(caption, value, kind) : 0;
}

int CSettingsHerGridView::AddBrowserLine(int topic, const char* caption, const char* value,
                                         int kind)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddBrowserLine(caption, value, kind) : 0;
}

int CSettingsHerGridView::AddEditBrowserLargeLine(int topic, const char* caption,
                                                  const char* value, int kind)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddEditBrowserLargeLine(caption, value, kind) : 0;
}

int CSettingsHerGridView::AddObjectsList(int topic, const char* caption,
                                         const std::vector<std::string>* names,
                                         const std::vector<std::string>* ids, const char* value)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    if (!grid)
        return 0;
    return grid->AddObjectsList(caption, names ? JoinLines(*names) : std::string(),
                                ids ? JoinLines(*ids) : std::string(), value);
}

int CSettingsHerGridView::AddObjectsRadioList(int topic, const std::vector<std::string>& items,
                                              int selected)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    return grid ? grid->AddObjectsRadioList(JoinLines(items), selected) : 0;
}

std::string CSettingsHerGridView::GetTextLineValue(int topic, int line) const
{
    CSettingsHerGridChildWnd* grid = GetChildAt(topic);
    return grid ? grid->GetTextLineValue(line) : std::string();
}

int CSettingsHerGridView::GetCheckBoxValue(int topic, int line, int column) const
{
    CSettingsHerGridChildWnd* grid = GetChildAt(topic);
    return grid ? grid->GetCheckBoxValue(line, column) : 0;
}

int CSettingsHerGridView::GetObjectsListInfo(int topic, int line, int column, std::string& value,
                                             std::string& id) const
{
    CSettingsHerGridChildWnd* grid = GetChildAt(topic);
    return grid ? grid->GetObjectsListInfo(line, column, value, id) : -1;
}

bool CSettingsHerGridView::SetTextLineValue(int topic, int line, const std::string& value)
{
    CSettingsHerGridChildWnd* grid = GetChildAt(topic);
    return grid && grid->StoreStyleRowCol(line, 2, CellStyle().SetValue(value));
}

void CSettingsHerGridView::SetCurrentField(int topic, int line, int)
{
    CSettingsHerGridChildWnd* grid = TopicGrid(topic);
    if (!grid)
        return;
    grid->setFocus();
    if (!grid->SetCurrentCell(line, 2))
        return;
    const QRect cell = grid->CalcRectFromRowCol(line, 2);
    ensureVisible(grid->x() + cell.center().x(), grid->y() + cell.center().y(), 0,
                  cell.height());
}

int CSettingsHerGridView::IsLineHeaderVisible(int topic) const
{
    if (topic < 1 || topic > static_cast<int>(d->topics.size()))
        return 0;
    return d->topics[topic - 1].expanded ? 1 : 0;
}

void CSettingsHerGridView::ShowChildAt(int topic, bool show)
{
    if (topic < 1 || topic > static_cast<int>(d->topics.size()))
        return;
    Impl::Topic& band = d->topics[topic - 1];
    band.expanded = show;
    band.grid->setVisible(show);
    band.caption->viewport()->update();
    LayoutTopics();
}

void CSettingsHerGridView::SetBorder(int topic, int line, int column, int bottom)
{
    if (CSettingsHerGridChildWnd* grid = TopicGrid(topic))
        grid->SetBorder(line, column, bottom);
}

void CSettingsHerGridView::SetInterior(int topic, int line, int column, COLORREF color)
{
    if (CSettingsHerGridChildWnd* grid = TopicGrid(topic))
        grid->SetInterior(line, column, color);
}

void CSettingsHerGridView::SetDocument(CDocument* document)
{
    d->document = document;
    for (const Impl::Topic& band : d->topics)
        band.grid->SetDocument(document);
}

CDocument* CSettingsHerGridView::GetDocument() const
{
    return d->document;
}

MvcTransactionModel& CSettingsHerGridView::UndoModel() const
{
    return d->undo;
}

ui::CommandRouter& CSettingsHerGridView::Router() const
{
    return *d->router;
}

CSettingsHerGridChildWnd* CSettingsHerGridView::GetActiveChildGrid() const
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        for (const Impl::Topic& band : d->topics)
            if (band.grid == widget)
                return band.grid;
    return nullptr;
}

void CSettingsHerGridView::OnEditCopy()
{
    if (CSettingsHerGridChildWnd* grid = GetActiveChildGrid())
        grid->Router().Route(ID_EDIT_COPY);
}

void CSettingsHerGridView::OnEditCut()
{
    if (CSettingsHerGridChildWnd* grid = GetActiveChildGrid())
        grid->Router().Route(ID_EDIT_CUT);
}

void CSettingsHerGridView::OnEditPaste()
{
    if (CSettingsHerGridChildWnd* grid = GetActiveChildGrid())
        grid->Router().Route(ID_EDIT_PASTE);
}

void CSettingsHerGridView::OnEditUndo()
{
    d->undo.Undo();
}

void CSettingsHerGridView::OnEditRedo()
{
    d->undo.Redo();
}

void CSettingsHerGridView::OnSize(int, int cx, int)
{
    for (const Impl::Topic& band : d->topics) {
        CGridBatch captionBatch(*band.caption);
        band.caption->SetColWidth(2, std::max(cx - ExpanderWidth, 0));
        if (cx > s_nTitleWidth + 11) {
            CGridBatch batch(*band.grid);
            band.grid->SetColWidth(1, s_nTitleWidth);
            band.grid->SetColWidth(2, cx - s_nTitleWidth - 17);
        }
    }
    LayoutTopics();
}

void CSettingsHerGridView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    OnSize(0, viewport()->width(), viewport()->height());
}

void CSettingsHerGridView::LayoutTopics()
{
    const int width = viewport()->width();
    int top = 0;
    for (const Impl::Topic& band : d->topics) {
        band.caption->setGeometry(0, top, width, CLineGrid::DefaultRowHeight);
        top += CLineGrid::DefaultRowHeight;
        if (band.expanded) {
            const int height = band.grid->TotalRowHeight();
            band.grid->setGeometry(ExpanderWidth, top, std::max(width - ExpanderWidth, 0), height);
            top += height;
        }
    }
    d->content->resize(width, std::max(top, 1));
}

}
