// Writes a fresh deployment secrets file (mode 0600) with random values:
//   make_secrets [--if-missing] <path>
// --if-missing leaves an existing file alone, so one build folder keeps one set
// of keys.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string RandomText(std::random_device &random, size_t length,
                       const char *alphabet, size_t alphabetSize) {
  std::uniform_int_distribution<size_t> pick(0, alphabetSize - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i)
    s.push_back(alphabet[pick(random)]);
  return s;
}

} // namespace

int main(int argc, char **argv) {
  bool ifMissing = false;
  const char *path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--if-missing") == 0)
      ifMissing = true;
    else
      path = argv[i];
  }
  if (path == nullptr) {
    std::fprintf(stderr, "usage: make_secrets [--if-missing] <path>\n");
    return 2;
  }
  std::error_code ec;
  if (ifMissing && fs::exists(path, ec))
    return 0;

  std::random_device random; // the system's entropy source
  static const char kHex[] = "0123456789abcdef";
  static const char kSign[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string text =
      "; Deployment secrets of the client, the test server and the test hall. "
      "Keep private.\n"
      "[SECRETS]\nSocketKeyTable=" +
      RandomText(random, 1024, kHex, 16) +
      "\nHallKey=" + RandomText(random, 256, kHex, 16) +
      "\nVSign=" + RandomText(random, 16, kSign, sizeof kSign - 1) + "\n";

  // Create the file empty and private first, so the values are never readable
  // by others.
  fs::remove(path, ec);
  {
    std::ofstream create(path, std::ios::binary | std::ios::trunc);
    if (!create) {
      std::fprintf(stderr, "make_secrets: cannot create %s\n", path);
      return 1;
    }
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace, ec);
  if (ec) {
    std::fprintf(stderr, "make_secrets: cannot restrict %s: %s\n", path,
                 ec.message().c_str());
    fs::remove(path, ec);
    return 1;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "make_secrets: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
