/*
 * Draws movie frames into an X window with PutImage requests on Qt's own connection. ready() is
 * asked first: it tests the widget and its window, then prepare() inspects the window's pixel
 * layout and keeps the window id, a graphics context and the verdict in the object. put() draws
 * with that id and context, so it depends on a ready() that has just returned true.
 */
#include "movie/window_output.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace movie {

namespace {

xcb_connection_t* connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* r) {
  return {r, &std::free};
}

}  // namespace

WindowOutput::~WindowOutput() {
  if (gc_ == 0) return;
  if (xcb_connection_t* c = connection()) {
    xcb_free_gc(c, gc_);
    xcb_flush(c);
  }
}

bool WindowOutput::prepare(uint32_t window) {
  // The verdict is kept for the last window asked about, so asking again at the next frame skips
  // the server round trips below. Id 0 equals the initial window_ and gives false.
  if (window == window_) return usable_;
  xcb_connection_t* c = connection();
  if (gc_ != 0) xcb_free_gc(c, gc_);
  window_ = window;
  gc_ = 0;
  usable_ = false;
  // Only the common layout: 24-bit true colour in 32-bit little-endian pixels, where the lines
  // of an RGB32 image are the window's pixels as they are.
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool pixels = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) pixels = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  const auto attrs =
      owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  const auto geom = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!pixels || !attrs || !geom || geom->depth != 24) return false;
  bool visual = false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == attrs->visual)
          visual = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                   v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
  if (!visual) return false;
  gc_ = xcb_generate_id(c);
  const uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  usable_ = true;
  return true;
}

bool WindowOutput::ready(const QWidget& widget) {
  xcb_connection_t* c = connection();
  if (!c || !widget.isVisible()) return false;
  const QWindow* win = widget.window()->windowHandle();
  if (!win || !win->isExposed() || win->devicePixelRatio() != 1.0) return false;
  if (!prepare(uint32_t(win->winId()))) return false;
  // The server's limit counts 4-byte units, so it is multiplied up to bytes. A 200 by 100 widget
  // needs 80000 bytes of pixels plus the request header, in a single request.
  const std::size_t bytes = std::size_t(widget.width()) * std::size_t(widget.height()) * 4;
  if (bytes + sizeof(xcb_put_image_request_t) > xcb_get_maximum_request_length(c) * 4ull)
    return false;
  // A widget above ours would be drawn over.
  return widget.visibleRegion() == QRegion(widget.rect());
}

void WindowOutput::put(const QWidget& widget, const QImage& frame) {
  xcb_connection_t* c = connection();
  if (!c || frame.format() != QImage::Format_RGB32 || frame.size() != widget.size()) return;
  const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
  // The position is relative to the top-level window, whose id window_ is. RGB32 lines that QImage
  // allocates need no padding, so sizeInBytes() is width times height times 4.
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(frame.width()),
                uint16_t(frame.height()), int16_t(at.x()), int16_t(at.y()), 0, 24,
                uint32_t(frame.sizeInBytes()), frame.constBits());
  xcb_flush(c);
}

}  // namespace movie
