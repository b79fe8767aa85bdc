// The two hand-offs of Form1 with the real launcher and the recorder as the desktop's browser
// and mail program: real clicks on "OFFICIAL SITE" and on the envelope, GoURL with texts of
// any kind, the one binding of ShellExecuteA, and a library or function that is not there.
#include <dlfcn.h>

#include <QTest>
#include <atomic>
#include <string_view>

#include "desktop_fixture.h"
#include "shown_form.h"

namespace {

// How often anything in this process asked to load the shell library.
std::atomic<int> shellLoads{0};

using Records = QList<QList<QByteArray>>;

const QByteArray kSite = "http://www.brennow.example/index.htm";
const QByteArray kMail = "mailto:autore@brennow.example";

}  // namespace

// This definition comes before the C library's in symbol lookup, so load requests made in the
// program land here first, are counted if they name the shell library, and are passed on
// unchanged.
extern "C" void* dlopen(const char* file, int mode) {
  using Next = void* (*)(const char*, int);
  // RTLD_NEXT asks for the definition after this one; calling dlopen by name here would recurse
  // without end.
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "dlopen"));
  // A null name is legal for dlopen, but a string_view must not be built from it. The suffix test
  // matches a bare name and a full path alike, and an attempt counts even if the load then fails.
  if (file && std::string_view(file).ends_with("libbrennow_shell.so")) ++shellLoads;
  return next(file, mode);
}

class HandoffTest : public QObject {
  Q_OBJECT
 public:
  explicit HandoffTest(const handoff::Desktop& desktop) : desktop_(desktop) {}

 private slots:
  void init();
  void clicks_data();
  void clicks();
  void goUrlHandsOverTheTextAsGiven_data();
  void goUrlHandsOverTheTextAsGiven();
  void bindingIsLookedUpOnceForBothKinds();
  void missingBindingRaisesTheRuntimeError_data();
  void missingBindingRaisesTheRuntimeError();

 private:
  // Waiting first keeps a late record from being missed. On a timeout the returned text equals no
  // expected list, so the caller's comparison fails and names the cause.
  Records settledRecords() {
    if (!desktop_.waitUntilHandlersDone()) return {{"handlers still running"}};
    Records r = desktop_.records();
    // The sort makes the order of arrival irrelevant; expected lists must therefore be in byte
    // order, with http before mailto.
    std::sort(r.begin(), r.end());
    return r;
  }
  const handoff::Desktop& desktop_;
};

// Qt Test runs this before each data row. The wait comes first because a handler left from the row
// before could still write a record after the folder was emptied.
void HandoffTest::init() {
  QVERIFY(desktop_.waitUntilHandlersDone());
  QDir records(desktop_.recordDir());
  for (const QString& f : records.entryList(QDir::Files)) QVERIFY(records.remove(f));
}

void HandoffTest::clicks_data() {
  QTest::addColumn<QByteArrayList>("controls");
  QTest::addColumn<Records>("expected");
  QTest::newRow("OFFICIAL SITE") << QByteArrayList{"Command2"} << Records{{kSite}};
  QTest::newRow("OFFICIAL SITE twice")
      << QByteArrayList{"Command2", "Command2"} << Records{{kSite}, {kSite}};
  QTest::newRow("envelope") << QByteArrayList{"Picture10"} << Records{{kMail}};
  QTest::newRow("envelope twice") << QByteArrayList{"Picture10", "Picture10"}
                                  << Records{{kMail}, {kMail}};
  // The envelope is clicked first, yet the site stands first here, as the actual records are
  // sorted.
  QTest::newRow("one of each") << QByteArrayList{"Picture10", "Command2"}
                               << Records{{kSite}, {kMail}};
}

void HandoffTest::clicks() {
  QFETCH(QByteArrayList, controls);
  QFETCH(Records, expected);
  handoff::ShownForm shown;
  QVERIFY(shown.isExposed());
  const auto before = shown.state();
  for (const QByteArray& c : controls) shown.clickOn(c.toStdString());
  QCOMPARE(settledRecords(), expected);
  QVERIFY(shown.errors().empty());
  QVERIFY(shown.state() == before);
}

void HandoffTest::goUrlHandsOverTheTextAsGiven_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("result");  // 0: above 32
  QTest::addColumn<bool>("arrives");
  // A shell that ran the touch commands in the hostile row would create this file.
  const QString marker = QDir(desktop_.root()).filePath("ran");
  QTest::newRow("site") << QString::fromLatin1(kSite) << 0 << true;
  QTest::newRow("hostile") << "http://www.brennow.example/a b \"c\" 'd'; $(touch " + marker +
                                  ") `touch " + marker + "` | e & f"
                           << 0 << true;
  QTest::newRow("mail prefix given") << QString::fromLatin1(kMail) << 0 << true;
  QTest::newRow("blanks at the end") << QString::fromLatin1(kSite + "  ") << 0 << true;
  QTest::newRow("Latin-1 letter") << QStringLiteral("http://www.brennow.example/caff\u00e8") << 0
                                  << true;
  // Blanks in front are refused with result 2, while the same blanks at the end are handed on.
  QTest::newRow("blanks in front") << QString::fromLatin1("  " + kSite) << 2 << false;
  QTest::newRow("leading dash") << "-" + QString::fromLatin1(kSite) << 2 << false;
  QTest::newRow("no address at all") << QStringLiteral("Cover dei Brennow") << 2 << false;
  QTest::newRow("empty") << QString() << 2 << false;
}

void HandoffTest::goUrlHandsOverTheTextAsGiven() {
  QFETCH(QString, text);
  QFETCH(int, result);
  QFETCH(bool, arrives);
  handoff::ShownForm shown;
  // GoURL gets text itself, so this copy shows whether the call altered its argument.
  const QString given = text;
  const int32_t r = shown.form().GoURL(text);
  if (result == 0)
    QVERIFY2(r > 32, qPrintable(QString::number(r)));
  else
    QCOMPARE(r, result);
  QCOMPARE(text, given);
  // The expected bytes are Latin-1: the accented letter of the caff row arrives as the single byte
  // E8. A refused text must leave no record.
  QCOMPARE(settledRecords(), arrives ? Records{{text.toLatin1()}} : Records{});
  QVERIFY(!QFile::exists(QDir(desktop_.root()).filePath("ran")));
}

void HandoffTest::bindingIsLookedUpOnceForBothKinds() {
  handoff::ShownForm shown;
  const tk::Declaration& binding = shown.form().shellExecuteDeclaration();
  // A new form has not looked the function up yet; the first click does that.
  QCOMPARE(binding.entry(), nullptr);
  // The counter runs for the whole process, so only the difference from here on matters.
  const int loadsBefore = shellLoads;
  shown.clickOn("Command2");
  void* const entry = binding.entry();
  QVERIFY(entry != nullptr);
  QCOMPARE(shellLoads - loadsBefore, 1);
  // Both kinds of hand-off go through the same binding: after three clicks the entry is unchanged
  // and the load count is still 1.
  shown.clickOn("Picture10");
  shown.clickOn("Command2");
  QCOMPARE(binding.entry(), entry);
  QCOMPARE(shellLoads - loadsBefore, 1);
  QCOMPARE(settledRecords(), (Records{{kSite}, {kSite}, {kMail}}));
}

void HandoffTest::missingBindingRaisesTheRuntimeError_data() {
  QTest::addColumn<QString>("library");
  QTest::addColumn<int>("error");
  QTest::addColumn<QByteArray>("control");
  const QString missing = "libbrennow_shell_missing.so";
  // This library loads but lacks ShellExecuteA, which gives error 453 instead of the 53 for a
  // library that cannot be loaded.
  const QString noFunction = BRENNOW_NOSHELL_LIBRARY;
  QTest::newRow("no library, OFFICIAL SITE") << missing << 53 << QByteArray("Command2");
  QTest::newRow("no library, envelope") << missing << 53 << QByteArray("Picture10");
  QTest::newRow("no function, OFFICIAL SITE") << noFunction << 453 << QByteArray("Command2");
  QTest::newRow("no function, envelope") << noFunction << 453 << QByteArray("Picture10");
}

void HandoffTest::missingBindingRaisesTheRuntimeError() {
  QFETCH(QString, library);
  QFETCH(int, error);
  QFETCH(QByteArray, control);
  handoff::ShownForm shown(library.toStdString());
  QVERIFY(shown.isExposed());
  const auto before = shown.state();
  // The toolkit's reaction ends the program: one click is all there is.
  shown.clickOn(control.toStdString());
  // ShownForm collects the error numbers instead of letting the error end the program; the one
  // click must give exactly one.
  QCOMPARE(shown.errors(), std::vector<int>{error});
  QCOMPARE(shown.form().shellExecuteDeclaration().entry(), nullptr);
  QCOMPARE(settledRecords(), Records{});
  QVERIFY(shown.state() == before);
}

int main(int argc, char** argv) {
  // Before anything starts GIO, which reads the desktop's folders once.
  const handoff::Desktop desktop;
  if (!desktop.isValid()) return 1;
  desktop.applyToThisProcess();
  QApplication app(argc, argv);
  HandoffTest test(desktop);
  return QTest::qExec(&test, argc, argv);
}
#include "handoff_test.moc"
