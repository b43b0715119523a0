// The library's own resources (the calculator's and the calendar's templates, the
// calculator's button pictures and tool tips, the check picture and the icons), a module
// of the resource chain from the moment the library is loaded.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorkit {

ui::ResourceModule& Resources();

}
