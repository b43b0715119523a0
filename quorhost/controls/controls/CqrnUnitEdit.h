// The dynamic-mask edit and the unit edit, base of the form's input line: a plain edit, a
// static mask, or the dynamic number mode with digit groups, a decimal separator, a minus
// sign and right alignment; typed setters and getters of dates, times and numbers.
#pragma once
#include "controls/CqrnMEdit.h"
#include "controls/CqrnUnitModel.h"

#include <cstdint>

class COleDateTime;
class sOleDateTime;

class CqrnMDynEdit : public CqrnMEdit
{
public:
    explicit CqrnMDynEdit(QWidget* parent = nullptr);
    ~CqrnMDynEdit() override;

    virtual void SetRightAligned();
    // The edit changed its alignment; the input line moves its button along.
    virtual void ChangeChildsOwner(QWidget* window);
    // Right or left alignment as the flag says; ChangeChildsOwner once it changed.
    void UpdateAlignment();
    std::uint32_t GetMaskKind() const { return Unit().GetMaskKind(); }
    void SetDecimalSep(char separator) { Unit().SetDecimalSep(separator); }
    void MakeUnsigned() { Unit().MakeUnsigned(); }
    bool IsNegative() const { return Unit().IsNegative(); }

    controls::CqrnUnitModel& Unit();
    const controls::CqrnUnitModel& Unit() const;

protected:
    CqrnMDynEdit(QWidget* parent, bool unit);
    void OnKeyDown(QKeyEvent* event) override;
    void AfterSync() override { UpdateAlignment(); }
};

class CqrnUnitEdit : public CqrnMDynEdit
{
public:
    explicit CqrnUnitEdit(QWidget* parent = nullptr);
    ~CqrnUnitEdit() override;

    virtual void SetDynamicMode();
    bool IsDynamic() const { return Unit().IsDynamic(); }
    int SetMaskAndType(std::string_view mask, std::uint32_t kind);
    int SetMaskByType(std::uint32_t kind, int length);
    void SetNumberMask(std::uint32_t kind, int places, bool sign);
    bool GetDateTime(sOleDateTime& value) const;
    bool SetDateTime(const COleDateTime& value);
    bool SetDouble(double value);
    bool SetInteger(int value);
    bool GetInteger(int& value) const;
    bool GetDouble(double& value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs a model step that changes the text, and shows the outcome.
    template <class Step>
    auto Change(Step step);
};
