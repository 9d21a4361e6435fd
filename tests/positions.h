#pragma once

#include <string>
#include <vector>

// Positions shared by the generator and search tests, as rows of text (see boardFromRows):
// x (player 1) is to move when the two colours have as many stones, o when x has one more.

// clang-format off
inline const std::vector<std::string> OwnOpenFour = {
    "o.............o", "", "", "", "", "", "", "...xxxx", "", "", "", "", "", "", "o.............o"};
inline const std::vector<std::string> OwnVerticalOpenFour = {
    "o.............o", "", "...x", "...x", "...x", "...x", "", "", "", "", "", "", "", "",
    "o.............o"};
inline const std::vector<std::string> OpponentFour = {
    "x.............x", "", "", "", "", "", "", "..xoooo", "", "", "", "", "", "", "x.............."};
inline const std::vector<std::string> OwnOpenThree = {
    "o.............o", "", "", "", "", "", "", ".....xxx", "", "", "", "", "", "", "o.............."};
inline const std::vector<std::string> OpponentOpenThree = {
    "x.............x", "", "", "", "", "", "", ".....ooo", "", "", "", "", "", "", "x.............."};
inline const std::vector<std::string> OpponentSplitThree = {
    "x.............x", "", "", "", "", "", "", ".....oo.o", "", "", "", "", "", "", "x.............."};
inline const std::vector<std::string> OpponentThreeClosedAtOneEnd = {
    "x.............x", "", "", "", "", "", "", "...x.ooo", "", "", "", "", "", "", ""};
inline const std::vector<std::string> OpponentSplitThreeAndOwnThree = {
    "", "", "", "", "", "", "", ".....oo.o", "", "", "", "", "xxx", "", ""};
inline const std::vector<std::string> Quiet = {"", "", "", "", "", "", "......x", ".......o", "", "", ""};
inline const std::vector<std::string> OwnFour = {
    "o.............o", "", "", "", "", "", "", "..oxxxx", "", "", "", "", "", "", "o.............."};
// x to move: (6, 7) makes a four and an open three; o's own open three does not save it.
inline const std::vector<std::string> FourThreeAgainstAThree = {
    "o", "", "", "", "", "......x", "......x", "..oxxx", "", "", "..........ooo", "", "", "", ""};
inline const std::vector<std::string> Opening = {"", "", "", "", "", "", "......xo", ".......x", "", ""};
// x plays (6, 7): a four along row 7 and an open three down column 6 at once, which the
// game-state test judges won at once.
inline const std::vector<std::string> FourThree = {
    "o.............o", "", "", "", "", "......x", "......x", "..oxxx", "", "", "", "", "", "",
    "o.............o"};
inline const std::vector<std::string> BothFours = {
    "", "", "", "", "", "..oxxxx", "", "", "", "xoooo", "", "", "", "", ""};
inline const std::vector<std::string> OwnClosedThree = {
    "o.............o", "", "", "", "", "", "", "..oxxx", "", "", "", "", "", "", ""};
// clang-format on
