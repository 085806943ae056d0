// "Edit" > "Move Keys...": a command over the animation and the dialogs seam, on the selected
// keys whichever view of the keys shows them.
#pragma once

class Animation;

// Asks for a number of frames (negative: earlier) and moves the selected keys in time by it (the
// model's key move: they stop short of their neighbours and at the animation's ends, then on the
// last whole frame that keeps them short). One undo step, "Move Keys", and a line on the status
// line saying what was done.
void moveSelectedKeysByFrames(Animation& animation);
