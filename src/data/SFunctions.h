#pragma once
// Small routines shared by the game code: integer, rectangle and point lists, a weighted random
// choice, word and attribute extraction from text lines, lenient number conversion, the
// decomposition of overlapping redraw rectangles, and the free space of a disk.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/KovTypes.h"

// Edges included.
bool PointInRect(const TRect& rect, const TPoint& point);

// Words are runs of characters other than blank and TAB. The N-th word (from 1), or "%&" when
// there are fewer than N words.
std::string GetWord(std::string_view s, int n);
int WordCount(std::string_view s);

bool InIntegers(int32_t value, const TIntegers& list);
// Index of the first occurrence, or -1.
int IndexOfInteger(const TIntegers& list, int32_t value);
void AddInteger(TIntegers& list, int32_t value);
// Removes the element at index, later ones move down; an index outside the list does nothing.
void DeleteInteger(int index, TIntegers& list);
// The smallest element; the largest 32-bit integer for an empty list.
int32_t MinInteger(const TIntegers& list);
// Whether every element equals value (true for an empty list).
bool AllEqual(const TIntegers& list, int32_t value);
// An index drawn with the elements as weights, on the game's one generator. A list whose sum is
// not above 0 (the empty list too) raises KovException "Generating integer from nul array!".
int RandomWeightedIndex(const TIntegers& list);

void AddRect(TRects& rects, const TRect& rect);
void AddPoint(TPoints& points, const TPoint& point);

// The text from the end of the first open to the first close, both searched from the start;
// empty unless both occur.
std::string TextBetween(std::string_view s, std::string_view open, std::string_view close);
// The value of name="value": the text after the first name=" up to the next double quote; empty
// when absent or not closed. The name matches as a plain substring, case-sensitive.
std::string GetAttr(std::string_view s, std::string_view name);
// Leading blanks, an optional sign, decimal digits (or hexadecimal after "$", "x" or "0x"); reading
// stops at the first character that does not fit and gives the number read so far. Decimal
// numbers beyond 32 bits saturate; hexadecimal takes at most 8 digits (two's complement).
int32_t StrToIntLoose(std::string_view s);
// "." as decimal point; malformed or empty text gives 0.
double StrToFloatLoose(std::string_view s);
// "true" or "false".
std::string BoolText(bool b);

// Appends to out cells that do not overlap and together cover exactly the union of rects within
// 0..10000 (right and bottom edges excluded). Neighbouring cells share edge coordinates. Empty
// rectangles cover nothing.
void SplitRects(TRects& out, const TRects& rects);

// Free bytes for this user on the file system holding path; a failing query raises KovException.
uint64_t DiskFreeSpace(const std::string& path);
