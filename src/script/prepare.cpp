// Entry operations and preparation: compiling with the one-entry cache,
// collecting PROCEDURE/FUNCTION declarations, pulling in USES/INCLUDE files,
// and running a prepared body.
#include <cerrno>
#include <string>

#include "script/interpreter.h"
#include "script/lexer.h"
#include "script/source_files.h"

namespace qs {

namespace {
// Deepest USES/INCLUDE nesting; a file statement at this depth or deeper fails with the "Can't
// open" error and reports ELOOP, since ReadScriptFile is then never called.
constexpr int kMaxFileDepth = 16;
// What one preparation may pull in through USES and INCLUDE, counting every
// time a file is read: a file that includes itself again and again must end
// rather than multiply without bound.
constexpr size_t kMaxIncludedBytes = size_t{16} << 20;
// Either this count or the byte limit above, once reached, makes every later file statement of the
// preparation report EFBIG without reading anything.
constexpr int kMaxIncludedFiles = 4096;
// Reaching this many entries empties the whole cache at once; lastProgram_ holds its own shared
// pointer, so the last result stays usable.
constexpr size_t kMaxCachedPrograms = 512;

// The range as Readable shows it, minus the blank after the last token; error messages quote the
// file name expression in this form.
std::string Spaced(const Program& p, int first, int last) {
  std::string s = p.Readable(first, last);
  if (!s.empty()) s.pop_back();
  return s;
}
}  // namespace

// One shared Program per compiled text, built on first sight, so repeated runs of the same text
// reuse its decoded tokens and per-range caches.
std::shared_ptr<const Program> TQSInterpreter::ProgramFor(std::string_view compiled) {
  // A pass runs the same event text for element after element: comparing
  // with the last one is cheaper than hashing the text.
  if (lastProgram_ && lastProgram_->Compiled() == compiled) return lastProgram_;
  auto it = programs_.find(compiled);
  if (it != programs_.end()) return lastProgram_ = it->second;
  if (programs_.size() >= kMaxCachedPrograms) programs_.clear();
  auto p = std::make_shared<const Program>(std::string(compiled));
  programs_.emplace(std::string(compiled), p);
  return lastProgram_ = p;
}

// Compiles only when the source differs from the previous call's; compileCount_ counts real
// compilations. Sources that compile to the same text share one Program through ProgramFor.
std::shared_ptr<const Program> TQSInterpreter::CompileCached(std::string_view source) {
  if (lastCompiled_ && source == lastSource_) return lastCompiled_;
  ++compileCount_;
  lastSource_ = std::string(source);
  lastCompiled_ = ProgramFor(CompileSource(source));
  return lastCompiled_;
}

// Registers the PROCEDURE or FUNCTION header [first, last): keyword, a new name, "(", identifiers
// separated by commas, ")". The first problem reports an error and registers nothing. The body
// statement is copied into its own Program, or an empty one when there is no body.
void TQSInterpreter::PrepareHeader(const Program& p, int first, int last, const Program* body, int bodyFirst,
                                   int bodyLast) {
  if (first + 1 >= last || p.Code(first + 1) != Tok::Ident) {
    Error("Invalid procedure name", p, first, last, 4);
    return;
  }
  TProcItem item;
  item.Name = std::string(p.Text(first + 1));
  item.IsFunction = p.Code(first) == Tok::Function;
  if (FindProc(item.Name) >= 0) {
    Error("Duplicate procedure name", p, first, last, 24);
    return;
  }
  if (first + 2 >= last || p.Code(first + 2) != Tok::LParen) {
    Error("( expected", p, first, last, 2);
    return;
  }
  int i = first + 3;
  // i == -1 ends the parameter loop; "()" gives no parameters, and "F(a, b)" reads a, comma, b,
  // then ")".
  if (i < last && p.Code(i) == Tok::RParen) i = -1;
  while (i >= 0) {
    if (i >= last || p.Code(i) != Tok::Ident) {
      Error("Invalid function call", p, first, last, 7);
      return;
    }
    item.Params.emplace_back(p.Text(i));
    item.ParamHashes.push_back(p.At(i).hash);
    ++i;
    if (i < last && p.Code(i) == Tok::Comma) {
      ++i;
    } else if (i < last && p.Code(i) == Tok::RParen) {
      i = -1;
    } else {
      Error("Invalid function call", p, first, last, 7);
      return;
    }
  }
  // Copying the body's compiled text means the procedure keeps no reference into p.
  item.Body = std::make_shared<const Program>(body ? std::string(body->CompiledRange(bodyFirst, bodyLast))
                                                   : std::string());
  procs_.push_back(std::make_shared<const TProcItem>(std::move(item)));
  // procs_ changed, so ProceduresChanged is called, as PrepareText and RunPrepared also do after
  // clearing it.
  ProceduresChanged();
}

// Evaluates the file name, reads and compiles the file, then prepares it one level deeper so its
// declarations register. Only INCLUDE appends the file's other statements to body; for USES they
// are dropped.
void TQSInterpreter::PrepareFile(const Program& p, int first, int last, bool include, std::string& body,
                                 int depth) {
  std::string keyword(TokenText(p.Code(first)));
  std::string expr = Spaced(p, first + 1, last);
  Variant name;
  if (!EvalRange(p, first + 1, last, name)) {
    Error("Invalid filename \"" + expr + "\" in " + keyword + " statement", p, first, last, 1);
    return;
  }
  std::string text;
  // Starts as ELOOP, so a refusal for depth still reports a code.
  int error = ELOOP;
  if (includedFiles_ >= kMaxIncludedFiles || includedBytes_ >= kMaxIncludedBytes) error = EFBIG;
  if (error == EFBIG || depth >= kMaxFileDepth ||
      !ReadScriptFile(context_->baseFolder, name.ToString(), text, error)) {
    Error("Can't open file \"" + expr + "\", error code " + std::to_string(error), p, first, last, 25);
    return;
  }
  // Counted only after a successful read, so one file can carry the byte total past the limit; the
  // check applies to the next read.
  ++includedFiles_;
  includedBytes_ += text.size();
  std::string compiled;
  if (!IsCompiled(text)) {
    ++compileCount_;
    compiled = CompileSource(text);
  } else {
    compiled = std::move(text);
  }
  Program source(std::move(compiled));
  // This Program is local; only the text appended to body and the copied procedure bodies outlive
  // the call.
  std::string fileBody = Prepare(source, depth + 1);
  if (include) body += fileBody;
}

// Walks the statements: headers register procedures and take the next statement as their body,
// file statements are pulled in, and every other statement is appended to the result followed by a
// ";" token. It stops on an error or on a statement FindStatement cannot end.
std::string TQSInterpreter::Prepare(const Program& src, int depth) {
  std::string body;
  int n = src.Size();
  int pos = 0;
  auto skipEmpty = [&](int at) {
    while (at < n && src.Code(at) == Tok::Semicolon) ++at;
    return at;
  };
  while (errorCode_ == 0 && (pos = skipEmpty(pos)) < n) {
    int end;
    if (!FindStatement(src, pos, n, end)) break;
    switch (src.Code(pos)) {
      case Tok::Procedure:
      case Tok::Function: {
        // With nothing after the header, bodyEnd equals bodyFirst (at least n), so pos goes past n
        // and the walk ends.
        int bodyFirst = skipEmpty(end + 1), bodyEnd = bodyFirst;
        if (bodyFirst < n && !FindStatement(src, bodyFirst, n, bodyEnd)) return body;
        PrepareHeader(src, pos, end, bodyFirst < n ? &src : nullptr, bodyFirst, bodyEnd);
        pos = bodyEnd + 1;
        break;
      }
      case Tok::Uses:
      case Tok::Include:
        PrepareFile(src, pos, end, src.Code(pos) == Tok::Include, body, depth);
        pos = end + 1;
        break;
      default:
        body += src.CompiledRange(pos, end);
        // The ";" token in its encoded form: marker, code + 64, then its text, as the Program
        // constructor decodes it.
        body += kTokenMarker;
        body += static_cast<char>(static_cast<int>(Tok::Semicolon) + 64);
        body += ';';
        pos = end + 1;
    }
  }
  return body;
}

// Resets the error, the procedure table and both include counters before preparing at depth 0.
std::string TQSInterpreter::PrepareText(std::string_view source) {
  ClearError();
  procs_.clear();
  ProceduresChanged();
  includedFiles_ = 0;
  includedBytes_ = 0;
  std::shared_ptr<const Program> src = IsCompiled(source) ? ProgramFor(source) : CompileCached(source);
  return Prepare(*src, 0);
}

bool TQSInterpreter::RunBody(const std::shared_ptr<const Program>& body) {
  // Only the outermost run starts the budget; runs nested inside it share that budget.
  if (runs_ == 0) StartBudget();
  ++runs_;
  RunList(*body, 0, body->Size());
  --runs_;
  return errorCode_ == 0;
}

bool TQSInterpreter::RunPrepared(std::string_view compiled) {
  // Saved for a nested run, which must not change the caller's block depth.
  int outerDepth = blockDepth_;
  ClearError();
  procs_.clear();
  ProceduresChanged();
  bool ok = RunBody(ProgramFor(compiled));
  if (runs_ > 0) blockDepth_ = outerDepth;  // a run nested by "Exec" leaves the caller's depth alone
  return ok;
}

bool TQSInterpreter::ExecuteText(std::string_view source) {
  int outerDepth = blockDepth_;
  std::string body = PrepareText(source);
  // An error during preparation means nothing runs.
  bool ok = errorCode_ == 0 && RunBody(ProgramFor(body));
  if (runs_ > 0) blockDepth_ = outerDepth;
  return ok;
}

}  // namespace qs
