// Opening the connection to the X server, retried for a moment: a server busy with a burst of
// connections refuses some of them for a short while.
#pragma once

// Opens the display named by DISPLAY and hands it to the toolkit; false when it cannot be opened.
bool openDisplay();
