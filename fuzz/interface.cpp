// The interface reader on arbitrary bytes. The input is cut at the first two "\x01" bytes into an
// interface file, a language overlay and script lines. The file is read, every window is shown,
// input is dispatched over the screen, frames are drawn and their changed areas collected; the
// overlay is laid over and taken off again; each script line is queued and run; finally windows
// are deleted. Faults must be logged or raised as KovExceptions, never crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {

std::string_view Cut(std::string_view& rest) {
    size_t at = rest.find('\x01');
    std::string_view piece = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_interface");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
    }
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view file = Cut(rest);
    const std::string_view overlay = Cut(rest);
    const std::string_view scripts = rest;

    TKovFontEngine fonts;
    // Knows every picture, its size taken from its name, and checks what it is asked to draw.
    TFakeGraphic graphic;
    graphic.SizeOf = [](const std::string& picture) -> std::pair<int32_t, int32_t> {
        if (picture.empty()) return {0, 0};
        const size_t hash = std::hash<std::string>()(picture);
        return {static_cast<int32_t>(hash % 300), static_cast<int32_t>((hash >> 16) % 200)};
    };
    graphic.OnDraw = [](const std::string&, int32_t, int32_t, const TRect* srcRect) {
        if (srcRect && (srcRect->Right < srcRect->Left || srcRect->Bottom < srcRect->Top))
            __builtin_trap();
    };
    graphic.OnExtDraw = [&fonts](const std::string&, int32_t count) {
        if (count < 0 || static_cast<size_t>(count) > fonts.CharsRects.size()) __builtin_trap();
    };
    fonts.Graphic = &graphic;
    auto font = std::make_unique<TKovFont>();
    font->SetName("KovUnicode");
    font->Height = 12;
    font->SetMetrics("63:0:0:1:6:1,32:0:0:0:4:0,65:8:0:0:7:1");
    fonts.AddObject(std::move(font));

    TKovInterfaceEngine engine;
    engine.Graphic = &graphic;
    engine.Fonts = &fonts;
    int methods = 0;
    engine.Methods.Register("Again", [&] {
        // A method that hands the interface more input, as the demo does.
        if (++methods < 4) engine.DispatchMouseMove(ssLeft, 10, 10);
    });
    engine.LoadFromText(file);
    (void)engine.GetVersionInfo();
    (void)engine.GetPictureList();
    for (int32_t i = 0; i < engine.ObjectCount() && i < 64; ++i)
        if (dynamic_cast<TKovForm*>(engine.ObjectAt(i))) engine.ShowModal(engine.ObjectAt(i)->Name);
    engine.RealignForms();

    auto frame = [&](uint32_t now) {
        engine.Tick(now);
        TRects rects;
        engine.CollectRedrawRects(rects);
        engine.DrawInterface();
    };
    const size_t steps = std::min<size_t>(size, 24);
    for (size_t i = 0; i < steps; ++i) {
        const int32_t x = static_cast<int32_t>((data[i] * 37u) % 820) - 10;
        const int32_t y = static_cast<int32_t>((data[i] * 53u) % 620) - 10;
        try {
            switch (data[i] % 6) {
                case 0:
                    engine.DispatchMouseMove(i % 2 ? ssLeft : 0, x, y);
                    break;
                case 1:
                    engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
                    break;
                case 2:
                    engine.DispatchMouseUp(mbLeft, 0, x, y);
                    break;
                case 3:
                    engine.DispatchKeyDown(kKeyTab, i % 2 ? ssShift : 0);
                    break;
                case 4:
                    engine.DispatchMouseWheel(0, 120, x, y);
                    engine.DispatchKeyPress(u'a');
                    break;
                default:
                    engine.HideTopModal();
                    break;
            }
        } catch (const KovException&) {
        }
        frame(static_cast<uint32_t>(i * 97));
    }

    engine.LoadOverlayFromText(overlay);
    frame(5000);
    engine.RestoreModified();
    frame(6000);

    size_t start = 0;
    while (start < scripts.size()) {
        size_t end = scripts.find('\n', start);
        if (end == std::string_view::npos) end = scripts.size();
        engine.QueueScript("Sender", std::string(scripts.substr(start, end - start)));
        try {
            engine.RunScripts();
        } catch (const KovException&) {
        }
        start = end + 1;
    }
    frame(7000);

    while (engine.ObjectCount() > 0) engine.DeleteObjectAt(engine.ObjectCount() / 2);
    frame(8000);
    return 0;
}
