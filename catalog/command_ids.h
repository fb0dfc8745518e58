#pragma once
// Command ids of the menu bar, the accelerators and the window list.

namespace cmd {

inline constexpr int New = 24329;
inline constexpr int Open = 24330;
inline constexpr int Save = 24333;
inline constexpr int SaveAs = 24334;
inline constexpr int SaveAll = 104;
inline constexpr int Exit = 24340;
inline constexpr int Add = 110;
inline constexpr int Change = 111;
inline constexpr int Delete = 112;
inline constexpr int Find = 120;
inline constexpr int FindAgain = 121;
inline constexpr int FileNameOrder = 131;
inline constexpr int MapOrder = 132;
inline constexpr int Tile = 24336;
inline constexpr int Cascade = 24337;
inline constexpr int ArrangeIcons = 24335;
inline constexpr int CloseAll = 24338;
inline constexpr int NewWindow = 143;
inline constexpr int Info = 998;
inline constexpr int About = 999;
inline constexpr int MapList = 997;
inline constexpr int LastRow = 200;   // End: no menu item
inline constexpr int FirstRow = 201;  // Home: no menu item

// Commands from here up skip the search for a window and go to the frame.
inline constexpr int FirstFrameDefault = 24576;

}  // namespace cmd
