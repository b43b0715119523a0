// What the dialog designer's model and pages say to a design-time field control: bind,
// query or refresh the field's stored record.
#pragma once
#include <cstdint>

class CRookFormEditorModel;
class RIDlgFieldForm;

// The record block of the field message: the record (in when binding, out when queried),
// the model or none, the item kind (-1 when the sender does not know it), the window id.
struct TItemFieldLink
{
    RIDlgFieldForm* record = nullptr;
    CRookFormEditorModel* model = nullptr;
    int kind = -1;
    int controlId = 0;
};

// Modes of OnSerializeFmt.
inline constexpr int FieldBind = 0;
inline constexpr int FieldQuery = 1;
inline constexpr int FieldRefresh = 2;

// The field message's handler, shared by the family; a window without it does not
// answer.
class IFieldItem
{
public:
    virtual ~IFieldItem();
    // 1 when handled; 0 for an unknown mode.
    virtual int OnSerializeFmt(int mode, TItemFieldLink& link) = 0;
};

// Sends the field message to a window; 0 when the window is no field control.
class QWidget;
int SendFieldMessage(QWidget* window, int mode, TItemFieldLink& link);
