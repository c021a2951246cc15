#pragma once

namespace orbwander::content {

// The level pieces spawned from a map's targets: "Object/tetrahedron" (a spinning target) and
// "Object/blue" (a follower marble). Registering again replaces them.
void RegisterObjectTemplates();

}  // namespace orbwander::content
