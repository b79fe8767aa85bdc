#include "movie/player.h"

#include <QPainter>

namespace movie {

class Timeline {};
class Mixer {};
class AudioOutput {};
class Renderer {};

Player::Player(const QByteArray& storedState, QWidget* parent) : Player(storedState, Options{}, parent) {}

Player::Player(const QByteArray& storedState, const Options& options, QWidget* parent)
    : QWidget(parent), options_(options), mixer_(std::make_unique<Mixer>()) {
  ReadResult r = readStoredState(storedState);
  error_ = r.error;
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
}

Player::~Player() = default;

int Player::currentFrame() const { return 1; }
bool Player::isPlaying() const { return false; }
void Player::pump() {}
std::chrono::nanoseconds Player::timeToNextFrame() const { return std::chrono::nanoseconds(-1); }
void Player::stepFrame() {}
QImage Player::grabFrame() const {
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}
void Player::render(QPainter& painter) const { painter.fillRect(rect(), Qt::white); }
bool Player::audioDeviceOpen() const { return false; }
QSize Player::sizeHint() const { return QSize(110, 103); }
void Player::paintEvent(QPaintEvent*) {
  QPainter p(this);
  render(p);
}
void Player::mouseMoveEvent(QMouseEvent*) {}
void Player::mousePressEvent(QMouseEvent*) {}
void Player::mouseReleaseEvent(QMouseEvent*) {}
void Player::leaveEvent(QEvent*) {}

}  // namespace movie
