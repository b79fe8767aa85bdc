#pragma once
// What the X server knows of a program's window, read with Xlib. Kept apart from the Qt test
// code, since Xlib's macros and Qt's names do not mix.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct X11WindowFacts {
  std::string name;  // _NET_WM_NAME
  int x = 0, y = 0, width = 0, height = 0;
  bool hasMinMax = false;
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  std::vector<unsigned long> motifHints;  // flags, functions, decorations, ...
  std::vector<unsigned long> icon;        // _NET_WM_ICON: width, height, ARGB pixels
};

class X11Session {
 public:
  X11Session();
  ~X11Session();
  bool ok() const { return display_ != nullptr; }
  // The mapped top-level window of the process, if it has one yet.
  std::optional<unsigned long> findWindow(int64_t pid) const;
  X11WindowFacts facts(unsigned long window) const;
  // Asks the window to close, as the close button does.
  void close(unsigned long window) const;

 private:
  void* display_;
};
