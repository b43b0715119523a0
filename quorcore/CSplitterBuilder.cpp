// The splitter tree of a dialog from its placeholder controls.
#include "quorcore/CSplitterBuilder.h"

#include "Edges_p.h"

#include <ui/QtText.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

using quorcore::Edges;

namespace {

// The window text of a control, as the window system keeps one for every window.
std::string WindowText(const QWidget& window)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&window))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&window))
        text = button->text();
    else if (const auto* frame = qobject_cast<const QGroupBox*>(&window))
        text = frame->title();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(&window))
        text = edit->text();
    else if (const auto* box = qobject_cast<const QComboBox*>(&window))
        text = box->currentText();
    else
        text = window.windowTitle();
    return ui::FromQString(text);
}

// Decimal digits only; an empty number reads as 0.
bool ReadNumber(std::string_view digits, int& number)
{
    number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        // The check before each further digit keeps the result at 999999999 or less, which fits a
        // 32-bit int.
        if (number > 99999999)
            return false;
        number = number * 10 + (c - '0');
    }
    return true;
}

}

TSplitterItem::~TSplitterItem() = default;

CSplitterBuilder::CSplitterBuilder(QWidget* dialog, int x, int y)
    : m_dialog(dialog), m_origin(x, y)
{
}

CSplitterBuilder::~CSplitterBuilder() = default;

bool CSplitterBuilder::GetInfo(std::string_view text, bool& vertical, int& id, int& parent)
{
    // The accepted form is "Splitter.V.3.1": V or H for the direction of the bar, then id 3 and
    // parent 1. "Splitter.H." is valid too and gives 0 for both. The match is case-sensitive, and
    // a third number fails because its dot is not a digit.
    if (text.size() < 10 || text.substr(0, 8) != "Splitter" || text[8] != '.')
        return false;
    if ((text[9] != 'V' && text[9] != 'H') || text.size() < 11 || text[10] != '.')
        return false;
    // What follows the second dot: the id, and after the next dot the parent id; a text
    // that ends sooner has empty numbers.
    const std::string_view numbers = text.size() > 11 ? text.substr(11) : std::string_view();
    const std::size_t dot = numbers.find('.');
    const std::string_view idDigits = numbers.substr(0, dot);
    const std::string_view parentDigits =
        dot == std::string_view::npos ? std::string_view() : numbers.substr(dot + 1);
    int parsedId = 0;
    int parsedParent = 0;
    if (!ReadNumber(idDigits, parsedId) || !ReadNumber(parentDigits, parsedParent))
        return false;
    // The outputs are written only once the whole text has been accepted, so a false result leaves
    // them unchanged.
    vertical = text[9] == 'V';
    id = parsedId;
    parent = parsedParent;
    return true;
}

void CSplitterBuilder::EnumChildCtrls()
{
    if (!m_dialog)
        return;
    // findChildren also returns nested widgets, which is why the rectangle below is mapped to the
    // dialog's coordinates.
    for (QWidget* window : m_dialog->findChildren<QWidget*>()) {
        bool vertical = false;
        int id = 0;
        int parent = 0;
        if (!GetInfo(WindowText(*window), vertical, id, parent))
            continue;
        auto item = std::make_unique<TSplitterItem>();
        item->window = window;
        item->id = id;
        item->parent = parent;
        item->vertical = vertical;
        item->rect = QRect(window->mapTo(m_dialog, QPoint(0, 0)), window->size());
        Add(std::move(item));
    }
}

TSplitterItem* CSplitterBuilder::FindChild(const TSplitterItem* parentItem, EPanelPos side) const
{
    for (TListItem* entry = First(); entry; entry = entry->Next()) {
        auto* item = static_cast<TSplitterItem*>(entry);
        // Without a parent item the root is wanted: the first entry with parent 0, whatever the
        // side.
        if (!parentItem) {
            if (item->parent == 0)
                return item;
            continue;
        }
        if (item->parent != parentItem->id)
            continue;
        // A child belongs to the first pane if it starts left of or above its parent's bar. With a
        // vertical parent at x 100, a child at 40 gives 60 and is first, one at 150 gives -50 and
        // is second, and a distance of 0 fits neither side.
        const int distance = parentItem->vertical ? parentItem->rect.x() - item->rect.x()
                                                  : parentItem->rect.y() - item->rect.y();
        if ((side == PanelFirst && distance > 0) || (side != PanelFirst && distance < 0))
            return item;
    }
    return nullptr;
}

std::unique_ptr<CSplitter> CSplitterBuilder::CreateSplitter(CSplitter* parentSplitter,
                                                            const TSplitterItem* parentItem,
                                                            EPanelPos side)
{
    TSplitterItem* found = FindChild(parentItem, side);
    if (!found) {
        // The empty side gets a plain panel here, so the null returned below needs no handling by
        // the caller one level up.
        if (parentSplitter)
            parentSplitter->SetPanel(side, std::make_unique<CPanel>(0, 0));
        return nullptr;
    }
    // Taking the entry out of the list keeps it from being found again, so the recursion must end.
    // It stays alive in owned, because the calls below still read its id and rectangle.
    std::unique_ptr<TListItem> owned = Remove(found, false);
    auto* item = static_cast<TSplitterItem*>(owned.get());
    // The placeholder widget has done its work; its geometry was saved in item->rect by
    // EnumChildCtrls.
    delete item->window.data();
    const Edges edges = Edges::Of(item->rect);
    auto splitter = std::make_unique<CSplitter>(
        item->id, item->vertical,
        item->vertical ? edges.left - m_origin.x() : edges.top - m_origin.y(),
        item->vertical ? edges.Width() : edges.Height());
    // The first pane shares this area's top left corner, so the origin moves only before the
    // second pane is built, and it is restored afterwards for the caller's own second pane.
    const QPoint origin = m_origin;
    if (auto first = CreateSplitter(splitter.get(), item, PanelFirst))
        splitter->SetPanel(PanelFirst, std::move(first));
    if (item->vertical)
        m_origin.setX(edges.right);
    else
        m_origin.setY(edges.bottom);
    if (auto second = CreateSplitter(splitter.get(), item, PanelSecond))
        splitter->SetPanel(PanelSecond, std::move(second));
    m_origin = origin;
    return splitter;
}

// Collects the placeholders and then builds from the root down; the result is null if no entry has
// parent 0.
std::unique_ptr<CSplitter> CSplitterBuilder::Build()
{
    EnumChildCtrls();
    return CreateSplitter(nullptr, nullptr, PanelFirst);
}
