/*
 * Gives the gallery window its behaviour: the constructor looks up the controls by name, binds
 * their events to the handlers and then loads the form. The scroll bar's value decides which page
 * is visible, the toggles share turnRecord() to swap the two sides of a cover, and the remaining
 * buttons show or hide the intro or open a link through ShellExecuteA.
 */
#include "gallery/form1.h"

#include <utility>

namespace gallery {

namespace {
constexpr uint32_t kGoldenYellow = 0x0000E0FF;
// The same value as the toggles' stored colour, so turning back to the front restores their first
// look.
constexpr uint32_t kCyan = 0x00FFFF00;
constexpr int32_t kShowNormal = 1;
}  // namespace

Form1::Form1(const tk::Definition& definition, const tk::ComponentRegistry& components,
             std::string shellLibrary)
    : tk::Form(definition, components),
      ShellExecuteA(std::move(shellLibrary), "ShellExecuteA"),
      Picture6(get<tk::PictureBox>("Picture6")),
      Picture10(get<tk::PictureBox>("Picture10")),
      Picture11(get<tk::PictureBox>("Picture11")),
      Picture12(get<tk::PictureBox>("Picture12")),
      Picture27(get<tk::PictureBox>("Picture27")),
      Command1(get<tk::CommandButton>("Command1")),
      Command2(get<tk::CommandButton>("Command2")),
      CommandButton1(get<tk::CommandButton>("CommandButton1")),
      HScroll1(get<tk::HScrollBar>("HScroll1")),
      Label2(get<tk::Label>("Label2")),
      TAVRIN(get<tk::CommandButton>("TAVRIN")),
      kestel(get<tk::CommandButton>("kestel")),
      mibo(get<tk::CommandButton>("mibo")),
      fenk(get<tk::CommandButton>("fenk")),
      lopa(get<tk::CommandButton>("lopa")),
      lop1(get<tk::CommandButton>("lop1")),
      lop2(get<tk::CommandButton>("lop2")),
      Vandel(get<tk::CommandButton>("Vandel")),
      QORB(get<tk::CommandButton>("QORB")),
      F(array<tk::Frame>("F")),
      fro(array<tk::PictureBox>("fro")),
      bac(array<tk::PictureBox>("bac")) {
  // The base class is constructed before the members, which is why get() and array() can be used
  // in the list above. All handlers are bound before load(), so none is missing while the form
  // loads.
  bind(name(), tk::Event::Load, [this] { Form_Load(); });
  bind("Command1", tk::Event::Click, [this] { Command1_Click(); });
  bind("CommandButton1", tk::Event::Click, [this] { CommandButton1_Click(); });
  bind("HScroll1", tk::Event::Change, [this] { HScroll1_Change(); });
  bind("TAVRIN", tk::Event::Click, [this] { TAVRIN_Click(); });
  bind("kestel", tk::Event::Click, [this] { kestel_Click(); });
  bind("mibo", tk::Event::Click, [this] { mibo_Click(); });
  bind("fenk", tk::Event::Click, [this] { fenk_Click(); });
  bind("lopa", tk::Event::Click, [this] { lopa_Click(); });
  bind("lop1", tk::Event::Click, [this] { lop1_Click(); });
  bind("lop2", tk::Event::Click, [this] { lop2_Click(); });
  bind("Vandel", tk::Event::Click, [this] { Vandel_Click(); });
  bind("QORB", tk::Event::Click, [this] { QORB_Click(); });
  bind("Command2", tk::Event::Click, [this] { Command2_Click(); });
  bind("Picture10", tk::Event::Click, [this] { Picture10_Click(); });
  load();
}

Form1::Variables Form1::variables() const {
  // Filled by position: the flags are all 16-bit integers, so a swapped pair would still compile.
  return {I, mib, QRB, tav, fen, kes, lop, lvb1, lvb2, van};
}

void Form1::Form_Load() {
  // Every toggle needs its flag at 0. With any other value the first click would only clear the
  // flag and turn nothing.
  mib = 0;
  QRB = 0;
  tav = 0;
  fen = 0;
  kes = 0;
  lop = 0;
  lvb1 = 0;
  lvb2 = 0;
  van = 0;
}

void Form1::Command1_Click() {
  Picture6.setVisible(tk::False);
  // Label2 has no stored caption, so it is filled here; the scroll value counts from 0 and the
  // label from 1.
  Label2.setCaption(tk::toText(tk::add16(HScroll1.Value(), 1)));
}

// The scroll value is left alone, so ENTER leads back to the same page.
void Form1::CommandButton1_Click() { Picture6.setVisible(tk::True); }

void Form1::HScroll1_Change() {
  const int16_t limit = HScroll1.Max();
  // The counter is a member that variables() reports, and it ends one past the limit: 50 with the
  // stored maximum of 49. At scroll value 7 the label reads 8, F(7) is shown and every other page
  // is hidden.
  I = 0;
  Label2.setCaption(tk::toText(tk::add16(HScroll1.Value(), 1)));
  while (I <= limit) {
    if (F(I).Index() == HScroll1.Value()) F(I).setVisible(tk::True);
    if (F(I).Index() != HScroll1.Value()) F(I).setVisible(tk::False);
    I = tk::add16(I, 1);
  }
}

// The caption tells which side is showing, and the flag limits a click to one turn. From FRONT the
// first branch sets BACK and raises the flag; without it the second branch would match the new
// caption and turn straight back. The pictures come as callables, so they are looked up only in
// the branch taken.
void Form1::turnRecord(tk::CommandButton& button, int16_t& flag, const PictureAt& front,
                       const PictureAt& back) {
  if (tk::textEqual(button.Caption(), QStringLiteral("FRONT")) && flag == 0) {
    flag = 1;
    button.setCaption(QStringLiteral("BACK"));
    front().setVisible(tk::False);
    back().setVisible(tk::True);
    button.setBackColor(kGoldenYellow);
  }
  if (tk::textEqual(button.Caption(), QStringLiteral("BACK")) && flag == 0) {
    flag = 1;
    button.setCaption(QStringLiteral("FRONT"));
    front().setVisible(tk::True);
    back().setVisible(tk::False);
    button.setBackColor(kCyan);
  }
  // Lowered again for the next click, whichever branch ran.
  flag = 0;
}

void Form1::TAVRIN_Click() {
  turnRecord(
      TAVRIN, tav, [this]() -> tk::PictureBox& { return fro(0); },
      [this]() -> tk::PictureBox& { return bac(0); });
}

void Form1::kestel_Click() {
  turnRecord(
      kestel, kes, [this]() -> tk::PictureBox& { return fro(1); },
      [this]() -> tk::PictureBox& { return bac(1); });
}

void Form1::mibo_Click() {
  turnRecord(
      mibo, mib, [this]() -> tk::PictureBox& { return fro(2); },
      [this]() -> tk::PictureBox& { return bac(2); });
}

void Form1::fenk_Click() {
  turnRecord(
      fenk, fen, [this]() -> tk::PictureBox& { return fro(3); },
      [this]() -> tk::PictureBox& { return bac(3); });
}

void Form1::lopa_Click() {
  turnRecord(
      lopa, lop, [this]() -> tk::PictureBox& { return fro(4); },
      [this]() -> tk::PictureBox& { return bac(4); });
}

void Form1::lop1_Click() {
  turnRecord(
      lop1, lvb1, [this]() -> tk::PictureBox& { return fro(5); },
      [this]() -> tk::PictureBox& { return bac(5); });
}

void Form1::lop2_Click() {
  turnRecord(
      lop2, lvb2, [this]() -> tk::PictureBox& { return fro(6); },
      [this]() -> tk::PictureBox& { return bac(6); });
}

void Form1::Vandel_Click() {
  // Here the front is an array member but the back a single picture, as bac ends at 6.
  turnRecord(
      Vandel, van, [this]() -> tk::PictureBox& { return fro(14); },
      [this]() -> tk::PictureBox& { return Picture27; });
}

void Form1::QORB_Click() {
  turnRecord(
      QORB, QRB, [this]() -> tk::PictureBox& { return Picture11; },
      [this]() -> tk::PictureBox& { return Picture12; });
}

// No length is passed to fromUtf16, so the text must end with a zero.
void Form1::Command2_Click() { GoURL(QString::fromUtf16(kSiteUrl)); }

void Form1::Picture10_Click() { GoMail(*this, QString::fromUtf16(kAuthorMail)); }

int32_t Form1::GoURL(QString DestUrl) {
  // Kept in a local so that the bytes behind constData() live until the call returns. The null
  // operation asks the shell for its default action.
  const QByteArray file = tk::toAnsi(DestUrl);
  return ShellExecuteA(0, nullptr, file.constData(), nullptr, nullptr, kShowNormal);
}

void Form1::GoMail(const tk::Window& OwnerForm, const QString& DestMail) {
  // Gives the shell a parent window for any message it shows, where GoURL passes none.
  const tk::Handle owner = OwnerForm.hWnd();
  const QString address = tk::join(QStringLiteral("mailto:"), DestMail);
  const QByteArray file = tk::toAnsi(address);
  ShellExecuteA(owner, nullptr, file.constData(), nullptr, nullptr, kShowNormal);
}

}  // namespace gallery
