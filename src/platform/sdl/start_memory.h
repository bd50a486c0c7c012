#pragma once

namespace dig {

// While the game starts, SDL's big blocks (a screen-sized picture is 8 MB) are asked to sit on large
// pages, where the system gives them on request: the first frame otherwise spends milliseconds
// faulting its pictures in 4 KB at a time. Once a first frame has been drawn nothing more is asked
// for: a large page taken during play costs more to clear than it saves, and would stall the frame
// that makes a screen-sized texture.
// SDL's big blocks are mapped on their own, and given back to the system when freed.
// Called first, before anything else of SDL.
void useLargePagesUntilFirstFrame();
void firstFrameDrawn();

}  // namespace dig
