// The library's resource module: its dialog templates and pictures.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorguide {

ui::ResourceModule& Resources();

}
