// A browser grid's view options: its entry of the saved options filled from the grid and
// applied to it, and the list options command that edits them.
#pragma once

class CBrowserOptions;
class sColumn;

namespace browsers {

// The grid's columns, font, templates, list options and state bits into the entry.
void SaveOptions(const sColumn& grid, CBrowserOptions& entry);
// The entry's columns (only when saved for as many fields), font (unless none was saved),
// templates, list options (assigned) and state bits (added).
void RestoreOptions(sColumn& grid, const CBrowserOptions& entry);
// The list options dialog over the grid (its command 3858); the grid moves its columns
// while the dialog runs, and takes the rest when it ends with OK. The dialog's result.
int OnBrowserOptions(sColumn& grid);

}
