#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ZxcXml : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("zv_zxcxml_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Run(const std::string& args) {
        std::string command = "cd '" + dir_.string() + "' && " + ZV_ZXC + " xml " + args + " >" +
                              Path("out.txt") + " 2>" + Path("err.txt");
        int status = std::system(command.c_str());
        Out = Read(Path("out.txt"));
        Err = Read(Path("err.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out, Err;
    fs::path dir_;
};

TEST_F(ZxcXml, WritesTheDocumentAsTheGameWritesIt) {
    std::ofstream(Path("doc.xml"), std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<r a=\"&quot;\">\n  <b>x &amp; y</b><c/>\n</r>";
    ASSERT_EQ(Run("doc.xml"), 0) << Err;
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
    EXPECT_EQ(Out, "root\n  r a=\"1\" = \"tail\"\n    b = \"say \\\"hi\\\"\"\n    c d=\"\"\n");
}

TEST_F(ZxcXml, MarkupFaultsGoToStandardErrorAndMissingFilesFail) {
    std::ofstream(Path("bad.xml"), std::ios::binary) << "<a x=\"1\" y/><b><!-- open";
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
