#include "movie/player.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "movie/audio_output.h"
#include "movie/mixer.h"
#include "movie/renderer.h"
#include "movie/timeline.h"
#include "movie/window_output.h"

namespace movie {

namespace {

// After a long stall (a suspended machine) the movie does not race to catch up.
constexpr int kMaxCatchUpFrames = 12;

}  // namespace

Player::Player(const QByteArray& storedState, QWidget* parent)
    : Player(storedState, Options{}, parent) {}

Player::Player(const QByteArray& storedState, const Options& options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      mixer_(std::make_unique<Mixer>()),
      output_(std::make_unique<WindowOutput>()) {
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
  // The stored block is read on a thread of its own while the window around the player is
  // built; the player takes the movie before it first shows.
  reading_ = std::async(std::launch::async, [storedState] { return readStoredState(storedState); });
}

const Player& Player::loaded() const { return const_cast<Player*>(this)->loaded(); }

Player& Player::loaded() {
  if (reading_.valid()) setUp(reading_.get());
  return *this;
}

void Player::openDevice() {
  if (!deviceWanted_) return;
  deviceWanted_ = false;
  // SDL's audio start waits on the desktop's bus (and without one, on a failed attempt to
  // start one), and loading SDL maps some thirty libraries: the device opens on a thread of
  // its own while the movie already runs, and a tune started before it opens waits in the
  // mixer.
  opening_ = std::async(std::launch::async, [mixer = mixer_.get()] {
    auto audio = std::make_unique<AudioOutput>(*mixer);
    if (!audio->isOpen()) audio.reset();
    AudioOutput::leaveThread();
    return audio;
  });
}

void Player::takeDevice(bool wait) {
  if (wait) openDevice();
  if (!opening_.valid()) return;
  if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  audio_ = opening_.get();
  if (!audio_) mixer_->setDiscarding(true);
}

void Player::showEvent(QShowEvent* event) {
  loaded();
  QWidget::showEvent(event);
  // Frames put straight onto the window leave Qt's copy of it behind; an exposed window is
  // repainted rather than shown from that copy.
  if (QWindow* w = window()->windowHandle(); w && w != watched_) {
    if (watched_) watched_->removeEventFilter(this);
    w->installEventFilter(this);
    watched_ = w;
  }
}

bool Player::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Expose) {
    update();
    // The window paints as this expose is handled: the device opens once that is on screen.
    if (deviceWanted_) QTimer::singleShot(0, this, [this] { openDevice(); });
  }
  return QWidget::eventFilter(watched, event);
}

void Player::setUp(ReadResult r) {
  if (r.error) {
    error_ = r.error;
    qWarning("movie: %s at byte %zu: %s", errorCodeName(error_.code), error_.offset,
             error_.message.c_str());
    return;
  }
  movie_ = r.state.movie;
  // The device opens once the window is first on screen, off the way to that first paint.
  deviceWanted_ = options_.audio == Audio::Device && !movie_->sounds.empty();
  renderer_ = std::make_unique<Renderer>(movie_);
  period_ = std::chrono::nanoseconds(std::llround(1e9 / movie_->frameRate));
  timeline_ = std::make_unique<Timeline>(movie_, mixer_.get());
  wasPlaying_ = timeline_->playing();
  nextDeadline_ = now() + period_;
  afterChange();
}

Player::~Player() {
  if (watched_) watched_->removeEventFilter(this);
  audio_.reset();  // the audio thread stops before the mixer goes
}

std::chrono::nanoseconds Player::now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

int Player::currentFrame() const {
  loaded();
  return timeline_ ? timeline_->frame() + 1 : 0;
}

bool Player::isPlaying() const {
  loaded();
  return timeline_ && timeline_->playing();
}

bool Player::audioDeviceOpen() const {
  const_cast<Player*>(this)->loaded().takeDevice(true);
  return audio_ != nullptr;
}

Mixer& Player::mixer() {
  loaded().takeDevice(true);
  return *mixer_;
}

void Player::advanceOne() {
  timeline_->tick();
  ++framesAdvanced_;
}

void Player::pump() {
  loaded().takeDevice(false);
  if (!timeline_) return;
  const auto t = now();
  for (int n = 0; timeline_->playing() && t >= nextDeadline_ && n < kMaxCatchUpFrames; ++n) {
    advanceOne();
    nextDeadline_ += period_;
  }
  if (timeline_->playing() && t >= nextDeadline_) nextDeadline_ = t + period_;
  afterChange();
}

void Player::stepFrame() {
  loaded();
  if (!timeline_) return;
  advanceOne();
  afterChange();
}

std::chrono::nanoseconds Player::timeToNextFrame() const {
  if (!isPlaying()) return std::chrono::nanoseconds(-1);
  return nextDeadline_ - now();
}

void Player::afterChange() {
  if (!timeline_) return;
  if (timeline_->takeChanged()) {
    ++repaintRequests_;
    // A playing movie's frames go straight to the window; the last one, once it stops, is
    // painted the usual way so that Qt's copy of the window holds it.
    if (timeline_->playing() && output_->ready(*this)) {
      if (frame_.size() != size()) frame_ = QImage(size(), QImage::Format_RGB32);
      QPainter p(&frame_);
      render(p);
      p.end();
      output_->put(*this, frame_);
    } else {
      update();
    }
  }
  const bool playing = timeline_->playing();
  if (playing && !wasPlaying_) nextDeadline_ = now() + period_;  // a stopped movie starts afresh
  wasPlaying_ = playing;
  schedule();
}

void Player::schedule() {
  if (!options_.ownTimer) return;
  if (!timeline_ || !timeline_->playing()) {
    timer_.stop();
    return;
  }
  const auto wait = nextDeadline_ - now();
  // Round up: waking a little early would only mean sleeping again.
  const auto ms = std::max<long long>(0, (wait.count() + 999999) / 1000000);
  timer_.start(int(std::min<long long>(ms, 1000000)));
}

QSize Player::sizeHint() const {
  loaded();
  if (!movie_) return QSize(110, 103);
  return QSize(int(std::lround(movie_->frameRect.width() / 20.0)),
               int(std::lround(movie_->frameRect.height() / 20.0)));
}

QTransform Player::view() const {
  // "ShowAll": the whole frame, as large as fits, centred.
  const QRectF f = movie_->frameRect;
  const double fw = f.width() / 20.0, fh = f.height() / 20.0;
  const double s = std::min(width() / fw, height() / fh);
  QTransform t;
  t.translate((width() - fw * s) / 2, (height() - fh * s) / 2);
  t.scale(s / 20.0, s / 20.0);
  t.translate(-f.left(), -f.top());
  return t;
}

QPointF Player::toTwips(QPointF pos) const { return view().inverted().map(pos); }

void Player::render(QPainter& painter) const {
  loaded();
  if (!timeline_) {
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    return;
  }
  painter.fillRect(QRect(QPoint(0, 0), size()), movie_->background);
  renderer_->draw(painter, timeline_->displayList(), view());
}

QImage Player::grabFrame() const {
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  render(p);
  return img;
}

void Player::paintEvent(QPaintEvent*) {
  QPainter p(this);
  render(p);
}

void Player::mouseMoveEvent(QMouseEvent* event) {
  loaded();
  if (!timeline_) return;
  timeline_->pointerMove(toTwips(event->position()));
  afterChange();
}

void Player::mousePressEvent(QMouseEvent* event) {
  loaded();
  if (!timeline_ || event->button() != Qt::LeftButton) return;
  timeline_->pointerMove(toTwips(event->position()));
  timeline_->pointerPress();
  afterChange();
}

void Player::mouseReleaseEvent(QMouseEvent* event) {
  loaded();
  if (!timeline_ || event->button() != Qt::LeftButton) return;
  timeline_->pointerMove(toTwips(event->position()));
  timeline_->pointerRelease();
  afterChange();
}

void Player::leaveEvent(QEvent*) {
  loaded();
  if (!timeline_) return;
  timeline_->pointerMove(std::nullopt);
  afterChange();
}

}  // namespace movie
