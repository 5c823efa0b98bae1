// Runs one qstool command in process, as "qstool NAME ARGS..." with the
// given text on standard input; standard output is captured and a command
// line the tool refuses gives status 2.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace qs::tool {

struct Outcome {
  int status = -1;
  std::string out;
};

template <typename AddCommand>
Outcome RunCommand(AddCommand add, const std::string& name, std::vector<std::string> args,
                   const std::string& input = "") {
  CLI::App app;
  app.require_subcommand(1);
  int status = 0;
  add(app, status);
  args.insert(args.begin(), name);
  // CLI11 takes the words last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  std::istringstream in(input);
  std::streambuf* old = std::cin.rdbuf(in.rdbuf());
  Outcome r;
  testing::internal::CaptureStdout();
  try {
    app.parse(reversed);
    r.status = status;
  } catch (const CLI::ParseError&) {
    r.status = 2;
  }
  r.out = testing::internal::GetCapturedStdout();
  std::cin.rdbuf(old);
  return r;
}

}  // namespace qs::tool
