// "Edit" > "Scale Keys...": a command over the animation and the dialogs seam, on the selected
// keys whichever view of the keys shows them.
#pragma once

class Animation;

// Asks for the factor and stretches the selected keys in time about the current frame (the
// model's key scaling: they stop short of their neighbours and at the animation's ends). One
// undo step, "Scale Keys", and a line on the status line saying what was done.
void scaleSelectedKeys(Animation& animation);
