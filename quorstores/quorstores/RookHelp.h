// The help of an application: the topic of a help record, a topic or keyword by name, the
// contents, index and search of a help file, and the help folder with the help file of a
// start menu. Paths are code page 1251 with "/" between folders ("\" of stored data and
// settings is taken too); a record that names a file keeps only the folder of the given
// path. Each result is true when the help window was shown.
#pragma once
#include <string>

class CDatabase;

// The help of the record whose [id_help] is the number; 0 or no such record: the contents
// of the given file.
bool RookHelpChm(CDatabase* database, const char* chmPath, int number);
// As RookHelpChm, but a record that names no file lets the user choose the module whose
// help file is meant; 0, no record or a cancelled choice give false.
bool RookHelpModulesChm(CDatabase* database, const char* chmPath, int number);
// The record of a topic path: with an extension the topic of that name, without one the
// keyword; no record: the module choice, then that page or keyword in the chosen file.
bool RookHelpModulesChm(CDatabase* database, const char* chmPath, const char* topicPath);
bool RookHelpIndexChm(const char* chmPath, const char* keyword);
bool RookHelpContextChm(const char* chmPath);
// The search pane with the query, run when it is not empty.
bool RookFindHelpChm(const char* chmPath, const char* query);

// The help folder ("…/HELPHTML/") from the setup value HELPHTML, else the setting
// ARM/HELPHTML; with a start menu, followed by that menu's help file.
bool RookHelpPatchChm(CDatabase* database, std::string& path, const char* startMenu,
                      bool showErrors);
// The help file of a start menu from the module table.
bool RookHelpNameChm(CDatabase* database, const char* startMenu, std::string& name,
                     bool showErrors);
