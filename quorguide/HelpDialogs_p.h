// What the help manager's dialogs share: the tips of their choice boxes, the search of a
// page's row and the showing of a row's page.
#pragma once

class CDlgBaseHelp;
class CListBase;
class CPanel;
class CRookHelpAssistant;
class QEvent;
class QWidget;
struct THelpRef;

namespace quorguide {

// For a tip request: the part after the first line feed of this library's string of the
// control's id is shown as its tip, and the help dialog that holds the control shows the
// string's prompt. True when the event was such a request and a tip was shown.
bool ShowControlTip(QWidget& control, QEvent* event);

// The dialog's list grows with the dialog's panel; its other controls (the choices and
// their labels) keep their places against the panel's top left corner.
void AnchorControls(CPanel& panel, QWidget& dialog, QWidget* list);

// For a tip request over the list: the prompt of the list's string `id` is shown.
void PromptOverList(CDlgBaseHelp& dialog, QWidget* list, int id, QEvent* event);

// Selects the first row whose column `linkColumn` is the page's link and the next column
// its file name (letter case ignored); its index, -1 (and no row selected) when none.
int FindPageRow(CListBase& list, int linkColumn, const THelpRef& page);

// Shows the page with the contents pane, in the developer's cache folder, the pages the
// window opens afterwards reported; a failure's message is shown.
void ShowPage(CRookHelpAssistant& assistant, THelpRef page);

}
