#include "ui/KovRichLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "ui/KovInterfaceEngine.h"

namespace {

// Pens and sizes of the layout stay within this many pixels of the text origin, whatever the
// mark-up asks for, so that sums of them never overflow.
constexpr int64_t kMaxPen = int64_t{1} << 26;

int64_t ClampPen(int64_t v) {
    return std::clamp(v, -kMaxPen, kMaxPen);
}

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The number after the tag's name ("BR 12" -> 12): blanks, an optional sign and decimal digits;
// anything else reads as 0. Kept within the pen range.
int64_t TagNumber(std::u16string_view tag) {
    const size_t blank = tag.find(u' ');
    if (blank == std::u16string_view::npos) return 0;
    size_t i = blank;
    while (i < tag.size() && tag[i] == u' ') ++i;
    bool negative = false;
    if (i < tag.size() && (tag[i] == u'-' || tag[i] == u'+')) negative = tag[i++] == u'-';
    int64_t value = 0;
    bool digits = false;
    for (; i < tag.size() && tag[i] >= u'0' && tag[i] <= u'9'; ++i) {
        digits = true;
        value = std::min<int64_t>(value * 10 + (tag[i] - u'0'), kMaxPen);
    }
    while (i < tag.size() && tag[i] == u' ') ++i;
    if (!digits || i != tag.size()) return 0;
    return negative ? -value : value;
}

// "$" and one to eight hexadecimal digits (blanks after them allowed); false for anything else.
bool TagColor(std::u16string_view tag, int32_t& color) {
    size_t end = tag.size();
    while (end > 1 && tag[end - 1] == u' ') --end;
    if (tag.empty() || tag[0] != u'$' || end < 2 || end > 9) return false;
    uint32_t value = 0;
    for (size_t i = 1; i < end; ++i) {
        const char16_t c = tag[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = value << 4 | digit;
    }
    color = static_cast<int32_t>(value);
    return true;
}

std::string Narrow(std::u16string_view s) {
    return WideToUtf8(s);
}

}  // namespace

// ---- The layout -------------------------------------------------------------------------------

// One walk over the caption: words become blocks at the pen, runs of tags and blanks between
// words are read together and the tags applied after the word before them is placed.
class TRichLayout {
  public:
    TRichLayout(TKovRichLabel& label, const TKovFont& font)
        : label_(label),
          font_(font),
          blocks_(label.blocks_),
          area_(int64_t{label.Width} - label.TextShiftLeft),
          lineHeight_(font.Height),
          blankWidth_(font.TextWidth(u" ")) {
        colors_.push_back(label.Color);
        fonts_.push_back({label.FontName, std::string()});
        aligns_.push_back(label.Alignment);
    }

    void Run(std::u16string_view text) {
        const size_t n = text.size();
        size_t i = 0;
        while (i < n) {
            const char16_t c = text[i];
            if ((c == u'{' || c == u'}') && i + 1 < n && text[i + 1] == c) {
                AddChar(c);
                i += 2;
            } else if (c == u'{' || (c == u' ' && !inLink_)) {
                ReadRun(text, i);
                EndWord();
                ApplyTags();
            } else {
                AddChar(c);
                ++i;
            }
        }
        blanks_ = 0;
        tags_.clear();
        EndWord();
        if (table_)
            EndCell();
        else
            EndLine(false);
    }

  private:
    enum TCellKind { ckLeft, ckCenter, ckRight };

    // The tags and blanks at text[at], up to the next character of a word.
    void ReadRun(std::u16string_view text, size_t& at) {
        blanks_ = 0;
        tags_.clear();
        const size_t n = text.size();
        while (at < n) {
            if (text[at] == u' ') {
                ++blanks_;
                ++at;
            } else if (text[at] == u'{' && !(at + 1 < n && text[at + 1] == u'{')) {
                const size_t close = text.find(u'}', at + 1);
                // A tag without its closing brace ends with the text.
                const size_t end = close == std::u16string_view::npos ? n : close;
                tags_.push_back(text.substr(at + 1, end - at - 1));
                at = close == std::u16string_view::npos ? n : close + 1;
            } else {
                break;
            }
        }
    }

    const TKovFont& WordFont() const {
        // A link is drawn by its own label in the links' font: it is measured with that font.
        if (inLink_ && !fonts_.back().first.empty())
            if (TKovInterfaceEngine* engine = label_.InterfaceEngine(); engine && engine->Fonts)
                if (const TKovFont* font = engine->Fonts->FindObject(fonts_.back().first))
                    return *font;
        return font_;
    }

    void AddChar(char16_t c) {
        const TCharDescs* desc = WordFont().Desc(c);
        const int64_t advance =
            desc ? int64_t{desc->Before} + desc->Width + desc->After : int64_t{0};
        // A word wider than the area is split before the character that would make it so; a
        // word of one character stays whole however narrow the area.
        if (!word_.empty() && wordWidth_ + advance > area_) {
            const int32_t blanks = blanks_;
            blanks_ = 0;
            EndWord();
            blanks_ = blanks;
        }
        word_.push_back(c);
        wordWidth_ += advance;
    }

    void EndWord() {
        if (word_.empty()) return;
        const int64_t width = wordWidth_;
        // The word goes to the next line when it does not fit; a line's first word stays.
        if (!table_ && x_ > 0 && x_ + width > area_) EndLine(true, lineHeight_);
        TTextBlock block;
        block.X = Saturate(x_);
        block.Y = Saturate(y_);
        block.FontName = fonts_.back().first;
        block.Width = Saturate(width);
        block.Blanks = blanks_;
        block.Trailing = Saturate(ClampPen(int64_t{blanks_} * blankWidth_));
        if (inLink_) {
            block.Color = static_cast<int32_t>(label_.links_.size());
            AddLink(blocks_.size());
        } else {
            block.Text = word_;
            block.Color = colors_.back();
        }
        blocks_.push_back(std::move(block));
        x_ = ClampPen(x_ + width + blocks_.back().Trailing);
        word_.clear();
        wordWidth_ = 0;
    }

    void AddLink(size_t blockIndex) {
        auto link = std::make_unique<TKovLabel>();
        // Named after the rich label before it joins the engine, so that the link's script runs
        // as the rich label's.
        link->SetName(label_.Name);
        link->Engine = label_.Engine;
        link->FontName = fonts_.back().first;
        link->Caption = word_;
        link->Color = label_.LinkColor;
        link->MouseOverColor = label_.LinkMouseOverColor;
        link->Alpha = label_.Alpha;
        link->OnMouseDown = linkScript_;
        link->Visible = true;
        label_.links_.push_back(std::move(link));
        label_.linkBlocks_.push_back(blockIndex);
    }

    // The width of blocks from .. end placed one after another: every block's Width and
    // Trailing, the last one's Width alone.
    int64_t RunWidth(size_t from) const {
        int64_t s = 0;
        for (size_t i = from; i < blocks_.size(); ++i)
            s += blocks_[i].Width + (i + 1 < blocks_.size() ? int64_t{blocks_[i].Trailing} : 0);
        return s;
    }

    // Places blocks from .. end one after another from the first block's X.
    void FollowOn(size_t from, int64_t firstX) {
        int64_t x = firstX;
        for (size_t i = from; i < blocks_.size(); ++i) {
            blocks_[i].X = Saturate(ClampPen(x));
            x += int64_t{blocks_[i].Width} + blocks_[i].Trailing;
        }
    }

    // Arranges the blocks of the current line by the alignment on top; a justified line is
    // spread only when spread is set (a paragraph's last line is not).
    void ArrangeLine(bool spread) {
        const size_t from = lineStart_;
        if (from >= blocks_.size()) return;
        const int64_t s = RunWidth(from);
        switch (aligns_.back()) {
            case taLeft:
                break;
            case taCenter:
                FollowOn(from, (area_ - s) / 2);
                break;
            case taRight:
                FollowOn(from, area_ - s);
                break;
            case taJustify:
                if (spread) Justify(from, s);
                break;
        }
    }

    // The spare pixels go to the blanks between the words: E to each, and the R left over one
    // each to the blanks whose count is nearest to G, 2G, ... with G = D / R.
    void Justify(size_t from, int64_t s) {
        int64_t d = 0;
        for (size_t i = from; i + 1 < blocks_.size(); ++i) d += blocks_[i].Blanks;
        const int64_t spare = area_ - s;
        if (d < 1 || spare <= 0) return;
        const int64_t e = spare / d;
        const int64_t r = spare - d * e;
        const double g = r >= 1 ? static_cast<double>(d) / static_cast<double>(r) : 0;
        int64_t given = 0, count = 0;
        int64_t next = r >= 1 ? std::llrint(g) : -1;
        int64_t x = blocks_[from].X;
        for (size_t i = from; i < blocks_.size(); ++i) {
            blocks_[i].X = Saturate(ClampPen(x));
            int64_t extra = 0;
            for (int32_t b = 0; i + 1 < blocks_.size() && b < blocks_[i].Blanks; ++b) {
                ++count;
                extra += e;
                if (given < r && count == next) {
                    ++extra;
                    ++given;
                    next = std::llrint(static_cast<double>(given + 1) * g);
                }
            }
            x += int64_t{blocks_[i].Width} + blocks_[i].Trailing + extra;
        }
    }

    // Ends the line (arranged, spread when it broke because the next word did not fit) and
    // starts the next one dy lower.
    void EndLine(bool wrapped, int64_t dy = 0) {
        ArrangeLine(wrapped);
        y_ = ClampPen(y_ + dy);
        x_ = 0;
        lineStart_ = blocks_.size();
    }

    void EndCell() {
        const size_t from = cellStart_;
        if (from < blocks_.size()) {
            const int64_t s = RunWidth(from);
            const int64_t first = blocks_[from].X;
            switch (cellKind_) {
                case ckLeft:
                    FollowOn(from, first + cellAnchor_);
                    break;
                case ckCenter:
                    FollowOn(from, cellAnchor_ - s / 2);
                    break;
                case ckRight:
                    FollowOn(from, cellAnchor_ - s);
                    break;
            }
        }
        x_ = 0;
        cellStart_ = lineStart_ = blocks_.size();
        cellAnchor_ = 0;
        cellKind_ = ckLeft;
    }

    void NewCell(TCellKind kind, int64_t anchor) {
        EndCell();
        cellKind_ = kind;
        cellAnchor_ = anchor;
    }

    // The line or the table row ends, dy lower.
    void Break(int64_t dy) {
        if (table_) {
            EndCell();
            y_ = ClampPen(y_ + dy);
        } else {
            EndLine(false, dy);
        }
    }

    template <class T>
    static void Pop(std::vector<T>& stack) {
        // The caption's own entry stays whatever the mark-up closes.
        if (stack.size() > 1) stack.pop_back();
    }

    void CloseAlignment(bool spreadLast) {
        EndLine(spreadLast, lineHeight_);
        Pop(aligns_);
    }

    void ApplyTags() {
        for (std::u16string_view tag : tags_) ApplyTag(tag);
        tags_.clear();
    }

    void ApplyTag(std::u16string_view tag) {
        if (tag == u"Left" || tag == u"Center" || tag == u"Right" || tag == u"Justify") {
            aligns_.push_back(tag == u"Left"     ? taLeft
                              : tag == u"Center" ? taCenter
                              : tag == u"Right"  ? taRight
                                                 : taJustify);
        } else if (tag == u"/Left" || tag == u"/Center" || tag == u"/Right") {
            CloseAlignment(false);
        } else if (tag == u"/Justify") {
            // The paragraph's last line is not spread.
            CloseAlignment(false);
        } else if (tag == u"BR/") {
            Break(lineHeight_);
        } else if (StartsWith(tag, u"BR ")) {
            Break(TagNumber(tag));
        } else if (StartsWith(tag, u"HR ")) {
            const int64_t space = TagNumber(tag);
            if (lineStart_ < blocks_.size() && (!table_ || cellStart_ < blocks_.size()))
                blocks_.back().Trailing =
                    Saturate(ClampPen(int64_t{blocks_.back().Trailing} + space));
            x_ = ClampPen(x_ + space);
        } else if (tag == u"Table") {
            if (!table_) {
                EndLine(false, lineHeight_);
                table_ = true;
                cellStart_ = blocks_.size();
                cellAnchor_ = 0;
                cellKind_ = ckLeft;
            }
        } else if (tag == u"/Table") {
            if (table_) {
                EndCell();
                y_ = ClampPen(y_ + lineHeight_);
                table_ = false;
            }
        } else if (StartsWith(tag, u"TLeft ") || StartsWith(tag, u"TCenter ") ||
                   StartsWith(tag, u"TRight ")) {
            if (table_)
                NewCell(tag[1] == u'L'   ? ckLeft
                        : tag[1] == u'C' ? ckCenter
                                         : ckRight,
                        TagNumber(tag));
        } else if (tag == u"/Link") {
            inLink_ = false;
        } else if (tag.find(u"Link Action") != std::u16string_view::npos) {
            inLink_ = true;
            linkScript_ = tag.size() > 12 ? Narrow(tag.substr(12)) : std::string();
        } else if (StartsWith(tag, u"/$")) {
            Pop(colors_);
        } else if (!tag.empty() && tag[0] == u'$') {
            int32_t color = colors_.back();
            TagColor(tag, color);
            colors_.push_back(color);
        } else if (StartsWith(tag, u"/F")) {
            Pop(fonts_);
        } else if (!tag.empty() && tag[0] == u'F') {
            // The name from the sixth character to the next blank; a tag too short for one
            // keeps the current font.
            std::pair<std::string, std::string> entry = fonts_.back();
            if (tag.size() > 5) {
                std::u16string_view rest = tag.substr(5);
                const size_t blank = rest.find(u' ');
                std::u16string_view name = rest.substr(0, blank);
                if (!name.empty()) {
                    entry.first = Narrow(name);
                    entry.second = blank == std::u16string_view::npos
                                       ? std::string()
                                       : Narrow(rest.substr(blank + 1));
                }
            }
            fonts_.push_back(std::move(entry));
        }
        // Any other tag means nothing and is passed over.
    }

    TKovRichLabel& label_;
    const TKovFont& font_;
    TTextBlocks& blocks_;
    const int64_t area_;
    const int64_t lineHeight_;
    const int64_t blankWidth_;

    int64_t x_ = 0, y_ = 0;
    size_t lineStart_ = 0;
    std::u16string word_;
    int64_t wordWidth_ = 0;
    int32_t blanks_ = 0;
    std::vector<std::u16string_view> tags_;

    std::vector<int32_t> colors_;
    std::vector<std::pair<std::string, std::string>> fonts_;  // name, the rest of the tag
    std::vector<TTextAlignment> aligns_;

    bool table_ = false;
    size_t cellStart_ = 0;
    int64_t cellAnchor_ = 0;
    TCellKind cellKind_ = ckLeft;

    bool inLink_ = false;
    std::string linkScript_;
};

// ---- Rich label -------------------------------------------------------------------------------

TKovRichLabel::TKovRichLabel() = default;
TKovRichLabel::~TKovRichLabel() = default;

const TKovClassInfo& TKovRichLabel::StaticClass() {
    using C = TKovRichLabel;
    static const TKovClassInfo info(
        "TKovRichLabel", &TKovLabel::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovRichLabel>(); },
        {
            KovProp::Int<C>("LinkColor", &C::LinkColor, &C::SetLinkColor),
            KovProp::Int<C>("LinkMouseOverColor", &C::LinkMouseOverColor,
                            &C::SetLinkMouseOverColor),
        });
    return info;
}

void TKovRichLabel::SetLinkColor(int32_t value) {
    MarkChanged();
    LinkColor = value;
    LayoutChanged();
}

void TKovRichLabel::SetLinkMouseOverColor(int32_t value) {
    MarkChanged();
    LinkMouseOverColor = value;
    LayoutChanged();
}

const TTextBlocks& TKovRichLabel::Blocks() const {
    // The label's layout cache decides when the text is laid out again; it calls WrapText.
    Lines();
    return blocks_;
}

const std::vector<std::unique_ptr<TKovLabel>>& TKovRichLabel::Links() const {
    Lines();
    PlaceLinks();
    return links_;
}

int32_t TKovRichLabel::TextOffset() const {
    Lines();
    return offset_;
}

void TKovRichLabel::WrapText() {
    blocks_.clear();
    links_.clear();
    linkBlocks_.clear();
    textLeft_ = textTop_ = textRight_ = textBottom_ = 0;
    offset_ = 0;
    const TKovFont* font = Font();
    if (!font || Caption.empty() || Width <= 0 || Height <= 0) return;
    TRichLayout layout(*this, *font);
    layout.Run(DisplayText());

    const int64_t h = font->Height;
    bool first = true;
    for (const TTextBlock& block : blocks_) {
        const int64_t left = block.X, top = block.Y;
        const int64_t right = left + block.Width, bottom = top + h;
        textLeft_ = first ? left : std::min(textLeft_, left);
        textTop_ = first ? top : std::min(textTop_, top);
        textRight_ = first ? right : std::max(textRight_, right);
        textBottom_ = first ? bottom : std::max(textBottom_, bottom);
        first = false;
    }
    if (!blocks_.empty()) {
        const int64_t b = int64_t{blocks_.back().Y} + h;
        if (Layout == tlCenter)
            offset_ = Saturate(std::abs(int64_t{Height} / 2 - b / 2));
        else if (Layout == tlBottom)
            offset_ = Saturate(int64_t{Height} - b);
    }
    for (size_t i = 0; i < links_.size(); ++i) {
        TKovLabel& link = *links_[i];
        const TTextBlock& block = blocks_[linkBlocks_[i]];
        const TKovFont* linkFont = link.Font();
        link.Width = block.Width;
        link.Height = linkFont ? linkFont->Height : font->Height;
    }
}

void TKovRichLabel::PlaceLinks() const {
    for (size_t i = 0; i < links_.size(); ++i) {
        TKovLabel& link = *links_[i];
        const TTextBlock& block = blocks_[linkBlocks_[i]];
        link.Left = link.X = Saturate(int64_t{X} + TextShiftLeft + block.X);
        link.Top = link.Y = Saturate(int64_t{Y} + TextShiftTop + block.Y + offset_);
    }
}

int32_t TKovRichLabel::TextRight() const {
    Lines();
    return Saturate(textRight_);
}

int32_t TKovRichLabel::TextBottom() const {
    Lines();
    return Saturate(textBottom_);
}

TRect TKovRichLabel::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    Lines();
    if (!blocks_.empty()) {
        const int64_t left = int64_t{X} + TextShiftLeft, top = int64_t{Y} + TextShiftTop + offset_;
        bounds = UnionRect(bounds, MakeRect(left + textLeft_, top + textTop_, left + textRight_,
                                            top + textBottom_));
    }
    PlaceLinks();
    for (const auto& link : links_) bounds = UnionRect(bounds, link->DrawBounds());
    return bounds;
}

void TKovRichLabel::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    if (!Picture.empty())
        graphic->Draw(Picture, BumpMapPicture, BlendingMode, Saturate(int64_t{X} + PictureX),
                      Saturate(int64_t{Y} + PictureY), PictureAlpha, nullptr);
    Lines();
    if (TKovFont* font = Font()) {
        const int64_t left = int64_t{X} + TextShiftLeft, top = int64_t{Y} + TextShiftTop + offset_;
        for (const TTextBlock& block : blocks_)
            if (!block.Text.empty())
                font->DrawText(Saturate(left + block.X), Saturate(top + block.Y), block.Text, Alpha,
                               block.Color);
    }
    PlaceLinks();
    for (const auto& link : links_) link->Draw();
}

template <class F>
void TKovRichLabel::ForEachLink(F what) {
    Lines();
    PlaceLinks();
    bool changed = false;
    for (const auto& link : links_) {
        const uint8_t over = link->MouseOver, pressed = link->Pressed;
        what(*link);
        changed = changed || over != link->MouseOver || pressed != link->Pressed;
    }
    if (changed) MarkChanged();
}

void TKovRichLabel::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    ForEachLink([&](TKovLabel& link) { link.MouseDown(button, shift, x, y); });
}

void TKovRichLabel::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    TKovInterfaceObject::MouseMove(shift, x, y);
    ForEachLink([&](TKovLabel& link) { link.MouseMove(shift, x, y); });
}

void TKovRichLabel::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // Only to end the links' presses: a link's script runs on the press.
    ForEachLink([&](TKovLabel& link) {
        if (link.Pressed) link.ResetInputState();
    });
}

void TKovRichLabel::ResetInputState() {
    TKovLabel::ResetInputState();
    for (const auto& link : links_) link->ResetInputState();
}
