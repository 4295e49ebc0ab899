#pragma once
// How one card of a round ended: guessed (screen tilted to the floor), passed (to the ceiling),
// or the round's time ran out while it was on screen.

enum class GameStates { correct, pass, timesUp };
