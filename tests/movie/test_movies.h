#pragma once
// Small movies for the player's tests, made with the SWF writer.
#include <QByteArray>
#include <QPoint>
#include <vector>

#include "swf_writer.h"

namespace testmovies {

namespace w = swf::writer;

inline QByteArray stored(const QByteArray& swf) {
  w::StoredBlock block;
  block.movie = swf;
  block.settings = w::controlSettings("radio.swf");
  return w::writeStoredState(block);
}

// A raw 16-bit stereo 44.1 kHz sound whose sample frame i holds (base + i % 1000) on both
// channels, so a mix shows which sound plays and from where.
inline w::Sound rampSound(int base, int frames) {
  w::ByteWriter b;
  for (int i = 0; i < frames; ++i) {
    const int16_t v = int16_t(base + i % 1000);
    b.i16(v).i16(v);
  }
  w::Sound s;
  s.format = swf::kSoundRawLittle;
  s.sampleCount = uint32_t(frames);
  s.data = b.data();
  return s;
}
inline int16_t rampSample(int base, int frame) { return int16_t(base + frame % 1000); }

// A movie of `frames` empty frames with one red rectangle that moves one pixel a frame for
// the first `moving` frames.
inline QByteArray loopMovie(int frames, int moving = 0) {
  w::MovieWriter m;
  m.defineShape(1, w::solidRectShape({255, 0, 0}, 0, 0, 200, 200));
  for (int f = 0; f < frames; ++f) {
    if (f == 0)
      m.placeObject2(w::PlaceObject2::place(1, 1, w::Matrix::translate(0, 0)));
    else if (f < moving)
      m.placeObject2(w::PlaceObject2::moveTo(1, w::Matrix::translate(20 * f, 0)));
    m.showFrame();
  }
  return m.finish();
}

// The radio's layout, scaled down: sections of `section` frames for tunes 1 to 3, then the
// off frame. The lower strip holds four tiles; the current one is a plain red shape, the
// others are buttons (blue, green while the pointer is over or presses them).
struct Radio {
  static constexpr int kTileTop = 80 * 20, kTileHeight = 23 * 20;
  static constexpr int kTileX[4] = {0, 27, 54, 81};
  static constexpr int kTileW[4] = {27, 27, 27, 29};
  static constexpr int kSoundBase[3] = {1000, 5000, 9000};
  static constexpr int kSoundFrames = 30000;
  int section = 6;
  int offFrame() const { return 3 * section; }  // 0-based
  static QPoint tileCentre(int tile) {          // 0..3, widget pixels
    return QPoint(kTileX[tile] + kTileW[tile] / 2, 80 + 11);
  }
  QByteArray movie() const;
};

inline QByteArray Radio::movie() const {
  w::MovieWriter m;
  m.setBackgroundColor({255, 255, 255});
  m.defineShape(1, w::solidRectShape({255, 255, 200}, 0, 0, 2200, 1600));
  for (int t = 0; t < 4; ++t) {
    const int x = kTileX[t] * 20, wd = kTileW[t] * 20;
    m.defineShape(uint16_t(10 + t), w::solidRectShape({220, 0, 0}, x, kTileTop, wd, kTileHeight));
    m.defineShape(uint16_t(20 + t), w::solidRectShape({0, 0, 220}, x, kTileTop, wd, kTileHeight));
    m.defineShape(uint16_t(30 + t), w::solidRectShape({0, 200, 0}, x, kTileTop, wd, kTileHeight));
    w::Button2 b;
    b.records = {{swf::kStateUp, uint16_t(20 + t), 1, {}, {}},
                 {uint8_t(swf::kStateOver | swf::kStateDown), uint16_t(30 + t), 2, {}, {}},
                 {swf::kStateHitTest, uint16_t(20 + t), 3, {}, {}}};
    w::ButtonCondAction click;
    if (t < 3)
      click.actions = {w::ActionRecord::stopSounds(),
                       w::ActionRecord::gotoFrame(uint16_t(t * section)), w::ActionRecord::play()};
    else
      click.actions = {w::ActionRecord::gotoFrame(uint16_t(offFrame())), w::ActionRecord::play(),
                       w::ActionRecord::stopSounds()};
    b.actions = {click};
    m.defineButton2(uint16_t(40 + t), b);
  }
  for (int s = 0; s < 3; ++s)
    m.defineSound(uint16_t(1 + s), rampSound(kSoundBase[s], kSoundFrames));

  auto placeTiles = [&](int current, bool first) {
    for (int t = 0; t < 4; ++t) {
      if (!first) m.removeObject2(uint16_t(2 + t));
      m.placeObject2(
          w::PlaceObject2::place(uint16_t(2 + t), uint16_t(t == current ? 10 + t : 40 + t)));
    }
  };
  m.placeObject2(w::PlaceObject2::place(1, 1));
  for (int s = 0; s < 3; ++s) {
    for (int f = 0; f < section; ++f) {
      if (f == 0) {
        placeTiles(s, s == 0);
        m.startSound(uint16_t(1 + s));
      }
      if (f == section - 1)
        m.doAction({w::ActionRecord::gotoFrame(uint16_t(s * section)), w::ActionRecord::play()});
      m.showFrame();
    }
  }
  placeTiles(3, false);
  m.doAction({w::ActionRecord::stop()});
  m.showFrame();
  return m.finish();
}

}  // namespace testmovies
