// The browser grid: its model of rows, the delegate that paints a row, the registry of live
// grids, the columns built from a fields manager and the rows added, replaced and freed.
#include "grid/sColumn.h"

#include "grid/Locator.h"
#include "CellValues.h"

#include <interpreter/QuotedLiteral.h>
#include <interpreter/sField.h>
#include <interpreter/sString.h>
#include <except/CException.h>
#include <frame/CLaunchpadFrameApp.h>
#include <interpreter/sStatement.h>
#include <interpreter/sValidPtrArray.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CMainDocOptions.h>
#include <shell/CRuntimeFrame.h>
#include <shell/sFormView.h>
#include <stockroom/CResourceManager.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <sql.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// Built at the first call, so it does not depend on the order in which statics are constructed. It
// returns a reference to the single stored locator: SetLocator changes it in place, and GetLocator
// and BeginEdit of each grid use the new one from then on. It may hold nothing, so callers test it
// before calling.
grid::Locator& RegisteredLocator()
{
    static grid::Locator locator;
    return locator;
}

// A grid enters here in its constructor and leaves in its destructor. The identity it gets lets
// queued work name a grid without holding its pointer, and ValidPtr lets code that does hold a
// pointer ask whether the grid is still there.
sValidPtrArray& Registry()
{
    static sValidPtrArray grids;
    return grids;
}

// Rows as tall as the greater of a small icon and the list font's characters, and two
// pixels of air.
void MeasureRows(QTableView& grid)
{
    constexpr int SmallIcon = 16;
    // With a font 14 pixels high the icon decides: 16 + 2 = 18. With one 20 pixels high the text
    // does: 20 + 2 = 22. The row height is fixed by the constructor, so it does not follow a font
    // change by itself; SetLFont measures again after setting a font.
    grid.verticalHeader()->setDefaultSectionSize(
        std::max(SmallIcon, QFontMetrics(grid.font()).height()) + 2);
}

constexpr char Placeholder[] = "*** Нет Данных ***";
constexpr char EmptyRussian[] = "(пусто)";

// Red is in the lowest byte, green in the next and blue in the third: 0xC0C0FF becomes red 255,
// green 192, blue 192, a pale red. The constructor's lambda packs palette colours in the same
// order, so the two must change together.
QColor ToQColor(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// sUtil::Str2Long's rule: decimal, or hexadecimal after "0x"; the end of the number.
long ReadNumber(const char* text, const char** end)
{
    char* stop = nullptr;
    // Base 0 lets the prefix choose the radix, so "31" and "0x1F" both give 31. Where no number
    // starts, the value is 0 and the end stays at the beginning of the text; callers that go on
    // from the end then do not move.
    const long value = std::strtol(text, &stop, 0);
    *end = stop;
    return value;
}

}

// The rows of the grid: per row its state (check image in bits 0xF000) and its record;
// the placeholder row has none.
class sColumnModel : public QAbstractTableModel
{
public:
    struct Item
    {
        // After a shift by 12 the check image is 0 for a row without a box, 1 for an unchecked box
        // and 2 for a checked one: 0x2000 >> 12 = 2. GetItemState, the painting and
        // SortByCheckMarks all read it this way.
        std::uint32_t state = 0;
        // The list does not own the record: taking an item out of the model never deletes it.
        // Whoever frees a record must take its row out first, or a repaint would read freed
        // memory.
        sOneRecord* record = nullptr;
    };

    explicit sColumnModel(sColumn& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no rows below a cell, and Qt asks for them with a valid parent; a count
        // there would make the table look like a tree.
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get an empty answer because colours, fonts, alignment and check marks are
        // worked out by the delegate. What this returns serves the parts of Qt that ask the model
        // for text, such as fitting a column to its contents.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Item& item = items[static_cast<std::size_t>(index.row())];
        if (!item.record)
            return index.column() == m_grid.m_CurColumn ? ui::ToQString(Placeholder) : QVariant();
        // The list column is looked up as a key and does not index the descriptions. Hidden fields
        // have a description with key -1 and no list column, so position 1 in the list may well be
        // the third description.
        return ui::ToQString(m_grid.GetText(m_grid.GetColumnInfo(static_cast<short>(index.column())),
                                            item.record));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0
            || section >= static_cast<int>(headings.size()))
            return {};
        if (role == Qt::DisplayRole)
            return ui::ToQString(headings[static_cast<std::size_t>(section)].text);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(headings[static_cast<std::size_t>(section)].alignment
                                       | Qt::AlignVCenter);
        return {};
    }

    void InsertColumn(int at, std::string text, Qt::Alignment alignment)
    {
        beginInsertColumns({}, at, at);
        // The heading's inserted width stays 0 here; sColumn::insert fills it in once the column
        // exists. The position must lie between 0 and the number of headings, which the caller
        // ensures by clamping it.
        headings.insert(headings.begin() + at, {std::move(text), alignment});
        endInsertColumns();
    }
    void InsertItem(int at, Item item)
    {
        beginInsertRows({}, at, at);
        items.insert(items.begin() + at, item);
        endInsertRows();
    }
    void InsertItems(int at, const std::vector<Item>& rows)
    {
        if (rows.empty())
            return;
        // Qt takes the last row inclusively: four rows put in at 3 are announced as 3 to 6. One
        // announcement for the whole batch spares the view a layout per row.
        beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
        items.insert(items.begin() + at, rows.begin(), rows.end());
        endInsertRows();
    }
    void RemoveItems(int at, int count)
    {
        if (count <= 0)
            return;
        // Evaluated expression texts are kept by the record's address. The records may be freed
        // once their rows are gone, and a new record at the same address would otherwise show the
        // old one's text.
        m_grid.ForgetExpressionTexts();
        beginRemoveRows({}, at, at + count - 1);
        items.erase(items.begin() + at, items.begin() + at + count);
        endRemoveRows();
    }
    void RemoveItem(int at)
    {
        m_grid.ForgetExpressionTexts();
        beginRemoveRows({}, at, at);
        items.erase(items.begin() + at);
        endRemoveRows();
    }
    void Reset(std::vector<Item> rows)
    {
        m_grid.ForgetExpressionTexts();
        // A model reset makes the view drop its current index and selection. Callers that want a
        // current row therefore work it out beforehand and call SetCurrentRow after this. A list
        // with one default Item gives the placeholder row, an empty list gives no row.
        beginResetModel();
        items = std::move(rows);
        endResetModel();
    }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void RemoveAllColumns()
    {
        m_grid.ForgetExpressionTexts();
        beginResetModel();
        items.clear();
        headings.clear();
        endResetModel();
    }

    struct Heading
    {
        std::string text;
        Qt::Alignment alignment;
        // The width the column was inserted with, which a hidden column gets back.
        int insertedWidth = 0;
    };
    // Open to the grid, which sometimes writes an item directly. Such a write reaches the screen
    // only when it is followed by RowChanged, as in SetCheck and SetRecord, or by an update of the
    // viewport, as in SetCheckBoxes.
    std::vector<Item> items;
    std::vector<Heading> headings;

private:
    sColumn& m_grid;
};

// Paints a row's cells as the grid draws its items: the colour columns' colours, the
// negative colour, the current cell, grid lines, the check image, texts shortened with
// three dots, and the focus frame around a selected row.
class sColumnDelegate : public QStyledItemDelegate
{
public:
    explicit sColumnDelegate(sColumn& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        sColumn& g = m_grid;
        const int row = index.row();
        const int column = index.column();
        // The model index gives just the position; the record, its check state and its colours
        // come straight from the item and the grid. The grid's m_FonColor and m_TextColor serve as
        // working variables here: they are set anew for each cell, so nothing may rely on them
        // between two cells.
        const sColumnModel::Item& item = g.m_model->items[static_cast<std::size_t>(row)];
        const bool selected = option.state & QStyle::State_Selected;
        const bool lastRow = row + 1 == g.m_model->rowCount();
        const bool lastColumn = column + 1 == g.m_model->columnCount();
        QRect cell = option.rect;
        painter->save();
        const QColor defaultBackground = ToQColor(g.m_ListBackground);
        // The state is tested as well as the record, so rows still listed while NoData is set are
        // not read. The notice stands in the current column alone, as in the model's data.
        if (!item.record || (g.m_State & sColumn::NoData)) {
            painter->fillRect(cell, defaultBackground);
            if (column == g.m_CurColumn) {
                painter->setPen(g.palette().color(QPalette::Text));
                painter->drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  ui::ToQString(Placeholder));
            }
            painter->restore();
            return;
        }
        const sColumnInfo* info = g.GetColumnInfo(static_cast<short>(column));
        if (!info) {
            painter->restore();
            return;
        }
        // The row's colours, then those of the colour column that governs this one.
        g.DefineColor(item.record, row, 0);
        const sColumnInfo* governing = nullptr;
        // DefineColor took the last colour column of all; this looks for the nearest one at or
        // before the painted column. With descriptions colour A, name, colour B, sum, the name
        // takes A's colours and the sum takes B's. A part that the nearer column leaves unset
        // keeps what DefineColor found.
        for (const sColumnInfo& description : g.m_pInfo) {
            if (description.flags & sColumn::ColourColumn)
                governing = &description;
            if (&description == info)
                break;
        }
        if (governing) {
            const std::string colour = g.GetText(governing, item.record);
            if (!colour.empty()) {
                const char* text = colour.c_str();
                long fallback = 0;
                // A leading mark is not part of the colour, so it is stepped over. When nothing
                // readable follows it, colour number 253 is used. The check state that goes with
                // '>' and '<' was already set by DefineColor for this row.
                if (*text == '>' || *text == '<' || *text == 5) {
                    ++text;
                    fallback = 253;
                }
                sColumn::DefineColorFromText(text, fallback, &g.m_FonColor, &g.m_TextColor,
                                             false);
            }
        }
        std::string text = g.GetText(info, item.record);
        // A colour column on show gives its colours and check marks in control bytes,
        // which have no picture of their own: only its other characters are drawn.
        if ((info->flags & sColumn::ColourColumn) && !(!text.empty() && text[0] == 4))
            std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        QFont font = selected && !g.m_InterierList ? g.m_SelFont : g.font();
        painter->setFont(font);
        const QFontMetrics metrics(font);
        // The check image sits at the row's left, before the first column's text.
        if (column == 0 && g.m_checkBoxes) {
            // In a row 18 pixels high the box is min(16, 13) = 13 wide and takes up 16 pixels with
            // its margins. CheckImageWidth does the same sum for the mouse, so a change here needs
            // the same change there.
            const int side = std::min(cell.height() - 2, 13);
            QStyleOptionButton check;
            check.rect = QRect(cell.left() + 1, cell.top() + (cell.height() - side) / 2, side, side);
            check.state = QStyle::State_Enabled
                          | (((item.state >> 12) & 0xF) == 2 ? QStyle::State_On : QStyle::State_Off);
            painter->fillRect(QRect(cell.left(), cell.top(), side + 3, cell.height()),
                              defaultBackground);
            g.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, &g);
            // From here on the cell starts right of the box, so background, text, tint and caret
            // leave the box alone. Grid lines and the focus frame use option.rect, which still
            // covers the full cell.
            cell.setLeft(cell.left() + side + 3);
        }
        // Shortening comes before the alignment is chosen: a number or date that has lost its end
        // is drawn from the left, so its beginning stays in sight, while one that fits goes right
        // or, for a date, to the middle.
        const bool shortened = Shorten(font, metrics, text, cell.width());
        Qt::Alignment align = Qt::AlignLeft;
        if (!shortened && (info->flags & sColumn::Numeric))
            align = (info->flags & sColumn::Date) ? Qt::AlignHCenter : Qt::AlignRight;
        // The highlight needs the row to be selected too: m_CurColumn holds for the whole grid,
        // and without that test the current column would be highlighted in every row.
        const bool current = column == g.m_CurColumn && selected
                             && (g.m_ViewFlags & sColumn::CurrentCellHighlight);
        QColor background;
        QColor foreground = g.palette().color(QPalette::Text);
        if (current) {
            background = g.palette().color(QPalette::Highlight);
            foreground = g.palette().color(QPalette::HighlightedText);
        } else {
            background = g.m_FonColor != sColumn::NoColour ? ToQColor(g.m_FonColor)
                                                           : defaultBackground;
            const std::size_t first = text.find_first_not_of(' ');
            // The sign is looked for in the text as shown, after leading blanks, so "   -5.00"
            // counts as negative. This colour replaces the one from the colour column, but the
            // highlight of the current cell goes before both.
            if ((g.m_ViewFlags & sColumn::NegativeBackground)
                && (info->flags & (sColumn::Numeric | sColumn::AsNumber))
                && first != std::string::npos && text[first] == '-')
                background = ToQColor(g.m_NegativeColor);
            // A selected row in an ordinary grid keeps the palette's text colour, whatever its
            // colour column says; in the interior grid the row's own text colour is kept even when
            // selected.
            if ((!selected || (g.m_ViewFlags & sColumn::Interior))
                && g.m_TextColor != sColumn::NoColour)
                foreground = ToQColor(g.m_TextColor);
        }
        painter->fillRect(cell, background);
        // The row under the mouse, with hot tracking on, is tinted with the highlight.
        if (g.m_hotTracking && row == g.m_hotRow && !current) {
            // Alpha 48 of 255 covers about a fifth, so the row's own colour still shows through.
            // The tint is laid over the background and under the text, which is why it stands
            // between the two.
            QColor tint = g.palette().color(QPalette::Highlight);
            tint.setAlpha(48);
            painter->fillRect(cell, tint);
        }
        painter->setPen(foreground);
        // Character 4 marks the rest of the text as a picture's name. When no picture is found the
        // cell shows its background alone, and the name is not drawn as text.
        if (!text.empty() && text[0] == 4) {
            // A picture of the repository by the name after character 4.
            if (const QPixmap* picture = g.PictureOf(text.substr(1))) {
                const int side = std::min(cell.height(), 16);
                painter->drawPixmap(QRect(cell.left(), cell.top(), side, side), *picture);
            }
        } else {
            const QRect textRect = cell.adjusted(2, 0, align == Qt::AlignRight ? -5 : -1, 0);
            DrawLine(*painter, font, textRect, align, text);
        }
        if (g.m_BitOptions & sColumn::GridLines)
            DrawGridLines(*painter,
                          option.rect.adjusted(0, 0, lastColumn ? -1 : 0, lastRow ? -1 : 0),
                          g.palette().color(QPalette::Dark));
        // The focus frame runs along the whole selected row.
        if (selected && !(g.m_ViewFlags & sColumn::Interior)
            && (!(g.m_BitOptions & sColumn::GridLines)
                || !(g.m_ViewFlags & (sColumn::CurrentCellHighlight | sColumn::Caret)))) {
            QPen pen(g.palette().color(QPalette::Text));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            const QRect frame = option.rect.adjusted(0, 1, 0, -1);
            painter->drawLine(frame.topLeft(), frame.topRight());
            painter->drawLine(frame.bottomLeft(), frame.bottomRight());
            // Each cell paints its own piece of the frame: top and bottom everywhere, the upright
            // ends in the first and last column alone. Side by side the pieces read as one frame
            // around the row.
            if (column == 0)
                painter->drawLine(frame.topLeft() + QPoint(1, 0), frame.bottomLeft() + QPoint(1, 0));
            if (lastColumn)
                painter->drawLine(frame.topRight() - QPoint(1, 0), frame.bottomRight() - QPoint(1, 0));
        }
        // The caret: two pixels at the current cell's left while the grid has the focus.
        if (current && (g.m_ViewFlags & sColumn::Caret))
            painter->fillRect(QRect(cell.left(), cell.top() + 1, 2, cell.height() - 2), foreground);
        painter->restore();
    }

private:
    // The outline a one-pixel pen draws around the rectangle (its right and bottom edges
    // one pixel outside), filled edge by edge: the pen's stroke cost a cell several
    // times its text. A colour with transparency is stroked, so that corners blend once.
    static void DrawGridLines(QPainter& painter, const QRect& rect, const QColor& colour)
    {
        if (!rect.isValid() || colour.alpha() != 255) {
            painter.setPen(colour);
            painter.drawRect(rect);
            return;
        }
        // For a rectangle at 0 with width 10 the horizontal lines cover pixels 0 to 10 and the
        // right edge stands at 10, since right() is 9. That outer pixel is why the caller shrinks
        // the rectangle by one in the last column and row, where it would fall outside the cell.
        const int width = rect.width() + 1;
        painter.fillRect(QRect(rect.left(), rect.top(), width, 1), colour);
        painter.fillRect(QRect(rect.left(), rect.bottom() + 1, width, 1), colour);
        painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height()), colour);
        painter.fillRect(QRect(rect.right() + 1, rect.top() + 1, 1, rect.height()), colour);
    }

    // The texts of the cells kept by font: a repaint of the same rows (a re-query, a move
    // of the focus) measures and lays out no text again, where measuring a shortened text
    // or laying out a line costs more than drawing it.
    struct CellTexts
    {
        QFont font;
        // By width and text: whether MakeShortString shortened it, and to what.
        std::unordered_map<std::string, std::pair<bool, std::string>> kept;
        // Lines laid out, by text.
        std::unordered_map<std::string, QStaticText> lines;
    };
    // The limit holds for each map of each font separately. A map that reaches it is emptied
    // whole, which needs no record of use and costs one round of measuring.
    static constexpr std::size_t MostKept = 4096;

    // The rows' font and the selected row's: one set of texts each.
    CellTexts& TextsOf(const QFont& font) const
    {
        for (CellTexts& candidate : m_cellTexts)
            if (candidate.font == font)
                return candidate;
        // Both slots are taken by other fonts, so one is given up in turn. After the grid gets a
        // new font, its two new fonts replace the two old sets one after the other. The reference
        // handed out names a slot, not a font: a later call with a third font may refill that
        // slot.
        CellTexts& texts = m_cellTexts[m_nextCellTexts];
        m_nextCellTexts = (m_nextCellTexts + 1) % m_cellTexts.size();
        texts.font = font;
        texts.kept.clear();
        texts.lines.clear();
        return texts;
    }

    // The text on one line in the rectangle, centred upright and aligned across as given,
    // as the painter's text of a single line lies; laid out once.
    void DrawLine(QPainter& painter, const QFont& font, const QRect& rect, Qt::Alignment align,
                  const std::string& text) const
    {
        const Qt::Alignment across = align & Qt::AlignHorizontal_Mask;
        // A text with control characters is not kept as a laid-out line but drawn by the painter
        // each time, since the painter and a static text may treat such characters differently.
        const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        });
        CellTexts& texts = TextsOf(font);
        auto line = plain ? texts.lines.find(text) : texts.lines.end();
        if (plain && line == texts.lines.end()) {
            // Emptied before the new line is put in: the iterator kept in "line" is used below,
            // and clearing after the insertion would leave it pointing at nothing.
            if (texts.lines.size() >= MostKept)
                texts.lines.clear();
            QStaticText laid(ui::ToQString(text));
            laid.setTextFormat(Qt::PlainText);
            // Laid out now with the font and transform it will be drawn with, so that the size
            // read below is the real one and not that of a default font.
            laid.prepare(painter.transform(), font);
            line = texts.lines.emplace(text, std::move(laid)).first;
        }
        const QSizeF size = plain ? line->second.size() : QSizeF();
        // Wider than its cell the line is clipped, and other bytes are the painter's to
        // read: both as the painter draws them.
        if (!plain || size.width() > rect.width()) {
            painter.drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine,
                             ui::ToQString(text));
            return;
        }
        // In a rectangle 100 wide, a line of 40 starts 60 further right when aligned right and 30
        // when centred. The line is known to fit at this point, so the offset is never negative.
        qreal x = rect.x();
        if (across & Qt::AlignRight)
            x += rect.width() - size.width();
        else if (across & Qt::AlignHCenter)
            x += (rect.width() - size.width()) / 2;
        painter.drawStaticText(QPointF(x, rect.y() + (rect.height() - size.height()) / 2),
                               line->second);
    }

    // MakeShortString, kept by font, width and text.
    bool Shorten(const QFont& font, const QFontMetrics& metrics, std::string& text,
                 int width) const
    {
        CellTexts* texts = &TextsOf(font);
        // The separator keeps width and text apart. Without it, width 12 with "0abc" and width 120
        // with "abc" would make the same key, and one cell would show the other's text.
        std::string key = std::to_string(width);
        key += '\x1f';
        key += text;
        if (const auto kept = texts->kept.find(key); kept != texts->kept.end()) {
            // False means that the text fits this width, so the caller's text is right as it
            // stands. The second part of the pair is not read in this case, which is why it is
            // stored empty below.
            if (!kept->second.first)
                return false;
            text = kept->second.second;
            return true;
        }
        const bool shortened = sColumn::MakeShortString(metrics, text, width, 2);
        if (texts->kept.size() >= MostKept)
            texts->kept.clear();
        // The key was built from the full text before MakeShortString changed it, so the next
        // paint, which starts from the full text again, finds this entry.
        texts->kept.emplace(std::move(key),
                            std::make_pair(shortened, shortened ? text : std::string()));
        return shortened;
    }

    sColumn& m_grid;
    mutable std::array<CellTexts, 2> m_cellTexts;
    mutable std::size_t m_nextCellTexts = 0;
};

// The registry learns of the grid first, then the model is made. Model and delegate are given the
// grid as their Qt parent, so they are deleted with it and need no delete of their own.
sColumn::sColumn(QWidget* parent)
    : CqrnListCtrl(parent, OwnModel()), m_identity(Registry().Add(this)),
      m_model(new sColumnModel(*this))
{
    setModel(m_model);
    setItemDelegate(new sColumnDelegate(*this));
    const QPalette colours = palette();
    const auto value = [](const QColor& c) {
        return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8)
               | (static_cast<std::uint32_t>(c.blue()) << 16);
    };
    m_ListBackground = value(colours.color(QPalette::Base));
    m_NegativeColor = ColourOfNumber(240);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths are the grid's own (one character at the least, by Shift+Home).
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MeasureRows(*this);
    SetSelFont();
}

sColumn::~sColumn()
{
    // Done first, so that work queued for this grid, or a ValidPtr test made during the rest of
    // the destruction, already finds it gone.
    Registry().Remove(m_identity);
    // The interior grid outlives this one in its view: it keeps none of these rows.
    InteriorEmpty();
    // The manager may have been destroyed before the grid, so its pointer is checked against the
    // live managers before it is used. A live one is told to let go of this grid, or it would call
    // a destroyed control.
    if (m_pFieldsManager && sFieldsManager::ValidPtr(m_pFieldsManager))
        m_pFieldsManager->FreeControl(this);
}

sColumn* sColumn::FromIdentity(std::int32_t identity)
{
    return static_cast<sColumn*>(Registry().FromIdentity(identity));
}

bool sColumn::ValidPtr(const sColumn* grid)
{
    return Registry().IsValidPtr(grid);
}

void sColumn::PostToGrid(std::int32_t identity, std::function<void(sColumn&)> work)
{
    // The work carries the identity, not a pointer, and runs from the application's event loop
    // after the current event. The grid is looked up again at that moment; if it has gone in
    // between, the work is dropped.
    QMetaObject::invokeMethod(
        qApp,
        [identity, work = std::move(work)] {
            if (sColumn* grid = FromIdentity(identity))
                work(*grid);
        },
        Qt::QueuedConnection);
}

std::uint32_t sColumn::ColourOfNumber(std::uint32_t number)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    // With the application present, numbers 1 to 255 reach its settings. The others take the fixed
    // list: 0 gives white, and 258 gives 258 % 8 = 2, the entry 0x800000, a dark blue since blue
    // is the high byte.
    if (!app || number == 0 || number > 255) {
        // Without the application's settings: pale and dark colours by turns, so that
        // numbers still tell rows and texts apart; 240, the negative numbers', is pale red.
        static constexpr std::uint32_t Plain[] = {0xFFFFFF, 0xC0FFC0, 0x800000, 0xC0C0FF,
                                                  0xC0FFFF, 0x008000, 0xFFE0C0, 0x000080};
        return number == 240 ? 0xC0C0FF : Plain[number % 8];
    }
    // The mask keeps the three colour bytes, so a colour of the settings comes back in the same
    // 24-bit form as the fixed ones.
    return app->GetProfileColor(number) & 0xFFFFFF;
}

void sColumn::SetLFont(const QFont* font)
{
    // A null font keeps the present one, but what follows is still worked out again, so the call
    // also serves to refresh the selected font and the row heights.
    if (font)
        setFont(*font);
    SetSelFont();
    MeasureRows(*this);
    // The interior grid shows one of this grid's rows, so it gets the same font. The test against
    // this guards the case where the pointer names the grid itself.
    if (sColumn* interior = m_pInterier.data(); interior && interior != this) {
        interior->setFont(this->font());
        interior->SetSelFont();
        MeasureRows(*interior);
    }
    if (sFormView* view = ParentView())
        view->OnUserMsg(VC_NOTHING, ViewArg());
}

void sColumn::SetSelFont()
{
    m_SelFont = font();
    // The selected row must stand out from the rest: a list in normal weight gets a heavier
    // selected row, a list already bold gets a normal one. This has to run after each change of
    // the font, since m_SelFont is a copy of it.
    m_SelFont.setWeight(font().weight() >= QFont::Bold ? QFont::Normal : QFont::DemiBold);
}

sFormView* sColumn::ParentView() const
{
    // The nearest form view among the ancestors, looked up at each call, so moving the grid to
    // another parent needs no bookkeeping. Null when the grid stands in no form view; callers test
    // for it.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto* view = dynamic_cast<sFormView*>(parent))
            return view;
    return nullptr;
}

std::string sColumn::RowNumberText(int row) const
{
    // Parts are joined by colons: place, rows kept by a filter, known count, then the text being
    // searched. With place 5, 12 rows kept of 340 and "abc" searched it reads "5:12:340 abc";
    // without a filter it is "5:340 abc", and without a known count "5 abc".
    std::string text = std::to_string(RowPlace(row));
    if ((m_State & CountKnown) && !(m_State & NoData)) {
        // A filter over all the rows also counts the rows it keeps.
        if ((m_State & FilterActive) && (m_State & BuiltOverManager)
            && !(m_ViewFlags & NoFilteredCount))
            text += ":" + std::to_string(m_Filtered);
        text += ":" + std::to_string(KnownRowCount());
    }
    if (m_State & Searching)
        text += " " + m_SearchText;
    return text;
}

void sColumn::ShowRowNumber(int row)
{
    // The count is filled in late, when the first row number is shown after it was reset to 0.
    // Once it has a value it is left alone here, as a filter may have fewer rows in the list than
    // it counts.
    if ((m_State & CountKnown) && !(m_State & NoData) && !m_MaxRow)
        m_MaxRow = GetItemCount();
    if (!m_pDocument)
        return;
    CMDIChildWnd* frame = m_pDocument->GetFrame();
    CRuntimeFrame* runtime = m_pDocument->GetRuntimeFrame();
    // The frame's line shows its active view's row only.
    if (!frame || !runtime || frame->GetActiveView() != ParentView())
        return;
    runtime->SetStatusText(RowNumberText(row));
}

// Binding and columns.

void sColumn::CreateInfo(short count)
{
    // A negative count gives an empty list. The old descriptions are destroyed, so a pointer got
    // earlier from GetColumnInfo or GetFieldInfo must not be used after this call.
    m_pInfo.assign(static_cast<std::size_t>(std::max<short>(count, 0)), sColumnInfo{});
    m_State |= OwnsDescriptions;
}

void sColumn::SetInfo(short key, std::uint32_t bits, short index, sField* field)
{
    // An index outside the descriptions is ignored without a word. CreateInfo must therefore have
    // made room first, or the column appears in the list with no description and shows no text.
    if (index < 0 || static_cast<std::size_t>(index) >= m_pInfo.size())
        return;
    sColumnInfo& info = m_pInfo[static_cast<std::size_t>(index)];
    info.key = key;
    // The bits are added to those present, not put in their place. BuildByFieldsManager relies on
    // it: insert sets the field's own flags with no options, and a second call then adds the
    // stored options.
    info.flags |= bits | (field ? field->GetFlags() : 0);
    // PostgreSQL's counts and sums of integers are bigint, a text field by type: the grid
    // compares them as the numbers they are.
    if (field && field->GetTypeFromODBC() == BigIntType)
        info.flags |= AsNumber;
    info.fieldNumber = index;
    info.field = field;
}

void sColumn::ClrAllInfo(std::uint32_t bits)
{
    for (sColumnInfo& info : m_pInfo)
        info.flags &= ~bits;
}

// The key is the column's present place in the list; hidden fields all have -1. The pointer leads
// into m_pInfo and holds until that list is made anew, resized or replaced.
sColumnInfo* sColumn::GetColumnInfo(short key)
{
    for (sColumnInfo& info : m_pInfo)
        if (info.key == key)
            return &info;
    return nullptr;
}

// Finds a description by the field's number in the manager, which stays the same when columns are
// moved. It therefore reaches hidden fields too, which a column key cannot tell apart.
sColumnInfo* sColumn::GetFieldInfo(short number)
{
    for (sColumnInfo& info : m_pInfo)
        if (info.fieldNumber == number)
            return &info;
    return nullptr;
}

bool sColumn::WantsInterior(const sFieldsManager* manager) const
{
    const auto* browser = dynamic_cast<const CBRBrowser*>(m_pResource);
    if (!manager || !browser)
        return false;
    // The size is raised to at least 0 before it becomes unsigned: a negative one would turn into
    // a huge count. The smaller of the two counts limits the walk, so stored columns without a
    // field are not looked at.
    const std::size_t fields = static_cast<std::size_t>(std::max(manager->GetSize(), 0));
    for (std::size_t c = 0; c < std::min(fields, browser->m_columns.size()); ++c)
        if (static_cast<std::uint32_t>(browser->m_columns[c].m_columnOptions) & InInterior)
            return true;
    return false;
}

// Walks the fields once and gives each a place. For fields A shown, B hidden and C shown, the keys
// become 0, -1 and 1, while the field numbers stay 0, 1 and 2. A null or empty manager returns 0
// before anything is touched; success returns 1.
int sColumn::BuildByFieldsManager(sFieldsManager* manager)
{
    if (!manager || manager->GetSize() == 0)
        return 0;
    m_pFieldsManager = manager;
    manager->SetControl(this);
    CreateInfo(static_cast<short>(manager->GetSize()));
    bool headings = false;
    int next = 0;
    sColumn* interior = m_pInterier.data() != this ? m_pInterier.data() : nullptr;
    bool interiorHeadings = false;
    int interiorNext = 0;
    if (interior)
        interior->ResetColumns();
    // The stored browser object's columns stand for the fields in their order.
    const auto* browser = dynamic_cast<const CBRBrowser*>(m_pResource);
    for (int c = 0; c < manager->GetSize(); ++c) {
        sField* field = manager->GetsField(c);
        if (!field)
            continue;
        std::uint32_t options = 0;
        int widthChars = 0;
        std::string heading = field->GetFldHeading();
        if (browser && static_cast<std::size_t>(c) < browser->m_columns.size()) {
            const RIBColForm& stored = browser->m_columns[static_cast<std::size_t>(c)];
            options = static_cast<std::uint32_t>(stored.m_columnOptions) & StoredOptions;
            // The low byte is read with a sign. A stored 200 (0xC8) becomes -56, which the later
            // std::max turns into 0, and 0 makes insert work out the width from heading and type.
            widthChars = static_cast<signed char>(stored.m_columnWidth & 0xFF);
            // The field's own heading goes first; the stored title fills in only when the field
            // has none.
            if (heading.empty())
                heading = stored.m_title;
        } else if (c == 0 && (m_ViewFlags & NoFirstColumn)) {
            options |= Hidden;
        }
        // A field for the interior grid is inserted there and then goes on through the checks
        // below. With the Hidden option it also gets a description with key -1 here; without it,
        // it is a column of this list as well.
        if ((options & InInterior) && interior) {
            // The interior grid is set up when the first field for it turns up. It gets as many
            // descriptions as there are fields, since a description's index is the field's number
            // and not its place among the interior columns.
            if (interiorNext == 0) {
                interior->CreateInfo(static_cast<short>(manager->GetSize()));
                interior->m_ViewFlags |= Interior;
                interior->setFocusPolicy(Qt::NoFocus);
                interior->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                interior->show();
            }
            interiorHeadings = interiorHeadings || !heading.empty();
            if (!interior->insert(heading, field->GetTypeFromODBC(), field->GetWidth(),
                                  interiorNext, c, std::max(widthChars, 0), field))
                break;
            ++interiorNext;
        }
        if (options & Hidden) {
            SetInfo(-1, options, static_cast<short>(c), field);
            continue;
        }
        headings = headings || !heading.empty();
        if (!insert(heading, field->GetTypeFromODBC(), field->GetWidth(), next, c,
                    std::max(widthChars, 0), field))
            break;
        SetInfo(static_cast<short>(next), options, static_cast<short>(c), field);
        ++next;
    }
    AttachHeader();
    // A grid may be built again over another manager. Without the unique connection, each build
    // would add one, and a single click on a heading would run the handler twice, turning the
    // order round and back.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &sColumn::OnHeaderClicked,
            Qt::UniqueConnection);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &sColumn::OnHeaderDoubleClicked, Qt::UniqueConnection);
    EnableDrag();
    horizontalHeader()->setVisible(headings);
    // No field went to the interior grid, so it is hidden and the pointer is dropped. The Interior
    // methods test that pointer and then do nothing.
    if (interiorNext == 0) {
        if (interior)
            interior->hide();
        m_pInterier = nullptr;
    } else {
        // The interior grid shows the focused row's record, which stays this grid's.
        interior->SetFieldsManager(manager);
        // The interior grid is usable but without data until InteriorShow gives it a row.
        // RowsOfManager marks its record as not its own, so that DropRows and DelItem there would
        // take away the row and leave the record alone.
        interior->m_State &= ~Unusable;
        interior->m_State |= RowsOfManager | NoData;
        interior->horizontalHeader()->setVisible(interiorHeadings);
    }
    m_State &= ~Unusable;
    // BuiltOverManager is what the local filter and sort ask for: SetFiltr and OnSortItems do
    // nothing without it. RowsOfManager makes removing a row leave its record to the manager.
    m_State |= BuiltOverManager | RowsOfManager;
    return 1;
}

int sColumn::insert(const std::string& headingText, int sqlType, int precision, int column,
                    int index, int widthChars, sField* field)
{
    SetInfo(static_cast<short>(column), 0, static_cast<short>(index), field);
    std::string heading = headingText;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A heading may start with its alignment. Character 3 centres it, and a backslash with a
    // number chooses: "\4Sum" is read as kind 4, aligned right, and shown as "Sum". Kinds other
    // than 3 and 4 give left.
    if (!heading.empty() && heading[0] == 3) {
        alignment = Qt::AlignHCenter;
        heading.erase(0, 1);
    } else if (heading.size() > 1 && heading[0] == '\\'
               && std::isdigit(static_cast<unsigned char>(heading[1]))) {
        const char* end = nullptr;
        const long kind = ReadNumber(heading.c_str() + 1, &end);
        alignment = kind == 3 ? Qt::AlignHCenter : kind == 4 ? Qt::AlignRight : Qt::AlignLeft;
        // The end points into the heading's own buffer, so the length to cut is taken as a
        // difference before the text changes. For "\4Sum" it is 2: the backslash and the digit.
        heading.erase(0, static_cast<std::size_t>(end - heading.c_str()));
    }
    const QFontMetrics metrics(font());
    int width;
    if (widthChars > 0) {
        width = metrics.horizontalAdvance(QString(std::min(widthChars, 80), u'A'));
    } else {
        int n = static_cast<int>(heading.size());
        // Text types are made as wide as their longest value, others at least ten characters, and
        // none wider than 80. A text of precision 30 under "Name" gets 30 letters plus the four of
        // "WWWW"; a number headed "Id" gets 10 plus those four.
        const bool textType = sqlType == 1 || sqlType == -8 || sqlType == 12 || sqlType == -9
                              || sqlType == -1 || sqlType == -10;
        if (textType)
            n = std::max(n, precision);
        else if (n <= 10)
            n = 10;
        n = std::min(n, 80);
        width = std::max(10, metrics.horizontalAdvance(QString(n, u'A') + QStringLiteral("WWWW")));
    }
    column = std::clamp(column, 0, m_model->columnCount());
    m_model->InsertColumn(column, heading, alignment);
    // Kept apart from the current width, which the user may change or hide, so that InsertedWidth
    // can give back the first one. It has to follow InsertColumn, which creates the heading it is
    // stored in.
    m_model->headings[static_cast<std::size_t>(column)].insertedWidth = width;
    setColumnWidth(column, width);
    m_State &= ~Unusable;
    ++m_nColumns;
    return 1;
}

void sColumn::SetFieldsManager(sFieldsManager* manager)
{
    m_pFieldsManager = manager;
    if (!manager)
        return;
    int visible = 0;
    // Links the descriptions to the fields of the new manager by their numbers. A number for which
    // the manager has no field becomes -1, and GetText then answers with an empty text for that
    // column.
    for (sColumnInfo& info : m_pInfo) {
        info.field = manager->GetsField(info.fieldNumber);
        if (!info.field)
            info.fieldNumber = -1;
        else if (info.key >= 0)
            ++visible;
    }
    // The count is 0 after ZeroFieldsManager or ForgetManager, and GetText shows nothing while it
    // is. Counting the visible columns here brings the grid back to life; a count already set is
    // kept.
    if (m_nColumns == 0)
        m_nColumns = static_cast<short>(visible);
    // Descriptions past the end of a smaller manager are cut off. This ends the life of pointers
    // to them.
    if (manager->GetSize() < static_cast<int>(m_pInfo.size()))
        m_pInfo.resize(static_cast<std::size_t>(manager->GetSize()));
    if (m_pInterier && m_pInterier.data() != this)
        m_pInterier->SetFieldsManager(manager);
}

void sColumn::ZeroFieldsManager(sFieldsManager* manager)
{
    // A manager that is going away reports itself, but the grid may have moved to another since;
    // its present one must not be dropped. With the column count at 0, GetText returns empty texts
    // from then on, so the rows are not read any more.
    if (manager != m_pFieldsManager)
        return;
    m_pFieldsManager = nullptr;
    m_nColumns = 0;
    InteriorEmpty();
}

void sColumn::ResizeColumn(int width, bool force)
{
    const int columns = m_model->columnCount();
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    // Shift held down leaves the widths alone. Otherwise there are three ways: force spreads the
    // missing or surplus pixels over the columns, no key divides the width evenly, and Ctrl fits
    // each column to its heading.
    if (columns == 0 || (keys & Qt::ShiftModifier))
        return;
    const bool ctrl = keys & Qt::ControlModifier;
    setUpdatesEnabled(false);
    if (force || !ctrl) {
        if (width <= 0)
            width = viewport()->width();
        int share;
        if (force) {
            // With widths 100, 100 and 150 in 500 pixels the sum is 350 and the share 50. The last
            // two become 150 and 200, and the first takes the rest, 500 - 350 = 150. A column
            // wider than 600 counts as 600 in the sum.
            int sum = 0;
            for (int i = 0; i < columns; ++i)
                sum += std::clamp(columnWidth(i), 0, 600);
            share = (width - sum) / columns;
        } else {
            share = width / columns;
        }
        // A share of one pixel or none changes nothing, which keeps repeated calls from nudging
        // the widths. What the division leaves over goes to column 0: 500 over three columns gives
        // 168, 166 and 166.
        if (std::abs(share) > 1) {
            int given = 0;
            for (int i = columns - 1; i > 0; --i) {
                const int now = std::max(share + (force ? columnWidth(i) : 0), 1);
                setColumnWidth(i, now);
                given += now;
            }
            setColumnWidth(0, std::max(width - given, 1));
        }
    } else {
        const QFontMetrics metrics(font());
        for (int i = columns - 1; i >= 0; --i)
            setColumnWidth(i, metrics.horizontalAdvance(ui::ToQString(HeadingText(i)))
                                  + 5 * metrics.averageCharWidth());
    }
    if (m_pInterier && m_pInterier.data() != this)
        m_pInterier->ResizeColumn(width, false);
    setUpdatesEnabled(true);
    viewport()->update();
}

void sColumn::OptimizeColumnWidth(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    resizeColumnToContents(column);
    m_BitOptions |= OptionsChanged;
    viewport()->update();
}

void sColumn::ResizeColumnInterier(int width, bool force)
{
    if (!m_pInterier || m_pInterier.data() == this)
        return;
    m_pInterier->ResizeColumn(width > 0 ? width : viewport()->width(), force);
}

void sColumn::ResetColumns()
{
    m_MaxRow = 0;
    // Three kinds of bits outlive the reset, among them the search mode; the rest of the state
    // belongs to the old columns. Unusable stays set until a new build or insert clears it, and
    // until then keys, painting and edits find nothing to work with.
    m_State = (m_State & (OwnsDescriptions | 0x10000u | SearchMode)) | Unusable;
    m_nColumns = 0;
    m_LastRow = NoRow;
    // The manager is told to let go while the pointer is still known, and is asked first whether
    // it still exists. The filter's kept rows go right after, since their records belong to the
    // manager just left.
    if (m_pFieldsManager && sFieldsManager::ValidPtr(m_pFieldsManager))
        m_pFieldsManager->FreeControl(this);
    m_pFieldsManager = nullptr;
    m_ItemCache.clear();
    m_model->RemoveAllColumns();
    m_pInfo.clear();
    m_State &= ~OwnsDescriptions;
    m_FocusedItem = -1;
    if (m_pInterier && m_pInterier.data() != this) {
        m_pInterier->ResetColumns();
        m_pInterier->hide();
        m_pInterier = nullptr;
    }
    if (CRuntimeFrame* frame = m_pDocument ? m_pDocument->GetRuntimeFrame() : nullptr)
        frame->ClearStatusText();
}

void sColumn::InteriorForget(const sOneRecord* record)
{
    // The interior grid holds the same record pointer as one row of this grid. Callers pass a
    // record here before it is freed, so that the interior does not go on painting it.
    if (m_pInterier && m_pInterier.data() != this && record
        && m_pInterier->GetRecord(0) == record)
        m_pInterier->m_model->Reset({});
}

void sColumn::InteriorEmpty()
{
    if (!m_pInterier || m_pInterier.data() == this)
        return;
    m_pInterier->DeleteItems();
    m_pInterier->m_pFieldsManager = nullptr;
}

void sColumn::InteriorShow(int row)
{
    sColumn* interior = m_pInterier.data();
    if (!interior || interior == this)
        return;
    // Row -1 and the placeholder both give a null record, and the interior grid is then emptied.
    // Callers use this to clear it without a special method.
    sOneRecord* record = GetRecord(row);
    if (!record || !m_pFieldsManager) {
        interior->m_model->Reset({});
        return;
    }
    interior->SetFieldsManager(m_pFieldsManager);
    interior->m_FieldLimit = m_FieldLimit;
    interior->m_State &= ~(Unusable | NoData);
    interior->ForgetExpressionTexts();
    // The item is copied with its check state as it is now; a later change to this grid's item
    // does not reach the copy. The texts are forgotten just before, because the record may be the
    // same one with new values.
    interior->m_model->Reset({m_model->items[static_cast<std::size_t>(row)]});
}

// Rows.

int sColumn::AddRecord(sOneRecord* record, int notify, int at)
{
    const int count = m_model->rowCount();
    if (at < 0 || at > count)
        at = count;
    // The placeholder counts as a row, so the place worked out above may be 1 for a list that
    // holds no data. The placeholder is removed first and the record then goes to 0.
    if (m_State & NoData) {
        m_model->Reset({});
        m_State &= ~NoData;
        at = 0;
    }
    m_model->InsertItem(at, {m_checkBoxes ? 0x1000u : 0u, record});
    if (m_State & CountKnown)
        m_MaxRow = at + 1;
    // The manager is told after the row is in the list. Callers acting for the manager pass no
    // notification, as AppendRecord does, so that the record is not reported back to where it came
    // from.
    if (notify && m_pFieldsManager)
        m_pFieldsManager->AddRecord(record, this);
    return at;
}

void sColumn::AppendRecords(const std::vector<sOneRecord*>& records)
{
    InsertRecords(m_model->rowCount(), records);
}

void sColumn::InsertRecords(int at, const std::vector<sOneRecord*>& records)
{
    if (records.empty())
        return;
    if (m_State & NoData) {
        m_model->Reset({});
        m_State &= ~NoData;
    }
    // Clamped after the placeholder is gone. AppendRecords passes the row count from before, which
    // is 1 with the placeholder; once that is removed the count is 0 and the place becomes 0.
    at = std::clamp(at, 0, m_model->rowCount());
    std::vector<sColumnModel::Item> rows;
    rows.reserve(records.size());
    for (sOneRecord* record : records)
        rows.push_back({m_checkBoxes ? 0x1000u : 0u, record});
    m_model->InsertItems(at, rows);
    if (m_State & CountKnown)
        m_MaxRow = m_model->rowCount();
}

void sColumn::DropTopRows(int count)
{
    DropRows(0, count);
}

void sColumn::DropRows(int from, int count)
{
    // The range is cut to what is there: of ten rows, five from row 8 become two, rows 8 and 9. A
    // negative start counts from 0.
    from = std::clamp(from, 0, m_model->rowCount());
    count = std::min(count, m_model->rowCount() - from);
    if (count <= 0)
        return;
    std::vector<sOneRecord*> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = from; i < from + count; ++i)
        if (sOneRecord* record = m_model->items[static_cast<std::size_t>(i)].record) {
            records.push_back(record);
            InteriorForget(record);
        }
    // The order matters: the records are collected, the rows leave the list, and then the manager
    // frees the records. Freed earlier, they could still be read by a repaint of their rows. With
    // RowsOfManager set they are not freed here.
    m_model->RemoveItems(from, count);
    if (m_pFieldsManager && !(m_State & RowsOfManager))
        m_pFieldsManager->FreeRecords(records, this);
}

int sColumn::SetRecord(void* old, void* record)
{
    for (std::size_t i = 0; i < m_model->items.size(); ++i) {
        if (m_model->items[i].record == old) {
            // The old record may be freed by the caller after the exchange, so its evaluated texts
            // go now. The row keeps its place, its check state and the focus, and the interior
            // grid follows when it showed the old record.
            ForgetExpressionTexts(static_cast<const sOneRecord*>(old));
            m_model->items[i].record = static_cast<sOneRecord*>(record);
            m_model->RowChanged(static_cast<int>(i));
            if (m_pInterier && m_pInterier.data() != this && m_pInterier->GetRecord(0) == old)
                InteriorShow(static_cast<int>(i));
            return 1;
        }
    }
    return 0;
}

void sColumn::FreeRecord(void* record)
{
    // In spite of the name, this takes the record out of the interior grid, the filter's kept rows
    // and the list, and leaves its memory to the caller. The first row with the record is removed
    // and the search ends there.
    InteriorForget(static_cast<const sOneRecord*>(record));
    // A filter's rows kept aside never bring back a record that is gone.
    std::erase_if(m_ItemCache, [record](const CachedItem& item) { return item.record == record; });
    for (std::size_t i = 0; i < m_model->items.size(); ++i) {
        if (m_model->items[i].record == record) {
            m_model->RemoveItem(static_cast<int>(i));
            if (m_State & CountKnown)
                m_MaxRow = m_model->rowCount();
            return;
        }
    }
}

void sColumn::DelItem(int fromTop, int count)
{
    // Removing from the top keeps the index at 0, since the next row moves up into it; removing
    // from the bottom steps it down. The loop runs count - 1 times, so a count of 5 takes away
    // four rows, or fewer if the list runs out.
    int index = fromTop ? 0 : m_model->rowCount() - 1;
    while (count - 1 > 0) {
        --count;
        if (index < 0 || index >= m_model->rowCount())
            return;
        sOneRecord* record = m_model->items[static_cast<std::size_t>(index)].record;
        InteriorForget(record);
        if ((m_State & RowsOfManager) || !m_pFieldsManager || !record) {
            m_model->RemoveItem(index);
        } else {
            // The row goes first and the record is freed after it, so the list never holds a freed
            // record.
            m_model->RemoveItem(index);
            m_pFieldsManager->FreeRecord(record, this, index);
        }
        if (!fromTop)
            --index;
    }
}

void sColumn::FreeAllRecords(int keep)
{
    const short columns = m_nColumns;
    // While the count is 0, GetText returns empty texts, so a repaint in the middle of the
    // clearing does not read records that are being freed. The count is put back at the end, as
    // the columns themselves stay.
    m_nColumns = 0;
    if ((m_State & RowsOfManager) || !m_pFieldsManager) {
        DeleteItems();
        if (m_pFieldsManager)
            if (sRecordList* second = m_pFieldsManager->GetSecondControl(); second && second != this)
                second->RemoveAll();
    } else {
        m_pFieldsManager->FreeAllRecords(keep != 0);
        // A manager that still has a control can clear the list through it. When it has none,
        // nobody else would empty this list, so the grid does it itself.
        if (!m_pFieldsManager->GetControl())
            DeleteItems();
    }
    InteriorEmpty();
    m_nColumns = columns;
    // NoRow makes the next current row count as a new one, even at the same number, so its events
    // run again. RowChangeOff is kept: a caller that has muted the row events would otherwise get
    // them back by a clearing.
    if (m_LastRow != RowChangeOff)
        m_LastRow = NoRow;
}

void sColumn::DeleteItems()
{
    InteriorEmpty();
    m_Filtered = m_MaxRow = 0;
    // The rows a filter kept aside go with the list's: that filter is over.
    if (!m_ItemCache.empty()) {
        // The kept rows point to the same records as the list. Left behind, they would come back
        // with the next DelFiltr, when the records may be gone.
        m_ItemCache.clear();
        m_State &= ~FilterActive;
    }
    m_FonColor = m_TextColor = NoColour;
    m_State |= NoData;
    m_model->Reset({});
}

void sColumn::InsertEmptyRecord()
{
    m_State |= NoData;
    m_MaxRow = 0;
    // One item without a record makes the placeholder row, whereas DeleteItems leaves no row at
    // all. NoData is set with it, and AddRecord and InsertRecords recognise the placeholder by
    // that bit and remove it.
    m_model->Reset({sColumnModel::Item{}});
    SetSortMark(0, CqrnHeaderCtrl::MarkNone);
}

int sColumn::RePopulate(int focus)
{
    FreeAllRecords(1);
    if (!m_pFieldsManager)
        return 0;
    const int n = m_pFieldsManager->GetRecordsCount();
    // A count of 0 or less is handed back as the manager gave it, and no rows are built.
    if (n <= 0)
        return n;
    m_State &= ~NoData;
    std::vector<sColumnModel::Item> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({m_checkBoxes ? 0x1000u : 0u, m_pFieldsManager->GetRecord(i)});
    m_model->Reset(std::move(rows));
    m_MaxRow = n;
    m_State |= CountKnown;
    ResizeColumnInterier(0, false);
    // The focus stays at its old number as far as the new rows allow: 12 of five rows becomes row
    // 4. A negative one is ignored by SetCurrentRow.
    SetCurrentRow(std::min(focus, n - 1));
    return n;
}

// Texts and colours.

std::string sColumn::GetText(const sColumnInfo* info, const sOneRecord* record) const
{
    // These tests make the text empty whenever the grid is between two sources: unusable, without
    // columns, or with a field the manager does not have. Painting, sorting and searching all call
    // this, so they need no such tests of their own.
    if (!info || !record || (m_State & Unusable) || m_nColumns == 0 || info->fieldNumber < 0)
        return {};
    // Long byte data held as the row's memo bytes shows their size, not the bytes.
    if (info->field && info->field->GetTypeFromODBC() == SQL_LONGVARBINARY) {
        const sTable* table = m_pFieldsManager ? m_pFieldsManager->GetTable() : nullptr;
        if (static_cast<std::size_t>(info->fieldNumber) >= record->GetCount()
            || (table && table->GetMemoColumn() == info->fieldNumber)) {
            const std::size_t bytes = record->Memo().GetSize();
            return bytes == 0 ? std::string()
                              : "Бинарные данные " + std::to_string(bytes) + " байт";
        }
    }
    const char* raw = record->GetFldText(info->fieldNumber);
    const bool null = record->IsNull(info->fieldNumber);
    // An empty value in a column that is not text counts as null. A null text is shown empty; a
    // null number or date is shown as a word in the grid's language, unless EmptyForNull asks for
    // an empty cell.
    if (null || (!*raw && !(info->flags & Text))) {
        if ((info->flags & Text) || (m_BitOptions & EmptyForNull))
            return {};
        return m_language <= 2 ? EmptyRussian : "NULL";
    }
    // Only numbers are emptied: the flags must hold Numeric without Date. "0.00" reads as 0 and is
    // shown empty, while a date keeps its text.
    if ((m_BitOptions & EmptyForZero) && (info->flags & (Date | Numeric)) == Numeric
        && std::atof(raw) == 0)
        return {};
    if (info->flags & Expression)
        return ExpressionText(*info, *record, raw);
    if (!info->field)
        return {};
    const char* mask = info->field->GetFldMask();
    if ((m_State & MasksOff) || !mask || !*mask || (info->flags & Memo))
        return raw;
    // The first mask that fails sets the bit for the whole grid, so the following cells return
    // their raw text at once and do not throw and catch again for every cell painted.
    try {
        return info->field->GetFormatText(raw, mask, 0);
    } catch (...) {
        // A mask that cannot be applied switches masks off for the grid.
        const_cast<sColumn*>(this)->m_State |= MasksOff;
        return raw;
    }
}

std::string sColumn::ExpressionText(const sColumnInfo& info, const sOneRecord& record,
                                    const char* raw) const
{
    if (!m_pFieldsManager)
        return raw;
    // The results are kept by record and field, since a repaint asks for the same cells again and
    // each evaluation parses and substitutes the text. Changes to a record must call
    // ForgetExpressionTexts, as SaveOnDataBase does, or the old result stays on show.
    std::unordered_map<int, std::string>& row = m_expressionTexts[&record];
    if (const auto found = row.find(info.fieldNumber); found != row.end())
        return found->second;
    sOneRecord* focused = m_pFieldsManager->GetCurRecord();
    // The substitution takes the fields' values from the manager's focused record, so the painted
    // row is made the focused one for a moment. The former record is set again right after, or
    // painting a row would move the manager's focus.
    m_pFieldsManager->SetFocusedRecord(const_cast<sOneRecord*>(&record));
    std::string text = raw;
    try {
        sStatement statement(raw, nullptr);
        statement.delStrAsterisk();
        statement + *m_pFieldsManager;
        statement.subst();
        text = statement.getString();
    } catch (const CException&) {
        // A text that cannot be evaluated shows as it was written.
    }
    m_pFieldsManager->SetFocusedRecord(focused);
    // A leading '!' is not shown: "!Total" becomes "Total". The text is then kept even when the
    // evaluation failed, so a bad expression is not tried again at each repaint.
    if (!text.empty() && text[0] == '!')
        text.erase(0, 1);
    row.emplace(info.fieldNumber, text);
    return text;
}

const QPixmap* sColumn::PictureOf(const std::string& name) const
{
    if (const auto found = m_pictures.find(name); found != m_pictures.end())
        return found->second.isNull() ? nullptr : &found->second;
    QPixmap picture;
    CLaunchpadApp* app = CLaunchpadApp::App();
    sSqlManager* connection = app ? app->GetResourceConnect() : nullptr;
    // The developer of the browser object, else the application's.
    const CBRItem* item = m_pResource ? m_pResource
                          : m_pDocument ? m_pDocument->GetResource()
                                        : nullptr;
    std::string developer = item ? item->m_strDeveloperId : std::string();
    if (developer.empty() && app)
        developer = app->m_strDeveloperId;
    // An empty name or a missing connection asks nothing of the database and gives an empty
    // picture, which is kept like a found one. The developer comes from the browser object, then
    // the document's, then the application.
    if (connection && !name.empty()) {
        const std::unique_ptr<sBitmap> bitmap(
            LoadBitmapFromDB(connection, name.c_str(), "", developer.c_str()));
        if (bitmap)
            picture = bitmap->Bitmap();
    }
    // A name without a picture is asked once.
    const QPixmap& kept = m_pictures.emplace(name, picture).first->second;
    return kept.isNull() ? nullptr : &kept;
}

void sColumn::ForgetExpressionTexts(const sOneRecord* record)
{
    // A null record means all of them. SetRecord and SaveOnDataBase give the one they change; the
    // model gives none when rows are removed or replaced.
    if (record)
        m_expressionTexts.erase(record);
    else
        m_expressionTexts.clear();
}

void sColumn::DefineColor(const sOneRecord* record, int item, int key)
{
    // Key 0 starts afresh: both colours are cleared and the last colour column is looked up.
    // Another key goes on with the colour column found before. That is a pointer into m_pInfo, so
    // it must not be used after the descriptions are replaced.
    if (key == 0) {
        m_FonColor = m_TextColor = NoColour;
        m_colourColumn = nullptr;
        for (auto it = m_pInfo.rbegin(); it != m_pInfo.rend(); ++it)
            if (it->flags & ColourColumn) {
                m_colourColumn = &*it;
                break;
            }
    }
    if (!m_colourColumn || !record)
        return;
    const std::string colour = GetText(m_colourColumn, record);
    if (colour.empty())
        return;
    const char* text = colour.c_str();
    long fallback = 0;
    bool numeric = false;
    if (*text == '>' || *text == '<') {
        // The mark in the data sets the row's box: '>' checked, '<' unchecked. This happens while
        // painting, so no change is announced to the view. It also means that the data's mark wins
        // over SetCheck at the next paint, which is why DoOneClick writes the mark into the
        // record.
        if (item >= 0 && item < m_model->rowCount() && m_checkBoxes)
            m_model->items[static_cast<std::size_t>(item)].state = *text == '>' ? 0x2000 : 0x1000;
        ++text;
        fallback = 253;
        numeric = true;
    } else if (*text == 5) {
        ++text;
        fallback = 253;
    }
    DefineColorFromText(text, fallback, &m_FonColor, &m_TextColor, numeric);
}

const char* sColumn::DefineColorFromText(const char* text, long defaultNumber,
                                         std::uint32_t* background, std::uint32_t* foreground,
                                         bool numeric)
{
    // The colour may be given as byte 1 and a colour byte, byte 2 and two colour bytes, the same
    // in digits after "\1\" or "\2\", or a plain number. "\2\12\40" gives background 12 and text
    // 40. The next byte is tested before use, so a cut-off text is not read past its end.
    long b = defaultNumber;
    long f = 0;
    const char* rest = text;
    const char* end = nullptr;
    if (text[0] == 1 && text[1]) {
        b = static_cast<unsigned char>(text[1]);
        rest = text + 2;
    } else if (text[0] == 2 && text[1] && text[2]) {
        b = static_cast<unsigned char>(text[1]);
        f = static_cast<unsigned char>(text[2]);
        rest = text + 3;
    } else if (std::strncmp(text, "\\1\\", 3) == 0) {
        b = ReadNumber(text + 3, &end);
        rest = end;
    } else if (std::strncmp(text, "\\2\\", 3) == 0) {
        b = ReadNumber(text + 3, &end);
        rest = end;
        if (*end == '\\') {
            f = ReadNumber(end + 1, &end);
            rest = end;
        }
    } else if (numeric || (*text && *text != ' ')) {
        // A text without a number reads as 0 and becomes 253, so "abc" still gets a colour. An
        // empty text or one starting with a blank keeps the caller's default, unless numeric is
        // set.
        b = ReadNumber(text, &end);
        if (b == 0)
            b = 253;
    }
    if (foreground && f != 0)
        *foreground = ColourOfNumber(static_cast<std::uint32_t>(f));
    // Number 0 means no background: the caller's colour is left as it was and null is returned.
    // The text colour has been set by then, so a text may give that one alone.
    if (b == 0)
        return nullptr;
    if (background)
        *background = ColourOfNumber(static_cast<std::uint32_t>(b));
    return rest;
}

bool sColumn::MakeShortString(const QFontMetrics& metrics, std::string& text, int width,
                              int offset)
{
    // The text after character 4 is a picture's name. Cutting it and adding dots would ask the
    // repository for a name that does not exist.
    if (!text.empty() && text[0] == 4)
        return false;
    if (text.empty() || width <= 0
        || metrics.horizontalAdvance(ui::ToQString(text)) + offset <= width)
        return false;
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    // Even the dots do not fit, so they stand alone and are clipped by the cell; the search below
    // would have no room to work with.
    if (dots > width) {
        text = "...";
        return true;
    }
    // The longest beginning that fits beside the dots; a beginning is never narrower than
    // a shorter one, so halving finds it in a few measures, where a paint has many cells.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::size_t keep = 0;
    // For ten characters of which six fit beside the dots: 5 fits, 7 does not, 6 does, and "keep"
    // ends at 6. The search stops at n - 1, since the whole text was found too wide, and a text of
    // one character leaves 0, just the dots.
    for (std::size_t low = 1, high = n - 1; low <= high && high >= 1;) {
        const std::size_t k = low + (high - low) / 2;
        if (metrics.horizontalAdvance(ui::ToQString(text.substr(0, k))) + offset + dots <= width) {
            keep = k;
            low = k + 1;
        } else {
            high = k - 1;
        }
    }
    text = text.substr(0, keep) + "...";
    return true;
}

// Find, filter and sort.

namespace grid {

ValueKind KindOf(const sColumnInfo& info)
{
    // AsNumber alone is enough for a number, which is how bigint counts, text by type, get numeric
    // order. The Date flag is looked at after that: a column with Date but neither of the two is
    // compared as text.
    if (!(info.flags & (sColumn::Numeric | sColumn::AsNumber)))
        return ValueKind::Text;
    return (info.flags & sColumn::Date) ? ValueKind::Date : ValueKind::Number;
}

long DayOf(std::string_view text)
{
    text = text::TrimView(text);
    int a = 0, b = 0, c = 0;
    char first = 0, second = 0;
    const std::string whole(text.substr(0, 10));
    if (std::sscanf(whole.c_str(), "%d%c%d%c%d", &a, &first, &b, &second, &c) != 5)
        return -1;
    // Both orders give one comparable number: year 2001, month 2, day 3 makes 2001 * 10000 + 2 *
    // 100 + 3 = 20010203. It orders like the days but is no count of them, so differences have no
    // meaning. Text after the tenth character, such as a time, is ignored, and -1 means no date.
    if (first == '-' && second == '-')
        return a * 10000L + b * 100L + c;
    if (first == '.' && second == '.')
        return c * 10000L + b * 100L + a;
    return -1;
}

bool NumberOf(std::string_view text, double& value)
{
    // Blanks are dropped and a comma becomes a point, so "1 234,50" reads as 1234.5, the way a
    // mask may show it. On failure the caller's value is left untouched.
    std::string digits;
    for (const char c : text)
        if (c != ' ')
            digits += c == ',' ? '.' : c;
    // Only a plain number compares: "nan" or "inf" would break the order of a sort.
    if (!interp::IsPlainNumberInRange(digits))
        return false;
    value = std::strtod(digits.c_str(), nullptr);
    return true;
}

int DecimalsOfMask(const char* mask)
{
    const char* point = mask ? std::strchr(mask, '.') : nullptr;
    if (!point)
        return 0;
    ++point;
    // After the point a mask either names the number of decimals or draws them: "%.2x" and "#.##"
    // both give 2. A mask without a point gives 0.
    if (std::isdigit(static_cast<unsigned char>(*point)))
        return std::atoi(point);
    int decimals = 0;
    for (; *point == '0' || *point == '#' || *point == '9' || *point == 'Z'; ++point)
        ++decimals;
    return decimals;
}

double EqualTolerance(const char* mask)
{
    const int decimals = DecimalsOfMask(mask);
    // A mask with two decimals allows a difference of 0.01, as the cell's text has lost anything
    // finer. Without decimals the tolerance is 0.000001, enough to take up the rounding of
    // doubles.
    return decimals >= 1 ? std::pow(10.0, -decimals) : 0.000001;
}

}

using grid::DayOf;
using grid::KindOf;
using grid::NumberOf;
using grid::ValueKind;

sColumnInfo* sColumn::FindInfo(short key, int byColumnKey)
{
    return byColumnKey ? GetColumnInfo(key) : GetFieldInfo(key);
}

bool sColumn::MatchValue(std::uint32_t mode, const sColumnInfo& info, const std::string& cell,
                         const std::string& pattern) const
{
    switch (KindOf(info)) {
    case ValueKind::Date: {
        const long day = DayOf(cell);
        const long wanted = DayOf(pattern);
        // A cell that holds no date passes every date filter, so its row stays in the list. A
        // number column does the opposite below: a cell that is no number does not match.
        if (day < 0)
            return true;
        if (mode & MatchEqual)
            return day == wanted;
        // For dates and numbers the text modes turn into limits: "starts with" means up to the
        // value, and "contains" means from the value on. MatchEqual is tested first in each kind,
        // since an equal search sets both bits.
        return (mode & MatchStarts) ? day <= wanted : day >= wanted;
    }
    case ValueKind::Number: {
        double value = 0;
        double wanted = 0;
        if (!NumberOf(pattern, wanted))
            return false;
        if (!NumberOf(cell, value))
            return false;
        if (mode & MatchEqual) {
            const double tolerance = grid::EqualTolerance(info.field ? info.field->GetFldMask()
                                                                     : nullptr);
            return std::fabs(value - wanted) <= tolerance;
        }
        // Compared in single precision, about seven digits, so that 0.3000000001 and 0.3 count as
        // the same value and the limit itself is inside the range.
        const float single = static_cast<float>(value);
        const float target = static_cast<float>(wanted);
        return (mode & MatchStarts) ? single <= target : single >= target;
    }
    case ValueKind::Text:
        break;
    }
    if (mode & MatchEqual)
        return text::EqualNoCase(cell, pattern);
    if (mode & MatchStarts)
        return text::StartsWithNoCase(cell, pattern);
    // An empty pattern keeps every row, the same as no restriction.
    return pattern.empty() || text::FindNoCase(cell, pattern) != std::string::npos;
}

int sColumn::SetFiltr(short key, const char* text, int byColumnKey)
{
    if (!(m_State & BuiltOverManager))
        return 0;
    const std::string pattern = text ? text : "";
    if (!pattern.empty() && pattern[0] == '?') {
        QApplication::beep();
        return 0;
    }
    // The full list is put aside by the first filter alone. A second filter tests these rows again
    // and not those left by the first: with 100 rows and 12 kept, it starts from 100. DelFiltr
    // rebuilds the list from here.
    if (m_ItemCache.empty()) {
        for (const sColumnModel::Item& item : m_model->items)
            if (item.record)
                m_ItemCache.push_back({item.state, item.record});
        if (m_ItemCache.empty())
            return 0;
    }
    m_LastRow = NoRow;
    m_Filtered = 0;
    sColumnInfo* info = FindInfo(key, byColumnKey);
    std::vector<sColumnModel::Item> rows;
    // A date pattern that is not yet a whole date, or an unknown column, leaves no row, and the
    // placeholder is shown. Without this test each row would be compared with -1.
    if (info && !(KindOf(*info) == ValueKind::Date && DayOf(pattern) < 0)) {
        const std::uint32_t mode = m_State & (MatchEqual | MatchStarts);
        for (const CachedItem& item : m_ItemCache)
            if (MatchValue(mode, *info, GetText(info, item.record), pattern))
                rows.push_back({item.state, item.record});
    }
    m_Filtered = static_cast<int>(rows.size());
    // The count keeps meaning all the rows, while m_Filtered holds those kept; the status line
    // shows the two side by side.
    m_MaxRow = static_cast<int>(m_ItemCache.size());
    m_State |= FilterActive;
    if (rows.empty()) {
        m_model->Reset({sColumnModel::Item{}});
        m_State |= NoData;
    } else {
        // NoData is cleared before the current row is set. Setting it runs drawCurrentNum, which
        // with NoData still on would take the row for -1 and clear the manager's focused record.
        m_State &= ~NoData;
        m_model->Reset(std::move(rows));
        SetCurrentRow(0);
    }
    return 1;
}

int sColumn::DelFiltr()
{
    // A grid not built over a manager has no rows kept aside. Its order and filter marks are
    // cleared, and the 0 tells the caller that no rows were brought back here.
    if (!(m_State & BuiltOverManager)) {
        SetSortMark(0, CqrnHeaderCtrl::MarkNone);
        for (sColumnInfo& info : m_pInfo)
            info.flags &= ~(SortedUp | SortedDown | FilteredInDatabase);
        return 0;
    }
    m_State &= ~FilterActive;
    m_Filtered = 0;
    if (m_ItemCache.empty()) {
        SetCurrentRow(0);
        return 1;
    }
    // The focus follows the record, not the row number: a record at row 2 of the filtered list may
    // be row 57 of the full one. If it is not found, as with the placeholder, row 0 gets the
    // focus.
    const sOneRecord* focused = GetRecord(GetCurrentRow());
    std::vector<sColumnModel::Item> rows;
    rows.reserve(m_ItemCache.size());
    int focus = 0;
    for (const CachedItem& item : m_ItemCache) {
        if (item.record == focused)
            focus = static_cast<int>(rows.size());
        rows.push_back({item.state, item.record});
    }
    m_ItemCache.clear();
    m_State &= ~NoData;
    m_MaxRow = static_cast<int>(rows.size());
    m_model->Reset(std::move(rows));
    SetCurrentRow(focus);
    return 1;
}

void sColumn::OnSortItems(bool tieBreak)
{
    if ((m_State & (NoData | Unusable)) || !(m_State & BuiltOverManager))
        return;
    sColumnInfo* current = GetColumnInfo(static_cast<short>(m_CurColumn));
    if (!current)
        return;
    const sOneRecord* focused = GetRecord(GetCurrentRow());
    // The order alternates: a column marked SortedUp is sorted descending and marked SortedDown
    // next, anything else ascending. RestoreOptions relies on this to bring back a saved
    // direction.
    const bool descending = current->flags & SortedUp;
    // The keys of every row, made once: per column a number, a day or a case-folded text.
    const int columns = tieBreak ? m_nColumns - m_CurColumn : 1;
    struct Key
    {
        std::vector<double> numbers;
        std::vector<std::string> texts;
    };
    std::vector<Key> keys(m_model->items.size());
    std::vector<const sColumnInfo*> infos;
    for (int c = 0; c < columns; ++c)
        if (const sColumnInfo* info = GetColumnInfo(static_cast<short>(m_CurColumn + c)))
            infos.push_back(info);
    // GetText may format or evaluate, and a sort compares each row many times, so each cell is
    // read once beforehand. Both lists get an entry per column, a blank one where it is not
    // needed, so that index c means the same column in numbers, texts and infos.
    for (std::size_t r = 0; r < keys.size(); ++r) {
        for (const sColumnInfo* info : infos) {
            const std::string cell = GetText(info, m_model->items[r].record);
            double number = 0;
            switch (KindOf(*info)) {
            case ValueKind::Number:
                // A value that is no number sorts after every number.
                keys[r].numbers.push_back(NumberOf(cell, number) ? number : HUGE_VAL);
                keys[r].texts.emplace_back();
                break;
            case ValueKind::Date:
                // A cell without a date gets -1 and so sorts before every date in ascending order.
                keys[r].numbers.push_back(static_cast<double>(DayOf(cell)));
                keys[r].texts.emplace_back();
                break;
            case ValueKind::Text:
                keys[r].numbers.push_back(0);
                keys[r].texts.push_back(text::ToLower(cell));
                break;
            }
        }
    }
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted and not the items, so the keys stay where they are. The sort is stable:
    // rows with equal keys keep their order in both directions, which lets an earlier order show
    // through a later one.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t c = 0; c < infos.size(); ++c) {
            int compared = 0;
            if (KindOf(*infos[c]) == ValueKind::Text)
                compared = keys[a].texts[c].compare(keys[b].texts[c]);
            else if (keys[a].numbers[c] != keys[b].numbers[c])
                compared = keys[a].numbers[c] < keys[b].numbers[c] ? -1 : 1;
            if (compared != 0)
                return descending ? compared > 0 : compared < 0;
        }
        return false;
    });
    std::vector<sColumnModel::Item> rows;
    rows.reserve(order.size());
    int focus = 0;
    for (const std::size_t i : order) {
        if (m_model->items[i].record == focused)
            focus = static_cast<int>(rows.size());
        rows.push_back(m_model->items[i]);
    }
    m_model->Reset(std::move(rows));
    for (sColumnInfo& info : m_pInfo)
        info.flags &= ~(SortedUp | SortedDown | OrderPending);
    current->flags |= descending ? SortedDown : SortedUp;
    SetSortMark(m_CurColumn, descending ? CqrnHeaderCtrl::MarkUp : CqrnHeaderCtrl::MarkDown);
    m_LastRow = NoRow;
    SetCurrentRow(focus);
}

void sColumn::SortByCheckMarks()
{
    const sOneRecord* focused = GetRecord(GetCurrentRow());
    std::vector<sColumnModel::Item> rows = m_model->items;
    // The checked rows move to the top, and within the checked and the unchecked the order stays
    // as it was. The record under the focus is then looked up at its new place.
    std::stable_partition(rows.begin(), rows.end(), [](const sColumnModel::Item& item) {
        return ((item.state >> 12) & 0xF) == 2;
    });
    int focus = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].record == focused)
            focus = static_cast<int>(i);
    m_model->Reset(std::move(rows));
    SetSortMark(m_CurColumn, CqrnHeaderCtrl::MarkUp);
    m_LastRow = NoRow;
    SetCurrentRow(focus);
}

sOneRecord* sColumn::Seek(short key, const char* text, int byColumnKey, int* start,
                          bool contains)
{
    if ((m_State & Unusable) || !text)
        return nullptr;
    while (*text == ' ')
        ++text;
    sColumnInfo* info = FindInfo(key, byColumnKey);
    if (!info)
        return nullptr;
    // The start is read and written: after a hit it is one past the row found, so passing it back
    // goes on from there. A search from 3 that finds row 6 leaves 7. Without a hit it holds the
    // row where the search stopped.
    int row = start ? std::max(*start, 0) : 0;
    for (; row < m_model->rowCount(); ++row) {
        sOneRecord* record = m_model->items[static_cast<std::size_t>(row)].record;
        if (!record)
            break;
        // Leading blanks are dropped in the cell as they were in the text searched, so a number
        // padded to the right is still found by an equal search.
        const std::string cell(text::TrimLeftView(GetText(info, record)));
        const bool found = contains ? text::FindNoCase(cell, text) != std::string::npos
                                    : text::EqualNoCase(cell, text);
        if (found) {
            SetCurrentRow(row);
            if (start)
                *start = row + 1;
            return record;
        }
    }
    if (start)
        *start = row;
    return nullptr;
}

void sColumn::SetDecimals(sColumnInfo& info, int decimals)
{
    if (!info.field || decimals < 0 || (info.flags & (Numeric | Date)) != Numeric
        || (info.field->GetFlags() & sField::Integer))
        return;
    const std::string mask = info.field->GetFldMask();
    std::string changed;
    if (mask.empty()) {
        changed = "%." + std::to_string(decimals) + "x";
    } else if (mask[0] == '%') {
        const std::string rest = mask.substr(1);
        std::size_t tail = 0;
        changed = "%";
        // The digits after the point are replaced and the rest kept: with 3 decimals "%8.2f"
        // becomes "%8.3f". Without a point, signs and width are passed over first and the point is
        // added after them, so "%8f" also becomes "%8.3f".
        if (const std::size_t point = rest.find('.'); point != std::string::npos) {
            changed += rest.substr(0, point + 1);
            tail = point + 1;
            while (tail < rest.size() && std::isdigit(static_cast<unsigned char>(rest[tail])))
                ++tail;
        } else {
            while (tail < rest.size()
                   && (rest[tail] == '+' || rest[tail] == '-'
                       || std::isdigit(static_cast<unsigned char>(rest[tail]))))
                ++tail;
            changed += rest.substr(0, tail) + ".";
        }
        changed += std::to_string(decimals) + rest.substr(tail);
    } else {
        // A mask that is drawn and not a format with '%' is left as it is.
        return;
    }
    // The mask is changed in the field, not in the description, so other grids that show the same
    // field get the new decimals too.
    info.field->SetNameHeadingMask(nullptr, nullptr, changed.c_str());
}

// Keys.

void sColumn::MoveColumn(int from, int to)
{
    const int count = m_model->columnCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The view keeps widths by position and not by heading. They are read first, turned round
    // together with the headings and set again at the end, or the moved column would take the
    // width of the place it came to.
    std::vector<int> widths(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c)
        widths[static_cast<std::size_t>(c)] = columnWidth(c);
    const auto rotate = [&](auto& items) {
        auto moved = items[static_cast<std::size_t>(from)];
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, moved);
    };
    rotate(m_model->headings);
    rotate(widths);
    // The keys are the new positions. Moving 1 to 3 among five columns turns 2 into 1 and 3 into
    // 2, and the moved one gets 3; 0 and 4 stay. Hidden fields keep -1. The cells follow by
    // themselves, as they are looked up by key.
    for (sColumnInfo& info : m_pInfo) {
        if (info.key < 0)
            continue;
        if (info.key == from)
            info.key = to;
        else if (from < to && info.key > from && info.key <= to)
            --info.key;
        else if (from > to && info.key >= to && info.key < from)
            ++info.key;
    }
    emit m_model->headerDataChanged(Qt::Horizontal, 0, count - 1);
    for (int c = 0; c < count; ++c)
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    if (m_CurColumn == from)
        m_CurColumn = static_cast<std::uint16_t>(to);
    viewport()->update();
}

std::string sColumn::RowText(int row) const
{
    std::string text;
    bool first = true;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const sColumnInfo* info = const_cast<sColumn*>(this)->GetColumnInfo(static_cast<short>(c));
        // Columns drawn down to a pixel or less count as hidden and are left out. The separator
        // stands before each column but the first one written, so leaving columns out never
        // doubles it.
        if (!info || columnWidth(c) <= 1 || (info->flags & 0x8000000u))
            continue;
        if (!first)
            text += m_Separator;
        first = false;
        text += GetText(info, GetRecord(row));
    }
    return text;
}

void sColumn::keyPressEvent(QKeyEvent* event)
{
    if (m_ViewFlags & Interior) {
        if (!m_pFieldsManager || (m_State & Unusable) || m_pInfo.empty())
            return;
        // The key goes to the grid whose row this one shows.
        sRecordList* first = m_pFieldsManager->GetControl();
        if (!first)
            first = m_pFieldsManager->GetSecondControl();
        auto* target = dynamic_cast<sColumn*>(first);
        if (target && target != this && ValidPtr(target)) {
            target->setFocus(Qt::OtherFocusReason);
            // A copy is sent because this event belongs to the interior grid's own delivery.
            // sendEvent returns after the target has handled it, so the copy may live on the
            // stack.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                           event->isAutoRepeat(), static_cast<quint16>(event->count()));
            QCoreApplication::sendEvent(target, &copy);
        }
        return;
    }
    if (m_nColumns <= 0) {
        CqrnListCtrl::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int count = m_model->columnCount();
    const int row = GetCurrentRow();
    const QFontMetrics metrics(font());
    const int character = metrics.averageCharWidth();
    switch (event->key()) {
    case Qt::Key_Backspace:
        // To the view, after this key: the grid may be gone by then.
        PostToGrid(Identity(), [](sColumn& grid) {
            if (grid.m_postCommand)
                grid.m_postCommand(RestoreCommand);
        });
        return;
    case Qt::Key_L:
        if (ctrl) {
            if (m_SearchText.empty()) {
                QApplication::beep();
                return;
            }
            // The next row with the text searched last; after a search that found
            // nothing, from the first row again.
            int start = (m_State & 0x40000u) ? 0 : std::max(GetCurrentRow() + 1, 0);
            m_State = (m_State & ~0x40000u) | 0x20000u;
            // Find starts after the current row and moves the focus on a hit. The bit set below
            // remembers a miss, so that the next Ctrl+L begins at the top.
            if (!Find(static_cast<short>(m_CurColumn), m_SearchText.c_str(), 1, &start,
                      !(m_State & MatchEqual))) {
                m_State |= 0x40000u;
                QApplication::beep();
            }
            return;
        }
        break;
    case Qt::Key_C:
    case Qt::Key_Insert:
        if (ctrl) {
            // Ctrl+C copies the current cell, Ctrl+Insert the whole row with the grid's separator.
            const std::string text =
                event->key() == Qt::Key_C
                    ? GetText(GetColumnInfo(static_cast<short>(m_CurColumn)), GetRecord(row))
                    : RowText(row);
            QApplication::clipboard()->setText(ui::ToQString(text));
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int key = event->key();
        if (shift) {
            // Shift changes the width in steps of one average character: End fits the current
            // cell's text, Home goes down to one character. The arrows stop at three: with
            // characters 7 wide, Shift+Left from 25 would give 18 and is held at 21.
            int width = columnWidth(m_CurColumn);
            if (key == Qt::Key_End)
                width = metrics.horizontalAdvance(ui::ToQString(GetText(
                            GetColumnInfo(static_cast<short>(m_CurColumn)), GetRecord(row))))
                        + character;
            else if (key == Qt::Key_Home)
                width = character;
            else
                width += key == Qt::Key_Right ? character : -character;
            const int least = key == Qt::Key_Home ? character : 3 * character;
            setColumnWidth(m_CurColumn, std::max(width, least));
            m_BitOptions |= 0x20000;
            return;
        }
        if (ctrl) {
            // Ctrl moves the column itself and goes round at the ends: Ctrl+Right on the last
            // column carries it to the first place.
            if (key == Qt::Key_Left)
                MoveColumn(m_CurColumn, m_CurColumn == 0 ? count - 1 : m_CurColumn - 1);
            else if (key == Qt::Key_Right)
                MoveColumn(m_CurColumn, m_CurColumn + 1 >= count ? 0 : m_CurColumn + 1);
            return;
        }
        int target = key == Qt::Key_End    ? count - 1
                     : key == Qt::Key_Home ? 0
                     : key == Qt::Key_Right ? m_CurColumn + 1
                                            : m_CurColumn - 1;
        // Clamped while still a signed number. Left in column 0 gives -1, which as the unsigned
        // m_CurColumn would become 65535.
        target = std::clamp(target, 0, count - 1);
        m_CurColumn = static_cast<std::uint16_t>(target);
        if (row >= 0)
            setCurrentIndex(m_model->index(row, target));
        if (sColumnInfo* info = GetCurrentInfo())
            DoOneClick(info, row, -1);
        m_State &= ~(0x20000u | 0x40000u | 0x80000u);
        viewport()->update();
        return;
    }
    case Qt::Key_E:
        if (ctrl) {
            m_SearchText.clear();
            BeginEdit();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Taken before the base class moves the row, since Shift marks the rows from the old one
        // to the new one.
        const int old = row;
        CqrnListCtrl::keyPressEvent(event);
        m_State &= ~(0x20000u | 0x40000u | 0x80000u);
        if (shift && m_checkBoxes)
            if (sColumnInfo* info = GetCurrentInfo())
                MarkPassedRows(old, GetCurrentRow(), info);
        return;
    }
    default:
        break;
    }
    // With editing on typing, a character starts the edit with itself.
    const QString typed = event->text();
    // Codes up to 32 are left out, so a blank and the control characters go on to the base class
    // and start neither a search nor an edit.
    const bool printable = !ctrl && typed.size() == 1 && typed[0].unicode() > 32;
    if ((m_State & EditOnTyping) && printable) {
        m_SearchText = ui::FromQString(typed);
        // BeginEdit answers 0 when the column cannot be edited, and the character then goes to the
        // locator. Any other answer, a refused edit included, uses up the key.
        if (BeginEdit())
            return;
    }
    if (printable && !m_pInfo.empty() && (GetItemCount() > 0 || (m_State & NoData))) {
        TypedToLocator(ui::FromQString(typed));
        return;
    }
    CqrnListCtrl::keyPressEvent(event);
}

void sColumn::TypedToLocator(const std::string& typed)
{
    // The marks of the last search are cleared, so a later Ctrl+L does not take an old miss for a
    // new one.
    m_State &= ~(0x20000u | 0x40000u | 0x80000u);
    // A filter that left nothing is removed first.
    if ((m_State & (NoData | FilterActive | BuiltOverManager))
        == (NoData | FilterActive | BuiltOverManager))
        DelFiltr();
    m_SearchText = typed;
    if (!GetLocator())
        return;
    const sColumnInfo* info = GetCurrentInfo();
    if (!info)
        return;
    // An evaluated text is searched even when the grid restricts its rows on typing; columns with
    // these bits never reach SetFiltr from here.
    const bool expression = info->flags & (Expression | 0x40000u);
    if (!(m_State & SearchMode) && !expression) {
        SetFiltr(static_cast<short>(m_CurColumn), m_SearchText.c_str(), 1);
        return;
    }
    // A search from the row after the current one: equal, else contains.
    m_State |= 0x20000u;
    int start = std::max(GetCurrentRow() + 1, 0);
    // Finding a row makes it the current one, which runs the document's queries, and these may
    // close the window. The guard shows whether the grid still exists before its state is touched.
    const QPointer<sColumn> self(this);
    if (!Find(static_cast<short>(m_CurColumn), m_SearchText.c_str(), 1, &start,
              !(m_State & MatchEqual))
        && self) {
        m_State |= 0x40000u;
        QApplication::beep();
    }
}

// Mouse, clicks and editing.

void sColumn::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    CqrnListCtrl::currentChanged(current, previous);
    // A move within the same row is no change of row and starts no query. The second test lets the
    // very first current row through, when there is no previous one.
    if (current.row() != previous.row() || !previous.isValid())
        drawCurrentNum(current.isValid() ? current.row() : -1);
}

int sColumn::GetFocusedFromRecord(const sOneRecord* record) const
{
    for (std::size_t i = 0; i < m_model->items.size(); ++i)
        if (record && m_model->items[i].record == record)
            return static_cast<int>(i);
    return NoRow;
}

int sColumn::drawCurrentNum(int row)
{
    if (m_pInfo.empty() || !m_pFieldsManager || (m_State & Unusable))
        return -1;
    if (!m_pDocument || m_LastRow == RowChangeOff)
        return row;
    if (m_State & NoData)
        row = -1;
    else if (row < 0)
        row = GetCurrentRow();
    sOneRecord* record = GetRecord(row);
    const QPointer<sColumn> self(this);
    if (record) {
        // A linked grid over the same rows follows, unless it does not show the row.
        if ((m_ViewFlags & LinkedScrolling) && m_pFieldsManager->IsTwoControl()) {
            auto* other = dynamic_cast<sColumn*>(m_pFieldsManager->GetOtherControl(this));
            if (other && ValidPtr(other)) {
                // The other grid's link is switched off while it is moved. Its own drawCurrentNum
                // would otherwise move this grid in turn, and the two would call each other. It is
                // switched on again after the move.
                other->m_ViewFlags &= ~LinkedScrolling;
                const int there = other->GetFocusedFromRecord(record);
                // The other grid does not show this record, so the link ends on both sides: its
                // bit is already off and this one is cleared too.
                if (there == NoRow) {
                    m_ViewFlags &= ~LinkedScrolling;
                } else {
                    other->SetCurrentRow(there);
                    if (ValidPtr(other))
                        other->m_ViewFlags |= LinkedScrolling;
                }
            }
        }
        if (!self)
            return -1;
        m_pFieldsManager->SetFocusedRecord(record);
        InteriorShow(row);
    } else {
        row = -1;
    }
    if (row < 0) {
        InteriorShow(-1);
        m_pFieldsManager->SetFocusedRecord(nullptr);
    }
    m_FocusedItem = row;
    ShowRowNumber(row);
    m_State &= ~(Searching | 0x40000u | 0x80000u);
    if (row != m_LastRow) {
        // Noted before the query runs. If the query leads back here with the same row, the test
        // above stops a second run.
        m_LastRow = row;
        const sColumnInfo* info = GetCurrentInfo();
        if (info && m_pDocument) {
            // Kept in a local, because the query may destroy the grid and with it m_pDocument. The
            // grid's guard decides whether the linked documents are read again.
            CLaunchpadDoc* document = m_pDocument;
            const int answer = document->DoTabSQL(static_cast<std::int16_t>(info->fieldNumber),
                                                  m_pFieldsManager);
            if (self && answer != 0)
                document->ReReadLinkDoc(128);
        }
    }
    return row;
}

int sColumn::RunEvent(int code, int fieldNumber, const std::string& text)
{
    // Without a document the answer is -1, which callers take for neither a veto nor a request to
    // repaint. The procedure may close the window, so a caller must check that the grid is still
    // there before going on.
    if (!m_pDocument)
        return -1;
    return m_pDocument->DoResourceProcedure(code, static_cast<std::int16_t>(fieldNumber),
                                            text.c_str(), m_pFieldsManager, m_pResource);
}

bool sColumn::MayEdit() const
{
    // The rights the browser object was stored with, when its load cached them and the
    // application checks rights.
    CLaunchpadApp* app = CLaunchpadApp::App();
    const CBRItem* item = m_pResource ? m_pResource
                          : m_pDocument ? m_pDocument->GetResource()
                                        : nullptr;
    // Without an application, without a browser object, or with the checking of rights switched
    // off, there is nothing to ask and the edit is allowed. The grid's own object is asked before
    // the document's.
    if (!app || !item || !app->ResourceManager().GetUserPermitionsStatus())
        return true;
    CPermissions* permissions =
        app->ResourceManager().GetPermissions(item->GetType(), item->m_strName.c_str());
    return !permissions || sUtil::MayUseFunction(permissions, EditFunction, true);
}

bool sColumn::MayEditCells() const
{
    if ((m_State & Unusable) || !MayEdit())
        return false;
    if (m_pDocument && m_pDocument->IsCross())
        return false;
    // Command "113" (F2, the edit of a record) switched off by a script switches every
    // edit of a cell off with it.
    const CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    const sFormView* view = ParentView();
    if ((app && app->IsDiscomCMD("113")) || (view && view->IsDisabledCommand("113")))
        return false;
    return !m_cellEditRule || m_cellEditRule();
}

int sColumn::CheckImageWidth() const
{
    // Must stay equal to what the delegate paints: box plus three pixels, at the default row
    // height. mousePressEvent uses it to tell a click on the box from one on the text.
    return std::min(verticalHeader()->defaultSectionSize() - 2, 13) + 3;
}

void sColumn::DoOneClick(sColumnInfo* info, int row, int mode)
{
    sOneRecord* record = GetRecord(row);
    if (!record || !info)
        return;
    if (m_pFieldsManager)
        m_pFieldsManager->SetFocusedRecord(record);
    // The mode is 1 for a row just checked, 0 for one unchecked, and -1 when a column was visited
    // and no box changed. The last one runs the column event, the other two the click event, with
    // the mode as text.
    if (mode >= 0) {
        // The mark goes into the text of the last colour column.
        for (auto it = m_pInfo.rbegin(); it != m_pInfo.rend(); ++it) {
            if (!(it->flags & ColourColumn) || it->fieldNumber < 0)
                continue;
            // The record's mark must agree with the box, or the next paint would set the box back
            // from the data. Unchecking turns '>' or '<' into character 5, and checking turns it
            // back into '>'; a text without such a mark is not written.
            std::string text = record->GetFldText(it->fieldNumber);
            if (mode == 0 && !text.empty() && (text[0] == '>' || text[0] == '<'))
                text[0] = 5;
            else if (mode == 1 && !text.empty()
                     && (text[0] == 5 || (text.size() > 1 && text[0] == '\\' && text[1] == '5')))
                text[0] = '>';
            else
                break;
            record->SetFldText(it->fieldNumber, text);
            break;
        }
    }
    const QPointer<sColumn> self(this);
    const int result = RunEvent(mode < 0 ? EventColumn : EventClick, info->fieldNumber,
                                std::to_string(mode));
    if (self && result > 0)
        viewport()->update();
}

void sColumn::MarkPassedRows(int old, int now, sColumnInfo* info)
{
    if (old == now)
        return;
    // The rows passed take the state of the row started from: from a checked row 3 to row 6, rows
    // 4, 5 and 6 are checked. With no starting row they are checked from row 0 on.
    const bool marked = old < 0 || IsChecked(old);
    const int from = old < 0 ? 0 : std::min(old, now);
    const int to = old < 0 ? now : std::max(old, now);
    const QPointer<sColumn> self(this);
    // The guard is tested before each row, as the events run for the last one may have destroyed
    // the grid.
    for (int row = from; row <= to && self; ++row) {
        if (row == old)
            continue;
        SetCurrentRow(row);
        SetCheck(row, marked);
        DoOneClick(info, row, marked ? 1 : 0);
    }
}

void sColumn::OnButtonDown(const QPoint& point)
{
    if (m_State & NoData) {
        SetCurrentRow(0);
        viewport()->update();
        return;
    }
    m_State &= ~(0x20000u | 0x40000u | 0x80000u);
    // A click right of the last column gives -1 and counts as column 0. Without a current row the
    // last one is taken, so a click below the rows still leaves the grid with a row.
    const int column = std::max(columnAt(point.x()), 0);
    if (GetCurrentRow() < 0)
        SetCurrentRow(GetItemCount() - 1);
    m_CurColumn = static_cast<std::uint16_t>(column);
    if (GetCurrentRow() >= 0)
        setCurrentIndex(m_model->index(GetCurrentRow(), column));
    viewport()->update();
}

void sColumn::mousePressEvent(QMouseEvent* event)
{
    if (m_ViewFlags & Interior)
        return;
    // Read before the base class moves the current row to the one clicked: a Shift click needs
    // both ends of the range.
    const int old = GetCurrentRow();
    CqrnListCtrl::mousePressEvent(event);
    const QPointer<sColumn> self(this);
    OnButtonDown(event->position().toPoint());
    if (!self || event->button() != Qt::LeftButton)
        return;
    const int row = GetCurrentRow();
    if (row < 0)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int mode = -1;
    // The scroll offset turns the place in the window into one in the list. With the list scrolled
    // right, a click at the window's left edge therefore does not count as a click on a box that
    // is out of sight.
    const int x = event->position().toPoint().x() + horizontalScrollBar()->value();
    if (!(m_State & NoData) && m_checkBoxes && x <= CheckImageWidth() && !shift) {
        SetCheck(row, !IsChecked(row));
        mode = IsChecked(row) ? 1 : 0;
    }
    sColumnInfo* info = GetCurrentInfo();
    if (!info)
        return;
    // With Shift the range is marked, and the click event of a single row is not run as well;
    // MarkPassedRows runs one for each row it marks.
    if (m_checkBoxes && shift) {
        if (row != old)
            MarkPassedRows(old, row, info);
        return;
    }
    DoOneClick(info, row, mode);
}

void sColumn::OnHeaderDoubleClicked(int)
{
    m_headerDoubleClick = true;
}

void sColumn::OnHeaderClicked(int column)
{
    // A double click on a heading is its first click: the release that ends it orders
    // nothing more.
    if (m_headerDoubleClick) {
        m_headerDoubleClick = false;
        return;
    }
    OnColumnclick(column);
}

void sColumn::OnColumnclick(int column)
{
    if (column != m_CurColumn && column >= 0) {
        // The order works on the current column, so the clicked one has to become current before
        // OnButtonOrder.
        m_CurColumn = static_cast<std::uint16_t>(column);
        if (GetCurrentRow() >= 0)
            setCurrentIndex(m_model->index(GetCurrentRow(), column));
        viewport()->update();
    }
    OnButtonOrder();
}

namespace {

// The tree view of a tree window's document, or null.
sFormView* TreeViewOf(const CLaunchpadDoc* document)
{
    if (!document || !document->IsTree())
        return nullptr;
    return document->FindViewByRunTimeClass([](const QWidget& view) {
        const auto* form = dynamic_cast<const sFormView*>(&view);
        return form && form->GetViewKind() == sFormView::ViewKind::Tree;
    });
}

}

void sColumn::OnLinkList()
{
    if (m_pDocument && m_pDocument->IsTree()) {
        if (sFormView* tree = TreeViewOf(m_pDocument))
            tree->OnWindowCommand(LinkListCommand, 0);
        m_pDocument->ClrBitAction(0xC0);
        return;
    }
    auto* other = m_pFieldsManager
                      ? dynamic_cast<sColumn*>(m_pFieldsManager->GetOtherControl(this))
                      : nullptr;
    if (other && !ValidPtr(other))
        other = nullptr;
    // The command works as a switch: with the link on, it is taken off both grids and nothing
    // moves.
    if (m_ViewFlags & LinkedScrolling) {
        m_ViewFlags &= ~LinkedScrolling;
        if (other)
            other->m_ViewFlags &= ~LinkedScrolling;
        return;
    }
    const sOneRecord* record = GetRecord(GetCurrentRow());
    if (!record)
        return;
    bool linked = false;
    if (other && !(other->m_State & (NoData | Unusable))) {
        int there = other->GetFocusedFromRecord(record);
        // The other grid may hide the record behind its filter. The filter is removed and the
        // record looked up again; if it is still not there, no link is made.
        if (there == NoRow && (other->m_State & BuiltOverManager)) {
            other->DelFiltr();
            if (ValidPtr(other))
                there = other->GetFocusedFromRecord(record);
        }
        if (there != NoRow && ValidPtr(other)) {
            // The other grid is brought to the record before either link bit is set, so this first
            // move does not call back here. Moving may run queries, so its pointer is checked
            // again after each call.
            other->SetCurrentRow(there);
            linked = ValidPtr(other);
        }
    }
    if (linked) {
        m_ViewFlags |= LinkedScrolling;
        other->m_ViewFlags |= LinkedScrolling;
    } else {
        m_ViewFlags &= ~LinkedScrolling;
        if (other && ValidPtr(other))
            other->m_ViewFlags &= ~LinkedScrolling;
    }
}

bool sColumn::OnUpdateLinkList(bool* checked) const
{
    if (m_pDocument && m_pDocument->IsTree()) {
        // The tree window's own rule and check mark decide, through its command's action.
        sFormView* tree = TreeViewOf(m_pDocument);
        if (!tree)
            return false;
        tree->OnUpdateCmdUI();
        for (const QAction* action : tree->actions())
            if (action->data().toUInt() == LinkListCommand) {
                if (checked)
                    *checked = action->isChecked();
                return action->isEnabled();
            }
        return false;
    }
    if (checked)
        *checked = m_ViewFlags & LinkedScrolling;
    return !(m_State & Unusable) && m_nColumns > 0 && m_pFieldsManager
           && m_pFieldsManager->IsTwoControl();
}

int sColumn::BeginEdit()
{
    const int row = GetCurrentRow();
    sOneRecord* record = GetRecord(row);
    // Returns 0 only where the column cannot be edited at all, so that a typed character can go to
    // the locator. A refusal, a cancel and a finished edit all return 1.
    if (!record || !MayEditCells())
        return 1;
    viewport()->update();
    sColumnInfo* info = GetCurrentInfo();
    if (!info || !info->field || !(info->flags & Editable))
        return 0;
    sField* field = info->field;
    if (field->IsItCalc()) {
        sUtil::ErrorBox(-97, "Поле вычисляемое.\nРедактирование запрещено!");
        return 1;
    }
    const int number = info->fieldNumber;
    // The value and its null state are kept before any event runs, because scripts may change the
    // record during the edit and a cancel must bring both back.
    const std::string before = record->GetFldText(number);
    const bool wasNull = record->IsNull(number);
    const QPointer<sColumn> self(this);
    if (RunEvent(EventBeforeEdit, number, before) == EventVeto || !self)
        return 1;
    const grid::Locator& locator = RegisteredLocator();
    if (!locator)
        return 1;
    grid::LocatorRequest request;
    request.point = CellPoint(row);
    // The history is kept under the heading as shown, then the field's heading, then its name, so
    // that the key is filled as far as possible; it is cut to 255 characters.
    std::string key =
        ui::FromQString(model()->headerData(m_CurColumn, Qt::Horizontal).toString());
    if (key.empty())
        key = *field->GetFldHeading() ? field->GetFldHeading() : field->GetFldName();
    request.historyKey = key.substr(0, 255);
    request.text = before;
    // An edit begun by typing starts with that character in place of the cell's text, and the
    // locator is told so. The search text is cleared after the answer, so the next edit begins
    // with the cell's own value.
    if (!m_SearchText.empty()) {
        request.text = m_SearchText;
        request.inputState = grid::LocatorTypedStart;
    }
    request.title = grid::LocatorEditTitle;
    request.type = grid::LocatorEdit;
    request.field = field;
    request.font = font();
    request.owner = this;
    const grid::LocatorAnswer answer = locator(request);
    if (!self)
        return 1;
    m_SearchText.clear();
    std::string value = answer.text;
    const int result =
        RunEvent(answer.confirmed ? EventEdited : EventEditCancelled, number, value);
    if (!self || !ValidPtr(this))
        return 1;
    if (!answer.confirmed) {
        // The value from before the edit is the row's again.
        if (GetRecord(row) == record)
            record->SetFldText(number, before, wasNull);
        viewport()->update();
        return 1;
    }
    if (result == EventVeto)
        return 1;
    if (SaveOnDataBase(field, value, info) && self)
        viewport()->update();
    return 1;
}

int sColumn::SaveOnDataBase(sField*, std::string& value, sColumnInfo* info)
{
    sOneRecord* record = GetRecord(GetCurrentRow());
    if (!record || !info)
        return 1;
    // The value goes into the row's record, evaluated texts that used the old value are dropped,
    // and then the procedure for a stored value runs. It therefore finds the new value in the
    // record.
    record->SetFldText(info->fieldNumber, value);
    ForgetExpressionTexts(record);
    RunEvent(EventStored, info->fieldNumber, value);
    return 1;
}

const grid::Locator& grid::CurrentLocator()
{
    return RegisteredLocator();
}

QPoint sColumn::CellPoint(int row) const
{
    // With columns of 80 and 120 before the current one and the list scrolled by 50, x is 80 + 120
    // - 50 = 150. The point is returned in screen coordinates, for a window that opens over the
    // cell.
    int x = 0;
    for (int c = 0; c < m_CurColumn; ++c)
        x += columnWidth(c);
    x -= horizontalScrollBar()->value();
    return viewport()->mapToGlobal(QPoint(x, rowViewportPosition(row)));
}

grid::Locator grid::SetLocator(Locator locator)
{
    // The former locator is handed back, so a caller can put its own in for a while and restore
    // the old one afterwards.
    Locator previous = std::move(RegisteredLocator());
    RegisteredLocator() = std::move(locator);
    return previous;
}

int sColumn::GetLocator()
{
    const grid::Locator& locator = RegisteredLocator();
    sColumnInfo* info = GetColumnInfo(static_cast<short>(m_CurColumn));
    if (!locator || m_pInfo.empty() || !info)
        return 0;
    grid::LocatorRequest request;
    int x = 0;
    for (int c = 0; c < m_CurColumn; ++c)
        x += columnWidth(c);
    x -= horizontalScrollBar()->value();
    const QFontMetrics metrics(font());
    // The point lies two text lines above the grid, at the current column, so the entry window
    // does not cover the first rows.
    request.point = mapToGlobal(QPoint(x, -2 * metrics.height()));
    // A date column starts with the value in the field's buffer in place of the character typed,
    // as one digit is no date to begin from.
    if (KindOf(*info) == ValueKind::Date && m_pFieldsManager && info->fieldNumber >= 0)
        m_SearchText = m_pFieldsManager->GetFldBuffer(info->fieldNumber);
    std::string key = ui::FromQString(model()->headerData(m_CurColumn, Qt::Horizontal).toString());
    if (key.empty() && info->field)
        key = *info->field->GetFldHeading() ? info->field->GetFldHeading()
                                             : info->field->GetFldName();
    request.historyKey = key.substr(0, 255);
    request.text = m_SearchText;
    request.title = (m_State & SearchMode) ? grid::LocatorSearchTitle : grid::LocatorRestrictTitle;
    // Two bits hold three kinds of match: none set means contains, MatchStarts alone means starts
    // with, both together mean equal.
    request.type = !(m_State & MatchStarts) ? grid::LocatorContains
                   : (m_State & MatchEqual) ? grid::LocatorEqual
                                            : grid::LocatorStarts;
    request.field = info->field;
    request.font = font();
    request.owner = this;
    const grid::LocatorAnswer answer = locator(request);
    if (!answer.confirmed)
        return 0;
    m_SearchText = answer.text;
    // Changed after a confirmation alone, so a cancelled entry leaves the former kind of search.
    // An equal match sets both bits, because it passes both tests below; that is the form the
    // request above reads back.
    m_State &= ~(SearchMode | MatchStarts | MatchEqual);
    if (answer.title == grid::LocatorSearchTitle)
        m_State |= SearchMode;
    if (answer.type != grid::LocatorContains)
        m_State |= MatchStarts;
    if (answer.type == grid::LocatorEqual)
        m_State |= MatchEqual;
    return 1;
}

// Check marks.

void sColumn::SetHotTracking(bool on)
{
    m_hotTracking = on;
    viewport()->setMouseTracking(on);
    SetHotRow(-1);
}

void sColumn::SetHotRow(int row)
{
    // Mouse moves come in numbers, and most stay within one row. Just the row left and the row
    // entered are repainted; -1 stands for no row.
    if (row == m_hotRow)
        return;
    const int old = m_hotRow;
    m_hotRow = row;
    for (const int changed : {old, row})
        if (changed >= 0)
            viewport()->update(QRect(0, rowViewportPosition(changed), viewport()->width(),
                                     rowHeight(changed)));
}

void sColumn::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hotTracking)
        SetHotRow(rowAt(event->position().toPoint().y()));
    CqrnListCtrl::mouseMoveEvent(event);
}

void sColumn::leaveEvent(QEvent* event)
{
    SetHotRow(-1);
    CqrnListCtrl::leaveEvent(event);
}

void sColumn::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    // Switching on gives a row without a mark 0x1000, unchecked, and keeps a mark it already has.
    // Switching off clears the four mark bits and leaves the rest of the state.
    for (sColumnModel::Item& item : m_model->items)
        item.state = on ? (item.state & 0xF000 ? item.state : 0x1000u) : item.state & ~0xF000u;
    viewport()->update();
}

void sColumn::SetCheck(int row, bool checked)
{
    if (!m_checkBoxes || row < 0 || row >= m_model->rowCount())
        return;
    std::uint32_t& state = m_model->items[static_cast<std::size_t>(row)].state;
    // The four bits are cleared first: setting 0x2000 over 0x1000 would give 3, which is neither
    // checked nor unchecked.
    state = (state & ~0xF000u) | (checked ? 0x2000u : 0x1000u);
    m_model->RowChanged(row);
}

int sColumn::GetItemState(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return 0;
    return static_cast<int>((m_model->items[static_cast<std::size_t>(row)].state >> 12) & 0xF);
}

// sRecordList.

int sColumn::GetItemCount() const
{
    return m_model->rowCount();
}

bool sColumn::IsChecked(int row) const
{
    return GetItemState(row) == 2;
}

sOneRecord* sColumn::GetRecord(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    return m_model->items[static_cast<std::size_t>(row)].record;
}

void sColumn::SetCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Kept beside the view's own index, because a model reset drops that one. A row outside the
    // list leaves both as they were.
    m_FocusedItem = row;
    setCurrentIndex(m_model->index(row, std::min<int>(m_CurColumn, m_model->columnCount() - 1)));
}

int sColumn::GetCurrentRow() const
{
    const QModelIndex current = currentIndex();
    // After a reset the number may be larger than the new list; GetRecord answers null for such a
    // row, so callers test the record and not the number.
    return current.isValid() ? current.row() : m_FocusedItem;
}

void sColumn::ShowCurrent()
{
    if (!m_pFieldsManager)
        return;
    const sOneRecord* record = m_pFieldsManager->GetCurRecord();
    for (std::size_t i = 0; i < m_model->items.size(); ++i)
        if (m_model->items[i].record == record) {
            SetCurrentRow(static_cast<int>(i));
            return;
        }
}

void sColumn::AppendRecord(sOneRecord* record)
{
    AddRecord(record, 0, -1);
}

void sColumn::RemoveRecord(sOneRecord* record)
{
    FreeRecord(record);
}

void sColumn::DeleteItem(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_model->RemoveItem(row);
}

int sColumn::ReplaceRecord(sOneRecord* old, sOneRecord* record)
{
    return SetRecord(old, record);
}

void sColumn::RemoveAll()
{
    DeleteItems();
}

void sColumn::CopyItems(const sRecordList& other)
{
    std::vector<sColumnModel::Item> rows;
    // The records themselves are shared with the other list, not copied, so both lists show the
    // same data and neither may outlive it. Check marks are carried over when the other list has
    // boxes.
    for (int i = 0; i < other.GetItemCount(); ++i)
        rows.push_back({other.HasCheckBoxes() ? (other.IsChecked(i) ? 0x2000u : 0x1000u) : 0u,
                        other.GetRecord(i)});
    m_State &= ~NoData;
    m_model->Reset(std::move(rows));
}

void sColumn::ChangeFlags(std::uint32_t clear, std::uint32_t set)
{
    // Clearing comes first: a bit named in both arguments ends up set.
    m_State = (m_State & ~clear) | set;
}

void sColumn::ForgetManager()
{
    // The interior grid goes first, as it shows a record of the same manager. Unlike
    // ZeroFieldsManager, this also empties the list and marks the grid unusable until it is built
    // again.
    InteriorEmpty();
    m_pFieldsManager = nullptr;
    m_nColumns = 0;
    m_State |= Unusable;
    m_model->Reset({});
}

// Saved view options.

int sColumn::GetDecimals(const sColumnInfo& info)
{
    if (!(info.flags & Numeric) || (info.flags & (Date | static_cast<std::uint32_t>(sField::Integer))) || !info.field)
        return -1;
    const std::string mask = info.field->GetFldMask();
    const std::size_t point = mask.find('.');
    // -1 above means that decimals do not apply to the column, and SetDecimals ignores it. A
    // numeric column without a mask or without a point gets the program's default; "%.2x" gives 2,
    // and a mask that ends with its point gives 0.
    if (mask.empty() || point == std::string::npos)
        return static_cast<int>(sString::NumDigits);
    const std::string rest = mask.substr(point + 1);
    if (rest.empty())
        return 0;
    if (std::isdigit(static_cast<unsigned char>(rest[0])))
        return std::atoi(rest.c_str());
    return static_cast<int>(rest.size());
}

std::string sColumn::HeadingText(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return {};
    return m_model->headings[static_cast<std::size_t>(column)].text;
}

void sColumn::SetHeadingText(int column, const std::string& text)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    m_model->headings[static_cast<std::size_t>(column)].text = text;
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

int sColumn::InsertedWidth(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return 0;
    return m_model->headings[static_cast<std::size_t>(column)].insertedWidth;
}

void sColumn::SaveOptions(std::vector<CColumnOptions>& records) const
{
    records.clear();
    for (const sColumnInfo& info : m_pInfo) {
        CColumnOptions& record = records.emplace_back();
        // A hidden field is saved with width 0 and position -1. The records stand in the order of
        // the descriptions, one for each, and RestoreOptions expects the same number.
        record.width = info.key >= 0 && info.key < m_model->columnCount() ? columnWidth(info.key)
                                                                         : 0;
        record.flags = static_cast<std::int32_t>(info.flags & ~OrderPending);
        record.sorted = (info.flags & (SortedUp | SortedDown)) != 0;
        record.position = info.key;
        record.field = info.fieldNumber;
        record.decimals = GetDecimals(info);
    }
}

void sColumn::RestoreOptions(const std::vector<CColumnOptions>& records)
{
    // Options saved for another number of fields do not fit this grid and are ignored whole, so it
    // is never restored halfway.
    if (records.empty() || records.size() != m_pInfo.size())
        return;
    const int columns = m_model->columnCount();
    // The headings and alignments of the current list columns, by the description shown.
    std::vector<sColumnModel::Heading> oldHeadings(m_pInfo.size());
    // The headings are copied before the loop, which overwrites them in place. If columns 0 and 1
    // change places without the copy, column 1 would get the heading just written to 0.
    for (std::size_t i = 0; i < m_pInfo.size(); ++i)
        if (m_pInfo[i].key >= 0 && m_pInfo[i].key < columns)
            oldHeadings[i] = m_model->headings[static_cast<std::size_t>(m_pInfo[i].key)];
    std::vector<sColumnInfo> restored(m_pInfo.size());
    bool sorted = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CColumnOptions& record = records[i];
        sColumnInfo& info = restored[i];
        info.key = record.position;
        info.fieldNumber = record.field;
        info.flags = static_cast<std::uint32_t>(record.flags);
        const auto old = std::find_if(m_pInfo.begin(), m_pInfo.end(), [&](const sColumnInfo& o) {
            return o.fieldNumber == record.field;
        });
        // The field is not part of the saved options; it is taken from the present description
        // with the same number. It must be set before SetDecimals, which does nothing without a
        // field.
        if (old != m_pInfo.end())
            info.field = old->field;
        SetDecimals(info, record.decimals);
        if (old != m_pInfo.end() && info.key >= 0 && info.key < columns) {
            const sColumnModel::Heading& heading =
                oldHeadings[static_cast<std::size_t>(old - m_pInfo.begin())];
            sColumnModel::Heading& target = m_model->headings[static_cast<std::size_t>(info.key)];
            // The width a column was inserted with belongs to its field, as its heading.
            target = heading;
            setColumnWidth(info.key, std::max(0, record.width));
        }
        if (record.sorted && info.key >= 0) {
            m_CurColumn = static_cast<std::uint16_t>(info.key);
            sorted = true;
        }
    }
    // Replaced after the loop, because "old" points into the present descriptions all the while.
    // From here on the column lookups see the restored order.
    m_pInfo = std::move(restored);
    if (columns > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, columns - 1);
    if (sorted) {
        // The order command alternates: flipped here, it comes back to the saved direction.
        if (sColumnInfo* current = GetCurrentInfo()) {
            // A saved SortedUp is turned into SortedDown, and ordering a column so marked gives
            // SortedUp again. Without the flip each restoring would turn the direction round.
            const std::uint32_t direction = current->flags & (SortedUp | SortedDown);
            current->flags &= ~(SortedUp | SortedDown);
            current->flags |= direction == SortedUp ? SortedDown : SortedUp;
        }
        OnButtonOrder();
    }
    viewport()->update();
}
