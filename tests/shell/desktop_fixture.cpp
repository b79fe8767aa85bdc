/*
 * Builds a throwaway desktop in a temporary folder and reads back what programs launched from it
 * left there. The constructor lays out the folders, registers the recorder if asked and composes
 * an environment; it sets valid_ last, so a test must check isValid() before it relies on the
 * rest. The test then hands environment() to a child or calls applyToThisProcess(), lets the
 * launch happen, waits, and reads records(). Both waits poll at 10 ms intervals, one the record
 * folder, the other /proc.
 */
#include "desktop_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace handoff {
namespace {

bool writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Arguments of a running, not yet ended process, or nothing.
QList<QByteArray> liveCommandLine(const QString& pid) {
  // The state letter stands two places after the closing parenthesis of the program name. That
  // name may itself hold blanks and parentheses, hence the search from the end: in "812 (a) b) Z
  // 1" the last one is at 9 and the Z at 11. Z is a process that has ended but is not yet reaped,
  // so it must not hold up a wait.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray s = stat.readAll();
  const qsizetype close = s.lastIndexOf(')');
  if (close < 0 || close + 2 >= s.size() || s.at(close + 2) == 'Z') return {};
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!cmdline.open(QIODevice::ReadOnly)) return {};
  // A zero byte ends each argument, so the list closes with an empty element. An empty command
  // line gives one empty element, not an empty list.
  return cmdline.readAll().split('\0');
}

// What would bring in the machine's own desktop, portals or a test's earlier settings.
constexpr const char* kDropped[] = {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                    "DESKTOP_SESSION",     "GTK_USE_PORTAL",
                                    "GIO_LAUNCH_DESKTOP",  "BRENNOW_RECORDER_HOLD"};

}  // namespace

Desktop::Desktop(Handler handler) {
  if (!dir_.isValid()) return;
  const QDir root(dir_.path());
  for (const char* sub : {"data/applications", "config", "records"})
    if (!root.mkpath(QString::fromLatin1(sub))) return;

  if (handler == Handler::Recorder) {
    // Both paths are quoted so that a blank in one does not split it into two arguments. The
    // launcher puts the address in place of %u, which makes it the recorder's second argument.
    const QByteArray entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Recorder\n"
        "Exec=\"" BRENNOW_RECORDER "\" \"" +
        recordDir().toUtf8() +
        "\" %u\n"
        "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n"
        "NoDisplay=true\n";
    const QByteArray defaults =
        "[Default Applications]\n"
        "x-scheme-handler/http=brennow-recorder.desktop\n"
        "x-scheme-handler/https=brennow-recorder.desktop\n"
        "x-scheme-handler/mailto=brennow-recorder.desktop\n";
    if (!writeFile(root.filePath("data/applications/brennow-recorder.desktop"), entry) ||
        !writeFile(root.filePath("config/mimeapps.list"), defaults))
      return;
  }

  env_ = QProcessEnvironment::systemEnvironment();
  for (const char* name : kDropped) env_.remove(QString::fromLatin1(name));
  // The home folder and the system-wide search path both point here; with either left alone,
  // installed programs or their defaults could answer instead of the recorder.
  env_.insert("XDG_DATA_HOME", root.filePath("data"));
  env_.insert("XDG_DATA_DIRS", root.filePath("data"));
  env_.insert("XDG_CONFIG_HOME", root.filePath("config"));
  env_.insert("XDG_CONFIG_DIRS", root.filePath("config"));
  env_.insert("GIO_USE_VFS", "local");
  env_.insert("GIO_MODULE_DIR", root.filePath("no-modules"));
  // A bus address that leads nowhere: GIO neither reaches the session's bus nor starts one.
  env_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root.filePath("no-bus"));
  valid_ = true;
}

QString Desktop::recordDir() const { return QDir(dir_.path()).filePath("records"); }

void Desktop::applyToThisProcess() const {
  // qputenv only adds or overwrites, so names missing from env_ have to be unset by hand.
  for (const char* name : kDropped) qunsetenv(name);
  for (const QString& name : env_.keys())
    qputenv(name.toLatin1().constData(), env_.value(name).toLocal8Bit());
}

QList<QList<QByteArray>> Desktop::records() const {
  QList<QList<QByteArray>> runs;
  const QDir dir(recordDir());
  for (const QString& name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    QList<QByteArray> args = f.readAll().split('\0');
    // "a", zero, "b", zero splits into a, b and an empty piece. A run without arguments leaves an
    // empty file, which becomes an empty list and still counts as a run.
    args.removeLast();  // after the last argument's zero byte
    runs.append(args);
  }
  return runs;
}

bool Desktop::waitForRecords(int count, int timeoutMs) const {
  QDeadlineTimer deadline(timeoutMs);
  while (records().size() < count) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

bool Desktop::waitUntilHandlersDone(int timeoutMs) const {
  const QByteArray recorder = BRENNOW_RECORDER;
  const QByteArray records = recordDir().toUtf8();
  // A child forked to become a handler shows this process's command line until it execs.
  const QString self = QString::number(QCoreApplication::applicationPid());
  const QList<QByteArray> ours = liveCommandLine(self);
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    bool running = false;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      // This process must be skipped: its command line equals ours, so the loop would go on until
      // the deadline.
      if (!pid.front().isDigit() || pid == self) continue;
      // Also while GIO's launch helper has yet to become the recorder.
      const QList<QByteArray> args = liveCommandLine(pid);
      if (!args.isEmpty() && args == ours) running = true;
      // The pair is looked for at any position because a helper carries it behind arguments of its
      // own. The record folder belongs to this desktop alone, so recorders of other desktops do
      // not count.
      for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == recorder && args[i + 1] == records) running = true;
    }
    if (!running) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
}

}  // namespace handoff
