// Compiled text decoded once into a token array. Runs walk token indices
// instead of re-reading bytes; the compiled text itself stays the stored form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/native.h"
#include "script/script_host.h"
#include "script/tokens.h"
#include "script/variant.h"
#include "script/varlist.h"

namespace qs {

struct Token {
  Tok code = Tok::End;
  uint32_t off = 0;  // token text within the compiled text
  uint32_t len = 0;
  int32_t match = -1;  // for "(" and "[": index of the matching closer, -1 if none
  int32_t literal = -1;  // for literals: index into the literal values
  uint32_t hash = 0;     // for identifiers: NameIndex::Hash of the text
  // For identifiers: the native found for this name in the function table
  // of the given generation (see TQSInterpreter::FindFunction).
  mutable NativeFn native = nullptr;
  mutable uint64_t nativeGeneration = 0;
  // For identifiers: the script procedure of this name in the procedure
  // table of the given generation (-1: none).
  mutable int32_t proc = -1;
  mutable uint64_t procGeneration = 0;
  // For identifiers: where the variable of this name was last looked for in
  // a variable list (-1: absent), that list's layout and length then (see
  // TVarList::Layout). In the same layout a position stays right and an
  // absence stays true until the list grows; in another layout the position
  // is checked by name before use.
  mutable int32_t slot = -1;
  mutable int32_t slotCount = 0;
  mutable uint64_t slotLayout = 0;
  mutable uint64_t slotShrinks = 0;  // the list's Shrinks then
  // For identifiers: the host's hint for the attribute the name last read
  // or wrote.
  mutable AttrHint attr;
};

// Token ranges split at "," outside parentheses (argument lists, CASE
// labels), with each part's text joined without blanks.
struct ArgList {
  int last = -1;
  std::vector<std::pair<int, int>> ranges;
  std::vector<std::string> joined;
  std::vector<uint8_t> isName;  // the joined text is a valid variable name (0/1)
};

// An expression range turned into postfix steps once its shape is known:
// operands (literals, variable names, indexed names, calls) in the order the
// expression reads them, each operator after its operands. Ranges whose
// reading is not fixed by their tokens alone (malformed text, deep nesting)
// are left to the token walk (usable false). An indexed name is one operand
// only while no name in the range is a call (a call there would end the
// expression at its "[" or could change the tables), so ranges with indexed
// names (indexed true) are walked when a name in them is a call.
struct ExprStep {
  enum Kind : uint8_t { Literal, Name, Operand, Unary, Binary };
  Kind kind;
  Tok op;         // Unary and Binary
  bool isPlain = false;  // Literal: a value other than a text, held in plain
  int32_t token;  // the operand's first token
  PlainValue plain;
  // Name: the position of its own variable when the expression last found
  // them all (see CompiledExpr::slotsLayout).
  mutable int32_t slot = -1;
  // Operand "name[index]" with one index list of one name or literal: that
  // token; -1 otherwise.
  int32_t index = -1;
};

struct CompiledExpr {
  static constexpr int kMaxStack = 4;
  int last = -1;
  bool usable = false;
  bool indexed = false;
  // The function and procedure table generations in which no name of the
  // range was found to be a call (indexed ranges only).
  uint64_t callFreeFunctions = 0, callFreeProcs = 0;
  // The variable list layout and shrink count, and the table generations,
  // under which every Name step was last found as an own variable at its
  // step's slot; 0 when not known. While all four hold, so do the slots and
  // no name is a call.
  mutable uint64_t slotsLayout = 0, slotsShrinks = 0, slotsFunctions = 0, slotsProcs = 0;
  std::vector<ExprStep> steps;
};

// Positions inside a statement, found by scanning its tokens and kept per
// first token once a run found them without error: FOR (TO or DOWNTO, DO),
// IF (THEN, ELSE), WHILE (DO), REPEAT (UNTIL), CASE (OF and the branches
// read so far, in order, with labels of two integer literals as ranges).
struct CaseLabel {
  int first, last;
  bool integers;  // both bounds integer literals: low..high, in order
  int64_t low, high;
};
struct CaseBranch {
  bool isElse;
  int colon;  // the list runs from colon + 1 (the ELSE token for ELSE)
  int end;
  std::vector<CaseLabel> labels;
};
struct StatementForm {
  int last = -1;  // the end of the statement it was built for
  int at[2] = {-1, -1};
  std::vector<CaseBranch> branches;
};

// The statements of a statement list found so far, in order from its
// first token: each one's end, and whether it is a plain assignment
// ("name := expression").
struct ListStatement {
  int32_t end;
  bool plainAssign;
};
struct ListForm {
  int last = -1;  // the end of the list it was built for
  std::vector<ListStatement> statements;
};

// What a literal token reads as.
enum class LiteralState : uint8_t { Value, InvalidNumber, Unterminated };

class Program {
 public:
  explicit Program(std::string compiled);

  const std::string& Compiled() const { return text_; }
  int Size() const { return static_cast<int>(tokens_.size()); }
  Tok Code(int i) const { return i < Size() ? tokens_[static_cast<size_t>(i)].code : Tok::End; }
  const Token& At(int i) const { return tokens_[static_cast<size_t>(i)]; }
  std::string_view Text(int i) const {
    const Token& t = At(i);
    return std::string_view(text_).substr(t.off, t.len);
  }
  LiteralState LiteralStateOf(int i) const { return literalStates_[static_cast<size_t>(At(i).literal)]; }
  const Variant& LiteralValue(int i) const { return literals_[static_cast<size_t>(At(i).literal)]; }

  // The compiled text of tokens [first, last).
  std::string_view CompiledRange(int first, int last) const;
  // Token texts each followed by one blank (the form messages show).
  std::string Readable(int first, int last) const;
  // Token texts joined with nothing between them.
  std::string Joined(int first, int last) const;

  // Statement boundaries found earlier by the statement scanner, keyed by the
  // first token and the end of the list they were looked for in.
  struct StatementEnd {
    int last = -1;
    int end = 0;
    int error = 0;  // 0, or the error code the scan produced
  };
  // The entry for (first, last), or the one to overwrite with it: two per
  // first token, as a CASE branch is looked for both in the CASE and in
  // its own list.
  StatementEnd& StatementCache(int first, int last) const {
    StatementEnd* pair = &statementCache_[2 * static_cast<size_t>(first)];
    if (pair[0].last == last) return pair[0];
    if (pair[1].last == last) return pair[1];
    std::swap(pair[0], pair[1]);  // the newer entry stays first
    return pair[0];
  }

  // The parts of [first, last) split at "," tokens outside parentheses
  // (brackets are not counted); a trailing "," adds no empty part. Kept
  // for the next time the same range is split.
  const ArgList& Split(int first, int last) const;

  // The form of the statement starting at first, for a statement ending at
  // last (an entry built for another end is started afresh).
  StatementForm& FormCache(int first, int last) const {
    if (forms_.empty()) forms_.resize(tokens_.size() + 1);
    std::unique_ptr<StatementForm>& slot = forms_[static_cast<size_t>(first)];
    if (!slot) slot = std::make_unique<StatementForm>();
    if (slot->last != last) *slot = StatementForm{last, {-1, -1}, {}};
    return *slot;
  }

  // The statements of the list [first, last) found so far (an entry built
  // for another end is started afresh).
  ListForm& ListCache(int first, int last) const {
    if (lists_.empty()) lists_.resize(tokens_.size() + 1);
    std::unique_ptr<ListForm>& slot = lists_[static_cast<size_t>(first)];
    if (!slot) slot = std::make_unique<ListForm>();
    if (slot->last != last) {
      slot->last = last;
      slot->statements.clear();
    }
    return *slot;
  }

  // The compiled form of the expression [first, last), kept per first token
  // (last tells which range it was built for; see CompiledExpr).
  CompiledExpr& ExprCache(int first) const {
    if (exprs_.empty()) exprs_.resize(tokens_.size() + 1);
    std::unique_ptr<CompiledExpr>& slot = exprs_[static_cast<size_t>(first)];
    if (!slot) slot = std::make_unique<CompiledExpr>();
    return *slot;
  }

 private:
  std::string text_;
  std::vector<Token> tokens_;
  std::vector<Variant> literals_;
  std::vector<LiteralState> literalStates_;
  mutable std::vector<StatementEnd> statementCache_;
  mutable std::vector<std::unique_ptr<ArgList>> splits_;
  mutable std::vector<std::unique_ptr<CompiledExpr>> exprs_;
  mutable std::vector<std::unique_ptr<StatementForm>> forms_;
  mutable std::vector<std::unique_ptr<ListForm>> lists_;
};

}  // namespace qs
