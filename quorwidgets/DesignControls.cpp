// The design-time field controls: creation, looks, and their answers to the form editor.
#include "quorwidgets/DesignControls.h"

#include "QuorWidgetsResources_p.h"
#include "quorwidgets/CRookFormEditorModel.h"
#include "quorwidgets/FieldPropertyPages.h"

#include <stockroom/RIDlgFieldForm.h>

#include <text/Format.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <map>

namespace {

// Draws the controls that represent a form's fields while the form is being designed. A control is
// made with CreateWnd, then gets its record, model and kind through SendFieldMessage and
// OnSerializeFmt, which calls OnBind to turn the record's option bits into window styles, fonts or
// buttons. From then on the record is the main source of what the control answers: tooltip text,
// window styles, its row in the item list. The record is held by pointer, so it has to be bound
// again when the object is replaced. Text that depends on the model is rebuilt in OnRefresh.
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x20;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x80;
constexpr std::uint32_t ES_PASSWORD = 0x20;
constexpr std::uint32_t SS_CENTER = 0x1;
constexpr std::uint32_t SS_RIGHT = 0x2;
constexpr std::uint32_t SS_BITMAP = 0xE;
constexpr std::uint32_t BS_LEFTTEXT = 0x20;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t LVS_REPORT = 0x1;
constexpr std::uint32_t LVS_AUTOARRANGE = 0x100;
constexpr std::uint32_t FlagBoundByName = RIDlgFieldForm::FlagBoundByName;

// A picture of this library, decoded once: every control of a kind shows the same one.
QPixmap FieldPicture(std::uint32_t id)
{
    // Each picture's key is formatted once: formatting it cost more than finding the
    // picture, and a bind asks for one for every lookup and picture field.
    static std::map<std::uint32_t, QString> keys;
    // try_emplace adds an entry just for an id not seen before, and a reference into a std::map
    // stays valid when more are added.
    const auto [entry, added] = keys.try_emplace(id);
    if (added)
        entry->second = QStringLiteral("quorwidgets/bitmap/%1").arg(id);
    const QString& key = entry->second;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    CSetResourceHandle resources(&quorwidgets::Resources());
    picture = ui::LoadBitmap(id);
    // QPixmapCache may drop an entry when it is full, and the picture is then decoded again. A
    // failed load is not stored, so the next call tries once more.
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

// Tri-states of the item list's columns.
int TriState(bool on)
{
    // Callers pass masked bits directly: options & 0x10 turns from 16 into true and gives 2, while
    // a clear bit gives 1.
    return on ? 2 : 1;
}

std::string PropertyOf(const RIDlgFieldForm& record, std::int32_t id)
{
    const auto found = record.m_properties.find(id);
    return found == record.m_properties.end() ? std::string() : found->second;
}

// The record's right and bottom lie one past the last pixel, while QRect built from two points
// includes both. Left 10 and right 30 become 10 and 29, so the width comes out as 20.
QRect QRectOf(const archive::Rect& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// The second colour is drawn last and so takes the bottom left and top right corner pixels, which
// both pairs of lines share. The lines lie on the rectangle's own last row and column, so nothing
// falls outside a widget's rect().
void DrawEdge(QPainter& painter, const QRect& rect, bool sunken, const QPalette& palette)
{
    const QColor first = sunken ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    const QColor second = sunken ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    painter.setPen(first);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(second);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

// The extended style's edges as the window system draws them around a window.
void DrawExEdges(QPainter& painter, const QWidget& window, std::uint32_t exStyle)
{
    QRect rect = window.rect();
    if (exStyle & WS_EX_DLGMODALFRAME) {
        DrawEdge(painter, rect, false, window.palette());
        // The raised frame takes one pixel, so with both kinds of style the sunken edge is drawn
        // inside it and not over it.
        rect.adjust(1, 1, -1, -1);
    }
    if (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
        DrawEdge(painter, rect, true, window.palette());
}

}

IFieldItem::~IFieldItem() = default;

// A null window, or one that is no field item, gives 0, the same as a mode CFieldItemWnd does not
// know. For a mode it handles, CFieldItemWnd gives 1.
int SendFieldMessage(QWidget* window, int mode, TItemFieldLink& link)
{
    // The family's windows are found by a cast down their one chain of bases; the cast
    // across to the interface compares the names of every base of QWidget on the way, and
    // a bind sends the message twice for each of hundreds of items.
    if (auto* field = dynamic_cast<CFieldItemWnd*>(window))
        return field->OnSerializeFmt(mode, link);
    auto* item = dynamic_cast<IFieldItem*>(window);
    return item ? item->OnSerializeFmt(mode, link) : 0;
}

CFieldItemWnd::CFieldItemWnd(QWidget* parent) : CFormItemWnd(parent)
{
}

CFieldItemWnd::~CFieldItemWnd() = default;

bool CFieldItemWnd::Create(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateWnd(rect, id, parent);
}

// FieldBind stores what the link carries, FieldQuery writes the control's own record, kind and id
// back into the link, FieldRefresh rebuilds the shown text. The record pointer is kept without a
// copy, so the record must live as long as it is bound. OnRefresh is called here just with a
// record set, and overrides such as the menu button's count on that.
int CFieldItemWnd::OnSerializeFmt(int mode, TItemFieldLink& link)
{
    switch (mode) {
    case FieldBind:
        m_record = link.record;
        // A page binds again without the model; the control keeps the one it has.
        if (link.model)
            m_model = link.model;
        m_kind = static_cast<std::uint32_t>(link.kind);
        // The record is stored before this call, because the overrides of OnBind read m_record and
        // not the link.
        OnBind();
        update();
        return 1;
    case FieldQuery:
        link.record = m_record;
        link.kind = static_cast<int>(m_kind);
        link.controlId = static_cast<int>(GetDlgCtrlID());
        if (RefreshOnQuery() && m_record)
            OnRefresh();
        return 1;
    case FieldRefresh:
        if (m_record)
            OnRefresh();
        return 1;
    default:
        return 0;
    }
}

RIDInputLineForm* CFieldItemWnd::InputRecord() const
{
    return dynamic_cast<RIDInputLineForm*>(m_record);
}

// Builds "tab:name(number)". The stored field number counts from 0 and is shown from 1: tab 3,
// name AMOUNT and number 4 give "3:AMOUNT(5)". A field bound by name uses its own name; otherwise
// the name comes from a CRookFormEditorModel, and with another kind of model it is "?".
std::string CFieldItemWnd::FieldDisplay(CFormEditorModel& model) const
{
    if (!m_record)
        return {};
    std::string name;
    auto* rook = dynamic_cast<CRookFormEditorModel*>(&model);
    if (m_record->m_flags & FlagBoundByName)
        name = m_record->m_fieldName;
    else if (rook)
        name = rook->GetFieldName(m_record->m_fieldNumber);
    else
        name = "?";
    const int tabNumber = rook ? rook->TabNumberOf(this) : model.GetItemTabNum(this);
    return text::Format("%d:%s(%d)", tabNumber, name.c_str(), m_record->m_fieldNumber + 1);
}

// Needs a bound record, as m_record is read before the test for an input line. The label rectangle
// and the related item are filled in for input records; for others these row fields keep what the
// caller put there.
void CFieldItemWnd::FillInputRow(CFormItemListInfo& row, int image) const
{
    row.kind = image;
    row.rect = QRectOf(m_record->m_rect);
    row.caption = PropertyOf(*m_record, 1);
    if (const RIDInputLineForm* input = InputRecord()) {
        row.relatedRect = QRectOf(input->m_labelRect);
        if (CFormEditorModel* model = m_model)
            row.related = model->GetRelatedItem(this);
    }
}

// The field's name in the item list: its own or the query field's, with its number.
static std::string RowName(const CFieldItemWnd& item, CRookFormEditorModel* model)
{
    const RIDlgFieldForm& record = *item.GetRecord();
    if (record.m_flags & FlagBoundByName)
        return record.m_fieldName;
    return model ? model->GetFieldName(record.m_fieldNumber) : std::string("?");
}

bool CLabelCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (!CreateEx(0, "Static", "Static",
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP, rect,
                  parent, id))
        return false;
    m_formFont = parent->font();
    SetOwnFont(m_formFont);
    return true;
}

void CLabelCtrl::SetOwnFont(const QFont& font)
{
    // Equal fonts can still differ in their resolve mask, which says what attributes were set
    // explicitly and are not inherited from the parent, so both are compared.
    if (m_hasOwnFont && m_ownFont == font && m_ownFont.resolveMask() == font.resolveMask())
        return;
    // A font the label already has from the form is not set again: the form's font changes
    // reach the label through OnFormFontChanged all the same.
    const bool inherited = !m_hasOwnFont && !testAttribute(Qt::WA_SetFont) && font == this->font();
    // Remembered even when setFont is skipped below, so that the next call with the same font ends
    // at the first test.
    m_ownFont = font;
    m_hasOwnFont = true;
    if (!inherited)
        setFont(font);
}

// An input line's label takes its text from property 1 of the field's record; a static text record
// carries its own. Before the first bind the window's own text is used, and a record of another
// kind gives an empty string.
std::string CLabelCtrl::LabelText() const
{
    if (!m_record)
        return GetWindowText();
    if (m_record->m_flags & RIDlgFieldForm::KindInputLine)
        return PropertyOf(*m_record, 1);
    if (auto* text = dynamic_cast<const RIDStaticTextForm*>(m_record))
        return text->m_text;
    return {};
}

std::int32_t CLabelCtrl::LabelStyle() const
{
    if (const RIDInputLineForm* input = InputRecord())
        return input->m_labelOptions;
    if (auto* text = dynamic_cast<const RIDStaticTextForm*>(m_record))
        return text->m_options;
    return 0;
}

QFont CLabelCtrl::CreateResFont(const QFont& form, std::int32_t style)
{
    QFont font = form;
    // With no font bit set the form's font is returned untouched. Once a bit of 0x1F0 is set,
    // italic and underline are written either way, and a form font that is itself italic loses it
    // unless 0x10 is set.
    if (form.family().isEmpty() || !(style & 0x1F0))
        return font;
    font.setItalic((style & 0x10) != 0);
    font.setUnderline((style & 0x40) != 0);
    // Bold is three times the form's weight, up to Qt's limit of 1000: 300 gives 900, a normal 400
    // gives 1000.
    if (style & 0x20)
        font.setWeight(static_cast<QFont::Weight>(std::min(1000, form.weight() * 3)));
    // A font set in points has no pixel size, so its line height is used. From 12 pixels, 0x80
    // gives 36, 0x100 gives 4, and both together give 18, because the divisor drops from 3 to 2.
    int pixels = form.pixelSize() > 0 ? form.pixelSize() : QFontMetrics(form).height();
    if (style & 0x80)
        pixels *= 3;
    if (style & 0x100)
        pixels /= (style & 0x80) ? 2 : 3;
    font.setPixelSize(std::max(1, pixels));
    return font;
}

void CLabelCtrl::OnBind()
{
    const std::int32_t style = LabelStyle();
    SetWindowText(LabelText());
    // Both alignment bits are taken off before the new ones go on; a rebound label would otherwise
    // keep the alignment of its former record.
    ModifyStyle(SS_RIGHT | SS_CENTER,
                (style & 0x200 ? SS_RIGHT : 0u) | (style & 0x400 ? SS_CENTER : 0u));
    // Bit 2 wins over bit 4, so a label gets at most one of the two edges.
    ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME,
                  (style & 2) ? WS_EX_CLIENTEDGE : ((style & 4) ? WS_EX_DLGMODALFRAME : 0u));
    // Starts from m_formFont and not from the current font, so binding twice does not triple the
    // size twice: 12 pixels stay at 36 and do not grow to 108.
    SetOwnFont(CreateResFont(m_formFont, style));
}

void CLabelCtrl::OnFormFontChanged(const QFont& font)
{
    m_formFont = font;
    SetOwnFont(CreateResFont(font, LabelStyle()));
    update();
}

bool CLabelCtrl::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (!m_record)
        return true;
    if (m_record->m_flags & RIDlgFieldForm::KindInputLine)
        tip = "(Метка)" + FieldDisplay(model);
    else
        tip = "Не связанный текст";
    return true;
}

// The code decides what data points to: a 32-bit style word for the two window style codes, a
// CFormItemListInfo for the item list. The pointer is cast without a check, here and in the other
// controls, so caller and code must agree. Without a record data is left as it was.
bool CLabelCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    if (!m_record)
        return true;
    const std::int32_t style = LabelStyle();
    const std::string text = LabelText();
    // A label with no text, or with just "~", counts as hidden in both the style word and the item
    // list.
    const bool visible = !text.empty() && text != "~";
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = (style & 0x200 ? SS_RIGHT : 0u)
                                             | (style & 0x400 ? SS_CENTER : 0u)
                                             | (visible ? WS_VISIBLE : 0u);
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) =
            (style & 2) ? WS_EX_CLIENTEDGE : ((style & 4) ? WS_EX_DLGMODALFRAME : 0u);
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        row.kind = 1;
        row.hidden = TriState(!visible);
        row.caption = text;
        if (const RIDInputLineForm* input = InputRecord())
            row.rect = QRectOf(input->m_labelRect);
        else
            row.rect = QRectOf(m_record->m_rect);
    }
    return true;
}

void CLabelCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawExEdges(painter, *this, GetExStyle());
    Qt::Alignment align = Qt::AlignLeft;
    if (GetStyle() & SS_RIGHT)
        align = Qt::AlignRight;
    else if (GetStyle() & SS_CENTER)
        align = Qt::AlignHCenter;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(2, 0, -2, 0), align | Qt::AlignTop | Qt::TextWordWrap,
                     ui::ToQString(GetWindowText()));
}

bool CEditPropCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateEx(WS_EX_STATICEDGE, "Edit", "Edit",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP
                        | WS_TABSTOP | ES_AUTOHSCROLL,
                    rect, parent, id);
}

void CEditPropCtrl::OnRefresh()
{
    if (m_model)
        SetWindowText(FieldDisplay(*m_model));
}

bool CEditPropCtrl::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (m_record)
        tip = FieldDisplay(model);
    return true;
}

// The style and row rules the edit field shares with the drop-down list and the picture.
static bool InputFieldStyle(CFieldItemWnd& item, int code, void* data, int image,
                            bool password, const char* descriptionFormat)
{
    RIDInputLineForm* input = item.InputRecord();
    if (!input)
        return true;
    // The bits are shared by the edit field, the drop-down list and the picture: 1 hides, 8
    // disables, 0x10 makes read-only, and 0x20 asks for a password style just where the caller
    // passes password. Options 0x19 thus give a disabled, read-only style without WS_VISIBLE, and
    // a row with 2 in hidden, disabled and readOnly.
    const std::int32_t options = input->m_inputOptions;
    if (code == FormStyleOfWindow) {
        std::uint32_t style = 0;
        if (options & 8)
            style |= WS_DISABLED;
        if (options & 0x10)
            style |= ES_READONLY;
        if (password && (options & 0x20))
            style |= ES_PASSWORD;
        if (!(options & 1))
            style |= WS_VISIBLE;
        *static_cast<std::uint32_t*>(data) = style;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) = 0;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        // The model comes from the row, not from m_model. If it is another kind of model, related
        // stays as the caller set it and RowName gives "?" for a field not bound by name.
        auto* model = dynamic_cast<CRookFormEditorModel*>(row.model);
        row.kind = image;
        row.hidden = TriState(options & 1);
        row.disabled = TriState(options & 8);
        row.readOnly = TriState(options & 0x10);
        row.caption = PropertyOf(*input, 1);
        row.rect = QRectOf(input->m_rect);
        row.relatedRect = QRectOf(input->m_labelRect);
        if (model)
            row.related = model->GetRelatedItem(&item);
        row.description = text::Format(descriptionFormat, RowName(item, model).c_str(),
                                       input->m_fieldNumber + 1);
    }
    return true;
}

bool CEditPropCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    return InputFieldStyle(*this, code, data, 2, true, "%s(%d)");
}

void CEditPropCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    DrawExEdges(painter, *this, GetExStyle());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     ui::ToQString(GetWindowText()));
}

bool CGroupBoxCtrl::Create(std::uint32_t style, std::uint32_t exStyle, const QRect& rect,
                           QWidget* parent, std::uint32_t id)
{
    return CreateEx(exStyle, GetWindowClassName().empty() ? "STATIC" : GetWindowClassName(), "",
                    style | WS_CHILD | WS_VISIBLE | SS_USERITEM, rect, parent, id);
}

// The id passed in is dropped and 0xFFFF used instead, so a frame cannot be told from another by
// its control id.
bool CGroupBoxCtrl::CreateWnd(const QRect& rect, std::uint32_t, QWidget* parent)
{
    return Create(0, WS_EX_TRANSPARENT, rect, parent, 0xFFFF);
}

void CGroupBoxCtrl::OnBind()
{
    auto* frame = dynamic_cast<RIDRectForm*>(m_record);
    if (!frame)
        return;
    const std::int32_t style = frame->m_options;
    // Bit 1 asks for a single line and counts just when neither edge bit is set: options 1 give
    // SS_SUNKEN, options 3 give the client edge alone.
    const bool single = (style & 1) && !(style & 2) && !(style & 4);
    ModifyStyle(SS_SUNKEN, single ? SS_SUNKEN : 0u);
    ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME,
                  (style & 2 ? WS_EX_CLIENTEDGE : 0u) | (style & 4 ? WS_EX_DLGMODALFRAME : 0u));
}

bool CGroupBoxCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    auto* frame = dynamic_cast<RIDRectForm*>(m_record);
    if (!frame)
        return true;
    const std::int32_t style = frame->m_options;
    if (code == FormStyleOfWindow) {
        const bool single = (style & 1) && !(style & 2) && !(style & 4);
        *static_cast<std::uint32_t*>(data) = (single ? WS_BORDER : 0u) | WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) =
            (style & 2) ? WS_EX_CLIENTEDGE : ((style & 4) ? WS_EX_DLGMODALFRAME : 0u);
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        row.kind = 3;
        row.description = "Rect";
        row.rect = QRectOf(frame->m_rect);
    }
    return true;
}

void CGroupBoxCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDrawFrame(painter);
    OnDraw(painter);
}

// A plain frame has no content. CRadioCheckList uses this hook to draw its buttons over the frame,
// with the painter that paintEvent opened.
void CGroupBoxCtrl::OnDraw(QPainter&)
{
}

void CGroupBoxCtrl::OnDrawFrame(QPainter& painter)
{
    const QRect outer = rect();
    if (GetStyle() & (WS_BORDER | SS_SUNKEN)) {
        // A sunken ring with a raised one directly inside it gives the look of an engraved line.
        DrawEdge(painter, outer, true, palette());
        DrawEdge(painter, outer.adjusted(1, 1, -1, -1), false, palette());
        return;
    }
    std::uint32_t exStyle = GetExStyle();
    // With no edge style at all the frame is drawn as a client edge, so it stays visible on the
    // form. The local copy is changed, not the window's style.
    if (!(exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME)))
        exStyle |= WS_EX_CLIENTEDGE;
    const bool sunken = (exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE)) != 0;
    DrawEdge(painter, outer, sunken, palette());
    DrawEdge(painter, outer.adjusted(1, 1, -1, -1), sunken, palette());
}

bool CMaximizeBoxCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (!CreateEx(WS_EX_CLIENTEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_USERITEM, rect,
                  parent, id))
        return false;
    LoadBitmap(PictureId(), PositionLeft);
    return true;
}

void CMaximizeBoxCtrl::SetText(const std::string& text)
{
    m_caption = text;
    update();
}

// An id of 0 leaves the box without a picture, which the drop-down list uses to have just its
// button. A repaint is due even then, as the position moves the button too.
void CMaximizeBoxCtrl::LoadBitmap(std::uint32_t resourceId, ePositionBtn position)
{
    m_picture = QPixmap();
    m_pictureId = resourceId;
    if (resourceId)
        m_picture = FieldPicture(resourceId);
    m_position = position;
    update();
}

void CMaximizeBoxCtrl::OnFormFontChanged(const QFont& font)
{
    m_formFont = font;
    update();
}

void CMaximizeBoxCtrl::OnDraw(QPainter& painter)
{
    const QRect area = rect().adjusted(quorwidgets::EdgeSize / 2 + 1, quorwidgets::EdgeSize / 2 + 1,
                                       -(quorwidgets::EdgeSize / 2 + 1),
                                       -(quorwidgets::EdgeSize / 2 + 1));
    const int buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QRect button;
    QRect content = area;
    if (m_position != PositionNone) {
        // Too narrow for a button and content: the button takes the whole area, and the empty
        // content rectangle makes the picture and caption tests below fail.
        if (area.width() <= buttonWidth) {
            button = area;
            content = QRect();
        } else if (m_position == PositionLeft) {
            button = QRect(area.left(), area.top(), buttonWidth, area.height());
            content.setLeft(button.right() + 1);
        } else {
            // QRect::right() is the last pixel inside, hence the + 1. With area right 99 and a 17
            // pixel button, the button covers 83 to 99 and the content ends at 82.
            button = QRect(area.right() - buttonWidth + 1, area.top(), buttonWidth, area.height());
            content.setRight(button.left() - 1);
        }
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = button;
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
    if (!m_picture.isNull() && content.width() > 0) {
        painter.save();
        // The picture is drawn at its own size, so the clip keeps a larger one from running over
        // the button or the frame.
        painter.setClipRect(content);
        painter.drawPixmap(content.topLeft(), m_picture);
        painter.restore();
    }
    if (!m_caption.empty() && content.width() > 0) {
        painter.save();
        painter.setFont(m_formFont);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(content.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         ui::ToQString(m_caption));
        painter.restore();
    }
}

bool CMaximizeEditCtrl::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (m_record)
        tip = FieldDisplay(model);
    return true;
}

// The editor types of a multi-line editor, in the order the memo page offers them.
struct EditorType
{
    const char* name;
    std::int32_t bits;
};
// Order matters, because EditorTypeName returns the last entry that fits. 0x810 contains 0x800, so
// an HTML editor fits both HTML entries and gets its own name just because that entry comes last;
// options of 0x800 alone stop at the viewer.
static constexpr EditorType EditorTypes[] = {
    {"Редактор текста", 0x8}, {"Редактор кодов", 0x4},    {"RTF редактор", 0x2},
    {"HTML viewer", 0x800},   {"HTML редактор", 0x810},
};

// The last editor type whose bits are all set; none when no entry matches.
static const char* EditorTypeName(std::int32_t options)
{
    const char* name = nullptr;
    for (const EditorType& type : EditorTypes)
        if ((options & type.bits) == type.bits)
            name = type.name;
    return name;
}

bool CMaximizeEditCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    RIDInputLineForm* input = InputRecord();
    if (!input)
        return true;
    const std::int32_t options = input->m_inputOptions;
    const std::int32_t editor = input->m_drawOrMemoOptions;
    // Three bits in two option words lead to read-only, among them bit 8, which the other input
    // fields report as disabled. That is why the row's disabled column below gets a fixed 1, the
    // "no" of TriState.
    const bool readOnly = (options & 0x200) || (options & 8) || (editor & 0x400);
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = (readOnly ? ES_READONLY : 0u) | WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) =
            ((options & 0x40) || (editor & 0x80)) ? WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME : 0u;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        auto* model = dynamic_cast<CRookFormEditorModel*>(row.model);
        row.kind = 7;
        row.readOnly = TriState(readOnly);
        row.disabled = 1;
        row.caption = PropertyOf(*input, 1);
        row.rect = QRectOf(input->m_rect);
        row.relatedRect = QRectOf(input->m_labelRect);
        if (model)
            row.related = model->GetRelatedItem(this);
        if (const char* type = EditorTypeName(editor))
            row.description = text::Format("(%s):%s(%d)", type, RowName(*this, model).c_str(),
                                           input->m_fieldNumber + 1);
    }
    return true;
}

bool CMaximizeImageCtrl::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (m_record)
        tip = "(Image)" + FieldDisplay(model);
    return true;
}

bool CMaximizeImageCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    return InputFieldStyle(*this, code, data, 8, false, "(Image):%s(%d)");
}

bool CLookUpPropCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (!CMaximizeBoxCtrl::CreateWnd(rect, id, parent))
        return false;
    // These changes must follow the base call, which creates the window and loads a picture with
    // the button on the left. LoadBitmap(0, PositionRight) then drops that picture and moves the
    // button to the right.
    ModifyStyle(WS_BORDER, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT | WS_EX_DLGMODALFRAME, WS_EX_STATICEDGE);
    LoadBitmap(0, PositionRight);
    return true;
}

void CLookUpPropCtrl::OnRefresh()
{
    if (m_model)
        SetText(FieldDisplay(*m_model));
}

bool CLookUpPropCtrl::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (m_record)
        tip = FieldDisplay(model);
    return true;
}

bool CLookUpPropCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    return InputFieldStyle(*this, code, data, 9, false, "%s(%d)");
}

void CLookUpPropCtrl::paintEvent(QPaintEvent* event)
{
    if (!(GetExStyle() & WS_EX_TRANSPARENT)) {
        // The painter sits in its own block because Qt allows one active painter on a widget, and
        // the base class opens another one right after.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
    CMaximizeBoxCtrl::paintEvent(event);
}

bool CMenuButtonCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_LEFTTEXT, rect, parent, id);
}

void CMenuButtonCtrl::OnRefresh()
{
    // Reads m_record unchecked: OnSerializeFmt calls this method just with a record set, and a new
    // caller has to do the same.
    SetWindowText(text::Format("Меню: %s", m_record->m_fieldName.c_str()));
}

bool CMenuButtonCtrl::OnGetToolTipText(CFormEditorModel&, std::string& tip)
{
    if (!m_record)
        return true;
    auto* implant = dynamic_cast<RIDImplantForm*>(m_record);
    if (implant && (implant->m_implantKind & 2) && (m_record->m_flags & RIDlgFieldForm::KindImplant))
        tip = text::Format("Кнопки.Меню: %s", m_record->m_fieldName.c_str());
    else
        tip = "Кнопки.";
    return true;
}

// The answers of a visible embedded object known by its name: no styles of its own, a row
// with its picture, rectangle and description.
static bool NamedObjectStyle(const RIDlgFieldForm* record, int code, void* data, int image,
                             const char* descriptionFormat)
{
    if (!record)
        return true;
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) = 0;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        row.kind = image;
        row.rect = QRectOf(record->m_rect);
        row.description = text::Format(descriptionFormat, record->m_fieldName.c_str());
    }
    return true;
}

bool CMenuButtonCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    return NamedObjectStyle(m_record, code, data, 4, "Меню: %s");
}

void CMenuButtonCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     ui::ToQString(GetWindowText()));
}

bool CRadioCheckList::CreateList(const QRect& rect, std::uint32_t id, QWidget* parent,
                                 std::string_view placeholder, std::uint32_t style)
{
    if (!CGroupBoxCtrl::Create(0, 0, rect, parent, id))
        return false;
    // The list itself has id, its buttons the ids after it. SetTextButton counts next up as it
    // hands them out.
    std::uint32_t next = id + 1;
    SetTextButton(placeholder, WS_CHILD | WS_VISIBLE | style, 0, next);
    return true;
}

bool CRadioListCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateList(rect, id, parent, "Radio 1\r\n\t Radio 2AAAAA\nRadio 3", BS_RADIOBUTTON);
}

bool CCheckListCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateList(rect, id, parent, "Check 1\r\n\t Check 2", BS_CHECKBOX);
}

void CRadioCheckList::SetTextButton(std::string_view text, std::uint32_t style,
                                    std::uint32_t exStyle, std::uint32_t& nextId)
{
    SetTextButton(quorwidgets::ParseButtonTexts(text), style, exStyle, nextId);
}

// Existing entries are reused, so a button that stays keeps its check mark when the texts change.
// Ids run on from nextId: three texts from 101 take 101 to 103 and leave 104 to the caller. Texts
// beyond MaxListButtons are ignored.
void CRadioCheckList::SetTextButton(const std::vector<std::string>& texts, std::uint32_t style,
                                    std::uint32_t exStyle, std::uint32_t& nextId)
{
    const std::size_t count = std::min<std::size_t>(texts.size(), quorwidgets::MaxListButtons);
    for (std::size_t index = 0; index < count; ++index) {
        if (index >= m_buttons.size())
            m_buttons.push_back(Button{});
        Button& button = m_buttons[index];
        button.text = texts[index];
        button.style = style;
        button.exStyle = exStyle;
        button.id = nextId++;
        button.rect = QRect(0, 0, quorwidgets::SmallIconSize, quorwidgets::SmallIconSize);
    }
    // Cuts off what is left of a longer earlier list: going from five texts to three drops entries
    // 3 and 4. The text measure is reset separately, since DestroyList does so just when it
    // removes something.
    DestroyList(static_cast<int>(count));
    m_textSizeValid = false;
    ResizeButtons();
}

// The first button's style speaks for the list, as SetTextButton gives them one style. Check boxes
// answer with a mask, radio buttons with an index: with the first and third checked, check boxes
// give 1 + 4 = 5; with the third checked, radio buttons give 2. A radio list with nothing checked
// gives 0, like one with the first checked.
std::uint32_t CRadioCheckList::GetData() const
{
    if (m_buttons.empty())
        return 0;
    const std::uint32_t style = m_buttons.front().style;
    std::uint32_t result = 0;
    if (style & 0x3) {
        for (std::size_t index = 0; index < m_buttons.size() && index < 32; ++index)
            if (m_buttons[index].checked)
                result |= 1u << index;
    } else if (style & 0xC) {
        for (std::size_t index = 0; index < m_buttons.size(); ++index)
            if (m_buttons[index].checked)
                return static_cast<std::uint32_t>(index);
    }
    return result;
}

void CRadioCheckList::SetData(std::uint32_t bits)
{
    // Bits exist for 32 buttons; later ones are cleared without a shift, because shifting a 32-bit
    // value by 32 or more is undefined.
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        m_buttons[index].checked = index < 32 && (bits & (1u << index));
    update();
}

std::uint32_t CRadioCheckList::GetBtnStyleEx() const
{
    return m_buttons.empty() ? 0 : m_buttons.front().exStyle;
}

void CRadioCheckList::SetBtnStyleEx(std::uint32_t remove, std::uint32_t add)
{
    // Removal comes first, so a bit named in both arguments ends up set.
    for (Button& button : m_buttons)
        button.exStyle = (button.exStyle & ~remove) | add;
    update();
}

void CRadioCheckList::MoveButtons(int dx, int dy)
{
    // A pending layout has to be done before the shift, or it would overwrite the moved rectangles
    // later. The shift lasts until the layout after the next ResizeButtons, which computes the
    // cells anew from the list's geometry.
    LayOutButtons();
    for (Button& button : m_buttons)
        button.rect.translate(dx, dy);
    update();
}

void CRadioCheckList::DestroyList(int from)
{
    if (from >= 0 && static_cast<std::size_t>(from) < m_buttons.size()) {
        m_buttons.resize(static_cast<std::size_t>(from));
        m_textSizeValid = false;
    }
}

quorwidgets::ButtonCells CRadioCheckList::GetItemSize() const
{
    // The widest text is measured once for the texts and the font; moves and resizes of the
    // list only lay the cells out again.
    if (!m_textSizeValid) {
        QSize textSize;
        const QFontMetrics metrics(font());
        for (const Button& button : m_buttons) {
            const QSize size = metrics.size(Qt::TextSingleLine, ui::ToQString(button.text));
            // Width and height grow separately: texts of 40 by 12 and 30 by 14 give 40 by 14.
            textSize = textSize.expandedTo(size);
        }
        m_textSize = textSize;
        m_textSizeValid = true;
    }
    return quorwidgets::GetItemSize(static_cast<int>(m_buttons.size()), m_textSize, size());
}

void CRadioCheckList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_textSizeValid = false;
    CGroupBoxCtrl::changeEvent(event);
}

// The cells are laid out when they are next needed (drawn or asked for), once for all the
// changes of texts, font, place and size made before.
void CRadioCheckList::ResizeButtons()
{
    if (m_buttons.empty())
        return;
    m_layoutPending = true;
    update();
}

void CRadioCheckList::LayOutButtons() const
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    if (m_buttons.empty())
        return;
    // geometry() is in the parent's coordinates, and so are the stored rectangles. A move alone
    // therefore makes them stale, which is why moveEvent asks for a new layout just as resizeEvent
    // does.
    const std::vector<QRect> rects = quorwidgets::RadioCheckButtonRects(
        static_cast<int>(m_buttons.size()), GetItemSize(), geometry());
    for (std::size_t index = 0; index < rects.size(); ++index)
        m_buttons[index].rect = rects[index];
}

void CRadioCheckList::OnBind()
{
    const RIDInputLineForm* input = InputRecord();
    if (!input)
        return;
    // The check group bit picks check boxes; without it the list shows radio buttons, whichever
    // class created it. Property 2 holds the texts and replaces the placeholder from CreateWnd.
    const std::uint32_t kind =
        (input->m_inputOptions & RIDInputLineForm::InputCheckGroup) ? BS_CHECKBOX : BS_RADIOBUTTON;
    std::uint32_t next = GetDlgCtrlID() + 1;
    SetTextButton(PropertyOf(*input, 2), WS_CHILD | WS_VISIBLE | kind, 0, next);
}

void CRadioCheckList::OnFormFontChanged(const QFont& font)
{
    CEditedWnd::OnFormFontChanged(font);
    ResizeButtons();
}

void CRadioCheckList::resizeEvent(QResizeEvent* event)
{
    CGroupBoxCtrl::resizeEvent(event);
    ResizeButtons();
}

void CRadioCheckList::moveEvent(QMoveEvent* event)
{
    CGroupBoxCtrl::moveEvent(event);
    ResizeButtons();
}

void CRadioCheckList::OnDraw(QPainter& painter)
{
    // The buttons lie over the list in its parent's coordinates.
    LayOutButtons();
    for (const Button& button : m_buttons) {
        // Back to the list's own coordinates: with the list at (100, 50), a button stored at (110,
        // 60) is drawn at (10, 10).
        const QRect cell = button.rect.translated(-pos());
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = cell;
        option.text = ui::ToQString(button.text);
        option.state |= button.checked ? QStyle::State_On : QStyle::State_Off;
        if (!isEnabled())
            option.state &= ~QStyle::State_Enabled;
        style()->drawControl((button.style & BS_CHECKBOX) && !(button.style & BS_RADIOBUTTON)
                                 ? QStyle::CE_CheckBox
                                 : QStyle::CE_RadioButton,
                             &option, &painter, this);
    }
}

bool CRadioCheckList::OnGetToolTipText(CFormEditorModel& model, std::string& tip)
{
    if (m_record)
        tip = FieldDisplay(model);
    return true;
}

bool CRadioCheckList::OnGetPropertyWndStyle(int code, void* data)
{
    RIDInputLineForm* input = InputRecord();
    if (!input)
        return true;
    const std::int32_t options = input->m_inputOptions;
    const bool check = (options & RIDInputLineForm::InputCheckGroup) != 0;
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = (options & 8 ? WS_DISABLED : 0u) | WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) = 0;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        auto* model = dynamic_cast<CRookFormEditorModel*>(row.model);
        row.kind = check ? 5 : 6;
        row.disabled = TriState(options & 8);
        row.caption = PropertyOf(*input, 1);
        row.rect = QRectOf(input->m_rect);
        row.relatedRect = QRectOf(input->m_labelRect);
        if (model)
            row.related = model->GetRelatedItem(this);
        row.description = text::Format("(%s):%s(%d)", check ? "Check" : "Radio",
                                       RowName(*this, model).c_str(), input->m_fieldNumber + 1);
    }
    return true;
}

bool CListPropCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateEx(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_AUTOARRANGE,
                    rect, parent, id);
}

bool CListPropCtrl::OnGetToolTipText(CFormEditorModel&, std::string& tip)
{
    if (m_record)
        tip = text::Format("Список: %s", m_record->m_fieldName.c_str());
    return true;
}

bool CListPropCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    return NamedObjectStyle(m_record, code, data, 10, "Список: %s");
}

void CListPropCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // Font height plus 4: at 15 pixels a row is 19 high, the header fills 0 to 18, and the data
    // rows start at 19 and 38.
    const int rowHeight = QFontMetrics(font()).height() + 4;
    static const char* const Rows[2][3] = {{"Data 1", "Data 1.2", "Data 1.3"},
                                           {"Data 2", "Data 2.2", "Data 2.3"}};
    for (int column = 0; column < 4; ++column) {
        QStyleOptionHeader header;
        header.initFrom(this);
        header.rect = QRect(column * 70, 0, 70, rowHeight);
        header.text = QStringLiteral("Column %1").arg(column + 1);
        header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        painter.save();
        style()->drawControl(QStyle::CE_Header, &header, &painter, this);
        painter.restore();
    }
    painter.setPen(palette().color(QPalette::Mid));
    for (int row = 0; row < 2; ++row) {
        const int top = rowHeight * (row + 1);
        for (int column = 0; column < 4; ++column) {
            const QRect cell(column * 70, top, 70, rowHeight);
            painter.setPen(palette().color(QPalette::Mid));
            // drawRect with a one pixel pen covers one pixel more than the rectangle's width and
            // height, so the cell is shrunk to keep its lines inside.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            // Rows has three texts per row; the fourth column stays empty, and this test keeps the
            // index inside the array.
            if (column < 3) {
                painter.setPen(palette().color(QPalette::Text));
                painter.drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 QString::fromLatin1(Rows[row][column]));
            }
        }
    }
    DrawEdge(painter, rect(), true, palette());
}

bool CStaticBmpCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    return CreateEx(WS_EX_CLIENTEDGE, "Static", "",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_BITMAP, rect,
                    parent, id);
}

void CStaticBmpCtrl::LoadBitmap(std::uint32_t resourceId)
{
    // The place is noted and put back, so the control keeps the rectangle it was given whatever
    // the size of the picture. Repainting is off in between, which hides the steps.
    const QRect place = geometry();
    setUpdatesEnabled(false);
    m_picture = QPixmap();
    m_pictureId = resourceId;
    if (resourceId)
        m_picture = FieldPicture(resourceId);
    setGeometry(place);
    setUpdatesEnabled(true);
    update();
}

void CStaticBmpCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    if (!m_picture.isNull())
        painter.drawPixmap(2, 2, m_picture);
    // The clip that kept the picture off the two outer pixels must go first, or it would cut the
    // edges away.
    painter.setClipping(false);
    DrawExEdges(painter, *this, GetExStyle());
}

bool CFormDlgBmpCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (!CStaticBmpCtrl::CreateWnd(rect, id, parent))
        return false;
    LoadBitmap(3000);
    return true;
}

int CFormDlgBmpCtrl::OnSerializeFmt(int mode, TItemFieldLink& link)
{
    return CFieldItemWnd::OnSerializeFmt(mode, link);
}

bool CFormDlgBmpCtrl::OnGetToolTipText(CFormEditorModel&, std::string& tip)
{
    if (m_record)
        tip = text::Format("Диалог: %s", m_record->m_fieldName.c_str());
    return true;
}

bool CFormDlgBmpCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    auto* implant = dynamic_cast<RIDImplantForm*>(m_record);
    if (!implant)
        return true;
    const bool viewOnly = (implant->m_options & 0x400) != 0;
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = (viewOnly ? ES_READONLY : 0u) | WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) = 0;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        row.kind = 11;
        row.readOnly = TriState(viewOnly);
        row.rect = QRectOf(implant->m_rect);
        row.description = text::Format("Диалог: %s", implant->m_fieldName.c_str());
    }
    return true;
}

bool CTabTransparentCtrl::CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (!CreateEx(WS_EX_TRANSPARENT, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_USERITEM, rect,
                  parent, id))
        return false;
    // Set before CreateResFont, which builds on it, and AdjustRectTab comes after setFont because
    // the headers are measured with the current font. OnFormFontChanged keeps the same order.
    m_formFont = parent->font();
    setFont(CreateResFont());
    AdjustRectTab();
    return true;
}

QFont CTabTransparentCtrl::CreateResFont() const
{
    QFont font = m_formFont;
    if (font.family().isEmpty())
        return font;
    // The style bits come from m_count: 0x8 italic, 0x10 bold, 0x20 underline. Each is written
    // whether set or not, so a bold form font gives normal headers when 0x10 is clear. Without a
    // tab record the form's font is used as it is.
    if (auto* tab = dynamic_cast<const RIDTabForm*>(m_record)) {
        font.setUnderline((tab->m_count & 0x20) != 0);
        font.setItalic((tab->m_count & 0x8) != 0);
        font.setWeight((tab->m_count & 0x10) ? QFont::Bold : QFont::Normal);
    }
    return font;
}

std::vector<QRect> CTabTransparentCtrl::HeaderRects(const QRect& tabRect) const
{
    std::vector<QRect> rects;
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 8;
    int left = tabRect.left() + 2;
    const bool bottom = (m_tabStyle & TCS_BOTTOM) != 0;
    for (const std::string& title : m_tabs) {
        // A header is its text's width plus 24, and the headers follow one another from 2 pixels
        // in. Texts of 40 and 60 pixels with a left side of 0 give headers at 2 and 66, 64 and 84
        // wide.
        const int width = metrics.horizontalAdvance(ui::ToQString(title)) + 24;
        // The + 1 makes a bottom header end on the last row: bottom 99 and height 23 give a top of
        // 77.
        rects.emplace_back(left, bottom ? tabRect.bottom() - height + 1 : tabRect.top(), width,
                           height);
        left += width;
    }
    return rects;
}

void CTabTransparentCtrl::AdjustRectTab()
{
    // front() and back() below need at least one header; with no tabs m_tabRect keeps its former
    // value.
    if (m_tabs.empty())
        return;
    const std::vector<QRect> headers = HeaderRects(rect());
    quorwidgets::TabSides sides;
    sides.vertical = (m_tabStyle & TCS_VERTICAL) != 0;
    // In Win32 TCS_RIGHT and TCS_BOTTOM share one bit, and TCS_VERTICAL decides which of them is
    // meant.
    sides.right = sides.vertical && (m_tabStyle & TCS_RIGHT);
    sides.bottom = !sides.vertical && (m_tabStyle & TCS_BOTTOM);
    m_tabRect = quorwidgets::AdjustRectTab(rect(), headers.front(), headers.back(), sides);
    update();
}

void CTabTransparentCtrl::OnBind()
{
    auto* tab = dynamic_cast<RIDTabForm*>(m_record);
    if (!tab)
        return;
    const std::int32_t options = tab->m_count;   // the tab options word
    // Just the three styles that the record governs are replaced, so a vertical style already
    // there survives a bind. Options 5 give TCS_BOTTOM and TCS_BUTTONS.
    m_tabStyle = (m_tabStyle & ~(TCS_BOTTOM | TCS_MULTILINE | TCS_BUTTONS))
                 | (options & 1 ? TCS_BOTTOM : 0u) | (options & 2 ? TCS_MULTILINE : 0u)
                 | (options & 4 ? TCS_BUTTONS : 0u);
    setFont(CreateResFont());
    AdjustRectTab();
}

void CTabTransparentCtrl::OnFormFontChanged(const QFont& font)
{
    // The font the control already has from its form (a new control hears it once more):
    // its headers keep their measures.
    if (font == m_formFont && font.resolveMask() == m_formFont.resolveMask())
        return;
    m_formFont = font;
    setFont(CreateResFont());
    AdjustRectTab();
}

bool CTabTransparentCtrl::OnGetPropertyWndStyle(int code, void* data)
{
    auto* tab = dynamic_cast<RIDTabForm*>(m_record);
    if (!tab)
        return true;
    const std::int32_t options = tab->m_count;   // the tab options word
    if (code == FormStyleOfWindow) {
        *static_cast<std::uint32_t*>(data) = (options & 1 ? TCS_BOTTOM : 0u)
                                             | (options & 2 ? TCS_MULTILINE : 0u)
                                             | (options & 4 ? TCS_BUTTONS : 0u) | WS_VISIBLE;
    } else if (code == FormStyleOfWindowEx) {
        *static_cast<std::uint32_t*>(data) = 0;
    } else if (code == FormStyleItemList) {
        auto& row = *static_cast<CFormItemListInfo*>(data);
        row.kind = 12;
        row.rect = QRectOf(tab->m_rect);
        row.description = PropertyOf(*tab, 1);
    }
    return true;
}

void CTabTransparentCtrl::resizeEvent(QResizeEvent* event)
{
    CFieldItemWnd::resizeEvent(event);
    AdjustRectTab();
}

void CTabTransparentCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(quorwidgets::EdgeSize, quorwidgets::EdgeSize,
                                        -quorwidgets::EdgeSize, -quorwidgets::EdgeSize);
    DrawEdge(painter, inner, true, palette());
    DrawEdge(painter, rect(), false, palette());
    const bool bottom = (m_tabStyle & TCS_BOTTOM) != 0;
    int index = 0;
    // The headers are laid out again inside m_tabRect, which AdjustRectTab computed. HeaderRects
    // returns one rectangle per title in the order of m_tabs, so index picks the right title
    // without a check.
    for (const QRect& header : HeaderRects(m_tabRect)) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = header;
        option.text = ui::ToQString(m_tabs[static_cast<std::size_t>(index)]);
        option.shape = bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
        option.position = index == 0 ? QStyleOptionTab::Beginning : QStyleOptionTab::Middle;
        painter.save();
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
        painter.restore();
        ++index;
    }
}

// The properties message: each kind adds its page (the label its text page).

static CRookFormEditorModel* Rook(const CPropertySheetInfo& info)
{
    // Gives null when the sheet's model is of another kind, and the pages below are then created
    // with that null.
    return dynamic_cast<CRookFormEditorModel*>(info.model);
}

// The page is created for this control, and its ownership moves into AddFieldPropertyPage. The
// result tells whether a page was added: the overrides below return true, except that of
// CStaticBmpCtrl.
bool CLabelCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CStaticOptPropPage>(this));
    return true;
}

bool CEditPropCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CEditOptPropPage>(this, Rook(info)));
    return true;
}

bool CGroupBoxCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CRectOptPropPage>(this));
    return true;
}

bool CMaximizeEditCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CMemoOptPropPage>(this, Rook(info)));
    return true;
}

bool CMaximizeImageCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CPictureOptPropPage>(this, Rook(info)));
    return true;
}

bool CLookUpPropCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CLookUpOptPropPage>(this, Rook(info)));
    return true;
}

bool CMenuButtonCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CGrBtnOptPropPage>(this));
    return true;
}

bool CRadioCheckList::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CGrCheckOptPropPage>(this, Rook(info)));
    return true;
}

bool CListPropCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CEmbListOptPropPage>(this));
    return true;
}

// Replaces the answer of CStaticBmpCtrl, its base, which has no page to offer.
bool CFormDlgBmpCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CEmbDlgPropPage>(this));
    return true;
}

bool CTabTransparentCtrl::OnFormProperties(CPropertySheetInfo& info)
{
    AddFieldPropertyPage(info, std::make_unique<CTabOptionPropPage>(this));
    return true;
}

// A plain picture adds no page, and false tells that to the caller.
bool CStaticBmpCtrl::OnFormProperties(CPropertySheetInfo&)
{
    return false;
}
