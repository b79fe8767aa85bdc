#pragma once
// The player that stands where the animation control stood: it reads the control's stored
// block, runs the movie's timeline on its own clock, draws it and plays its sounds. It knows
// nothing of the window around it.
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "movie/reader.h"

namespace movie {

class Timeline;
class Mixer;
class AudioOutput;
class Renderer;
class WindowOutput;

class Player : public QWidget {
 public:
  using Clock = std::function<std::chrono::nanoseconds()>;

  enum class Audio {
    Device,  // play through SDL's audio subsystem; silent when no device opens
    Manual,  // no device: whoever holds the mixer pulls the samples (tests, benchmarks)
  };

  struct Options {
    Clock clock;           // empty: the steady clock
    bool ownTimer = true;  // false: nothing advances unless pump() or stepFrame() is called
    Audio audio = Audio::Device;
  };

  explicit Player(const QByteArray& storedState, QWidget* parent = nullptr);
  Player(const QByteArray& storedState, const Options& options, QWidget* parent = nullptr);
  ~Player() override;

  // The movie could not be read: the control shows white and does nothing else.
  bool hasMovie() const { return loaded().movie_ != nullptr; }
  const ReadError& loadError() const { return loaded().error_; }
  const Movie* movie() const { return loaded().movie_.get(); }

  int currentFrame() const;  // 1-based, as the movie's author counts
  bool isPlaying() const;
  long long framesAdvanced() const { return loaded().framesAdvanced_; }

  // Runs every frame whose deadline has passed on the clock, then sleeps until the next one.
  void pump();
  // The time left until the next frame is due; negative while the movie is stopped.
  std::chrono::nanoseconds timeToNextFrame() const;
  // One tick of the timeline regardless of the clock, drawn into the widget.
  void stepFrame();

  // How often the player asked Qt to repaint it: a frame that changed nothing asks nothing.
  long long repaintRequests() const { return loaded().repaintRequests_; }
  // The current frame as the widget shows it, at the widget's size.
  QImage grabFrame() const;
  void render(QPainter& painter) const;

  QSize sizeHint() const override;  // the movie's frame
  Mixer& mixer();
  bool audioDeviceOpen() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The stored block is read on a thread of its own while the window around the player is
  // built; everything that needs the movie waits here for that reading to end. A shown player
  // has always finished.
  const Player& loaded() const;
  Player& loaded();
  void setUp(ReadResult read);
  // Takes over the sound device once it is open (or waits for it), or learns it did not open.
  void takeDevice(bool wait);
  void openDevice();
  std::chrono::nanoseconds now() const;
  void advanceOne();
  void afterChange();
  void schedule();
  QTransform view() const;  // movie twips to widget pixels
  QPointF toTwips(QPointF widgetPos) const;

  Options options_;
  std::shared_ptr<const Movie> movie_;
  ReadError error_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<Renderer> renderer_;
  QTimer timer_;
  std::chrono::nanoseconds period_{};
  std::chrono::nanoseconds nextDeadline_{};
  bool wasPlaying_ = false;
  long long framesAdvanced_ = 0;
  long long repaintRequests_ = 0;
  std::unique_ptr<WindowOutput> output_;
  QImage frame_;  // a playing frame as it goes straight to the window
  QPointer<QWindow> watched_;
  std::future<ReadResult> reading_;
  std::future<std::unique_ptr<AudioOutput>> opening_;
  bool deviceWanted_ = false;
};

}  // namespace movie
