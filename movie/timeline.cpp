/*
 * Plays a movie by applying each frame's placements, removals and sounds, then running its actions
 * from a queue. Ticks, gotos and pointer events all end by draining that queue, so a frame's
 * display tags are in place before its own actions run. Pointer events also drive the button
 * phases, and button actions can jump the timeline and rebuild the display list midway. For that
 * reason hovered and pressed buttons are remembered as depth plus serial and looked up again
 * before use. One action budget bounds the work each entry point can set off.
 */
#include "movie/timeline.h"

#include <algorithm>

#include "movie/mixer.h"
#include "movie/swf_format.h"

namespace movie {

namespace {

// Actions that send the timeline round in circles (frame A goes to B, B back to A) must not
// hang the player: past this many in one go the rest is dropped.
constexpr std::size_t kActionBudget = 100000;

}  // namespace

Timeline::Timeline(std::shared_ptr<const Movie> movie, Mixer* mixer)
    : movie_(std::move(movie)), mixer_(mixer) {
  // Must come before runQueue: the member starts at 0, and a zero budget makes the queue discard
  // its lists. The movie needs at least one frame, since frame 0 is indexed at once.
  actionBudget_ = kActionBudget;
  executeFrame(0, true);
  runQueue();
}

bool Timeline::takeChanged() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

void Timeline::tick() {
  if (!playing_) return;
  actionBudget_ = kActionBudget;
  // With 10 frames, current_ 9 wraps to 0. In a one-frame movie gotoFrame finds itself already
  // there and returns, so nothing is executed again.
  if (current_ + 1 >= frameCount()) {
    gotoFrame(0);  // the end loops back, still playing, and frame 1 runs again
  } else {
    ++current_;
    executeFrame(current_, true);
  }
  runQueue();
  refreshPointer();
}

void Timeline::applyPlace(const PlaceObject& p) {
  auto it = list_.find(p.depth);
  // An unknown character cannot fill an empty depth, but on an occupied one the move still applies
  // its matrix, colours and clip depth to the character already there.
  const bool known = p.characterId && movie_->characters.count(*p.characterId);
  if (it == list_.end()) {
    if (!known) return;
    DisplayObject o;
    o.characterId = *p.characterId;
    o.matrix = p.matrix ? p.matrix->transform() : QTransform();
    o.cxform = p.cxform.value_or(ColorTransform{});
    o.ratio = p.ratio.value_or(0);
    o.clipDepth = p.clipDepth.value_or(0);
    o.serial = nextSerial_++;
    list_.emplace(p.depth, o);
    changed_ = true;
    return;
  }
  if (!p.move) return;  // an occupied depth without the move flag: ignored, as Flash does
  DisplayObject& o = it->second;
  const DisplayObject before = o;
  if (known && *p.characterId != o.characterId) {
    o.characterId = *p.characterId;
    o.phase = ButtonPhase::Idle;
    // A new serial makes handles to the former character stale, so its hover or press does not
    // pass to the new one.
    o.serial = nextSerial_++;
  }
  if (p.matrix) o.matrix = p.matrix->transform();
  if (p.cxform) o.cxform = *p.cxform;
  if (p.ratio) o.ratio = *p.ratio;
  if (p.clipDepth) o.clipDepth = *p.clipDepth;
  if (!o.looksLike(before)) changed_ = true;
}

// Replays only what affects the display list, so frames passed over by a goto start no sounds and
// queue no actions.
void Timeline::applyDisplayTags(int frame) {
  for (const ControlTag& tag : movie_->frames[std::size_t(frame)].tags) {
    if (auto* p = std::get_if<PlaceObject>(&tag)) {
      applyPlace(*p);
    } else if (auto* r = std::get_if<RemoveObject>(&tag)) {
      if (list_.erase(r->depth)) changed_ = true;
    }
  }
}

void Timeline::executeFrame(int frame, bool withActions) {
  const Frame& f = movie_->frames[std::size_t(frame)];
  for (const ControlTag& tag : f.tags) {
    if (auto* p = std::get_if<PlaceObject>(&tag)) {
      applyPlace(*p);
    } else if (auto* r = std::get_if<RemoveObject>(&tag)) {
      if (list_.erase(r->depth)) changed_ = true;
    } else if (auto* s = std::get_if<StartSound>(&tag)) {
      if (!mixer_) continue;
      auto it = movie_->sounds.find(s->soundId);
      // A stop is passed on even when the movie has no sound with this id; a start needs the
      // decoded sound.
      if (s->info.syncStop)
        mixer_->stop(s->soundId);
      else if (it != movie_->sounds.end())
        mixer_->start(s->soundId, it->second, s->info);
    }
  }
  // Only queued here, because this may be called from inside runActions, whose current list has to
  // finish first. The pointers refer to lists inside movie_, which the timeline keeps alive.
  if (withActions)
    for (const ActionList& list : f.actions) queue_.push_back(&list);
}

// Moves to target but leaves its actions in the queue for the caller to drain. With 10 frames,
// target 12 becomes 9 and a negative one becomes 0.
void Timeline::gotoFrame(int target) {
  bool withActions = true;
  if (target >= frameCount()) {
    target = frameCount() - 1;  // past the end: the last frame, without its actions
    withActions = false;
  }
  if (target < 0) target = 0;
  // A goto to the current frame does nothing, so its sounds and actions are not repeated.
  if (target == current_) return;
  if (target > current_) {
    // From frame 2 to 5, frames 3 and 4 only update the list; frame 5 is then executed in full.
    for (int f = current_ + 1; f < target; ++f) applyDisplayTags(f);
  } else {
    // Tags cannot be undone, so going back rebuilds from an empty list: from 7 to 3, frames 0 to 2
    // are replayed and 3 is executed.
    DisplayList old = std::move(list_);
    list_.clear();
    for (int f = 0; f < target; ++f) applyDisplayTags(f);
    // Objects that stand again at their depth are the same objects, mouse state and all.
    for (auto& [depth, o] : list_) {
      auto it = old.find(depth);
      if (it != old.end() && it->second.characterId == o.characterId) {
        o.serial = it->second.serial;
        o.phase = it->second.phase;
      }
    }
    current_ = target;
    executeFrame(target, withActions);
    bool same = old.size() == list_.size();
    for (auto a = old.begin(), b = list_.begin(); same && a != old.end(); ++a, ++b)
      same = a->first == b->first && a->second.looksLike(b->second);
    changed_ = !same;
    return;
  }
  current_ = target;
  executeFrame(target, withActions);
}

void Timeline::gotoAndRun(int frame) {
  actionBudget_ = kActionBudget;
  gotoFrame(frame);
  runQueue();
}

void Timeline::runActions(const ActionList& list) {
  using swf::Action;
  // The list carries on after a goto, ahead of the target's queued actions. GotoFrame followed by
  // Play therefore jumps, stops, and is playing again before the new frame's actions run.
  for (const movie::Action& a : list) {
    if (actionBudget_ == 0) return;
    --actionBudget_;
    switch (swf::Action(a.code)) {
      case Action::NextFrame:
        if (current_ + 1 < frameCount()) gotoFrame(current_ + 1);
        playing_ = false;
        break;
      case Action::PreviousFrame:
        if (current_ > 0) gotoFrame(current_ - 1);
        playing_ = false;
        break;
      case Action::Play:
        playing_ = true;
        break;
      case Action::Stop:
        playing_ = false;
        break;
      case Action::StopSounds:
        if (mixer_) mixer_->stopAll();
        break;
      case Action::GotoFrame:
        gotoFrame(a.frame);
        playing_ = false;
        break;
      case Action::GoToLabel: {
        const auto& frames = movie_->frames;
        // The first frame with the label wins. If none has it, neither the position nor playing_
        // changes.
        auto it = std::find_if(frames.begin(), frames.end(),
                               [&](const Frame& f) { return !f.label.empty() && f.label == a.text; });
        if (it != frames.end()) {
          gotoFrame(int(it - frames.begin()));
          playing_ = false;
        }
        break;
      }
      default:
        break;
    }
  }
}

void Timeline::runQueue() {
  while (!queue_.empty()) {
    const ActionList* list = queue_.front();
    queue_.pop_front();
    // Once the budget is spent, the remaining lists are still popped, so none is left over for the
    // next event.
    if (actionBudget_ == 0) continue;
    runActions(*list);
  }
}

const Button* Timeline::buttonOf(const DisplayObject& o) const {
  auto it = movie_->characters.find(o.characterId);
  return it == movie_->characters.end() ? nullptr : std::get_if<Button>(&it->second);
}

// Takes the point through the inverse of the object's matrix, then of the record's, to test it in
// the shape's own coordinates. A matrix with no inverse is skipped, as are objects that are not
// buttons, so they never block a button below.
std::optional<uint16_t> Timeline::buttonAt(QPointF twips) const {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    const Button* button = buttonOf(it->second);
    if (!button) continue;
    bool invertible = false;
    const QTransform inv = it->second.matrix.inverted(&invertible);
    if (!invertible) continue;
    const QPointF local = inv.map(twips);
    for (const ButtonRecord& r : button->records) {
      if (!(r.states & swf::kStateHitTest)) continue;
      auto c = movie_->characters.find(r.characterId);
      if (c == movie_->characters.end()) continue;
      const Shape* shape = std::get_if<Shape>(&c->second);
      if (!shape) continue;
      const QTransform rinv = r.matrix.inverted(&invertible);
      if (invertible && shape->hits(rinv.map(local))) return it->first;
    }
  }
  return std::nullopt;
}

// The depth alone is not enough: another object may have been placed there since the handle was
// taken.
DisplayObject* Timeline::objectAt(uint16_t depth, uint64_t serial) {
  auto it = list_.find(depth);
  if (it == list_.end() || it->second.serial != serial) return nullptr;
  return &it->second;
}

void Timeline::transition(uint16_t depth, ButtonPhase to, uint16_t condition) {
  auto it = list_.find(depth);
  if (it == list_.end()) return;
  const Button* button = buttonOf(it->second);
  if (!button) return;
  // Phases can differ and look alike: OutDown to OverUp shows "over" both times and needs no
  // redraw.
  if (shownState(it->second.phase) != shownState(to)) changed_ = true;
  it->second.phase = to;
  // The actions may change the display list; they belong to the movie, which outlives them.
  actionBudget_ = kActionBudget;
  for (const ButtonAction& ba : button->actions)
    if (ba.conditions & condition) runActions(ba.actions);
  runQueue();
}

// Works out which button was left and which was entered, and sends the leaving transition first.
// Stale handles are dropped beforehand, so a removed button gets no leaving transition.
void Timeline::pointerMove(std::optional<QPointF> twips) {
  pointer_ = twips;
  if (hovered_ && !objectAt(hovered_->depth, hovered_->serial)) hovered_.reset();
  if (pressed_ && !objectAt(pressed_->depth, pressed_->serial)) pressed_.reset();
  std::optional<Handle> now;
  if (twips)
    if (auto depth = buttonAt(*twips)) now = Handle{*depth, list_.at(*depth).serial};
  // Compares serials too, so a new object at the same depth counts as another button.
  const bool same = now.has_value() == hovered_.has_value() &&
                    (!now || (now->depth == hovered_->depth && now->serial == hovered_->serial));
  if (same) return;
  const std::optional<Handle> before = hovered_;
  hovered_ = now;
  if (before && objectAt(before->depth, before->serial)) {
    const bool wasPressed = pressed_ && pressed_->serial == before->serial;
    if (mouseDown_ && wasPressed) {
      const Button* b = buttonOf(list_.at(before->depth));
      if (b && b->trackAsMenu) {
        // Letting go of the press lets a neighbouring menu button take it over: sliding from A to
        // B with the mouse held idles A and presses B. Other buttons keep the press while the
        // pointer is outside.
        pressed_.reset();
        transition(before->depth, ButtonPhase::Idle, swf::kCondOverDownToIdle);
      } else {
        transition(before->depth, ButtonPhase::OutDown, swf::kCondOverDownToOutDown);
      }
    } else if (!mouseDown_) {
      transition(before->depth, ButtonPhase::Idle, swf::kCondOverUpToIdle);
    }
  }
  // Looked up again because the leaving button's actions may have removed or replaced this object.
  if (now && objectAt(now->depth, now->serial)) {
    const Button* b = buttonOf(list_.at(now->depth));
    if (!mouseDown_) {
      transition(now->depth, ButtonPhase::OverUp, swf::kCondIdleToOverUp);
    } else if (pressed_ && pressed_->serial == now->serial) {
      transition(now->depth, ButtonPhase::OverDown, swf::kCondOutDownToOverDown);
    } else if (b && b->trackAsMenu && !pressed_) {
      pressed_ = now;
      transition(now->depth, ButtonPhase::OverDown, swf::kCondIdleToOverDown);
    }
  }
}

void Timeline::pointerPress() {
  // Set even when no button is hit, so that dragging onto an ordinary button afterwards does not
  // roll it over.
  mouseDown_ = true;
  if (hovered_ && !objectAt(hovered_->depth, hovered_->serial)) hovered_.reset();
  if (!hovered_) return;
  pressed_ = hovered_;
  transition(hovered_->depth, ButtonPhase::OverDown, swf::kCondOverUpToOverDown);
  refreshPointer();
}

void Timeline::pointerRelease() {
  mouseDown_ = false;
  // Copied and cleared before the transition, so refreshPointer below no longer sees a press.
  const std::optional<Handle> pressed = pressed_;
  pressed_.reset();
  if (pressed && objectAt(pressed->depth, pressed->serial)) {
    const bool over = hovered_ && hovered_->serial == pressed->serial;
    if (over)
      transition(pressed->depth, ButtonPhase::OverUp, swf::kCondOverDownToOverUp);
    else
      transition(pressed->depth, ButtonPhase::Idle, swf::kCondOutDownToIdle);
  } else if (hovered_ && objectAt(hovered_->depth, hovered_->serial)) {
    // Held down elsewhere and let go over this one: now it is simply under the pointer.
    transition(hovered_->depth, ButtonPhase::OverUp, swf::kCondIdleToOverUp);
  }
  refreshPointer();
}

void Timeline::refreshPointer() {
  // After the list changed under a still pointer, the button now beneath it (if any) is hovered.
  if (hovered_ && !objectAt(hovered_->depth, hovered_->serial)) hovered_.reset();
  if (pressed_ && !objectAt(pressed_->depth, pressed_->serial)) pressed_.reset();
  // While the same button stays beneath the pointer, pointerMove returns early, so calling this on
  // each playing tick does not repeat the rollover actions.
  pointerMove(pointer_);
}

}  // namespace movie
