// The size limit of packed object data.
#include "stockroom/ObjectDataSize.h"

#include "Messages.h"
#include "stockroom/MessageSink.h"

namespace stockroom {

bool CheckObjectDataSize(std::size_t packedSize)
{
    if (packedSize < ObjectDataSizeLimit)
        return true;
    ShowMessage("Размер объекта превышает 260КБайт. \nЗапись в БД невозможна! ", MessageIconError);
    return false;
}

}
