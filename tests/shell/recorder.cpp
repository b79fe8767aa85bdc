// Stands in for a browser or mail program in the hand-off tests: writes the arguments it was
// started with into the record folder given as its first argument, one file per run, each
// argument ending in a zero byte.
//   recorder RECORD_DIR ARG...
// With BRENNOW_RECORDER_HOLD set it then stays until that file exists, so that a test can see
// whether its caller waited for it; if nobody releases it, it leaves "held-too-long" behind.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  std::string data;
  for (int i = 2; i < argc; ++i) {
    data += argv[i];
    data += '\0';
  }
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string name = std::to_string(getpid()) + "-" + std::to_string(stamp);
  const std::string part = dir + "/." + name;
  // Written aside and renamed, so a record is either whole or not there.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return 1;
  const bool written = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ::close(fd);
  if (!written || std::rename(part.c_str(), (dir + "/" + name + ".rec").c_str()) != 0) return 1;

  if (const char* hold = std::getenv("BRENNOW_RECORDER_HOLD")) {
    for (int i = 0; i < 3000; ++i) {
      if (::access(hold, F_OK) == 0) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int marker = ::open((dir + "/held-too-long").c_str(), O_WRONLY | O_CREAT, 0644);
    if (marker >= 0) ::close(marker);
  }
  return 0;
}
