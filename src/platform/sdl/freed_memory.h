#pragma once

namespace dig {

// Hands the pages of freed blocks back to the system. The allocator keeps what a freed texture
// held for later blocks, so without this the memory of every scene played stays with the game.
void giveBackFreedMemory();

}  // namespace dig
