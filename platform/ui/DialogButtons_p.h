// The button-like controls of dialog templates: check boxes, radio buttons in their
// groups, and group boxes.
#pragma once
#include "ui/DialogTemplate.h"

#include <vector>

class QDialog;
class QRect;
class QWidget;

namespace ui {

// A check box, radio button or group box of the template at `place` (pixels).
QWidget* MakeButtonControl(const DialogControl& control, QWidget& parent, const QRect& place);
// Puts the radio buttons of each group into one exclusive button group of the dialog;
// `made` holds the controls in template order.
void GroupRadioButtons(QDialog& dialog, const DialogTemplate& dialogTemplate,
                       const std::vector<QWidget*>& made);
// Deletes the button groups an earlier GroupRadioButtons made.
void DeleteRadioGroups(QDialog& dialog);

}
