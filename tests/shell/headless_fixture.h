// Runs `qsplay --headless` on a small game that `qstool build` makes from
// YAML in a fresh folder, and reads back its dumps and screenshots.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "media/bitmap.h"
#include "media/decoders.h"
#include "support/temp_dir.h"

namespace qs::shell {

class HeadlessRun : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    qstool_ = std::getenv("QSTOOL") ? std::getenv("QSTOOL") : "";
    qsplay_ = std::getenv("QSPLAY") ? std::getenv("QSPLAY") : "";
    if (qstool_.empty() || qsplay_.empty()) GTEST_SKIP() << "QSTOOL or QSPLAY is not set";
  }

  // Builds the game and plays it; returns the exit status.
  int Play(const std::string& yaml, const std::string& input, const std::string& args) {
    dir_.Write("g.yaml", yaml);
    dir_.Write("in.txt", input);
    std::string d = "'" + dir_.path().string() + "/";
    if (Run("'" + qstool_ + "' build " + d + "g.yaml' -o " + d + "g.qsf'") != 0) return -1;
    // Output files named without a folder go to the test's folder.
    std::string absolute = std::regex_replace(args, std::regex(R"((\d+):([\w.]+)(\s|$))"),
                                              "$1:" + dir_.path().string() + "/$2$3");
    return Run("'" + qsplay_ + "' --headless --log-level error --input " + d + "in.txt' " + absolute + " " + d +
               "g.qsf'");
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  json Dump(const std::string& name) const { return json::parse(test::ReadFile(dir_.path() / name)); }

  // The value of a variable of the element with that key; -1 when absent.
  static int64_t Var(const json& e, int key, const std::string& name) {
    if (e["properties"]["Key"] == key) {
      for (const auto& v : e["variables"])
        if (v["name"] == name) return v["value"].get<int64_t>();
      return -1;
    }
    for (const auto& c : e["children"])
      if (int64_t v = Var(c, key, name); v != -1) return v;
    return -1;
  }

  TBitmap Screenshot(const std::string& name) const {
    return DecodePng(test::ReadFile(dir_.path() / name), name);
  }

  static int Run(const std::string& cmd) {
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  test::TempDir dir_;
  std::string qstool_, qsplay_;
};

}  // namespace qs::shell
