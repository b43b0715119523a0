// The tools' resources (the code editors' keys, menus and texts) in the resource chain.
#pragma once

namespace ui {
class ResourceModule;
}

namespace tools {

ui::ResourceModule& Resources();

}
