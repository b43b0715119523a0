// The library's message sink, its resources and its numbered strings.
#include "Messages.h"

#include "stockroom/MessageSink.h"
#include "stockroom/ModuleEntry.h"

#include <quorcore/CErrorHandler.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <utility>

namespace stockroom {

namespace {

// The library joins the resource chain when it is loaded.
ui::ResourceModule g_resources("Stockroom", QStringLiteral(":/stockroom"));

// The library's error handler, over the main window.
void ShowThroughErrorHandler(const std::string& text, unsigned style)
{
    GetModuleErrorHandler().ErrMessageBox(text, ui::MainWindow(), nullptr, style);
}

// Built on first use, so it is ready even for a call made while other static objects are still
// being constructed.
MessageSink& CurrentSink()
{
    static MessageSink sink = ShowThroughErrorHandler;
    return sink;
}

}

MessageSink SetMessageSink(MessageSink sink)
{
    // The old sink is moved out before the slot is refilled, so the caller can put it back later.
    // An empty sink restores the default, which leaves ShowMessage something to call.
    MessageSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : MessageSink(ShowThroughErrorHandler);
    return previous;
}

void ShowMessage(const std::string& text, unsigned style)
{
    CurrentSink()(text, style);
}

std::string LoadLibraryString(std::uint32_t id, std::initializer_list<std::string_view> arguments)
{
    std::string format;
    g_resources.FindString(id, format);
    return text::FillArguments(format, arguments);
}

int ShowLibraryString(std::uint32_t id, std::initializer_list<std::string_view> arguments,
                      std::uint32_t style)
{
    // Has to stay in scope until the box closes: both the string and the box are produced while it
    // exists.
    CSetResourceHandle resources(&g_resources);
    return ui::AppMessageBox(LoadLibraryString(id, arguments), style);
}

}
