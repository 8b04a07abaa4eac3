#pragma once
// The set-up the interface benchmarks share.
#include "data/KovLog.h"
#include "data/KovObject.h"
#include "render/KovFont.h"
#include "support/ScratchFolder.h"
#include "ui/KovInterface.h"

// The object, font and widget classes, registered once for the process, with the log in a
// scratch folder of the benchmark's own (removed when the process ends).
inline void RegisterInterfaceOnce(const char* scratchName) {
    static bool once = [scratchName] {
        static TScratchFolder folder(scratchName);
        KovLogConfig().AppPath = folder.AppPath();
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
        return true;
    }();
    (void)once;
}
