// The menu designer library's resources, its error handler and its host.
#pragma once

class CErrorHandler;
class IQueryGlobalAPP;

namespace ui {
class ResourceModule;
}

namespace dropline {

ui::ResourceModule& LibraryResources();
CErrorHandler& LibraryErrorHandler();
// The designer's interface; null when the program has none, which is reported once per
// process through the library's error handler. No exception leaves it.
IQueryGlobalAPP* HostInterface();
// For tests run in one process: the host not looked up and not reported yet.
void ForgetHostInterface();

}
