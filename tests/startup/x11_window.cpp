/*
 * Looks at another process's window through Xlib and asks it to close, given only the process id.
 * The constructor opens the display named by the environment, and the other calls use that
 * connection unchecked, so ok() must hold first. findWindow gives the window id that facts and
 * close then take. Window properties for findWindow and facts are read by property(), which turns
 * 32-bit and 8-bit data into one vector type.
 */
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

std::vector<unsigned long> property(Display* d, Window w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // The length counts 32-bit units, so 1 << 20 allows 4 MiB, and a longer property would be cut
  // there. A missing property or one of another type leaves the result empty.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 20, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data) {
    if (format == 32) {
      // Xlib hands format 32 items over as C longs, 8 bytes wide on 64-bit Linux, so reading them
      // as uint32_t would split them.
      auto* longs = reinterpret_cast<unsigned long*>(data);
      out.assign(longs, longs + count);
    } else if (format == 8) {
      out.assign(data, data + count);
    }
    XFree(data);
  }
  return out;
}

}  // namespace

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {}

X11Session::~X11Session() {
  if (display_) XCloseDisplay(dpy(display_));
}

std::optional<unsigned long> X11Session::findWindow(int64_t pid) const {
  Display* d = dpy(display_);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  std::optional<unsigned long> found;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return found;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    const auto p = property(d, children[i], "_NET_WM_PID", XA_CARDINAL);
    if (p.size() == 1 && int64_t(p[0]) == pid) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

X11WindowFacts X11Session::facts(unsigned long window) const {
  Display* d = dpy(display_);
  X11WindowFacts f;
  for (unsigned long c : property(d, window, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False)))
    f.name += char(c);
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a)) {
    f.x = a.x;
    f.y = a.y;
    f.width = a.width;
    f.height = a.height;
  }
  XSizeHints hints;
  long supplied = 0;
  if (XGetWMNormalHints(d, window, &hints, &supplied)) {
    f.hasMinMax = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
    f.minWidth = hints.min_width;
    f.minHeight = hints.min_height;
    f.maxWidth = hints.max_width;
    f.maxHeight = hints.max_height;
  }
  f.motifHints = property(d, window, "_MOTIF_WM_HINTS", AnyPropertyType);
  f.icon = property(d, window, "_NET_WM_ICON", XA_CARDINAL);
  return f;
}

void X11Session::close(unsigned long window) const {
  Display* d = dpy(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  // Nothing here waits for a reply, so without the flush the event could stay in Xlib's output
  // buffer.
  XFlush(d);
}
