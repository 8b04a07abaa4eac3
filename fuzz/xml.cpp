// The XML reader on arbitrary bytes: read, write, read again. Wherever the writer can express the
// tree (every name starts and ends like a name, see Writable), the second tree must equal the
// first and writing it again must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "support/ScratchFolder.h"

namespace {

// A name the writer would turn into other markup: "</x", "<?x", "<!--x", "<x/>" for a tag with
// content, or one that ends in a control character (trimmed away when read back).
bool WritableName(const std::string& name) {
    if (!name.empty() && (name.front() == '/' || name.front() == '?' || name.back() == '/' ||
                          static_cast<unsigned char>(name.back()) <= ' '))
        return false;
    return name.rfind("!--", 0) != 0;
}

bool Writable(const TKovXMLTag& root) {
    std::vector<const TKovXMLTag*> pending;
    for (const auto& tag : root.Tags) pending.push_back(tag.get());
    while (!pending.empty()) {
        const TKovXMLTag* tag = pending.back();
        pending.pop_back();
        if (!WritableName(tag->Name)) return false;
        for (const auto& child : tag->Tags) pending.push_back(child.get());
    }
    return true;
}

bool SameTags(const TKovXMLTag& a, const TKovXMLTag& b) {
    std::vector<std::pair<const TKovXMLTag*, const TKovXMLTag*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->Tags.size() != y->Tags.size()) return false;
        for (size_t i = 0; i < x->Tags.size(); ++i) {
            const TKovXMLTag& cx = *x->Tags[i];
            const TKovXMLTag& cy = *y->Tags[i];
            if (cx.Name != cy.Name || cx.Value != cy.Value || cx.Attributes != cy.Attributes ||
                cy.Parent != y)
                return false;
            pending.emplace_back(&cx, &cy);
        }
    }
    return true;
}

// The root's own value is never written, nor its name and attributes unless it is "xml".
bool SameDocument(const TKovParser& a, const TKovParser& b) {
    if (a.Name == "xml" && (b.Name != "xml" || a.Attributes != b.Attributes)) return false;
    if (a.Name != "xml" && (b.Name != "root" || !b.Attributes.empty())) return false;
    return SameTags(a, b);
}

void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, text.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Faults of the markup go to the log: keep it out of the working folder and small.
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_xml");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }

    TKovParser first;
    first.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Reading twice from the same lines builds the same tree.
    TKovParser rebuilt;
    rebuilt.Lines = first.Lines;
    rebuilt.BuildTree();
    if (rebuilt.Name != first.Name || rebuilt.Value != first.Value ||
        rebuilt.Attributes != first.Attributes || !SameTags(first, rebuilt))
        Fail("BuildTree is not repeatable", first.Text());

    if (!Writable(first)) return 0;
    first.MakeText();
    std::string written = first.Text();
    TKovParser second;
    second.LoadFromText(written);
    if (!SameDocument(first, second)) Fail("the tree read back differs", written);
    second.MakeText();
    if (second.Text() != written) Fail("writing again gives another text", written);
    return 0;
}
