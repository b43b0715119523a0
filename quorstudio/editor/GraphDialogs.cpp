// The graph building dialog, the object window and its shared instance, the browse edit
// with an icon and the walk for the control under the mouse.
#include "editor/GraphDialogs.h"

#include "EditorResources_p.h"

#include <shell/AdministrationHooks.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>
#include <shelfwork/TObjectBrowser.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Id of the picture label in CBrowserEditEx. The label is a child of the edit, not of the dialog,
// so ChildCtrlIdFromPoint, which looks at direct children, reports the edit's id over the icon.
constexpr int IconId = 0xFFFF;
constexpr int BrowseButtonWidth = 17;
constexpr int StatusHeight = 20;
// Role under which a CGraphTypeDlg row keeps its numeric object type; the visible column holds
// only the type's name.
constexpr int KeyRole = Qt::UserRole;

struct Hint
{
    const char* shortText;
    const char* longText;   // null: the short text serves both
};

const char* LongOf(const Hint& hint)
{
    return hint.longText ? hint.longText : hint.shortText;
}

// Keyed by the ids that CGraphTypeDlg tags its controls with. Tagged takes the short text as
// tooltip, PaneText the long one for the status line, so a new control needs the same id in both
// places.
const std::map<int, Hint>& GraphTypeHints()
{
    static const std::map<int, Hint> hints{
        {1, {"Построить графы выбранных объектов", nullptr}},
        {2, {"Отмена", nullptr}},
        {1003, {"Пользователь базы данных", "Для выбранного пользователя использовать объекты замещения"}},
        {1013, {"Пользователь базы данных", "Для выбранного пользователя использовать объекты замещения"}},
        {1019, {"Редактировать SQL запрос списка объектов копирования", nullptr}},
        {3029, {"Список объектов", "Выбранные объекты для построения графов"}},
        {9081, {"Включить замещения", "Для выбранного пользователя использовать объекты замещения "}},
        {9082, {"Добавить объекты в список", nullptr}},
        {9083, {"Удалить объекты из списка", nullptr}},
        {9084, {"Построить граф зависимости",
                "Граф отображает объекты, которые вызываются и используются его сегментами"}},
        {9085, {"Построить граф вызовов",
                "Отображает объекты, которые используют или вызывают выбранные объекты"}},
        {9086, {"Построить обратный граф вызовов", "Отображает граф вызовов в обратном порядке."}},
    };
    return hints;
}

// The two captions of CGraphObjAboutDlg, 9088 and 9089, have no entry, so they get no tooltip and
// the pane shows its fallback over them.
const std::map<int, Hint>& ObjectWindowHints()
{
    static const std::map<int, Hint> hints{
        {2, {"Отмена", nullptr}},
        {3, {"Редактировать объект", "Редактировать выделенный объект графа"}},
        {4, {"Редактировать сегмент", "Редактировать выделенный ДС"}},
        {9087, {"Объект графа", "Используемый объект в графе"}},
        {3030, {"Дополнительные сегменты", "Дополнительные сегменты, замещенные в объекте"}},
    };
    return hints;
}

// Returns the widget it was given, so a control can be created, tagged and put in a layout in one
// expression. An id without a hint is still set.
template <class Widget>
Widget* Tagged(Widget* widget, int id, const std::map<int, Hint>& hints)
{
    ui::SetDialogItemId(*widget, id);
    if (const auto found = hints.find(id); found != hints.end())
        widget->setToolTip(ui::ToQString(found->second.shortText));
    return widget;
}

// Over the OK button, id 1, there is no long text and the short one is shown. Over empty space the
// id is 0, which neither table has, so the fallback appears.
QString PaneText(const QWidget& dialog, const std::map<int, Hint>& hints, const char* fallback)
{
    const int id = ChildCtrlIdFromPoint(QCursor::pos(), &dialog);
    const auto found = hints.find(id);
    return ui::ToQString(found != hints.end() ? LongOf(found->second) : fallback);
}

// Cuts a strip of pictures from left to right. A narrow strip gives fewer than count: 42 pictures
// of 26 pixels need 1092, and 1050 pixels would give 40. A bitmap that cannot be loaded gives an
// empty vector, so callers have to check the size.
std::vector<QPixmap> Cut(std::uint32_t bitmap, int width, int count)
{
    QPixmap strip;
    {
        CSetResourceHandle resources(&quorstudio::EditorResources());
        strip = ui::LoadBitmap(bitmap);
    }
    std::vector<QPixmap> pictures;
    if (strip.isNull())
        return pictures;
    // White pixels become transparent, so an overlay does not blot out the picture beneath it.
    strip.setMask(strip.createMaskFromColor(Qt::white));
    for (int index = 0; index < count && (index + 1) * width <= strip.width(); ++index)
        pictures.push_back(strip.copy(index * width, 0, width, strip.height()));
    return pictures;
}

// Overlays 1 to 3 are the pictures 39 to 41 of the same strip: type 5 with overlay 2 is picture 5
// with picture 40 drawn over it. Overlay 0 draws nothing, and a type outside the strip gives an
// empty icon.
QIcon KindIcon(std::int32_t type, std::int32_t overlay = 0)
{
    const std::vector<QPixmap>& pictures = GraphKindPictures();
    if (type < 0 || type >= static_cast<int>(pictures.size()))
        return {};
    // Painting on this copy detaches it from the cached picture, which stays without the overlay.
    QPixmap picture = pictures[static_cast<std::size_t>(type)];
    if (overlay > 0 && overlay <= 3 && pictures.size() > static_cast<std::size_t>(38 + overlay)) {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, pictures[static_cast<std::size_t>(38 + overlay)]);
    }
    return QIcon(picture);
}

QLabel* StatusPane(QWidget* parent, int width)
{
    auto* pane = new QLabel(parent);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setFixedHeight(StatusHeight);
    if (width > 0)
        pane->setMinimumWidth(width);
    return pane;
}

QTreeWidget* ReportList(QWidget* parent, const std::vector<std::pair<const char*, int>>& columns)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList titles;
    for (const auto& column : columns)
        titles << ui::ToQString(column.first);
    list->setHeaderLabels(titles);
    // Widths come after the header labels, since the labels create the columns.
    for (int index = 0; index < static_cast<int>(columns.size()); ++index)
        list->setColumnWidth(index, columns[static_cast<std::size_t>(index)].second);
    return list;
}

CMainFrame* MainFrame()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->MainFrame() : nullptr;
}

// AddSharedUser calls not yet matched by RemoveSharedUser. Shared creates the window only while
// this is above zero.
int s_sharedUsers = 0;
// The main window is its Qt parent and may delete it as well as RemoveSharedUser; in both cases
// the destructor clears this pointer.
CGraphObjAboutDlg* s_shared = nullptr;

}

// The point and the children's areas are compared in screen coordinates. The result 0 means that
// no control was found, a null dialog included.
int ChildCtrlIdFromPoint(const QPoint& screenPoint, const QWidget* dialog)
{
    if (!dialog)
        return 0;
    const QObjectList& children = dialog->children();
    // The last child is the top of the Z order.
    for (auto at = children.crbegin(); at != children.crend(); ++at) {
        const auto* child = qobject_cast<const QWidget*>(*at);
        // children() also lists layouts and timers, for which the cast gives null, and separate
        // windows such as open dialogs; neither is a control inside this dialog.
        if (!child || child->isWindow())
            continue;
        if (!child->isVisible())
            return 0;
        const QRect area(child->mapToGlobal(QPoint(0, 0)), child->size());
        const int id = ui::DialogItemId(*child);
        // A child with id -1 is passed over, so a control behind it can still answer.
        if (area.contains(screenPoint) && id != -1)
            return id;
    }
    return 0;
}

// Cut on the first call, because pixmaps need a running application and cannot be made at load,
// and then kept. An empty result from a failed load is kept too.
const std::vector<QPixmap>& GraphKindPictures()
{
    static const std::vector<QPixmap> pictures = Cut(1195, 26, 42);
    return pictures;
}

// ShowNode takes picture 0 for the segment rows; CGraphTypeDlg gives the whole set to its user
// edit when UserChoicePictures returns null.
const std::vector<QPixmap>& SmallKindPictures()
{
    static const std::vector<QPixmap> pictures = Cut(1045, 16, 13);
    return pictures;
}

CBrowserEditEx::CBrowserEditEx(QWidget* parent) : CBrowserEdit(parent) {}

// The label is also a Qt child of this edit. Deleted here, it leaves the child list, so the base
// destructor does not delete it again.
CBrowserEditEx::~CBrowserEditEx()
{
    delete m_icon;
}

// Returns 1 on success, 0 without a parent, without pictures or when the base Init fails. Only the
// pointer to images is kept, so the vector has to outlive the edit.
int CBrowserEditEx::Init(int buttonId, const std::vector<QPixmap>* images)
{
    QWidget* dialog = parentWidget();
    if (!dialog || !images || images->empty())
        return 0;
    m_images = images;
    const QSize icon = images->front().size();
    QRect edit = geometry();
    QRect place;
    // An edit taller than the icon centres it vertically, with the same gap on the left: 22
    // against 16 gives d = 3. Otherwise the edit is given the icon's height and the icon sits in
    // the corner.
    if (edit.height() > icon.height()) {
        const int d = (edit.height() - icon.height()) / 2;
        place = QRect(QPoint(d, d), icon);
    } else {
        edit.setHeight(icon.height());
        setGeometry(edit);
        setFixedHeight(icon.height());
        place = QRect(QPoint(0, 0), icon);
    }
    delete m_icon;
    m_icon = new QLabel(this);
    ui::SetDialogItemId(*m_icon, IconId);
    m_icon->setGeometry(place);
    m_icon->show();
    if (CBrowserEdit::Init(dialog, buttonId, BrowseButtonWidth) == 0)
        return 0;
    // The left margin, equal to the edit's height, reserves a square for the icon; the right one
    // leaves room for the browse button.
    setTextMargins(height(), 0, BrowseButtonWidth, 0);
    setReadOnly(true);
    return 1;
}

// Centres the icon again by the rule of Init. The event can also arrive before Init has made the
// label, hence the check.
void CBrowserEditEx::resizeEvent(QResizeEvent* event)
{
    CBrowserEdit::resizeEvent(event);
    if (!m_icon || !m_images)
        return;
    const QSize icon = m_images->front().size();
    if (height() > icon.height()) {
        const int d = (height() - icon.height()) / 2;
        m_icon->move(d, d);
    }
}

// An index out of range, or a call before Init, leaves the icon as it was.
void CBrowserEditEx::SetIcon(int index)
{
    if (m_icon && m_images && index >= 0 && index < static_cast<int>(m_images->size()))
        m_icon->setPixmap(m_images->at(static_cast<std::size_t>(index)));
}

CGraphObjAboutDlg::CGraphObjAboutDlg(QWidget* parent, const TObjectGraph* node)
    : QDialog(parent),
      m_objects(ReportList(this, {{"Имя объекта", 200}, {"Тип", 70}, {"Категория", 150},
                                  {"Группа", 100}, {"Пользователь", 100}, {"Для всех", 70},
                                  {"Комментарий", 200}})),
      m_segments(ReportList(this, {{"Тип базового сегмента", 200},
                                   {"Тип дополнительного сегмента", 200},
                                   {"Пользователь", 100}, {"Для всех", 70}})),
      m_editObject(new QPushButton(QStringLiteral("Редактировать"), this)),
      m_editSegment(new QPushButton(QStringLiteral("Редактировать"), this)),
      m_pane(StatusPane(this, 70)), m_timer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Объект графа"));
    setSizeGripEnabled(true);
    const auto& hints = ObjectWindowHints();
    Tagged(m_objects, 9087, hints);
    Tagged(m_segments, 3030, hints);
    Tagged(m_editObject, 3, hints);
    Tagged(m_editSegment, 4, hints);
    m_objects->setIconSize(QSize(26, 16));
    m_objects->setMaximumHeight(70);
    auto* cancel = Tagged(new QPushButton(QStringLiteral("Отмена"), this), 2, hints);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Tagged(new QLabel(QStringLiteral("Объект:"), this), 9088, hints), 0, 0);
    layout->addWidget(m_objects, 1, 0);
    layout->addWidget(m_editObject, 1, 1, Qt::AlignTop);
    layout->addWidget(Tagged(new QLabel(QStringLiteral("Дополнительные сегменты:"), this), 9089,
                             hints), 2, 0);
    layout->addWidget(m_segments, 3, 0);
    layout->addWidget(m_editSegment, 3, 1, Qt::AlignTop);
    layout->addWidget(cancel, 4, 1);
    layout->addWidget(m_pane, 5, 0, 1, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Opens the node held in m_node, as the list has at most one row. Without a row, a node or a
    // locator the click does nothing.
    connect(m_editObject, &QPushButton::clicked, this, [this] {
        const QTreeWidgetItem* row = m_objects->currentItem();
        CMainFrame* frame = MainFrame();
        if (row && m_node && frame && frame->Locator())
            frame->Locator()->OpenGraphNode(&*m_node);
    });
    // ShowNode adds the rows in the order of m_extraSegments, so a row's index is also the
    // segment's; sorting the list would break that. The cast is needed because indexOfTopLevelItem
    // takes a non-const pointer.
    connect(m_editSegment, &QPushButton::clicked, this, [this] {
        const QTreeWidgetItem* row = m_segments->currentItem();
        CMainFrame* frame = MainFrame();
        if (row && m_node && frame && frame->Locator())
            frame->Locator()->OpenGraphExtraSegment(&*m_node, m_segments->indexOfTopLevelItem(
                                                                  const_cast<QTreeWidgetItem*>(row)));
    });
    connect(m_timer, &QTimer::timeout, this, &CGraphObjAboutDlg::UpdatePane);
    // The mouse position is polled every 500 ms, so no control has to report mouse moves, and the
    // hint may lag by about half a second.
    m_timer->start(500);
    resize(700, 320);
    // Comes last, because it fills the lists and sets the buttons made above.
    ShowNode(node);
}

CGraphObjAboutDlg::~CGraphObjAboutDlg()
{
    // The main window can destroy this dialog while users are still counted; clearing the pointer
    // keeps RemoveSharedUser from deleting it a second time. Other instances leave s_shared alone.
    if (s_shared == this)
        s_shared = nullptr;
}

void CGraphObjAboutDlg::UpdatePane()
{
    m_pane->setText(PaneText(*this, ObjectWindowHints(), "Описание выбранного объекта графа"));
}

// Replaces the whole content; null empties the window and disables both edit buttons. The node is
// copied into m_node for the buttons' later use. m_node is reset before node is read, so node must
// not point into it.
void CGraphObjAboutDlg::ShowNode(const TObjectGraph* node)
{
    // Indexed by m_substitutionState. The same number picks the icon's overlay, so state 0, the
    // base object, has none.
    static const char* const Categories[] = {"Базовый объект", "Объект замещения",
                                             "Базовый объект с ДС", "Объект замещения с ДС"};
    static const char* const BaseSegments[] = {
        "", "LET", "SCRIPT", "TAB", "SQL_FINAL", "BEFORE_INS", "BEFORE_UPD", "BEFORE_DEL",
        "AFTER_INS", "AFTER_UPD", "AFTER_DEL", "SQL_TOP", "SQL_BOTTOM", "CONTEXT_MENU",
        "CONSTRUCTOR", "DESTRUCTOR"};
    static const char* const Modes[] = {"", "before", "instead", "after"};
    // An index outside the table gives an empty cell. Base segment 4 with mode 2 shows SQL_FINAL
    // and instead.
    const auto text = [](const char* const* table, std::size_t size, std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < size ? ui::ToQString(table[index])
                                                                     : QString();
    };
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("Да") : QStringLiteral("Нет"); };
    m_objects->clear();
    m_segments->clear();
    m_node.reset();
    if (node) {
        m_node = *node;
        const std::int32_t category = node->m_substitutionState;
        auto* row = new QTreeWidgetItem(m_objects);
        row->setIcon(0, KindIcon(node->m_type, category));
        row->setText(0, ui::ToQString(node->m_name));
        row->setText(1, ui::ToQString(stockroom::KindName(node->m_type)));
        row->setText(2, text(Categories, std::size(Categories), category));
        row->setText(3, ui::ToQString(node->m_groupName));
        // The user is named for states 1 and 3, the substitutes, and then only if the object is
        // not for all users.
        if ((category == 1 || category == 3) && node->m_forAllUsers == 0)
            row->setText(4, ui::ToQString(node->m_userName));
        row->setText(5, yesNo(node->m_forAllUsers != 0));
        row->setText(6, ui::ToQString(node->m_title));
        const QIcon segmentIcon = SmallKindPictures().empty() ? QIcon()
                                                              : QIcon(SmallKindPictures()[0]);
        for (const TInfoES& segment : node->m_extraSegments) {
            auto* line = new QTreeWidgetItem(m_segments);
            line->setIcon(0, segmentIcon);
            line->setText(0, text(BaseSegments, std::size(BaseSegments), segment.m_baseSegmentType));
            line->setText(1, text(Modes, std::size(Modes), segment.m_extSegmentType));
            if (!node->m_forAllUsers)
                line->setText(2, ui::ToQString(node->m_userName));
            line->setText(3, yesNo(segment.m_forAllUsers));
        }
        // The edit handlers need a current row, so the first one is made current and the buttons
        // work without a click in the list.
        m_objects->setCurrentItem(m_objects->topLevelItem(0));
        if (m_segments->topLevelItemCount() > 0)
            m_segments->setCurrentItem(m_segments->topLevelItem(0));
    }
    m_editObject->setEnabled(m_objects->topLevelItemCount() > 0);
    m_editSegment->setEnabled(m_segments->topLevelItemCount() > 0);
}

// Gives null while nobody is counted, so AddSharedUser has to come first. The first call after
// that makes the window, and later ones return the same one.
CGraphObjAboutDlg* CGraphObjAboutDlg::Shared()
{
    if (s_sharedUsers <= 0)
        return nullptr;
    if (!s_shared) {
        s_shared = new CGraphObjAboutDlg(ui::MainWindow());
        s_shared->setModal(false);
    }
    return s_shared;
}

// Unlike Shared, creates nothing and does not look at the count.
CGraphObjAboutDlg* CGraphObjAboutDlg::SharedIfMade()
{
    return s_shared;
}

void CGraphObjAboutDlg::AddSharedUser()
{
    ++s_sharedUsers;
}

// The last user out deletes the window. A surplus call is absorbed: the count drops to -1 and is
// put back to 0, and deleting null does nothing.
void CGraphObjAboutDlg::RemoveSharedUser()
{
    if (--s_sharedUsers <= 0) {
        s_sharedUsers = 0;
        delete s_shared;
        s_shared = nullptr;
    }
}

// objects is both the starting list and the place for the result: rows are made from it here, and
// OnOK writes the rows back. It has to outlive the dialog.
CGraphTypeDlg::CGraphTypeDlg(QWidget* parent, TObjectArray& objects)
    : QDialog(parent), m_objects(objects),
      m_list(ReportList(this, {{"Имя объекта", 200}, {"Тип", 70}})),
      m_depends(new QCheckBox(QStringLiteral("Граф зависимостей"), this)),
      m_calls(new QCheckBox(QStringLiteral("Граф вызовов"), this)),
      m_reverse(new QCheckBox(QStringLiteral("Обратный граф вызовов"), this)),
      m_substitutions(new QCheckBox(QStringLiteral("Учитывать замещения"), this)),
      m_user(new CBrowserEditEx(this)), m_browseUser(new QPushButton(QStringLiteral("..."), this)),
      m_add(new QPushButton(QStringLiteral("< Добавить"), this)),
      m_remove(new QPushButton(QStringLiteral("> Удалить"), this)),
      m_query(new QPushButton(QStringLiteral("< SQL запрос"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_countPane(StatusPane(this, 60)),
      m_hintPane(StatusPane(this, 70))
{
    setWindowTitle(QStringLiteral("Построение графов"));
    const auto& hints = GraphTypeHints();
    Tagged(m_list, 3029, hints);
    Tagged(m_depends, 9084, hints);
    Tagged(m_calls, 9085, hints);
    Tagged(m_reverse, 9086, hints);
    Tagged(m_substitutions, 9081, hints);
    Tagged(m_user, 1013, hints);
    Tagged(m_browseUser, 1003, hints);
    Tagged(m_add, 9082, hints);
    Tagged(m_remove, 9083, hints);
    Tagged(m_query, 1019, hints);
    Tagged(m_ok, 1, hints);
    auto* cancel = Tagged(new QPushButton(QStringLiteral("Отмена"), this), 2, hints);
    m_list->setIconSize(QSize(26, 16));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ok->setDefault(true);

    auto* layout = new QGridLayout(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_query);
    buttons->addStretch();
    layout->addWidget(m_list, 0, 0, 6, 1);
    layout->addLayout(buttons, 0, 1, 6, 1);
    layout->addWidget(m_depends, 0, 2);
    layout->addWidget(m_calls, 1, 2);
    layout->addWidget(m_reverse, 2, 2);
    layout->addWidget(m_substitutions, 3, 2);
    layout->addWidget(m_user, 4, 2);
    layout->addWidget(m_ok, 6, 1);
    layout->addWidget(cancel, 6, 2, Qt::AlignLeft);
    auto* status = new QHBoxLayout;
    status->addWidget(m_countPane);
    status->addWidget(m_hintPane, 1);
    layout->addLayout(status, 7, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    m_user->setMinimumHeight(22);
    m_user->show();
    // The edit shows the picture of the chosen user's row.
    const std::vector<QPixmap>* userPictures = quorstudio::UserChoicePictures();
    // Without pictures from the user choice the small kind pictures stand in. 1003 is the id
    // tagged onto m_browseUser above.
    m_user->Init(1003, userPictures ? userPictures : &SmallKindPictures());
    connect(m_browseUser, &QPushButton::clicked, this, &CGraphTypeDlg::OnChooseUser);

    // The offered kinds are checked from the start.
    for (auto [box, kind] : {std::pair{m_depends, DependsGraph}, std::pair{m_calls, CallGraph},
                             std::pair{m_reverse, ReverseCallGraph}}) {
        // Each graph kind is a bit in m_offeredKinds. A kind not offered is disabled and
        // unchecked, so the user cannot select it.
        const bool offered = (m_offeredKinds & kind) != 0;
        box->setEnabled(offered);
        box->setChecked(offered);
        // Connected after setChecked, so setting a box's start state does not itself run
        // UpdateControls during construction.
        connect(box, &QCheckBox::toggled, this, &CGraphTypeDlg::UpdateControls);
    }
    // The user and the object-list query come with the repository administration.
    m_substitutions->setEnabled(quorstudio::HasUserChoice());
    m_query->setEnabled(quorstudio::HasObjectListQuery());
    connect(m_substitutions, &QCheckBox::toggled, this, &CGraphTypeDlg::UpdateControls);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CGraphTypeDlg::UpdateControls);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CGraphTypeDlg::UpdateControls);
    connect(m_user, &QLineEdit::textChanged, this, &CGraphTypeDlg::UpdateControls);
    connect(m_add, &QPushButton::clicked, this, &CGraphTypeDlg::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &CGraphTypeDlg::RemoveSelectedRows);
    connect(m_query, &QPushButton::clicked, this, &CGraphTypeDlg::OnQuery);
    connect(m_ok, &QPushButton::clicked, this, &CGraphTypeDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* hintTimer = new QTimer(this);
    connect(hintTimer, &QTimer::timeout, this, [this] {
        m_hintPane->setText(PaneText(*this, GraphTypeHints(), "Построение графов"));
    });
    hintTimer->start(500);
    for (const TObject& object : objects)
        AddRow(object);
    resize(560, 300);
    // Needed for an empty list, where no AddRow has set the controls yet.
    UpdateControls();
}

CGraphTypeDlg::~CGraphTypeDlg() = default;

// Any value other than CallGraph and DependsGraph gives the reverse box, so pass a single kind,
// not a combination.
QCheckBox& CGraphTypeDlg::KindBox(std::uint32_t kind) const
{
    return kind == CallGraph ? *m_calls : kind == DependsGraph ? *m_depends : *m_reverse;
}

// Does not look for duplicates; the same object can stand in several rows until OnOK passes them
// through AddUnique.
void CGraphTypeDlg::AddRow(const TObject& object)
{
    auto* row = new QTreeWidgetItem;
    row->setIcon(0, KindIcon(object.m_type));
    row->setText(0, ui::ToQString(object.m_name));
    row->setText(1, ui::ToQString(stockroom::KindName(object.m_type)));
    row->setData(0, KeyRole, object.m_type);
    const int count = m_list->topLevelItemCount();
    m_list->insertTopLevelItem(count == 0 ? 0 : count - 1, row);
    UpdateControls();
}

void CGraphTypeDlg::RemoveSelectedRows()
{
    int last = -1;
    // selectedItems returns a list of its own, so rows can be deleted while it is walked; deleting
    // an item also takes it out of the tree.
    for (QTreeWidgetItem* row : m_list->selectedItems()) {
        last = std::max(last, m_list->indexOfTopLevelItem(row));
        delete row;
    }
    if (last >= 0 && m_list->topLevelItemCount() > 0) {
        // The row before the last removed place becomes current, held within what is left:
        // removing place 2 of five rows selects place 1, removing place 0 selects the new place 0.
        const int target = std::clamp(last - 1, 0, m_list->topLevelItemCount() - 1);
        m_list->setCurrentItem(m_list->topLevelItem(target));
    }
    UpdateControls();
}

// The browser starts at the type of the first row, or at 1 for an empty list or a type of zero or
// less. With substitutions on, a category is asked first: 41201 leads to the choice of
// substitutes, 41200 goes on to the browser, and any other answer adds nothing.
void CGraphTypeDlg::OnAdd()
{
    QTreeWidgetItem* first = m_list->topLevelItem(0);
    TObjectBrowser request(first ? first->data(0, KeyRole).toInt() : 1);
    if (request.m_nObjectType <= 0)
        request.m_nObjectType = 1;
    if (m_substitutions->isChecked()) {
        const std::uint32_t category = quorstudio::ObjectLocator::ChooseObjectCategory(this);
        if (category == 41201) {
            TObjectArray chosen;
            if (quorstudio::RunSubstituteChoice(this, request.m_nObjectType, chosen))
                for (const TObject& object : chosen)
                    AddRow(object);
            return;
        }
        if (category != 41200)
            return;
    }
    request.m_bSingleSelection = false;
    request.m_bTypeChoiceEnabled = true;
    CMainFrame* frame = MainFrame();
    // request also carries the answer: after IDOK its m_arrObjects holds the chosen objects.
    if (!frame || frame->ChooseObjects(this, request) != IDOK)
        return;
    for (const TObject& object : request.m_arrObjects)
        AddRow(object);
}

// Only type and name are taken over from each result, as a row holds no more than that.
void CGraphTypeDlg::OnQuery()
{
    TObjectSubstExArray result;
    if (!quorstudio::RunObjectListQuery(this, 1, result))
        return;
    for (const TObjectSubstEx& object : result)
        AddRow(TObject(object.m_type, object.m_name));
}

void CGraphTypeDlg::OnChooseUser()
{
    quorstudio::TChosenUser chosen;
    if (!quorstudio::RunUserChoice(this, chosen))
        return;
    // A changed text fires textChanged, so UpdateControls runs and can enable OK.
    m_user->setText(ui::ToQString(chosen.m_name));
    m_user->SetIcon(chosen.m_image);
}

// Derives the controls' state from the current input; the boxes, the list and the user edit all
// lead here. OK needs at least one kind, at least one row and, with substitutions on, a user.
void CGraphTypeDlg::UpdateControls()
{
    const bool anyKind = m_depends->isChecked() || m_calls->isChecked() || m_reverse->isChecked();
    const bool substitutions = m_substitutions->isChecked();
    m_ok->setEnabled(anyKind && m_list->topLevelItemCount() > 0
                     && (!substitutions || !m_user->text().isEmpty()));
    m_user->setEnabled(substitutions);
    m_browseUser->setEnabled(substitutions);
    m_remove->setEnabled(!m_list->selectedItems().isEmpty());
    const QTreeWidgetItem* current = m_list->currentItem();
    // Row count, then the current row's place counted from 1: "5 : 3" is the third of five rows. A
    // second number of 0 means no current row.
    m_countPane->setText(QStringLiteral("%1 : %2")
                             .arg(m_list->topLevelItemCount())
                             .arg(current ? m_list->indexOfTopLevelItem(
                                                const_cast<QTreeWidgetItem*>(current)) + 1
                                          : 0));
}

void CGraphTypeDlg::OnOK()
{
    // Relies on the state set by UpdateControls, so a call that does not come from the button
    // cannot accept an incomplete choice.
    if (!m_ok->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_withSubstitutions = m_substitutions->isChecked();
    // Without substitutions the name is stored empty, even if the edit still shows a user chosen
    // earlier.
    m_userName = m_withSubstitutions ? ui::FromQString(m_user->text()) : std::string();
    m_graphKinds = (m_depends->isChecked() ? DependsGraph : 0u)
                   | (m_calls->isChecked() ? CallGraph : 0u)
                   | (m_reverse->isChecked() ? ReverseCallGraph : 0u);
    // The array is rewritten only here, so leaving through Cancel keeps the objects as they were.
    // Each is rebuilt from its row: the type from KeyRole, the name from column 0.
    m_objects.clear();
    for (int index = 0; index < m_list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = m_list->topLevelItem(index);
        m_objects.AddUnique(TObject(row->data(0, KeyRole).toInt(), ui::FromQString(row->text(0))));
    }
    QApplication::restoreOverrideCursor();
    accept();
}
