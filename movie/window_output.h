#pragma once
// Puts a frame straight onto the X window that holds a widget, beside Qt's backing store.
// Repainting the widget through Qt costs, at every movie frame, a round trip to the X server
// (the shared-memory backing store waits for the server before it is drawn into again) and
// the repaint manager's walk; a PutImage of the few frame pixels costs one write.
#include <QImage>
#include <cstdint>

class QWidget;

namespace movie {

class WindowOutput {
 public:
  WindowOutput() = default;
  ~WindowOutput();
  WindowOutput(const WindowOutput&) = delete;
  WindowOutput& operator=(const WindowOutput&) = delete;

  // Whether a frame can be shown this way now. Not when there is no X server, the window is
  // not shown, its visual has another pixel layout or the widget is partly covered: then the
  // caller repaints the widget as usual.
  bool ready(const QWidget& widget);
  // Shows frame (the widget's size, RGB32) where the widget lies in its window; after ready().
  void put(const QWidget& widget, const QImage& frame);

 private:
  bool prepare(uint32_t window);
  uint32_t window_ = 0;
  uint32_t gc_ = 0;
  bool usable_ = false;
};

}  // namespace movie
