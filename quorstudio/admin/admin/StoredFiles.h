// The file routines of the lists of files kept in the database (pictures and reports):
// choosing files and a folder, reading a file whole with its time, the overwrite and
// replace questions, and unloading a stored file's bytes into a file.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;
class QWidget;

namespace admin {

// The open dialog with several files chosen (`filter` "desc|pattern|…||"); every chosen
// path is appended to `paths`. False when cancelled.
bool ChooseFilesToOpen(QWidget* owner, const std::string& filter, std::vector<std::string>& paths);

// The folder picker with `title` and a status line, starting at the folder chosen last in
// this run; the chosen folder (remembered for the next time), empty when cancelled.
std::string ChooseFolder(QWidget* owner, const std::string& title);
// The folder the picker starts at next.
void SetLastChosenFolder(const std::string& folder);

// The file's title (its name without the last extension) and the extension without its
// point (empty when there is none).
void SplitFileName(const std::string& path, std::string& title, std::string& extension);

// Reads the whole file, and its last change as local time when `changed` is given. On
// failure shows the file system's message with the error icon over `owner`: false.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                   TIMESTAMP_STRUCT* changed, QWidget* owner);

// An existing target file: read-only is refused with a warning, any other is replaced only
// when the user agrees. True when the file may be written.
bool CheckOverwrite(const std::string& path, QWidget* owner);
// "…в базе данных уже существует.\nЗаменить его?" for `name`: true on OK.
bool AskReplaceStored(const std::string& name, QWidget* owner);

// Unloads the one binary column of the row the query finds (its values bound in marker
// order) into the file `fileName` of `folder`, after the overwrite check; the file is
// written whole or not at all. A stored name that would leave the folder ("/", "." or
// "..") is refused. With `date` the file's modification time becomes that local time. A
// missing row, empty bytes, a refused name or a file that cannot be written show "Ошибка
// выгрузки файла : %s": false. A database error raises CDBException.
bool UnloadStoredFile(CDatabaseEx& db, const std::string& sql,
                      const std::vector<std::string>& values, const std::string& folder,
                      const std::string& fileName, const TIMESTAMP_STRUCT* date, QWidget* owner);

// A local time as the lists show it, "dd.mm.yyyy hh:mm:ss".
std::string FormatLocalTime(const TIMESTAMP_STRUCT& time);

}
