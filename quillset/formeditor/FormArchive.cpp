// The stored form: model, form window, item and window records, byte for byte. Reading
// makes items only of the classes the model registered, bounds every count by the bytes
// left, and adds nothing to the model unless the whole record was read.
#include "quillset/CFormEditorModel.h"

#include "quillset/CFormWnd.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <except/CException.h>
#include <text/Format.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

constexpr std::uint32_t FormVersion = 1;
// The window class name as the window system reports it into a 96-character buffer.
constexpr std::size_t MaxWindowClassLength = 95;
// A longer stored class name is not accepted.
constexpr std::size_t MaxClassNameLength = 63;
// The least bytes of an item record (a short class reference, empty texts) and a link.
constexpr std::size_t MinItemRecordSize = 2 + 1 + 4 + 1 + 4 + 4 + 16;
constexpr std::size_t LinkRecordSize = 8;
// The window system places windows within signed 16-bit coordinates: no item or window of a
// real form lies beyond them.
constexpr std::int32_t MaxCoordinate = 32767;

archive::Rect StoredRect(const QRect& rect)
{
    return {rect.x(), rect.y(), RightOf(rect), BottomOf(rect)};
}

// The stored size of the form window; one the editor never makes is damage, refused before
// any window takes it.
QSize ReadFormSize(archive::Reader& ar)
{
    const std::int32_t cx = ar.ReadInt32();
    const std::int32_t cy = ar.ReadInt32();
    const QSize largest = CFormEditorModel::GetFormMaxSize();
    if (cx < 0 || cy < 0 || cx > largest.width() || cy > largest.height())
        throw CArchiveException(
            CArchiveException::Cause::BadFormat,
            text::Format("Размер формы %d x %d вне допустимого (от 0 до %d x %d): форма не "
                         "прочитана.",
                         cx, cy, largest.width(), largest.height()));
    return QSize(cx, cy);
}

// A stored rectangle; `what` names the window, `unread` says what its refusal leaves unread.
QRect ReadWindowRect(archive::Reader& ar, const std::string& what, const char* unread)
{
    const archive::Rect rect = ar.ReadRect();
    for (const std::int32_t edge : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (edge < -MaxCoordinate || edge > MaxCoordinate)
            throw CArchiveException(
                CArchiveException::Cause::BadFormat,
                text::Format("%s лежит вне допустимых координат (%d, %d, %d, %d): %s.",
                             what.c_str(), rect.left, rect.top, rect.right, rect.bottom, unread));
    }
    return RectOfEdges(rect.left, rect.top, rect.right, rect.bottom);
}

struct StoredWindow
{
    std::uint32_t id = 0;
    std::string text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
};

StoredWindow ReadWindowHead(archive::Reader& ar)
{
    StoredWindow window;
    window.id = ar.ReadUInt32();
    window.text = ar.ReadText();
    window.style = ar.ReadUInt32();
    window.exStyle = ar.ReadUInt32();
    return window;
}

void WriteWindowHead(archive::Writer& ar, const CEditedWnd& window)
{
    ar.WriteUInt32(window.GetDlgCtrlID());
    ar.WriteText(window.GetWindowText());
    ar.WriteUInt32(window.GetStyle());
    ar.WriteUInt32(window.GetExStyle());
}

// Stored style bits are added to the window's; none is removed.
void ApplyWindowHead(CEditedWnd& window, const StoredWindow& stored)
{
    window.SetDlgCtrlID(stored.id);
    window.SetWindowText(stored.text);
    window.ModifyStyle(0, stored.style);
    window.ModifyStyleEx(0, stored.exStyle);
}

}

void CFormWnd::Serialize(archive::Writer& ar) const
{
    ar.WriteUInt32(FormVersion);
    WriteWindowHead(ar, *this);
    ar.WriteInt32(width());
    ar.WriteInt32(height());
}

void CFormWnd::Serialize(archive::Reader& ar)
{
    ar.ReadUInt32();
    const StoredWindow stored = ReadWindowHead(ar);
    const QSize size = ReadFormSize(ar);
    ApplyWindowHead(*this, stored);
    m_model->SetFormSize(size);
}

void SaveDlgItemToArchive(archive::Writer& ar, const CFormItemWnd& item)
{
    ar.WriteClassTag(item.GetRuntimeClassName(), item.GetSchema());
    const std::string& windowClass = item.GetWindowClassName();
    ar.WriteText(std::string_view(windowClass).substr(0, MaxWindowClassLength));
    WriteWindowHead(ar, item);
    ar.WriteRect(StoredRect(item.geometry()));
    // The item's own data follows its record, where the reader hands the stream to it.
    item.Serialize(ar);
}

std::unique_ptr<CFormItemWnd> CreateDlgItemFromArchive(archive::Reader& ar, QWidget* parent,
                                                       const CFormEditorModel& classes)
{
    const archive::Reader::ObjectTag tag = ar.ReadClassTag();
    std::uint16_t schema = 0;
    if (tag.className.size() > MaxClassNameLength || !classes.IsRegisteredItemClass(tag.className, &schema))
        throw CArchiveException(
            CArchiveException::Cause::BadClass,
            text::Format("Элемент формы неизвестного класса \"%s\": форма не прочитана.",
                         tag.className.substr(0, MaxClassNameLength).c_str()));
    if (schema != tag.schema)
        throw CArchiveException(
            CArchiveException::Cause::BadSchema,
            text::Format("Элемент формы класса \"%s\" записан в версии %u, известна версия %u: "
                         "форма не прочитана.",
                         tag.className.c_str(), unsigned{tag.schema}, unsigned{schema}));
    std::unique_ptr<CFormItemWnd> item = classes.CreateItemObject(tag.className, parent);
    if (!item)
        throw CMemoryException("Элемент формы не создан: не хватает памяти.");
    const std::string windowClass = ar.ReadText();
    const StoredWindow stored = ReadWindowHead(ar);
    const QRect rect = ReadWindowRect(
        ar, text::Format("Элемент формы класса \"%s\" с номером %u", tag.className.c_str(),
                         unsigned{stored.id}),
        "форма не прочитана");
    const bool created = item->CreateEx(stored.exStyle, windowClass, stored.text, stored.style,
                                        rect, parent, stored.id);
    // The item's own data is read even when its window could not be made, so the records
    // behind it stay in step.
    item->Serialize(ar);
    if (!created)
        return nullptr;
    return item;
}

void CFormEditorModel::Serialize(archive::Writer& ar) const
{
    ar.WriteUInt32(FormVersion);
    if (m_formWnd) {
        m_formWnd->Serialize(ar);
    } else {
        ar.WriteUInt32(FormVersion);
        ar.WriteUInt32(0);
        ar.WriteText("");
        ar.WriteUInt32(0);
        ar.WriteUInt32(0);
        ar.WriteInt32(0);
        ar.WriteInt32(0);
    }
    ar.WriteUInt32(static_cast<std::uint32_t>(m_items.size()));
    for (const auto& item : m_items)
        SaveDlgItemToArchive(ar, *item);
    const auto indexOf = [this](const CFormItemWnd* item) {
        std::uint32_t index = 0;
        for (const auto& each : m_items) {
            if (each.get() == item)
                break;
            ++index;
        }
        return index;
    };
    ar.WriteUInt32(static_cast<std::uint32_t>(m_related.size()));
    for (const CRelatedItem& link : m_related) {
        ar.WriteUInt32(indexOf(link.parent));
        ar.WriteUInt32(indexOf(link.associated));
    }
}

void CFormEditorModel::Serialize(archive::Reader& ar)
{
    if (!m_formWnd)
        throw CArchiveException(CArchiveException::Cause::BadFormat,
                                "Форма не создана: сохранённую форму некуда прочитать.");
    ar.ReadUInt32();
    ar.ReadUInt32();
    const StoredWindow form = ReadWindowHead(ar);
    const QSize size = ReadFormSize(ar);

    const std::uint32_t count = ar.ReadUInt32();
    ar.ExpectElements(count, MinItemRecordSize);
    // Items made here are the model's only once the whole record has been read: a damaged
    // record leaves the form as it was.
    std::vector<std::unique_ptr<CFormItemWnd>> loaded;
    loaded.reserve(count);
    const CFormWnd::ItemBatch batch(m_formWnd.get());
    for (std::uint32_t i = 0; i < count; ++i)
        loaded.push_back(CreateDlgItemFromArchive(ar, m_formWnd.get(), *this));
    const std::uint32_t linkCount = ar.ReadUInt32();
    ar.ExpectElements(linkCount, LinkRecordSize);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
    links.reserve(linkCount);
    for (std::uint32_t i = 0; i < linkCount; ++i) {
        const std::uint32_t control = ar.ReadUInt32();
        const std::uint32_t label = ar.ReadUInt32();
        links.emplace_back(control, label);
    }

    ApplyWindowHead(*m_formWnd, form);
    SetFormSize(size);
    std::vector<CFormItemWnd*> made(loaded.size(), nullptr);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        made[i] = loaded[i].get();
        if (loaded[i])
            InsertItem(std::move(loaded[i]), 0, nullptr, false);
    }
    for (const auto& [control, label] : links) {
        // A link to an item left out, or outside this load's records, is ignored.
        if (control >= made.size() || label >= made.size())
            continue;
        AddRelatedItem(made[control], made[label]);
    }
}

void SerializeWnd(archive::Writer& ar, const CEditedWnd& window)
{
    WriteWindowHead(ar, window);
    ar.WriteRect(StoredRect(ScreenRectOf(window)));
}

void SerializeWnd(archive::Reader& ar, CEditedWnd& window)
{
    const StoredWindow stored = ReadWindowHead(ar);
    const QRect screen = ReadWindowRect(ar, "Окно", "окно не прочитано");
    ApplyWindowHead(window, stored);
    const QPoint topLeft = window.parentWidget()
                               ? window.parentWidget()->mapFromGlobal(screen.topLeft())
                               : screen.topLeft();
    window.setGeometry(QRect(topLeft, screen.size()));
    window.update();
}
