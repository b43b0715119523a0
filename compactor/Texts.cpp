// The texts of the archive container; each resource number stands for one text.
#include "Texts_p.h"

#include <except/CException.h>

#include <iterator>

namespace compactor {

namespace {

// Looks up messages by their TextId and builds failure results from them. An id becomes a table
// index by subtracting the first id, and each Fail overload goes through LoadText. Nested failures
// put the outer text first and the inner text on the next line.
constexpr int FirstText = TextNoName;

// The order of the entries must follow the TextId values, because position is the only link
// between them; an entry inserted in the middle shifts the text of every later id.
constexpr const char* Texts[] = {
    "Ошибка. Не указано имя.",
    "Ошибка создания файла архива.",
    "Ошибка открытия файла архива.",
    "Ошибка. Файл не найден.",
    "Ошибка. Директория не найдена.",
    "Ошибка. Архив не открыт.",
    "Неизвестная ошибка.",
    "Исключение MFC.",
    "Ошибка архивирования.",
    "Ошибка открытия индекса архива.",
    "Ошибка. Файл с таким именем уже добавлен в архив.",
    "Ошибка добавления файла в архив.",
    "Ошибка. Архив поврежден.",
    "Ошибка открытия архива.",
    "Ошибка выгрузки файла из архива.",
    "Файл отсутствует в архиве.",
    "Ошибка чтения из архива.",
    "Ошибка Lzma алгоритма.",
    "Ошибка Lzma алгоритма. Ошибка памяти.",
    "Ошибка Lzma алгоритма. Неопознанная ошибка.",
    "Неопознанная ошибка разархивирования.",
    "Ошибка разархивирования. Файл поврежден.",
    "Ошибка создания директории.",
    "Ошибка. Имя файла в архиве выводит за пределы директории.",
    "Ошибка. Размер архива или файла в нем достигает 4 ГБ.",
};

// Counts bytes and bounds only the exception's own text, not the line Fail puts before it.
constexpr std::size_t MessageLimit = 255;

}

std::string LoadText(TextId id)
{
    const int index = id - FirstText;
    // An id outside the table gives an empty text instead of a read past the array.
    if (index < 0 || index >= static_cast<int>(std::size(Texts)))
        return {};
    return Texts[index];
}

TErrState Fail(TextId id)
{
    return TErrState(TErrState::Failure, LoadText(id));
}

TErrState Fail(TextId outer, std::string_view inner)
{
    std::string text = LoadText(outer);
    text += "\r\n";
    text += inner;
    return TErrState(TErrState::Failure, std::move(text));
}

TErrState Fail(TextId outer, const TErrState& inner)
{
    // Only the inner text is carried over; the new result has the Failure code whatever code inner
    // had.
    return Fail(outer, std::string_view(inner.m_text));
}

std::string ExceptionText(const std::exception& exception)
{
    std::string text;
    // The cast tells at run time whether the exception is a CException, whose message comes from
    // GetErrorMessage; others supply what().
    if (const auto* framework = dynamic_cast<const CException*>(&exception))
        text = framework->GetErrorMessage();
    else
        text = exception.what();
    if (text.size() > MessageLimit)
        text.resize(MessageLimit);
    return text;
}

}
