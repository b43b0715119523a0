// The resources of this library (the find and replace dialog's templates), a module of
// the resource chain from the moment the library is loaded.
#pragma once

namespace ui {

class ResourceModule;
ResourceModule& PlatformResources();

}
