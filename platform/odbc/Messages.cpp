// The database layer's texts.
#include "odbc/Messages.h"

#include "odbc/CFieldExchange.h"

#include <text/Format.h>

#include <iterator>

namespace odbc {
namespace {

// In the order of Message.
constexpr const char* Texts[] = {
    "Соединение или оператор не открыты.\n",
    "Оператор ожидает данные параметров.\n",
    "Вызов ODBC завершился с кодом %s.\n",
    "Ошибка базы данных %s.\n",
    "Набор записей читается только вперёд.\n",
    "В наборе записей нет столбцов для выборки.\n",
    "Поля набора записей не соответствуют столбцам результата.\n",
    "Набор записей не изменяет и не добавляет строку.\n",
    "Оператор изменения одной строки затронул бы несколько строк; он отменён, ничего не "
    "изменено.\n",
    "Нет текущей строки.\n",
    "Строка не изменена: после того как её прочитали, её изменил или удалил кто-то другой.\n",
    "Набор записей открыт только для чтения.\n",
    "Набор записей уже за своим концом или перед началом.\n",
    "Строки этого результата изменять нельзя.\n",
    "Значение длиннее своего буфера.\n",
    "Не удалось прочитать строку.\n",
    "В результате нет такого столбца.\n",
    "Соединение с сервером потеряно.\n",
    "Столбец \"%s\" не является столбцом таблицы \"%s\" и не может быть изменён.\n",
    "Ключ строки длиннее своего буфера: строку изменить нельзя.\n",
    "Значение столбца \"%s\" длиннее %s байт и не может быть прочитано ещё раз.\n",
    "Значение столбца \"%s\" длиннее своего буфера в %s символов.\n",
    "Номер поля вне полей набора записей.",
    "Номер параметра вне параметров набора записей.",
    "Адрес не является полем набора записей.",
    "Диспетчер драйверов ODBC не может создать окружение.",
    "\"%s\" не является именем таблицы.\n",
    "\"%s\" не является именем столбца.\n",
    "Трассировку ODBC нельзя приостановить, поэтому роль приложения не включена.\n",
    "Эта ошибка прервала транзакцию: всё сделанное в ней отменено. Завершите транзакцию "
    "отменой; до этого операторы на соединении не выполняются.\n",
    "Транзакция прервана ошибкой, всё сделанное в ней отменено. Пока она не завершена "
    "отменой, операторы на соединении не выполняются.\n",
    "Транзакция не зафиксирована: её прервала ошибка, и всё сделанное в ней отменено.\n",
    "Под точкой сохранения выполнено больше одного оператора, и отменить их отдельно "
    "нельзя: транзакция отменена целиком.\n",
    "Оператор %s управляет транзакцией и внутри транзакции, открытой программой, не "
    "выполняется: текст не отправлен на сервер.\n",
    "Транзакция на сервере закончилась без ведома программы: сделанное после этого "
    "отменено. Завершите транзакцию отменой; до этого операторы на соединении не "
    "выполняются.\n",
    "Трассировка ODBC включена принудительно (ForceTrace) и не приостанавливается, а "
    "пароль строки подключения попал бы в неё: драйвер не может получить его иначе, и "
    "соединение не открыто.\n",
};

// The count is taken from the last enumerator, so a message added without its text, or a text
// without its message, fails to compile. A comma forgotten between two texts fails too, because
// adjacent literals join into one entry. Only the count is compared: two texts in swapped places
// still compile. A message added to the enumeration's end must replace the enumerator named here.
static_assert(std::size(Texts)
                  == static_cast<std::size_t>(Message::ForcedTraceRefusesPassword) + 1,
              "a text for every message");

}

// The texts have no, one or two %s places, and nothing ties their number to the list at compile
// time, so a caller has to know the text it asks for. Where there are two, the order matters: the
// texts about a value that is too long name the column first and the limit second.
std::string MessageText(Message message, std::initializer_list<std::string_view> arguments)
{
    // The enumerator's own number is the index and no range is tested here. It holds for the
    // enumerators counted by the assertion above, but not for a number cast to Message from
    // elsewhere.
    return text::FillArguments(Texts[static_cast<std::size_t>(message)], arguments);
}

// Translates the numeric codes of the recordset errors into messages for MessageText. Several
// messages have no code here, so they can't be reached through this function and have to be named
// directly.
Message MessageOfCode(int code)
{
    switch (code) {
    case AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY:
        return Message::ForwardOnly;
    case AFX_SQL_ERROR_EMPTY_COLUMN_LIST:
        return Message::NoColumns;
    case AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH:
        return Message::FieldsMismatch;
    case AFX_SQL_ERROR_ILLEGAL_MODE:
        return Message::IllegalMode;
    case AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED:
        return Message::MultipleRowsAffected;
    case AFX_SQL_ERROR_NO_CURRENT_RECORD:
        return Message::NoCurrentRecord;
    case AFX_SQL_ERROR_NO_ROWS_AFFECTED:
        return Message::NoRowsAffected;
    case AFX_SQL_ERROR_RECORDSET_READONLY:
        return Message::ReadOnly;
    case AFX_SQL_ERROR_NO_DATA_FOUND:
        return Message::NoDataFound;
    case AFX_SQL_ERROR_ROW_UPDATE_NOT_SUPPORTED:
        return Message::UpdateNotSupported;
    case AFX_SQL_ERROR_DATA_TRUNCATED:
        return Message::DataTruncated;
    case AFX_SQL_ERROR_ROW_FETCH:
        return Message::RowFetch;
    case AFX_SQL_ERROR_FIELD_NOT_FOUND:
        return Message::FieldNotFound;
    // A code without a case of its own ends here instead of failing. A new code therefore compiles
    // and runs, but gives the general message until it gets its case.
    default:
        return Message::DatabaseError;
    }
}

}
