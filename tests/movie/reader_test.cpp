// The reader against good movies and a table of malformed ones.
#include "movie/reader.h"

#include <QtTest>

#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;
using movie::ErrorCode;
// QtTest's data columns carry values as QVariant, which needs the type declared. The macro must
// stand outside any namespace.
Q_DECLARE_METATYPE(movie::ErrorCode)

namespace {

// Builds a movie of one frame. The tags must come already framed with code and length; they go in
// unchanged, so a caller can pass a deliberately wrong header.
QByteArray withTags(const std::vector<QByteArray>& framedTags, int version = 5) {
  w::MovieHeader h;
  h.version = uint8_t(version);
  w::MovieWriter m(h);
  for (const QByteArray& t : framedTags) m.addRaw(t);
  m.showFrame();
  return m.finish();
}

QByteArray zlib(const QByteArray& raw) { return w::zlibCompress(raw); }

// A DefineBitsLossless(2) body built field by field, for the formats the writer leaves out.
QByteArray bitmapBody(uint16_t id, uint8_t format, int wd, int ht, const QByteArray& after) {
  // For a colour-mapped bitmap, the table's size byte follows the height uncompressed, so the
  // caller puts it at the front of "after", before the zlib data.
  return w::ByteWriter().u16(id).u8(format).u16(uint16_t(wd)).u16(uint16_t(ht)).bytes(after).data();
}

QByteArray tag(uint16_t code, const QByteArray& body) { return w::tagBytes(code, body, true); }

// Four bytes, lowest first, for overwriting length fields in place without moving what follows.
QByteArray le32(uint32_t v) { return w::ByteWriter().u32(v).data(); }

}  // namespace

class ReaderTest : public QObject {
  Q_OBJECT
 private slots:
  void readsTheStoredBlockAndItsSettings() {
    // Settings are known by their position alone, so the indices below depend on the order in
    // which the block stores them.
    const QByteArray block = stored(loopMovie(3, 2));
    const movie::ReadResult r = movie::readStoredState(block);
    QVERIFY2(!r.error, r.error.message.c_str());
    QCOMPARE(r.state.settings.size(), std::size_t(15));
    QCOMPARE(r.state.settings[2].text, QString("Window"));
    QCOMPARE(r.state.settings[9].text, QString("ShowAll"));
    QCOMPARE(r.state.settings[3].flag, true);
    QCOMPARE(r.state.settings[14].text, QString("below"));
    QCOMPARE(r.state.extentWidth & 0xFFFF, 2910u);
    const movie::Movie& m = *r.state.movie;
    QCOMPARE(m.version, 5);
    QCOMPARE(m.frameRect, QRectF(0, 0, 2200, 2060));
    QCOMPARE(m.frameRate, 12.0);
    QCOMPARE(m.frames.size(), std::size_t(3));
  }

  void skipsUnknownTagsByTheirLength() {
    // Tag 39 (a sprite) and an unassigned code, both with bodies that would not parse.
    const QByteArray swf =
        withTags({w::tagBytes(39, QByteArray(10, '\xFF')), w::tagBytes(200, "xyz"),
                  w::tagBytes(swf::Tag::SetBackgroundColor, w::setBackgroundColorBody({1, 2, 3}))});
    const movie::MovieResult r = movie::readMovie(swf);
    QVERIFY2(!r.error, r.error.message.c_str());
    // The colour comes from the last tag, so it is right just when both bodies before it, of 10
    // and 3 bytes, were stepped over exactly.
    QCOMPARE(r.movie->background, QColor(1, 2, 3));
  }

  void decodesEveryLosslessFormat_data() {
    // Each row gives one framed bitmap tag with character id 1 and the colours expected at (0, 0)
    // and (2, 1).
    QTest::addColumn<QByteArray>("framed");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("bottomRight");
    // 3 x 2 pixels each; rows padded as the format wants.
    {
      // The byte 0x01 placed before the compressed data is the number of colours less one. The
      // table and the pixel indices are compressed together.
      QByteArray raw;
      raw += QByteArray("\x10\x20\x30\xA0\xB0\xC0", 6);  // table: 2 colours
      raw += QByteArray("\x00\x01\x00\x00", 4);          // row 0, padded to 4
      raw += QByteArray("\x01\x01\x01\x00", 4);
      QTest::newRow("colormapped")
          << tag(20, bitmapBody(1, 3, 3, 2, QByteArray(1, '\x01') + zlib(raw)))
          << qRgb(0x10, 0x20, 0x30) << qRgb(0xA0, 0xB0, 0xC0);
    }
    {
      QByteArray raw;  // PIX15 big-endian, rows padded to an even width (4 pixels)
      // Five bits a channel with red on top: 0x7C00 is red 31, which widens to 255, 0x03E0 is
      // green and 0x001F is blue. Three pixels take 6 bytes, so two zero bytes pad the row to 8.
      const char row0[] = {'\x7C', '\x00', '\x03', '\xE0', '\x00', '\x1F', 0, 0};
      const char row1[] = {'\x00', '\x00', '\x00', '\x00', '\x7F', '\xFF', 0, 0};
      raw += QByteArray(row0, 8);
      raw += QByteArray(row1, 8);
      QTest::newRow("rgb15") << tag(20, bitmapBody(1, 4, 3, 2, zlib(raw))) << qRgb(255, 0, 0)
                             << qRgb(255, 255, 255);
    }
    {
      QByteArray raw;
      // Each pixel is an unused byte, then red, green and blue. Blue is i * 40, so the sixth
      // pixel, at (2, 1), has 200. Rows of 12 bytes need no padding.
      for (int i = 0; i < 6; ++i) raw += QByteArray("\x00\x11\x22", 3) + char(i * 40);
      QTest::newRow("rgb24") << tag(20, bitmapBody(1, 5, 3, 2, zlib(raw))) << qRgb(0x11, 0x22, 0)
                             << qRgb(0x11, 0x22, 200);
    }
    {
      QByteArray raw;  // premultiplied ARGB; the last pixel half transparent
      // Bytes are in the order alpha, red, green, blue. The sixth pixel is the one at (2, 1), and
      // the expected colour repeats its stored channel values.
      for (int i = 0; i < 5; ++i) raw += QByteArray("\xFF\x40\x50\x60", 4);
      raw += QByteArray("\x80\x20\x28\x30", 4);
      QTest::newRow("argb32") << tag(36, bitmapBody(1, 5, 3, 2, zlib(raw)))
                              << qRgba(0x40, 0x50, 0x60, 255) << qRgba(0x20, 0x28, 0x30, 0x80);
    }
    {
      QByteArray raw;  // RGBA table, index 2 lies past it: transparent
      raw += QByteArray("\x10\x20\x30\xFF\x08\x08\x08\x80", 8);
      // Index 2 falls on pixel (2, 0), which the corner checks do not read: this row asks that
      // such an index be accepted, not what it looks like.
      raw += QByteArray("\x00\x01\x02\x00", 4);
      raw += QByteArray("\x00\x00\x01\x00", 4);
      QTest::newRow("colormapped alpha")
          << tag(36, bitmapBody(1, 3, 3, 2, QByteArray(1, '\x01') + zlib(raw)))
          << qRgba(0x10, 0x20, 0x30, 255) << qRgba(8, 8, 8, 0x80);
    }
  }
  void decodesEveryLosslessFormat() {
    QFETCH(QByteArray, framed);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, bottomRight);
    const movie::MovieResult r = movie::readMovie(withTags({framed}));
    QVERIFY2(!r.error, r.error.message.c_str());
    // at() throws for a missing id and std::get for a character that is not a bitmap, so either
    // fails the test rather than reading something else.
    const QImage& img = std::get<QImage>(r.movie->characters.at(1));
    QCOMPARE(img.size(), QSize(3, 2));
    QCOMPARE(img.pixel(0, 0), topLeft);  // pixel() gives unpremultiplied values
    QCOMPARE(img.pixel(2, 1), bottomRight);
  }

  void readsNewStylesInAVersionOneShape() {
    // Two layers: the second's fill indices select from its own arrays.
    w::Shape s;
    s.bounds = {0, 400, 0, 200};
    s.fills = {w::FillStyle::solid(w::Rgb{255, 0, 0})};
    w::ShapeBuilder b;
    b.fill1(1).rect(0, 0, 200, 200);
    w::StyleChange change;
    change.newStyles =
        std::make_pair(std::vector<w::FillStyle>{w::FillStyle::solid(w::Rgb{0, 0, 255}),
                                                 w::FillStyle::solid(w::Rgb{0, 255, 0})},
                       std::vector<w::LineStyle>{});
    // The change must stand between the two squares: fill indices after it select from the new
    // arrays, those before it from s.fills.
    b.raw(change);
    b.fill1(2).rect(200, 0, 200, 200);
    s.records = b.records();
    const movie::MovieResult r = movie::readMovie(
        withTags({w::tagBytes(swf::Tag::DefineShape, w::defineShapeBody(1, s, 1))}));
    QVERIFY2(!r.error, r.error.message.c_str());
    const auto& shape = std::get<movie::Shape>(r.movie->characters.at(1));
    QCOMPARE(shape.layers.size(), std::size_t(2));
    QVERIFY(shape.layers[0].fillPaths[0].contains(QPointF(100, 100)));
    // Style indices count from 1 and fillPaths from 0. The second square uses fill 2, so its
    // outline is in fillPaths[1], while the layer's first fill, blue, has no edges.
    QVERIFY(shape.layers[1].fillPaths[0].isEmpty());
    QVERIFY(shape.layers[1].fillPaths[1].contains(QPointF(300, 100)));
  }

  void rejectsMalformedInput_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<ErrorCode>("code");

    const QByteArray good = loopMovie(2, 2);
    const QByteArray goodBlock = stored(good);
    // Wraps the movie in a sound stored block, so the fault lies in the movie alone.
    auto swfCase = [](const char* name, const QByteArray& swf, ErrorCode c) {
      QTest::newRow(name) << stored(swf) << c;
    };
    // The movie around the tag is well formed too; its file length is written to match the tag
    // given.
    auto tagCase = [&](const char* name, const QByteArray& framed, ErrorCode c) {
      swfCase(name, withTags({framed}), c);
    };

    // The stored block.
    QTest::newRow("empty block") << QByteArray() << ErrorCode::Truncated;
    // Replaces just the first four bytes; the rest of the block stays valid.
    QTest::newRow("block signature")
        << (le32(0x12345678) + goodBlock.mid(4)) << ErrorCode::BadSignature;
    {
      w::StoredBlock b;
      b.movie = good;
      b.settings = w::controlSettings("x");
      // The length field gets the size of a whole block, more than is left after the 8 bytes that
      // stand before the movie.
      b.movieLengthOverride = uint32_t(goodBlock.size());
      QTest::newRow("movie length past the block")
          << w::writeStoredState(b) << ErrorCode::BadLength;
    }
    // Before the movie stand 8 bytes, after it 12 bytes of extents and then the settings. Keeping
    // 6 of the 12 ends the block halfway through the extents.
    QTest::newRow("extents cut short")
        << goodBlock.left(8 + good.size() + 6) << ErrorCode::Truncated;
    QTest::newRow("last setting cut short")
        << goodBlock.left(goodBlock.size() - 7) << ErrorCode::BadLength;
    QTest::newRow("settings missing")
        << goodBlock.left(goodBlock.size() - 14) << ErrorCode::Truncated;
    {
      // A 32-bit integer setting: not a type the control stores.
      const QByteArray head = goodBlock.left(8 + good.size() + 12);
      QTest::newRow("setting of unknown type")
          << (head + w::ByteWriter().u16(3).u32(7).data()) << ErrorCode::BadValue;
    }
    {
      QByteArray b = goodBlock;
      // Skips the 8 leading bytes, the movie, the 12 bytes of extents and the setting's two-byte
      // type.
      const qsizetype at = 8 + good.size() + 12 + 2;  // byte count of the first text setting
      // The count is still positive as a signed 32-bit number, but adding a position of 16 or more
      // to it would overflow one.
      b.replace(at, 4, le32(0x7FFFFFF0));
      QTest::newRow("setting text past the block") << b << ErrorCode::BadLength;
    }

    // The movie header.
    swfCase("movie signature", QByteArray("XWS") + good.mid(3), ErrorCode::BadSignature);
    // The bytes after the signature are not compressed. The signature alone must give Unsupported,
    // before anything is inflated.
    swfCase("compressed movie", QByteArray("CWS") + good.mid(3), ErrorCode::Unsupported);
    {
      QByteArray v6 = good;
      // The version is the byte right after the three signature letters.
      v6[3] = 6;
      swfCase("version 6", v6, ErrorCode::Unsupported);
    }
    // Five bytes hold the signature, the version and the first of the four bytes of the file
    // length.
    swfCase("header only half there", good.left(5), ErrorCode::Truncated);
    {
      QByteArray longer = good;
      longer.replace(4, 4, le32(uint32_t(good.size() + 100)));
      swfCase("file length past the data", longer, ErrorCode::Truncated);
      QByteArray tiny = good;
      // The signature, version and length field alone take 8 bytes, so a file length of 3 cannot
      // be true.
      tiny.replace(4, 4, le32(3));
      swfCase("file length inside the header", tiny, ErrorCode::BadLength);
    }
    {
      QByteArray cut = good.left(good.size() - 2);  // without its End tag
      // The file length is made to fit the shorter data. Left as it was, it would be rejected as
      // in the row for a length past the data, and the missing End tag would go untested.
      cut.replace(4, 4, le32(uint32_t(cut.size())));
      swfCase("no End tag", cut, ErrorCode::Truncated);
    }
    {
      // The header promises 5000 bytes and 10 follow, with a few more from the frame and End tags.
      QByteArray m = withTags({w::tagHeader(2, 5000) + QByteArray(10, '\0')});
      swfCase("tag longer than the movie", m, ErrorCode::BadLength);
    }

    // Shapes.
    {
      const QByteArray body = w::defineShapeBody(1, w::solidRectShape({1, 2, 3}, 0, 0, 400, 400));
      // tagBytes() writes the length of the shortened body, so the tag itself is sound and its
      // records run out inside it.
      tagCase("shape records past the tag",
              w::tagBytes(swf::Tag::DefineShape, body.left(body.size() - 3)), ErrorCode::BadLength);
      QByteArray badFill = body;
      // Skips the two-byte id, the bounds and the one-byte fill count to reach the first fill's
      // type. The rectangle given here must match the shape's bounds, as its size in bytes depends
      // on its values.
      badFill[2 + int(w::rectBytes({0, 400, 0, 400}).size()) + 1] = char(0x33);  // fill type
      tagCase("unknown fill style type", w::tagBytes(swf::Tag::DefineShape, badFill),
              ErrorCode::BadValue);
      // After the id, 0xF8 starts with five set bits: each of the four sides takes 31 bits. That
      // asks for 124 bits where 3 are left.
      tagCase("rect bits past the tag",
              w::tagBytes(swf::Tag::DefineShape, QByteArray("\x01\x00\xF8", 3)),
              ErrorCode::BadLength);
    }

    // Bitmaps.
    tagCase("zlib that does not inflate",
            tag(20, bitmapBody(1, 5, 2, 2, QByteArray("\x78\x9C\xFF\xFF\xFF\xFF", 6))),
            ErrorCode::BadBitmap);
    // 4 x 4 pixels of 4 bytes need 64 bytes; the data inflates to 20.
    tagCase("pixel data short of the bitmap",
            tag(20, bitmapBody(1, 5, 4, 4, zlib(QByteArray(20, '\x10')))), ErrorCode::BadBitmap);
    // These pixels would take 64,000,000 bytes. BadBitmap rather than TooLarge shows that the size
    // itself is still under the cap.
    tagCase("bitmap larger than its data could hold",
            tag(20, bitmapBody(1, 5, 4000, 4000, zlib(QByteArray(16, 0)))), ErrorCode::BadBitmap);
    // 65535 x 65535 pixels of 4 bytes are about 17 GB, a product that does not fit in 32 bits.
    tagCase("bitmap past the size cap",
            tag(20, bitmapBody(1, 5, 65535, 65535, zlib(QByteArray(16, 0)))), ErrorCode::TooLarge);
    // 16 bytes are just right for 2 x 2 pixels of 4 bytes, so the format number is what is wrong.
    tagCase("unknown bitmap format", tag(20, bitmapBody(1, 7, 2, 2, zlib(QByteArray(16, 0)))),
            ErrorCode::BadValue);
    tagCase("15-bit format in the alpha variant",
            tag(36, bitmapBody(1, 4, 2, 2, zlib(QByteArray(16, 0)))), ErrorCode::BadValue);
    // Holds the id, the format and one of the two bytes of the width.
    tagCase("bitmap header cut short", tag(20, QByteArray("\x01\x00\x05\x02", 4)),
            ErrorCode::BadLength);

    // Sounds.
    {
      w::Sound mp3;
      mp3.sampleCount = 1152;
      // An MP3 frame starts with a run of set bits, which repeated 0x5A bytes do not contain, so
      // the decoder finds no frame.
      mp3.data = w::mp3SoundData(0, QByteArray(600, '\x5A'));
      tagCase("MP3 that does not decode",
              w::tagBytes(swf::Tag::DefineSound, w::defineSoundBody(1, mp3)), ErrorCode::BadSound);
      w::Sound odd = rampSound(0, 10);
      odd.format = 9;
      tagCase("unknown sound format",
              w::tagBytes(swf::Tag::DefineSound, w::defineSoundBody(1, odd)), ErrorCode::BadValue);
    }
    // The flags byte 0x07 announces an in point, an out point and a loop count, 10 bytes together,
    // but one byte follows.
    tagCase("sound info cut short",
            w::tagBytes(swf::Tag::StartSound, QByteArray("\x01\x00\x07\x00", 4)),
            ErrorCode::BadLength);

    // Buttons.
    {
      w::Button2 b;
      b.records = {{swf::kStateHitTest, 1, 1, {}, {}}};
      b.actions = {{swf::kCondOverDownToOverUp, {w::ActionRecord::play()}}};
      QByteArray body = w::defineButton2Body(5, b);
      QByteArray offset = body;
      // The offset field is at bytes 3 and 4, after the two-byte id and a flags byte.
      offset.replace(3, 2, w::ByteWriter().u16(900).data());
      tagCase("button action offset outside the tag", w::tagBytes(swf::Tag::DefineButton2, offset),
              ErrorCode::BadLength);
      // With a second block the first one's size field is in use, as the step to the next block;
      // the last block has 0 there.
      w::Button2 two = b;
      two.actions.push_back(two.actions.front());
      QByteArray sized = w::defineButton2Body(5, two);
      const int field = 3;  // ActionOffset counts from its own first byte
      // The offset is stored low byte first. The casts keep a byte above 127 from counting as
      // negative where char is signed.
      const int condAt = field + uint8_t(sized[field]) + (uint8_t(sized[field + 1]) << 8);
      sized.replace(condAt, 2, w::ByteWriter().u16(400).data());
      tagCase("condition block past the tag", w::tagBytes(swf::Tag::DefineButton2, sized),
              ErrorCode::BadLength);
      // Seven bytes reach two bytes into the first record, after the five that end with the action
      // offset.
      tagCase("button records cut short", w::tagBytes(swf::Tag::DefineButton2, body.left(7)),
              ErrorCode::BadLength);
    }

    // Actions.
    tagCase("action payload past the tag",
            w::tagBytes(swf::Tag::DoAction, QByteArray("\x81\x10\x00\x01", 4)),
            ErrorCode::BadLength);
    // The literal is split before the f because f is a hex digit: joined to \x00 it would become
    // part of that escape.
    tagCase("function body past the tag",
            w::tagBytes(swf::Tag::DoAction, QByteArray("\x9B\x05\x00"
                                                       "f\0\0\0\x40\x00",
                                                       8)),
            ErrorCode::BadLength);
    // The action's length is 0, so the frame number it needs has no room in its payload, even
    // though one more byte follows.
    tagCase("goto without its frame",
            w::tagBytes(swf::Tag::DoAction, QByteArray("\x81\x00\x00\x00", 4)),
            ErrorCode::BadLength);
  }

  void rejectsMalformedInput() {
    QFETCH(QByteArray, block);
    QFETCH(ErrorCode, code);
    const movie::ReadResult r = movie::readStoredState(block);
    // A failed read must give no movie at all, not the part read before the error.
    QVERIFY(!r.state.movie);
    QVERIFY(!r.error.message.empty());
    // Comparing the names lets a mismatch show which codes they were.
    QCOMPARE(movie::errorCodeName(r.error.code), movie::errorCodeName(code));
  }

  void badBlockShowsWhiteAndIgnoresTheMouse() {
    QByteArray block = stored(loopMovie(2, 2));
    block[0] = 0;
    QWidget window;
    // Declared after the window, so it is destroyed first and leaves its parent. In the other
    // order the window would delete a player that lives on the stack.
    movie::Player player(block, &window);
    player.setGeometry(72, 384, 110, 103);
    window.resize(300, 600);
    window.show();
    QVERIFY(!player.hasMovie());
    QCOMPARE(player.loadError().code, ErrorCode::BadSignature);
    const QImage img = player.grabFrame();
    for (int y = 0; y < img.height(); y += 7)
      for (int x = 0; x < img.width(); x += 7) QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    // The point lies inside the control, at (28, 36) from its corner, so the click does reach the
    // player.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 420));
    player.pump();
    // Frames count from 1, so 0 means that there is none.
    QCOMPARE(player.currentFrame(), 0);
    QVERIFY(!player.isPlaying());
  }
};

QTEST_MAIN(ReaderTest)
#include "reader_test.moc"
