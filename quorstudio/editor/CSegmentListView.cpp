// The segment list: items by kind, pictures from the texts, the choice told and kept.
#include "editor/CSegmentListView.h"

#include "editor/CResSettingsDoc.h"

#include <shell/CRookDesignerApp.h>
#include <shell/SegmentTables.h>

#include <quorcore/CConfigProfile.h>
#include <stockroom/BRType.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <map>
#include <utility>

namespace {

constexpr const char* SegmentKey = "CSegmentListView_SegmentCodeIndex";
constexpr const char* ExtSegmentSection = "CSegmentListView_ExtSegment";
constexpr int CodeRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;

// Null when there is no application object, so callers must test it before reading or writing a
// stored choice.
CConfigProfile* Profile()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

// Pictures kept for the program's life; they go with the application object, before
// which they must go.
template <class Key>
std::map<Key, QIcon>& KeptPictures()
{
    // One map for each key type. References into a std::map survive later insertions, so callers
    // may hold an entry while others are added.
    static std::map<Key, QIcon> kept;
    // The static's initializer runs once, so the clearing routine is registered once per key type;
    // the comma expression exists to give the bool a value.
    [[maybe_unused]] static const bool hooked =
        (qAddPostRoutine([] { KeptPictures<Key>().clear(); }), true);
    return kept;
}

// The style reads its pictures from files each time they are asked for, and a window
// shows a dozen when it opens: each is read once.
QIcon StylePicture(const QStyle* look, QStyle::StandardPixmap which)
{
    // The style is part of the key, so two styles never share a picture. A missing entry is
    // created as a null icon and filled below; if the style gives a null icon, the next call asks
    // again.
    QIcon& icon = KeptPictures<std::pair<const QStyle*, int>>()[{look, which}];
    if (icon.isNull())
        icon = look->standardIcon(which);
    return icon;
}

// A page, lined when it holds text, a bracket for directives.
QIcon PaintPicture(int picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const bool directive = picture == CSegmentListView::FilledDirectivePicture
                           || picture == CSegmentListView::EmptyDirectivePicture;
    const bool filled = picture == CSegmentListView::FilledPicture
                        || picture == CSegmentListView::FilledDirectivePicture;
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(directive ? QColor(255, 246, 214) : QColor(255, 255, 255));
    painter.drawRect(3, 1, 10, 13);
    if (filled) {
        painter.setPen(directive ? QColor(160, 110, 0) : QColor(0, 70, 160));
        // Four lines, at y = 4, 6, 8 and 10; the next value, 12, ends the loop, which keeps them
        // inside the frame drawn from y = 1 to 14.
        for (int y = 4; y <= 11; y += 2)
            painter.drawLine(5, y, 11, y);
    }
    return QIcon(pixmap);
}

// A small drawn picture, painted once for the program.
QIcon DrawnPicture(int picture)
{
    QIcon& icon = KeptPictures<int>()[picture];
    if (icon.isNull())
        icon = PaintPicture(picture);
    return icon;
}

}

CSegmentListView::CSegmentListView(ISegmentListDocument& document, QWidget* parent)
    : QTreeWidget(parent), m_document(document)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Разделы")});
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Choices made by mouse, by keyboard or by SelectSegment all arrive through this signal;
    // Report decides which of them are passed on.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { Report(current); });
}

// Stores the selected code so that the next list of the same sort opens on it. The section is the
// fixed extension one or the name of the object kind, matching what the two Init methods read. An
// empty list writes nothing, so the earlier stored choice stays.
CSegmentListView::~CSegmentListView()
{
    CConfigProfile* profile = Profile();
    const int code = GetSelectedSegmentCode();
    if (!profile || topLevelItemCount() == 0)
        return;
    if (m_extSegments)
        profile->WriteResourceProfileLong(ExtSegmentSection, SegmentKey, code);
    else if (m_kind != 0)
        profile->WriteResourceProfileLong(quorstudio::ObjectTypeName(m_kind), SegmentKey, code);
}

// Gives the rows in display order as pairs of segment code and first picture. Supported kinds
// start with 33; an unsupported kind gives no rows at all, not even that one. BRTypeModule, for
// example, gives 33, 24, 25, 35.
std::vector<std::pair<int, int>> CSegmentListView::SegmentsOfKind(std::int32_t kind)
{
    std::vector<std::pair<int, int>> items{{33, PropertiesPicture}};
    // FilledPicture is a starting value here; FillSegments replaces it according to the text for
    // the codes it doesn't skip.
    const auto codes = [&items](std::initializer_list<int> list) {
        for (int code : list)
            items.emplace_back(code, FilledPicture);
    };
    switch (kind) {
    case BRTypeDialog:
        codes({1, 18, 3, 19, 15, 17, 16, 20, 4, 30, 29, 31});
        items.insert(items.end(), {{32, FormPicture}, {27, DynamicResourcePicture},
                                   {34, CalledObjectsPicture}});
        break;
    case BRTypeBrowser:
        codes({18, 3, 19, 11, 12, 23, 4, 13, 30, 29, 31, 28});
        items.insert(items.end(), {{32, FormPicture}, {27, DynamicResourcePicture},
                                   {34, CalledObjectsPicture}});
        break;
    case BRTypeMDI:
        codes({26, 11, 12, 4, 31});
        items.emplace_back(34, CalledObjectsPicture);
        break;
    case BRTypeProc:
        codes({2, 31});
        items.emplace_back(34, CalledObjectsPicture);
        break;
    case BRTypeMenu:
        items.emplace_back(32, FormPicture);
        break;
    case BRTypeModule:
        codes({24, 25});
        items.emplace_back(35, NoModuleIconPicture);
        break;
    case BRTypeZScript:
        codes({34, 2});
        break;
    default:
        return {};
    }
    return items;
}

// Rebuilds the rows for the document's current kind, sets their pictures, then restores the stored
// choice. The callback stays silent while rows change and is called for the restored row at the
// end.
void CSegmentListView::InitSegmentList()
{
    // clear() and the insertions can move the current item; with this flag set, Report ignores
    // those moves.
    m_filling = true;
    clear();
    // clear() has deleted the items, and a new item could get the old address, which Report would
    // then take for a repeat.
    m_lastReported = nullptr;
    const std::int32_t kind = m_document.SegmentObjectKind();
    m_kind = kind;
    for (const auto& [code, picture] : SegmentsOfKind(kind)) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, ui::ToQString(quorstudio::SegmentName(code)));
        item->setData(0, CodeRole, code);
        SetPicture(*item, picture);
    }
    if (kind == BRTypeModule)
        m_moduleIcon = m_document.SegmentModuleIcon(true);
    FillSegments();
    // With no current item, the selection below is a real change, so the signal fires and the
    // choice is reported.
    setCurrentItem(nullptr);
    // Must come before SelectSegment, or Report would swallow the restored choice.
    m_filling = false;
    const CConfigProfile* profile = Profile();
    // The default 0 matches no row, so without a stored value SelectSegment falls back to the
    // first row.
    const int stored = profile ? profile->ReadResourceProfileLong(quorstudio::ObjectTypeName(kind),
                                                                  SegmentKey, 0)
                               : 0;
    SelectSegment(stored);
}

// Fills the list with the two fixed rows, 33 and 2, instead of rows chosen by object kind. It
// follows the same order as InitSegmentList: silence, clear, fill, then select with reporting on.
void CSegmentListView::InitExtSegmentList()
{
    m_filling = true;
    clear();
    m_lastReported = nullptr;
    // The kind is cleared and the flag set so that the destructor stores the choice under the
    // extension section, not under an object kind.
    m_kind = 0;
    m_extSegments = true;
    for (const auto& [code, picture] : {std::pair{33, int{PropertiesPicture}},
                                        std::pair{2, int{FilledPicture}}}) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, ui::ToQString(quorstudio::SegmentName(code)));
        item->setData(0, CodeRole, code);
        SetPicture(*item, picture);
    }
    RefreshExtSegmentImages();
    setCurrentItem(nullptr);
    m_filling = false;
    const CConfigProfile* profile = Profile();
    SelectSegment(profile ? profile->ReadResourceProfileLong(ExtSegmentSection, SegmentKey, 0) : 0);
}

// Call again when the text behind code 2 changes; row 33 keeps its picture because it has no text
// to test.
void CSegmentListView::RefreshExtSegmentImages()
{
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem& item = *topLevelItem(index);
        const int code = item.data(0, CodeRole).toInt();
        if (code == 33)
            continue;
        // The code is compared first, so the document is asked for text 2 alone.
        const bool filled = code == 2 && !m_document.SegmentText(2).empty();
        SetPicture(item, filled ? FilledPicture : EmptyPicture);
    }
}

// Returns whether the code was found, not whether a row was selected. A module list asked for 0
// selects its first row, 33, and returns false. An empty list also returns false, with no
// callback.
bool CSegmentListView::SelectSegment(int code)
{
    QTreeWidgetItem* chosen = nullptr;
    for (int index = 0; index < topLevelItemCount() && !chosen; ++index) {
        if (topLevelItem(index)->data(0, CodeRole).toInt() == code)
            chosen = topLevelItem(index);
    }
    const bool exists = chosen != nullptr;
    if (!chosen && topLevelItemCount() > 0)
        chosen = topLevelItem(0);
    if (!chosen)
        return false;
    // Setting the same current item again emits no signal, so the callback is called directly; a
    // caller can thus count on hearing of a repeated choice. Focus moves only in the other branch.
    if (chosen == currentItem()) {
        if (onSegmentChosen)
            onSegmentChosen(exists ? code : chosen->data(0, CodeRole).toInt());
    } else {
        setCurrentItem(chosen);
        setFocus();
    }
    return exists;
}

int CSegmentListView::GetSelectedSegmentCode() const
{
    QTreeWidgetItem* item = currentItem();
    // 0 stands for no selection; it is not the code of a row this list creates.
    return item ? item->data(0, CodeRole).toInt() : 0;
}

// Returns the picture number last given to SetPicture for the row, or -1 when no row has the code.
int CSegmentListView::PictureOf(int code) const
{
    for (int index = 0; index < topLevelItemCount(); ++index) {
        if (topLevelItem(index)->data(0, CodeRole).toInt() == code)
            return topLevelItem(index)->data(0, PictureRole).toInt();
    }
    return -1;
}

// Brings the pictures into line with the document's texts without rebuilding rows, so the
// selection is kept. In a dialog, code 30 with empty text gets EmptyDirectivePicture, while code
// 20 with empty text gets EmptyPicture.
void CSegmentListView::FillSegments()
{
    const std::int32_t kind = m_document.SegmentObjectKind();
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem& item = *topLevelItem(index);
        const int code = item.data(0, CodeRole).toInt();
        // These rows keep the picture they were created with. The test also keeps the document
        // from being asked for their text.
        if (code == 27 || code == 32 || code == 33 || code == 34)
            continue;
        if (code == 35) {
            // The member is set before SetPicture, because PictureIcon returns it for
            // ModuleIconPicture.
            m_moduleIcon = m_document.SegmentModuleIcon(false);
            SetPicture(item, m_moduleIcon.isNull() ? NoModuleIconPicture : ModuleIconPicture);
            continue;
        }
        const bool filled = !m_document.SegmentText(code).empty();
        switch (kind) {
        case BRTypeDialog:
        case BRTypeBrowser:
        case BRTypeMDI:
        case BRTypeProc:
            // Codes 28 to 31 are the directives. The range is tested inside these four kinds only;
            // modules and Z scripts have plain pictures throughout.
            if (code >= 28 && code <= 31)
                SetPicture(item, filled ? FilledDirectivePicture : EmptyDirectivePicture);
            else
                SetPicture(item, filled ? FilledPicture : EmptyPicture);
            break;
        case BRTypeModule:
        case BRTypeZScript:
            SetPicture(item, filled ? FilledPicture : EmptyPicture);
            break;
        default:
            return;
        }
    }
}

// Passes a choice on once per item. A null item, which Qt sends when the current item is removed,
// is ignored, as is a change during filling.
void CSegmentListView::Report(QTreeWidgetItem* item)
{
    if (m_filling || !item || item == m_lastReported)
        return;
    // Remembered before the callback, so if the callback leads back here with the same item, it is
    // not reported twice.
    m_lastReported = item;
    if (onSegmentChosen)
        onSegmentChosen(item->data(0, CodeRole).toInt());
}

void CSegmentListView::SetPicture(QTreeWidgetItem& item, int picture)
{
    // The number is kept beside the icon because an icon can't be turned back into the picture it
    // came from; PictureOf reads it.
    item.setData(0, PictureRole, picture);
    item.setIcon(0, PictureIcon(picture));
}

QIcon CSegmentListView::PictureIcon(int picture) const
{
    const QStyle* look = style();
    switch (picture) {
    case DynamicResourcePicture: return StylePicture(look, QStyle::SP_FileDialogContentsView);
    case FormPicture: return StylePicture(look, QStyle::SP_TitleBarNormalButton);
    case PropertiesPicture: return StylePicture(look, QStyle::SP_FileDialogDetailedView);
    case CalledObjectsPicture: return StylePicture(look, QStyle::SP_FileDialogListView);
    case NoModuleIconPicture: return StylePicture(look, QStyle::SP_DirIcon);
    // This picture differs from document to document, so it is held by the view and not in the
    // program-wide maps.
    case ModuleIconPicture: return m_moduleIcon;
    // The filled and empty pages, plain or directive, are drawn by hand; the numbers above come
    // from the style or the document.
    default: return DrawnPicture(picture);
    }
}

SegmentSplit MakeSegmentSplit(QWidget* parent, ISegmentListDocument& document,
                              std::function<void(int code)> chosen)
{
    SegmentSplit split;
    split.splitter = new QSplitter(Qt::Horizontal, parent);
    split.splitter->setChildrenCollapsible(false);
    split.list = new CSegmentListView(document, split.splitter);
    // Set before the list is filled, since filling ends by reporting the restored choice.
    split.list->onSegmentChosen = std::move(chosen);
    auto* placeholder = new QPlainTextEdit(split.splitter);
    placeholder->setReadOnly(true);
    split.placeholder = placeholder;
    split.splitter->addWidget(split.list);
    split.splitter->addWidget(placeholder);
    // The factors go by position, so the list must have been added first. With 0 and 1, extra
    // width goes to the right side and the list keeps its own.
    split.splitter->setStretchFactor(0, 0);
    split.splitter->setStretchFactor(1, 1);
    split.splitter->setSizes({SegmentSplit::DefaultListWidth, 600});
    return split;
}
