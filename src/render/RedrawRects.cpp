// Presentation: only the rectangles that changed are copied from the finished frame to the
// display, and in a window only where the window can be seen.
#include <algorithm>

#include "data/KovLog.h"
#include "render/SurfEngine.h"

void TSurfEngine::CheckClipper(const TPoint& windowOrigin) {
    IKovDisplay* display = PrimarySurface;
    // Only a window has a clip list; it is read again only when the platform reports a change.
    if (!display || !display->Windowed()) return;
    KovGuard("Exception error in TSurfEngine.CheckClipper!", [&] {
        if (!display->IsClipListChanged()) return;
        TRects list = display->GetClipList();
        if (list.empty()) return;
        for (TRect& r : list) {
            r.Left -= windowOrigin.X;
            r.Right -= windowOrigin.X;
            r.Top -= windowOrigin.Y;
            r.Bottom -= windowOrigin.Y;
        }
        ClipList = std::move(list);
        ClipListRead = true;
    });
}

void TSurfEngine::ClipRedrawRects(TRects& rects) {
    if (!ClipListRead) return;
    // A wholly visible window: nothing to cut, and no copy of the list.
    if (ClipList.size() == 1 && ClipList.front() == TRect{0, 0, ScreenWidth, ScreenHeight}) return;
    KovGuard("Exception error in TSurfEngine.ClipRedrawRects!", [&] {
        TRects result;
        for (const TRect& c : ClipList)
            for (const TRect& r : rects) {
                TRect i{std::max(c.Left, r.Left), std::max(c.Top, r.Top),
                        std::min(c.Right, r.Right), std::min(c.Bottom, r.Bottom)};
                if (i.Right > i.Left && i.Bottom > i.Top) result.push_back(i);
            }
        rects = std::move(result);
    });
}

void TSurfEngine::CopyRectsToScreen(IKovDisplay& display, const std::string& source,
                                    TRects& rects) {
    const TSurface* s = GetSurface(source);
    if (!s || !s->Bits) return;
    if (display.Windowed()) ClipRedrawRects(rects);
    TRects shown;
    shown.reserve(rects.size());
    for (const TRect& r : rects) {
        // A rectangle that leaves the screen is skipped whole, an empty one has nothing to copy.
        if (r.Left < 0 || r.Right > ScreenWidth || r.Top < 0 || r.Bottom > ScreenHeight) continue;
        if (r.Right > s->Width || r.Bottom > s->Height) continue;
        if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
        shown.push_back(r);
    }
    // Called also with nothing to copy: the display may have to show itself again.
    display.CopyRects(*s, shown);
}
