#pragma once

namespace pelago {

class ImageButton;

// The caption of a page's image button turns red while the pointer is over it, black when it leaves.
void addHoverColouring(ImageButton* button);

} // namespace pelago
