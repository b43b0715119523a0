// The labels of the place codes.
#include "stockroom/PlaceLabels.h"

namespace stockroom {

// Turns a place code into its display text by indexing a fixed table once the range is checked;
// the result points to static storage, so the caller must not free it.
const char* PlaceLabel(int code)
{
    // The position is the code: 5 gives BEFORE_INS and 15 the INSERT trigger. An entry put in the
    // middle would shift the labels after it.
    static const char* const Labels[PlaceCodeCount] = {
        "",
        "LET инициализация",
        "SCRIPT",
        "Процедура TAB",
        "Конечный SQL",
        "BEFORE_INS",
        "BEFORE_UPD",
        "BEFORE_DEL",
        "AFTER_INS",
        "AFTER_UPD",
        "AFTER_DEL",
        "Верхний SQL",
        "Нижний SQL",
        "Контекстное Меню",
        "",
        "Триггер INSERT",
        "Триггер DELETE",
        "Триггер UPDATE",
        "Код инициализации",
        "SQL-запрос",
        "Секция QBE",
        "Описание",
        "",
        "Связка-ограничение",
        "Конструктор",
        "Деструктор",
        "Список объектов",
        "Динамический ресурс",
        "Директива View",
        "Директива Запроса",
        "Директива Подстановки",
        "Директива Копирования",
        "Форма",
        "Свойства",
        "Вызываемые объекты",
        "Иконка модуля",
    };
    if (code < 0 || code >= PlaceCodeCount)
        return "";
    return Labels[code];
}

}
