// The package builder's own texts (code page 1251 in the binary).
#pragma once

namespace bundler::texts {

// User-visible wording for package building, data checking and file viewing, kept as constants
// that several stages share. Plain texts serve as they are, while those with %s or %d are
// printf-style templates that need values before display. The number, type and order of a
// template's placeholders form a contract with whatever fills it, so a reworded sentence must keep
// them in the same order. Several messages also quote field names that have constants of their own
// here, so both places have to change together.
inline constexpr const char* ShellOpen = "Ошибка подсистемы Shell: исполнение";
inline constexpr const char* ShellCopy = "Ошибка подсистемы Shell: копирование";
inline constexpr const char* ShellMove = "Ошибка подсистемы Shell: перемещение";
inline constexpr const char* ShellDelete = "Ошибка подсистемы Shell: удаление";
inline constexpr const char* ShellRename = "Ошибка подсистемы Shell: переименование";

inline constexpr const char* HeaderSegment = "Ошибка упаковки заголовка пакета";
inline constexpr const char* Segment0 = "Ошибка упаковки сегмента 0";
inline constexpr const char* Segment1 = "Ошибка упаковки сегмента 1";
inline constexpr const char* Segment2 = "Ошибка упаковки сегмента 2";
inline constexpr const char* PackSegments = "Ошибка упаковки сегментов пакета";
// The placeholder stands in the middle of the sentence, so the value must read naturally between
// "Ошибка" and "файл не найден".
inline constexpr const char* FileNotFound = "Ошибка %s файл не найден";
inline constexpr const char* FolderNotFound = "Ошибка %s директория не найдена";
inline constexpr const char* UnpackHeader = "Ошибка распаковки заголовка";
inline constexpr const char* ChecksumMismatch =
    "Контрольная сумма пакета не совпадает: файл поврежден";
// The limit is 4 × 1024³ = 4,294,967,296 bytes, one more than the largest value an unsigned 32-bit
// size can hold.
inline constexpr const char* SegmentTooLarge = "Сегмент %s больше 4 Гбайт";
inline constexpr const char* WrongLabel = "Ошибка некорректная метка пакета";
inline constexpr const char* WrongVersion = "Ошибка некорректная версия пакета";
// Words the state that TPackScenary marks with m_bVariablesDamaged: a file that states 5 variables
// while its section holds keys for 3 is damaged, and none of them is read.
inline constexpr const char* WrongVariablesCount =
    "Ошибка некорректное число переменных пакета: файл поврежден";

// The check.
inline constexpr const char* CheckCaption = "Проверка корректности данных";
// Takes one value before the caption, as CheckEnd does; the build's start and end lines take two,
// so the two sets are not interchangeable.
inline constexpr const char* CheckStart = "%s Проверка корректности данных";
inline constexpr const char* CheckEnd = "%s Проверка корректности данных завершена";
// Its steps, beside the bar.
inline constexpr const char* StepFolders = "Папки и файлы проекта";
inline constexpr const char* StepVariables = "Переменные сценария";
inline constexpr const char* StepGroups = "Группы файлов BCP";
inline constexpr const char* StepDialogFiles = "Файлы диалогов мастера";
inline constexpr const char* StepSettings = "Заголовок и опции пакета";
inline constexpr const char* StepNested = "Вложенные пакеты и файлы экспорта";
inline constexpr const char* BadFolderName =
    "Папка “%s”: имя не должно содержать запятых и кавычек!";
// States the rule of IsValidVariableName: "Path1" fits, while "1Path" starts with a digit and
// "my_path" holds an underscore, which is neither a letter nor a digit.
inline constexpr const char* BadVariableName =
    "Переменная “%s”: имя переменной должно начинаться с буквы, и все последующие символы "
    "должны быть буквами или цифрами!";
inline constexpr const char* MissingDialogFile = "Диалог «%s»: не найден файл «%s»!";
// The dialog comes first and the field second. Both are strings, so swapping them would still
// format and only mislead the reader.
inline constexpr const char* EmptyField = "Диалог «%s»: поле «%s» должно быть заполнено!";
inline constexpr const char* HeaderCaption = "Заголовок пакета";
inline constexpr const char* OptionsCaption = "Опции пакета";
inline constexpr const char* MasterCaption = "Настройка мастера";
inline constexpr const char* LicenseCaption = "Диалог \"Лицензионное соглашение\"";
inline constexpr const char* LoginCaption = "Диалог \"Соединение с сервером\" ";
inline constexpr const char* DatabaseCaption = "Диалог \"База данных\"";
inline constexpr const char* FinishCaption = "Диалог \"Финиш\"";
inline constexpr const char* RepVerOldField = "Исходная версия репозитория";
inline constexpr const char* RepVerNewField = "Новая версия репозитория";
inline constexpr const char* CheckRepVerField = "Проверять версию репозитория";
// Concerns two separate records, m_strRepVerOld of the header and m_strRepVer of the options:
// "3.1" in one and "3.2" in the other disagree. The quoted names repeat RepVerOldField and
// CheckRepVerField word for word, so renaming a field means editing this text too.
inline constexpr const char* RepVerMismatch =
    "Значение поля «Исходная версия репозитория» в заголовке пакета не соответствует "
    "значению поля «Проверять версию репозитория» в настройках пакета!";
// The contradictory state is m_bCheckApps raised with m_apps empty: a check is requested but there
// is nothing to look for.
inline constexpr const char* NoCheckApps =
    "Диалог «%s»: поднят флаг «Проверять наличие установленных приложений», но в списке не "
    "указано ни одного приложения!";
inline constexpr const char* NestedUnpack = "Ошибка распаковки файла %s!";
inline constexpr const char* NestedVersion =
    "Файл “%s”: версия вложенного пакета не соответствует текущей версии!";
inline constexpr const char* ExportHeader = "Ошибка чтения заголовка файла экспорта: %s!";
inline constexpr const char* ExportOpen = "Файл экспорта “%s” не открывается: %s";
// The file's own version goes first and the required one second: values 3 and 4 say that the file
// has version 3 and version 4 is needed.
inline constexpr const char* ExportVersion =
    "Экспортный файл “%s” имеет версию %d. В текущей реализации требуется версия %d.";
// Ties two records together: the install type in TPackMasterDatabase and m_bAdmPerm in
// TPackOptions. That flag starts as 1, so a new options record already has the right.
inline constexpr const char* InstallTypeRights =
    "Выбранный тип инсталляции предполагает создание БД. Необходимо поднять флажок «Права "
    "администратора на SQL Server» в настройках пакета!";
inline constexpr const char* SymbolicLink =
    "“%s”: символическая ссылка не может входить в пакет!";
// A backslash separates levels in paths the project stores, so a file really named "a\b" would
// read as "b" inside "a". A character outside code page 1251 has no byte to represent it there.
inline constexpr const char* BadEntryName =
    "“%s”: имя содержит обратную косую черту или символ вне кодовой страницы 1251!";
// "Readme.txt" and "README.TXT" can lie side by side on a case-sensitive disk, but name one file
// where case is ignored, as Windows does by default. The folder comes first, then the two names.
inline constexpr const char* SameNames =
    "Папка “%s”: имена “%s” и “%s” различаются только регистром букв!";
// The last placeholder is the predicate of the sentence, so its value must be a phrase saying what
// is wrong with the options, not a name.
inline constexpr const char* GroupCopyOptions =
    "Группа файлов BCP “%s”: параметры COPY «%s» %s!";
inline constexpr const char* PasswordInClear =
    "Диалог «%s»: пароль по умолчанию хранится в пакете открытым текстом!";
// Goes with m_bPasswordUnreadable: the password in memory is then empty, but saving the project
// writes the stored text back unchanged until a new one is entered.
inline constexpr const char* PasswordUnreadable =
    "Диалог «%s»: сохраненный пароль не удалось расшифровать, пароль не задан!";

// The build.
inline constexpr const char* CompileCaption = "Компиляция проекта";
inline constexpr const char* CompileStart = "%s %s Компиляция проекта...";
// Its steps, beside the bar.
inline constexpr const char* StepHeaderSegment = "Упаковка заголовка пакета";
// Takes the segment's number as an integer, counted from 0 like the segment errors above, so the
// first step shows "сегмента 0".
inline constexpr const char* StepSegment = "Упаковка сегмента %d";
inline constexpr const char* StepPackage = "Запись пакета Install.qxi";
inline constexpr const char* CompileDone = "%s %s Компиляция завершена успешно.";
inline constexpr const char* CompileFailed =
    "%s %s В ходе компиляции возникли ошибки. Компиляция прервана.";
// The sentence of CompileFailed without its two leading values, for a place that has no prefix to
// fill in; keep the wording of both in step.
inline constexpr const char* CompileFailedBox =
    "В ходе компиляции возникли ошибки. Компиляция прервана.";
// Ends in a question, so it needs an answer of yes or no, unlike CompileDone, which merely states
// the result.
inline constexpr const char* CompileOpenFolder =
    "Компиляция завершена успешно.\r\nОткрыть папку, содержащую инсталляционный пакет?";
inline constexpr const char* CheckFailed = "Ошибка проверки корректности данных проекта";
inline constexpr const char* CreateFolderFailed = "Ошибка создания директории %s";
inline constexpr const char* SaveFailed = "Ошибка сохранения проекта";
inline constexpr const char* UnknownCompileError = "Неопознанная ошибка компиляции пакета";

// The viewer.
inline constexpr const char* Damaged = "Файл поврежден или имеет неверный формат!";

}
