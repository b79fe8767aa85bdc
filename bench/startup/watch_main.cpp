// Measures a program's start-up from outside: starts it, waits for its window to map, and
// polls the window's pixels until they show what a completely painted window shows. The time
// runs from just before the fork to the poll that sees the condition hold. Several programs
// are measured in one run, interleaved, so that they share the machine's state of the moment.
//
//   brennow-watch [--runs N] [--settle-ms M] [--timeout-ms T] [--poll-us U] [--cpu-seconds S]
//                 [--baseline NAME] [--dump DIR] [--keep-output]
//                 --target NAME EXE TITLE  CHECK...  [--target ...]
//   CHECK:  --color X0,Y0,X1,Y1,RRGGBB,TOL,FRAC   at least FRAC of the pixels lie within TOL
//                                                 of the colour in every channel
//           --varied X0,Y0,X1,Y1,N                at least N distinct colours
//   Rectangles are inclusive pixel ranges in the window's client area.
//
// The program gets no argument and the environment as it is; it cannot tell it is watched.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One condition on a rectangle of the window. The kind decides which of the later fields count:
// Color uses rgb, tol and frac, Varied uses minColours, and the unused ones keep their zeros.
struct Check {
  enum Kind { Color, Varied } kind;
  // Both corners belong to the rectangle, so 10 to 19 is ten pixels wide. X refuses to read an
  // area that reaches outside the window, and such a check would then fail at every poll.
  int x0, y0, x1, y1;
  uint32_t rgb = 0;
  int tol = 0;
  double frac = 0;
  int minColours = 0;
};

// A program to measure together with its results. The vectors grow by one value per successful
// run, but peakKiB and the CPU shares only when /proc could be read, so their lengths can differ
// from that of startMs and an index does not stand for the same run in each.
struct Target {
  std::string name, exe, title;
  std::vector<Check> checks;
  std::vector<double> startMs;
  std::vector<double> peakKiB;
  // Fractions of one core, where 1.0 is one core fully busy and several busy threads can exceed
  // it. The first covers only the measuring interval after the first paint, the second everything
  // since the start.
  std::vector<double> cpuShare, cpuShareWhole;
  int failures = 0;
};

// With an odd number of runs, such as the default 11, the median is a time that was really
// measured rather than the mean of two.
struct Options {
  int runs = 11;
  int settleMs = 1000;
  int timeoutMs = 10000;
  int pollUs = 1000;
  // Zero leaves the CPU measurement out; any positive value lengthens every successful run by that
  // many seconds.
  int cpuSeconds = 0;
  std::string baseline;
  std::string dumpDir;
  bool keepOutput = false;
};

// Leaves with status 2, so that a script can tell a wrong call from failed runs, for which main
// returns 1. Being noreturn, it lets callers go on after a check without an else branch.
[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "brennow-watch: %s\n(see the head of watch_main.cpp for the usage)\n", why);
  std::exit(2);
}

// An empty field between two commas is kept, but nothing follows a trailing comma: "1,,2" gives
// three items, "1,2," gives two, and an empty string gives none. parseCheck counts the items to
// find malformed arguments.
std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

Check parseCheck(Check::Kind kind, const std::string& arg) {
  const auto f = splitCommas(arg);
  Check c{kind, 0, 0, 0, 0};
  // Four edges plus colour, tolerance and fraction make seven fields; four edges plus the least
  // number of colours make five.
  const std::size_t want = kind == Check::Color ? 7 : 5;
  if (f.size() != want) usage("a check has the wrong number of fields");
  c.x0 = std::stoi(f[0]);
  c.y0 = std::stoi(f[1]);
  c.x1 = std::stoi(f[2]);
  c.y1 = std::stoi(f[3]);
  if (c.x1 < c.x0 || c.y1 < c.y0) usage("a check's rectangle is empty");
  if (kind == Check::Color) {
    // Read as hexadecimal without a leading #, so FF00FF becomes red 255, green 0, blue 255.
    c.rgb = static_cast<uint32_t>(std::stoul(f[4], nullptr, 16));
    c.tol = std::stoi(f[5]);
    c.frac = std::stod(f[6]);
  } else {
    c.minColours = std::stoi(f[4]);
  }
  return c;
}

// --- X ------------------------------------------------------------------------------------

int lastXError = 0;
// Xlib's default handler ends the process on a protocol error. Here the code is only noted; grab()
// clears it before its request and looks at it afterwards.
int onXError(Display*, XErrorEvent* e) {
  // The watched window may vanish or not be viewable yet; a failed request only means "not yet".
  lastXError = e->error_code;
  return 0;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME. The length 1024 counts units of 32
// bits, so up to 4096 bytes are read. The atoms are static and belong to the display of the first
// call, which is enough because main opens only one.
std::string windowTitle(Display* dpy, Window w) {
  static const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(dpy, w, netWmName, 0, 1024, False, utf8, &type, &format, &n, &rest,
                         &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

std::optional<long> windowPid(Display* dpy, Window w) {
  static const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  std::optional<long> pid;
  if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &rest,
                         &data) == Success &&
      data) {
    // Xlib delivers items of format 32 as an array of long, even where a long has 64 bits, so the
    // data must not be read as 32-bit integers.
    if (n == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Owns the image and destroys it with itself. It is handed on by reference, since a copy would
// destroy the same image twice, and each grab needs a fresh object because grab() overwrites the
// pointer.
struct Pixels {
  XImage* img = nullptr;
  int shiftR = 0, shiftG = 0, shiftB = 0;
  ~Pixels() {
    if (img) XDestroyImage(img);
  }
  // Brings a pixel from the layout of the visual to 0xRRGGBB, for channels of eight bits. With
  // masks 0xff, 0xff00 and 0xff0000 for red, green and blue, the pixel 0x4080ff becomes 0xff8040.
  // Bits outside the masks drop out.
  uint32_t rgb(int x, int y) const {
    const unsigned long p = XGetPixel(img, x, y);
    return static_cast<uint32_t>(((p & img->red_mask) >> shiftR) << 16 |
                                 ((p & img->green_mask) >> shiftG) << 8 |
                                 ((p & img->blue_mask) >> shiftB));
  }
};

// The position of the lowest set bit, 8 for 0xff00. The test for a mask of zero ends the loop,
// which would otherwise never find a bit.
int lowBit(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Fetches the pixels from the server in one request. A false result is normal while the window is
// not viewable yet, and callers must not use px.rgb() then, because the shifts are not set and
// there may be no image.
bool grab(Display* dpy, Window w, int x, int y, int width, int height, Pixels& px) {
  lastXError = 0;
  px.img = XGetImage(dpy, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                     AllPlanes, ZPixmap);
  if (!px.img || lastXError) return false;
  px.shiftR = lowBit(px.img->red_mask);
  px.shiftG = lowBit(px.img->green_mask);
  px.shiftB = lowBit(px.img->blue_mask);
  return true;
}

struct Verdict {
  bool ok;
  std::string detail;
};

// Judges one check on a new picture of its rectangle. The detail text is filled in whether the
// check holds or not, and runOnce keeps that of the last failed check for its time-out message.
Verdict evaluate(Display* dpy, Window w, const Check& c) {
  Pixels px;
  const int width = c.x1 - c.x0 + 1, height = c.y1 - c.y0 + 1;
  if (!grab(dpy, w, c.x0, c.y0, width, height, px)) return {false, "no image"};
  char buf[160];
  if (c.kind == Check::Color) {
    const int r = c.rgb >> 16 & 0xff, g = c.rgb >> 8 & 0xff, b = c.rgb & 0xff;
    long hits = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t p = px.rgb(x, y);
        if (std::abs(static_cast<int>(p >> 16 & 0xff) - r) <= c.tol &&
            std::abs(static_cast<int>(p >> 8 & 0xff) - g) <= c.tol &&
            std::abs(static_cast<int>(p & 0xff) - b) <= c.tol)
          ++hits;
      }
    // A rectangle of 100 by 50 with 4500 matching pixels gives 0.900, which meets a FRAC of 0.9.
    const double frac = static_cast<double>(hits) / (static_cast<double>(width) * height);
    std::snprintf(buf, sizeof buf, "colour %06X in %d,%d..%d,%d: %.3f of the pixels", c.rgb, c.x0,
                  c.y0, c.x1, c.y1, frac);
    return {frac >= c.frac, buf};
  }
  std::unordered_set<uint32_t> colours;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) colours.insert(px.rgb(x, y));
  std::snprintf(buf, sizeof buf, "%zu colours in %d,%d..%d,%d", colours.size(), c.x0, c.y0, c.x1,
                c.y1);
  return {static_cast<int>(colours.size()) >= c.minColours, buf};
}

// Saves the window's client area as a binary PPM, to look at what the watcher saw.
void dumpWindow(Display* dpy, Window w, const std::string& path) {
  XWindowAttributes attr;
  if (!XGetWindowAttributes(dpy, w, &attr)) return;
  Pixels px;
  if (!grab(dpy, w, 0, 0, attr.width, attr.height, px)) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << attr.width << ' ' << attr.height << "\n255\n";
  for (int y = 0; y < attr.height; ++y)
    for (int x = 0; x < attr.width; ++x) {
      const uint32_t p = px.rgb(x, y);
      // Each cast keeps only the low eight bits, so shifting by 16, 8 and 0 yields red, green and
      // blue in the order PPM wants.
      const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                           static_cast<char>(p)};
      out.write(rgb, 3);
    }
}

// --- /proc --------------------------------------------------------------------------------

std::optional<double> peakRssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return std::nullopt;
}

// utime + stime of every thread of the process, in seconds.
std::optional<double> cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself contain blanks and
  // parentheses. Searching for the last closing one and splitting only what follows keeps the
  // field numbers right.
  const auto close = all.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(all.substr(close + 2));
  std::vector<std::string> f;
  for (std::string s; fields >> s;) f.push_back(s);
  // Fields from the third on: utime is the 14th, stime the 15th.
  if (f.size() < 13) return std::nullopt;
  // The first item after the name is field 3, so field 14 has index 11 and field 15 index 12. At
  // 100 ticks per second, 250 ticks are 2.5 seconds.
  const double ticks = std::stod(f[11]) + std::stod(f[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// --- one run ------------------------------------------------------------------------------

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The round trip of XSync brings in all events the server has sent so far, and the loop throws
// them away, so that windows mapped during an earlier run do not become candidates in the next.
void drain(Display* dpy) {
  XSync(dpy, False);
  while (XPending(dpy)) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
}

// SIGKILL: a program may catch SIGTERM and turn it into an event nobody reads (SDL does).
void stopChild(pid_t pid) {
  kill(pid, SIGKILL);
  // Waiting for the end leaves no zombie behind and keeps the next program from starting while
  // this one still uses the machine.
  waitpid(pid, nullptr, 0);
}

// One measurement from fork to kill. On success the figures are added to the target; a run that
// ends early or is never painted adds no figures, so the medians rest on painted runs only.
bool runOnce(Display* dpy, const Options& opt, Target& t, int run) {
  drain(dpy);
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return false;
  }
  if (pid == 0) {
    if (!opt.keepOutput) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    char* argv[] = {const_cast<char*>(t.exe.c_str()), nullptr};
    // execv does not search PATH, so EXE has to be a path. If it fails, _exit leaves the child
    // without running the parent's exit handlers or writing its buffered output a second time, and
    // the parent sees a program that ended too early.
    execv(argv[0], argv);
    _exit(127);
  }

  std::vector<Window> mapped;
  Window win = 0;
  std::string lastDetail = "no window mapped";
  bool painted = false;
  const int fd = ConnectionNumber(dpy);
  while (msSince(t0) < opt.timeoutMs) {
    int status;
    // A result equal to pid means that the child has ended and is already reaped, so this way out
    // must not call stopChild.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "%s: run %d: the program ended before it was painted\n", t.name.c_str(),
                   run);
      ++t.failures;
      return false;
    }
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      // Events are still read after the window is found, only no longer kept; otherwise they would
      // pile up and make the poll below return at once each time.
      if (e.type == MapNotify && !win) mapped.push_back(e.xmap.window);
    }
    if (!win) {
      // Candidates stay in the list and are asked again on every turn, because a window may get
      // its title only after it was mapped. A window that states no process id is accepted on its
      // title alone.
      for (Window w : mapped) {
        const auto wpid = windowPid(dpy, w);
        if ((!wpid || *wpid == pid) && windowTitle(dpy, w) == t.title) {
          win = w;
          break;
        }
      }
    }
    if (win) {
      // All checks must hold within the same turn; a success from an earlier poll is not
      // remembered. A target without checks counts as painted as soon as its window is found.
      painted = true;
      for (const Check& c : t.checks) {
        const Verdict v = evaluate(dpy, win, c);
        if (!v.ok) {
          painted = false;
          lastDetail = v.detail;
          break;  // the cheap checks come first; the rest can wait for the next poll
        }
      }
      if (painted) break;
    }
    pollfd p{fd, POLLIN, 0};
    // poll takes whole milliseconds: 2500 microseconds become 2, and anything below 1000 becomes
    // 1, since 0 would spin. An X event ends the wait early.
    const int waitMs = std::max(1, opt.pollUs / 1000);
    poll(&p, 1, win ? waitMs : 1);
  }
  // Taken before the dump and the settling time, so neither is part of the start-up figure. The
  // dump comes before the test for failure, so a run that timed out leaves a picture too if its
  // window was found.
  const double ms = msSince(t0);

  if (!opt.dumpDir.empty() && win)
    dumpWindow(dpy, win, opt.dumpDir + "/" + t.name + "-" + std::to_string(run) + ".ppm");
  if (!painted) {
    std::fprintf(stderr, "%s: run %d: not painted after %d ms (%s)\n", t.name.c_str(), run,
                 opt.timeoutMs, lastDetail.c_str());
    ++t.failures;
    stopChild(pid);
    return false;
  }

  // Let it run on a little, so that the peak includes what it does right after the first paint.
  std::this_thread::sleep_for(std::chrono::milliseconds(opt.settleMs));
  if (opt.cpuSeconds > 0) {
    const auto before = cpuSeconds(pid);
    const Clock::time_point c0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(opt.cpuSeconds));
    const auto after = cpuSeconds(pid);
    const double wall = msSince(c0) / 1000.0;
    if (before && after) {
      // Half a second of CPU time within four seconds of wall time gives 0.125, printed as 12.50
      // %. The wall time is measured rather than assumed, because a sleep can last longer than
      // asked.
      t.cpuShare.push_back((*after - *before) / wall);
      t.cpuShareWhole.push_back(*after / (msSince(t0) / 1000.0));
    }
  }
  const auto peak = peakRssKiB(pid);
  stopChild(pid);
  t.startMs.push_back(ms);
  if (peak) t.peakKiB.push_back(*peak);
  return true;
}

// --- figures ------------------------------------------------------------------------------

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const Target& t) {
  if (t.startMs.empty()) {
    std::printf("%-10s no successful run (%d failed)\n", t.name.c_str(), t.failures);
    return;
  }
  const auto [tmin, tmax] = std::minmax_element(t.startMs.begin(), t.startMs.end());
  std::printf("%-10s start-up  median %7.1f ms   range %.1f .. %.1f ms   (%zu runs", t.name.c_str(),
              median(t.startMs), *tmin, *tmax, t.startMs.size());
  if (t.failures) std::printf(", %d failed", t.failures);
  std::printf(")\n");
  if (!t.peakKiB.empty()) {
    const auto [mmin, mmax] = std::minmax_element(t.peakKiB.begin(), t.peakKiB.end());
    // The kernel's figures are in KiB and are divided by 1024 for printing, so 51200 appears as
    // 50.0 MiB.
    std::printf("%-10s peak RSS  median %7.1f MiB  range %.1f .. %.1f MiB\n", t.name.c_str(),
                median(t.peakKiB) / 1024, *mmin / 1024, *mmax / 1024);
  }
  if (!t.cpuShare.empty())
    std::printf("%-10s CPU share of one core: %.2f %% after the first paint, %.2f %% since start\n",
                t.name.c_str(), 100 * median(t.cpuShare), 100 * median(t.cpuShareWhole));
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::vector<Target> targets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances i past the value, so the loop does not take it for an option. Each call consumes
    // one argument, which is why --target calls it in three separate statements: name, program and
    // title have to be read in that order.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) usage("an option lacks its value");
      return argv[++i];
    };
    if (a == "--runs")
      opt.runs = std::stoi(next());
    else if (a == "--settle-ms")
      opt.settleMs = std::stoi(next());
    else if (a == "--timeout-ms")
      opt.timeoutMs = std::stoi(next());
    else if (a == "--poll-us")
      opt.pollUs = std::stoi(next());
    else if (a == "--cpu-seconds")
      opt.cpuSeconds = std::stoi(next());
    else if (a == "--baseline")
      opt.baseline = next();
    else if (a == "--dump")
      opt.dumpDir = next();
    else if (a == "--keep-output")
      opt.keepOutput = true;
    else if (a == "--target") {
      Target t;
      t.name = next();
      t.exe = next();
      t.title = next();
      targets.push_back(t);
    } else if (a == "--color" || a == "--varied") {
      if (targets.empty()) usage("a check before the first --target");
      // A check belongs to the --target last named before it, and the checks run in the order
      // given, so a cheap one placed first saves the others while it still fails.
      targets.back().checks.push_back(
          parseCheck(a == "--color" ? Check::Color : Check::Varied, next()));
    } else {
      usage(("unknown argument " + a).c_str());
    }
  }
  if (targets.empty()) usage("no --target");
  if (opt.runs < 1) usage("--runs must be at least 1");

  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) usage("cannot open the X display (DISPLAY)");
  XSetErrorHandler(onXError);
  // Asks for news about the direct children of the root window, which is where the MapNotify
  // events in runOnce come from. It has to be in place before the first program starts.
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  signal(SIGPIPE, SIG_IGN);

  for (int run = 0; run < opt.runs; ++run) {
    // Alternate the order, so that neither program always runs right after the other.
    for (std::size_t k = 0; k < targets.size(); ++k) {
      // With two targets A and B the order is A B, then B A, then A B again.
      Target& t = targets[run % 2 ? targets.size() - 1 - k : k];
      runOnce(dpy, opt, t, run);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }

  for (const Target& t : targets) report(t);
  // The last target is the baseline unless --baseline names another; a name that matches none
  // leaves the last one in place.
  const Target* base = &targets.back();
  for (const Target& t : targets)
    if (t.name == opt.baseline) base = &t;
  for (const Target& t : targets) {
    if (&t == base || t.startMs.empty() || base->startMs.empty()) continue;
    std::printf("ratio %s/%s: start-up %.2f", t.name.c_str(), base->name.c_str(),
                median(t.startMs) / median(base->startMs));
    if (!t.peakKiB.empty() && !base->peakKiB.empty())
      std::printf(", peak memory %.2f", median(t.peakKiB) / median(base->peakKiB));
    std::printf("\n");
  }
  XCloseDisplay(dpy);
  int failed = 0;
  for (const Target& t : targets) failed += t.failures;
  // A single failed run is enough for status 1, even when the other runs gave figures.
  return failed ? 1 : 0;
}
