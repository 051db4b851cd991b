/*
 * Checks how the 41-byte sign-on file is written, read back, refused and removed, and where it is
 * placed. The fixture gives each test a fresh folder; a test fills it through writeSignOnFile or
 * plants a raw file, link, folder or FIFO, then looks at what readSignOnFile accepts and which
 * reason it reports. The path test changes environment variables through a guard that puts the old
 * values back.
 */
#include "platform/signon_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tavo {
namespace {

namespace fs = std::filesystem;

// A private folder standing in for the runtime folder.
class SignOnFolder : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in the string's own buffer, so pattern holds the real folder name
  // afterwards. path_ is only a name here; no file exists until a test makes one.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavo-signon-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "tavo-signon").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Byte 1 stays zero from the initialisation. Tests change byte 0, here 7, to tell one block from
  // another.
  static SignOnBlock sample() {
    SignOnBlock b{};
    b[0] = 7;
    for (size_t i = 2; i < b.size(); ++i) b[i] = 'Y';
    return b;
  }
  // The explicit chmod is needed because the umask limits the mode of a new file, and a file that
  // already exists keeps its old mode when it is truncated.
  void writeRaw(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  // The size is passed because the zero at index 1 would end a C string after one byte.
  std::string sampleBytes() const {
    SignOnBlock b = sample();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(SignOnFolder, WrittenBlockIsPrivateAndReadsBack) {
  std::string error, why;
  ASSERT_TRUE(writeSignOnFile(path_, sample(), error)) << error;
  struct stat st;
  // lstat does not follow links, so a symbolic link at this path would fail the regular-file
  // check.
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 41);
  SignOnBlock got;
  ASSERT_TRUE(readSignOnFile(path_, got, why)) << why;
  EXPECT_EQ(got, sample());

  // Writing again replaces the block; no temporary file is left behind.
  SignOnBlock other = sample();
  other[0] = 9;
  ASSERT_TRUE(writeSignOnFile(path_, other, error)) << error;
  ASSERT_TRUE(readSignOnFile(path_, got, why)) << why;
  EXPECT_EQ(got[0], 9);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  ASSERT_TRUE(removeSignOnFile(path_, error)) << error;
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(removeSignOnFile(path_, error));  // already gone: fine
}

// Every file that another user could have placed, read or changed counts as
// no block, and so does anything that is not 41 bytes.
TEST_F(SignOnFolder, FilesThatCannotBeBelievedCountAsNoBlock) {
  const std::string good = sampleBytes();
  struct Case {
    const char* what;
    std::string bytes;
    mode_t mode;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"readable by all", good, 0644, "open to other users"},
      {"readable by the group", good, 0640, "open to other users"},
      {"writable by others", good, 0602, "open to other users"},
      {"one byte short", good.substr(0, 40), 0600, "holds 40 bytes"},
      {"one byte more", good + "Y", 0600, "holds 42 bytes"},
      {"empty", "", 0600, "holds 0 bytes"},
  };
  for (const Case& c : cases) {
    writeRaw(path_, c.bytes, c.mode);
    SignOnBlock got;
    // The filler shows that a refused read clears the block: had it been left untouched, it would
    // still hold 0xEE and differ from SignOnBlock{}.
    got.fill(0xEE);
    std::string why;
    EXPECT_FALSE(readSignOnFile(path_, got, why)) << c.what;
    EXPECT_NE(why.find(c.reasonHas), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(got, SignOnBlock{}) << c.what;
  }
}

TEST_F(SignOnFolder, MissingFileSymlinkFolderAndFifoCountAsNoBlock) {
  SignOnBlock got;
  std::string why, error;
  EXPECT_FALSE(readSignOnFile(path_, got, why));
  EXPECT_NE(why.find("no sign-on file"), std::string::npos) << why;

  // A link to a perfectly good block is still refused.
  const std::string real = (dir_ / "real").string();
  writeRaw(real, sampleBytes(), 0600);
  fs::create_symlink(real, path_);
  EXPECT_FALSE(readSignOnFile(path_, got, why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  // Writing replaces the link itself and leaves its target alone.
  SignOnBlock other = sample();
  other[0] = 3;
  ASSERT_TRUE(writeSignOnFile(path_, other, error)) << error;
  EXPECT_FALSE(fs::is_symlink(path_));
  ASSERT_TRUE(readSignOnFile(real, got, why)) << why;
  // Had the write gone through the link, this byte would be 3.
  EXPECT_EQ(got[0], 7);
  fs::remove(path_);

  fs::create_directory(path_);
  EXPECT_FALSE(readSignOnFile(path_, got, why));
  // The name must be free again, since mkfifo fails on an existing path.
  fs::remove(path_);

  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);  // nobody writes it: must not wait
  EXPECT_FALSE(readSignOnFile(path_, got, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

TEST_F(SignOnFolder, FileOfAnotherOwnerCountsAsNoBlock) {
  writeRaw(path_, sampleBytes(), 0600);
  // A group of -1 leaves the group unchanged. With root's rights the file can still be opened
  // despite mode 0600, so the refusal has to come from the owner check.
  if (::chown(path_.c_str(), ::geteuid() + 1000, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "giving a file away needs root";
  SignOnBlock got;
  std::string why;
  EXPECT_FALSE(readSignOnFile(path_, got, why));
  EXPECT_NE(why.find("another user"), std::string::npos) << why;
}

// The hand-over file's place: the runtime folder when it is one, else home.
class EnvironmentValue {
 public:
  // Copies the old value, because a later setenv may invalidate the pointer from getenv. An empty
  // optional means the variable was not set, which differs from being set to an empty string.
  explicit EnvironmentValue(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvironmentValue() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void set(const std::string& v) { ::setenv(name_, v.c_str(), 1); }
  void unset() { ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SignOnFolder, PathIsInTheRuntimeFolderElseAtHome) {
  EnvironmentValue runtime("XDG_RUNTIME_DIR"), home("HOME");
  home.set("/home/someone");
  runtime.set(dir_.string());
  EXPECT_EQ(signOnFilePath(), dir_.string() + "/tavo-signon");
  runtime.set((dir_ / "not-there").string());
  EXPECT_EQ(signOnFilePath(), "/home/someone/.tavo-signon");
  runtime.set("relative/folder");
  EXPECT_EQ(signOnFilePath(), "/home/someone/.tavo-signon");
  runtime.unset();
  EXPECT_EQ(signOnFilePath(), "/home/someone/.tavo-signon");
}

}  // namespace
}  // namespace tavo
