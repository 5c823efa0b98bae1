// Statement lists: each statement is found by scanning to its ";" at
// nesting depth 0 and run by its first token. Nested lists (blocks, loop
// bodies, branches) are sub-ranges of the same tokens.
#include <new>
#include <string>

#include "script/interpreter.h"
#include "script/operators.h"

namespace qs {

namespace {

// A plain linear scan that ignores nesting: it returns the index of the first token with this code
// in [first, last), or -1 when there is none.
int FindToken(const Program& p, int first, int last, Tok code) {
  for (int i = first; i < last; ++i)
    if (p.Code(i) == code) return i;
  return -1;
}

// First token of the code outside BEGIN/CASE ... END and REPEAT ... UNTIL.
int FindAtDepth0(const Program& p, int first, int last, Tok code) {
  // The match test runs before the counters change, so a code counts only when every BEGIN/CASE
  // and REPEAT opened since first is closed again; in 'BEGIN ELSE END ELSE' only the second ELSE
  // qualifies.
  int depth = 0, repeats = 0;
  for (int i = first; i < last; ++i) {
    Tok t = p.Code(i);
    if (t == code && depth == 0 && repeats == 0) return i;
    if (t == Tok::Begin || t == Tok::Case) ++depth;
    if (t == Tok::EndKw) --depth;
    if (t == Tok::Repeat) ++repeats;
    if (t == Tok::Until) --repeats;
  }
  return -1;
}

// Only an identifier or a literal whose every character passes IsIdentChar can name a label, so a
// literal whose text holds any other character is refused.
bool IsLabelToken(const Program& p, int i) {
  Tok t = p.Code(i);
  if (t != Tok::Ident && t != Tok::Literal) return false;
  for (char c : p.Text(i))
    if (!IsIdentChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Builds messages such as 'END expected' from the token table text.
std::string Expected(Tok code) { return std::string(TokenText(code)) + " expected"; }

}  // namespace

// Sets end to the index of the ';' that closes the statement starting at first, skipping any ';'
// inside BEGIN/CASE ... END and REPEAT ... UNTIL, or to last when the range ends first. For 'BEGIN
// a := 1 ; END ; b' the inner ';' is at depth 1, so end lands on the second ';'. Returns false
// after reporting an unbalanced closer or opener.
bool TQSInterpreter::FindStatement(const Program& p, int first, int last, int& end) {
  Program::StatementEnd uncached;
  // With caching, the entry for this (first, last) pair keeps the scan result, errors included, so
  // later runs of the same range skip the scan. Without caching, a local entry is filled and then
  // dropped.
  Program::StatementEnd& cached = caching_ ? p.StatementCache(first, last) : uncached;
  int error = 0;
  // An entry whose last matches was filled by an earlier scan of this same range.
  if (cached.last == last) {
    end = cached.end;
    error = cached.error;
  } else {
    int depth = 0, repeats = 0;
    end = last;
    for (int i = first; i < last && error == 0; ++i) {
      Tok t = p.Code(i);
      // A closer that starts the statement is left to the statement itself
      // ("Too many END", "Invalid operator: UNTIL").
      if (i == first && (t == Tok::EndKw || t == Tok::Until)) continue;
      switch (t) {
        case Tok::Begin:
        case Tok::Case: ++depth; break;
        case Tok::EndKw:
          if (--depth < 0) error = 11;
          break;
        case Tok::Repeat: ++repeats; break;
        case Tok::Until:
          if (--repeats < 0) error = 17;
          break;
        case Tok::Semicolon:
          if (depth == 0 && repeats == 0) {
            end = i;
            // Setting i to last leaves the loop once the depth-0 ';' is found.
            i = last;
          }
          break;
        default: break;
      }
      // On an unbalanced closer, the reported range ends just past that token.
      if (error) end = i + 1;
    }
    // The range ended with openers still open; an open BEGIN/CASE is reported before an open
    // REPEAT.
    if (error == 0 && end == last) error = depth > 0 ? 10 : (repeats > 0 ? 16 : 0);
    cached = {last, end, error};
  }
  switch (error) {
    case 11: Error("Too many END", p, first, end, 11); return false;
    case 17: Error("Too many UNTIL", p, first, end, 17); return false;
    case 10: Error(Expected(Tok::EndKw), p, first, end, 10); return false;
    case 16: Error(Expected(Tok::Until), p, first, end, 16); return false;
    default: return true;
  }
}

// A statement of the list that starts with "label :".
bool TQSInterpreter::FindLabel(const Program& p, int first, int last, int& at) {
  // Walks the list statement by statement as RunList does and stops at an empty statement. Only
  // labels on this list's own statements are found, not those inside a nested BEGIN ... END. The
  // label text must equal gotoLabel_ exactly. A scan error is reported by FindStatement and also
  // yields false.
  int pos = first;
  while (pos < last && p.Code(pos) != Tok::Semicolon) {
    int end;
    if (!FindStatement(p, pos, last, end)) return false;
    if (end - pos >= 2 && p.Code(pos + 1) == Tok::Colon && IsLabelToken(p, pos) && p.Text(pos) == gotoLabel_) {
      at = pos;
      return true;
    }
    pos = end + 1;
  }
  return false;
}

// Runs the statements of [first, last) in order until the list ends, an error is set, or a
// statement leaves a signal other than End. A GOTO whose label sits in this list is resolved here
// by restarting at that statement. When Enter refuses the list, nothing runs and Leave is not
// called.
void TQSInterpreter::RunList(const Program& p, int first, int last) {
  if (!Enter(p, first, last)) return;
  // blockDepth_ counts the lists now running; RunGuarded puts it back when an exception skips the
  // matching decrement.
  ++blockDepth_;
  // Walking the list in order from its start, the k-th statement is the
  // k-th of the form once found; a jump leaves the form.
  ListForm* form = caching_ ? &p.ListCache(first, last) : nullptr;
  size_t k = 0;
  int pos = first;
  while (errorCode_ == 0 && pos < last) {
    if (p.Code(pos) == Tok::Semicolon) break;  // an empty statement ends the list
    int start = pos, end;
    bool plainAssign;
    if (form && k < form->statements.size()) {
      end = form->statements[k].end;
      plainAssign = form->statements[k].plainAssign;
    } else {
      if (!FindStatement(p, start, last, end)) break;
      // A plain assignment is 'name := expr' with at least one expression token; RunGuarded sends
      // it to RunPlainAssignment.
      plainAssign = p.Code(start) == Tok::Ident && end - start > 2 && p.Code(start + 1) == Tok::Assign;
      if (form) form->statements.push_back(ListStatement{end, plainAssign});
    }
    ++k;
    RunGuarded(p, start, end, plainAssign);
    pos = end + 1;
    // With no signal, the next statement runs; after an error, the loop test stops the list.
    if (signal_ == Tok::End || errorCode_ != 0) continue;
    int at;
    if (signal_ == Tok::Goto && FindLabel(p, first, last, at)) {
      signal_ = Tok::End;
      pos = at;
      // Positions from the label onward no longer match the form's statement numbering, so the
      // rest of this pass scans each statement anew.
      form = nullptr;
      continue;
    }
    // A signal still pending when blockDepth_ reads 0 has no handler left and becomes error 15 or
    // 18; EXIT is not reported.
    if (blockDepth_ == 0) {
      if (signal_ == Tok::Break || signal_ == Tok::Continue)
        Error(std::string(TokenText(signal_)) + " outside loop", p, start, end, 15);
      else if (signal_ == Tok::Goto)
        Error("Label " + gotoLabel_ + " not exist or unreacheble", p, start, end, 18);
    }
    // Any other signal (BREAK, CONTINUE, EXIT, a GOTO not found here) ends this list and stays in
    // signal_ for the caller.
    break;
  }
  --blockDepth_;
  Leave();
}

// Memory that runs out, or a text that would grow too long, anywhere inside
// a statement ends the run with that error; the recursion bookkeeping of
// the frames the failure skipped is put back as this list left it.
void TQSInterpreter::RunGuarded(const Program& p, int first, int last, bool plainAssign) {
  const int nesting = context_->nesting, depth = blockDepth_;
  const Program* prog = exprProg_;
  const int exprFirst = exprFirst_, exprLast = exprLast_;
  std::string_view message;
  // Out of memory keeps code 1; a text that grows too long reports code 5.
  int code = 1;
  try {
    if (!plainAssign)
      RunStatement(p, first, last);
    else if (Step(p, first, last))
      RunPlainAssignment(p, first, last);
    return;
  } catch (const StringTooLong& e) {
    message = e.what();
    code = 5;
  } catch (const std::bad_alloc&) {
    message = kOutOfMemory;
  }
  context_->nesting = nesting;
  blockDepth_ = depth;
  exprProg_ = prog;
  exprFirst_ = exprFirst;
  exprLast_ = exprLast;
  Error(message, p, first, last, code);
}

// Dispatches on the statement's first token. Each branch reports its own error and returns, and
// RunList stops on it.
void TQSInterpreter::RunStatement(const Program& p, int first, int last) {
  if (!Step(p, first, last)) return;
  switch (p.Code(first)) {
    case Tok::Begin:
      // BEGIN needs at least one more token, and the last token must be END; the range between
      // them runs as a list, so 'BEGIN END' runs an empty range.
      if (last - first < 2 || p.Code(last - 1) != Tok::EndKw) {
        Error(Expected(Tok::EndKw), p, first, last, 10);
        return;
      }
      RunList(p, first + 1, last - 1);
      return;
    case Tok::EndKw: Error("Too many END", p, first, last, 11); return;
    case Tok::Else: Error("ELSE without IF", p, first, last, 9); return;
    case Tok::For: RunFor(p, first, last); return;
    case Tok::If: RunIf(p, first, last); return;
    case Tok::While: RunWhile(p, first, last); return;
    case Tok::Repeat: RunRepeat(p, first, last); return;
    case Tok::Case: RunCase(p, first, last); return;
    case Tok::Break:
    case Tok::Continue:
    case Tok::Exit:
      // BREAK, CONTINUE and EXIT take no operands; they only set signal_, which the enclosing
      // loops and lists act on.
      if (last - first != 1) {
        Error("Invalid " + std::string(TokenText(p.Code(first))) + " operator", p, first, last, 1);
        return;
      }
      signal_ = p.Code(first);
      return;
    case Tok::Goto: RunGoto(p, first, last); return;
    case Tok::Ident:
    case Tok::Literal:
      // A labelled statement runs the statement after its label.
      if (last - first >= 2 && p.Code(first + 1) == Tok::Colon && IsLabelToken(p, first)) {
        // 'lbl :' on its own is an empty labelled statement and does nothing.
        if (last - first > 2) RunStatement(p, first + 2, last);
        return;
      }
      if (p.Code(first) == Tok::Ident) {
        RunAssignment(p, first, last);
        return;
      }
      // A literal that is not a label cannot start a statement.
      [[fallthrough]];
    default: Error("Invalid operator: " + std::string(p.Text(first)), p, first, last, 9);
  }
}

// Handles statements that start with a name: 'v := e', 'a[i] := e', 's[i] := c', 'a[i][j] := c',
// and a bare expression such as a call, whose value is dropped. ReadIndexList reads each index
// list into text and moves pos past it. The value is evaluated before the name is checked, so an
// expression error is reported first.
void TQSInterpreter::RunAssignment(const Program& p, int first, int last) {
  if (last - first > 2 && p.Code(first + 1) == Tok::Assign) {
    RunPlainAssignment(p, first, last);
    return;
  }
  std::string name(p.Text(first));
  int pos = first + 1;
  std::string arrayIndex, stringIndex;
  bool hasArray = false, hasString = false;
  if (pos < last && p.Code(pos) == Tok::LBracket) {
    if (!ReadIndexList(p, pos, last, first, last, arrayIndex)) return;
    hasArray = true;
    if (pos < last && p.Code(pos) == Tok::LBracket) {
      if (!ReadIndexList(p, pos, last, first, last, stringIndex)) return;
      hasString = true;
    }
  }
  // Tok::End here means nothing follows the name or its indexes.
  Tok next = pos < last ? p.Code(pos) : Tok::End;
  if (next != Tok::Assign && next != Tok::LParen && next != Tok::LBracket && next != Tok::End) {
    Error("Found " + std::string(p.Text(pos)) + ", expected :=, (, [ or ;", p, first, last, 1);
    return;
  }
  Variant value;
  // This is not an assignment: the whole statement is evaluated as an expression for its effects,
  // and the value is discarded.
  if (next != Tok::Assign) {
    if (!EvalRange(p, first, last, value)) Error("Error in expression", p, first, last, 1);
    return;
  }
  if (!EvalRange(p, pos + 1, last, value)) {
    Error("Error in expression", p, first, last, 1);
    return;
  }
  // One index on a name that SlotAt finds as a plain variable selects a character of that string,
  // as in 's[2] := ...', not an array element.
  if (hasArray && !hasString && SlotAt(p, first) >= 0) {
    stringIndex = std::move(arrayIndex);
    hasArray = false;
    hasString = true;
  }
  if (!IsValidVarName(name)) {
    Error("Invalid variable name: " + name, p, first, last, 4);
    return;
  }
  std::string target = name;
  if (hasArray) {
    if (SlotAt(p, first) >= 0) {
      Error("Variable with same name exist : " + name, p, first, last, 24);
      return;
    }
    // An array element is stored under the composite name 'name[index]'.
    target += '[' + arrayIndex + ']';
  } else if (vars_.HasArray(name)) {
    Error("Array with same name exist : " + name, p, first, last, 24);
    return;
  }
  if (hasString) {
    StoreCharAt(p, first, last, target, stringIndex, value);
  } else if (Variant* v = hasArray ? nullptr : VarAt(p, first)) {
    *v = std::move(value);
  } else {
    Store(target, value);
  }
}

// The common case: an existing plain variable gets a value.
void TQSInterpreter::RunPlainAssignment(const Program& p, int first, int last) {
  Variant value;
  if (!EvalRange(p, first + 2, last, value)) {
    Error("Error in expression", p, first, last, 1);
    return;
  }
  std::string_view plain = p.Text(first);
  // Fast path for a variable that VarAt resolves; a clash with an array of the same name is still
  // refused.
  if (Variant* v = VarAt(p, first)) {
    if (vars_.HasArray(plain)) {
      Error("Array with same name exist : " + std::string(plain), p, first, last, 24);
      return;
    }
    *v = std::move(value);
    return;
  }
  if (!IsValidVarName(plain)) {
    Error("Invalid variable name: " + std::string(plain), p, first, last, 4);
    return;
  }
  if (vars_.HasArray(plain)) {
    Error("Array with same name exist : " + std::string(plain), p, first, last, 24);
    return;
  }
  if (caching_)
    StoreHinted(p.At(first), plain, value);
  else
    StoreOutside(plain, value, true);
}

// Replaces one character of a string variable. It reads a copy with GetVarRec, checks the index
// against the string's length through CheckStringIndex, writes the byte, and stores the whole
// string back. The value must be a one-character string or a number from 0 to 255: 65 writes byte
// 65, while 'AB' fails with code 20.
void TQSInterpreter::StoreCharAt(const Program& p, int first, int last, const std::string& name,
                                 const std::string& index, const Variant& value) {
  Variant text;
  if (!GetVarRec(name, text)) {
    Error("Variable not found :" + name, p, first, last, 3);
    return;
  }
  if (!text.IsString()) {
    Error("Invalid variable type: " + name, p, first, last, 5);
    return;
  }
  size_t at;
  if (!CheckStringIndex(p, first, last, index, text.raw_string().size(), at)) return;
  char c;
  if (value.IsString()) {
    if (value.raw_string().size() != 1) {
      Error("Character expected: '" + value.raw_string() + "'", p, first, last, 20);
      return;
    }
    c = value.raw_string()[0];
  } else {
    int32_t n;
    try {
      n = value.ToInt32();
    } catch (const std::exception&) {
      Error("Invalid variable type: " + name, p, first, last, 5);
      return;
    }
    if (n < 0 || n > 255) {
      Error("Character value out of range: " + std::to_string(n), p, first, last, 20);
      return;
    }
    c = static_cast<char>(n);
  }
  text.raw_string()[at] = c;
  Store(name, text);
}

// Conversion follows Variant::ToBool: the string 'TRUE' is true, '0' is false, and 'yes' fails
// with code 5.
bool TQSInterpreter::EvalCondition(const Program& p, int first, int last, bool& value) {
  Variant v;
  if (!EvalRange(p, first, last, v)) {
    Error("Error in expression", p, first, last, 1);
    return false;
  }
  try {
    value = v.ToBool();
  } catch (const std::exception&) {
    Error("Invalid condition type", p, first, last, 5);
    return false;
  }
  return true;
}

void TQSInterpreter::RunIf(const Program& p, int first, int last) {
  // The form keeps the THEN index in at[0] and the ELSE index, or -1, in at[1]; it is filled only
  // after THEN is found.
  StatementForm* form = caching_ ? &p.FormCache(first, last) : nullptr;
  int then, elsePos;
  if (form && form->at[0] >= 0) {
    then = form->at[0];
    elsePos = form->at[1];
  } else {
    then = FindToken(p, first + 1, last, Tok::Then);
    // ELSE is searched at depth 0, so an ELSE inside a BEGIN ... END or CASE of the THEN branch is
    // passed over.
    elsePos = then < 0 ? -1 : FindAtDepth0(p, then + 1, last, Tok::Else);
    if (form && then >= 0) {
      form->at[0] = then;
      form->at[1] = elsePos;
    }
  }
  int condLast = then < 0 ? last : then;
  bool cond;
  if (!EvalCondition(p, first + 1, condLast, cond)) return;
  if (then < 0) return;
  if (cond)
    RunList(p, then + 1, elsePos < 0 ? last : elsePos);
  else if (elsePos >= 0)
    RunList(p, elsePos + 1, last);
}

// Tells a loop whether to run another pass after its body. BREAK and CONTINUE are consumed here;
// End means the body finished normally.
bool TQSInterpreter::AfterIteration() {
  switch (signal_) {
    case Tok::Break: signal_ = Tok::End; return false;
    case Tok::Continue: signal_ = Tok::End; return true;
    case Tok::End: return true;
    default: return false;  // EXIT and GOTO travel outwards
  }
}

void TQSInterpreter::RunFor(const Program& p, int first, int last) {
  // at[0] holds the TO/DOWNTO index and at[1] the DO index. The syntax checks below run only on
  // the scan that fills them, for 'FOR v := a TO b DO body'.
  StatementForm* form = caching_ ? &p.FormCache(first, last) : nullptr;
  int to, doPos;
  if (form && form->at[0] >= 0) {
    to = form->at[0];
    doPos = form->at[1];
  } else {
    to = -1;
    for (int i = first + 1; i < last && to < 0; ++i)
      if (p.Code(i) == Tok::To || p.Code(i) == Tok::Downto) to = i;
    if (to < 0) {
      Error("TO or DOWNTO expected", p, first, last, 12);
      return;
    }
    if (p.Code(first + 1) != Tok::Ident) {
      Error("FOR control variable expected", p, first, last, 13);
      return;
    }
    if (p.Code(first + 2) != Tok::Assign) {
      Error(":= expected", p, first, last, 9);
      return;
    }
    doPos = FindToken(p, to + 1, last, Tok::Do);
    if (doPos < 0) {
      Error("DO expected", p, first, last, 14);
      return;
    }
    if (form) {
      form->at[0] = to;
      form->at[1] = doPos;
    }
  }
  // Both bounds are evaluated once, before the first pass, and converted to 32-bit integers, so
  // changes made by the body do not move them.
  int32_t bounds[2];
  const int ranges[2][2] = {{first + 3, to}, {to + 1, doPos}};
  for (int k = 0; k < 2; ++k) {
    Variant v;
    if (!EvalRange(p, ranges[k][0], ranges[k][1], v)) {
      Error("Error in expression", p, first, last, 1);
      return;
    }
    try {
      bounds[k] = v.ToInt32();
    } catch (const std::exception&) {
      Error("Invalid loop variable value ", p, first, last, 5);
      return;
    }
  }
  std::string_view name = p.Text(first + 1);
  bool up = p.Code(to) == Tok::To;
  // The counter is 64-bit, so stepping past a 32-bit bound cannot wrap: with 2147483647 TO
  // 2147483647 the body runs once, then i becomes 2147483648 and the loop ends. A start already
  // beyond the bound runs zero passes.
  for (int64_t i = bounds[0]; up ? i <= bounds[1] : i >= bounds[1]; i += up ? 1 : -1) {
    // The variable is looked up and set from the counter on every pass, so assigning to it inside
    // the body does not change the number of passes.
    Variant* var = VarAt(p, first + 1);
    if (!var) {
      Error("Invalid variable name: " + std::string(name), p, first, last, 1);
      return;
    }
    *var = Variant::Integer(static_cast<int32_t>(i));
    RunList(p, doPos + 1, last);
    // The loop also ends on an error, on BREAK, on EXIT or GOTO, or when Step declines another
    // pass.
    if (errorCode_ != 0 || !AfterIteration() || !Step(p, first, last)) return;
  }
}

void TQSInterpreter::RunWhile(const Program& p, int first, int last) {
  StatementForm* form = caching_ ? &p.FormCache(first, last) : nullptr;
  // at[0] caches the DO index. A stored -1 is never used, so a missing DO is searched again and
  // reported on each run.
  int doPos = form && form->at[0] >= 0 ? form->at[0] : FindToken(p, first + 1, last, Tok::Do);
  if (form) form->at[0] = doPos;
  if (doPos < 0) {
    Error("DO expected", p, first, last, 14);
    return;
  }
  while (true) {
    bool cond;
    // The condition between WHILE and DO is tested before each pass; a false result or an
    // evaluation error ends the loop.
    if (!EvalCondition(p, first + 1, doPos, cond) || !cond) return;
    RunList(p, doPos + 1, last);
    if (errorCode_ != 0 || !AfterIteration() || !Step(p, first, last)) return;
  }
}

void TQSInterpreter::RunRepeat(const Program& p, int first, int last) {
  StatementForm* form = caching_ ? &p.FormCache(first, last) : nullptr;
  // The body runs from first+1 up to the first UNTIL, and the condition is everything after it;
  // the loop stops once the condition is true.
  int until = form && form->at[0] >= 0 ? form->at[0] : FindToken(p, first + 1, last, Tok::Until);
  if (form) form->at[0] = until;
  if (until < 0) {
    Error("UNTIL expected", p, first, last, 16);
    return;
  }
  while (true) {
    RunList(p, first + 1, until);
    if (errorCode_ != 0) return;
    bool cond;
    if (!EvalCondition(p, until + 1, last, cond)) return;
    // The signal is handled even when the condition ends the loop, so a
    // BREAK never leaks out of the loop it was meant for.
    if (!AfterIteration() || cond || !Step(p, first, last)) return;
  }
}

// A bound that is one literal is used where it stands; others are evaluated
// into scratch.
const Variant* TQSInterpreter::CaseBound(const Program& p, int first, int last, Variant& scratch) {
  // The shortcut applies only with caching and a literal in state Value. The result points either
  // into the program or to scratch, and it is null when EvalRange fails.
  if (caching_ && last - first == 1 && p.Code(first) == Tok::Literal &&
      p.LiteralStateOf(first) == LiteralState::Value)
    return &p.LiteralValue(first);
  if (!EvalRange(p, first, last, scratch)) return nullptr;
  return &scratch;
}

bool TQSInterpreter::CaseLabelMatches(const Program& p, int first, int last, const Variant& selector,
                                      bool& matched) {
  // A label is either one value or 'low..high', split at the first '..'; for a single value, high
  // aliases low.
  int range = FindToken(p, first, last, Tok::Range);
  Variant lowScratch, highScratch;
  const Variant* low = CaseBound(p, first, range < 0 ? last : range, lowScratch);
  if (!low) {
    Error("Error in expression", p, first, last, 1);
    return false;
  }
  const Variant* high = low;
  if (range >= 0 && !(high = CaseBound(p, range + 1, last, highScratch))) {
    Error("Error in expression", p, first, last, 1);
    return false;
  }
  if (caching_ && low->kind() == VKind::Integer && high->kind() == VKind::Integer &&
      selector.kind() == VKind::Integer) {
    // The usual label: plain integers, compared without the operator table.
    int64_t a = low->raw_int(), b = high->raw_int(), n = selector.raw_int();
    // Reversed bounds are accepted: '5..1' matches 3 just as '1..5' does.
    if (a > b) std::swap(a, b);
    matched = a <= n && n <= b;
    return true;
  }
  // A string bound paired with a non-string bound is an error; otherwise the bounds are put in
  // order with OpCompare.
  if (low->IsString() != high->IsString()) {
    Error("Invalid typecast in CASE range", p, first, last, 1);
    return false;
  }
  matched = false;
  try {
    if (OpCompare(Tok::Gt, *low, *high)) std::swap(low, high);
  } catch (const std::exception&) {
    Error("Invalid typecast in CASE range", p, first, last, 1);
    return false;
  }
  // A selector whose string-ness differs from the bounds does not match and raises no error; a
  // comparison that throws also counts as no match.
  if (selector.IsString() != low->IsString()) return true;
  try {
    matched = OpCompare(Tok::Le, *low, selector) && OpCompare(Tok::Le, selector, *high);
  } catch (const std::exception&) {
    matched = false;
  }
  return true;
}

// Evaluates the selector once, then walks the branches in order until a label matches or END is
// reached. An ELSE is only remembered when met and runs at END if nothing matched, so 'CASE 2 OF
// 1: a; ELSE b; 2: c; END' runs c. The form keeps the OF index and the branches already scanned.
void TQSInterpreter::RunCase(const Program& p, int first, int last) {
  StatementForm* form = caching_ ? &p.FormCache(first, last) : nullptr;
  int of = form && form->at[0] >= 0 ? form->at[0] : FindToken(p, first + 1, last, Tok::Of);
  if (of < 0) {
    Error("OF expected", p, first, last, 14);
    return;
  }
  if (form) form->at[0] = of;
  Variant selector;
  if (!EvalRange(p, first + 1, of, selector)) {
    Error("Error in expression", p, first, last, 1);
    return;
  }
  int elseFirst = -1, elseLast = -1;
  int pos = of + 1;
  for (size_t k = 0;; ++k) {
    // Branches read before come from the form; the first one not read yet
    // is scanned, and kept once it scans cleanly.
    if (!form || k >= form->branches.size()) {
      CaseBranch scanned;
      if (!ScanCaseBranch(p, first, last, pos, elseFirst >= 0, scanned)) return;
      if (!form) {
        // Without a form, the scanned branch runs at once and is dropped; RunCaseBranch has
        // already moved pos past it.
        if (RunCaseBranch(p, scanned, selector, elseFirst, elseLast, pos)) return;
        continue;
      }
      form->branches.push_back(std::move(scanned));
    }
    if (RunCaseBranch(p, form->branches[k], selector, elseFirst, elseLast, pos)) return;
  }
}

// The branch at pos: END (colon -1), ELSE, or labels with their list.
bool TQSInterpreter::ScanCaseBranch(const Program& p, int first, int last, int pos, bool hadElse,
                                    CaseBranch& out) {
  if (pos >= last) {
    Error("Error in CASE statement", p, first, last, 1);
    return false;
  }
  Tok t = p.Code(pos);
  // END closes the CASE: colon -1 marks it, and end is the END token itself.
  if (t == Tok::EndKw) {
    out = CaseBranch{false, -1, pos, {}};
    return true;
  }
  if (t == Tok::Else) {
    if (hadElse) {
      // hadElse reflects the ELSE remembered so far, so a second ELSE anywhere in the CASE is
      // refused.
      Error("Too many ELSEin CASE statement", p, first, last, 28);
      return false;
    }
    int end;
    if (!FindStatement(p, pos + 1, last, end)) return false;
    // For ELSE, colon holds the ELSE token itself, so its list starts at colon + 1 just as in a
    // labelled branch.
    out = CaseBranch{true, pos, end, {}};
    return true;
  }
  // The labels run from pos to the first ':' after it; the branch's statement ends at its depth-0
  // ';'.
  int colon = FindToken(p, pos, last, Tok::Colon);
  if (colon < 0) {
    Error(": expected", p, first, last, 29);
    return false;
  }
  if (colon == pos) {
    Error("Range defininition expected", p, first, last, 29);
    return false;
  }
  int end;
  if (!FindStatement(p, colon + 1, last, end)) return false;
  out = CaseBranch{false, colon, end, {}};
  // Each label range from Split is pre-read: when both bounds are single integer literals, they
  // are stored for comparison without evaluation. '1..5' gives low 1 and high 5, and '7' gives
  // 7..7 because highFirst falls back to a.
  for (const auto& [a, b] : p.Split(pos, colon).ranges) {
    CaseLabel label{a, b, false, 0, 0};
    int range = FindToken(p, a, b, Tok::Range);
    int lowLast = range < 0 ? b : range, highFirst = range < 0 ? a : range + 1;
    auto integer = [&p](int from, int to, int64_t& n) {
      if (to - from != 1 || p.Code(from) != Tok::Literal || p.LiteralStateOf(from) != LiteralState::Value ||
          p.LiteralValue(from).kind() != VKind::Integer)
        return false;
      n = p.LiteralValue(from).raw_int();
      return true;
    };
    label.integers = integer(a, lowLast, label.low) && integer(highFirst, b, label.high);
    // Bounds are kept in ascending order, so '5..1' is stored as 1..5.
    if (label.low > label.high) std::swap(label.low, label.high);
    out.labels.push_back(label);
  }
  return true;
}

// Runs the branch when it is the one chosen (true: the CASE is done, or
// failed), else notes an ELSE and moves pos past it (false).
bool TQSInterpreter::RunCaseBranch(const Program& p, const CaseBranch& b,
                                   const Variant& selector, int& elseFirst, int& elseLast, int& pos) {
  // Reaching END runs the remembered ELSE list, if any, and the CASE is done.
  if (b.colon < 0) {
    if (elseFirst >= 0) RunList(p, elseFirst, elseLast);
    return true;
  }
  // pos moves past every branch other than END, so the next scan starts at the following branch.
  pos = b.end + 1;
  if (b.isElse) {
    elseFirst = b.colon + 1;
    elseLast = b.end;
    return false;
  }
  for (const CaseLabel& label : b.labels) {
    bool matched;
    // Integer fast path, used only with caching, with the bounds read at scan time.
    if (label.integers && selector.kind() == VKind::Integer && caching_) {
      int64_t n = selector.raw_int();
      matched = label.low <= n && n <= label.high;
    } else if (!CaseLabelMatches(p, label.first, label.last, selector, matched)) {
      // A label that cannot be evaluated ends the CASE after its error is reported.
      return true;
    }
    if (matched) {
      RunList(p, b.colon + 1, b.end);
      return true;
    }
  }
  return false;
}

// Accepts exactly 'GOTO label'. It records the label and raises the Goto signal; each enclosing
// RunList then searches its own statements for the label as the signal travels outward, and a
// label still unresolved at block depth 0 is reported as error 18.
void TQSInterpreter::RunGoto(const Program& p, int first, int last) {
  if (last - first < 2 || !IsLabelToken(p, first + 1)) {
    Error("Invalid label in GOTO", p, first, last, 1);
    return;
  }
  if (last - first > 2) {
    Error("Error in GOTO statement", p, first, last, 1);
    return;
  }
  gotoLabel_ = std::string(p.Text(first + 1));
  signal_ = Tok::Goto;
}

}  // namespace qs
