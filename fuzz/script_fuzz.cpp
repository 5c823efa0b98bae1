// Any bytes as script source: preparing and running must neither crash nor
// hang, and a run with caching must end exactly like one that reads
// everything from the tokens (variables, error code, message, statement).
// A statement budget (off in the product) ends endless loops here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "script/interpreter.h"
#include "script/natives.h"
#include "script/random.h"

namespace {

// Everything a run leaves that a script or its caller can observe.
std::string Outcome(std::string_view source, bool caching) {
  qs::TQSInterpreter in;
  qs::RegisterGeneralNatives(in);
  qs::RegisterRandomNative(in);
  qs::SeedRandom(1);  // both runs draw the same numbers
  in.Context().baseFolder = "/nonexistent-script-fuzz-folder";
  in.SetCaching(caching);
  in.SetStatementBudget(2000);
  std::string out;
  auto note = [&](const char* step) {
    out += std::string(step) + ": " + std::to_string(in.ErrorCode()) + " " + in.ErrorMessage();
    // Where the native stack runs out depends on frame sizes, which differ
    // between the two ways (as between builds): only the error is compared.
    if (in.ErrorMessage() != "Stack overflow") out += " | " + in.ErrorStatement();
    out += "\n";
  };
  in.ExecuteText(source);
  note("run");
  // The prepared body of the same text, run later without its procedures.
  std::string body = in.PrepareText(source);
  in.RunPrepared(body);
  note("body");
  qs::TVarItem result;
  in.Evaluate(body, result);
  note("expression");
  out += result.Value.ToString() + "\n";
  for (const qs::TVarItem& it : in.Vars()) {
    out += it.Name + "=" + qs::KindName(it.Value.kind()) + ":" + it.Value.ToString();
    if (it.Value.kind() == qs::VKind::Float || it.Value.kind() == qs::VKind::Date) {
      double d = it.Value.raw_float();
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      out += "#" + std::to_string(bits);
    }
    out += "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    qs::log::SetLevel(qs::log::Level::Error);
    return true;
  }();
  (void)quiet;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  std::string cached = Outcome(source, true);
  std::string walked = Outcome(source, false);
  if (cached != walked) {
    std::fprintf(stderr, "cached run:\n%s\nuncached run:\n%s\n", cached.c_str(), walked.c_str());
    std::abort();
  }
  return 0;
}
