// The window list over the QMdiArea of the main window, and the list box class of the
// library's templates.
#include "quorkit/CListOfWindowDlg.h"

#include "QuorKitResources_p.h"

#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// Shows the visible, enabled subwindows of the main window's MDI area and lets the user activate
// one or close several. OnInitDialog fills the list and m_windows side by side, and each line
// stores its window's index there. The handlers go from a line back to its window through
// WindowOf, which copes with windows destroyed in the meantime. Every selection change recomputes
// which of the two buttons are enabled.
constexpr int IdList = 1009;
constexpr int IdClose = 1001;
constexpr int IdActivate = 1002;
// A line's window, by its place in the dialog's list of windows.
constexpr int WindowRole = Qt::UserRole + 1;

QWidget* MakeListBox(QWidget& parent, const ui::DialogControl& control)
{
    auto* list = new QListWidget(&parent);
    // The extended style is tested first and wins if a template gives both.
    if (control.style.contains(QStringLiteral("extendedsel")))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (control.style.contains(QStringLiteral("multiplesel")))
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    // A sorted list places lines by text, so a row number need not equal the window's index; that
    // is why the index travels with the line under WindowRole.
    list->setSortingEnabled(control.style.contains(QStringLiteral("sort")));
    return list;
}

// Templates name the list box by its window class.
const bool registered = ui::RegisterControlClass(QStringLiteral("ListBox"), MakeListBox);

}

CListOfWindowDlg::CListOfWindowDlg(QWidget* parent) : CDialog(21503, parent) {}

CListOfWindowDlg::~CListOfWindowDlg() = default;

QMdiSubWindow* CListOfWindowDlg::WindowOf(const QListWidgetItem* line) const
{
    // Null once the window is gone.
    const int index = line->data(WindowRole).toInt();
    return index >= 0 && index < static_cast<int>(m_windows.size())
               ? m_windows[static_cast<std::size_t>(index)].data()
               : nullptr;
}

int CListOfWindowDlg::DoModal()
{
    // The local object lives until the modal loop has ended, so the library's resources stay
    // selected for the whole time the dialog is up.
    CSetResourceHandle resources(&quorkit::Resources());
    return CDialog::DoModal();
}

QMdiArea* CListOfWindowDlg::DocumentArea()
{
    QWidget* main = ui::MainWindow();
    if (!main)
        return nullptr;
    if (auto* area = qobject_cast<QMdiArea*>(main))
        return area;
    // The area need not be a direct child: findChild searches all descendants and gives null if
    // there is none.
    return main->findChild<QMdiArea*>();
}

// Fills the control pointers that OnInitDialog and the handlers use without a null test.
void CListOfWindowDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdList, m_listWindow);
    DDX_Control(pDX, IdClose, m_btnClose);
    DDX_Control(pDX, IdActivate, m_btnActivate);
}

bool CListOfWindowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Indexes start from 0 again if the same object is shown a second time.
    m_windows.clear();
    connect(m_listWindow, &QListWidget::itemSelectionChanged, this,
            [this] { OnSelchangeListWindow(); });
    connect(m_listWindow, &QListWidget::itemDoubleClicked, this,
            [this] { OnDblclkListWindow(); });
    QMdiArea* area = DocumentArea();
    if (!area) {
        m_btnActivate->setEnabled(false);
        m_btnClose->setEnabled(false);
        return false;
    }
    // The windows from the front one back, as the area stacks them.
    QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    // Qt's StackingOrder puts the topmost window last, so the list is turned round.
    std::reverse(windows.begin(), windows.end());
    for (QMdiSubWindow* window : windows) {
        if (!window->isVisible() || !window->isEnabled())
            continue;
        auto* line = new QListWidgetItem(window->windowTitle(), m_listWindow);
        // The index is taken before the window is appended: the first line gets 0, the next 1.
        // Skipped windows use up no number.
        line->setData(WindowRole, static_cast<int>(m_windows.size()));
        m_windows.emplace_back(window);
    }
    if (m_listWindow->count() == 0) {
        m_btnActivate->setEnabled(false);
        m_btnClose->setEnabled(false);
    } else {
        // Selecting the first line fires itemSelectionChanged, connected above, and so sets both
        // buttons to match.
        m_listWindow->setCurrentRow(0);
    }
    return true;
}

void CListOfWindowDlg::OnCommand(int id)
{
    if (id == IdActivate)
        OnActivate();
    else if (id == IdClose)
        OnCloseWindows();
}

void CListOfWindowDlg::OnActivate()
{
    QListWidgetItem* line = m_listWindow->currentItem();
    if (!line)
        return;
    QMdiArea* area = DocumentArea();
    if (!area)
        return;
    QMdiSubWindow* window = WindowOf(line);
    // The window may be gone or may have left the area since the list was filled. Activation is
    // then skipped, but the dialog still ends with IDOK.
    if (window && area->subWindowList().contains(window))
        area->setActiveSubWindow(window);
    EndDialog(IDOK);
}

void CListOfWindowDlg::OnDblclkListWindow()
{
    OnActivate();
}

void CListOfWindowDlg::OnCloseWindows()
{
    const QList<QListWidgetItem*> lines = m_listWindow->selectedItems();
    if (lines.isEmpty())
        return;
    std::vector<QPointer<QMdiSubWindow>> windows;
    for (QListWidgetItem* line : lines) {
        windows.emplace_back(WindowOf(line));
        // The window is read first because the line holds its index. takeItem hands the line over
        // to the caller, hence the delete. m_windows keeps its entries, so the indexes in the
        // remaining lines stay valid.
        delete m_listWindow->takeItem(m_listWindow->row(line));
    }
    // Closing is posted: the windows close once this handler has returned.
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    OnSelchangeListWindow();
}

// Activating needs exactly one selected line, closing at least one: with three selected only the
// close button is enabled, with none neither is.
void CListOfWindowDlg::OnSelchangeListWindow()
{
    const qsizetype selected = m_listWindow->selectedItems().size();
    if (m_btnActivate->isEnabled() != (selected == 1))
        m_btnActivate->setEnabled(selected == 1);
    if (m_btnClose->isEnabled() != (selected >= 1))
        m_btnClose->setEnabled(selected >= 1);
}
