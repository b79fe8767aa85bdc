#pragma once
// A desktop of its own for the hand-off tests: temporary XDG data and config folders in which
// the recorder (recorder.cpp) is, or is not, the default program for http, https and mailto,
// with GIO kept to local files and off the session bus, so that nothing of the machine's own
// desktop takes part. Its environment is for a child process, or for this process before it
// first uses GIO (GLib reads the XDG folders once).
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace handoff {

class Desktop {
 public:
  enum class Handler { Recorder, None };
  explicit Desktop(Handler handler = Handler::Recorder);

  bool isValid() const { return valid_; }
  QString root() const { return dir_.path(); }
  QString recordDir() const;
  QProcessEnvironment environment() const { return env_; }
  void applyToThisProcess() const;

  // The arguments of every run of the recorder so far, one list per run, in no given order.
  QList<QList<QByteArray>> records() const;
  bool waitForRecords(int count, int timeoutMs = 30000) const;
  // Until no recorder of this desktop runs any more: then records() is complete for every
  // hand-off that has returned.
  bool waitUntilHandlersDone(int timeoutMs = 30000) const;

 private:
  QTemporaryDir dir_;
  QProcessEnvironment env_;
  bool valid_ = false;
};

}  // namespace handoff
