/*
 * Leaves a finished installation for a test to look into: installInto() fills a Prefix, whose
 * installed flag must be checked before path() is relied on, with log saying why it failed. The
 * folder goes when the Prefix is destroyed.
 */
#pragma once
// Installs the build into a temporary prefix with cmake --install, as a packager would.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace install {

inline constexpr char kAppId[] = "org.example.brennow";

struct Prefix {
  QTemporaryDir dir;
  QString log;
  bool installed = false;
  QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
};

inline void installInto(Prefix& prefix) {
  if (!prefix.dir.isValid()) return;
  QProcess cmake;
  cmake.setProcessChannelMode(QProcess::MergedChannels);
  cmake.start(QStringLiteral(BRENNOW_CMAKE_COMMAND),
              {"--install", BRENNOW_BINARY_DIR, "--prefix", prefix.dir.path()});
  // A timeout after 120000 ms, a crash and a non-zero exit code each count as failure.
  prefix.installed = cmake.waitForFinished(120000) && cmake.exitStatus() == QProcess::NormalExit &&
                     cmake.exitCode() == 0;
  prefix.log = QString::fromLocal8Bit(cmake.readAll());
}

}  // namespace install
