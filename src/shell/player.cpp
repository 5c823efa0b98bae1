#include "shell/player.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "game/live_dump.h"
#include "game/qsdb.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "platform/stop_signals.h"
#include "render/png_writer.h"
#include "script/random.h"
#include "shell/game_session.h"
#include "shell/input_script.h"

namespace qs::shell {
namespace {

constexpr uint64_t kTickMs = 1000 / FrameTimer::kTicksPerSecond;
// Headless runs are repeatable: the same game and input give the same run.
constexpr uint32_t kHeadlessSeed = 1;

bool IsYamlName(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".yaml" || ext == ".yml";
}

// A ".yaml" dump is the description form `qstool build` reads; any other
// name gets the JSON live form.
bool WriteDump(const TQSDB* root, const std::string& file, std::ostream& err) {
  std::string text;
  if (IsYamlName(file))
    text = root ? LiveTreeToYaml(*root) : std::string("{}\n");
  else
    text = (root ? LiveTreeToJson(*root) : nlohmann::ordered_json::object()).dump(2) + "\n";
  if (!fs::WriteFileAtomic(file, text)) {
    err << "qsplay: cannot write " << file << "\n";
    return false;
  }
  return true;
}

bool WriteScreenshot(GameSession& session, const std::string& file, std::ostream& err) {
  std::vector<uint32_t> pixels;
  std::string error = "the frame cannot be read";
  if (!session.ReadFrame(pixels) || !WritePng(file, pixels.data(), TGfxDevice::Width, TGfxDevice::Height, &error)) {
    err << "qsplay: cannot write " << file << ": " << error << "\n";
    return false;
  }
  return true;
}

// The folder an output file goes to must exist and take new files, so a long
// run does not end with nothing written.
bool CheckOutput(const std::string& file, std::string& error) {
  namespace sfs = std::filesystem;
  sfs::path p(file);
  sfs::path folder = p.has_parent_path() ? p.parent_path() : sfs::path(".");
  std::error_code ec;
  if (!sfs::is_directory(folder, ec)) {
    error = "cannot write " + file + ": no folder " + folder.string();
    return false;
  }
  if (sfs::is_directory(p, ec)) {
    error = "cannot write " + file + ": it is a folder";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write " + file + ": folder " + folder.string() + " is not writable";
    return false;
  }
  return true;
}

// Turns one scripted line into window events for the session; a click's
// release waits for the next tick.
void ApplyInput(GameSession& s, const InputEvent& in, std::vector<InputEvent>& later) {
  using platform::Event;
  using platform::EventKind;
  Event e;
  e.x = in.x;
  e.y = in.y;
  switch (in.verb) {
    case InputVerb::Move: e.kind = EventKind::MouseMove; break;
    case InputVerb::Down:
      e.kind = EventKind::MouseDown;
      e.button = in.right ? platform::MouseButton::Right : platform::MouseButton::Left;
      break;
    case InputVerb::Up: e.kind = EventKind::MouseUp; break;
    case InputVerb::Click: {
      e.kind = EventKind::MouseDown;
      e.button = platform::MouseButton::Left;
      InputEvent up = in;
      up.verb = InputVerb::Up;
      up.tick = in.tick + 1;
      later.push_back(up);
      break;
    }
    case InputVerb::Key: {
      e.kind = EventKind::KeyDown;
      e.key = in.code;
      e.alt = in.alt;
      s.Handle(e);
      // As a real key press: Backspace, Enter, Tab and Escape also type
      // their control character.
      if (const uint16_t c = platform::ControlCharForKey(in.code, false, in.alt)) {
        Event ch;
        ch.kind = EventKind::Char;
        ch.code = c;
        s.Handle(ch);
      }
      return;
    }
    case InputVerb::Char:
      e.kind = EventKind::Char;
      e.code = static_cast<uint16_t>(in.code);
      break;
    case InputVerb::Text: {
      std::vector<Event> chars;
      platform::AppendCharEvents(in.text.c_str(), chars);
      for (const Event& c : chars) s.Handle(c);
      return;
    }
    case InputVerb::Activate: e.kind = in.code ? EventKind::Activate : EventKind::Deactivate; break;
  }
  s.Handle(e);
}

// What the run has to do after given ticks.
class RunScript {
 public:
  RunScript(const PlayerOptions& o, std::vector<InputEvent> input) : o_(o), input_(std::move(input)) {}

  // The last tick anything is asked for (headless runs without --ticks
  // stop there).
  int64_t LastTick() const {
    int64_t last = 0;
    for (const auto& t : o_.screenshots) last = std::max(last, t.tick);
    for (const auto& t : o_.dumps) last = std::max(last, t.tick);
    for (const auto& e : input_) last = std::max(last, e.tick + (e.verb == InputVerb::Click ? 1 : 0));
    return last;
  }

  void BeforeTick(GameSession& s, int64_t tick) {
    std::vector<InputEvent> later;
    for (const auto& e : input_)
      if (e.tick == tick) ApplyInput(s, e, later);
    input_.insert(input_.end(), later.begin(), later.end());
  }

  // False when an output file could not be written.
  bool AfterFrame(GameSession& s, int64_t tick, std::ostream& err) {
    bool ok = true;
    for (const auto& d : o_.dumps)
      if (d.tick == tick) ok = WriteDump(s.Root(), d.file, err) && ok;
    for (const auto& p : o_.screenshots)
      if (p.tick == tick) ok = WriteScreenshot(s, p.file, err) && ok;
    return ok;
  }

 private:
  const PlayerOptions& o_;
  std::vector<InputEvent> input_;
};

}  // namespace

int RunPlayer(const PlayerOptions& options, std::string_view programName, std::ostream&, std::ostream& err) {
  log::SetLevel(options.log_level);
  GameLocation location;
  std::string error;
  if (!LocateGame(options.game, programName, location, error) || !CheckIsGame(location, programName, error)) {
    err << "qsplay: " << error << "\n";
    return 1;
  }
  for (const auto* list : {&options.screenshots, &options.dumps}) {
    for (const TickFile& tf : *list) {
      if (!CheckOutput(tf.file, error)) {
        err << "qsplay: " << error << "\n";
        return 1;
      }
    }
  }
  std::vector<InputEvent> input = options.input_events;
  uint64_t seed = options.seed ? *options.seed
                  : options.headless
                      ? kHeadlessSeed
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SeedRandom(seed);

  // Caught before the platform starts, so that it keeps our handlers.
  platform::CatchStopSignals();
  GameSession session;
  SessionOptions so;
  so.headless = options.headless;
  so.windowed = options.windowed;
  so.fullscreen = options.fullscreen;
  so.skipIntro = options.skip_intro;
  so.dataDir = options.data_dir;
  if (!session.Start(location, so, error)) {
    err << "qsplay: " << error << "\n";
    return 1;
  }
  RunScript script(options, std::move(input));
  bool ok = true;
  int64_t tick = 0;

  if (options.headless) {
    // Virtual time: each tick is followed by one frame.
    const int64_t last = options.ticks ? *options.ticks : script.LastTick();
    session.RenderFrame();
    ok = script.AfterFrame(session, 0, err) && ok;
    session.FinishFrame();
    while (tick < last && !session.Closed() && !platform::StopSignal()) {
      ++tick;
      script.BeforeTick(session, tick);
      session.AdvanceVirtualTime(kTickMs);
      // An inactive game runs no ticks; its virtual time still passes.
      if (session.Timer().Enabled()) session.Tick();
      session.RenderFrame();
      ok = script.AfterFrame(session, tick, err) && ok;
      session.FinishFrame();
    }
  } else {
    std::vector<platform::Event> events;
    int64_t reported = -1;
    while (!session.Closed() && !(options.ticks && tick >= *options.ticks) && !platform::StopSignal()) {
      events.clear();
      session.PumpEvents(events);
      for (const auto& e : events) session.Handle(e);
      if (session.Closed()) break;
      FrameTimer& timer = session.Timer();
      if (!timer.FrameDue(session.Now())) {
        platform::SleepMs(static_cast<uint32_t>(std::clamp<uint64_t>(timer.Enabled() ? timer.WaitMs(session.Now()) : 10, 1, 10)));
        continue;
      }
      session.RenderFrame();
      // The first frame after a tick is the one its screenshot shows.
      if (tick != reported) ok = script.AfterFrame(session, tick, err) && ok;
      reported = tick;
      session.Present();
      for (int n = timer.FrameDone(session.Now()); n > 0 && !session.Closed(); --n) {
        if (options.ticks && tick >= *options.ticks) break;
        ++tick;
        script.BeforeTick(session, tick);
        session.Tick();
      }
    }
    // The last tick's frame, which the loop ends before drawing.
    if (tick != reported && !session.Closed()) {
      session.RenderFrame();
      ok = script.AfterFrame(session, tick, err) && ok;
    }
  }
  session.Close();
  // A run that a signal cut short tells its caller so, the way shells
  // report a program that the signal ended (130 for SIGINT, 143 for SIGTERM).
  if (const int sig = platform::StopSignal()) {
    log::Info("stopped by signal ", sig);
    return 128 + sig;
  }
  return ok ? 0 : 1;
}

}  // namespace qs::shell
