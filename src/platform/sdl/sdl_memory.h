#pragma once

namespace dig {

// Every big block (pictures and textures; a screenful is 8 MB) is a mapping of its own, given back
// to the system when freed, but for the last few of SDL's temporary turned pictures, kept for the
// next: SDL's memory goes through functions of the game's own, which keep those.
// Called first, before anything else of SDL.
void useGameMemoryForSdl();

// Hands the pages of freed small blocks, and the kept turned pictures, back to the system. The allocator
// keeps what the small textures let go of held for later blocks, so without this what every scene played drew
// stays with the game.
void giveBackFreedMemory();

}  // namespace dig
