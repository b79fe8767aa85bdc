#pragma once
// The gallery's one window: its controls come from the definition, its state is ten 16-bit
// variables, and it reacts to fifteen events.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/basic.h"
#include "toolkit/controls.h"
#include "toolkit/declare.h"
#include "toolkit/form.h"

namespace gallery {

// Where the shell layer lives; loaded by bare name (the program's RUNPATH finds it).
inline constexpr char kShellLibrary[] = "libbrennow_shell.so";

inline constexpr char16_t kSiteUrl[] = u"http://www.brennow.example/index.htm";
inline constexpr char16_t kAuthorMail[] = u"autore@brennow.example";

class Form1 : public tk::Form {
 public:
  // Builds the window from the definition (the program passes form1Definition()), then
  // raises Load. shellLibrary names the library of the ShellExecuteA declaration.
  Form1(const tk::Definition& definition, const tk::ComponentRegistry& components,
        std::string shellLibrary = kShellLibrary);

  // Hands DestUrl to the shell with no owner window; returns the shell's result unchanged.
  int32_t GoURL(QString DestUrl);

  // The window's variables, as they stand now, in declared order.
  struct Variables {
    int16_t I, mib, QRB, tav, fen, kes, lop, lvb1, lvb2, van;
  };
  Variables variables() const;

  // The one binding record of ShellExecuteA, shared by both hand-offs.
  const tk::Declaration& shellExecuteDeclaration() const { return ShellExecuteA; }

 private:
  void Form_Load();
  void Command1_Click();
  void CommandButton1_Click();
  void HScroll1_Change();
  void TAVRIN_Click();
  void kestel_Click();
  void mibo_Click();
  void fenk_Click();
  void lopa_Click();
  void lop1_Click();
  void lop2_Click();
  void Vandel_Click();
  void QORB_Click();
  void Command2_Click();
  void Picture10_Click();

  void GoMail(const tk::Window& OwnerForm, const QString& DestMail);

  // One turn of a FRONT/BACK toggle; the pictures are fetched at the step that uses them.
  using PictureAt = std::function<tk::PictureBox&()>;
  void turnRecord(tk::CommandButton& button, int16_t& flag, const PictureAt& front,
                  const PictureAt& back);

  int16_t I = 0;
  int16_t mib = 0;
  int16_t QRB = 0;
  int16_t tav = 0;
  int16_t fen = 0;
  int16_t kes = 0;
  int16_t lop = 0;
  int16_t lvb1 = 0;
  int16_t lvb2 = 0;
  int16_t van = 0;

  tk::DeclaredFunction<int32_t(uintptr_t owner, const char* operation, const char* file,
                               const char* parameters, const char* directory, int32_t show)>
      ShellExecuteA;

  tk::PictureBox& Picture6;
  tk::PictureBox& Picture10;
  tk::PictureBox& Picture11;
  tk::PictureBox& Picture12;
  tk::PictureBox& Picture27;
  tk::CommandButton& Command1;
  tk::CommandButton& Command2;
  tk::CommandButton& CommandButton1;
  tk::HScrollBar& HScroll1;
  tk::Label& Label2;
  tk::CommandButton& TAVRIN;
  tk::CommandButton& kestel;
  tk::CommandButton& mibo;
  tk::CommandButton& fenk;
  tk::CommandButton& lopa;
  tk::CommandButton& lop1;
  tk::CommandButton& lop2;
  tk::CommandButton& Vandel;
  tk::CommandButton& QORB;
  tk::ControlArray<tk::Frame> F;
  tk::ControlArray<tk::PictureBox> fro;
  tk::ControlArray<tk::PictureBox> bac;
};

}  // namespace gallery
