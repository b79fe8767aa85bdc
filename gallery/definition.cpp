/*
 * Builds, as compile-time constants, the records from which the toolkit creates the gallery
 * window. The helpers for pictures, pages, toggles and intro buttons each start from control() and
 * add the settings their sort shares; wrappers such as hidden() and withHand() then change single
 * settings. Picture sizes are not typed in but reckoned from the pixel sizes in the asset
 * manifest, so a changed picture changes its box. Static assertions after the table check the
 * number of controls and a sample of the sizes, and form1Definition() hands out the finished
 * whole.
 */
#include "gallery/definition.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "assets/manifest.h"

namespace gallery {
namespace {

using tk::ContainerRef;
using tk::ControlRecord;
using tk::FontDef;
using tk::Kind;

// Positions and sizes in the records are in twips, 1440 to the inch, which at 96 dots per inch
// makes 15 to a pixel. A page 12000 twips wide is thus 800 pixels.
constexpr int kTwipsPerPixel = 15;

// Serves both as the form's own name and, through kWindow, as the container of the top-level
// controls, so the two cannot drift apart.
constexpr std::string_view kFormName = "Form1";
constexpr std::string_view kHandCursor = "hand.cur";

// Colours are stored as 0x00BBGGRR, with red in the lowest byte, the reverse of the usual web
// order. 0x00C0B0FF is therefore red 255, green 176, blue 192.
constexpr uint32_t kPink = 0x00C0B0FF;
constexpr uint32_t kLightOrange = 0x0080C0FF;
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kCyan = 0x00FFFF00;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kLightGrey = 0x00E0E0E0;
// The high bit marks a system colour: the low byte is then an index into the user's colour scheme,
// 5 for a window's background and 8 for its text, and must not be read as red, green and blue.
constexpr uint32_t kWindowBackground = 0x80000005;
constexpr uint32_t kWindowText = 0x80000008;

// Family, size in points, and weight, where 400 is normal and 700 bold.
constexpr FontDef kArialBlack975{"Arial Black", 9.75, 700};
constexpr FontDef kArialBlack12{"Arial Black", 12, 700};
constexpr FontDef kSansSerif975{"MS Sans Serif", 9.75, 400};
constexpr FontDef kSansSerif975Bold{"MS Sans Serif", 9.75, 700};
constexpr FontDef kSansSerif18Bold{"MS Sans Serif", 18, 700};

// These look like one series but go into four different fields: appearance, style, alignment and
// mousePointer, in that order.
constexpr int kFlat = 0;
constexpr int kGraphical = 1;
constexpr int kCentred = 2;
constexpr int kCustomPointer = 99;

constexpr ContainerRef kWindow{kFormName};
// Must match the name of the intro panel's record in kControls. Form1 covers and uncovers the
// pages by showing or hiding this one box.
constexpr ContainerRef kPanel{"Picture6"};
// Has to give the same name and index as page() gives its frame, since a control refers to its
// container by these two values alone.
constexpr ContainerRef onPage(int16_t index) { return {"F", index}; }

// A control's name, with its index when it is a member of a control array.
struct Id {
  std::string_view name;
  // The same default as in find(), so a control outside any array is looked up by its name alone.
  int16_t index = -1;
};
// The number is not the page's: fro(6) lies on page 5 and fro(8) on page 7. The array also has a
// gap, running from 0 to 10 and from 13 to 17, so code must not loop over it as if it were
// unbroken.
constexpr Id fro(int16_t index) { return {"fro", index}; }
// Runs from 0 to 6 only. The other two toggles, Vandel and QORB, have Picture27 and Picture12 as
// their backs.
constexpr Id bac(int16_t index) { return {"bac", index}; }

// The fields every record holds; the settings are filled in after.
constexpr ControlRecord control(Kind kind, Id id, ContainerRef container, int16_t left, int16_t top,
                                int16_t width, int16_t height, int16_t tab) {
  // The braces give every field its default first, so a setting that no helper touches has a
  // defined value; a constant expression could not read an uninitialised one.
  ControlRecord r{};
  r.kind = kind;
  r.name = id.name;
  r.index = id.index;
  r.container = container;
  r.left = left;
  r.top = top;
  r.width = width;
  r.height = height;
  r.tabIndex = tab;
  return r;
}

// How a picture box's edge is stored. Most boxes have the flat one-pixel line and the window's
// colours; a few have no border; the envelope and the two pictures of page 9 were stored with
// neither an appearance nor colours, which no one sees since every picture fills its box.
enum class Edge { FlatLine, None, Bare };

// None and Bare both count as no border here; they differ only in the colours and appearance that
// pictureBox() stores.
constexpr int borderPixels(Edge edge) { return edge == Edge::FlatLine ? 1 : 0; }

// AutoSize: the picture's own pixels plus the border on both sides.
constexpr int16_t autoWidth(std::string_view file, Edge edge) {
  // For example fro(4), 331 pixels wide with a flat line: (331 + 2) * 15 = 4995. The product is an
  // int narrowed to 16 bits, so 2184 pixels with borders, or 32760 twips, is the most that fits
  // below 32767.
  return static_cast<int16_t>((assets::asset(file).width + 2 * borderPixels(edge)) *
                              kTwipsPerPixel);
}
// The same reckoning for the height, with the same limit: Picture19 has 101 pixels and two border
// lines, so 103 * 15 = 1545.
constexpr int16_t autoHeight(std::string_view file, Edge edge) {
  return static_cast<int16_t>((assets::asset(file).height + 2 * borderPixels(edge)) *
                              kTwipsPerPixel);
}

// Takes no size: width and height follow from the file and the edge, so the edge given must be the
// one the box really has, or the box comes out two pixels too large or too small.
constexpr ControlRecord pictureBox(Id id, ContainerRef container, int16_t left, int16_t top,
                                   std::string_view file, int16_t tab, Edge edge = Edge::FlatLine) {
  ControlRecord r = control(Kind::PictureBox, id, container, left, top, autoWidth(file, edge),
                            autoHeight(file, edge), tab);
  r.picture = file;
  r.autoSize = true;
  // The two tests overlap. FlatLine keeps the record's default border style and gets the colours,
  // None loses the border but still gets the colours, and Bare loses the border and gets no
  // colours or appearance.
  if (edge != Edge::FlatLine) r.borderStyle = 0;
  if (edge != Edge::Bare) {
    r.appearance = kFlat;
    r.backColor = kWindowBackground;
    r.foreColor = kWindowText;
  }
  return r;
}

// Takes a copy and returns it changed, so wrappers can be nested around any helper. It marks the
// back of each of the nine toggled pictures, which must start hidden because the toggles start at
// FRONT.
constexpr ControlRecord hidden(ControlRecord r) {
  r.visible = false;
  return r;
}

// Both settings are needed: the pointer value asks for a custom cursor and the icon supplies it.
// Label5 has the icon without the pointer value and so keeps the arrow.
constexpr ControlRecord withHand(ControlRecord r) {
  r.mousePointer = kCustomPointer;
  r.mouseIcon = kHandCursor;
  return r;
}

constexpr ControlRecord withAutoRedraw(ControlRecord r) {
  r.autoRedraw = true;
  return r;
}

// The last four pages were stored with the window-text colour and the flat look instead of red
// and three-dimensional; without border or caption neither ever shows.
constexpr bool storedLate(int16_t index) { return index >= 46; }

// All pages have the same place and size and so lie on top of each other; one at a time may be
// visible. Page 0 starts shown and the rest hidden, until HScroll1_Change moves the choice. Their
// height of 6735 ends above the bottom bar, which starts at 7200.
constexpr ControlRecord page(int16_t index, int16_t tab) {
  ControlRecord r = control(Kind::Frame, {"F", index}, kWindow, 0, 0, 12000, 6735, tab);
  r.backColor = kLightGrey;
  r.foreColor = storedLate(index) ? kWindowText : kRed;
  r.font = kArialBlack975;
  r.borderStyle = 0;
  if (storedLate(index)) r.appearance = kFlat;
  if (index != 0) r.visible = false;
  return r;
}

// The caption is more than a label: Form1::turnRecord reads it to learn which side is showing, and
// a text other than FRONT or BACK would leave the button without effect. The cyan is the colour
// that turnRecord restores with the front.
constexpr ControlRecord toggle(std::string_view name, int16_t pageIndex, int16_t left, int16_t top,
                               int16_t tab) {
  ControlRecord r =
      control(Kind::CommandButton, {name}, onPage(pageIndex), left, top, 1575, 495, tab);
  r.caption = "FRONT";
  r.backColor = kCyan;
  r.font = kArialBlack975;
  // In Visual Basic a command button shows its own back colour only in the graphical style, so the
  // colour set above depends on this.
  r.style = kGraphical;
  return withHand(r);
}

// The intro's two buttons share their left edge and size, so only the caption, the top and the tab
// index are asked for.
constexpr ControlRecord introButton(std::string_view name, std::string_view caption, int16_t top,
                                    int16_t tab) {
  ControlRecord r = control(Kind::CommandButton, {name}, kPanel, 4320, top, 3615, 615, tab);
  r.caption = caption;
  r.backColor = kLightOrange;
  r.font = kArialBlack12;
  r.style = kGraphical;
  return withHand(r);
}

// The client area is 794 by 575 pixels (11910 / 15 and 8625 / 15). The intro panel, 810 by 612
// from the top left corner, therefore covers all of it, the bottom bar included.
constexpr tk::FormRecord kForm1{.name = kFormName,
                                .caption = "Cover dei Brennow(Risoluzione consigliata 800*600)",
                                .clientLeft = 60,
                                .clientTop = 345,
                                .clientWidth = 11910,
                                .clientHeight = 8625,
                                .backColor = kPink,
                                .borderStyle = 1,
                                .maxButton = false,
                                .font = kSansSerif975,
                                .icon = "form1.ico",
                                .mouseIcon = "form1.cur"};

// The order is the stored one, not the tab order: a container comes before what it holds, the
// panel before the intro's controls and a page before its pictures. The tab indexes run from 0 to
// 158 with none used twice, so a new control needs 159 or a renumbering.
constexpr ControlRecord kControls[] = {
    // The intro panel, on top of everything else while it shows.
    pictureBox({"Picture6"}, kWindow, 0, 0, "picture6.gif", 150, Edge::None),
    withHand(pictureBox({"Picture10"}, kPanel, 10560, 30, "picture10.bmp", 155, Edge::Bare)),
    introButton("Command2", "OFFICIAL SITE", 6480, 154),
    pictureBox({"Picture1"}, kPanel, 720, 840, "picture1.jpg", 153),
    pictureBox({"Picture21"}, kPanel, 6360, 840, "picture21.jpg", 152),
    introButton("Command1", "ENTER", 5880, 151),
    [] {
      // The control's size is the movie's frame.
      constexpr const assets::Asset& movie = assets::asset("shockwaveflash1.state");
      // The movie has no border, so its size is only scaled: 110 by 103 pixels give 1650 by 1545
      // twips.
      ControlRecord r = control(Kind::ActiveX, {"ShockwaveFlash1"}, kPanel, 1080, 5760,
                                static_cast<int16_t>(movie.width * kTwipsPerPixel),
                                static_cast<int16_t>(movie.height * kTwipsPerPixel), 156);
      r.progId = "ShockwaveFlashObjectsCtl.ShockwaveFlash";
      r.storedState = "shockwaveflash1.state";
      r.extra = 0x0009424C;
      return r;
    }(),
    [] {
      ControlRecord r = control(Kind::Label, {"Label3"}, kPanel, 0, 0, 11895, 360, 157);
      r.caption = "Copertine, foto e programma di Marco Ferretti";
      r.backColor = kYellow;
      r.foreColor = kBlack;
      r.font = kArialBlack12;
      return r;
    }(),

    // Pages 1 to 7, with the FRONT/BACK toggles.
    page(0, 67),
    pictureBox({"Picture38"}, onPage(0), 8040, 240, "picture38.jpg", 72),
    toggle("TAVRIN", 0, 3120, 5760, 71),
    hidden(pictureBox(bac(0), onPage(0), 1080, 600, "bac_0.jpg", 70)),
    pictureBox(fro(0), onPage(0), 1440, 480, "fro_0.jpg", 69),
    pictureBox({"Picture35"}, onPage(0), 8400, 3720, "picture35.jpg", 68),

    page(1, 84),
    toggle("kestel", 1, 7560, 5760, 89),
    pictureBox(fro(1), onPage(1), 5880, 480, "fro_1.jpg", 88),
    hidden(pictureBox(bac(1), onPage(1), 5520, 600, "bac_1.jpg", 87)),
    pictureBox({"Picture36"}, onPage(1), 960, 240, "picture36.jpg", 86, Edge::None),
    pictureBox({"Picture37"}, onPage(1), 960, 3480, "picture37.jpg", 85),

    page(2, 90),
    toggle("mibo", 2, 7560, 5760, 95),
    pictureBox(fro(2), onPage(2), 5880, 480, "fro_2.jpg", 94),
    hidden(pictureBox(bac(2), onPage(2), 5520, 600, "bac_2.jpg", 93)),
    pictureBox({"Picture39"}, onPage(2), 1080, 360, "picture39.jpg", 92),
    pictureBox({"Picture40"}, onPage(2), 1320, 3720, "picture40.jpg", 91),

    page(3, 34),
    pictureBox({"Picture22"}, onPage(3), 6240, 240, "picture22.jpg", 38),
    toggle("fenk", 3, 2280, 5640, 37),
    hidden(pictureBox(bac(3), onPage(3), 240, 600, "bac_3.jpg", 36)),
    pictureBox(fro(3), onPage(3), 600, 480, "fro_3.jpg", 35),

    page(4, 39),
    toggle("lopa", 4, 3120, 5640, 43),
    hidden(pictureBox(bac(4), onPage(4), 720, 600, "bac_4.jpg", 42)),
    pictureBox(fro(4), onPage(4), 1320, 480, "fro_4.jpg", 41),
    pictureBox({"Picture17"}, onPage(4), 7920, 840, "picture17.jpg", 40),

    page(5, 23),
    toggle("lop1", 5, 2160, 5640, 29),
    toggle("lop2", 5, 7920, 5640, 28),
    pictureBox(fro(6), onPage(5), 6120, 480, "fro_6.jpg", 27),
    hidden(pictureBox(bac(6), onPage(5), 6060, 1440, "bac_6.jpg", 26)),
    hidden(pictureBox(bac(5), onPage(5), 360, 480, "bac_5.jpg", 25)),
    pictureBox(fro(5), onPage(5), 360, 480, "fro_5.jpg", 24),

    page(6, 44),
    toggle("Vandel", 6, 2040, 5880, 50),
    hidden(pictureBox({"Picture27"}, onPage(6), 300, 960, "picture27.jpg", 49)),
    pictureBox(fro(14), onPage(6), 240, 120, "fro_14.jpg", 48),
    pictureBox({"Picture11"}, onPage(6), 6240, 600, "picture11.jpg", 47),
    hidden(pictureBox({"Picture12"}, onPage(6), 5880, 720, "picture12.jpg", 46)),
    toggle("QORB", 6, 8040, 5760, 45),

    // Pages 8 to 50. A page's tab index comes just before its controls', which run from the
    // last stored up; page 11 and page 36 each lend one picture a value elsewhere.
    page(7, 3),
    pictureBox(fro(8), onPage(7), 4320, 1080, "fro_8.jpg", 4),

    page(8, 7),
    pictureBox({"Picture3"}, onPage(8), 1200, 360, "picture3.jpg", 9, Edge::Bare),
    pictureBox({"Picture60"}, onPage(8), 8040, 2160, "picture60.jpg", 8, Edge::Bare),

    page(9, 10),
    pictureBox(fro(17), onPage(9), 4920, 960, "fro_17.jpg", 11),

    page(10, 5),
    pictureBox({"Picture62"}, onPage(10), 1200, 2040, "picture62.jpg", 140),
    pictureBox(fro(10), onPage(10), 4440, 1200, "fro_10.jpg", 6),

    page(11, 12),
    pictureBox({"Picture30"}, onPage(11), 6720, 960, "picture30.jpg", 14),
    pictureBox({"fro3z"}, onPage(11), 2760, 840, "fro3z.jpg", 13),

    page(12, 15),
    pictureBox({"Picture9"}, onPage(12), 3720, 720, "picture9.jpg", 16),

    page(13, 17),
    pictureBox(fro(13), onPage(13), 3960, 960, "fro_13.jpg", 18),

    page(14, 30),
    pictureBox(fro(16), onPage(14), 4560, 1200, "fro_16.jpg", 31),

    page(15, 19),
    withAutoRedraw(pictureBox({"Picture2"}, onPage(15), 5040, 840, "picture2.jpg", 21)),
    pictureBox(fro(15), onPage(15), 240, 720, "fro_15.jpg", 20),

    page(16, 32),
    pictureBox({"Picture4"}, onPage(16), 4440, 120, "picture4.jpg", 33),

    page(17, 51),
    pictureBox({"Picture42"}, onPage(17), 9240, 1680, "picture42.jpg", 54),
    pictureBox({"Picture41"}, onPage(17), 120, 960, "picture41.jpg", 53),
    pictureBox({"Picture5"}, onPage(17), 3720, 720, "picture5.jpg", 52),

    page(18, 55),
    pictureBox({"Picture8"}, onPage(18), 3120, 120, "picture8.jpg", 56),

    page(19, 57),
    pictureBox({"Picture15"}, onPage(19), 7560, 2280, "picture15.jpg", 59),
    pictureBox(fro(7), onPage(19), 1560, 840, "fro_7.jpg", 58),

    page(20, 60),
    pictureBox({"Picture13"}, onPage(20), 3480, 600, "picture13.jpg", 61),

    page(21, 62),
    pictureBox({"Picture61"}, onPage(21), 7320, 1560, "picture61.jpg", 64),
    pictureBox({"Picture14"}, onPage(21), 1080, 480, "picture14.jpg", 63),

    page(22, 73),
    pictureBox({"Picture24"}, onPage(22), 2040, 1200, "picture24.jpg", 75),
    pictureBox({"Picture16"}, onPage(22), 7920, 2160, "picture16.jpg", 74),

    page(23, 65),
    pictureBox({"Picture25"}, onPage(23), 4080, 840, "picture25.jpg", 66),

    page(24, 76),
    pictureBox({"ddd"}, onPage(24), 3600, 960, "ddd.jpg", 77),

    page(25, 78),
    pictureBox({"Picture20"}, onPage(25), 3120, 960, "picture20.jpg", 79),

    page(26, 96),
    pictureBox({"Picture26"}, onPage(26), 5280, 960, "picture26.jpg", 98),
    pictureBox({"Picture18"}, onPage(26), 1080, 2280, "picture18.jpg", 97),

    page(27, 103),
    pictureBox(fro(9), onPage(27), 1200, 720, "fro_9.jpg", 105),
    pictureBox({"Picture28"}, onPage(27), 7440, 1320, "picture28.jpg", 104),

    page(28, 80),
    pictureBox({"Picture29"}, onPage(28), 3240, 480, "picture29.jpg", 81),

    page(29, 106),
    pictureBox({"Picture31"}, onPage(29), 360, 960, "picture31.jpg", 108),
    pictureBox({"Picture33"}, onPage(29), 7080, 960, "picture33.jpg", 107),

    page(30, 109),
    pictureBox({"Picture57"}, onPage(30), 6960, 1320, "picture57.jpg", 111),
    pictureBox({"Picture32"}, onPage(30), 2400, 1200, "picture32.jpg", 110),

    page(31, 82),
    pictureBox({"Picture34"}, onPage(31), 3960, 240, "picture34.jpg", 83),

    page(32, 99),
    pictureBox({"Picture43"}, onPage(32), 3600, 960, "picture43.jpg", 100),

    page(33, 112),
    pictureBox({"Picture45"}, onPage(33), 3720, 720, "picture45.jpg", 114),
    pictureBox({"Picture47"}, onPage(33), 600, 2040, "picture47.jpg", 113),

    page(34, 115),
    pictureBox({"Picture49"}, onPage(34), 3840, 1080, "picture49.jpg", 116),

    page(35, 101),
    pictureBox({"Picture67"}, onPage(35), 6240, 1320, "picture67.jpg", 158),
    pictureBox({"Picture23"}, onPage(35), 480, 840, "picture23.jpg", 102),

    page(36, 117),
    pictureBox({"Picture46"}, onPage(36), 3480, 1080, "picture46.jpg", 118),

    page(37, 119),
    pictureBox({"Picture48"}, onPage(37), 3960, 1080, "picture48.jpg", 120),

    page(38, 121),
    pictureBox({"Picture50"}, onPage(38), 480, 960, "picture50.jpg", 123),
    pictureBox({"Picture53"}, onPage(38), 6000, 480, "picture53.jpg", 122),

    page(39, 124),
    pictureBox({"Picture51"}, onPage(39), 4680, 1200, "picture51.jpg", 125),

    page(40, 126),
    pictureBox({"Picture44"}, onPage(40), 4680, 1200, "picture44.jpg", 127),

    page(41, 128),
    pictureBox({"Picture52"}, onPage(41), 4920, 1560, "picture52.jpg", 129),

    page(42, 130),
    pictureBox({"Picture55"}, onPage(42), 3120, 1200, "picture55.jpg", 131),

    page(43, 132),
    pictureBox({"Picture54"}, onPage(43), 3960, 1200, "picture54.jpg", 133),

    page(44, 134),
    pictureBox({"Picture56"}, onPage(44), 4920, 1200, "picture56.jpg", 135),

    page(45, 136),
    pictureBox({"Picture59"}, onPage(45), 4680, 1200, "picture59.jpg", 137),

    page(46, 138),
    pictureBox({"Picture58"}, onPage(46), 4080, 360, "picture58.jpg", 139),

    page(47, 141),
    pictureBox({"Picture64"}, onPage(47), 1800, 1920, "picture64.jpg", 143),
    pictureBox({"Picture63"}, onPage(47), 6120, 1200, "picture63.jpg", 142),

    page(48, 144),
    pictureBox({"Picture66"}, onPage(48), 2760, 1080, "picture66.jpg", 145),

    page(49, 146),
    pictureBox({"Picture65"}, onPage(49), 480, 1800, "picture65.jpg", 149),
    pictureBox({"Picture7"}, onPage(49), 6000, 1800, "picture7.gif", 148),
    pictureBox({"Picture19"}, onPage(49), 9480, 2520, "picture19.jpg", 147),

    // The bottom bar, below the pages.
    [] {
      // Placed in the window and not on a page, so the bar stays in view whichever page is shown.
      ControlRecord r =
          control(Kind::CommandButton, {"CommandButton1"}, kWindow, 480, 7200, 1935, 495, 2);
      r.caption = "INDIETRO";
      r.backColor = kYellow;
      r.font = kArialBlack975;
      r.style = kGraphical;
      return withHand(r);
    }(),
    [] {
      ControlRecord r = control(Kind::HScrollBar, {"HScroll1"}, kWindow, 3000, 7200, 6375, 495, 1);
      // The index of the last page, as the scroll value is a page index counted from 0.
      // HScroll1_Change also loops up to it, so it must change together with the pages: a larger
      // value would ask for a frame that the table lacks.
      r.max = 49;
      return r;
    }(),
    // The cursor is stored without a pointer setting, so the plain arrow shows over the line.
    [] {
      ControlRecord r = control(Kind::Label, {"Label5"}, kWindow, 3000, 7680, 6375, 255, 22);
      r.caption = "Un grazie a www.copertine.example";
      r.backColor = kBlue;
      r.foreColor = kYellow;
      r.font = kSansSerif975Bold;
      r.alignment = kCentred;
      r.mouseIcon = kHandCursor;
      return r;
    }(),
    [] {
      // No caption is stored, because Form1 writes the page number here when the intro is left and
      // when the bar moves.
      ControlRecord r = control(Kind::Label, {"Label2"}, kWindow, 10320, 7200, 735, 495, 0);
      r.backColor = kRed;
      r.foreColor = kWhite;
      r.font = kSansSerif18Bold;
      r.alignment = kCentred;
      return r;
    }(),
};

// Catches a line lost or doubled in the table; the figure must be raised by hand when a control is
// added.
static_assert(std::size(kControls) == 159);

// An array member is found only with its index: find("fro") looks for index -1 and matches none of
// them.
constexpr const ControlRecord& find(std::string_view name, int16_t index = -1) {
  for (const ControlRecord& r : kControls)
    if (r.name == name && r.index == index) return r;
  // While constants are evaluated a throw cannot be carried out, so a misspelt name in an
  // assertion stops the build.
  throw "no such control";
}

constexpr bool hasSize(const ControlRecord& r, int16_t width, int16_t height) {
  return r.width == width && r.height == height;
}

// The box sizes the pictures must give, as the window was laid out.
static_assert(hasSize(find("fro", 4), 4995, 4995));
// The samples cover each kind of edge. Picture36 has none, so 200 pixels give 3000; Picture3 is
// bare, 404 giving 6060; Picture19 has the flat line, so 100 pixels become 102 and give 1530.
static_assert(hasSize(find("Picture36"), 3000, 2925));
static_assert(hasSize(find("Picture6"), 12150, 9180));
static_assert(hasSize(find("Picture3"), 6060, 6060));
static_assert(hasSize(find("Picture19"), 1530, 1545));
static_assert(hasSize(find("Picture10"), 420, 285));
static_assert(hasSize(find("ShockwaveFlash1"), 1650, 1545));

constexpr tk::Definition kDefinition{kForm1, kControls};

}  // namespace

// The definition is a constant with static storage, ready before any start-up code runs, and the
// reference stays valid for the whole program.
const tk::Definition& form1Definition() { return kDefinition; }

}  // namespace gallery
