// The interpreter's own strings.
#pragma once

namespace ui {
class ResourceModule;
}

namespace interp {

ui::ResourceModule& Resources();

}
