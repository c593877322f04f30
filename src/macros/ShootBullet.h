#pragma once
// What the user edits of one bullet of a gun: its movement after the shot
// and the pause before the next. Distances and delay are kept as the user
// typed them; the mouse takes a distance as one byte and a delay as two.

namespace ostrel {

struct ShootBullet {
  bool xLeft = false;  // X direction "down": to the left; else "up", to the right
  int xDistance = 0;
  bool yUp = false;  // Y direction "down": up the screen; else "up", down the screen
  int yDistance = 0;
  int delay = 0;  // milliseconds after the vertical movement

  bool operator==(const ShootBullet&) const = default;
};

}  // namespace ostrel
