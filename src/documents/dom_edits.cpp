// Edit operations of the document tree: texts, tag names and attributes changed in place,
// attributes and elements added and deleted. Every walk uses an explicit stack or a node
// list, so trees of any depth are safe.
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/textshape.h"
#include "documents/detail/dom_text.h"
#include "documents/detail/dom_walk.h"
#include "documents/detail/text_rules.h"
#include "documents/dom.h"
#include "documents/keyvalue_actions.h"
#include "documents/number_formatter.h"
#include "platform/utf8.h"
#include "textproc/case_modes.h"
#include "textproc/search.h"

namespace orv {

namespace {

using dom_detail::NodeSelector;
using dom_detail::Walk;
using dom_detail::WalkPreOrder;
using keyvalue::Targets;

// RunNodeEdit takes everything but InnerTexts as tag names, and RunAttrEdit takes everything but
// AttributeNames as values, so each of the two may be given only its own pair of targets.
enum class Target { InnerTexts, TagNames, AttributeNames, AttributeValues };

// One edit of a text. Listed attribute names pick every pair named so ignoring case, or,
// with firstExact, the first pair named so byte for byte, once per listed name.
struct TextEdit {
  // Changes the text in place. The closures built below copy string views, not the characters
  // behind them, so an edit has to be run before the caller's arguments go away; the methods here
  // run it before they return.
  std::function<void(std::string&)> apply;
  // Set by the trimming edits and read only when attribute names are listed. With the keys "Href"
  // and "href" and the listed name "href", a trim edits the second pair only, while a replace
  // edits both.
  bool firstExact = false;
  // On names, only the local part after a namespace prefix is edited, and namespace
  // declarations (xmlns, xmlns:p) are left alone: a prefix has to stay as declared.
  bool localNames = false;
};
using MaybeEdit = std::optional<TextEdit>;

// A name the edit changed into no XML name is made one.
void RepairName(std::string& name, const std::string& before) {
  // The name is compared first so that one the edit left alone stays as it was read, even if it is
  // no valid XML name.
  if (name != before && !dom_detail::IsXmlName(name)) name = dom_detail::ValidXmlName(name);
}

// Keys changed by an edit that now equal another key of the list get "_2", "_3", ... so
// that no element is written with an attribute twice; keys that were equal before stay.
void KeepChangedKeysDistinct(TKeyValueArrayObj& list, const TStrArray& before) {
  // The list and the old keys are matched by index, so the old keys must come from this same list,
  // with no pair added, removed or moved since.
  auto& items = list.Items;
  std::unordered_set<std::string> taken;
  bool changed = false;
  // All unchanged keys are collected before any changed key is settled, so a changed key gives way
  // even to an unchanged one further on. If a, b, c become c, c, c, the set starts with c, the
  // first key turns into "c_2" and the second into "c_3", and the third stays.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Key == before[i])
      taken.insert(items[i].Key);
    else
      changed = true;
  }
  // With no key changed, duplicates that were read from the source are left as they are.
  if (!changed) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Key == before[i]) continue;
    std::string key = items[i].Key;
    // Each try starts again from the edited key, not from the last try, so the numbers do not pile
    // up: "c_2" is followed by "c_3", not by "c_2_3". The comparison is byte for byte, so "ID" and
    // "id" do not collide.
    for (int n = 2; taken.contains(key); ++n) key = items[i].Key + "_" + std::to_string(n);
    items[i].Key = key;
    // The settled key counts as taken for the changed keys that follow. It is moved only after the
    // list has its copy.
    taken.insert(std::move(key));
  }
}

// Copies the keys, since the edits overwrite them in place and KeepChangedKeysDistinct needs the
// old ones to tell which have changed.
TStrArray KeysOf(const TKeyValueArrayObj& list) {
  TStrArray keys;
  keys.reserve(list.Items.size());
  for (const auto& item : list.Items) keys.push_back(item.Key);
  return keys;
}

// Applies the edit to a name, or with localNames to its part after the prefix; false (the
// name untouched) for a namespace declaration then.
bool EditName(std::string& name, const TextEdit& edit) {
  // Without localNames the edit gets the full name, prefix and colon included, and a namespace
  // declaration is edited like any other name.
  if (!edit.localNames) {
    edit.apply(name);
    return true;
  }
  // The colon is part of the test, so a name that merely begins with these letters, such as
  // "xmlnsfoo", is still edited.
  if (name == "xmlns" || name.starts_with("xmlns:")) return false;
  // The last colon ends the prefix. For "svg:rect" and an upper case edit, only "rect" is handed
  // over, and the result is "svg:RECT".
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos) {
    edit.apply(name);
    return true;
  }
  std::string local = name.substr(colon + 1);
  edit.apply(local);
  name.replace(colon + 1, std::string::npos, local);
  return true;
}

void EditTagName(TDOMNode& node, const TextEdit& edit) {
  // Nodes other than elements skip the steps below: their name is not made a valid XML name and no
  // end tag is dropped.
  if (node.NodeType != dntNode) {
    edit.apply(node.TagName);  // never written
    return;
  }
  const std::string before = node.TagName;
  // The result can be ignored: a name that EditName refuses is still equal to the old one, so
  // neither the repair nor the end tag step does anything.
  EditName(node.TagName, edit);
  RepairName(node.TagName, before);
  // A renamed element's end tag is written with the new name; one the edit left as it was
  // keeps its end tag as read.
  if (node.TagName != before) node.ForgetEndTag();
}

// The inner text of a text holder edited: raw text (an HTML script's or style's) as it
// stands, kept as it was when the edited text would end the element early; any other as
// the characters it stands for, what the edit left alone kept as written.
void EditInnerText(TDOMNode& holder, const dom_detail::TextReading& reading,
                   const std::function<void(std::string&)>& apply) {
  // The first child is used without a check, so the caller must have made sure there is one, as
  // RunNodeEdit does with HasSingleTextChild.
  TDOMNode& child = *holder.GetFirstChild();
  if (!child.RawText) {
    dom_detail::EditMarkupText(child.Text, false, reading, apply);
    return;
  }
  // The edit works on a copy, because the result may be turned down and the text must then be
  // exactly what it was.
  std::string text = child.Text;
  apply(text);
  if (text != child.Text && holder.HoldsAsRawText(text)) child.Text = std::move(text);
}

// Every node in pre-order, the root included.
std::vector<TDOMNode*> AllNodes(TDOMNode& root) {
  // The list is complete before the caller changes anything, so the caller may change nodes
  // without disturbing a walk. The pointers do not own the nodes: one that has been freed must not
  // be used again.
  std::vector<TDOMNode*> nodes;
  WalkPreOrder(root, [&](TDOMNode& node) {
    nodes.push_back(&node);
    return Walk::Continue;
  });
  return nodes;
}

// The nodes that match the selector, in pre-order, tested on the tree as it stands.
std::vector<TDOMNode*> MatchingNodes(TDOMNode& root, std::string_view selector) {
  // Unlike ChangeMatchingNodes, this finishes all tests before the caller makes its first change.
  // AddElements relies on that.
  std::vector<TDOMNode*> nodes;
  NodeSelector matcher(selector);
  WalkPreOrder(root, [&](TDOMNode& node) {
    if (matcher.Matches(node)) nodes.push_back(&node);
    return Walk::Continue;
  });
  return nodes;
}

// Calls change(node) on every node that matches the selector, in pre-order, each right after
// its test: a node's changes are made before its children and later siblings are tested, so
// a selector sees the nodes before it as changed ("div > div" on three nested div elements
// renamed by a prefix matches the second, then not the third, whose parent has a new name).
template <typename Change>
void ChangeMatchingNodes(TDOMNode& root, std::string_view selector, Change&& change) {
  // The change runs while the walk is under way, so it must leave the child lists alone. The edits
  // passed in here touch only a node's name or its attributes.
  NodeSelector matcher(selector);
  WalkPreOrder(root, [&](TDOMNode& node) {
    if (matcher.Matches(node)) change(node);
    return Walk::Continue;
  });
}

// A null selector stands for every node, and an edit without a value means its guard refused the
// arguments, so the tree is not touched at all.
void RunNodeEdit(TDocDOM& doc, Target target, const std::string_view* selector, const MaybeEdit& edit) {
  if (!edit) return;
  if (target == Target::InnerTexts) {
    // Stays empty when there is no selector, and the test below then accepts every text holder.
    std::optional<NodeSelector> matcher;
    if (selector != nullptr) matcher.emplace(*selector);
    const dom_detail::TextReading reading = dom_detail::ReadingOf(doc);
    WalkPreOrder(*doc.Document, [&](TDOMNode& node) {
      // Only a node whose sole child is a text counts. In "<p>a<b>c</b></p>" the p has two
      // children and is passed over, but the walk goes on into it and edits the "c" of the b.
      if (!node.HasSingleTextChild()) return Walk::Continue;
      if (!matcher || matcher->Matches(node)) EditInnerText(node, reading, edit->apply);
      // The only child is the text itself, so there is nothing below to look for, whether or not
      // the selector matched.
      return Walk::SkipChildren;
    });
    return;
  }
  // Each name is edited as soon as its node matches, so a later test that looks at a parent's name
  // sees the new one.
  if (selector != nullptr) {
    ChangeMatchingNodes(*doc.Document, *selector, [&](TDOMNode& node) { EditTagName(node, *edit); });
    return;
  }
  for (TDOMNode* node : AllNodes(*doc.Document)) EditTagName(*node, *edit);
}

// Says which attributes of which nodes an operation works on. Built without arguments it covers
// everything, as the All methods need; the other users set all to false and fill in the rest.
// Names and selector are views, so the strings behind them must outlive the scope.
struct AttrScope {
  bool all = true;  // every attribute of every node
  std::string_view names;
  bool allAttrs = false;
  std::string_view selector;
  bool allElements = false;

  // Both halves are needed: the names "id" with an empty selector and allElements false choose
  // nothing. ForEachNode does not ask this itself, so a caller that wants the guard has to call it
  // first.
  bool Holds() const { return all || ((!names.empty() || allAttrs) && (!selector.empty() || allElements)); }
  // change(node) on every chosen node, as ChangeMatchingNodes orders them.
  template <typename Change>
  void ForEachNode(TDocDOM& doc, Change&& change) const {
    // With either flag set the selector is ignored, and the nodes are listed before the first
    // change.
    if (all || allElements) {
      for (TDOMNode* node : AllNodes(*doc.Document)) change(*node);
    } else {
      ChangeMatchingNodes(*doc.Document, selector, change);
    }
  }
};

void RunAttrEdit(TDocDOM& doc, Target target, const AttrScope& scope, const MaybeEdit& edit) {
  if (!edit || !scope.Holds()) return;
  const bool onNames = target == Target::AttributeNames;
  // Only values are read as markup, so for names an empty reading is enough. It is taken once,
  // ahead of the walk, and used for every value.
  const dom_detail::TextReading reading = onNames ? dom_detail::TextReading{} : dom_detail::ReadingOf(doc);
  const std::function<void(std::string&)> apply = [&](std::string& text) {
    // Values are stored as markup, so the edit is applied to the characters they stand for. Names
    // hold plain text and take the path below.
    if (!onNames) return dom_detail::EditMarkupText(text, true, reading, edit->apply);
    const std::string before = text;
    // A namespace declaration that EditName refused skips the repair as well.
    if (EditName(text, *edit)) RepairName(text, before);
  };
  TStrArray names;
  const bool every = scope.all || scope.allAttrs;
  // The listed names are split once for all nodes. When every attribute is chosen the list stays
  // empty and is not used.
  if (!every) TDocDOM::SplitNames(scope.names, names);
  scope.ForEachNode(doc, [&](TDOMNode& node) {
    TKeyValueArrayObj& list = node.Attributes;
    // Has to be taken before the edit, node by node; once the keys are overwritten, nothing else
    // tells which of them changed.
    const TStrArray before = onNames ? KeysOf(list) : TStrArray{};
    if (every) {
      keyvalue::ForEachTarget(list, onNames ? Targets::AllKeys : Targets::AllValues, {}, false, {}, apply);
    } else if (edit->firstExact) {
      // One call per listed name, so a name listed twice is trimmed twice: "id,id" with a count of
      // 1 takes two characters off the same value.
      for (const std::string& name : names)
        keyvalue::ForEachTarget(list, onNames ? Targets::OneKey : Targets::ValueOfOneKey, {}, false, name, apply);
    } else {
      keyvalue::ForEachTarget(list, onNames ? Targets::ListedKeys : Targets::ValuesOfListedKeys, names, true, {},
                              apply);
    }
    // Runs after all names of the node are edited, since two keys may become equal only through
    // the last of the edits.
    if (onNames) KeepChangedKeysDistinct(list, before);
  });
}

// --- the edits of one text, each with its guard ---

MaybeEdit Replace(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                  bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                  bool matchWholeText) {
  // An empty search makes the whole operation do nothing, in all its forms.
  if (search.empty()) return std::nullopt;
  return TextEdit{[=](std::string& text) {
    // The order differs from this function's own parameters: the two whole word flags come after
    // the match flags here. All of them are bools, so the compiler would not notice a swap.
    text = ReplaceText(text, search, replacement, matchCase, ignoreDiacritics, isRegex, matchStart, matchEnd,
                       matchWholeText, wholeWordsFront, wholeWordsBack, true);
  }};
}

// With neither side chosen there is nothing to trim, so no edit is made and the tree is not
// walked. The closing true in the trimming edits is firstExact.
MaybeEdit TrimWhitespace(bool left, bool right) {
  if (!left && !right) return std::nullopt;
  return TextEdit{[=](std::string& text) { text = TrimSides(text, left, right); }, true};
}

// Only the sides are checked here; the count goes to CutChars as it was given, zero and negative
// numbers included.
MaybeEdit TrimCharCount(std::int32_t count, bool left, bool right) {
  if (!left && !right) return std::nullopt;
  return TextEdit{[=](std::string& text) { textrules::CutChars(text, count, left, right); }, true};
}

MaybeEdit TrimCharSet(std::string_view chars, bool left, bool right) {
  if ((!left && !right) || chars.empty()) return std::nullopt;
  return TextEdit{[=](std::string& text) { text = TrimChars(text, chars, left, right); }, true};
}

MaybeEdit TrimTillText(std::string_view search, bool left, bool right, bool include, bool matchCase,
                       bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  if ((!left && !right) || search.empty()) return std::nullopt;
  // The rule is copied into the closure along with its view of the search text, which still
  // belongs to the caller.
  const textrules::CutAtText rule{search,          left,           right,  include, matchCase, ignoreDiacritics,
                                  wholeWordsFront, wholeWordsBack, isRegex};
  return TextEdit{[rule](std::string& text) { rule.Apply(text); }, true};
}

// needsText: the Selected attribute forms do nothing with an empty text.
MaybeEdit PrependTo(std::string_view add, bool needsText) {
  // In the other forms an empty text gives an edit that runs and changes nothing.
  if (needsText && add.empty()) return std::nullopt;
  // The text goes in front of the full name, prefix included: "x" put before the tag name
  // "svg:rect" gives "xsvg:rect".
  return TextEdit{[=](std::string& text) { text.insert(0, add); }};
}

MaybeEdit AppendTo(std::string_view add, bool needsText) {
  if (needsText && add.empty()) return std::nullopt;
  return TextEdit{[=](std::string& text) { text += add; }};
}

MaybeEdit InsertInto(std::string_view add, std::int32_t position, bool repeat, bool needsText) {
  if (needsText && add.empty()) return std::nullopt;
  const textrules::InsertText rule{add, position, repeat};
  return TextEdit{[rule](std::string& text) { rule.Apply(text); }};
}

// The only edit that sets localNames, so a change of case keeps prefixes and namespace
// declarations as they are. Mode 0 is refused only for the Selected attribute forms; elsewhere it
// is handed to ChangeCase like any other mode.
MaybeEdit CaseChange(std::int32_t mode, bool needsMode) {
  if (needsMode && mode == 0) return std::nullopt;
  return TextEdit{[=](std::string& text) { text = ChangeCase(text, static_cast<TWritingType>(mode)); }, false, true};
}

MaybeEdit FormatNumbers(std::string_view decimalSeparator, std::string_view thousandSeparator,
                        std::string_view exportFormat) {
  // One formatter is built per operation and shared, because std::function needs a callable that
  // can be copied and may copy it. There is no guard here: this edit is made whatever the
  // arguments are.
  auto formatter = std::make_shared<const TNumberFormatter>(decimalSeparator, thousandSeparator, exportFormat);
  return TextEdit{[formatter](std::string& text) { text = formatter->FormatNumber(text); }};
}

}  // namespace

// One definition pair per operation and target; make(selectedAttrs) builds the edit.
#define ORV_NODE_EDIT_DEF(Name, TargetKind, make, ...)                             \
  void TDocDOM::Name##All(__VA_ARGS__) {                                           \
    RunNodeEdit(*this, TargetKind, nullptr, make(false));                          \
  }                                                                                \
  void TDocDOM::Name##Selected(std::string_view selector, __VA_ARGS__) {           \
    if (!selector.empty()) RunNodeEdit(*this, TargetKind, &selector, make(false)); \
  }
// The make argument is a lambda pasted into the method body, where it captures the method's
// parameters by name. The parameter list given last must therefore use exactly the names the
// lambda uses, such as left and right. Only the Selected form passes true, which switches on the
// stricter guards for an empty text or mode 0.
#define ORV_ATTR_EDIT_DEF(Name, TargetKind, make, ...)                                                             \
  void TDocDOM::Name##All(__VA_ARGS__) {                                                                           \
    RunAttrEdit(*this, TargetKind, AttrScope{}, make(false));                                                      \
  }                                                                                                                \
  void TDocDOM::Name##Selected(std::string_view names, bool allAttrs, std::string_view selector, bool allElements, \
                               __VA_ARGS__) {                                                                      \
    RunAttrEdit(*this, TargetKind, AttrScope{false, names, allAttrs, selector, allElements}, make(true));          \
  }

// The commas in this list appear only after the arguments of the defining macro have been told
// apart, so the whole list arrives in its variadic part.
#define ORV_REPLACE_ARGS                                                                                              \
  std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, \
      bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd, bool matchWholeText
// Names have no whole word flags; ORV_REPLACE_NAME passes false for both.
#define ORV_REPLACE_NAME_ARGS                                                                                 \
  std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics, bool isRegex, \
      bool matchStart, bool matchEnd, bool matchWholeText
// The flag handed to the lambda is ignored, since Replace turns down an empty search for every
// form alike.
#define ORV_REPLACE(sel)                                                                                       \
  [&](bool) {                                                                                                  \
    return Replace(search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, \
                   matchStart, matchEnd, matchWholeText);                                                      \
  }
#define ORV_REPLACE_NAME                                                                                          \
  [&](bool) {                                                                                                     \
    return Replace(search, replacement, matchCase, ignoreDiacritics, false, false, isRegex, matchStart, matchEnd, \
                   matchWholeText);                                                                               \
  }
// Each of these lines defines two methods, here ReplaceInInnerTextsAll and
// ReplaceInInnerTextsSelected. Searching the sources for a full method name will not find its
// definition; search for the part before All or Selected.
ORV_NODE_EDIT_DEF(ReplaceInInnerTexts, Target::InnerTexts, ORV_REPLACE(), ORV_REPLACE_ARGS)
ORV_NODE_EDIT_DEF(ReplaceInTagNames, Target::TagNames, ORV_REPLACE_NAME, ORV_REPLACE_NAME_ARGS)
ORV_ATTR_EDIT_DEF(ReplaceInAttributeNames, Target::AttributeNames, ORV_REPLACE_NAME, ORV_REPLACE_NAME_ARGS)
ORV_ATTR_EDIT_DEF(ReplaceInAttributeValues, Target::AttributeValues, ORV_REPLACE(), ORV_REPLACE_ARGS)

#define ORV_TRIM_WS [&](bool) { return TrimWhitespace(left, right); }
ORV_NODE_EDIT_DEF(TrimWhitespaceInnerTexts, Target::InnerTexts, ORV_TRIM_WS, bool left, bool right)
ORV_ATTR_EDIT_DEF(TrimWhitespaceAttributeValues, Target::AttributeValues, ORV_TRIM_WS, bool left, bool right)

#define ORV_COUNT [&](bool) { return TrimCharCount(count, left, right); }
ORV_NODE_EDIT_DEF(TrimCharCountInnerTexts, Target::InnerTexts, ORV_COUNT, std::int32_t count, bool left, bool right)
ORV_NODE_EDIT_DEF(TrimCharCountTagNames, Target::TagNames, ORV_COUNT, std::int32_t count, bool left, bool right)
ORV_ATTR_EDIT_DEF(TrimCharCountAttributeNames, Target::AttributeNames, ORV_COUNT, std::int32_t count, bool left,
                  bool right)
ORV_ATTR_EDIT_DEF(TrimCharCountAttributeValues, Target::AttributeValues, ORV_COUNT, std::int32_t count, bool left,
                  bool right)

#define ORV_CHARS [&](bool) { return TrimCharSet(chars, left, right); }
ORV_NODE_EDIT_DEF(TrimCharsInnerTexts, Target::InnerTexts, ORV_CHARS, std::string_view chars, bool left, bool right)
ORV_NODE_EDIT_DEF(TrimCharsTagNames, Target::TagNames, ORV_CHARS, std::string_view chars, bool left, bool right)
ORV_ATTR_EDIT_DEF(TrimCharsAttributeNames, Target::AttributeNames, ORV_CHARS, std::string_view chars, bool left,
                  bool right)
ORV_ATTR_EDIT_DEF(TrimCharsAttributeValues, Target::AttributeValues, ORV_CHARS, std::string_view chars, bool left,
                  bool right)

#define ORV_TILL_ARGS                                                                                  \
  std::string_view search, bool left, bool right, bool include, bool matchCase, bool ignoreDiacritics, \
      bool wholeWordsFront, bool wholeWordsBack, bool isRegex
#define ORV_TILL                                                                                                    \
  [&](bool) {                                                                                                       \
    return TrimTillText(search, left, right, include, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, \
                        isRegex);                                                                                   \
  }
ORV_NODE_EDIT_DEF(TrimTillTextInnerTexts, Target::InnerTexts, ORV_TILL, ORV_TILL_ARGS)
ORV_NODE_EDIT_DEF(TrimTillTextTagNames, Target::TagNames, ORV_TILL, ORV_TILL_ARGS)
ORV_ATTR_EDIT_DEF(TrimTillTextAttributeNames, Target::AttributeNames, ORV_TILL, ORV_TILL_ARGS)
ORV_ATTR_EDIT_DEF(TrimTillTextAttributeValues, Target::AttributeValues, ORV_TILL, ORV_TILL_ARGS)

#define ORV_PREPEND [&](bool selectedAttrs) { return PrependTo(text, selectedAttrs); }
#define ORV_APPEND [&](bool selectedAttrs) { return AppendTo(text, selectedAttrs); }
ORV_NODE_EDIT_DEF(PrependToInnerTexts, Target::InnerTexts, ORV_PREPEND, std::string_view text)
ORV_NODE_EDIT_DEF(PrependToTagNames, Target::TagNames, ORV_PREPEND, std::string_view text)
ORV_ATTR_EDIT_DEF(PrependToAttributeNames, Target::AttributeNames, ORV_PREPEND, std::string_view text)
ORV_ATTR_EDIT_DEF(PrependToAttributeValues, Target::AttributeValues, ORV_PREPEND, std::string_view text)
ORV_NODE_EDIT_DEF(AppendToInnerTexts, Target::InnerTexts, ORV_APPEND, std::string_view text)
ORV_NODE_EDIT_DEF(AppendToTagNames, Target::TagNames, ORV_APPEND, std::string_view text)
ORV_ATTR_EDIT_DEF(AppendToAttributeNames, Target::AttributeNames, ORV_APPEND, std::string_view text)
ORV_ATTR_EDIT_DEF(AppendToAttributeValues, Target::AttributeValues, ORV_APPEND, std::string_view text)

#define ORV_INSERT [&](bool selectedAttrs) { return InsertInto(text, position, repeat, selectedAttrs); }
ORV_NODE_EDIT_DEF(InsertIntoInnerTexts, Target::InnerTexts, ORV_INSERT, std::string_view text, std::int32_t position,
                  bool repeat)
ORV_NODE_EDIT_DEF(InsertIntoTagNames, Target::TagNames, ORV_INSERT, std::string_view text, std::int32_t position,
                  bool repeat)
ORV_ATTR_EDIT_DEF(InsertIntoAttributeNames, Target::AttributeNames, ORV_INSERT, std::string_view text,
                  std::int32_t position, bool repeat)
ORV_ATTR_EDIT_DEF(InsertIntoAttributeValues, Target::AttributeValues, ORV_INSERT, std::string_view text,
                  std::int32_t position, bool repeat)

#define ORV_CASE [&](bool selectedAttrs) { return CaseChange(mode, selectedAttrs); }
ORV_NODE_EDIT_DEF(ChangeCaseInnerTexts, Target::InnerTexts, ORV_CASE, std::int32_t mode)
ORV_NODE_EDIT_DEF(ChangeCaseTagNames, Target::TagNames, ORV_CASE, std::int32_t mode)
ORV_ATTR_EDIT_DEF(ChangeCaseAttributeNames, Target::AttributeNames, ORV_CASE, std::int32_t mode)
ORV_ATTR_EDIT_DEF(ChangeCaseAttributeValues, Target::AttributeValues, ORV_CASE, std::int32_t mode)

#define ORV_FORMAT_ARGS \
  std::string_view importDecimalSeparator, std::string_view importThousandSeparator, std::string_view exportFormat
#define ORV_FORMAT [&](bool) { return FormatNumbers(importDecimalSeparator, importThousandSeparator, exportFormat); }
ORV_NODE_EDIT_DEF(FormatNumbersInnerTexts, Target::InnerTexts, ORV_FORMAT, ORV_FORMAT_ARGS)
ORV_ATTR_EDIT_DEF(FormatNumbersAttributeValues, Target::AttributeValues, ORV_FORMAT, ORV_FORMAT_ARGS)

// --- attributes and elements added and deleted ---

void TDocDOM::SplitNames(std::string_view names, TStrArray& list) {
  // Whatever the list held is dropped. An empty input gives an empty list, not a list with one
  // empty name.
  list.clear();
  if (names.empty()) return;
  // A shortcut for a single name; the loop below would give the same result.
  if (names.find_first_of(",;") == std::string_view::npos) {
    list.emplace_back(names);
    return;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = names.find_first_of(",;", start);
    // Names are cut at commas and semicolons and not trimmed: "a,b;c" gives a, b and c, "a, b"
    // gives "a" and " b", and "a," gives "a" and an empty name.
    list.emplace_back(names.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return;
    start = cut + 1;
  }
}

// Namespace declarations are stored as attributes too, so they go with the rest.
void TDocDOM::DeleteAllAttributes() {
  WalkPreOrder(*Document, [](TDOMNode& node) {
    node.Attributes.Items.clear();
    return Walk::Continue;
  });
}

void TDocDOM::DeleteAttributes(std::string_view names, bool allAttrs, std::string_view selector, bool allElements) {
  const AttrScope scope{false, names, allAttrs, selector, allElements};
  // Without this guard an empty selector would be handed to the matcher although no node was
  // chosen.
  if (!scope.Holds()) return;
  TStrArray list;
  SplitNames(names, list);
  // Attributes go while the nodes are being matched, so later nodes are tested against a tree in
  // which earlier ones have already lost theirs.
  scope.ForEachNode(*this, [&](TDOMNode& node) {
    if (allAttrs)
      node.Attributes.Items.clear();
    else
      keyvalue::DeleteKeys(node.Attributes, list);
  });
}

void TDocDOM::AddAttribute(std::string_view name, std::string_view value, std::string_view selector, bool allElements) {
  const std::string valid = dom_detail::IsXmlName(name) ? std::string(name) : dom_detail::ValidXmlName(name);
  // The value is encoded once, as attribute markup, because that is the form in which attribute
  // values are stored.
  const std::string markup = dom_detail::EncodeMarkupText(value, true, dom_detail::ReadingOf(*this));
  // Only the selector and allElements matter here, as ForEachNode does not look at the names or at
  // allAttrs.
  const AttrScope scope{false, "", true, selector, allElements};
  scope.ForEachNode(*this, [&](TDOMNode& node) { node.SetAttribute(valid, markup); });
}

void TDocDOM::AddElements(std::string_view selector, std::int32_t positionKind, std::int32_t index,
                          std::string_view tagName, std::string_view text) {
  // The kinds are 1 before the match, 2 after it, 3 as its first child, 4 as its last child and 5
  // at the given index among its children. Other numbers add nothing.
  if (positionKind < 1 || positionKind > 5) return;
  const std::string name = dom_detail::IsXmlName(tagName) ? std::string(tagName) : dom_detail::ValidXmlName(tagName);
  // Every match is found before anything is added, so added elements are never matched.
  const std::vector<TDOMNode*> nodes = MatchingNodes(*Document, selector);
  const std::string markup = dom_detail::EncodeMarkupText(text, false, dom_detail::ReadingOf(*this));
  // Every call builds a new node, since each place in the tree owns its element. The name and the
  // encoded text are worked out once and shared by all calls.
  const auto make = [&] {
    auto element = std::make_unique<TDOMNode>(nullptr, name, dntNode, "");
    element->SetCaseSensitive(CaseSensitive());
    // With an empty text the element gets no children at all, rather than an empty text child.
    if (!markup.empty()) element->AddTextChild(markup);
    return element;
  };
  if (positionKind >= 3) {
    // The index is used for kind 5 only. For kind 4 the count is read just before the insertion,
    // so the element lands behind all children present at that moment.
    for (TDOMNode* node : nodes)
      node->InsertChild(positionKind == 3 ? 0 : positionKind == 4 ? node->Count() : index, make());
    return;
  }
  // Before or after siblings: each parent's children are rebuilt once, however many of
  // them match.
  std::unordered_set<const TDOMNode*> matched(nodes.begin(), nodes.end());
  // Lists each parent once, in the order its first matching child was found. A matched node
  // without a parent is dropped, because it has no siblings to stand among.
  std::vector<TDOMNode*> parents;
  std::unordered_set<const TDOMNode*> seen;
  for (TDOMNode* node : nodes)
    if (node->Parent != nullptr && seen.insert(node->Parent).second) parents.push_back(node->Parent);
  for (TDOMNode* parent : parents) {
    TDOMNodeOwnedArray rebuilt;
    // Each child brings at most one new element, so twice the old size always suffices: three
    // children with two matches give five.
    rebuilt.reserve(parent->children_.size() * 2);
    for (auto& child : parent->children_) {
      // Has to be asked before the child is moved, since its pointer is null afterwards.
      const bool hit = matched.contains(child.get());
      if (hit && positionKind == 1) rebuilt.push_back(make());
      rebuilt.push_back(std::move(child));
      if (hit && positionKind == 2) rebuilt.push_back(make());
    }
    // The new elements were made without a parent and get theirs here.
    for (auto& child : rebuilt) child->Parent = parent;
    // Only the owning pointers move; the nodes stay where they are in memory. A parent still
    // waiting in the list therefore remains valid even if it lies below this one.
    parent->children_ = std::move(rebuilt);
  }
}

void TDocDOM::AddElementAt(std::string_view selectorAndPosition, std::string_view tagName, std::string_view text) {
  if (selectorAndPosition.empty() || tagName.empty()) return;
  // The first colon divides the two parts, so the selector cannot contain one itself:
  // "li:first-child:after" leaves "first-child:after" as the position, which is not known, and
  // nothing is added.
  const std::size_t colon = selectorAndPosition.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view selector = TrimBlanksView(selectorAndPosition.substr(0, colon));
  const std::string_view position = TrimBlanksView(selectorAndPosition.substr(colon + 1));
  // Stays 0 for a position that is not recognised, and the call then does nothing.
  std::int32_t kind = 0;
  // Stays 0 for a plain "nth-child" without a number, which then inserts at index 0.
  std::int32_t index = 0;
  if (position == "before")
    kind = 1;
  else if (position == "after")
    kind = 2;
  else if (position == "first-child")
    kind = 3;
  else if (position == "last-child")
    kind = 4;
  else if (position == "nth-child")
    kind = 5;
  else if (position.starts_with("nth-child(")) {
    // Strips the wrapping to leave the number: "nth-child(2)" becomes "2)" and then "2", which
    // gives kind 5 with index 2.
    std::string rest(position);
    for (std::string_view cut : {std::string_view("nth-child("), std::string_view(")")})
      for (std::size_t at; (at = rest.find(cut)) != std::string::npos;) rest.erase(at, cut.size());
    // If what is left cannot be read as a number, nothing is added; there is no fallback to index
    // 0.
    if (!dom_detail::TryDecimalInt32(rest, index)) return;
    kind = 5;
  }
  if (kind != 0) AddElements(selector, kind, index, tagName, text);
}

void TDocDOM::DeleteEmptyElements(std::string_view selector, bool trim) {
  NodeSelector matcher(selector);
  // With trim set, a text of blanks counts as empty; without it, only a text of no characters
  // does.
  const auto blank = [&](const std::string& text) { return trim ? TrimBlanksView(text).empty() : text.empty(); };
  std::unordered_set<const TDOMNode*> doomed;
  const auto isDoomed = [&](const std::unique_ptr<TDOMNode>& child) { return doomed.contains(child.get()); };
  // Post-order, last child first: a node is judged after its children were, and the ones
  // judged empty are freed before it is.
  const std::vector<TDOMNode*> nodes = AllNodes(*Document);
  // For a div holding only an empty p, both matching, the p is judged first and marked. The div
  // then drops it, is empty itself and is marked, and the document node drops the div at the end.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    TDOMNode* node = *it;
    // Must come before the judgement, or a child already marked would still count as content. The
    // set keeps the addresses of freed nodes, which is harmless because no node is created during
    // the loop, so no living child can have such an address.
    if (!doomed.empty()) std::erase_if(node->children_, isDoomed);
    // The root comes last in this order. It still drops its marked children above, but is not
    // judged itself.
    if (node == Document.get()) break;
    // Only content counts, not attributes: an element such as an img, which has attributes and no
    // children, is empty by this rule.
    bool empty = true;
    if (node->NodeType == dntText)
      empty = blank(node->Text);
    else
      for (const auto& child : node->children_)
        if (child->NodeType != dntText || !blank(child->Text)) {
          // One child that is not a text, or one text that is not blank, settles it.
          empty = false;
          break;
        }
    // The selector is tested after the marked children are gone, so it sees the element as it now
    // stands.
    if (empty && matcher.Matches(*node)) doomed.insert(node);
  }
}

void TDOMNode::DeleteElementsMatching(std::string_view selector) {
  NodeSelector matcher(selector);
  std::unordered_set<const TDOMNode*> doomed;
  WalkPreOrder(*this, [&](TDOMNode& node) {
    // The node the method is called on is never marked, even if it matches, since its owner is
    // outside the subtree being cleaned.
    if (&node == this || !matcher.Matches(node)) return Walk::Continue;
    doomed.insert(&node);
    // Whatever lies below a marked node goes with it, so it needs no test of its own.
    return Walk::SkipChildren;
  });
  if (doomed.empty()) return;
  // Removal waits for a second walk so that every test in the first one saw the tree unchanged.
  // Each parent drops its marked children when it is visited.
  WalkPreOrder(*this, [&](TDOMNode& node) {
    std::erase_if(node.children_, [&](const std::unique_ptr<TDOMNode>& child) { return doomed.contains(child.get()); });
    return Walk::Continue;
  });
}

// --- texts handed to the edit handler ---

void TDocDOM::EditInnerTextsByCallback(std::int32_t callBackId, std::string_view selector) {
  if (!OnCallBackEdit) return;
  const std::function<void(std::string&)> handler = [&](std::string& text) { OnCallBackEdit(callBackId, text); };
  // The selector is passed on even when empty, unlike in the Selected methods, which return first.
  // The handler captures by reference, which holds because the edit is finished before this method
  // returns.
  RunNodeEdit(*this, Target::InnerTexts, &selector, TextEdit{handler});
}

void TDocDOM::EditTagNamesByCallback(std::int32_t callBackId, std::string_view selector) {
  if (!OnCallBackEdit) return;
  const std::function<void(std::string&)> handler = [&](std::string& text) { OnCallBackEdit(callBackId, text); };
  // The handler gets the full tag name with its prefix. What it returns still goes through
  // EditTagName, which repairs an invalid name and drops the old end tag.
  RunNodeEdit(*this, Target::TagNames, &selector, TextEdit{handler});
}

namespace {

// The attributes of the chosen nodes handed over by index, the count taken first.
template <typename F>
void ForEachChosenAttribute(TDocDOM& doc, std::string_view names, bool allAttrs, std::string_view selector,
                            bool allElements, F&& f) {
  const AttrScope scope{false, names, allAttrs, selector, allElements};
  if (!doc.OnCallBackEdit || !scope.Holds()) return;
  TStrArray listed;
  TDocDOM::SplitNames(names, listed);
  // Lowered once here and compared with the lowered key below, so listed names match whatever
  // their case.
  for (std::string& name : listed) name = utf8::LowerCase(name);
  scope.ForEachNode(doc, [&](TDOMNode& node) {
    const TStrArray before = KeysOf(node.Attributes);
    const std::size_t count = node.Attributes.Items.size();
    // Attributes added during the loop are not visited, because the count was taken before it. The
    // current size is checked as well, so the index stays in range if the list gets shorter.
    for (std::size_t i = 0; i < count && i < node.Attributes.Items.size(); ++i) {
      if (!allAttrs &&
          std::find(listed.begin(), listed.end(), utf8::LowerCase(node.Attributes.Items[i].Key)) == listed.end())
        continue;
      f(node, i);
    }
    // If the number of attributes changed, the old keys no longer line up by index, and the step
    // that compares them pair by pair is left out.
    if (node.Attributes.Items.size() == before.size()) KeepChangedKeysDistinct(node.Attributes, before);
  });
}

}  // namespace

void TDocDOM::EditAttributeNamesByCallback(std::int32_t callBackId, std::string_view names, bool allAttrs,
                                           std::string_view selector, bool allElements) {
  ForEachChosenAttribute(*this, names, allAttrs, selector, allElements, [&](TDOMNode& node, std::size_t i) {
    const std::string before = node.Attributes.Items[i].Key;
    // The handler works on a copy, so the list keeps its old key until the new name has been
    // repaired and RenameKey can look the old one up.
    std::string name = before;
    OnCallBackEdit(callBackId, name);
    if (name == before) return;
    RepairName(name, before);
    keyvalue::RenameKey(node.Attributes, before, name);
  });
}

void TDocDOM::EditAttributeValuesByCallback(std::int32_t callBackId, std::string_view names, bool allAttrs,
                                            std::string_view selector, bool allElements) {
  const dom_detail::TextReading reading = dom_detail::ReadingOf(*this);
  ForEachChosenAttribute(*this, names, allAttrs, selector, allElements, [&](TDOMNode& node, std::size_t i) {
    // The handler receives the characters the value stands for, not its markup, just as the other
    // value edits do.
    dom_detail::EditMarkupText(node.Attributes.Items[i].Value, true, reading,
                               [&](std::string& value) { OnCallBackEdit(callBackId, value); });
  });
}

}  // namespace orv
