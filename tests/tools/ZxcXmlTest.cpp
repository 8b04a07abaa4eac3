/*
 * Runs the tool's "xml" subcommand on a file in a scratch folder. The subcommand parses the file
 * and writes it back in the game's layout, or with --tree prints the parsed element tree. The
 * fixture matches the zxc one, but Run puts "xml" ahead of the arguments. Parse faults are
 * reported on stderr without failing, while a missing or unnamed file exits with 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class ZxcXml : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) { return ReadWholeFile(path); }
    int Run(const std::string& args) {
        // Because "xml" is always inserted, Run("") still runs the subcommand with no file, which
        // must exit with 2.
        TProgramRun run = RunProgram(std::string(ZV_ZXC) + " xml " + args, dir_);
        Out = std::move(run.Out);
        Err = std::move(run.Err);
        return run.ExitCode;
    }
    std::string Out, Err;
    TScratchFolder scratch_;
    const fs::path dir_ = scratch_.Path();
};

TEST_F(ZxcXml, WritesTheDocumentAsTheGameWritesIt) {
    std::ofstream(Path("doc.xml"), std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<r a=\"&quot;\">\n  <b>x &amp; y</b><c/>\n</r>";
    ASSERT_EQ(Run("doc.xml"), 0) << Err;
    // The output uses CR LF and tab indentation, keeps entities escaped, puts a space before "/>",
    // and starts the sibling <c/> on its own line.
    EXPECT_EQ(Out,
              "<?xml version=\"1.0\"?>\r\n<r a=\"&quot;\">\r\n\t<b>x &amp; y</b>\r\n\t<c />\r\n"
              "</r>\r\n");
    EXPECT_EQ(Err, "");
    EXPECT_FALSE(fs::exists(Path("ZorvanOne.log")));
}

TEST_F(ZxcXml, TreeShowsNamesAttributesAndValuesByDepth) {
    std::ofstream(Path("doc.xml"), std::ios::binary)
        << "<r a=\"1\"><b>say \"hi\"</b><c d=\"\"/>tail</r>";
    ASSERT_EQ(Run("--tree doc.xml"), 0) << Err;
    // "root" comes first, then two spaces of indent per depth. Attributes appear as name="value"
    // and text after " = " with inner quotes backslash-escaped; "tail", written after r's
    // children, still belongs to r.
    EXPECT_EQ(Out, "root\n  r a=\"1\" = \"tail\"\n    b = \"say \\\"hi\\\"\"\n    c d=\"\"\n");
}

TEST_F(ZxcXml, MarkupFaultsGoToStandardErrorAndMissingFilesFail) {
    std::ofstream(Path("bad.xml"), std::ios::binary) << "<a x=\"1\" y/><b><!-- open";
    // The attribute without a value and the unclosed comment are reported, yet the run exits with
    // 0 and the tree holds only the root.
    EXPECT_EQ(Run("--tree bad.xml"), 0);
    EXPECT_EQ(Out, "root\n");
    EXPECT_NE(
        Err.find("bad.xml: [TKovXMLTag.MakeTypifiedLines] Comments started, but never ended!"),
        std::string::npos)
        << Err;
    EXPECT_EQ(Run("missing.xml"), 2);
    EXPECT_NE(Err.find("missing.xml"), std::string::npos);
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("--tree"), 2);
}

}  // namespace
