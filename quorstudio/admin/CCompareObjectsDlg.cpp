// The object comparison dialog and its run.
#include "admin/CCompareObjectsDlg.h"

#include "admin/ArchiveChoice.h"
#include "admin/CListChoiceSubst.h"
#include "admin/COutCompareDlg.h"
#include "SubstitutionSql_p.h"

#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <shelfwork/ChoiceDialogs.h>
#include <shelfwork/TObjectBrowser.h>
#include <shell/CDlgObjectChoice.h>
#include <shell/CMainFrame.h>
#include <shell/COutputWnd.h>
#include <shell/CRookDesignerApp.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace admin {

namespace {

constexpr int ObjectKinds[] = {1, 2, 3, 4, 5, 11, 12};
// The length of the repository's object name columns.
constexpr int NameLength = 255;

const char* KindName(int kind)
{
    switch (kind) {
    case 1: return "Диалоги";
    case 2: return "Списки";
    case 3: return "MDI-окна";
    case 4: return "Процедуры";
    case 5: return "Меню";
    case 11: return "Модули";
    default: return "Z процедуры";
    }
}

// Removes "ODBC;" at the very start only: "ODBC;DSN=a" becomes "DSN=a". Both connect strings kept
// in the query by the dialog pass through here, because they are later compared as plain text to
// decide whether the two sides are one database.
std::string WithoutOdbcPrefix(std::string connect)
{
    if (connect.rfind("ODBC;", 0) == 0)
        connect.erase(0, 5);
    return connect;
}

CErrorHandler* Handler()
{
    IQueryGlobalAPP* host = QueryGlobalAPP();
    return host ? host->GetErrorHandler() : nullptr;
}

std::string DsnOf(CDatabaseEx& database)
{
    // A connect string without a data source names its database instead.
    std::string dsn;
    database.GetDSN(dsn);
    if (dsn.empty())
        GetPartOfString(database.GetShortConnect().c_str(), "Database=", dsn);
    return dsn;
}

// Substitution objects or extra segments of a kind, chosen from a list over a connection.
bool ChooseMembers(QWidget* owner, CDatabaseEx& database, int kind, bool segments, bool single,
                   std::vector<TObjectFullData>& chosen)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(ui::ToQString(segments ? "Выбор доп. сегментов"
                                                 : "Выбор объектов замещения"));
    auto* list = new CListChoiceSubst(&dialog, &database, Handler());
    list->Setup(segments ? CListChoiceSubst::ModeExtSegments : CListChoiceSubst::ModeSubstitutes,
                kind);
    list->SetSingleSelection(single);
    list->ResetData(false, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(ui::ToQString("Отмена"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.resize(560, 360);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Walks the selected rows, each search resuming after the row just handled. A row without a
    // key is skipped; the rest are appended to chosen.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list->GetNextItem(row, LVNI_SELECTED)) {
        TESObject key;
        if (!list->GetItemKey(row, key))
            continue;
        TObjectFullData object(key.m_type, key.m_name);
        object.m_groupId = key.m_groupId;
        object.m_category = segments ? 2 : 1;
        object.m_kind = segments ? 0 : 1;
        if (segments)
            object.m_replacementId = key.m_value;
        const std::string sql =
            segments ? "SELECT G.[GroupName], R.[id_BST], R.[BSTName], R.[id_EST], R.[ESTName] "
                       "FROM [xSegmentGroups] G, [xvES_Replacement] R WHERE G.[id_Group] = ? "
                       "AND R.[id_Replacement] = ?"
                     : "SELECT G.[GroupName] FROM [xSegmentGroups] G WHERE G.[id_Group] = ?";
        // The values must follow the order of the question marks: group first, then replacement,
        // which only the segment query has. If no record is found the object is still added, with
        // its ids but without the names.
        SqlValues values{key.m_groupId};
        if (segments)
            values.emplace_back(key.m_value);
        ForEachRow(database, sql, values, [&](CODBCRecord& found) {
            object.m_groupName = TextAt(found, 0);
            if (segments) {
                object.m_baseSegmentTypeId = IntAt(found, 1);
                object.m_baseSegmentName = TextAt(found, 2);
                object.m_extSegmentTypeId = IntAt(found, 3);
                object.m_extSegmentName = TextAt(found, 4);
            }
        });
        chosen.push_back(object);
    }
    // Accepting with nothing selected counts as no choice, so the callers may rely on at least one
    // object when the answer is true.
    return !chosen.empty();
}

// Two objects are the same when kind, name without regard to case, and all ids agree. Group and
// segment names are left out since the ids stand for them. The backup flag is left out too, so
// accept compares it separately.
bool SameKey(const TObjectFullData& a, const TObjectFullData& b)
{
    return a.m_type == b.m_type && text::EqualNoCase(a.m_name, b.m_name)
           && a.m_groupId == b.m_groupId && a.m_replacementId == b.m_replacementId
           && a.m_baseSegmentTypeId == b.m_baseSegmentTypeId
           && a.m_extSegmentTypeId == b.m_extSegmentTypeId && a.m_autoBackupId == b.m_autoBackupId;
}

}

CCompareObjectsDlg::CCompareObjectsDlg(CQueryObjectCompare& query, CDatabaseEx& current,
                                       QWidget* parent)
    : QDialog(parent), m_query(query), m_current(current), m_kinds(new QComboBox(this)),
      m_dsn1(new QLineEdit(this)),
      m_active1(new QRadioButton(ui::ToQString("Действующие объекты"), this)),
      m_archive1(new QRadioButton(ui::ToQString("Архивные копии"), this)),
      m_category1(new QComboBox(this)), m_name(new QLineEdit(this)), m_group(new QLineEdit(this)),
      m_archiveId(new QLineEdit(this)), m_baseSegment(new QLineEdit(this)),
      m_extSegment(new QLineEdit(this)), m_dsn2(new QLineEdit(this)),
      m_active2(new QRadioButton(ui::ToQString("Действующие объекты"), this)),
      m_archive2(new QRadioButton(ui::ToQString("Архивные копии"), this)),
      m_category2(new QComboBox(this)), m_list(new QTreeWidget(this)),
      m_add(new QPushButton(QStringLiteral("<"), this)),
      m_remove(new QPushButton(QStringLiteral(">"), this)),
      m_ignore(new QCheckBox(ui::ToQString("Игнорировать служебные символы в тексте"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(ui::ToQString("Сравнение объектов"));
    // The fields display m_query.m_first and cannot be typed into. Objects come in through the
    // choice dialogs, which keeps the text in step with the ids behind it.
    for (QLineEdit* edit : {m_dsn1, m_name, m_group, m_archiveId, m_baseSegment, m_extSegment, m_dsn2})
        edit->setReadOnly(true);
    m_name->setMaxLength(NameLength);
    auto* browseName = new QToolButton(this);
    browseName->setText(QStringLiteral("..."));
    auto* browseSource = new QToolButton(this);
    browseSource->setText(QStringLiteral("..."));
    browseSource->setToolTip(ui::ToQString("Выбор источника данных"));
    m_kinds->setToolTip(ui::ToQString("Выбор типа объектов сравнения"));
    m_list->setToolTip(ui::ToQString("Список объектов сравнения"));
    m_add->setToolTip(ui::ToQString("Добавить объекты сравнения"));
    m_remove->setToolTip(ui::ToQString("Удалить выделенный объект из списка сравнения"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAllColumnsShowFocus(true);

    auto* side1 = new QGroupBox(ui::ToQString("Текущий источник"), this);
    auto* form1 = new QGridLayout(side1);
    form1->addWidget(new QLabel(ui::ToQString("База данных:"), side1), 0, 0);
    form1->addWidget(m_dsn1, 0, 1, 1, 2);
    // Adding the buttons to this layout makes the group box their parent. Radio buttons exclude
    // one another within a parent, so the pair here works apart from the pair of the second
    // source.
    form1->addWidget(m_active1, 1, 0);
    form1->addWidget(m_archive1, 1, 1);
    form1->addWidget(new QLabel(ui::ToQString("Категория:"), side1), 2, 0);
    form1->addWidget(m_category1, 2, 1, 1, 2);
    form1->addWidget(new QLabel(ui::ToQString("Имя объекта:"), side1), 3, 0);
    form1->addWidget(m_name, 3, 1);
    form1->addWidget(browseName, 3, 2);
    form1->addWidget(new QLabel(ui::ToQString("Группа:"), side1), 4, 0);
    form1->addWidget(m_group, 4, 1, 1, 2);
    form1->addWidget(new QLabel(ui::ToQString("ID в архиве:"), side1), 5, 0);
    form1->addWidget(m_archiveId, 5, 1, 1, 2);
    form1->addWidget(new QLabel(ui::ToQString("Базовый сегмент:"), side1), 6, 0);
    form1->addWidget(m_baseSegment, 6, 1, 1, 2);
    form1->addWidget(new QLabel(ui::ToQString("Доп. сегмент:"), side1), 7, 0);
    form1->addWidget(m_extSegment, 7, 1, 1, 2);
    form1->setRowStretch(8, 1);

    auto* side2 = new QGroupBox(ui::ToQString("Источник 2"), this);
    auto* form2 = new QGridLayout(side2);
    form2->addWidget(new QLabel(ui::ToQString("База данных:"), side2), 0, 0);
    form2->addWidget(m_dsn2, 0, 1);
    form2->addWidget(browseSource, 0, 2);
    form2->addWidget(m_active2, 1, 0);
    form2->addWidget(m_archive2, 1, 1);
    form2->addWidget(new QLabel(ui::ToQString("Категория:"), side2), 2, 0);
    form2->addWidget(m_category2, 2, 1, 1, 2);
    form2->addWidget(new QLabel(ui::ToQString("Список объектов"), side2), 3, 0, 1, 3);
    form2->addWidget(m_list, 4, 0, 1, 3);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch();
    auto* sides = new QHBoxLayout;
    sides->addWidget(side1, 1);
    sides->addLayout(middle);
    sides->addWidget(side2, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(ui::ToQString("Тип объекта:"), this));
    top->addWidget(m_kinds, 1);
    auto* cancel = new QPushButton(ui::ToQString("Отмена"), this);
    m_ok->setToolTip(ui::ToQString("Выполнить сравнение"));
    cancel->setToolTip(ui::ToQString("Закрыть окно"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ignore);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sides, 1);
    layout->addLayout(bottom);
    m_ok->setDefault(true);

    m_filling = true;
    for (int kind : ObjectKinds)
        m_kinds->addItem(ui::ToQString(KindName(kind)), kind);
    // A kind that is not in the box gives -1 from findData, which becomes the first entry.
    m_kinds->setCurrentIndex(std::max(0, m_kinds->findData(m_query.m_objectType)));
    m_active1->setChecked(true);
    m_active2->setChecked(true);
    m_ignore->setChecked(m_query.m_ignoreWhiteSpace);
    try {
        m_dsn1->setText(ui::ToQString(DsnOf(m_current)));
        m_query.m_firstConnect = WithoutOdbcPrefix(m_current.GetShortConnect());
    } catch (const CDBException& e) {
        FatalDBError(e);
    }
    m_filling = false;
    // An empty or equal second string means that both sides use the current database, so no
    // connection is opened and the source name is copied. The test is textual: two spellings of
    // one database count as two sources.
    if (m_query.m_secondConnect.empty() || m_query.m_secondConnect == m_query.m_firstConnect) {
        m_query.m_secondConnect = m_query.m_firstConnect;
        m_dsn2->setText(m_dsn1->text());
    } else if (!OpenSource2(m_query.m_secondConnect)) {
        UpdateState();
        return;
    }
    m_filling = true;
    FillCategories();
    // The category of the first object sets both boxes, since the query has no separate one for
    // the second side. Extra segments lock the second box, as they are compared only with their
    // own sort.
    const int category = m_query.m_first.m_category;
    m_category1->setCurrentIndex(EntryOfCategory(Kind(), category));
    m_category2->setCurrentIndex(EntryOfCategory(Kind(), category));
    m_category2->setEnabled(category != 2);
    m_filling = false;
    // The copy is needed because ResetList empties m_query.m_objects. ResetList in turn has to
    // follow the choice of categories, from which it takes its columns, and AddSource2Objects then
    // fills rows to match.
    const std::vector<TObjectFullData> preset = m_query.m_objects;
    ResetList();
    AddSource2Objects(preset);
    ShowCurrent();

    // Connected after the preset is in place, so the steps above do not reach handlers that would
    // clear it. The radio buttons use clicked, which setChecked does not emit.
    connect(m_kinds, &QComboBox::currentIndexChanged, this, [this] { OnKindChanged(); });
    connect(m_category1, &QComboBox::currentIndexChanged, this, [this] { OnCurrentCategoryChanged(); });
    connect(m_category2, &QComboBox::currentIndexChanged, this, [this] { OnSource2CategoryChanged(); });
    for (QRadioButton* radio : {m_active1, m_archive1})
        connect(radio, &QRadioButton::clicked, this, [this] { ClearCurrent(); });
    for (QRadioButton* radio : {m_active2, m_archive2})
        connect(radio, &QRadioButton::clicked, this, [this] { ResetList(); });
    connect(browseName, &QToolButton::clicked, this, [this] { OnChooseCurrent(); });
    connect(browseSource, &QToolButton::clicked, this, [this] { OnChooseSource2(); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAddSource2(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveSelected(); });
    connect(m_ok, &QPushButton::clicked, this, &CCompareObjectsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCompareObjectsDlg::reject);
    m_ignore->setEnabled(Kind() != 5);
    UpdateState();
}

CCompareObjectsDlg::~CCompareObjectsDlg() = default;

// Translates a box position into a category: 0 base, 1 substitution, 2 extra segment, 3 module.
// For kinds 1 to 4 the position is the category. Kinds 5 and 12 have no segments, and kind 11 has
// no substitutions, so its entry 1 means 2 and its entry 0 means 3. An empty box (-1) falls back
// to the base entry.
int CCompareObjectsDlg::CategoryOfEntry(int kind, int entry)
{
    if (kind == 5 || kind == 12)
        return entry == 1 ? 1 : 0;
    if (kind == 11)
        return entry == 1 ? 2 : 3;
    return entry < 0 ? 0 : entry;
}

// The inverse of CategoryOfEntry: category 2 is entry 1 for kind 11 but entry 2 for kinds 1 to 4.
// A category that the kind does not offer gives entry 0.
int CCompareObjectsDlg::EntryOfCategory(int kind, int category)
{
    if (kind == 5 || kind == 12)
        return category == 1 ? 1 : 0;
    if (kind == 11)
        return category == 2 ? 1 : 0;
    return category == 2 ? 2 : category == 1 ? 1 : 0;
}

int CCompareObjectsDlg::Kind() const
{
    return m_kinds->currentData().toInt();
}

// The order of the entries must agree with CategoryOfEntry and EntryOfCategory. Clearing and
// refilling a box changes its current index, so callers set m_filling first; otherwise the
// category handlers would run on half-filled boxes. Afterwards both boxes stand at entry 0.
void CCompareObjectsDlg::FillCategories()
{
    const int kind = Kind();
    for (QComboBox* box : {m_category1, m_category2}) {
        box->clear();
        box->addItem(ui::ToQString("Базовые объекты"));
        if (kind == 11) {
            box->addItem(ui::ToQString("Доп. сегменты"));
            continue;
        }
        box->addItem(ui::ToQString("Объекты замещения"));
        if (kind != 5 && kind != 12)
            box->addItem(ui::ToQString("Доп. сегменты"));
    }
}

// The boxes are refilled quietly and the category handler is then called once by hand. It clears
// both sides, whose objects were of the former kind, and unlocks the second box if segments had
// locked it.
void CCompareObjectsDlg::OnKindChanged()
{
    if (m_filling)
        return;
    m_filling = true;
    FillCategories();
    m_filling = false;
    m_ignore->setEnabled(Kind() != 5);
    OnCurrentCategoryChanged();
}

// Objects of the old category are dropped on both sides. Choosing extra segments moves the second
// box to segments and locks it; leaving them unlocks it and returns it to the base entry. Between
// other categories the second box keeps its choice, so a substitution object can be compared with
// a base one. m_filling stops the second box's handler from running meanwhile.
void CCompareObjectsDlg::OnCurrentCategoryChanged()
{
    if (m_filling)
        return;
    ClearCurrent();
    const int category = CategoryOfEntry(Kind(), m_category1->currentIndex());
    m_filling = true;
    if (category == 2) {
        m_category2->setCurrentIndex(EntryOfCategory(Kind(), 2));
        m_category2->setEnabled(false);
    } else if (!m_category2->isEnabled()) {
        m_category2->setEnabled(true);
        m_category2->setCurrentIndex(0);
    }
    m_filling = false;
    ResetList();
}

// Segments chosen on the second side pull the first side along and lock the second box, which is
// released again by changing the first. With m_filling set the handler of the first box does not
// run, so its object is cleared explicitly here.
void CCompareObjectsDlg::OnSource2CategoryChanged()
{
    if (m_filling)
        return;
    ResetList();
    if (CategoryOfEntry(Kind(), m_category2->currentIndex()) == 2) {
        m_filling = true;
        m_category1->setCurrentIndex(EntryOfCategory(Kind(), 2));
        m_category2->setEnabled(false);
        m_filling = false;
        ClearCurrent();
    }
}

void CCompareObjectsDlg::ClearCurrent()
{
    m_query.m_first = TObjectFullData();
    ShowCurrent();
}

// Empties the objects and their rows together: row i of m_list stands for m_query.m_objects[i],
// and OnRemoveSelected depends on it. The columns follow the archive button and the category, so
// an archived extra segment has 2 + 1 + 1 + 2 = 6 of them. AddSource2Objects builds its cells by
// the same conditions, and the two must change together.
void CCompareObjectsDlg::ResetList()
{
    m_query.m_objects.clear();
    const bool archive = m_archive2->isChecked();
    const int category = CategoryOfEntry(Kind(), m_category2->currentIndex());
    QStringList headers;
    if (archive)
        headers << ui::ToQString("ID записи в архиве") << ui::ToQString("Дата архивирования");
    headers << ui::ToQString("Имя объекта");
    if (category == 1 || category == 2)
        headers << ui::ToQString("Имя группы");
    if (category == 2)
        headers << ui::ToQString("Баз. сегмент") << ui::ToQString("Доп. сегмент");
    m_list->clear();
    m_list->setColumnCount(headers.size());
    m_list->setHeaderLabels(headers);
    UpdateState();
}

// Redraws the first side from m_query.m_first alone. Fields that do not apply to its category are
// blanked, so nothing remains from the object shown before.
void CCompareObjectsDlg::ShowCurrent()
{
    const TObjectFullData& object = m_query.m_first;
    m_name->setText(ui::ToQString(object.m_name));
    const int category = object.m_category;
    m_group->setText(category == 1 || category == 2 ? ui::ToQString(object.m_groupName) : QString());
    m_archiveId->setText(object.m_fromBackup ? QString::number(object.m_autoBackupId) : QString());
    m_baseSegment->setText(category == 2 ? ui::ToQString(object.m_baseSegmentName) : QString());
    m_extSegment->setText(category == 2 ? ui::ToQString(object.m_extSegmentName) : QString());
    UpdateState();
}

void CCompareObjectsDlg::UpdateState()
{
    m_remove->setEnabled(m_list->topLevelItemCount() > 0);
    m_ok->setEnabled(m_list->topLevelItemCount() > 0 && !m_name->text().isEmpty());
}

void CCompareObjectsDlg::OnChooseSource2()
{
    quordata::LoginDrivers drivers;
    CLoginDlg login(this, "COMPARE", drivers.Names(), drivers.Count());
    if (login.DoModal() != IDOK)
        return;
    std::string connect;
    login.GetConnectStr(connect);
    if (OpenSource2(connect))
        ResetList();
}

// Tries the connection and takes its connect string and source name. The database object is local
// and goes at the end; OnAddSource2 and RunCompareObjects open their own from the stored string.
// An answer other than 1 is a failure, reported here.
bool CCompareObjectsDlg::OpenSource2(const std::string& connect)
{
    CWaitCursor wait;
    CDatabaseEx other;
    std::string error;
    try {
        if (other.OpenDBExStr(connect.c_str(), false, error) != 1) {
            ui::MessageBox(this, error, nullptr, MB_OK | MB_ICONWARNING);
            return false;
        }
        m_query.m_secondConnect = WithoutOdbcPrefix(other.GetShortConnect());
        m_dsn2->setText(ui::ToQString(DsnOf(other)));
    } catch (const CDBException& e) {
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONWARNING);
        return false;
    }
    // Clears the rows but not m_query.m_objects, so a caller must follow a success with ResetList,
    // as the constructor and OnChooseSource2 do.
    m_list->clear();
    return true;
}

// Picks one of three dialogs by the state of the side: base objects and modules in use, archived
// copies of whatever category, or substitution objects and extra segments in use. The first side
// takes a single object, the second may take several. True means that chosen is not empty. The
// archive branch replaces the vector while the others append, so callers pass an empty one.
bool CCompareObjectsDlg::Choose(CDatabaseEx& database, bool source2,
                                std::vector<TObjectFullData>& chosen)
{
    const int kind = Kind();
    const bool archive = source2 ? m_archive2->isChecked() : m_archive1->isChecked();
    const int category =
        CategoryOfEntry(kind, (source2 ? m_category2 : m_category1)->currentIndex());
    if (!archive && (category == 0 || category == 3)) {
        TObjectBrowser request(kind);
        request.m_bSingleSelection = !source2;
        int answer = 0;
        if (kind == 11) {
            CDlgModuleChoice dialog(this, &request, &database);
            answer = dialog.DoModal();
        } else {
            CDlgObjectChoice dialog(this, &request, &database);
            answer = dialog.DoModal();
        }
        if (answer != IDOK || request.m_arrObjects.empty())
            return false;
        for (const TObject& object : request.m_arrObjects) {
            TObjectFullData full(object.m_type, object.m_name);
            full.m_category = kind == 11 ? 3 : 0;
            chosen.push_back(full);
        }
        return true;
    }
    if (archive) {
        TObjectFullDataList request;
        request.m_objectType = kind;
        request.m_category = category;
        request.m_typeChangeable = false;
        request.m_categoryChangeable = false;
        request.m_singleSelection = !source2;
        CDlgChoiceArch dialog(&request, &database, Handler(), this);
        if (dialog.DoModal() != IDOK || request.m_result.empty())
            return false;
        chosen = request.m_result;
        return true;
    }
    return ChooseMembers(this, database, kind, category == 2, !source2, chosen);
}

void CCompareObjectsDlg::OnChooseCurrent()
{
    std::vector<TObjectFullData> chosen;
    try {
        if (!Choose(m_current, false, chosen))
            return;
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    // A true answer from Choose guarantees at least one object, so front needs no test.
    SetCurrentObject(chosen.front());
}

void CCompareObjectsDlg::SetCurrentObject(const TObjectFullData& object)
{
    m_query.m_first = object;
    if (object.m_category != 1 && object.m_category != 2)
        m_query.m_first.m_fromBackup = m_archive1->isChecked() && object.m_fromBackup;
    ShowCurrent();
}

void CCompareObjectsDlg::OnAddSource2()
{
    std::vector<TObjectFullData> chosen;
    // Opened only when the second source differs. It is declared at this level because database
    // may point to it and must stay valid through the whole of Choose.
    CDatabaseEx other;
    CDatabaseEx* database = &m_current;
    if (m_query.m_secondConnect != m_query.m_firstConnect) {
        std::string error;
        if (other.OpenDBExStr(m_query.m_secondConnect.c_str(), false, error) != 1) {
            ui::MessageBox(this, "Ошибка открытия Источника данных 2", nullptr, MB_OK | MB_ICONERROR);
            return;
        }
        database = &other;
    }
    try {
        if (!Choose(*database, true, chosen))
            return;
    } catch (const CDBException& e) {
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    AddSource2Objects(chosen);
}

// Skips objects already listed, including repeats within objects itself, because each accepted one
// joins the vector being searched. The argument must not be m_query.m_objects: push_back could
// move the elements under the loop, which is why the constructor hands in a copy.
void CCompareObjectsDlg::AddSource2Objects(const std::vector<TObjectFullData>& objects)
{
    for (const TObjectFullData& object : objects) {
        const bool present = std::any_of(m_query.m_objects.begin(), m_query.m_objects.end(),
                                         [&](const TObjectFullData& o) { return SameKey(o, object); });
        if (present)
            continue;
        m_query.m_objects.push_back(object);
        QStringList cells;
        if (m_archive2->isChecked())
            cells << QString::number(object.m_autoBackupId) << QString();
        cells << ui::ToQString(object.m_name);
        const int category = CategoryOfEntry(Kind(), m_category2->currentIndex());
        if (category == 1 || category == 2)
            cells << ui::ToQString(object.m_groupName);
        if (category == 2)
            cells << ui::ToQString(object.m_baseSegmentName) << ui::ToQString(object.m_extSegmentName);
        m_list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    if (m_list->topLevelItemCount() > 0 && m_list->selectedItems().isEmpty())
        m_list->topLevelItem(0)->setSelected(true);
    UpdateState();
}

// Goes from the bottom up so that a removal does not shift rows still to be visited: with rows 1
// and 3 selected, 3 goes first and 1 keeps its place. The tree gives up ownership of a taken item,
// hence the delete. The vector loses the same index, and last ends as the topmost removed row,
// whose upper neighbour is selected.
void CCompareObjectsDlg::OnRemoveSelected()
{
    int last = -1;
    for (int row = m_list->topLevelItemCount() - 1; row >= 0; --row) {
        if (!m_list->topLevelItem(row)->isSelected())
            continue;
        delete m_list->takeTopLevelItem(row);
        m_query.m_objects.erase(m_query.m_objects.begin() + row);
        last = row;
    }
    const int select = std::max(0, last - 1);
    if (select < m_list->topLevelItemCount())
        m_list->topLevelItem(select)->setSelected(true);
    UpdateState();
}

// Writes the choices into the caller's query and then checks them; a failed check returns without
// closing the dialog. The mode follows the category of the first side alone, even when the second
// side has another.
void CCompareObjectsDlg::accept()
{
    const int kind = Kind();
    m_query.m_objectType = kind;
    m_query.m_ignoreWhiteSpace = m_ignore->isChecked() && kind != 5;
    const int category1 = CategoryOfEntry(kind, m_category1->currentIndex());
    const int category2 = CategoryOfEntry(kind, m_category2->currentIndex());
    m_query.m_mode = category1 == 2 ? CQueryObjectCompare::ModeExtraSegments
                   : category1 == 1 ? CQueryObjectCompare::ModeSubstitutions
                   : category1 == 3 ? CQueryObjectCompare::ModeModules
                                    : CQueryObjectCompare::ModeObjects;
    // The flags are set from the buttons before the self-comparison test below, which reads them
    // on both sides.
    m_query.m_first.m_fromBackup = m_archive1->isChecked();
    for (TObjectFullData& object : m_query.m_objects)
        object.m_fromBackup = m_archive2->isChecked();
    if (m_name->text().isEmpty()) {
        m_name->selectAll();
        m_name->setFocus();
        return;
    }
    if (m_query.m_objects.empty()) {
        m_list->setFocus();
        return;
    }
    // Refuses just the case where one object would be compared with itself: same connection,
    // category, key and backup state, and a single entry in the list. With a second entry the run
    // is allowed, and so is an archived copy against the object in use.
    if (m_query.m_firstConnect == m_query.m_secondConnect && category1 == category2
        && m_query.m_objects.size() == 1 && SameKey(m_query.m_objects.front(), m_query.m_first)
        && m_query.m_objects.front().m_fromBackup == m_query.m_first.m_fromBackup) {
        ui::MessageBox(this, SelfCompared, "Предупреждение", MB_OK | MB_ICONWARNING);
        return;
    }
    QDialog::accept();
}

// Shows the dialog, compares and sends the result to the output pane. The caller's query serves as
// both preset and result. True means that a comparison was made and shown, whether or not
// differences were found; cancelling or an error gives false.
bool RunCompareObjects(CQueryObjectCompare& query, QWidget* parent)
{
    IQueryGlobalAPP* host = QueryGlobalAPP();
    CDatabaseEx* current = host ? host->GetDatabase() : nullptr;
    if (!current)
        return false;
    {
        CCompareObjectsDlg dialog(query, *current, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    CDatabaseEx other;
    CDatabaseEx* second = current;
    // Equal strings reuse the current connection for both sides. Otherwise other is opened, and it
    // is declared outside the block so that it lives until the comparison is over.
    if (query.m_secondConnect != query.m_firstConnect) {
        try {
            std::string error;
            if (other.OpenDBExStr(query.m_secondConnect.c_str(), false, error) != 1) {
                ui::MessageBox(parent, error, nullptr, MB_OK | MB_ICONERROR);
                return false;
            }
        } catch (const CDBException& e) {
            ui::MessageBox(parent, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
        second = &other;
    }
    query.m_differences.clear();
    eCompare result = eCompareFailed;
    {
        // The inner block ends the wait cursor before the message boxes below can appear.
        CWaitCursor wait;
        result = CompareObjects(current, second, query);
    }
    if (result == eCompareFailed) {
        ui::MessageBox(parent, "Ошибка сравнения объектов", nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    if (result == eCompareAbsent) {
        ui::MessageBox(parent, "Объекты не найдены!", nullptr, MB_OK | MB_ICONWARNING);
        return false;
    }
    COutCompareDlg& pane = CompareOutputPane();
    pane.Fill(query);
    // Inside the main frame the output dock is made visible and the pane's tab brought forward.
    // indexOf gives -1 when the pane is not one of the tabs, and then the current tab stays.
    // Without such a frame the pane is shown by itself.
    if (auto* frame = dynamic_cast<CMainFrame*>(ui::MainWindow())) {
        if (QDockWidget* dock = frame->Dock(CMainFrame::OutputDock))
            dock->show();
        if (COutputWnd* output = frame->Output()) {
            const int tab = output->indexOf(&pane);
            if (tab >= 0 && output->currentIndex() != tab)
                output->setCurrentIndex(tab);
        }
    } else {
        pane.show();
    }
    return true;
}

}
