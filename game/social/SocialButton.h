// What the lobby's social button does: the invite popup when a session is active, else the
// connect popup, added over `parent` and telling `listener` when coins change.
#pragma once

namespace engine {
class Node;
}
class FbShareListener;

namespace social_button {

void open(engine::Node* parent, FbShareListener* listener);

}  // namespace social_button
