// Any bytes as script source: preparing and running must neither crash nor
// hang. A statement budget (off in the product) ends endless loops here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "script/interpreter.h"
#include "script/natives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    qs::log::SetLevel(qs::log::Level::Error);
    return true;
  }();
  (void)quiet;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  qs::TQSInterpreter in;
  qs::RegisterGeneralNatives(in);
  qs::RegisterRandomNative(in);
  in.Context().baseFolder = "/nonexistent-script-fuzz-folder";
  in.SetStatementBudget(2000);
  in.ExecuteText(source);
  // The prepared body of the same text, run later without its procedures.
  std::string body = in.PrepareText(source);
  in.RunPrepared(body);
  qs::TVarItem result;
  in.Evaluate(body, result);
  return 0;
}
