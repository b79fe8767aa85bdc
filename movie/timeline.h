#pragma once
// The movie's timeline: the display list, frame execution, actions, gotos and the buttons'
// mouse state machine. It knows no widget: positions come in as movie twips.
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "movie/reader.h"
#include "movie/swf_format.h"

namespace movie {

class Mixer;

enum class ButtonPhase { Idle, OverUp, OverDown, OutDown };

// The record state a phase shows: a press dragged off the button still shows "over".
inline uint8_t shownState(ButtonPhase p) {
  return p == ButtonPhase::Idle ? swf::kStateUp : p == ButtonPhase::OverDown ? swf::kStateDown : swf::kStateOver;
}

struct DisplayObject {
  uint16_t characterId = 0;
  QTransform matrix;
  ColorTransform cxform;
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;
  ButtonPhase phase = ButtonPhase::Idle;
  uint64_t serial = 0;  // which placing this is, so a rebuilt list keeps the same objects
  bool looksLike(const DisplayObject& o) const {
    return characterId == o.characterId && matrix == o.matrix && cxform == o.cxform &&
           clipDepth == o.clipDepth && shownState(phase) == shownState(o.phase);
  }
};

using DisplayList = std::map<uint16_t, DisplayObject>;  // by depth, drawn in increasing order

class Timeline {
 public:
  Timeline(std::shared_ptr<const Movie> movie, Mixer* mixer);

  int frame() const { return current_; }  // 0-based
  int frameCount() const { return int(movie_->frames.size()); }
  bool playing() const { return playing_; }
  const DisplayList& displayList() const { return list_; }

  // One tick: the next frame (or back to the first after the last) when playing.
  void tick();
  // GotoFrame as an action issues it, with the target's actions run afterwards.
  void gotoAndRun(int frame);

  // Mouse, in movie twips; nullopt = the pointer left the movie.
  void pointerMove(std::optional<QPointF> twips);
  void pointerPress();
  void pointerRelease();

  // True once after anything that shows changed: display list, button states, background.
  bool takeChanged();

  // Which button (by depth) the point is over, topmost first; nullopt when none.
  std::optional<uint16_t> buttonAt(QPointF twips) const;

 private:
  void executeFrame(int frame, bool withActions);
  void applyDisplayTags(int frame);
  void applyPlace(const PlaceObject& p);
  void gotoFrame(int target);
  void runActions(const ActionList& list);
  void runQueue();
  void transition(uint16_t depth, ButtonPhase to, uint16_t condition);
  const Button* buttonOf(const DisplayObject& o) const;
  DisplayObject* objectAt(uint16_t depth, uint64_t serial);
  void refreshPointer();

  std::shared_ptr<const Movie> movie_;
  Mixer* mixer_;
  DisplayList list_;
  int current_ = 0;
  bool playing_ = true;
  bool changed_ = true;
  uint64_t nextSerial_ = 1;
  std::deque<const ActionList*> queue_;
  std::size_t actionBudget_ = 0;

  struct Handle {
    uint16_t depth;
    uint64_t serial;
  };
  std::optional<QPointF> pointer_;
  std::optional<Handle> hovered_;
  std::optional<Handle> pressed_;
  bool mouseDown_ = false;
};

}  // namespace movie
