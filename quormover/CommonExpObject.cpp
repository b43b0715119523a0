// The common key: its archive form and the rule by which two keys name one row.
#include "quormover/CommonExpObject.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/CaseRules.h>
#include <text/Hex.h>

void CommonExpObject::Store(archive::Writer& writer) const
{
    writer.WriteInt32(id_ObjectType);
    writer.WriteText(ObjectName);
    writer.WriteText(ReportExt);
    writer.WriteText(DevID);
}

void CommonExpObject::Load(archive::Reader& reader)
{
    id_ObjectType = reader.ReadInt32();
    ObjectName = reader.ReadText();
    ReportExt = reader.ReadText();
    DevID = reader.ReadText();
}

namespace {

// The 32 digits of a GUID text, braced or not, in either case; the trimmed text itself
// when it is no GUID.
std::string GuidDigits(std::string_view value)
{
    value = text::TrimView(value);
    std::string_view inner = value;
    if (inner.size() == 38 && inner.front() == '{' && inner.back() == '}')
        inner = inner.substr(1, 36);
    if (inner.size() == 36) {
        std::string digits;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash != (inner[i] == '-'))
                return std::string(value);
            if (!dash) {
                if (text::HexDigitValue(inner[i]) < 0)
                    return std::string(value);
                digits += text::ToLower(inner[i]);
            }
        }
        return digits;
    }
    return std::string(value);
}

}

bool IsSameKey(const CommonExpObject& left, const CommonExpObject& right)
{
    return left.id_ObjectType == right.id_ObjectType
           && text::EqualNoCase(left.ObjectName, right.ObjectName)
           && text::EqualNoCase(GuidDigits(left.DevID), GuidDigits(right.DevID))
           && text::EqualNoCase(left.ReportExt, right.ReportExt);
}

std::string FoldedKey(const CommonExpObject& key)
{
    // Each part behind its length: no text can run into the next part.
    std::string folded = std::to_string(key.id_ObjectType);
    for (const std::string& part :
         {key.ObjectName, GuidDigits(key.DevID), key.ReportExt}) {
        folded += ':';
        folded += std::to_string(part.size());
        folded += ':';
        folded += text::ToLower(part);
    }
    return folded;
}
