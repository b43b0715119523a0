// The texts of the export library; each resource number stands for one text.
#include "Texts_p.h"

#include <iterator>

namespace quormover {

namespace {

struct Entry
{
    TextId id;
    const char* text;
};

constexpr Entry Texts[] = {
    {TextLoadFailed, "Ошибка загрузки объектов."},
    {TextDevelopers, "Разработчики : %s "},
    {TextApplications, "Приложения : %s "},
    {TextBaseObject, "%s : %s"},
    {TextModules, "Модули : %s"},
    {TextReports, "Отчеты : %s"},
    {TextPictures, "Пиктограммы : %s"},
    {TextHelpFiles, "Файлы помощи : %s"},
    {TextAssemblies, "Сборки .NET : %s"},
    {TextLoadingObject, "Загрузка объекта"},
    {TextInsertScriptFailed, "Ошибка формирования файла InstApp_Insert.sql"},
    {TextImportCancelled, "Импорт отменен."},
    {TextImportCaption, "Импорт данных"},
    {TextImportLine, "Импорт данных из файла экспорта"},
    {TextLinks, "Связки объектов"},
    {TextLinksFailed, "Ошибка формирования связей с модулями"},
    {TextObjectNotFound, "Объект %s не найден в БД!"},
    {TextHeaderUnreadable, "Ошибка чтения заголовка файла экспорта!"},
    {TextWorkFolderFailed, "Ошибка создания директории архивирования."},
    {TextChecksumCaption, "Расчет CRC"},
    {TextChecksumFailed, "Не соответствует контрольная сумма."},
    {TextUnknownError, "Неопознанная ошибка."},
    {TextProtocolFailed, "Ошибка создания журнала операции."},
    {TextCheckingFile, "Проверка целостности файла данных"},
    {TextUnknownFormat, "Не опознан формат файла!"},
    {TextRepositoryVersionFailed, "Ошибка определения версии репозитория."},
    {TextRepositoryVersionDiffers,
     "Не соответствует версия репозитория!\r\nТекущая версия: %s\r\nТребуемая версия: %s"},
    {TextRunningScripts, "Выполнение скриптов"},
    {TextUnpackFailed, "Ошибка распаковки файла экспорта."},
    {TextScriptFailed, "Ошибка исполнения скрипта %s."},
    {TextUnpacking, "Распаковка файла данных"},
    {TextFileDamaged, "Файл поврежден."},
    {TextFileVersionDiffers,
     "Файл данной версии не поддерживается!\r\nВерсия файла: %s\r\nТребуемая версия: %s"},
    {TextRunInProgress,
     "Другой экспорт или импорт этого пользователя еще выполняется (папка %s). "
     "Повторите операцию после его завершения."},
    {TextBadCollation, "Недопустимое имя сортировки \"%s\": допустимы буквы, цифры и \"_\"."},
    {TextTransactionEnded,
     "Скрипт %s начинает или завершает транзакцию: импорт выполняется в одной транзакции."},
    {TextValueTooLong, "Значение поля %s объекта %s длиннее допустимого (%d байт)."},
    {TextNoDeveloperId,
     "Экспорт невозможен: не задан идентификатор разработчика.\r\nЕго хранит параметр "
     "«DevID» раздела «DEVELOPER» файла настроек %s; задайте его в окне «Информация о "
     "разработчике»."},
    {TextHeaderNoDeveloper,
     "Файл %s: в заголовке не заполнено поле «Идентификатор разработчика»."},
    {TextHeaderDeveloperNotGuid,
     "Файл %s: поле заголовка «Идентификатор разработчика» («%s») не является GUID."},
};

}

const char* LoadText(TextId id)
{
    for (const Entry& entry : Texts)
        if (entry.id == id)
            return entry.text;
    return "";
}

}
