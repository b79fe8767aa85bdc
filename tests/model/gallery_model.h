#pragma once
// A small model of the gallery window, written from what a user can expect of it and kept
// apart from the program: which view shows, the scroll bar's value, the page label, each
// toggle's side, which control holds the keyboard focus and how many hand-offs were made.
// Its geometry comes from the window definition (places, sizes, containers, stacking), so
// it can tell what lies under a point without asking Qt. Where the desktop's own widgets
// decide (a scroll bar's arrows and thumb, what an arrow key does on a button), the model
// follows the desktop's published behaviour, written down here once.
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "toolkit/definition.h"

namespace model {

enum class Key { Tab, Backtab, Left, Right, Up, Down, PageUp, PageDown, Home, End, Space, Return };

// One user action, concrete enough to be replayed on a fresh window.
struct Event {
  enum class Type { Click, DoubleClick, Key, Drag } type = Type::Click;
  QPoint at;   // window coordinates: the click, or where a drag presses
  int dx = 0;  // a drag: how far the pointer moves to the right before the release
  Key key = Key::Tab;
};
QString describe(const Event& e);
QString keyName(Key k);
// The points a drag moves through; it is released at the last.
std::vector<QPoint> dragPath(const Event& e);

// The toggles: button, page index, front picture, back picture.
struct Toggle {
  const char* button;
  int page;
  const char* front;
  const char* back;
};
extern const std::array<Toggle, 9> kToggles;

inline constexpr char kSiteUrl[] = "http://www.brennow.example/index.htm";
inline constexpr char kMailUrl[] = "mailto:autore@brennow.example";

class Gallery {
 public:
  explicit Gallery(const tk::Definition& definition);

  // ---- geometry, fixed by the definition
  struct Node {
    const tk::ControlRecord* record;
    std::string id;             // "Picture6", "F(3)"
    int parent = -1;            // -1: the window itself
    std::vector<int> stacking;  // children, topmost first
    QRect rect;                 // pixels, in the parent's client coordinates
    int border = 0;             // picture boxes: the frame inside which children lie
  };
  const std::vector<Node>& nodes() const { return nodes_; }
  int find(const std::string& id) const;  // -1 if none
  QRect windowRect(int node) const;       // the node's rectangle in window coordinates
  QSize clientSize() const { return client_; }

  // ---- state
  bool intro() const { return intro_; }
  int value() const { return value_; }
  const QString& label() const { return label_; }
  bool backUp(int toggle) const { return back_[toggle]; }
  int focus() const { return focus_; }  // node, or -1
  bool selectionRan() const { return selected_; }
  int webHandOffs() const { return web_; }
  int mailHandOffs() const { return mail_; }

  // What the window should show for a node now.
  bool flag(int node) const;   // its own Visible
  bool shown(int node) const;  // visible with every container
  QString caption(int node) const;
  std::optional<uint32_t> backColor(int node) const;  // buttons only

  // The topmost shown node at a window point, with its containers after it.
  std::vector<int> hit(QPoint p) const;

  // The scroll bar's parts, in window coordinates, for the model's value.
  enum class BarPart { None, SubLine, AddLine, SubPage, AddPage, Slider, Groove };
  QRect barPart(BarPart part) const;

  // What one event does.
  void apply(const Event& e);

  // A drag in its steps: the press, each move, the release.
  struct Press {
    int node = -1;  // the widget that took the press
    BarPart part = BarPart::None;
    int clickOffset = 0;
    int position = 0;  // the thumb's position while it is dragged
  };
  Press press(QPoint p);
  void move(Press& pr, QPoint p);
  void release(Press& pr, QPoint p);

  // A random event for the present state: mostly aimed at what shows, sometimes anywhere.
  Event randomEvent(std::mt19937& rng) const;

 private:
  bool takesFocus(int node) const;
  void focusNext(bool forward);
  void keepFocusOnAShownControl();
  void pressBar(Press& pr, QPoint p);
  void click(int node);
  void key(Key k);
  void setValue(int v);
  int barNode() const { return bar_; }
  QRect barRectLocal(BarPart part, int position) const;
  int dragPosition(const Press& pr, QPoint p) const;
  int toggleOf(int node) const;

  std::vector<Node> nodes_;
  std::vector<int> top_;       // the window's children, topmost first
  std::vector<int> tabOrder_;  // every node by tab index
  QSize client_;
  int bar_ = -1, panel_ = -1, label2_ = -1;
  int enter_ = -1, indietro_ = -1, site_ = -1, envelope_ = -1;
  std::array<int, 50> pages_{};
  std::array<int, 9> toggleButton_{}, toggleFront_{}, toggleBack_{};

  bool intro_ = true;
  int value_ = 0;
  QString label_;
  std::array<bool, 9> back_{};
  int focus_ = -1;
  bool selected_ = false;
  int web_ = 0, mail_ = 0;
};

}  // namespace model
