// Odd and hostile addresses handed through GoURL and GoMail of the built window to the
// recording desktop handler: each arrives whole as one argument or is refused with a result
// of 32 or less, no shell ever runs a part of it, and the window stays as it was.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "built_form.h"
#include "desktop_fixture.h"

using gallerytest::BuiltForm;
using gallerytest::changed;

// GoMail is private to the window. An explicit instantiation may name a private member, so
// the test takes the member's address there, as the standard allows.
using GoMailMember = void (gallery::Form1::*)(const tk::Window&, const QString&);
// Declared here because a friend defined inside a class template is otherwise not found by an
// ordinary call.
GoMailMember goMailMember();
// Its instantiation defines goMailMember, which returns the pointer given as M. A second one with
// another member would define the same function twice.
template <GoMailMember M>
struct GoMailAccess {
  friend GoMailMember goMailMember() { return M; }
};
template struct GoMailAccess<&gallery::Form1::GoMail>;

namespace {

enum class Via { GoURL, GoMail };

// Points to the desktop local to main and must be set before handOff runs, which dereferences it.
const handoff::Desktop* theDesktop = nullptr;

QString repeated(const QString& head, int count) { return head + QString(count, QLatin1Char('a')); }

}  // namespace

// Lets a test column hold a Via; the macro must stand outside a namespace.
Q_DECLARE_METATYPE(Via)

class HostileTest : public QObject {
  Q_OBJECT
 private slots:
  void handOff_data();
  void handOff();
};

void HostileTest::handOff_data() {
  QTest::addColumn<Via>("via");
  QTest::addColumn<QString>("address");  // @DIR@: the desktop's folder, where "ran" must not appear
  QTest::addColumn<QByteArray>("handed");  // what the handler gets; null: refused, nothing runs

  const QString site = QStringLiteral("http://www.brennow.example/");
  const QByteArray siteBytes = site.toLatin1();
  // A default-made QByteArray is null, not merely empty, and handOff reads that as a refusal.
  const QByteArray refused;
  auto url = [](const char* name, const QString& address, const QByteArray& handed) {
    QTest::newRow(name) << Via::GoURL << address << handed;
  };
  auto mail = [](const char* name, const QString& address, const QByteArray& handed) {
    QTest::newRow(name) << Via::GoMail << address << handed;
  };

  url("web: the site", site + "index.htm", siteBytes + "index.htm");
  url("web: blanks at the end", site + "index.htm  ", siteBytes + "index.htm  ");
  url("web: blank in front", " " + site + "index.htm", refused);
  url("web: blanks at both ends", "  " + site + "index.htm  ", refused);
  url("web: double quotes", site + "\"a\" \"b", siteBytes + "\"a\" \"b");
  url("web: single quotes", site + "'a' 'b", siteBytes + "'a' 'b");
  // handOff puts the desktop's folder in for @DIR@ in both strings, so a shell running this would
  // leave the file ran there.
  url("web: semicolon", site + ";touch @DIR@/ran;", siteBytes + ";touch @DIR@/ran;");
  url("web: pipe", site + "|touch @DIR@/ran", siteBytes + "|touch @DIR@/ran");
  url("web: ampersands", site + "?a=1&touch @DIR@/ran&", siteBytes + "?a=1&touch @DIR@/ran&");
  url("web: backticks", site + "`touch @DIR@/ran`", siteBytes + "`touch @DIR@/ran`");
  url("web: command substitution", site + "$(touch @DIR@/ran)", siteBytes + "$(touch @DIR@/ran)");
  url("web: redirection", site + ">@DIR@/ran <x", siteBytes + ">@DIR@/ran <x");
  url("web: line break", site + "a\ntouch @DIR@/ran", siteBytes + "a\ntouch @DIR@/ran");
  url("web: tab and carriage return", site + "a\tb\r", siteBytes + "a\tb\r");
  // A launcher fills in such codes in a desktop entry's command line; inside an address they must
  // stay plain text.
  url("web: field codes of a desktop entry", site + "%u%U%f%F%%", siteBytes + "%u%U%f%F%%");
  // Decoded, this would read $(touch x); the escapes must arrive as they are.
  url("web: percent escapes kept", site + "%24%28touch%20x%29", siteBytes + "%24%28touch%20x%29");
  url("web: leading dash", "-" + site + "$(touch @DIR@/ran)", refused);
  url("web: an option", QStringLiteral("--help"), refused);
  url("web: no scheme", QStringLiteral("www.brennow.example/index.htm"), refused);
  url("web: empty", QString(), refused);
  url("web: Latin-1 letter", site + QString::fromUtf8("caffè"), siteBytes + "caff\xe8");
  // The conversion to Latin-1 turns each of the two characters into a question mark.
  url("web: beyond Latin-1", site + QString::fromUtf8("日本"), siteBytes + "??");
  // The text ends at the zero character, so the touch part is never handed over.
  url("web: zero character ends it", site + QStringLiteral("a") + QChar(0) + ";touch @DIR@/ran",
      siteBytes + "a");
  url("web: long", repeated(site, 30000), repeated(site, 30000).toLatin1());
  // Linux commonly limits a single argument to 128 KiB, 131072 bytes: the 30027 bytes of the row
  // above fit, these 200027 do not.
  url("web: longer than an argument may be", repeated(site, 200000), refused);
  url("web: scheme nobody handles", QStringLiteral("javascript:$(touch @DIR@/ran)"), refused);

  mail("mail: the author", QStringLiteral("autore@brennow.example"),
       "mailto:autore@brennow.example");
  // GoMail puts mailto: in front of whatever it gets, so a leading blank or dash is no longer
  // first and is not refused as in GoURL.
  mail("mail: blanks at both ends", QStringLiteral(" autore@brennow.example "),
       "mailto: autore@brennow.example ");
  mail("mail: prefix twice", QStringLiteral("mailto:autore@brennow.example"),
       "mailto:mailto:autore@brennow.example");
  mail("mail: semicolon", QStringLiteral("a@brennow.example; touch @DIR@/ran"),
       "mailto:a@brennow.example; touch @DIR@/ran");
  mail("mail: command substitution", QStringLiteral("$(touch @DIR@/ran)@brennow.example"),
       "mailto:$(touch @DIR@/ran)@brennow.example");
  mail("mail: backticks and pipe", QStringLiteral("`touch @DIR@/ran`|x@brennow.example"),
       "mailto:`touch @DIR@/ran`|x@brennow.example");
  mail("mail: leading dash", QStringLiteral("-oProxyCommand=touch @DIR@/ran"),
       "mailto:-oProxyCommand=touch @DIR@/ran");
  mail("mail: header by line break", QStringLiteral("a@brennow.example\nBcc: b@example.org"),
       "mailto:a@brennow.example\nBcc: b@example.org");
  mail("mail: query with quotes", QStringLiteral("a@brennow.example?subject=\"x\"&body='y'"),
       "mailto:a@brennow.example?subject=\"x\"&body='y'");
  // The hex escape ends at the @, which is no hex digit, so it gives just the byte E8.
  mail("mail: Latin-1 letter", QString::fromUtf8("autorè@brennow.example"),
       "mailto:autor\xe8@brennow.example");
  // Even an empty address yields a hand-off, of the bare prefix.
  mail("mail: empty", QString(), "mailto:");
  mail("mail: long", repeated(QStringLiteral("a@"), 30000),
       "mailto:" + repeated(QStringLiteral("a@"), 30000).toLatin1());
}

void HostileTest::handOff() {
  QFETCH(Via, via);
  QFETCH(QString, address);
  QFETCH(QByteArray, handed);

  const handoff::Desktop& desktop = *theDesktop;
  const QString root = desktop.root();
  address.replace(QStringLiteral("@DIR@"), root);
  // Null stays null here, as the mark of a refusal. The two replacements give the same bytes as
  // long as the folder's path is ASCII.
  if (!handed.isNull()) handed.replace("@DIR@", root.toUtf8());
  QDir records(desktop.recordDir());
  for (const QString& f : records.entryList(QDir::Files)) records.remove(f);
  QFile::remove(root + "/ran");

  BuiltForm b;
  b.clickOn("Command1");  // the gallery view, with a page and a turned record
  b.clickOn("TAVRIN");
  // Taken after the two clicks, so that the comparison at the end covers the hand-off and not the
  // change of view.
  const gallerytest::State before = b.state();
  const std::string focus = b.focused();

  // GoMail returns nothing, so for it this stays 0 and is not checked below.
  int result = 0;
  try {
    if (via == Via::GoURL)
      result = b.form().GoURL(address);
    else
      (b.form().*goMailMember())(b.form(), address);
  } catch (const tk::RuntimeError& e) {
    QFAIL(e.what());
  }
  // Lets changes still waiting in the event queue take effect before the state is compared.
  QCoreApplication::processEvents();
  QVERIFY(desktop.waitUntilHandlersDone());
  if (via == Via::GoURL) qInfo("shell's result %d", result);

  // One record holding one argument: an address split at its blanks would give a longer inner list
  // and fail.
  const QList<QList<QByteArray>> expected =
      handed.isNull() ? QList<QList<QByteArray>>{} : QList<QList<QByteArray>>{{handed}};
  QCOMPARE(desktop.records(), expected);
  if (via == Via::GoURL) {
    // By the ShellExecute convention a result above 32 means success, so 32 itself still counts as
    // refused.
    if (handed.isNull())
      QVERIFY2(result <= 32, qPrintable(QString::number(result)));
    else
      QVERIFY2(result > 32, qPrintable(QString::number(result)));
  }
  QVERIFY2(!QFile::exists(root + "/ran"), "a part of the address was run");
  QCOMPARE(changed(before, b.state()), QStringList{});
  QCOMPARE(b.focused(), focus);
}

int main(int argc, char** argv) {
  // GLib reads the desktop's folders once: set before anything starts.
  handoff::Desktop desktop;
  if (!desktop.isValid()) return 1;
  desktop.applyToThisProcess();
  theDesktop = &desktop;
  QApplication app(argc, argv);
  HostileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hostile_test.moc"
