// Synthesises every game sound. Effects go to OUT_DIR as NAME.wav (mono,
// 16-bit); the music goes to MUSIC_DIR as NAME.wav (stereo, 16-bit), for the
// script to encode as Ogg Vorbis. Optional further arguments name the only
// sounds to make.
#include <cstdio>
#include <set>
#include <string>

#include "effects.h"
#include "music.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR MUSIC_DIR [NAME...]\n", argv[0]);
    return 2;
  }
  const std::string outDir = argv[1];
  const std::string musicDir = argv[2];
  const std::set<std::string> only(argv + 3, argv + argc);
  auto wanted = [&](const std::string& n) { return only.empty() || only.count(n) > 0; };

  for (const snd::Effect& e : snd::effects()) {
    if (!wanted(e.name)) continue;
    snd::Buf b = e.make();
    snd::finishEffect(b, e);
    snd::writeWav(outDir + "/" + e.name + ".wav", {&b}, 1.0, snd::hashName(e.name));
    std::printf("%-12s %6.3f s\n", e.name.c_str(), static_cast<double>(b.size()) / snd::kRate);
  }

  struct Piece {
    const char* name;
    snd::Song (*make)();
  };
  const Piece pieces[] = {
      {"startBgm", snd::titleMusic}, {"commonBattle", snd::battleMusic}, {"bossBattle", snd::bossMusic}};
  for (const Piece& p : pieces) {
    if (!wanted(p.name)) continue;
    snd::Song song = p.make();
    const size_t n = static_cast<size_t>(song.length());
    snd::Buf left(n, true), right(n, true);
    song.render(left, right);
    snd::writeWav(musicDir + "/" + p.name + ".wav", {&left, &right}, 1.0, snd::hashName(p.name));
    std::printf("%-12s %6.3f s\n", p.name, static_cast<double>(n) / snd::kRate);
  }
  return 0;
}
