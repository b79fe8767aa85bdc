/*
 * Describes the embedded files in one compile-time table that can be used in two ways: by looking
 * up a file name or by looping over the rows. Each row is an Asset whose string_views point at
 * string literals, so nothing is allocated or opened here. asset() searches the table and hands
 * back a reference to the row itself, while isPicture() lets a loop pass over the rows that are
 * not pictures, as the reference start-up program does. Joining kResourcePrefix and a row's file
 * name gives the path to open, so a name here must match the embedded resource exactly.
 */
#pragma once
// Every file the window definition embeds: its name under assets/, its format, its pixel
// size and the controls that use it. The generator writes these files, the definition takes
// its picture sizes from here, and the tests check the files against it, so a size is
// written down in this one place only.
#include <array>
#include <cstddef>
#include <string_view>

namespace assets {

// Baseline and progressive JPEG are separate values although both use the extension .jpg, so the
// format cannot be derived from the file name: picture2.jpg and picture4.jpg are the progressive
// ones. A new value also needs a decision in isPicture(), which answers false for whatever it does
// not list.
enum class Format { JpegBaseline, JpegProgressive, Gif, Bmp, Ico, Cur, Swf, StoredState };

// An aggregate that the table fills by position. Changing the order of the fields means changing
// every row, and swapping two neighbouring int fields such as width and height would still compile
// and only give wrong sizes.
struct Asset {
  std::string_view file;  // name under assets/ and in the resource ":/assets/<file>"
  Format format;
  // Rows that are not pictures carry a size too: the movie and its stored state both have 110 by
  // 103, the size the benchmarks give the player.
  int width;  // pixels
  int height;
  // An entry is not always a bare control name: an element of a control array is written with its
  // index, as in bac(0), and a picture held by a property of the window is written as Form1.Icon
  // or Form1.MouseIcon.
  std::string_view users;  // names of the controls that use it, blank separated
  // The JPEG rows hold 0 here, so 0 means that the table makes no statement about the depth, not
  // that the file has none.
  int bitsPerPixel;        // where the format fixes it (GIF palette bits, BMP, ICO, CUR); 0 else
  // Counted in pixels within the cursor picture: hand.cur has 12,1. A hot spot of 0,0 is also a
  // real value, as in form1.cur, so zeros alone do not tell a cursor from the other formats.
  int hotspotX;            // CUR only
  int hotspotY;
};

// The order of the rows matters to code that loops over them. The reference start-up program puts
// the last row that is a picture, now picture19.jpg, on top of its window, so a picture row added
// after it changes what is seen there. In the row of hand.cur the list of users is two adjacent
// literals that the compiler joins; the blank at the end of the first keeps lop2 and Vandel apart.
inline constexpr Asset kAssets[] = {
    {"picture6.gif", Format::Gif, 810, 612, "Picture6", 8, 0, 0},
    {"picture10.bmp", Format::Bmp, 28, 19, "Picture10", 24, 0, 0},
    {"picture1.jpg", Format::JpegBaseline, 319, 240, "Picture1", 0, 0, 0},
    {"picture21.jpg", Format::JpegBaseline, 310, 240, "Picture21", 0, 0, 0},
    {"picture38.jpg", Format::JpegBaseline, 205, 200, "Picture38", 0, 0, 0},
    {"bac_0.jpg", Format::JpegBaseline, 384, 325, "bac(0)", 0, 0, 0},
    {"fro_0.jpg", Format::JpegBaseline, 336, 334, "fro(0)", 0, 0, 0},
    {"picture35.jpg", Format::JpegBaseline, 170, 170, "Picture35", 0, 0, 0},
    {"fro_1.jpg", Format::JpegBaseline, 336, 332, "fro(1)", 0, 0, 0},
    {"bac_1.jpg", Format::JpegBaseline, 385, 325, "bac(1)", 0, 0, 0},
    {"picture36.jpg", Format::JpegBaseline, 200, 195, "Picture36", 0, 0, 0},
    {"picture37.jpg", Format::JpegBaseline, 200, 200, "Picture37", 0, 0, 0},
    {"fro_2.jpg", Format::JpegBaseline, 334, 331, "fro(2)", 0, 0, 0},
    {"bac_2.jpg", Format::JpegBaseline, 383, 323, "bac(2)", 0, 0, 0},
    {"picture39.jpg", Format::JpegBaseline, 199, 200, "Picture39", 0, 0, 0},
    {"picture40.jpg", Format::JpegBaseline, 170, 170, "Picture40", 0, 0, 0},
    {"picture22.jpg", Format::JpegBaseline, 350, 368, "Picture22", 0, 0, 0},
    {"bac_3.jpg", Format::JpegBaseline, 382, 325, "bac(3)", 0, 0, 0},
    {"fro_3.jpg", Format::JpegBaseline, 334, 332, "fro(3)", 0, 0, 0},
    {"bac_4.jpg", Format::JpegBaseline, 414, 323, "bac(4)", 0, 0, 0},
    {"fro_4.jpg", Format::JpegBaseline, 331, 331, "fro(4)", 0, 0, 0},
    {"picture17.jpg", Format::JpegBaseline, 209, 300, "Picture17", 0, 0, 0},
    {"fro_6.jpg", Format::JpegBaseline, 337, 331, "fro(6)", 0, 0, 0},
    {"bac_6.jpg", Format::JpegBaseline, 345, 268, "bac(6)", 0, 0, 0},
    {"bac_5.jpg", Format::JpegBaseline, 336, 330, "bac(5)", 0, 0, 0},
    {"fro_5.jpg", Format::JpegBaseline, 336, 331, "fro(5)", 0, 0, 0},
    {"picture27.jpg", Format::JpegBaseline, 341, 312, "Picture27", 0, 0, 0},
    {"fro_14.jpg", Format::JpegBaseline, 350, 368, "fro(14)", 0, 0, 0},
    {"picture11.jpg", Format::JpegBaseline, 334, 332, "Picture11", 0, 0, 0},
    {"picture12.jpg", Format::JpegBaseline, 382, 325, "Picture12", 0, 0, 0},
    {"fro_8.jpg", Format::JpegBaseline, 250, 264, "fro(8)", 0, 0, 0},
    {"picture3.jpg", Format::JpegBaseline, 404, 404, "Picture3", 0, 0, 0},
    {"picture60.jpg", Format::JpegBaseline, 210, 176, "Picture60", 0, 0, 0},
    {"fro_17.jpg", Format::JpegBaseline, 193, 260, "fro(17)", 0, 0, 0},
    {"picture62.jpg", Format::JpegBaseline, 143, 128, "Picture62", 0, 0, 0},
    {"fro_10.jpg", Format::JpegBaseline, 250, 264, "fro(10)", 0, 0, 0},
    {"picture30.jpg", Format::JpegBaseline, 194, 282, "Picture30", 0, 0, 0},
    {"fro3z.jpg", Format::JpegBaseline, 206, 291, "fro3z", 0, 0, 0},
    {"picture9.jpg", Format::JpegBaseline, 350, 348, "Picture9", 0, 0, 0},
    {"fro_13.jpg", Format::JpegBaseline, 300, 300, "fro(13)", 0, 0, 0},
    {"fro_16.jpg", Format::JpegBaseline, 233, 204, "fro(16)", 0, 0, 0},
    {"picture2.jpg", Format::JpegProgressive, 434, 292, "Picture2", 0, 0, 0},
    {"fro_15.jpg", Format::JpegBaseline, 301, 300, "fro(15)", 0, 0, 0},
    {"picture4.jpg", Format::JpegProgressive, 251, 421, "Picture4", 0, 0, 0},
    {"picture42.jpg", Format::JpegBaseline, 167, 167, "Picture42", 0, 0, 0},
    {"picture41.jpg", Format::JpegBaseline, 219, 300, "Picture41", 0, 0, 0},
    {"picture5.jpg", Format::JpegBaseline, 350, 350, "Picture5", 0, 0, 0},
    {"picture8.jpg", Format::JpegBaseline, 417, 426, "Picture8", 0, 0, 0},
    {"picture15.jpg", Format::JpegBaseline, 150, 147, "Picture15", 0, 0, 0},
    {"fro_7.jpg", Format::JpegBaseline, 296, 300, "fro(7)", 0, 0, 0},
    {"picture13.jpg", Format::JpegBaseline, 350, 350, "Picture13", 0, 0, 0},
    {"picture61.jpg", Format::JpegBaseline, 250, 260, "Picture61", 0, 0, 0},
    {"picture14.jpg", Format::JpegBaseline, 350, 368, "Picture14", 0, 0, 0},
    {"picture24.jpg", Format::JpegBaseline, 322, 300, "Picture24", 0, 0, 0},
    {"picture16.jpg", Format::JpegBaseline, 204, 200, "Picture16", 0, 0, 0},
    {"picture25.jpg", Format::JpegBaseline, 318, 300, "Picture25", 0, 0, 0},
    {"ddd.jpg", Format::JpegBaseline, 346, 300, "ddd", 0, 0, 0},
    {"picture20.jpg", Format::JpegBaseline, 400, 300, "Picture20", 0, 0, 0},
    {"picture26.jpg", Format::JpegBaseline, 310, 300, "Picture26", 0, 0, 0},
    {"picture18.jpg", Format::JpegBaseline, 167, 167, "Picture18", 0, 0, 0},
    {"fro_9.jpg", Format::JpegBaseline, 333, 337, "fro(9)", 0, 0, 0},
    {"picture28.jpg", Format::JpegBaseline, 200, 279, "Picture28", 0, 0, 0},
    {"picture29.jpg", Format::JpegBaseline, 400, 300, "Picture29", 0, 0, 0},
    {"picture31.jpg", Format::JpegBaseline, 400, 300, "Picture31", 0, 0, 0},
    {"picture33.jpg", Format::JpegBaseline, 296, 300, "Picture33", 0, 0, 0},
    {"picture57.jpg", Format::JpegBaseline, 212, 280, "Picture57", 0, 0, 0},
    {"picture32.jpg", Format::JpegBaseline, 239, 300, "Picture32", 0, 0, 0},
    {"picture34.jpg", Format::JpegBaseline, 300, 413, "Picture34", 0, 0, 0},
    {"picture43.jpg", Format::JpegBaseline, 337, 300, "Picture43", 0, 0, 0},
    {"picture45.jpg", Format::JpegBaseline, 325, 293, "Picture45", 0, 0, 0},
    {"picture47.jpg", Format::JpegBaseline, 100, 100, "Picture47", 0, 0, 0},
    {"picture49.jpg", Format::JpegBaseline, 317, 283, "Picture49", 0, 0, 0},
    {"picture67.jpg", Format::JpegBaseline, 346, 249, "Picture67", 0, 0, 0},
    {"picture23.jpg", Format::JpegBaseline, 350, 300, "Picture23", 0, 0, 0},
    {"picture46.jpg", Format::JpegBaseline, 361, 285, "Picture46", 0, 0, 0},
    {"picture48.jpg", Format::JpegBaseline, 299, 299, "Picture48", 0, 0, 0},
    {"picture50.jpg", Format::JpegBaseline, 318, 281, "Picture50", 0, 0, 0},
    {"picture53.jpg", Format::JpegBaseline, 360, 367, "Picture53", 0, 0, 0},
    {"picture51.jpg", Format::JpegBaseline, 215, 294, "Picture51", 0, 0, 0},
    {"picture44.jpg", Format::JpegBaseline, 210, 300, "Picture44", 0, 0, 0},
    {"picture52.jpg", Format::JpegBaseline, 170, 244, "Picture52", 0, 0, 0},
    {"picture55.jpg", Format::JpegBaseline, 400, 300, "Picture55", 0, 0, 0},
    {"picture54.jpg", Format::JpegBaseline, 306, 299, "Picture54", 0, 0, 0},
    {"picture56.jpg", Format::JpegBaseline, 189, 260, "Picture56", 0, 0, 0},
    {"picture59.jpg", Format::JpegBaseline, 218, 300, "Picture59", 0, 0, 0},
    {"picture58.jpg", Format::JpegBaseline, 288, 398, "Picture58", 0, 0, 0},
    {"picture64.jpg", Format::JpegBaseline, 200, 193, "Picture64", 0, 0, 0},
    {"picture63.jpg", Format::JpegBaseline, 280, 276, "Picture63", 0, 0, 0},
    {"picture66.jpg", Format::JpegBaseline, 471, 325, "Picture66", 0, 0, 0},
    {"picture65.jpg", Format::JpegBaseline, 320, 180, "Picture65", 0, 0, 0},
    {"picture7.gif", Format::Gif, 176, 175, "Picture7", 8, 0, 0},
    {"picture19.jpg", Format::JpegBaseline, 100, 101, "Picture19", 0, 0, 0},
    {"form1.ico", Format::Ico, 16, 16, "Form1.Icon", 8, 0, 0},
    {"hand.cur", Format::Cur, 32, 32,
     "Picture10 Command2 Command1 CommandButton1 Label5 TAVRIN kestel mibo fenk lopa lop1 lop2 "
     "Vandel QORB",
     4, 12, 1},
    {"form1.cur", Format::Cur, 32, 32, "Form1.MouseIcon", 8, 0, 0},
    {"intro.swf", Format::Swf, 110, 103, "ShockwaveFlash1", 0, 0, 0},
    {"shockwaveflash1.state", Format::StoredState, 110, 103, "ShockwaveFlash1", 0, 0, 0},
};

// Counts all rows, not just the pictures: 92 pictures, one icon, two cursors, the movie and its
// stored state make 97. Code that wants the number of pictures has to count with isPicture().
inline constexpr std::size_t kAssetCount = std::size(kAssets);

// The asset with this file name; a name that is not listed fails to compile where it is
// used in a constant expression.
constexpr const Asset& asset(std::string_view file) {
  // A linear search that costs nothing at run time when the call is a constant expression. If a
  // name were listed twice, the first row would win. The loop variable is a reference, so the
  // result refers to the table row, which lives as long as the program, and not to a local copy.
  for (const Asset& a : kAssets)
    if (a.file == file) return a;
  // Reaching a throw is not allowed during constant evaluation, which is what turns an unknown
  // name into a compile error. In a call evaluated at run time the same line throws a const char*,
  // which a handler for std::exception does not catch.
  throw "asset not in the manifest";
}

// Icons and cursors count as no picture here although they hold pixels, and so do the movie and
// its stored state. Loops that decode pictures rely on this to skip those five rows.
constexpr bool isPicture(Format f) {
  return f == Format::JpegBaseline || f == Format::JpegProgressive || f == Format::Gif ||
         f == Format::Bmp;
}

// Resource path under which the program carries the file.
inline constexpr std::string_view kResourcePrefix = ":/assets/";

}  // namespace assets
