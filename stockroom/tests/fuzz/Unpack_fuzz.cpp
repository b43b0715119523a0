// Unpacks bytes that may be damaged in any way: the [ObjectData] image of each kind, the
// [CompiledData] image of a Z procedure, and dialog field records in the object archive
// form. The first byte picks what the rest is read as. Nothing may crash, hang or
// allocate beyond the input's size.
#include "CBRItem.h"

#include <stockroom/MessageSink.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using namespace stockroom;

namespace {

constexpr BRType Kinds[] = {BRTypeDialog, BRTypeBrowser, BRTypeMDI,    BRTypeProc,
                            BRTypeMenu,   BRTypeModule,  BRTypeZScript};

void UnpackObject(BRType kind, std::span<const std::uint8_t> image)
{
    auto item = stockroom::CreateResourceObject(kind, 1);
    if (item->Unpack(image) != RM_OK)
        return;
    // What verified must pack again.
    std::vector<std::uint8_t> packed;
    if (item->Pack(packed) != RM_OK)
        __builtin_trap();
}

void ReadFieldObjects(std::span<const std::uint8_t> bytes)
{
    archive::Reader reader(bytes);
    try {
        while (reader.Remaining() > 0 && RIDlgFieldForm::ReadObject(reader)) {
        }
    } catch (const CArchiveException&) {
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = [] {
        stockroom::SetMessageSink([](const std::string&, unsigned) {});
        return true;
    }();
    (void)silenced;
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const unsigned pick = data[0] % (std::size(Kinds) + 2);
    if (pick < std::size(Kinds)) {
        UnpackObject(Kinds[pick], rest);
    } else if (pick == std::size(Kinds)) {
        BRZScriptForm form;
        (void)form.UnPackZCompiledData(rest);
    } else {
        ReadFieldObjects(rest);
    }
    return 0;
}
