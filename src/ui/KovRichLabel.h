#pragma once
// Rich text and hints (KovRichLabel.cpp, KovHint.cpp). A rich label's caption carries mark-up in
// braces: text colours and link fonts that push and pop, alignment blocks, line breaks and
// horizontal space, table cells anchored at fixed places, and links that run a script when pressed.
// The caption is laid out into one block per word (or link, or cell text); links become small
// labels of their own that the rich label owns, draws and hands the mouse to. A hint is a rich
// label shown on request over a translucent background (or its picture) that hides itself after a
// time.
//
// Map of the file:
//   TKovRichLabel   the mark-up, its layout (WrapText), drawing and the links' events
//   TKovHint        ShowHint and the timed hiding, the background, the size that follows the
//                   text, and the area it reports for redrawing
//
// The mark-up (tag names exact; N a decimal number, a colour "$" and hexadecimal digits with red
// in the low byte):
//   {{ }}                            a literal brace
//   {$value} {/$}                    push / pop the text colour
//   {F.... name rest} {/F}           push / pop the links' font (the name starts at the sixth
//                                    character of the tag and ends at the next blank)
//   {Left} {Center} {Right} {Justify} and their closers   alignment of the lines that end inside
//   {BR/} {BR N}                     end the line (in a table: the row), one font height or N
//                                    pixels lower
//   {HR N}                           N pixels of space after the last word
//   {Table} {TLeft N} {TCenter N} {TRight N} {/Table}     cells whose text starts at, is centred
//                                    on, or ends at N pixels from the text origin
//   {Link Action=script}text{/Link}  a link: the text up to the next tag is its caption
// Faults of the mark-up never reach outside the caption: a closer never pops the caption's own
// colour, font or alignment; a tag without its "}" ends with the text; a colour that is no
// number keeps the current one; a tag too short for its name or script gives none; every line
// takes at least one character however narrow the area.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/KovLabel.h"

class TKovRichLabel : public TKovLabel {
  public:
    TKovRichLabel();
    ~TKovRichLabel() override;
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t LinkColor = 0, LinkMouseOverColor = 0;

    void SetLinkColor(int32_t value);
    void SetLinkMouseOverColor(int32_t value);

    // The laid-out blocks, made again first when anything they depend on changed. A block's X
    // and Y are relative to the text origin (X + TextShiftLeft, Y + TextShiftTop); a link's block
    // has no text and its Color is the index of its link.
    const TTextBlocks& Blocks() const;
    // One label per link, in caption order, placed on the screen where its block lies.
    const std::vector<std::unique_ptr<TKovLabel>>& Links() const;
    // How far the text moves down for Layout (tlCenter: half the free height either way;
    // tlBottom: the free height, negative when the text is taller than the label).
    int32_t TextOffset() const;

    // Lays the mark-up out into blocks and links (see the map above). Nothing without a font,
    // a caption, or a size above 0.
    void WrapText() override;

    TRect DrawBounds() const override;
    // The picture, every block with text in its colour with the label's font, then the links.
    void Draw() override;
    // The mouse goes to the links only: a press inside one runs its script, the pointer over one
    // lights it. The rich label's own scripts are not run.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void ResetInputState() override;

  protected:
    // The right edge of the widest text, relative to the text origin (0 without blocks).
    int32_t TextRight() const;
    // The bottom of the lowest block, relative to the text origin (0 without blocks).
    int32_t TextBottom() const;

  private:
    friend class TRichLayout;
    // Moves every link label to its block at the label's current screen position.
    void PlaceLinks() const;
    // Calls what for every link and marks the label changed when a link's look changed.
    template <class F>
    void ForEachLink(F what);

    TTextBlocks blocks_;
    std::vector<std::unique_ptr<TKovLabel>> links_;
    std::vector<size_t> linkBlocks_;  // the block of each link
    // The area the blocks cover, relative to the text origin and before TextOffset.
    int64_t textLeft_ = 0, textTop_ = 0, textRight_ = 0, textBottom_ = 0;
    int32_t offset_ = 0;  // TextOffset of the last layout
};

class TKovHint : public TKovRichLabel {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t ShowStart = -1;  // tick count when shown last
    int32_t ShowTime = 0;    // ms it stays
    int32_t BackGroundColor = 0;
    uint8_t BackGroundAlpha = 0;
    int32_t MaxWidth = 0;  // the width last set through SetWidth

    // Shows the hint from now on. Nothing when it shows already or its caption has no text.
    void ShowHint(uint32_t now);
    // Hides the hint once now reaches ShowStart + ShowTime (at once when that sum is negative).
    void Tick(uint32_t now) override;

    // Without a picture, the text's box with 16 pixels on either side and 10 above and below
    // (the translucent background); with one, the box united with the picture.
    TRect HintRect() const;
    TRect DrawBounds() const override;
    // The background (without a picture), then the rich text.
    void Draw() override;

    // Also remembers the width as MaxWidth.
    void SetWidth(int32_t value) override;
    // Lays the caption out in MaxWidth; without a picture the hint then shrinks to its text's
    // width (never wider than MaxWidth) and takes its text's height.
    void SetHintCaption(const std::string& utf8);
    // A hint moves wherever it is put, aligned or not; every area it covered in this frame is
    // drawn again.
    void SetLeft(int32_t value) override;
    void SetTop(int32_t value) override;
    void SetPicture(const std::string& value) override;

  private:
    // Unites the area drawn now with OldRect (the first change of a frame sets it).
    void MergeOldRect();
};
