#pragma once

namespace dig {

// Hands the pages of freed blocks back to the system. The allocator keeps what the small textures
// let go of held for later blocks (big ones are mappings of their own), so without this what every
// scene played drew stays with the game.
void giveBackFreedMemory();

}  // namespace dig
