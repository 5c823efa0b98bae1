// Expressions: six infix levels over a token range, unary operators and
// primaries (literals, parentheses, variables with index lists, calls).
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "script/interpreter.h"
#include "script/operators.h"

namespace qs {

namespace {
// Stack a run may use below its first frame; the main thread has 8 MB.
constexpr uintptr_t kMaxStackBytes = 3u << 20;

// The infix level of an operator token, 1 (OR, XOR) to 6 ("^", SHL, SHR);
// 0 for anything else.
int LevelOf(Tok t) {
  switch (t) {
    case Tok::Or:
    case Tok::Xor: return 1;
    case Tok::And: return 2;
    case Tok::Eq:
    case Tok::Ne:
    case Tok::Gt:
    case Tok::Lt:
    case Tok::Ge:
    case Tok::Le: return 3;
    case Tok::Plus:
    case Tok::Minus: return 4;
    case Tok::Star:
    case Tok::Slash: return 5;
    case Tok::Caret:
    case Tok::Shl:
    case Tok::Shr: return 6;
    default: return 0;
  }
}

std::string OperandMessage(Tok op) { return "Invalid operand types for \"" + std::string(TokenText(op)) + "\""; }

// Reads an expression range the way the evaluator's walk does and writes
// its steps; false when the range is not one CompiledExpr can hold.
class ExprCompiler {
 public:
  ExprCompiler(const Program& p, int first, int last, std::vector<ExprStep>& steps)
      : p_(p), last_(last), pos_(first), steps_(steps) {}
  bool Compile() { return Level(1) && pos_ == last_; }
  bool Indexed() const { return indexed_; }

 private:
  static constexpr int kMaxNesting = 32;

  Tok Cur() const { return pos_ < last_ ? p_.Code(pos_) : Tok::End; }
  bool Push(ExprStep::Kind kind, Tok op, int token, int stackChange) {
    ExprStep& s = steps_.emplace_back();
    s.kind = kind;
    s.op = op;
    s.token = token;
    if (kind == ExprStep::Literal && !p_.LiteralValue(token).IsString()) {
      s.isPlain = true;
      s.plain = p_.LiteralValue(token).Plain();
    }
    depth_ += stackChange;
    return depth_ <= CompiledExpr::kMaxStack;
  }

  bool Level(int minLevel) {
    if (!Unary()) return false;
    while (true) {
      Tok op = Cur();
      int level = LevelOf(op);
      if (level < minLevel || level == 0) return true;
      ++pos_;
      if (!Level(level + 1) || !Push(ExprStep::Binary, op, -1, -1)) return false;
    }
  }

  bool Unary() {
    Tok op = Cur();
    if (op != Tok::Not && op != Tok::Minus && op != Tok::Plus) return Primary();
    ++pos_;
    if (!Primary()) return false;
    return op == Tok::Plus || Push(ExprStep::Unary, op, -1, 0);
  }

  bool Primary() {
    int at = pos_;
    switch (Cur()) {
      case Tok::True:
      case Tok::False: ++pos_; return Push(ExprStep::Operand, Tok::End, at, 1);
      case Tok::Literal:
        ++pos_;
        if (p_.LiteralStateOf(at) != LiteralState::Value) return Push(ExprStep::Operand, Tok::End, at, 1);
        return Push(ExprStep::Literal, Tok::End, at, 1);
      case Tok::LParen:
        if (++nesting_ > kMaxNesting) return false;
        ++pos_;
        if (!Level(1) || Cur() != Tok::RParen) return false;
        ++pos_;
        --nesting_;
        return true;
      case Tok::Ident: {
        Tok next = at + 1 < last_ ? p_.Code(at + 1) : Tok::End;
        if (next == Tok::LBracket) {
          // A name with one or two index lists (see CompiledExpr::indexed).
          int end = at + 1;
          for (int lists = 0; lists < 2 && end < last_ && p_.Code(end) == Tok::LBracket; ++lists) {
            int close = p_.At(end).match;
            if (close < 0 || close >= last_) return false;
            end = close + 1;
          }
          pos_ = end;
          indexed_ = true;
          if (!Push(ExprStep::Operand, Tok::End, at, 1)) return false;
          Tok index = p_.Code(at + 2);
          if (end == at + 4 && (index == Tok::Ident || index == Tok::Literal)) steps_.back().index = at + 2;
          return true;
        }
        if (next == Tok::LParen) {
          int close = p_.At(at + 1).match;
          if (close < 0 || close >= last_) return false;
          pos_ = close + 1;
          return Push(ExprStep::Operand, Tok::End, at, 1);
        }
        ++pos_;
        return Push(ExprStep::Name, Tok::End, at, 1);
      }
      default: return false;
    }
  }

  const Program& p_;
  int last_, pos_;
  std::vector<ExprStep>& steps_;
  int depth_ = 0;
  int nesting_ = 0;
  bool indexed_ = false;
};

}  // namespace

class TQSInterpreter::Evaluator {
 public:
  Evaluator(TQSInterpreter& in, const Program& p, int first, int last)
      : in_(in), p_(p), first_(first), last_(last), pos_(first) {}
  void Expression(Variant& out) { Level(1, out); }
  int Pos() const { return pos_; }

  // Runs the steps of the range; the same reads, calls, operators and
  // errors in the same order as the walk, and out ends as the walk leaves it
  // (the outermost left operand) when a step fails. Steps that read no text
  // and call nothing (numbers, variables holding no text, the inline
  // arithmetic) run on plain values; any other step runs in the full form,
  // after which the values go back to plain form while none is a text.
  void Run(const CompiledExpr& e, Variant& out) {
    PlainValue plain[CompiledExpr::kMaxStack];
    int sp = 0;
    size_t k = 0;
    const size_t n = e.steps.size();
    if (Failed()) {
      RunFull(e, k, plain, sp, out);
      return;
    }
    const TVarList& vars = in_.vars_;
    bool allPlain = true, readAttrs = false;
    bool tookStep = false;  // the full form ran the step the loop stopped at
    while (true) {
      // The slots of the Name steps hold while the list and the tables are
      // as when they were last all found.
      const bool resolved = e.slotsLayout != 0 && e.slotsLayout == vars.Layout() &&
                            e.slotsShrinks == vars.Shrinks() && e.slotsFunctions == in_.functionGeneration_ &&
                            e.slotsProcs == in_.procGeneration_;
      const bool noArrays = vars.NoArrays();
      for (; k < n; ++k) {
        const ExprStep& s = e.steps[k];
        if (s.kind == ExprStep::Literal) {
          if (!s.isPlain) break;
          plain[sp++] = s.plain;
        } else if (s.kind == ExprStep::Name) {
          if (!resolved) {
            if (in_.ProcAt(p_, s.token) >= 0 || in_.FunctionAt(p_, s.token)) break;
            int slot = in_.SlotAt(p_, s.token);
            if (slot < 0) {
              // No own variable: an attribute of the element, when the
              // host has it by the token's hint (else the full form reads
              // the name).
              std::string_view name = p_.Text(s.token);
              if (vars.HasArray(name)) break;
              Variant attr;
              if (!in_.ReadAttrHinted(p_.At(s.token), name, attr)) break;
              if (attr.IsString()) {
                if (!RunFull(e, k, plain, sp, out, &attr)) return;
                tookStep = true;
                break;
              }
              plain[sp++] = attr.Plain();
              readAttrs = true;
              continue;
            }
            e.slotsLayout = 0;  // until every slot is written in one plain run
            s.slot = slot;
          }
          const Variant& v = vars.ValueAt(s.slot);
          if (v.IsString() || (!noArrays && vars.HasArray(p_.Text(s.token)))) break;
          plain[sp++] = v.Plain();
        } else if (s.kind == ExprStep::Binary) {
          if (!ApplyPlainInteger(s.op, plain[sp - 2], plain[sp - 1]) &&
              !ApplyPlainFloat(s.op, plain[sp - 2], plain[sp - 1]))
            break;
          --sp;
        } else if (s.kind == ExprStep::Unary) {
          if (s.op != Tok::Minus || !NegatePlain(plain[sp - 1])) break;
        } else if (s.index >= 0) {
          int slot = FindElement(s);
          if (slot < 0) break;
          const Variant& v = vars.ValueAt(slot);
          if (v.IsString()) {
            Variant text = v;
            if (!RunFull(e, k, plain, sp, out, &text)) return;
            tookStep = true;
            break;
          }
          plain[sp++] = v.Plain();
        } else {
          break;
        }
      }
      if (k == n) {
        if (allPlain && !resolved && vars.Layout() != 0 && !readAttrs) {
          e.slotsLayout = vars.Layout();
          e.slotsShrinks = vars.Shrinks();
          e.slotsFunctions = in_.functionGeneration_;
          e.slotsProcs = in_.procGeneration_;
        }
        out.SetPlain(plain[0]);
        pos_ = last_;
        return;
      }
      allPlain = false;
      if (tookStep) {
        tookStep = false;
        continue;
      }
      if (!RunFull(e, k, plain, sp, out)) return;
    }
  }

 private:
  // The own variable an array element operand "name[index]" reads, when its
  // index is an Integer literal or an own Integer variable and the name is
  // no variable of its own (whose text the index would pick from); -1 when
  // the full form must read it (nothing was read then). No name of the
  // range is a call (see CallFree).
  int FindElement(const ExprStep& s) {
    int32_t index;
    if (!in_.PlainIndex(p_, s.index, index) || in_.SlotAt(p_, s.token) >= 0) return -1;
    std::string_view base = p_.Text(s.token);
    char name[64];
    if (base.size() > sizeof name - 16) return -1;
    std::memcpy(name, base.data(), base.size());
    char* end = name + base.size();
    *end++ = '[';
    end = std::to_chars(end, name + sizeof name, index).ptr;
    *end++ = ']';
    return in_.vars_.IndexOf(std::string_view(name, static_cast<size_t>(end - name)));
  }

  // Runs step k and on in the full form, from the plain values below it
  // (a pending value is the result of step k, read already). True (with k
  // past the step, the values plain again) when, after a step, no value is
  // a text and none failed; false when the expression ended here (out as
  // Run leaves it).
  [[gnu::noinline]] bool RunFull(const CompiledExpr& e, size_t& k, PlainValue* plain, int& sp, Variant& out,
                                 Variant* pending = nullptr) {
    Variant stack[CompiledExpr::kMaxStack];
    for (int i = 0; i < sp; ++i) stack[i].SetPlain(plain[i]);
    const size_t n = e.steps.size();
    for (; k < n; ++k) {
      const ExprStep& s = e.steps[k];
      if (pending) {
        stack[sp++] = std::move(*pending);
        pending = nullptr;
      } else switch (s.kind) {
        case ExprStep::Literal: stack[sp++] = p_.LiteralValue(s.token); break;
        case ExprStep::Name: ReadName(s.token, stack[sp++]); break;
        case ExprStep::Operand:
          stack[sp].Clear();  // a procedure call leaves its operand empty
          pos_ = s.token;
          Primary(stack[sp++]);
          break;
        case ExprStep::Unary: ApplyUnary(s.op, stack[sp - 1]); break;
        case ExprStep::Binary:
          --sp;
          ApplyBinary(s.op, stack[sp - 1], stack[sp]);
          break;
      }
      if (Failed()) break;
      if (k + 1 < n && AllPlain(stack, sp)) {
        ++k;
        for (int i = 0; i < sp; ++i) plain[i] = stack[i].Plain();
        return true;
      }
    }
    out = std::move(stack[0]);
    if (!Failed()) pos_ = last_;
    return false;
  }

  static bool AllPlain(const Variant* stack, int sp) {
    for (int i = 0; i < sp; ++i)
      if (stack[i].IsString()) return false;
    return true;
  }

  Tok Cur() const { return pos_ < last_ ? p_.Code(pos_) : Tok::End; }
  bool Failed() const { return in_.errorCode_ != 0; }
  void Fail(std::string_view message, int code) { in_.Error(message, p_, first_, last_, code); }

  // Operators of level minLevel and above, each level left-associative
  // (precedence climbing over the six levels).
  void Level(int minLevel, Variant& out) {
    Unary(out);
    while (!Failed()) {
      Tok op = Cur();
      int level = LevelOf(op);
      if (level < minLevel || level == 0) return;
      ++pos_;
      Variant right;
      Level(level + 1, right);
      if (Failed()) return;
      ApplyBinary(op, out, right);
    }
  }

  void ApplyBinary(Tok op, Variant& out, Variant& right) {
    if (in_.caching_ && (ApplyIntegerInPlace(op, out, right) || ApplyNumericInPlace(op, out, right))) return;
    ApplyGeneral(op, out, right);
  }

  [[gnu::noinline]] void ApplyGeneral(Tok op, Variant& out, Variant& right) {
    if (out.IsString()) TranslateKey(out);
    if (right.IsString()) TranslateKey(right);
    try {
      out = ApplyOperator(op, out, right);
    } catch (const StringTooLong& e) {
      Fail(e.what(), 5);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory, 1);
    } catch (const std::exception&) {
      Fail(OperandMessage(op), 5);
    }
  }

  void ApplyUnary(Tok op, Variant& out) {
    try {
      out = op == Tok::Not ? OpNot(out) : OpNegate(out);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory, 1);
    } catch (const std::exception&) {
      Fail(OperandMessage(op), 5);
    }
  }

  // A name without "(" or "[" after it: a variable, or a call when a
  // procedure or native has the name.
  void ReadName(int token, Variant& out) {
    if (in_.ProcAt(p_, token) < 0 && !in_.FunctionAt(p_, token)) {
      ReadPlain(token, p_.Text(token), out);
      return;
    }
    out.Clear();
    pos_ = token;
    Primary(out);
  }

  // A variable name without an index: the own list, else a path.
  [[gnu::always_inline]] void ReadPlain(int token, std::string_view name, Variant& out) {
    const Variant* v = in_.ReadVarAt(p_, token);
    if (v && !in_.vars_.HasArray(name)) {
      out = *v;
      return;
    }
    ReadAbsent(token, v, name, out);
  }

  [[gnu::noinline]] void ReadAbsent(int token, const Variant* v, std::string_view name, Variant& out) {
    if (in_.vars_.HasArray(name)) {
      Fail("Array with same name exist : " + std::string(name), 24);
      return;
    }
    if (v) {
      out = *v;
    } else if (in_.caching_ && in_.ReadAttrHinted(p_.At(token), name, out)) {
      return;
    } else if (!in_.GetOutside(in_.vars_, name, out)) {
      Fail("Variable not found: " + std::string(name), 3);
    }
  }

  // A quoted text as an operand stands for its translation, when it has one.
  void TranslateKey(Variant& v) {
    std::string key = in_.Translated(v);
    if (!key.empty()) v = Variant::String(std::move(key));
  }

  void Unary(Variant& out) {
    Tok op = Cur();
    if (op != Tok::Not && op != Tok::Minus && op != Tok::Plus) {
      Primary(out);
      return;
    }
    ++pos_;
    Primary(out);
    if (Failed() || op == Tok::Plus) return;
    ApplyUnary(op, out);
  }

  void Primary(Variant& out) {
    switch (Cur()) {
      case Tok::True:
      case Tok::False:
        out = Variant::Boolean(Cur() == Tok::True);
        ++pos_;
        return;
      case Tok::Literal:
        switch (p_.LiteralStateOf(pos_)) {
          case LiteralState::Unterminated: Fail("Unterminated string: " + std::string(p_.Text(pos_)), 6); return;
          case LiteralState::InvalidNumber: Fail("Invalid number: " + std::string(p_.Text(pos_)), 1); return;
          case LiteralState::Value: out = p_.LiteralValue(pos_); ++pos_; return;
        }
        return;
      case Tok::LParen:
        ++pos_;
        if (!in_.Enter(p_, first_, last_)) return;
        Level(1, out);
        in_.Leave();
        if (Failed()) return;
        if (Cur() != Tok::RParen) {
          Fail("')' expected", 2);
          return;
        }
        ++pos_;
        return;
      case Tok::Ident: Identifier(out); return;
      default:
        Fail("Unknown or invalid operator in expression: " + std::string(pos_ < last_ ? p_.Text(pos_) : ""), 1);
    }
  }

  void Identifier(Variant& out) {
    std::string_view name = p_.Text(pos_);
    ++pos_;
    int proc = -1;
    NativeFn fn = nullptr;
    bool call = Cur() == Tok::LParen;
    if (!call) {
      proc = in_.ProcAt(p_, pos_ - 1);
      if (proc < 0) fn = in_.FunctionAt(p_, pos_ - 1);
      call = proc >= 0 || fn != nullptr;
    }
    if (call) {
      Call(pos_ - 1, name, proc, fn, out);
      return;
    }
    ReadVariable(pos_ - 1, name, out);
  }

  void Call(int nameToken, std::string_view name, int proc, NativeFn fn, Variant& out) {
    static const ArgList kNoArgs;
    const ArgList* args = &kNoArgs;
    if (Cur() == Tok::LParen) {
      int open = pos_;
      int close = p_.At(open).match;
      if (close < 0 || close >= last_) {
        Fail("Invalid function params: " + p_.Readable(open + 1, last_), 1);
        return;
      }
      args = &p_.Split(open + 1, close);
      pos_ = close + 1;
      proc = in_.ProcAt(p_, nameToken);
      if (proc < 0) fn = in_.FunctionAt(p_, nameToken);
    }
    if (!in_.Enter(p_, first_, last_)) return;
    bool ok;
    const char* fallback;  // the message prefix when the call fails without one
    if (proc >= 0) {
      // Held here: "Exec" may empty the table while the procedure runs.
      std::shared_ptr<const TProcItem> item = in_.procs_[static_cast<size_t>(proc)];
      ok = in_.CallProcedure(*item, p_, *args, out);
      fallback = "Error in procedure: ";
    } else if (fn) {
      ok = in_.CallNative(name, fn, p_, *args, out);
      fallback = "Error in function: ";
    } else {
      in_.Leave();
      Fail("Unknown function: " + std::string(name), 8);
      return;
    }
    in_.Leave();
    if (!ok && !Failed()) Fail(std::string(fallback) + std::string(name), 7);
  }

  void ReadVariable(int token, std::string_view name, Variant& out) {
    if (Cur() != Tok::LBracket) {
      ReadPlain(token, name, out);
      return;
    }
    std::string arrayIndex, stringIndex;
    bool hasArray = false, hasString = false;
    if (Cur() == Tok::LBracket) {
      if (!in_.ReadIndexList(p_, pos_, last_, first_, last_, arrayIndex)) return;
      hasArray = true;
      if (Cur() == Tok::LBracket) {
        if (!in_.ReadIndexList(p_, pos_, last_, first_, last_, stringIndex)) return;
        hasString = true;
      }
    }
    if (hasArray && !hasString && in_.SlotAt(p_, token) >= 0) {
      stringIndex = std::move(arrayIndex);
      hasArray = false;
      hasString = true;
    }
    std::string full(name);
    if (hasArray) {
      if (in_.SlotAt(p_, token) >= 0) {
        Fail("Variable with same name exist : " + full, 24);
        return;
      }
      full += '[';
      full += arrayIndex;
      full += ']';
    } else if (in_.vars_.HasArray(name)) {
      Fail("Array with same name exist : " + full, 24);
      return;
    }
    if (!in_.GetVarRec(full, out)) {
      Fail("Variable not found: " + full, 3);
      return;
    }
    if (!hasString) return;
    if (!out.IsString()) {
      Fail("Invalid variable type: " + full, 5);
      return;
    }
    size_t at;
    if (!in_.CheckStringIndex(p_, first_, last_, stringIndex, out.raw_string().size(), at)) return;
    out = Variant::String(std::string(1, out.raw_string()[at]));
  }

  TQSInterpreter& in_;
  const Program& p_;
  int first_, last_, pos_;
};

bool TQSInterpreter::Enter(const Program& p, int first, int last) {
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  ScriptContext& c = *context_;
  if (c.nesting++ == 0) c.stackBase = here;
  if (c.stackBase < here || c.stackBase - here <= kMaxStackBytes) return true;
  --c.nesting;
  Error("Stack overflow", p, first, last, 1);
  return false;
}

bool TQSInterpreter::HasCall(const Program& p, int first, int last) {
  for (int i = first; i < last; ++i)
    if (p.Code(i) == Tok::Ident && (ProcAt(p, i) >= 0 || FunctionAt(p, i))) return true;
  return false;
}

bool TQSInterpreter::CallFree(CompiledExpr& e, const Program& p, int first, int last) {
  if (e.callFreeFunctions == functionGeneration_ && e.callFreeProcs == procGeneration_) return true;
  if (HasCall(p, first, last)) return false;
  e.callFreeFunctions = functionGeneration_;
  e.callFreeProcs = procGeneration_;
  return true;
}

void TQSInterpreter::ExprError(std::string_view message, int code) {
  if (exprProg_) Error(message, *exprProg_, exprFirst_, exprLast_, code);
}

bool TQSInterpreter::EvalRange(const Program& p, int first, int last, Variant& out) {
  out.Clear();
  if (first >= last) {
    Error("Empty string - not expression", p, first, last, 1);
    return false;
  }
  if (last - first == 1 && caching_) {
    // A lone literal or plain variable needs no parsing.
    if (p.Code(first) == Tok::Literal && p.LiteralStateOf(first) == LiteralState::Value) {
      out = p.LiteralValue(first);
      return errorCode_ == 0;
    }
    if (p.Code(first) == Tok::Ident && ProcAt(p, first) < 0 && !FunctionAt(p, first)) {
      const Variant* v = ReadVarAt(p, first);
      if (v && !vars_.HasArray(p.Text(first))) {
        out = *v;
        return errorCode_ == 0;
      }
    }
  }
  if (!Enter(p, first, last)) return false;
  const Program* savedProg = exprProg_;
  int savedFirst = exprFirst_, savedLast = exprLast_;
  exprProg_ = &p;
  exprFirst_ = first;
  exprLast_ = last;
  CompiledExpr* compiled = caching_ ? &p.ExprCache(first) : nullptr;
  if (compiled && compiled->last < 0) {
    // Built once per first token; a later range from the same token walks.
    compiled->last = last;
    ExprCompiler compiler(p, first, last, compiled->steps);
    compiled->usable = compiler.Compile();
    compiled->indexed = compiler.Indexed();
    if (!compiled->usable) std::vector<ExprStep>().swap(compiled->steps);
  }
  Evaluator ev(*this, p, first, last);
  if (compiled && compiled->usable && compiled->last == last && (!compiled->indexed || CallFree(*compiled, p, first, last)))
    ev.Run(*compiled, out);
  else
    ev.Expression(out);
  exprProg_ = savedProg;
  exprFirst_ = savedFirst;
  exprLast_ = savedLast;
  Leave();
  return errorCode_ == 0 && ev.Pos() >= last;
}

bool TQSInterpreter::PlainIndex(const Program& p, int token, int32_t& n) {
  const Variant* v;
  if (p.Code(token) == Tok::Literal) {
    if (p.LiteralStateOf(token) != LiteralState::Value) return false;
    v = &p.LiteralValue(token);
  } else {
    if (p.Code(token) != Tok::Ident || ProcAt(p, token) >= 0 || FunctionAt(p, token)) return false;
    int slot = SlotAt(p, token);
    if (slot < 0 || vars_.HasArray(p.Text(token))) return false;
    v = &vars_.ValueAt(slot);
  }
  if (v->kind() != VKind::Integer) return false;
  n = static_cast<int32_t>(v->raw_int());
  return true;
}

bool TQSInterpreter::ReadIndexList(const Program& p, int& pos, int last, int errFirst, int errLast,
                                   std::string& out) {
  out.clear();
  int32_t n;
  if (caching_ && errorCode_ == 0 && pos + 2 < last && p.Code(pos) == Tok::LBracket && p.At(pos).match == pos + 2 &&
      PlainIndex(p, pos + 1, n)) {
    // "[" and one token read as it stands: what the evaluation below gives.
    char digits[16];
    out.assign(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    pos += 3;
    return true;
  }
  if (pos >= last) {
    Error("Invalid string index", p, errFirst, errLast, 1);
    return false;
  }
  if (p.Code(pos) != Tok::LBracket) {
    Error("[ expected", p, errFirst, errLast, 22);
    return false;
  }
  int close = p.At(pos).match;
  if (close < 0 || close >= last) {
    Error("] expected", p, errFirst, errLast, 21);
    return false;
  }
  int start = pos + 1;
  if (start < close) {
    int depth = 0;
    bool firstPart = true;
    for (int i = start; i <= close; ++i) {
      Tok t = i < close ? p.Code(i) : Tok::Comma;
      if (t == Tok::LParen || t == Tok::LBracket) ++depth;
      if ((t == Tok::RParen || t == Tok::RBracket) && depth > 0) --depth;
      if (t != Tok::Comma || (depth != 0 && i < close)) continue;
      Variant v;
      if (!EvalRange(p, start, i, v)) {
        Error("Error in expression: " + p.Readable(start, i), p, errFirst, errLast, 1);
        return false;
      }
      int32_t n;
      try {
        n = v.ToInt32();
      } catch (const std::exception&) {
        Error("Invalid index: " + p.Readable(start, i), p, errFirst, errLast, 5);
        return false;
      }
      if (!firstPart) out += ',';
      out += std::to_string(n);
      firstPart = false;
      start = i + 1;
    }
  }
  pos = close + 1;
  return true;
}

bool TQSInterpreter::CheckStringIndex(const Program& p, int errFirst, int errLast, const std::string& index,
                                      size_t length, size_t& at) {
  if (index.empty()) {
    Error("Empty string index", p, errFirst, errLast, 19);
    return false;
  }
  if (index.find(',') != std::string::npos) {
    Error("Invalid string index", p, errFirst, errLast, 19);
    return false;
  }
  int64_t n;
  if (!ParseInteger(index, n)) {
    Error("Invalid string index : " + index, p, errFirst, errLast, 19);
    return false;
  }
  if (n < 1 || static_cast<uint64_t>(n) > length) {
    Error("String index out of range: " + index, p, errFirst, errLast, 19);
    return false;
  }
  at = static_cast<size_t>(n - 1);
  return true;
}

std::string TQSInterpreter::Translated(const Variant& v) const {
  if (!v.IsString() || !context_->host) return {};
  const std::string& s = v.raw_string();
  if (s.empty() || s[0] != '"') return {};
  std::string_view key = s.size() >= 2 ? std::string_view(s).substr(1, s.size() - 2) : std::string_view();
  return context_->host->Translate(key);
}

}  // namespace qs
