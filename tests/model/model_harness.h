#pragma once
// Runs sequences of user input on the built window and compares the window with the model
// after every event; on a failure it finds a shorter sequence that still fails.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "gallery/form1.h"
#include "gallery_model.h"
#include "toolkit/form.h"

class QWindow;

namespace model {

// Form1 as the program builds it, with the movie player in the animation's place.
class Window {
 public:
  enum class Movie { Paused, Running };
  Window(const QString& shellLibrary, Movie movie);
  ~Window();

  gallery::Form1& form() { return *form_; }
  QWindow* window() const;
  const QStringList& errors() const { return errors_; }
  const QStringList& warnings() const { return warnings_; }

 private:
  tk::ComponentRegistry components_;
  std::unique_ptr<gallery::Form1> form_;
  QStringList errors_;
  QStringList warnings_;
};

// What of the intro panel must never change: each child's place, caption, colour, picture
// and own Visible.
struct PanelRecord {
  std::string id;
  QRect geometry;
  QString caption;
  uint32_t backColor = 0;
  qint64 picture = 0;
  int16_t visible = 0;
  bool operator==(const PanelRecord&) const = default;
};
std::vector<PanelRecord> panelRecords(gallery::Form1& form);

// Every difference between the window and the model, one line each.
QStringList differences(Window& w, const Gallery& m, const std::vector<PanelRecord>& panel);
// The window as built against the model's geometry and start state.
QStringList startDifferences(Window& w, const Gallery& m);

// Sends one event to the window the way a user gives it. While a drag holds the button, held
// runs after the press (step 0) and after each move (steps 1 to 4).
class Driver {
 public:
  virtual ~Driver() = default;
  // Makes a new window the active one, so that keys reach it; false if it did not become so.
  virtual bool activate(Window& w);
  virtual void send(Window& w, const Event& e, const std::function<void(int step)>& held) = 0;
};

struct Failure {
  int event;  // index of the event after which the window differed; -1: at start
  QStringList what;
};

struct Tally {
  long long events = 0;
  long long checks = 0;
  long long toggleTurns = 0;
  long long pageChanges = 0;
  long long viewChanges = 0;
  int webHandOffs = 0;
  int mailHandOffs = 0;
};

class Runner {
 public:
  Runner(Driver& driver, QString shellLibrary, Window::Movie movie);

  // A new window, then events until count or the first difference. Events made are appended
  // to made (random ones from rng when replay is empty).
  std::optional<Failure> run(std::mt19937* rng, int count, const std::vector<Event>& replay,
                             std::vector<Event>* made, Tally* tally = nullptr);

  // The shortest failing sequence found by deleting events, at most budget replays.
  std::vector<Event> shrink(std::vector<Event> failing, int budget);

  // total random events, perWindow to a window, window k seeded with seed + k; on the first
  // difference, the report of it with the shortest sequence found in shrinkBudget replays.
  std::optional<QString> runSeeded(quint32 seed, int total, int perWindow, int shrinkBudget,
                                   Tally* tally);

 private:
  Driver& driver_;
  QString shellLibrary_;
  Window::Movie movie_;
};

// An event count or seed from the environment, for longer local runs.
int envInt(const char* name, int fallback);

// A report of a failure: the seed, what differed and the shortest sequence found.
QString report(quint32 seed, int sequence, const Failure& f, const std::vector<Event>& shortest,
               const std::optional<Failure>& shortestFailure);

}  // namespace model
