// The writer against bytes worked out by hand from the format, and its refusals.
#include "swf_writer.h"

#include <QTest>

using namespace swf::writer;

namespace {

// Feeds small inputs to the writer functions and compares the bytes they return with hex text
// worked out by hand. knownBytes_data() pairs each result with its expectation, and knownBytes()
// compares them as spaced hex so that a failure can be read byte by byte. The remaining slots
// cover tag headers, the finished movie header and bitmap row padding, and the last one checks
// that input the format cannot express raises std::invalid_argument.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace

class SwfWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void knownBytes_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    // 2200 needs 12 bits and a sign bit, so the first five bits, 01101, give a width of 13. 5 + 4
    // * 13 = 57 bits are padded to 8 bytes.
    QTest::newRow("frame rect") << rectBytes({0, 2200, 0, 2060}) << hex("68 00 11 30 00 04 06 00");
    QTest::newRow("identity matrix") << matrixBytes(Matrix::identity()) << hex("00");
    // 20 in 16.16 is 1310720, which takes 21 bits and a sign, so the width is 22.
    QTest::newRow("scale 20") << matrixBytes(Matrix::scaleTranslate(20, 20, 0, 0))
                              << hex("D9 40 00 05 00 00 00");
    QTest::newRow("translate 2200,0")
        << matrixBytes(Matrix::translate(2200, 0)) << hex("1A 89 80 00 00");
    // HasScale, n = 17, -1.0 and 0.5 in 16.16, no rotate, translate n = 0.
    QTest::newRow("negative scale")
        << matrixBytes(Matrix::scaleTranslate(-1.0, 0.5, 0, 0)) << hex("C6 00 00 80 00 00");
    QTest::newRow("empty cxform") << cxFormBytes({}, true) << hex("00");
    // HasAddTerms 1, HasMultTerms 0, Nbits 9, add (255, -1, 0, 0) with alpha.
    QTest::newRow("add cxform") << cxFormBytes(
                                       {std::nullopt, std::array<int16_t, 4>{255, -1, 0, 0}}, true)
                                << hex("A5 FF FF 00 00 00");
    QTest::newRow("show frame") << tagBytes(swf::Tag::ShowFrame, {}) << hex("40 00");
    QTest::newRow("end") << tagBytes(swf::Tag::End, {}) << hex("00 00");
    // Code 9 and length 3 make 9 * 64 + 3 = 0x0243, stored with the low byte first.
    QTest::newRow("white background")
        << tagBytes(swf::Tag::SetBackgroundColor, setBackgroundColorBody({255, 255, 255}))
        << hex("43 02 FF FF FF");
    QTest::newRow("goto 120 and play")
        << tagBytes(swf::Tag::DoAction,
                    doActionBody({ActionRecord::gotoFrame(120), ActionRecord::play()}))
        << hex("07 03 81 02 00 78 00 06 00");
    QTest::newRow("stop") << tagBytes(swf::Tag::DoAction, doActionBody({ActionRecord::stop()}))
                          << hex("02 03 07 00");
    // Flags 06 announce an id and a matrix. The move in the next row has 05 instead, a matrix and
    // the move bit, and leaves out the id.
    QTest::newRow("place id 3 at depth 1")
        << tagBytes(swf::Tag::PlaceObject2, placeObject2Body(PlaceObject2::place(1, 3)))
        << hex("86 06 06 01 00 03 00 00");
    QTest::newRow("move depth 2") << tagBytes(swf::Tag::PlaceObject2,
                                              placeObject2Body(PlaceObject2::moveTo(
                                                  2, Matrix::translate(2200, 0))))
                                  << hex("88 06 05 02 00 1A 89 80 00 00");
    QTest::newRow("remove depth 7")
        << tagBytes(swf::Tag::RemoveObject2, removeObject2Body(7)) << hex("02 07 07 00");
    QTest::newRow("start sound 1")
        << tagBytes(swf::Tag::StartSound, startSoundBody(1)) << hex("C3 03 01 00 00");
    // Flags 2C combine stop (20), envelope (08) and loop count (04). The envelope is one point:
    // position 44100, left level 0, right level 32768.
    SoundInfo info;
    info.syncStop = true;
    info.loopCount = 3;
    info.envelope = {{44100, 0, 32768}};
    QTest::newRow("sound info") << soundInfoBytes(info)
                                << hex("2C 03 00 01 44 AC 00 00 00 00 00 80");
    // The format byte 2F is expected although nothing here sets it: MP3, 44,100 Hz, 16-bit,
    // stereo. The 51 04 in front of the frame data is the delay, 1105.
    Sound mp3;
    mp3.sampleCount = 437760;
    mp3.data = mp3SoundData(1105, hex("FF FB"));
    QTest::newRow("mp3 sound") << defineSoundBody(9, mp3)
                               << hex("09 00 2F 00 AE 06 00 51 04 FF FB");
    // 40 x 40 px clipped bitmap fill, clockwise from (0,0), no move record.
    Shape square;
    square.bounds = {0, 800, 0, 800};
    // Written as type 41 with a scale of 20, so that one bitmap pixel covers 20 twips, one pixel
    // on the screen. The 800 twip square thus shows 40 x 40 of them.
    square.fills = {FillStyle::bitmap(1)};
    square.records = ShapeBuilder()
                         .fill1(1)
                         .lineTo(800, 0)
                         .lineTo(800, 800)
                         .lineTo(0, 800)
                         .lineTo(0, 0)
                         .records();
    QTest::newRow("bitmap square")
        << tagBytes(swf::Tag::DefineShape, defineShapeBody(3, square))
        << hex("A2 00 03 00 58 00 64 00 01 90 00 01 41 01 00 D9 40 00 05 00 00 00 00 10"
               "13 C8 C8 39 59 07 24 E0 E5 9C 00 00");
    // Solid red, no lines; move to (0,0), one curve (+10,0 then +0,+10), one general line.
    Shape curve;
    curve.bounds = {0, 10, 0, 10};
    curve.fills = {FillStyle::solid(Rgb{255, 0, 0})};
    curve.records =
        ShapeBuilder().fill1(1).moveTo(0, 0).curveTo(10, 0, 10, 10).lineTo(0, 0).records();
    QTest::newRow("curve") << defineShapeBody(4, curve)
                           << hex("04 00 28 14 05 00 01 00 FF 00 00 00 10 14 18 D4 00 2B 3D AC 00");
    // The offset 0A counts from its own position, byte 3, and points at byte 13, past the 7-byte
    // record and the zero that ends the records. States 09 are up and hit test in one record.
    Button2 button;
    button.records = {{swf::kStateUp | swf::kStateHitTest, 5, 1, {}, {}}};
    button.actions = {{swf::kCondOverDownToOverUp, {ActionRecord::stopSounds()}}};
    QTest::newRow("button") << defineButton2Body(6, button)
                            << hex("06 00 00 0A 00 09 05 00 01 00 00 00 00 00 00 08 00 09 00");
    // The text "A" counts 4 bytes, two for the character and two for the closing zero; the empty
    // text counts 2. True is stored as FF FF, and the empty last field adds no bytes.
    QTest::newRow("stored block")
        << writeStoredState({swf::stored::kSignature,
                             hex("AB"),
                             swf::stored::kUnnamedValue,
                             0x00400B5E,
                             0x00400AA5,
                             {StoredSetting::textValue("A"), StoredSetting::textValue(""),
                              StoredSetting::boolValue(true)},
                             std::nullopt})
        << hex("66 55 66 55 01 00 00 00 AB 00 03 00 00 5E 0B 40 00 A5 0A 40 00"
               "08 00 04 00 00 00 41 00 00 00  08 00 02 00 00 00 00 00"
               "0B 00 FF FF");
  }
  void knownBytes() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
  }

  void longHeaders() {
    // Bitmap tags take the long form even when short; 63 bytes and more always do.
    QCOMPARE(tagHeader(20, 10).toHex(' '), hex("3F 05 0A 00 00 00").toHex(' '));
    // 62 is the longest body the short form can state, since 63 in the six length bits is the mark
    // of the long form.
    QCOMPARE(tagHeader(2, 62).toHex(' '), hex("BE 00").toHex(' '));
    QCOMPARE(tagHeader(2, 63).toHex(' '), hex("BF 00 3F 00 00 00").toHex(' '));
    QCOMPARE(tagHeader(2, 0, true).toHex(' '), hex("BF 00 00 00 00 00").toHex(' '));
  }

  void movieHeaderIsFixedUp() {
    MovieWriter movie;
    movie.setBackgroundColor({255, 255, 255});
    for (int i = 0; i < 361; ++i) movie.showFrame();
    const QByteArray file = movie.finish();
    QCOMPARE(uint32_t(file.size()), movie.finishedSize());
    // The file length is left as zeros here and filled in below from the real size, low byte
    // first. After the rectangle come the rate, 00 0C for 12.0, and the frame count, 69 01 for
    // 361.
    QByteArray expected = hex("46 57 53 05 00 00 00 00 68 00 11 30 00 04 06 00 00 0C 69 01");
    const uint32_t n = uint32_t(file.size());
    for (int i = 0; i < 4; ++i) expected[4 + i] = char((n >> (8 * i)) & 0xFF);
    QCOMPARE(file.left(20).toHex(' '), expected.toHex(' '));
    QCOMPARE(file.right(2), hex("00 00"));
    // finish() can be called again, and its argument replaces the counted frames in the header, at
    // bytes 18 and 19.
    QCOMPARE(movie.finish(7).mid(18, 2), hex("07 00"));
  }

  void colormappedBitmapRowsArePadded() {
    // Three pixels a row are padded to four, so the inflated data is 2 * 3 bytes of colour table
    // and 2 * 4 of rows, 14 in all (0E). The header ends in 01, the table size minus one.
    ColormappedBitmap b{3, 2, {{1, 2, 3}, {4, 5, 6}}, {0, 1, 0, 1, 1, 1}};
    const QByteArray body = defineBitsLosslessBody(12, b);
    QCOMPARE(body.left(8).toHex(' '), hex("0C 00 03 03 00 02 00 01").toHex(' '));
    // qUncompress wants the inflated size in front, big-endian.
    const QByteArray inflated = qUncompress(hex("00 00 00 0E") + body.mid(8));
    QCOMPARE(inflated.toHex(' '), hex("01 02 03 04 05 06 00 01 00 00 01 01 01 00").toHex(' '));
  }

  void refusals() {
    // Three bits hold 0 to 7 unsigned and -4 to 3 signed, so these are the nearest values that do
    // not fit.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BitWriter().putUB(8, 3));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BitWriter().putSB(4, 3));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BitWriter().putSB(-5, 3));
    // An edge's delta can have at most 17 bits with its sign, which ends at 65535; 70000 would
    // need 18.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             defineShapeBody(1, Shape{{}, {}, {}, {StraightEdge{70000, 0}}}));
    // A style change that changes nothing would be six zero bits, which a player reads as the end
    // of the shape.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             defineShapeBody(1, Shape{{}, {}, {}, {StyleChange{}}}));
    // The pixels point at colour 0 of an empty table.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             defineBitsLosslessBody(1, ColormappedBitmap{2, 2, {}, {0, 0, 0, 0}}));
    // Action codes below 0x80 have no length field, so a payload would be read as further actions.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             actionListBytes({ActionRecord{0x06, QByteArray("x")}}));
    Button2 stateless;
    // The states are the first byte of a record, and a zero there ends the record list.
    stateless.records = {{0, 1, 1, {}, {}}};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, defineButton2Body(1, stateless));
  }
};

QTEST_GUILESS_MAIN(SwfWriterTest)
#include "swf_writer_test.moc"
