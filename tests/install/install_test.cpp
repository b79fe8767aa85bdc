// What `cmake --install` puts into a prefix: the program, the shell layer's library where the
// program's RUNPATH leads, the desktop entry and the metainfo (valid to the desktop's own
// tools) and the theme icon, pixel for pixel the window's icon.
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "install_common.h"

using install::kAppId;

namespace {

// The exit code stays -1 when the program does not start, crashes or runs out of time, so a check
// against 0 fails in those cases too.
struct Run {
  int exitCode = -1;
  QString output;
};

Run run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  Run r;
  if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
  // Read whatever the outcome, so a failed check can print what the tool said; merged channels put
  // its error messages in here as well.
  r.output = QString::fromLocal8Bit(p.readAll());
  return r;
}

QString app(const char* suffix) { return QString::fromLatin1(kAppId) + QLatin1String(suffix); }

}  // namespace

class InstallTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void installsExactlyTheseFiles();
  void desktopEntryIsValidAndNamesWhatIsInstalled();
  void metainfoIsValidAndCarriesTheVersionRecord();
  void iconIsTheWindowIcon();
  void programFindsTheShellLibrary();

 private:
  install::Prefix prefix_;
};

// The one installation serves the whole class: the test functions just read from prefix_. When
// this check fails, Qt Test runs none of them.
void InstallTest::initTestCase() {
  install::installInto(prefix_);
  QVERIFY2(prefix_.installed, qPrintable(prefix_.log));
}

// Compares complete lists, so an unexpected file fails the test just as a missing one does. Only
// files are listed; an empty folder would go unnoticed.
void InstallTest::installsExactlyTheseFiles() {
  QStringList expected = {"lib/brennow/libbrennow_shell.so",
                          "share/applications/" + app(".desktop"),
                          "share/metainfo/" + app(".metainfo.xml")};
  // The program and the icon are expected only in builds that have them, and the other tests use
  // the same two switches.
  if (BRENNOW_HAVE_PROGRAM) expected << "bin/brennow";
  if (BRENNOW_HAVE_ICON) expected << "share/icons/hicolor/16x16/apps/" + app(".png");
  expected.sort();

  QStringList found;
  const QDir root(prefix_.dir.path());
  // Hidden is asked for so that a stray dot file shows up too. The iterator promises no order,
  // hence the sorting of both lists.
  QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) found << root.relativeFilePath(it.next());
  found.sort();
  QCOMPARE(found, expected);
}

void InstallTest::desktopEntryIsValidAndNamesWhatIsInstalled() {
  const QString entry = prefix_.path("share/applications/" + app(".desktop"));
  // Output counts as failure even with exit code 0, so a mere warning from the validator is enough
  // to fail.
  const Run validate = run("desktop-file-validate", {entry});
  QVERIFY2(validate.exitCode == 0 && validate.output.isEmpty(), qPrintable(validate.output));

  QFile f(entry);
  QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> keys;
  // Cuts at the first '=', so a value may hold more of them. Group headers and blank lines have
  // none and are passed over; a key that comes twice keeps its last value.
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) keys.insert(line.left(eq), line.mid(eq + 1));
  }
  QCOMPARE(keys.value("Name"), QStringLiteral("brennow"));
  QCOMPARE(keys.value("Exec"), QStringLiteral("brennow"));
  QCOMPARE(keys.value("Icon"), QString::fromLatin1(kAppId));
  QVERIFY(!keys.value("Categories").isEmpty());
  if (BRENNOW_HAVE_PROGRAM) QVERIFY(QFileInfo(prefix_.path("bin/brennow")).isExecutable());
  if (BRENNOW_HAVE_ICON)
    QVERIFY(QFile::exists(
        prefix_.path("share/icons/hicolor/16x16/apps/" + keys.value("Icon") + ".png")));
}

void InstallTest::metainfoIsValidAndCarriesTheVersionRecord() {
  const QString metainfo = prefix_.path("share/metainfo/" + app(".metainfo.xml"));
  // With --no-net the result does not depend on a connection or on remote servers.
  const Run validate = run("appstreamcli", {"validate", "--no-net", metainfo});
  QVERIFY2(validate.exitCode == 0, qPrintable(validate.output));
  // Notes ("I:") are allowed; warnings and errors are not.
  QVERIFY2(
      !validate.output.contains(QRegularExpression("^[WE]: ", QRegularExpression::MultilineOption)),
      qPrintable(validate.output));

  QFile f(metainfo);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  // Values are gathered in lists, in document order, so that a repeated element makes the
  // comparison with a one-entry list fail instead of overwriting the first. Elements count at
  // whatever depth they stand.
  QMap<QString, QStringList> found;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    if (name == "release")
      found["release"] << xml.attributes().value("version").toString();
    else if (name == "id" || name == "name" || name == "lang" || name == "launchable")
      found[name] << xml.readElementText();
  }
  // atEnd() is also true after a parse error, so the loop ends quietly on broken XML; this check
  // has to come before the values are trusted.
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(found.value("id"), QStringList{kAppId});
  QCOMPARE(found.value("name"), QStringList{"brennow"});
  QCOMPARE(found.value("release"), QStringList{"1.00"});
  QCOMPARE(found.value("lang"), QStringList{"it"});
  QCOMPARE(found.value("launchable"), QStringList{app(".desktop")});
}

void InstallTest::iconIsTheWindowIcon() {
  if (!BRENNOW_HAVE_ICON) QSKIP("the window icon is not in the source tree yet");
  const QImage window(QStringLiteral(BRENNOW_WINDOW_ICON), "ico");
  const QImage installed(prefix_.path("share/icons/hicolor/16x16/apps/" + app(".png")), "png");
  QVERIFY(!window.isNull());
  QVERIFY(!installed.isNull());
  QCOMPARE(installed.size(), QSize(16, 16));
  // Both images are brought to one format, so the comparison is about size and pixels and not
  // about how the ICO and PNG readers store them.
  QCOMPARE(installed.convertToFormat(QImage::Format_ARGB32),
           window.convertToFormat(QImage::Format_ARGB32));
}

void InstallTest::programFindsTheShellLibrary() {
  if (!BRENNOW_HAVE_PROGRAM) QSKIP("the program is not in the source tree yet");
  const Run readelf = run("readelf", {"-d", prefix_.path("bin/brennow")});
  QCOMPARE(readelf.exitCode, 0);
  // Takes the bracketed list from the dynamic section: "(RUNPATH) Library runpath:
  // [$ORIGIN/../lib/brennow]" captures "$ORIGIN/../lib/brennow". The older RPATH tag is accepted
  // as well.
  const QRegularExpression runpath(
      R"(\((?:RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[([^\]]*)\])");
  const QRegularExpressionMatch m = runpath.match(readelf.output);
  QVERIFY2(m.hasMatch(), qPrintable(readelf.output));
  bool leadsThere = false;
  for (QString dir : m.captured(1).split(':')) {
    // The loader reads $ORIGIN as the folder of the program, so bin stands in for it here: under a
    // prefix /tmp/p, "$ORIGIN/../lib/brennow" becomes "/tmp/p/bin/../lib/brennow". One entry that
    // leads to the library is enough.
    dir.replace("$ORIGIN", prefix_.path("bin"));
    if (QFile::exists(QDir(dir).filePath("libbrennow_shell.so"))) leadsThere = true;
  }
  QVERIFY2(leadsThere, qPrintable(m.captured(1)));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
