// The 16 built-in songs. Each generator builds a fresh Song on every call; the
// era table holds songEra0..songEra9 and the music registration the rest.
#pragma once

#include "audio/song.hpp"

Song songTitle();     // "title": menus and start-up
Song songEra0();      // verse0: The Sundial Kingdom
Song songEra1();      // verse1: Neon Tomorrow
Song songEra2();      // verse2: The Drowned Century
Song songEra3();      // verse3: The Complexity
Song songEra4();      // verse4: The Hourkeep (also the hub)
Song songEra5();      // verse5: The Paradox Fair
Song songEra6();      // verse6: Dawn of Days
Song songEra7();      // verse7: The Frozen Second
Song songEra8();      // verse8: The Citadel at the End of Time
Song songEra9();      // verse9: The Pruning Grounds
Song songMiniboss();  // "miniboss": guardian fights and Battle matches
Song songBoss();      // "boss": chapter bosses
Song songNull();      // "null": the boss of the last chapter
Song songSpecial();   // "special": the special stage
Song songWords();     // "words": story endings, credits and epilogue

// The song of era 0..9 (songEra0..songEra9); null for any other index.
auto eraSongGenerator(int era) -> Song (*)();
