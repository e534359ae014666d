// Closing one particular dialog of the stack, whichever dialog is on top by then.
#pragma once

namespace engine {
class Node;
}

// Removes and destroys the dialog whose content is `view` (or holds it): through the stack's
// Close when it is the top one, else by destroying its mask. A view that is not on the stack
// is destroyed on its own.
void CloseDialogOf(engine::Node* view);
