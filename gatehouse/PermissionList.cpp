// The common base of the library's lists.
#include "PermissionList_p.h"

#include "gatehouse/LibraryFrame.h"

#include <quorcore/CErrorHandler.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QIcon>
#include <QItemSelectionModel>

#include <ui/DialogTemplate.h>

namespace gatehouse {

namespace {

// The lists report through the library's handler, which the base takes as a mutable
// pointer it never changes.
CErrorHandler* ListHandler()
{
    return const_cast<CErrorHandler*>(&ErrorHandler());
}

}

// The fallback to CurrentConnection() is resolved once, here, so the base receives the connection
// that is current when the list is built.
PermissionList::PermissionList(CDatabase* database, QWidget* parent)
    : CListBase(database ? database : CurrentConnection(), ListHandler(), nullptr, nullptr,
                nullptr, parent)
{
}

// Both outputs are optional and are written only when a row is selected; on false the caller's
// variables keep their old values.
bool PermissionList::GetSelectedWithFlag(std::string* name, bool* flag) const
{
    // The search starts before the first row, so with several rows selected the topmost one is
    // reported.
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return false;
    if (name)
        *name = GetItemText(row, 0);
    // Only an item data of exactly 1 counts as set; 0 and any other number give false.
    if (flag)
        *flag = GetItemData(row) == 1;
    return true;
}

void PermissionList::AddIcons(std::initializer_list<std::uint32_t> icons)
{
    // The image list must exist before pictures are added. Their indexes follow the argument
    // order: the first id becomes picture 0, the second picture 1.
    m_Images.Create(16, 16);
    for (const std::uint32_t id : icons)
        m_Images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

}

namespace gatehouse {

void ToggleFilter(CListBase& list, QAbstractButton& box)
{
    if (!box.isChecked())
        list.SetFilter(nullptr, true);
    else if (!list.OnFilter())
        box.setChecked(false);
    // The box finally shows what the list really has: a filter dialog accepted with an empty
    // filter leaves it unchecked too.
    box.setChecked(!list.GetFilter().empty());
}

void OnSelectionChanged(CListBase& list, QObject* context, const std::function<void()>& work)
{
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [work] { work(); });
    // A reset of the model drops the selection without a selectionChanged signal, so without this
    // second connection a refilled list would leave the caller's controls in their old state.
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, context, [work] { work(); });
}

void StopWatching(CListBase& list, QObject* context)
{
    // This cuts every connection from these two senders to the context, so it must be given the
    // same context object as OnSelectionChanged.
    list.selectionModel()->disconnect(context);
    list.model()->disconnect(context);
}

QAbstractButton* Button(const QWidget& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(ui::DialogItem(dialog, id));
}

void Enable(const QWidget& dialog, int id, bool enabled)
{
    if (QWidget* control = ui::DialogItem(dialog, id))
        control->setEnabled(enabled);
}

}
