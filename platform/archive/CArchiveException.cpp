// The archive's exception and its texts.
#include "archive/CArchiveException.h"

#include <utility>

namespace {

// Gives the standard text for a cause; the constructor without a message hands it to the base
// class.
const char* CauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::Cause::EndOfFile:
        return "Неожиданный конец данных.";
    case CArchiveException::Cause::BadFormat:
        return "Данные имеют неверный формат.";
    case CArchiveException::Cause::BadIndex:
        return "Неверная ссылка на объект в данных.";
    case CArchiveException::Cause::BadClass:
        return "Неизвестный класс объекта в данных.";
    case CArchiveException::Cause::BadSchema:
        return "Неизвестная версия класса объекта в данных.";
    }
    // Reached only by a value outside the enumeration, as each named cause returns above.
    return "Ошибка чтения данных.";
}

}

CArchiveException::CArchiveException(Cause cause) : CException(CauseText(cause)), m_cause(cause)
{
}

// Replaces only the text: m_cause still tells handlers the kind of failure.
CArchiveException::CArchiveException(Cause cause, std::string message)
    : CException(std::move(message)), m_cause(cause)
{
}

CArchiveException::~CArchiveException() = default;
