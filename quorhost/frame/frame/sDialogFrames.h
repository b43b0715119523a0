// The frames of the dialog windows: a dialog opened for editing and one opened for a
// search (query by example). Both are child frames without a minimise button or scroll
// bars; the search frame can be maximised. Outside terminal mode each asks for its own
// toolbar (141 for editing, 143 for searching) as it is made.
#pragma once
#include "frame/CChildFrame.h"

class sDialogEditFrame : public CChildFrame
{
public:
    explicit sDialogEditFrame(QWidget* parent = nullptr);
    bool OnCreate() override;
};

class sDialogQBEFrame : public CChildFrame
{
public:
    explicit sDialogQBEFrame(QWidget* parent = nullptr);
    bool OnCreate() override;
};
