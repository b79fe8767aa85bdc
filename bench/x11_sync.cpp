// Kept apart: Xlib's macros (True, None, Status...) clash with names in our own headers.
#include <X11/Xlib.h>

void waitForXServer(void* display) { XSync(static_cast<Display*>(display), False); }
