// Test support: byte images written as hex, records filled with random content, the
// comparison of every stored field of two records, and a catcher of the library's messages.
#pragma once
#include "CBRItem.h"

#include <stockroom/MessageSink.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace samples {

using Bytes = std::vector<std::uint8_t>;

// "07 00 'Dlg' 00": hex bytes, and words in single quotes as their characters.
Bytes Hex(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);

// The kinds that have stored records, in kind code order.
inline constexpr BRType StoredKinds[] = {BRTypeDialog, BRTypeBrowser, BRTypeMDI, BRTypeProc,
                                         BRTypeMenu,   BRTypeModule,  BRTypeZScript};

std::unique_ptr<stockroom::CBRItem> MakeItem(BRType kind);

// Random content in every field of the record's image: texts of every byte value and of
// lengths around the prefix limits, window texts, fields of every kind, items, columns.
void FillRandom(stockroom::CBRItem& item, std::mt19937& random);

// Expects every field that the image of the kind holds to be equal.
void ExpectSameStoredFields(const stockroom::CBRItem& expected, const stockroom::CBRItem& actual);

// The image of the record written as it stands (its data checksum as set).
Bytes StoreBytes(const stockroom::CBRItem& item);

// Catches the library's messages while it lives.
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    struct Message
    {
        std::string text;
        unsigned style;
    };
    std::vector<Message> messages;

private:
    stockroom::MessageSink m_previous;
};

}
