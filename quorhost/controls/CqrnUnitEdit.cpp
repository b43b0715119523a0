// The dynamic-mask edit and the unit edit: the model's dynamic mode in a window, the
// alignment, and the key dispatch by mask kind.
#include "controls/CqrnUnitEdit.h"

#include <ui/CommandRouter.h>

#include <QKeyEvent>

CqrnMDynEdit::CqrnMDynEdit(QWidget* parent) : CqrnMDynEdit(parent, false) {}

CqrnMDynEdit::CqrnMDynEdit(QWidget* parent, bool unit)
    : CqrnMEdit(parent, std::make_unique<controls::CqrnUnitModel>(unit))
{
}

CqrnMDynEdit::~CqrnMDynEdit() = default;

controls::CqrnUnitModel& CqrnMDynEdit::Unit()
{
    return static_cast<controls::CqrnUnitModel&>(Model());
}

const controls::CqrnUnitModel& CqrnMDynEdit::Unit() const
{
    return static_cast<const controls::CqrnUnitModel&>(Model());
}

void CqrnMDynEdit::SetRightAligned()
{
    Unit().SetRightAligned();
    UpdateAlignment();
}

void CqrnMDynEdit::ChangeChildsOwner(QWidget*) {}

void CqrnMDynEdit::UpdateAlignment()
{
    const Qt::Alignment wanted =
        (Unit().IsRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if ((alignment() & Qt::AlignHorizontal_Mask) == (wanted & Qt::AlignHorizontal_Mask))
        return;
    setAlignment(wanted);
    ChangeChildsOwner(this);
}

void CqrnMDynEdit::OnKeyDown(QKeyEvent* event)
{
    // The plain kind is a plain edit: the shortcuts, else the line edit's own keys.
    if (Unit().IsPlain()) {
        CqrnEditColor::OnKeyDown(event);
        return;
    }
    CqrnMEdit::OnKeyDown(event);
}

CqrnUnitEdit::CqrnUnitEdit(QWidget* parent) : CqrnMDynEdit(parent, true) {}

CqrnUnitEdit::~CqrnUnitEdit() = default;

void CqrnUnitEdit::keyPressEvent(QKeyEvent* event)
{
    // On a read-only edit only the accelerators (copying) work; every other key is
    // dropped and marked, so that its character is dropped too.
    const bool readOnly = isReadOnly();
    Unit().SetReadOnlyKey(readOnly);
    if (readOnly && ui::AcceleratorCommand(Accelerators(), *event) == 0) {
        event->accept();
        return;
    }
    CqrnMDynEdit::keyPressEvent(event);
}

template <class Step>
auto CqrnUnitEdit::Change(Step step)
{
    SyncIn();
    const auto result = step(Unit());
    SyncOut(false);
    return result;
}

void CqrnUnitEdit::SetDynamicMode()
{
    Unit().SetDynamicMode();
    UpdateAlignment();
}

int CqrnUnitEdit::SetMaskAndType(std::string_view mask, std::uint32_t kind)
{
    return Change([&](controls::CqrnUnitModel& unit) { return unit.SetMaskAndType(mask, kind); });
}

int CqrnUnitEdit::SetMaskByType(std::uint32_t kind, int length)
{
    return Change([&](controls::CqrnUnitModel& unit) { return unit.SetMaskByType(kind, length); });
}

void CqrnUnitEdit::SetNumberMask(std::uint32_t kind, int places, bool sign)
{
    Change([&](controls::CqrnUnitModel& unit) {
        unit.SetNumberMask(kind, places, sign);
        return 0;
    });
}

bool CqrnUnitEdit::SetDateTime(const COleDateTime& value)
{
    return Change([&](controls::CqrnUnitModel& unit) { return unit.SetDateTime(value); });
}

bool CqrnUnitEdit::SetDouble(double value)
{
    return Change([&](controls::CqrnUnitModel& unit) { return unit.SetDouble(value); });
}

bool CqrnUnitEdit::SetInteger(int value)
{
    return Change([&](controls::CqrnUnitModel& unit) { return unit.SetInteger(value); });
}

bool CqrnUnitEdit::GetDateTime(sOleDateTime& value) const
{
    SyncIn();
    return Unit().GetDateTime(value);
}

bool CqrnUnitEdit::GetInteger(int& value) const
{
    SyncIn();
    return Unit().GetInteger(value);
}

bool CqrnUnitEdit::GetDouble(double& value) const
{
    SyncIn();
    return Unit().GetDouble(value);
}
