// The list options dialog: the check list of the grid's columns beside their decimals, the
// order bar that moves the grid's columns at once, the font's format bar and the options.
#include "browsers/CCheckListDlg.h"

#include "BrowsersResources_p.h"

#include <grid/sColumn.h>
#include <quillset/CFormatBar.h>
#include <quorkit/CCheckListCtrl.h>
#include <shell/CMainDocOptions.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Lets the user check and reorder rows, set their decimals, and change a font and a few output
// options. m_rowTexts, m_checks and m_decimals run in parallel, one entry per row, and both lists
// are refilled from them after a move. The format bar needs m_font and the order bar needs m_grid,
// so both must be set before OnInitDialog runs. The two lists keep the same current row through
// SyncSelection, while m_synchronising mutes the signals the dialog's own changes raise. Options
// travel through DoDataExchange, but checks are collected separately and decimals are stored as
// they are typed.
constexpr int IdCheckList = 1066;
constexpr int IdDecimals = 1084;
constexpr int IdSeparator = 1081;
constexpr int IdExcelTemplate = 2022;
constexpr int IdExcelBrowse = 2023;
constexpr int IdWordTemplate = 2020;
constexpr int IdWordBrowse = 2021;
constexpr int IdOrderUp = 3893;
constexpr int IdOrderDown = 3894;
// The three style commands are handled through m_router, not through OnCommand.
constexpr std::uint32_t IdBold = 18363;
constexpr std::uint32_t IdItalic = 18364;
constexpr std::uint32_t IdUnderline = 18366;
// The template keeps the options hidden; the dialog shows them.
constexpr int OptionControls[] = {1081, 1080, 1091, 1092, 1093, 2022, 2020, 2023, 2021,
                                  1075, 1076, 1078, 1079, 1082, 1083, 1085, 1086};

QWidget* MakeCheckList(QWidget& parent, const ui::DialogControl&)
{
    return new quorkit::CCheckListCtrl(&parent);
}

// The edit triggers are off, so a cell opens for editing through the editItem call in eventFilter,
// which leaves rows without decimals alone.
QWidget* MakeDecimals(QWidget& parent, const ui::DialogControl&)
{
    auto* list = new QTreeWidget(&parent);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setRootIsDecorated(false);
    list->setColumnCount(1);
    return list;
}

// Runs during static initialisation, so the class names are known before a dialog is built from
// its template. The second name is registered only if the first call returns true.
const bool registered = ui::RegisterControlClass(QStringLiteral("CCheckListCtrl"), MakeCheckList)
                        && ui::RegisterControlClass(QStringLiteral("CCheckListDecimals"),
                                                    MakeDecimals);

// Without a primary screen 96 is assumed. Both directions of the font height conversion use this
// value, so they agree with each other.
int ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

// Moves an option between its check box and an int: saving gives 0 or 1, loading checks the box
// for a value other than 0. If the control is no QCheckBox, the value stays as it was.
void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = dynamic_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

}

CCheckListDlg::CCheckListDlg(std::vector<std::string>& columnTitles,
                             std::vector<std::string>& rowTexts,
                             std::vector<std::uint32_t>& checks, COptionsFont* font,
                             QWidget* parent)
    : CDialog(217, parent), m_columnTitles(columnTitles), m_rowTexts(rowTexts),
      m_checks(checks), m_font(font)
{
    (void)registered;
}

CCheckListDlg::~CCheckListDlg() = default;

int CCheckListDlg::DoModal()
{
    // The local object lasts until the modal loop has returned, so the browsers' module stays
    // selected while the dialog is created and run.
    CSetResourceHandle resources(&browsers::Resources());
    return CDialog::DoModal();
}

void CCheckListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The list pointers are bound here, so code that may run before the first exchange has to test
    // them, as LayOut does.
    DDX_Control(pDX, IdCheckList, m_checkList);
    DDX_Control(pDX, IdDecimals, m_decimalsList);
    DDX_Check(pDX, 1075, m_noDuplicates);
    DDX_Check(pDX, 1076, m_chart);
    DDX_Check(pDX, 1078, m_showEmptyWord);
    DDX_Check(pDX, 1079, m_wordTable);
    DDX_Check(pDX, 1082, m_excelGrouping);
    DDX_Check(pDX, 1083, m_hideZeros);
    DDX_Check(pDX, 1085, m_gridLines);
    DDX_Check(pDX, 1086, m_printColours);
    DDX_Text(pDX, IdSeparator, m_separator);
    // Must follow the exchange of m_separator directly, since it checks the value just
    // transferred.
    DDV_MaxChars(pDX, m_separator, 1);
    DDX_Text(pDX, IdExcelTemplate, m_excelTemplate);
    DDX_Text(pDX, IdWordTemplate, m_wordTemplate);
}

bool CCheckListDlg::OnInitDialog()
{
    // Comes first because it runs the data exchange that sets m_checkList and m_decimalsList, both
    // used below.
    CDialog::OnInitDialog();
    if (auto* separator = dynamic_cast<QLineEdit*>(GetDlgItem(IdSeparator)))
        separator->setMaxLength(1);
    m_checkList->AddColumns(m_columnTitles, false);
    m_checkList->AddRows(m_rowTexts, m_checks);
    m_checkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_checkList->installEventFilter(this);
    // Top and height start from the template's geometry. A bar added below moves the top down and
    // cuts the height by the same amount, so the lists' lower edge stays in place; LayOut reuses
    // both values on every resize.
    m_listTop = m_checkList->y();
    m_listHeight = m_checkList->height();

    if (m_font) {
        m_router = std::make_unique<ui::CommandRouter>(*this);
        m_router->OnCommand(IdBold, [this] { ToggleStyle(CFE_BOLD); });
        m_router->OnCommand(IdItalic, [this] { ToggleStyle(CFE_ITALIC); });
        m_router->OnCommand(IdUnderline, [this] { ToggleStyle(CFE_UNDERLINE); });
        // Gives a style button its update rule: enabled, and pressed when the font has the style.
        // Bold means a weight above 400, the same limit ToggleStyle uses.
        const auto pressed = [this](std::uint32_t id) {
            m_router->OnUpdate(id, [this, id](CCmdUI& state) {
                state.Enable(true);
                const bool on = id == IdBold        ? m_font->weight > 400
                                : id == IdItalic    ? m_font->italic != 0
                                                    : m_font->underline != 0;
                state.SetCheck(on ? 1 : 0);
            });
        };
        pressed(IdBold);
        pressed(IdItalic);
        pressed(IdUnderline);
        if (CreateFormatBar(this, m_formatBar, *m_router, 7)) {
            // The sum is 66612, which keeps the bar's id apart from 1076, the check box exchanged
            // with m_chart.
            ui::SetDialogItemId(*m_formatBar, 1076 + 0x10000);
            connect(m_formatBar, &CFormatBar::GetCharFormat, this, [this](CCharFormat& format) {
                format.dwMask = CFM_SIZE | CFM_FACE | CFM_CHARSET;
                // Converts a negative pixel height to twips by way of whole points. At 96 dpi a
                // height of -16 gives 16 * 72 / 96 = 12 points, so 240 twips; the handler below
                // turns 240 back into -16.
                format.yHeight = 20 * (-m_font->height * 72 / ScreenDpi());
                format.bCharSet = m_font->charSet;
                format.bPitchAndFamily = m_font->pitchAndFamily;
                std::strncpy(format.szFaceName, m_font->FaceName().c_str(), 31);
            });
            connect(m_formatBar, &CFormatBar::SetCharFormatRequested, this,
                    [this](const CCharFormat& format) {
                        m_fontChanged = true;
                        // Only the parts flagged in dwMask are taken over, so picking a new size
                        // leaves the face and character set alone.
                        if (format.dwMask & CFM_CHARSET)
                            m_font->charSet = format.bCharSet;
                        if (format.dwMask & CFM_SIZE)
                            m_font->height = -(format.yHeight / 20) * ScreenDpi() / 72;
                        if (format.dwMask & CFM_FACE) {
                            // The name is zeroed first and at most size - 1 bytes are copied, so
                            // it stays terminated and no tail of a longer old name is left behind.
                            m_font->faceName.fill('\0');
                            const std::size_t length = strnlen(
                                format.szFaceName, m_font->faceName.size() - 1);
                            std::memcpy(m_font->faceName.data(), format.szFaceName, length);
                        }
                    });
            const int barHeight = m_formatBar->sizeHint().height() + 7;
            // The order bar takes the top right corner.
            const int orderWidth = 3 * (m_formatBar->iconSize().height() + 11);
            const int barWidth = m_grid ? width() - orderWidth : width();
            m_formatBar->setGeometry(m_checkList->x(), 0, barWidth, barHeight);
            m_formatBar->show();
            m_listTop += barHeight;
            m_listHeight -= barHeight;
            m_formatBar->SyncToView();
            m_router->UpdateCommands();
        }
    }
    // Read before the LayOut call below narrows the list. Without a format bar the order bar
    // starts at six eighths of this width, so 400 puts it at 300.
    const int listWidth = m_checkList->width();
    if (m_grid) {
        m_orderBar = new QToolBar(this);
        QAction* up = m_orderBar->addAction(style()->standardIcon(QStyle::SP_ArrowLeft),
                                            ui::ToQString(browsers::String(9838)));
        QAction* down = m_orderBar->addAction(style()->standardIcon(QStyle::SP_ArrowRight),
                                              ui::ToQString(browsers::String(9839)));
        up->setData(IdOrderUp);
        down->setData(IdOrderDown);
        // Left moves the row towards the top of the list, which is towards the grid's first
        // column.
        connect(up, &QAction::triggered, this, [this] { ChangeRowOrder(true); });
        connect(down, &QAction::triggered, this, [this] { ChangeRowOrder(false); });
        const int b = m_orderBar->iconSize().height() + 11;
        // Right of the format bar, whose font boxes need more room than the check list's
        // first six eighths leave.
        m_orderBar->setGeometry(m_formatBar ? width() - 3 * b : listWidth * 6 / 8, 0, 3 * b, b);
        m_orderBar->show();
        // With a format bar the strip above the lists has already been reserved, and the order bar
        // shares it.
        if (!m_formatBar) {
            m_listTop += b;
            m_listHeight -= b;
        }
    }
    for (int id : OptionControls)
        if (QWidget* control = GetDlgItem(id))
            control->show();
    m_decimalsList->setHeaderLabels({ui::ToQString(browsers::String(9836))});
    FillDecimals();
    m_decimalsList->installEventFilter(this);
    // The signal also fires when code rewrites a cell. The guard keeps SetRowDecimals from calling
    // itself through its own setText.
    connect(m_decimalsList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_synchronising)
            SetRowDecimals(m_decimalsList->indexOfTopLevelItem(item),
                           ui::FromQString(item->text(0)));
    });
    connect(m_checkList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { SyncSelection(current.row(), true); });
    connect(m_decimalsList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                SyncSelection(m_decimalsList->indexOfTopLevelItem(item), false);
            });
    // Done after the connections, so that selecting the first row here also selects it in the
    // decimals list.
    if (m_checkList->GetItemCount() > 0)
        m_checkList->setCurrentIndex(m_checkList->model()->index(0, 0));
    LayOut(width());
    return true;
}

// Missing entries are filled up with 0. A negative entry marks a row without decimals: it shows as
// --- and cannot be edited. Clearing the list and setting flags raise signals, hence the guard
// around the whole refill.
void CCheckListDlg::FillDecimals()
{
    m_synchronising = true;
    m_decimalsList->clear();
    if (m_decimals.size() < m_rowTexts.size())
        m_decimals.resize(m_rowTexts.size(), 0);
    for (std::size_t i = 0; i < m_rowTexts.size(); ++i) {
        const int value = m_decimals[i];
        auto* item = new QTreeWidgetItem(m_decimalsList, {value < 0 ? QStringLiteral("---")
                                                                    : QString::number(value)});
        if (value >= 0)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_synchronising = false;
}

// Gives the check list four fifths of the width and the decimals the rest: 500 makes 400 and 100,
// and two check list columns then get 200 and 196. Top and height do not follow the dialog's size.
void CCheckListDlg::LayOut(int cx)
{
    // A resize can arrive before the lists are bound.
    if (!m_checkList || !m_decimalsList)
        return;
    const int c = cx - cx / 5;
    const int columns = m_checkList->model()->columnCount();
    for (int i = 0; i < columns; ++i)
        m_checkList->SetColumnWidth(i, c / columns - (i + 1 == columns ? 4 : 0));
    m_checkList->setGeometry(0, m_listTop, c, m_listHeight);
    m_decimalsList->setGeometry(c, m_listTop, cx / 5, m_listHeight);
    m_decimalsList->setColumnWidth(0, cx / 5 - 4);
    m_decimalsList->show();
}

void CCheckListDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    LayOut(width());
}

// Carries the current row of one list over to the other. The guard stops the answering signal from
// coming back, and a row of -1, as reported when a list has no current row, is ignored.
void CCheckListDlg::SyncSelection(int row, bool fromCheckList)
{
    if (m_synchronising || row < 0)
        return;
    m_synchronising = true;
    if (fromCheckList) {
        if (m_decimalsList->indexOfTopLevelItem(m_decimalsList->currentItem()) != row)
            m_decimalsList->setCurrentItem(m_decimalsList->topLevelItem(row));
    } else if (m_checkList->currentIndex().row() != row) {
        m_checkList->setCurrentIndex(m_checkList->model()->index(row, 0));
        m_checkList->scrollTo(m_checkList->currentIndex());
    }
    m_synchronising = false;
}

// Stores typed decimals and returns whether they were accepted. The cell is rewritten from the
// stored number in either case: "2x" becomes 2, text without a leading number becomes 0, and "-2"
// beeps and brings the old value back. Rows marked negative are refused.
bool CCheckListDlg::SetRowDecimals(int row, const std::string& typed)
{
    if (row < 0 || row >= static_cast<int>(m_decimals.size()) || m_decimals[row] < 0)
        return false;
    const int value = std::atoi(typed.c_str());
    QTreeWidgetItem* item = m_decimalsList->topLevelItem(row);
    m_synchronising = true;
    if (value < 0)
        QApplication::beep();
    else
        m_decimals[row] = value;
    if (item)
        item->setText(0, QString::number(m_decimals[row]));
    m_synchronising = false;
    return value >= 0;
}

// Serves both lists: Ctrl+Left and Ctrl+Right move the current row. In the decimals list a digit
// replaces the value and Ctrl+E keeps it, and both open the editor. These keys are consumed even
// on a --- row, so the tree does not react to them.
bool CCheckListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        if (control && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            ChangeRowOrder(key->key() == Qt::Key_Left);
            return true;
        }
        if (watched == m_decimalsList) {
            const bool digit = key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && !control;
            if (digit || (control && key->key() == Qt::Key_E)) {
                QTreeWidgetItem* item = m_decimalsList->currentItem();
                const int row = m_decimalsList->indexOfTopLevelItem(item);
                if (item && row >= 0 && m_decimals[row] >= 0) {
                    // Stored before the editor opens, so the editor starts with the new digit.
                    // Qt's codes for the digit keys equal their ASCII codes, which makes the cast
                    // give the character itself.
                    if (digit)
                        SetRowDecimals(row, std::string(1, static_cast<char>(key->key())));
                    m_decimalsList->editItem(item, 0);
                }
                return true;
            }
        }
    }
    return CDialog::eventFilter(watched, event);
}

// Moves the current row one place, wrapping at the ends, and the grid's column with it. The
// vectors are changed first and the lists refilled from them, so the three must stay equally long.
void CCheckListDlg::ChangeRowOrder(bool left)
{
    if (!m_grid || !m_checkList)
        return;
    const int s = m_checkList->currentIndex().row();
    const int count = static_cast<int>(m_rowTexts.size());
    if (s < 0 || s >= count)
        return;
    // Ticks made since the last refill exist only in the control and would be lost when its rows
    // are deleted.
    m_checkList->GetChecks(m_checks);
    // With four rows, left from row 0 goes to 3 and right from row 3 goes to 0.
    const int t = left ? (s == 0 ? count - 1 : s - 1) : (s + 1 == count ? 0 : s + 1);
    if (m_decimals.size() < m_rowTexts.size())
        m_decimals.resize(m_rowTexts.size(), 0);
    // The rows move as the grid's columns do: a wrap takes the row to the other end, so
    // that every row keeps standing for the grid column of its place.
    const auto move = [s, t](auto& items) {
        // Erasing before inserting makes t the final place: A B C D with s = 0 and t = 3 becomes B
        // C D A.
        auto moved = items[static_cast<std::size_t>(s)];
        items.erase(items.begin() + s);
        items.insert(items.begin() + t, moved);
    };
    move(m_rowTexts);
    move(m_checks);
    move(m_decimals);
    m_checkList->setUpdatesEnabled(false);
    m_checkList->DeleteAllItems();
    m_checkList->AddRows(m_rowTexts, m_checks);
    FillDecimals();
    m_checkList->setUpdatesEnabled(true);
    // The grid follows at once; Cancel does not take the move back.
    m_grid->MoveColumn(s, t);
    m_grid->m_BitOptions |= sColumn::OptionsChanged;
    // The selection follows the moved row, so pressing the key again carries the same row further.
    // SyncSelection brings the decimals list along.
    m_checkList->setCurrentIndex(m_checkList->model()->index(t, 0));
    m_checkList->scrollTo(m_checkList->currentIndex());
}

// Bold switches between the weights 400 and 700, so a weight of 500 goes to 400 and one of 300 to
// 700. An effect other than bold or italic is taken as underline.
void CCheckListDlg::ToggleStyle(std::uint32_t effect)
{
    if (!m_font)
        return;
    m_fontChanged = true;
    if (effect == CFE_BOLD)
        m_font->weight = m_font->weight > 400 ? 400 : 700;
    else if (effect == CFE_ITALIC)
        m_font->italic = m_font->italic ? 0 : 1;
    else
        m_font->underline = m_font->underline ? 0 : 1;
    if (m_router)
        m_router->UpdateCommands();
}

void CCheckListDlg::OnCommand(int id)
{
    if (id == IdExcelBrowse)
        ButtonLookup(true);
    else if (id == IdWordBrowse)
        ButtonLookup(false);
    else
        CDialog::OnCommand(id);
}

void CCheckListDlg::ButtonLookup(bool excel)
{
    // Saves what has been typed so far, because UpdateData(false) at the end rewrites the controls
    // from the members. If the exchange fails, no file dialog opens.
    if (!UpdateData(true))
        return;
    std::string& path = excel ? m_excelTemplate : m_wordTemplate;
    const QString filter = excel ? QStringLiteral("(*.xltx *.xlsx)(*.xltx *.xlsx);;All Files (*)")
                                 : QStringLiteral("(*.dotx *.docx)(*.dotx *.docx);;All Files (*)");
    const QString chosen =
        QFileDialog::getOpenFileName(this, {}, ui::ToQString(path), filter, nullptr,
                                     QFileDialog::ReadOnly);
    if (chosen.isEmpty())
        return;
    path = ui::FromQString(chosen);
    UpdateData(false);
}

void CCheckListDlg::OnOK()
{
    // The checks are not part of DoDataExchange, so they are fetched here before the base class
    // ends the dialog.
    m_checkList->GetChecks(m_checks);
    CDialog::OnOK();
}
