#pragma once

namespace dig {

// Every big block (pictures and textures; a screenful is 8 MB) is a mapping of its own, given back
// to the system when freed, but for the last few of SDL's temporary turned pictures, kept for the
// next. SDL's memory goes through functions of the game's own: while the game
// starts, its big blocks are asked to sit on large pages, where the system gives them on request:
// the first frame otherwise spends milliseconds faulting its pictures in 4 KB at a time. Once a
// first frame has been drawn nothing more is asked for: a large page taken during play costs more
// to clear than it saves, and would stall the frame that makes a screen-sized texture.
// Called first, before anything else of SDL.
void useGameMemoryForSdl();
void firstFrameDrawn();

// Hands the pages of freed small blocks, and the kept turned pictures, back to the system. The allocator
// keeps what the small textures let go of held for later blocks, so without this what every scene played drew
// stays with the game.
void giveBackFreedMemory();

}  // namespace dig
