// The library's message sink.
#include "Messages.h"

#include "stockroom/MessageSink.h"

#include <text/Cp1251.h>

#include <cstdio>
#include <utility>

namespace stockroom {

namespace {

// TODO issue 11: the default becomes the library's CErrorHandler once the module entry
// creates one.
void WriteToStandardError(const std::string& text, unsigned)
{
    std::fprintf(stderr, "%s\n", text::Cp1251ToUtf8(text).c_str());
}

MessageSink& CurrentSink()
{
    static MessageSink sink = WriteToStandardError;
    return sink;
}

}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : MessageSink(WriteToStandardError);
    return previous;
}

void ShowMessage(const std::string& text, unsigned style)
{
    CurrentSink()(text, style);
}

}
