#pragma once

namespace dig {

// Which house and sub-level is being played. It lives for the whole process, survives every scene
// load and is never stored.
struct SelectionState {
  static inline int sceneNum = 0;
  static inline int HouseNum = 0;
  static inline bool isHouse1 = false;
  static inline bool isHouse2 = false;
  static inline bool isHouse3 = false;
  static inline bool isHouse4 = false;

  // As picking house `house` (0 to 3) and sub-level `sub` would set it, without any event.
  static void pick(int house, int sub) {
    HouseNum = house;
    isHouse1 = house == 0;
    isHouse2 = house == 1;
    isHouse3 = house == 2;
    isHouse4 = house == 3;
    sceneNum = sub;
  }
  static void reset() {
    sceneNum = HouseNum = 0;
    isHouse1 = isHouse2 = isHouse3 = isHouse4 = false;
  }
};

}  // namespace dig
