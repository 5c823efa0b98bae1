// A root whose scripts run (general and engine natives, plus TRACE) with a
// real image cache over a temporary folder on the offscreen GL driver: the
// ground for animation, effect and image-list tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/image.h"
#include "game/element_classes.h"
#include "game/engine_natives.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "render/png_writer.h"
#include "render/render_fixture.h"
#include "script/interpreter.h"
#include "script/natives.h"
#include "support/temp_dir.h"

namespace qs::test {

// A plain native function carries no fixture, so SetUp points this at the running test's trace_
// and TearDown clears it. TRACE calls made while it is null are dropped.
inline std::vector<std::string>* g_motionTrace = nullptr;

// Only calls with exactly one argument are recorded, in their string form. Any other call is
// ignored and still reports success.
inline bool MotionTrace(TQSInterpreter&, TVarList& args, TVarItem&) {
  if (g_motionTrace && args.Count() == 1) g_motionTrace->push_back(args.Item(0).Value.ToString());
  return true;
}

inline void RegisterMotionTrace(TQSInterpreter& in) { in.SetFunction("TRACE", MotionTrace); }

// The interpreter pool installs these natives, so fixture scripts see the general and engine
// functions as well as TRACE.
inline constexpr NativeRegistrar kMotionNatives[] = {RegisterGeneralNatives, RegisterEngineNatives,
                                                     RegisterMotionTrace};

class MotionTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    g_motionTrace = &trace_;
    resources_ = std::make_unique<TResources>(dir_.path(), nullptr);
    // The cache loads through the resources over the temp folder, which is where WritePicture puts
    // its PNGs.
    cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
    state_.device = device_.get();
    state_.canvas = canvas_.get();
    state_.textures = textures_.get();
    state_.imageCache = cache_.get();
    // The pool needs the root attached before Run can execute scripts on its elements.
    root_ = std::make_unique<TQSDB>(StandardClasses());
    pool_.Attach(root_.get());
  }

  // Undoes SetUp in reverse: the pool lets go of the root before the root is destroyed, and the
  // cache outlives the elements.
  void TearDown() override {
    pool_.Attach(nullptr);
    root_.reset();
    cache_.reset();
    g_motionTrace = nullptr;
    RenderTest::TearDown();
  }

  void WritePicture(const std::string& name, int w, int h, uint32_t colour) {
    // The product is taken in size_t so a large picture does not overflow int.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, colour);
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / name, pixels.data(), w, h, &error)) << error;
  }

  template <typename T = TQSElement>
  T* Add(TQSElement& parent, const char* cls, const std::string& id = "") {
    // The cast is unchecked, so the caller must name a class whose element really is a T.
    TQSElement* e = StandardClasses().CreateChild(parent, cls);
    e->SetId(id);
    return static_cast<T*>(e);
  }

  TQSImage* AddImage(TQSElement& parent, const std::string& picture, const std::string& id, double x, double y) {
    auto* im = Add<TQSImage>(parent, "TQSImage", id);
    im->SetProperty("imImage", Variant::String(picture));
    im->SetProperty("rX", Variant::Float(x));
    im->SetProperty("rY", Variant::Float(y));
    return im;
  }

  // Runs a script with SELF = e.
  void Run(TQSElement& e, std::string_view source) { pool_.Run(e, pool_.Prepare(source), "Test", nullptr); }

  test::TempDir dir_;
  std::vector<std::string> trace_;
  EngineState state_;
  // Declared after state_, so it is built with the state already in place.
  InterpreterPool pool_{state_, kMotionNatives};
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSImageCache> cache_;
  std::unique_ptr<TQSDB> root_;
};

}  // namespace qs::test
