// The job's own actions on the document tree: replace, delete, trim, add and re-case texts,
// names, elements and attributes.
#include "conversion/morvel.h"
#include "core/codepoints.h"

namespace orv {

namespace {

// A scope with neither All nor a selector chooses nothing; it is not read as "everything".
bool NodeGuard(const TXmlNodeScope& s) { return s.All || !s.Selector.empty(); }
// Both halves must be given: which attributes, and on which elements. AttributesAll alone is not
// enough while Elements is empty and ElementsAll is off.
bool AttrGuard(const TXmlAttrScope& s) {
  return (s.AttributesAll || !s.Attributes.empty()) && (s.ElementsAll || !s.Elements.empty());
}

// Calls the All member of an edit for every node, else the Selected member with the selector.
template <class AllFn, class SelectedFn, class... Args>
void OnNodes(TDocDOM& d, const TXmlNodeScope& s, AllFn all, SelectedFn selected, const Args&... args) {
  // All wins over a selector that is also set. An empty scope makes no call at all, so callers
  // such as the trim and case actions can pass a node scope without testing NodeGuard first.
  if (s.All)
    (d.*all)(args...);
  else if (!s.Selector.empty())
    (d.*selected)(s.Selector, args...);
}

// The attribute counterpart of OnNodes. It has no test for an empty scope, so replace, delete and
// the text targets check AttrGuard before they come here.
template <class AllFn, class SelectedFn, class... Args>
void OnAttrs(TDocDOM& d, const TXmlAttrScope& s, AllFn all, SelectedFn selected, const Args&... args) {
  // One flag is not enough for the All member: with AttributesAll and a list of elements, the
  // Selected member gets both lists together with both flags.
  if (s.AttributesAll && s.ElementsAll)
    (d.*all)(args...);
  else
    (d.*selected)(s.Attributes, s.AttributesAll, s.Elements, s.ElementsAll, args...);
}

// A replacement in texts (with the whole-word options) or in names (without them) on the
// nodes or attributes that scope chooses: scope(all, selected, arguments...).
template <class Scope>
void ReplaceInTexts(Scope&& scope, std::string_view search, std::string_view replacement, const TSearchOptions& o) {
  // The options travel by position as a row of bools, so this order must match the parameters of
  // the text and attribute value members; two swapped flags would still compile.
  scope(search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront, o.WholeWordsBack, o.RegEx,
        o.MatchStart, o.MatchEnd, o.MatchAll);
}
template <class Scope>
void ReplaceInNames(Scope&& scope, std::string_view search, std::string_view replacement, const TSearchOptions& o) {
  // The name members have no whole-word parameters. Any WholeWordsFront or WholeWordsBack in the
  // options is dropped here without notice.
  scope(search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.RegEx, o.MatchStart, o.MatchEnd, o.MatchAll);
}

// Decodes a list of code points when the setting is given in that form. Callers do this before
// Expanded, so placeholders are looked for in the decoded text.
std::string FromCodePoints(const std::string& text, bool codePoints) {
  return codePoints ? CodePointsToString(text) : text;
}

}  // namespace

// Reads only the main switches. True does not promise a change, because each action still checks
// its own texts and scopes. A new action needs an entry both here and in RunXMLActions.
bool TXMLActionSettings::AnyAction() const noexcept {
  return ReplaceInInnerText.Action || ReplaceInTagNames.Action || ReplaceInAttributeNames.Action ||
         ReplaceInAttributeValues.Action || DeleteText.Action || DeleteElements.Action || DeleteAttributes.Action ||
         Trim.Action || Prepend.Action || Append.Action || InsertText.Action || AddElements.Action ||
         AddAttributes.Action || Writing.Action || NumberFormat.Action;
}

// Runs the switched-on actions one after the other on the same tree, so the order is part of the
// result. Selectors of later actions meet tag names already changed by earlier ones, and an
// element from AddElements comes too late for Trim but is still reached by Writing and
// NumberFormat.
void TMorvelObj::RunXMLActions() {
  // Must stay a named local: it then lasts until the function returns and spans all the actions
  // below.
  const TreeEditScope treeEdit(*this);
  const TXMLActionSettings& a = XMLActions;
  if (a.ReplaceInInnerText.Action) ApplyXMLReplaceInInnerTexts();
  if (a.ReplaceInTagNames.Action) ApplyXMLReplaceInTagNames();
  if (a.ReplaceInAttributeNames.Action) ApplyXMLReplaceInAttributeNames();
  if (a.ReplaceInAttributeValues.Action) ApplyXMLReplaceInAttributeValues();
  if (a.DeleteText.Action) ApplyXMLDeleteText();
  if (a.DeleteElements.Action) ApplyXMLDeleteElements();
  if (a.DeleteAttributes.Action) ApplyXMLDeleteAttributes();
  if (a.Trim.Action) ApplyXMLTrim();
  if (a.Prepend.Action) ApplyXMLPrepend();
  if (a.Append.Action) ApplyXMLAppend();
  if (a.InsertText.Action) ApplyXMLInsertText();
  if (a.AddElements.Action) ApplyXMLAddElements();
  if (a.AddAttributes.Action) ApplyXMLAddAttributes();
  if (a.Writing.Action) ApplyXMLWriting();
  if (a.NumberFormat.Action) ApplyXMLNumberFormat();
}

// --- replace ----------------------------------------------------------------------------------

void TMorvelObj::ApplyXMLReplaceInInnerTexts() { ReplaceInTreeNodes(XMLActions.ReplaceInInnerText, false); }
void TMorvelObj::ApplyXMLReplaceInTagNames() { ReplaceInTreeNodes(XMLActions.ReplaceInTagNames, true); }
void TMorvelObj::ApplyXMLReplaceInAttributeNames() {
  ReplaceInTreeAttributes(XMLActions.ReplaceInAttributeNames, false);
}
void TMorvelObj::ApplyXMLReplaceInAttributeValues() {
  ReplaceInTreeAttributes(XMLActions.ReplaceInAttributeValues, true);
}

// Replaces in inner texts or tag names by one of two routes. A regular expression whose
// replacement is a match template, with references active, goes through the edit callback; any
// other replacement is expanded once and handed to the tree in one call.
void TMorvelObj::ReplaceInTreeNodes(const TXMLActionSettings::NodeReplace& s, bool tagNames) {
  const TEditReplaceSettings& r = s.Replace;
  // The tests run from left to right, so the representation is switched only when there is
  // something to search for and somewhere to search. If the switch fails, nothing is edited.
  if (r.SearchFor.empty() || !NodeGuard(s.Scope) || !SetRepresentation(repDOM, false)) return;
  if (ReferencesActive && r.RegEx && IsRegMatchTemplate(r.ReplaceWith)) {
    // The tree edit handler replaces with these settings.
    const std::string_view selector = s.Scope.All ? std::string_view("*") : std::string_view(s.Scope.Selector);
    // The settings are stored before the edit starts because the handler reads them while it runs.
    // They are stored as configured, without the code point decoding and expansion of the other
    // route.
    if (tagNames) {
      XMLReplaceInTagNames = r;
      docDOM_.EditTagNamesByCallback(220, selector);
    } else {
      XMLReplaceInInnerText = r;
      docDOM_.EditInnerTextsByCallback(210, selector);
    }
    // Without this return the plain replacement below would run over the tree a second time.
    return;
  }
  const std::string search = Expanded(FromCodePoints(r.SearchFor, r.CodePointsSearch));
  std::string replacement = FromCodePoints(r.ReplaceWith, r.CodePointsReplace);
  // An empty replacement is valid and removes each hit, so it skips the expansion.
  if (!replacement.empty()) replacement = Expanded(replacement);
  if (tagNames)
    ReplaceInNames(
        [&](const auto&... a) {
          OnNodes(docDOM_, s.Scope, &TDocDOM::ReplaceInTagNamesAll, &TDocDOM::ReplaceInTagNamesSelected, a...);
        },
        search, replacement, SearchOptionsOf(r));
  else
    ReplaceInTexts(
        [&](const auto&... a) {
          OnNodes(docDOM_, s.Scope, &TDocDOM::ReplaceInInnerTextsAll, &TDocDOM::ReplaceInInnerTextsSelected, a...);
        },
        search, replacement, SearchOptionsOf(r));
}

// Follows the two routes of ReplaceInTreeNodes for attribute names or values. Here the callback
// route passes its settings through SetEditHandlerReplacement instead of storing a settings
// object.
void TMorvelObj::ReplaceInTreeAttributes(const TXMLActionSettings::AttrReplace& s, bool values) {
  const TEditReplaceSettings& r = s.Replace;
  if (r.SearchFor.empty() || !AttrGuard(s.Scope) || !SetRepresentation(repDOM, false)) return;
  std::string search = FromCodePoints(r.SearchFor, r.CodePointsSearch);
  std::string replacement = FromCodePoints(r.ReplaceWith, r.CodePointsReplace);
  const TXmlAttrScope& a = s.Scope;
  // The template test looks at the decoded but not yet expanded replacement, and the handler
  // receives both texts in that state.
  if (ReferencesActive && r.RegEx && IsRegMatchTemplate(replacement)) {
    // Names take no whole-word options.
    SetEditHandlerReplacement(search, replacement, r.CaseSensitive, r.IgnoreDiacritics, values && r.WholeWordsFront,
                              values && r.WholeWordsBack, r.RegEx, false, false, r.MatchStart, r.MatchEnd,
                              r.MatchAll);
    if (values)
      docDOM_.EditAttributeValuesByCallback(240, a.Attributes, a.AttributesAll, a.Elements, a.ElementsAll);
    else
      docDOM_.EditAttributeNamesByCallback(230, a.Attributes, a.AttributesAll, a.Elements, a.ElementsAll);
    return;
  }
  // Only the direct route expands the texts, once for the whole tree, so each hit gets the same
  // replacement.
  search = Expanded(search);
  if (!replacement.empty()) replacement = Expanded(replacement);
  if (values)
    ReplaceInTexts(
        [&](const auto&... x) {
          OnAttrs(docDOM_, a, &TDocDOM::ReplaceInAttributeValuesAll, &TDocDOM::ReplaceInAttributeValuesSelected, x...);
        },
        search, replacement, SearchOptionsOf(r));
  else
    ReplaceInNames(
        [&](const auto&... x) {
          OnAttrs(docDOM_, a, &TDocDOM::ReplaceInAttributeNamesAll, &TDocDOM::ReplaceInAttributeNamesSelected, x...);
        },
        search, replacement, SearchOptionsOf(r));
}

// --- delete -----------------------------------------------------------------------------------

void TMorvelObj::ApplyXMLDeleteText() {
  // Deleting a text is a replacement with nothing: each target calls the same tree members as the
  // replace actions, with an empty replacement. The four targets have their own text, options and
  // scope.
  const auto& f = XMLActions.DeleteText.From;
  const auto on = [](const TXmlDeleteFrom& d) { return d.On && !d.Text.empty(); };
  // Leaves before the representation is switched when no target has both its switch on and a text.
  if (!on(f.InnerText) && !on(f.TagNames) && !on(f.AttributeNames) && !on(f.AttributeValues)) return;
  if (!SetRepresentation(repDOM, false)) return;
  // Expands only for a target that is really run. The returned string lives until the end of the
  // full call, which keeps the views made from it valid inside ReplaceInTexts and ReplaceInNames.
  const auto text = [this](const TXmlDeleteFrom& d) { return Expanded(FromCodePoints(d.Text, d.CodePoints)); };
  TDocDOM& dom = docDOM_;
  // The scope is tested per target, so one without a scope is skipped and the others still run.
  if (on(f.InnerText) && NodeGuard(f.InnerText))
    ReplaceInTexts(
        [&](const auto&... a) {
          OnNodes(dom, f.InnerText, &TDocDOM::ReplaceInInnerTextsAll, &TDocDOM::ReplaceInInnerTextsSelected, a...);
        },
        text(f.InnerText), {}, f.InnerText.Options);
  if (on(f.TagNames) && NodeGuard(f.TagNames))
    ReplaceInNames(
        [&](const auto&... a) {
          OnNodes(dom, f.TagNames, &TDocDOM::ReplaceInTagNamesAll, &TDocDOM::ReplaceInTagNamesSelected, a...);
        },
        text(f.TagNames), {}, f.TagNames.Options);
  // Runs after the tag names were edited, so an element list here is applied to the tree with the
  // shortened names.
  if (on(f.AttributeNames) && AttrGuard(f.AttributeNames))
    ReplaceInNames(
        [&](const auto&... a) {
          OnAttrs(dom, f.AttributeNames, &TDocDOM::ReplaceInAttributeNamesAll,
                  &TDocDOM::ReplaceInAttributeNamesSelected, a...);
        },
        text(f.AttributeNames), {}, f.AttributeNames.Options);
  if (on(f.AttributeValues) && AttrGuard(f.AttributeValues))
    ReplaceInTexts(
        [&](const auto&... a) {
          OnAttrs(dom, f.AttributeValues, &TDocDOM::ReplaceInAttributeValuesAll,
                  &TDocDOM::ReplaceInAttributeValuesSelected, a...);
        },
        text(f.AttributeValues), {}, f.AttributeValues.Options);
}

void TMorvelObj::ApplyXMLDeleteElements() {
  const auto& s = XMLActions.DeleteElements;
  // Any one of the three settings is enough to go on; with none of them the tree is left alone.
  if (!s.Empty && !s.Whitespace && s.MatchingSelector.empty()) return;
  if (!SetRepresentation(repDOM, false)) return;
  // Matching elements go first, so that a parent emptied by this can still be caught by the pass
  // below. With selector "b" and Empty on, <p><b>x</b></p> loses its b and leaves an empty p for
  // that pass.
  if (!s.MatchingSelector.empty()) docDOM_.Document->DeleteElementsMatching(s.MatchingSelector);
  // Whitespace takes precedence when both are on; there is one pass with true and not a second one
  // with false.
  if (s.Whitespace)
    docDOM_.DeleteEmptyElements("*", true);
  else if (s.Empty)
    docDOM_.DeleteEmptyElements("*", false);
}

void TMorvelObj::ApplyXMLDeleteAttributes() {
  const TXmlAttrScope& a = XMLActions.DeleteAttributes.Scope;
  if (!AttrGuard(a) || !SetRepresentation(repDOM, false)) return;
  // The full deletion needs both flags. All attributes of listed elements only, or listed
  // attributes on all elements, go to the second call with lists and flags.
  if (a.AttributesAll && a.ElementsAll)
    docDOM_.DeleteAllAttributes();
  else
    docDOM_.DeleteAttributes(a.Attributes, a.AttributesAll, a.Elements, a.ElementsAll);
}

// --- trim -------------------------------------------------------------------------------------

void TMorvelObj::ApplyXMLTrim() {
  // Trims in a fixed order: character counts, then till-texts, then white space, and inner texts
  // before attribute values in each stage. Blanks at an edge therefore still use up the count, and
  // white space laid bare by the first two stages is removed by the last.
  const auto& s = XMLActions.Trim;
  const bool any = s.InnerTextNumberOfCharsLeft.On || s.InnerTextNumberOfCharsRight.On ||
                   s.InnerTextTillTextLeft.On || s.InnerTextTillTextRight.On || s.InnerTextWhiteSpaceLeft.On ||
                   s.InnerTextWhiteSpaceRight.On || s.AttributeValuesNumberOfCharsLeft.On ||
                   s.AttributeValuesNumberOfCharsRight.On || s.AttributeValuesTillTextLeft.On ||
                   s.AttributeValuesTillTextRight.On || s.AttributeValuesWhiteSpaceLeft.On ||
                   s.AttributeValuesWhiteSpaceRight.On;
  // One test covers all twelve switches, so the stages below need no representation check of their
  // own.
  if (!any || !SetRepresentation(repDOM, false)) return;
  TDocDOM& d = docDOM_;

  // Left comes before right. The loop holds pointers to the settings themselves, because the side
  // is found by comparing addresses; a copy would compare as right.
  for (const auto* part : {&s.InnerTextNumberOfCharsLeft, &s.InnerTextNumberOfCharsRight}) {
    const bool left = part == &s.InnerTextNumberOfCharsLeft;
    // The two flags at the end name the side, and exactly one of them is true in each call.
    if (part->On)
      OnNodes(d, *part, &TDocDOM::TrimCharCountInnerTextsAll, &TDocDOM::TrimCharCountInnerTextsSelected, part->Val,
              left, !left);
  }
  // The same scheme for attribute values, with the attribute scope of each side.
  for (const auto* part : {&s.AttributeValuesNumberOfCharsLeft, &s.AttributeValuesNumberOfCharsRight}) {
    const bool left = part == &s.AttributeValuesNumberOfCharsLeft;
    if (part->On)
      OnAttrs(d, *part, &TDocDOM::TrimCharCountAttributeValuesAll, &TDocDOM::TrimCharCountAttributeValuesSelected,
              part->Val, left, !left);
  }
  // Till-texts of up to 8 bytes are never placeholders and are taken as they stand.
  const auto tillText = [this](const TXmlTrimTill& t) { return t.Text.size() > 8 ? Expanded(t.Text) : t.Text; };
  for (const auto* part : {&s.InnerTextTillTextLeft, &s.InnerTextTillTextRight}) {
    const bool left = part == &s.InnerTextTillTextLeft;
    if (!part->On) continue;
    // Kept in a local because the call receives only a view of it.
    const std::string text = tillText(*part);
    OnNodes(d, *part, &TDocDOM::TrimTillTextInnerTextsAll, &TDocDOM::TrimTillTextInnerTextsSelected,
            std::string_view(text), left, !left, part->Include, part->CaseSensitive, part->IgnoreDiacritics,
            part->WordsFront, part->WordsBack, part->RegEx);
  }
  // As with inner texts, the right side searches what the left side has left over, so a till-text
  // already cut away on the left is no longer found.
  for (const auto* part : {&s.AttributeValuesTillTextLeft, &s.AttributeValuesTillTextRight}) {
    const bool left = part == &s.AttributeValuesTillTextLeft;
    if (!part->On) continue;
    const std::string text = tillText(*part);
    OnAttrs(d, *part, &TDocDOM::TrimTillTextAttributeValuesAll, &TDocDOM::TrimTillTextAttributeValuesSelected,
            std::string_view(text), left, !left, part->Include, part->CaseSensitive, part->IgnoreDiacritics,
            part->WordsFront, part->WordsBack, part->RegEx);
  }

  // White space of inner texts: one call trims both ends where the two sides agree.
  const auto& l = s.InnerTextWhiteSpaceLeft;
  const auto& r = s.InnerTextWhiteSpaceRight;
  // With a single side on, its own scope decides and the settings of the other are ignored.
  if (l.On && !r.On) {
    OnNodes(d, l, &TDocDOM::TrimWhitespaceInnerTextsAll, &TDocDOM::TrimWhitespaceInnerTextsSelected, true, false);
  } else if (r.On && !l.On) {
    OnNodes(d, r, &TDocDOM::TrimWhitespaceInnerTextsAll, &TDocDOM::TrimWhitespaceInnerTextsSelected, false, true);
  } else if (l.On && r.On) {
    if (l.All || r.All) {
      // One pass does every side that covers all nodes, and the selector calls add the rest. With
      // All on the left and "p" on the right this call gets (true, false), and then "p" is trimmed
      // on the right only.
      d.TrimWhitespaceInnerTextsAll(l.All, r.All);
      if (!l.All) d.TrimWhitespaceInnerTextsSelected(l.Selector, true, false);
      if (!r.All) d.TrimWhitespaceInnerTextsSelected(r.Selector, false, true);
    } else if (l.Selector != r.Selector) {
      // Different selectors need two passes, since one call takes a single selector for both of
      // its side flags.
      d.TrimWhitespaceInnerTextsSelected(l.Selector, true, false);
      d.TrimWhitespaceInnerTextsSelected(r.Selector, false, true);
    } else {
      // Equal selectors let one pass trim both ends.
      d.TrimWhitespaceInnerTextsSelected(l.Selector, true, true);
    }
  }

  const auto& al = s.AttributeValuesWhiteSpaceLeft;
  const auto& ar = s.AttributeValuesWhiteSpaceRight;
  if (!al.On && !ar.On) return;
  const auto everyOne = [](const TXmlAttrScope& a) { return a.AttributesAll && a.ElementsAll; };
  // Compares the flags as well as the lists; two scopes with equal lists but a different
  // ElementsAll count as different.
  const auto sameScope = [](const TXmlAttrScope& a, const TXmlAttrScope& b) {
    return a.Attributes == b.Attributes && a.AttributesAll == b.AttributesAll && a.Elements == b.Elements &&
           a.ElementsAll == b.ElementsAll;
  };
  // Both sides on and unrestricted: one call for the whole tree replaces two.
  if (al.On && ar.On && everyOne(al) && everyOne(ar)) {
    d.TrimWhitespaceAttributeValuesAll(true, true);
  } else if (!sameScope(al, ar)) {
    // The scopes are compared even when one side is off, so a side that is off can lead here; the
    // switches are therefore tested again.
    if (al.On)
      OnAttrs(d, al, &TDocDOM::TrimWhitespaceAttributeValuesAll, &TDocDOM::TrimWhitespaceAttributeValuesSelected,
              true, false);
    if (ar.On)
      OnAttrs(d, ar, &TDocDOM::TrimWhitespaceAttributeValuesAll, &TDocDOM::TrimWhitespaceAttributeValuesSelected,
              false, true);
  } else {
    // Reached with equal scopes and at least one side on. The switches serve directly as the side
    // flags, so left on and right off passes (true, false) and trims only the left end.
    d.TrimWhitespaceAttributeValuesSelected(al.Attributes, al.AttributesAll, al.Elements, al.ElementsAll, al.On,
                                            ar.On);
  }
}

// --- prepend, append, insert ------------------------------------------------------------------

void TMorvelObj::ApplyXMLPrepend() { ApplyXMLTextTargets(XMLActions.Prepend, 0); }
void TMorvelObj::ApplyXMLAppend() { ApplyXMLTextTargets(XMLActions.Append, 1); }
void TMorvelObj::ApplyXMLInsertText() { ApplyXMLTextTargets(XMLActions.InsertText, 2); }

// kind: 0 prepend, 1 append, 2 insert at the position.
void TMorvelObj::ApplyXMLTextTargets(const TXMLActionSettings::TextTargets& settings, int kind) {
  // Prepend, append and insert share this walk over four targets. Each target brings three pairs
  // of tree members, and kind picks the pair to call.
  const auto& t = settings.To;
  const auto on = [](const TXmlTextEdit& e) { return e.On && !e.Text.empty(); };
  // Nothing to add anywhere, so neither a representation switch nor an expansion takes place.
  if (!on(t.InnerText) && !on(t.TagNames) && !on(t.AttributeNames) && !on(t.AttributeValues)) return;
  TDocDOM& d = docDOM_;
  // The member pointers are generic because their signatures differ: prepend and append take just
  // the text, insert also a position and a repeat setting. All three branches are compiled for
  // each target, so every pair must fit its branch even when kind never selects it.
  const auto node = [&](const TXMLActionSettings::NodeText& e, auto prependAll, auto prependSelected,
                        auto appendAll, auto appendSelected, auto insertAll, auto insertSelected) {
    // The representation is requested per target, after the cheap tests; a failure skips this
    // target only.
    if (!on(e) || !NodeGuard(e) || !SetRepresentation(repDOM, false)) return;
    // The string must outlive the call, because v only points into it.
    const std::string text = Expanded(e.Text);
    const std::string_view v(text);
    if (kind == 0)
      OnNodes(d, e, prependAll, prependSelected, v);
    else if (kind == 1)
      OnNodes(d, e, appendAll, appendSelected, v);
    else
      OnNodes(d, e, insertAll, insertSelected, v, e.Position, e.Repeat);
  };
  // The same for attribute targets, with AttrGuard and OnAttrs in place of the node versions.
  const auto attr = [&](const TXMLActionSettings::AttrText& e, auto prependAll, auto prependSelected,
                        auto appendAll, auto appendSelected, auto insertAll, auto insertSelected) {
    if (!on(e) || !AttrGuard(e) || !SetRepresentation(repDOM, false)) return;
    const std::string text = Expanded(e.Text);
    const std::string_view v(text);
    if (kind == 0)
      OnAttrs(d, e, prependAll, prependSelected, v);
    else if (kind == 1)
      OnAttrs(d, e, appendAll, appendSelected, v);
    else
      OnAttrs(d, e, insertAll, insertSelected, v, e.Position, e.Repeat);
  };
  node(t.InnerText, &TDocDOM::PrependToInnerTextsAll, &TDocDOM::PrependToInnerTextsSelected,
       &TDocDOM::AppendToInnerTextsAll, &TDocDOM::AppendToInnerTextsSelected, &TDocDOM::InsertIntoInnerTextsAll,
       &TDocDOM::InsertIntoInnerTextsSelected);
  // The pairs are positional: prepend, append, insert, each with All before Selected. The order
  // must match the parameters of the lambda.
  node(t.TagNames, &TDocDOM::PrependToTagNamesAll, &TDocDOM::PrependToTagNamesSelected,
       &TDocDOM::AppendToTagNamesAll, &TDocDOM::AppendToTagNamesSelected, &TDocDOM::InsertIntoTagNamesAll,
       &TDocDOM::InsertIntoTagNamesSelected);
  // Tag names have been changed by now, so the element lists of the two attribute targets apply to
  // the new names.
  attr(t.AttributeNames, &TDocDOM::PrependToAttributeNamesAll, &TDocDOM::PrependToAttributeNamesSelected,
       &TDocDOM::AppendToAttributeNamesAll, &TDocDOM::AppendToAttributeNamesSelected,
       &TDocDOM::InsertIntoAttributeNamesAll, &TDocDOM::InsertIntoAttributeNamesSelected);
  attr(t.AttributeValues, &TDocDOM::PrependToAttributeValuesAll, &TDocDOM::PrependToAttributeValuesSelected,
       &TDocDOM::AppendToAttributeValuesAll, &TDocDOM::AppendToAttributeValuesSelected,
       &TDocDOM::InsertIntoAttributeValuesAll, &TDocDOM::InsertIntoAttributeValuesSelected);
}

// --- add --------------------------------------------------------------------------------------

void TMorvelObj::ApplyXMLAddElements() {
  const auto& s = XMLActions.AddElements;
  // Needs a tag name and a selector, as there is no All for adding elements. The inner text may be
  // empty and then adds an element without text.
  if (s.TagName.empty() || s.Selector.empty() || !SetRepresentation(repDOM, false)) return;
  docDOM_.AddElements(s.Selector, s.Position, s.Child, Expanded(s.TagName), Expanded(s.InnerText));
}

void TMorvelObj::ApplyXMLAddAttributes() {
  const auto& s = XMLActions.AddAttributes;
  // All can stand in for the selector. The value is not tested, so an attribute with an empty
  // value can be added.
  if (s.Name.empty() || (s.Selector.empty() && !s.All) || !SetRepresentation(repDOM, false)) return;
  // Name and value are expanded once, before the call, so each element gets the same result; the
  // selector is passed on as configured.
  docDOM_.AddAttribute(Expanded(s.Name), Expanded(s.Value), s.Selector, s.All);
}

// --- case and numbers -------------------------------------------------------------------------

namespace {

// The switched-on cases of one target, in the order upper, lower, words, random, first.
template <class Modes, class Fn>
void ForEachCase(const Modes& m, Fn&& fn) {
  // The order matters because several cases may be on and each works on the result of the one
  // before. With lower and first both on, "HELLO world" becomes "hello world" and then "Hello
  // world"; the other way round the capital would be lost. The array holds pointers, so fn gets
  // the original settings with their scope.
  const std::pair<const typename Modes::Mode*, std::int32_t> order[] = {{&m.UpperCase, wtUpperCase},
                                                                        {&m.LowerCase, wtLowerCase},
                                                                        {&m.UpperCaseWords, wtUpperCaseWords},
                                                                        {&m.RandomCase, wtRandomCase},
                                                                        {&m.UpperCaseFirst, wtUpperCaseFirstLetter}};
  for (const auto& [mode, value] : order)
    if (mode->On) fn(*mode, value);
}

}  // namespace

void TMorvelObj::ApplyXMLWriting() {
  const auto& w = XMLActions.Writing.Of;
  bool any = false;
  // A dry run with the same walk: it only records that some case is on. ForEachCase calls it with
  // a mode and a value, like the lambdas that do the edits.
  const auto note = [&any](const auto&, std::int32_t) { any = true; };
  ForEachCase(w.InnerText, note);
  ForEachCase(w.TagNames, note);
  ForEachCase(w.AttributeNames, note);
  ForEachCase(w.AttributeValues, note);
  // With no case on, the representation is not switched.
  if (!any || !SetRepresentation(repDOM, false)) return;
  TDocDOM& d = docDOM_;
  // Each mode has its own scope, so upper case for one selector and lower case for another can be
  // on together. The mode parameter is generic because node and attribute targets have different
  // mode types.
  ForEachCase(w.InnerText, [&](const auto& m, std::int32_t mode) {
    OnNodes(d, m, &TDocDOM::ChangeCaseInnerTextsAll, &TDocDOM::ChangeCaseInnerTextsSelected, mode);
  });
  ForEachCase(w.TagNames, [&](const auto& m, std::int32_t mode) {
    OnNodes(d, m, &TDocDOM::ChangeCaseTagNamesAll, &TDocDOM::ChangeCaseTagNamesSelected, mode);
  });
  // Attribute modes carry an attribute scope and therefore go through OnAttrs.
  ForEachCase(w.AttributeNames, [&](const auto& m, std::int32_t mode) {
    OnAttrs(d, m, &TDocDOM::ChangeCaseAttributeNamesAll, &TDocDOM::ChangeCaseAttributeNamesSelected, mode);
  });
  ForEachCase(w.AttributeValues, [&](const auto& m, std::int32_t mode) {
    OnAttrs(d, m, &TDocDOM::ChangeCaseAttributeValuesAll, &TDocDOM::ChangeCaseAttributeValuesSelected, mode);
  });
}

void TMorvelObj::ApplyXMLNumberFormat() {
  const auto& s = XMLActions.NumberFormat;
  // One switch of the representation serves both targets, which are then handled independently.
  if ((!s.InnerText.On && !s.AttributeValues.On) || !SetRepresentation(repDOM, false)) return;
  if (s.InnerText.On) {
    const auto& p = s.InnerText;
    // The separators and the format are passed as configured, without Expanded. The views point
    // into the job's settings and need no local copy.
    OnNodes(docDOM_, p, &TDocDOM::FormatNumbersInnerTextsAll, &TDocDOM::FormatNumbersInnerTextsSelected,
            std::string_view(p.OriginalDecimalSeparator), std::string_view(p.OriginalThousandsSeparator),
            std::string_view(p.Format));
  }
  if (s.AttributeValues.On) {
    const auto& p = s.AttributeValues;
    // Has its own separators and format, so attribute values can be read and written differently
    // from inner texts.
    OnAttrs(docDOM_, p, &TDocDOM::FormatNumbersAttributeValuesAll, &TDocDOM::FormatNumbersAttributeValuesSelected,
            std::string_view(p.OriginalDecimalSeparator), std::string_view(p.OriginalThousandsSeparator),
            std::string_view(p.Format));
  }
}

}  // namespace orv
